// The recording launcher: requests become lines in a log; nothing starts.
#include "platform/Platform_Files.h"

namespace qr::files {

namespace {

// Writes each launch request as a line into a vector that the caller owns, and reports success
// every time. Only a pointer is kept, so the vector must outlive the launcher.
class RecordingLauncher final : public Launcher {
public:
    explicit RecordingLauncher(std::vector<std::string>* log) : m_log(log) {}

    const char* BackendName() const override { return "recording"; }

    bool RunProgram(std::string_view program, std::string_view arguments, std::string_view,
                    bool wait, const std::function<void()>&) override {
        std::string line = "run: " + std::string(program);
        // Joining the split arguments with "|" shows where each one ends: program "a" with
        // arguments b and c, waited for, gives "run: a|b|c (wait)". The callback is not called
        // even then.
        for (const std::string& arg : SplitCommandLine(arguments)) line += "|" + arg;
        if (wait) line += " (wait)";
        m_log->push_back(std::move(line));
        return true;
    }

    bool OpenDocument(std::string_view target) override {
        m_log->push_back("open: " + std::string(target));
        return true;
    }

private:
    std::vector<std::string>* m_log;
};

}  // namespace

std::unique_ptr<Launcher> MakeRecordingLauncher(std::vector<std::string>* log) {
    return std::make_unique<RecordingLauncher>(log);
}

}  // namespace qr::files

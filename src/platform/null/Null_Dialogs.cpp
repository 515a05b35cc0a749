// The headless dialogs: one line each on a stream, the default answer at once.
#include <cstdio>

#include "platform/Platform_Dialogs.h"

namespace qr {

namespace {

class HeadlessDialogs final : public Dialogs {
public:
    explicit HeadlessDialogs(std::FILE* out) : m_out(out ? out : stderr) {}

    const char* BackendName() const override { return "headless"; }
    void SetCaption(std::string_view) override {}

    void ShowMessage(std::string_view text) override { Print("message", text); }
    bool AskQuestion(std::string_view text) override {
        Print("question", text);
        return true;
    }
    EErrorAnswer ShowErrorWindow(std::string_view text, bool) override {
        Print("error", text);
        return ERROR_ABORT;
    }

    void ShowLoadWindow(LoadOptions options) override {
        m_labelVisible = options.showProgressBar && options.debugMode;
        m_shown = true;
        SetLoadProgress(0, "Loading");
    }
    void SetLoadProgress(int32_t percent, std::string_view text) override {
        if (m_shown && m_labelVisible)
            Print("loading", std::to_string(percent) + " " + std::string(text));
    }
    void HideLoadWindow() override { m_shown = false; }

private:
    void Print(std::string_view prefix, std::string_view text) {
        std::string line = HeadlessLine(prefix, text);
        std::fwrite(line.data(), 1, line.size(), m_out);
        std::fflush(m_out);
    }

    std::FILE* m_out;
    bool m_shown = false;
    bool m_labelVisible = false;
};

}  // namespace

std::unique_ptr<Dialogs> MakeHeadlessDialogs(std::FILE* out) {
    return std::make_unique<HeadlessDialogs>(out);
}

}  // namespace qr

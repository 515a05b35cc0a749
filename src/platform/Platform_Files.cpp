// Command lines split as Windows programs split them, and the process-wide launcher.
#include "platform/Platform_Files.h"

namespace qr::files {

namespace {

// Holds null until TheLauncher or SetLauncher fills it.
std::unique_ptr<Launcher>& Active() {
    static std::unique_ptr<Launcher> active;
    return active;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
    std::vector<std::string> args;
    size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) return args;
        std::string arg;
        bool quoted = false;
        for (; i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t')); ++i) {
            size_t slashes = 0;
            while (i < s.size() && s[i] == '\\') ++slashes, ++i;
            if (i < s.size() && s[i] == '"') {
                // Three backslashes before a quote add 3 / 2 = 1 backslash and, 3 being odd, a
                // literal quote.
                arg.append(slashes / 2, '\\');
                if (slashes % 2)
                    arg += '"';
                else if (quoted && i + 1 < s.size() && s[i + 1] == '"')
                    arg += '"', ++i;
                else
                    quoted = !quoted;
            } else {
                arg.append(slashes, '\\');
                if (i >= s.size()) break;
                // The loop header saw only the run's first backslash, so a blank after the run
                // must end the argument here.
                if (!quoted && (s[i] == ' ' || s[i] == '\t')) break;
                arg += s[i];
            }
        }
        // Reached with an empty arg too, so "" yields an empty argument.
        args.push_back(std::move(arg));
    }
}

Launcher& TheLauncher() {
    if (!Active()) Active() = MakeProcessLauncher();
    return *Active();
}

// Destroys the previous launcher, ending references TheLauncher gave out; after null, the next
// TheLauncher call makes the real one.
void SetLauncher(std::unique_ptr<Launcher> launcher) {
    Active() = std::move(launcher);
}

}  // namespace qr::files

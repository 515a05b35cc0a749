// Interim error routine: records and prints. The full reporting (headings, the
// error window, the log file, the settings) replaces this body.
#include "lang/Code_Error.h"

#include <cstdio>
#include <string>

namespace qr {

namespace {
std::string g_lastError;
}

void ShowError(std::string_view text, bool fatal) {
    g_lastError = std::string(text);
    std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data());
    (void)fatal;
}

void ReportRuntimeError(std::string_view message, bool fatal) {
    ShowError(std::string(fatal ? "FATAL " : "") + std::string(message), fatal);
}

std::string_view LastErrorText() { return g_lastError; }

}  // namespace qr

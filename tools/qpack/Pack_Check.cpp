#include "Pack_Check.h"

#include <algorithm>
#include <utility>

#include "Pack_Game.h"
#include "Pack_Project.h"
#include "data/Extension_Class.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Hooks.h"
#include "library/Function_Catalogue.h"

namespace qr::pack {

namespace {

struct RPlace {
    int line = 1;
    int column = 1;
};

// Line and column (both from 1) of the 1-based `position` in code whose lines
// end at CR LF, a lone CR or a lone LF.
RPlace PlaceOf(const std::string& code, int32_t position) {
    RPlace at;
    const size_t end = std::min(code.size(), size_t(std::max(position, 1) - 1));
    for (size_t i = 0; i < end; ++i) {
        const char c = code[i];
        if (c == '\n' && i > 0 && code[i - 1] == '\r') continue;  // counted at the CR
        if (c == '\r' || c == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

std::string Line(const RCodeSource& s, int32_t position, const char* level,
                 const std::string& message) {
    const RPlace at = PlaceOf(s.code, position);
    return s.file + ":" + std::to_string(s.line + at.line - 1) + ":" + std::to_string(at.column) +
           ": " + level + ": " + message + " (" + s.where + ")";
}

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

// Calls in code that compiled: each NAME( outside strings and comments whose
// name the registry binds to no handler yet.
void WarnUnavailable(const RCodeSource& s, RCodeReport& report) {
    const std::string& t = s.code;
    for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "//") == 0) {
            i = t.find_first_of("\r\n", i);
        } else if (t.compare(i, 2, "/*") == 0) {
            i = t.find("*/", i + 2);
            if (i != std::string::npos) i += 2;
        } else if (t[i] == '"' || t[i] == '\'') {
            i = t.find(t[i], i + 1);
            if (i != std::string::npos) ++i;
        } else if (IsNameStart(t[i])) {
            size_t end = i;
            while (end < t.size() && IsNameChar(t[end])) ++end;
            size_t next = t.find_first_not_of(" \t\r\n", end);
            int32_t index = -1;
            if (next != std::string::npos && t[next] == '(' &&
                FindFunction(std::string_view(t).substr(i, end - i), index) && index >= 0 &&
                index < FunctionCount() && FunctionAt(index).handler == FunctionNotYetAvailable)
                report.lines.push_back(Line(s, int32_t(i + 1), "warning",
                                            "the function " + t.substr(i, end - i) +
                                                " is not yet available in this runner"));
            i = end;
        } else {
            ++i;
        }
        if (i == std::string::npos) break;
    }
}

// The extension packages' functions by name and argument count, as the compiler
// finds them in the runner once the packages are prepared.
std::vector<const CExtensionFunction*>& PackageFunctions() {
    static std::vector<const CExtensionFunction*> functions;
    return functions;
}
int32_t FindPackageFunction(std::string_view name) {
    const auto& fs = PackageFunctions();
    for (size_t i = 0; i < fs.size(); ++i)
        if (fs[i]->name == name) return int32_t(i);
    return -1;
}
int32_t PackageArgumentCount(int32_t index) {
    const auto& fs = PackageFunctions();
    return index >= 0 && size_t(index) < fs.size() ? fs[size_t(index)]->argumentCount : -1;
}

// The language's tables as the runner has them at the compile steps.
void PrepareLanguage(const RGameData& game) {
    if (FunctionCount() == 0) RegisterAllFunctions();
    ClearConstants();
    RegisterBuiltinConstants();
    PackageFunctions().clear();
    for (const auto& package : game.packages)
        for (const CExtensionFile& file : package->files) {
            for (const CExtensionConstant& c : file.constants) AddConstant(c.name, 0.0);
            for (const CExtensionFunction& f : file.functions) PackageFunctions().push_back(&f);
        }
    for (const RUserConstant& c : game.constants) AddConstant(c.name, 0.0);
    LanguageHooks().extensions = {FindPackageFunction, PackageArgumentCount, nullptr};
}

}  // namespace

RCodeReport CheckProjectCode(RGameData& game, const std::vector<RCodeSource>& sources) {
    // The compiler finds scripts and resource names in the loaded game.
    std::swap(Game(), game);
    PrepareLanguage(Game());
    RCodeReport report;
    for (const RCodeSource& s : sources) {
        ClearCodeError();
        CCode code(s.code, s.expression);
        if (code.Compile()) {
            WarnUnavailable(s, report);
            continue;
        }
        const RCodeErrorSite& site = CodeErrorSite();
        report.lines.push_back(Line(s, site.position, "error", site.message));
        ++report.errors;
    }
    ClearCodeError();
    LanguageHooks().extensions = {};
    PackageFunctions().clear();
    ClearConstants();  // the built-in ones alone again, as before
    RegisterBuiltinConstants();
    std::swap(Game(), game);
    return report;
}

RProjectBuild BuildProject(const std::filesystem::path& dir) {
    RGameData game;
    std::vector<RCodeSource> code;
    ReadProject(dir, game, &code);
    RProjectBuild build;
    build.report = CheckProjectCode(game, code);
    if (build.report.errors == 0) build.data = BuildGameData(game);
    return build;
}

}  // namespace qr::pack

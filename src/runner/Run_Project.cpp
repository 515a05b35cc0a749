/*
 * Builds a project folder into game-file bytes held in memory, and reports why when that fails.
 * Each failing path, whether check errors or an exception, fills one problem text that ends in a
 * single message box.
 */
#include "runner/Run_Project.h"

#include <cstdio>
#include <filesystem>

#include "Pack_Check.h"
#include "Pack_Game.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"

namespace qr {

namespace {

// At most this many of the check's errors go into the message box; standard
// error has every line.
constexpr size_t kShownLines = 12;

// Puts the project folder before a line that starts with a file name relative to it.
std::string InFolder(const std::string& folder, const std::string& line) {
    return (std::filesystem::path(folder) / line).string();
}

}  // namespace

std::optional<std::vector<uint8_t>> BuildProjectInMemory(const std::string& hostFolder) {
    pack::RProjectBuild build;
    std::string problem;
    try {
        build = pack::BuildProject(hostFolder);
        for (const std::string& line : build.report.lines)
            std::fprintf(stderr, "%s\n", InFolder(hostFolder, line).c_str());
        // Warnings alone do not stop the build; they have already been printed above.
        if (build.report.errors == 0) return pack::MakeExecutable({}, build.data);
        // Counts error lines only, as the search is tested first, so warnings use up none of the
        // limit.
        size_t shown = 0;
        for (const std::string& line : build.report.lines)
            if (line.find(": error: ") != std::string::npos && shown++ < kShownLines)
                problem += "\r\n" + line;
    } catch (const pack::ProjectError& e) {
        problem = "\r\n" + e.File() + (e.Line() > 0 ? ":" + std::to_string(e.Line()) : "") + ": " +
                  e.Message();
        // substr(2) drops the leading line break meant for the message box.
        std::fprintf(stderr, "qrunner: %s\n", InFolder(hostFolder, problem.substr(2)).c_str());
    } catch (const std::exception& e) {
        problem = "\r\n" + std::string(e.what());
        std::fprintf(stderr, "qrunner: %s\n", e.what());
    }
    TheDialogs().ShowMessage("The project " + files::HostToGame(hostFolder) +
                             " cannot be played:" + files::HostToGame(problem));
    return std::nullopt;
}

}  // namespace qr

// This run's private temporary folder: made at start-up, deleted at exit.
#pragma once

#include <string>
#include <string_view>

namespace qr {

struct RTempFolderResult {
    std::string folder;  ///< the folder made (or the last path tried when none could be)
    std::string base;    ///< the base it was made in
    bool created = false;
};

/// Makes the temporary folder: the base comes from the first line of
/// "tempdir.txt" in one of `tempdirTxtFolders` (the first that has one), else the
/// environment variable "temp", else "tmp", else "C:\temp"; a name base +
/// "\qn_ttt_" + a random number below 100000 is drawn until no folder has it.
/// When the candidate fails, "C:\temp" and then the current folder are tried.
RTempFolderResult CreateTempFolder(const std::string* tempdirTxtFolders, size_t count);

/// A free name in the temporary folder: folder + "\a" + random number + suffix.
std::string TempFileName(std::string_view suffix);

/// Deletes the temporary folder with everything in it, provided this run made
/// it; nothing outside it is touched.
void DeleteTempFolder();

}  // namespace qr

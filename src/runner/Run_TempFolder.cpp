/*
 * Finds an unused folder name under a base folder, makes that folder, hands out free file names in
 * it and removes it at the end. CreateTempFolder records success in g_created but only returns the
 * path, while TempFileName and DeleteTempFolder read Session().tempFolder, so the caller must
 * store the path there in between. Deletion needs both the stored path and the flag.
 */
#include "runner/Run_TempFolder.h"

#include "data/Game_Session.h"
#include "platform/Platform_Files.h"
#include "support/Support_Random.h"

namespace qr {

namespace {

bool g_created = false;

std::string Draw(const std::string& prefix, std::string_view suffix) {
    return prefix + std::to_string(GameRandom().Below(100000)) + std::string(suffix);
}

// Fills r before the folder is made, so after a failure r still names the last path tried.
bool TryBase(const std::string& base, RTempFolderResult& r) {
    r.base = base;
    std::string name;
    do {
        name = Draw(base + "\\qn_ttt_", "");
    } while (files::FolderExists(name) || files::FileExists(name));
    r.folder = name;
    return files::CreateFolders(name);
}

std::string FirstLine(const std::vector<uint8_t>& bytes) {
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\r' || b == '\n') break;
        line += char(b);
    }
    return line;
}

}  // namespace

RTempFolderResult CreateTempFolder(const std::string* tempdirTxtFolders, size_t count) {
    std::string candidate = "C:\\temp";
    bool fromFile = false;
    // The first tempdir.txt that can be read settles the candidate, and the environment is then
    // not asked.
    for (size_t i = 0; i < count && !fromFile; ++i) {
        if (auto bytes = files::ReadWholeFile(tempdirTxtFolders[i] + "\\tempdir.txt")) {
            candidate = FirstLine(*bytes);
            fromFile = true;
        }
    }
    if (!fromFile) {
        for (const char* name : {"temp", "TEMP", "tmp", "TMP"}) {
            auto v = files::EnvironmentVariable(name);
            if (v && !v->empty()) {
                candidate = *v;
                break;
            }
        }
    }
    RandomizeFromClock();
    RTempFolderResult r;
    r.created =
        TryBase(candidate, r) || TryBase("C:\\temp", r) || TryBase(files::CurrentFolder(), r);
    g_created = r.created;
    return r;
}

std::string TempFileName(std::string_view suffix) {
    std::string name;
    // The name is checked but not reserved, so create the file before asking for another name.
    do {
        name = Draw(Session().tempFolder + "\\a", suffix);
    } while (files::FileExists(name));
    return name;
}

void DeleteTempFolder() {
    // A folder this run did not make is never touched, even when its path was
    // the last one tried.
    if (!g_created || Session().tempFolder.empty()) return;
    files::RemoveTreeInside(Session().tempFolder, Session().tempFolder);
    g_created = false;
}

}  // namespace qr

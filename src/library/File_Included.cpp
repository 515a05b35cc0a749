/*
 * Writes the data files carried by the game to disk and deletes them again at the end. Export
 * derives a target from the export kind and leaves the writing to ExportTo, which sets
 * WrittenThisRun; Remove relies on that flag to spare files the run did not write. Discard drops
 * the contents and clears Stored, after which both exports fail. The start-up and shut-down steps
 * apply this to the whole list, and the game's own functions reach single files by name.
 */
#include "library/File_Included.h"

#include <string>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "lang/Code_Error.h"
#include "lang/Code_Secure.h"
#include "lang/Variable_Value.h"
#include "platform/Platform_Files.h"

namespace qr {

namespace {

// The target of an export kind, or none for kind 0 and unknown kinds.
bool TargetOf(const CDataFile& f, std::string& target) {
    switch (f.ExportKind) {
        case EXPORT_TEMP_FOLDER:
            target = Session().tempFolder + "\\" + f.FileName;
            return true;
        case EXPORT_CURRENT_FOLDER:
            target = f.FileName;
            return true;
        case EXPORT_FOLDER:
            target = f.ExportFolder + "\\" + f.FileName;
            return true;
        default:
            return false;
    }
}

// Secure mode refuses a file name with a folder part, and any chosen folder.
bool RefusedInSecureMode(const CDataFile& f) {
    if (SecureModeRefuses(f.FileName,
                          "In secure mode you cannot export a data file to " + f.FileName))
        return true;
    if (!Session().secureMode) return false;
    if (f.ExportKind == EXPORT_FOLDER) {
        ReportRuntimeError(
            "In secure mode you cannot export a data file to an indicated directory.", false);
        return true;
    }
    return false;
}

}  // namespace

bool ExportTo(CDataFile& f, std::string_view target) {
    if (!f.Stored) return false;
    // A folder of the same name blocks the write just as a file does. With Overwrite on neither is
    // checked.
    if (!f.Overwrite && (files::FileExists(target) || files::FolderExists(target))) return false;
    if (!files::WriteWholeFile(target, f.Data)) return false;
    // Set only after a successful write, because Remove takes it as proof that the file may be
    // deleted.
    f.WrittenThisRun = true;
    return true;
}

bool Export(CDataFile& f) {
    if (!f.Stored) return false;
    // Nothing to write counts as success. This return and the refusal below come before the
    // discard, so the contents stay available for a later ExportTo.
    if (f.ExportKind == EXPORT_NONE) return true;
    if (RefusedInSecureMode(f)) return false;
    if (f.ExportKind == EXPORT_FOLDER) files::CreateFolders(f.ExportFolder);
    std::string target;
    bool written = TargetOf(f, target) && ExportTo(f, target);
    // Happens even if the write failed: with an existing target and Overwrite off the result is
    // false, yet the contents are gone.
    if (f.FreeAfterExport) Discard(f);
    return written;
}

void Discard(CDataFile& f) {
    if (!f.Stored) return;
    f.Data.clear();
    // clear() alone keeps the allocated memory; this asks for it to be given back.
    f.Data.shrink_to_fit();
    f.Stored = false;
}

bool Remove(CDataFile& f) {
    if (!f.RemoveAtEnd) return true;
    const bool secure = Session().secureMode;
    if (SecureModeForbids(f.FileName)) return false;
    if (f.ExportKind == EXPORT_NONE) return true;
    if (f.ExportKind == EXPORT_FOLDER && secure) return false;
    std::string target;
    // The path is worked out again, not remembered, so the temporary folder and the file's export
    // fields must be the same as at export.
    if (!TargetOf(f, target)) return false;
    if (!f.WrittenThisRun) return false;  // someone else's file: leave it
    return files::DeleteFile(target);
}

bool ExtractIncludedFiles() {
    // Results are ignored, so one refused or failed file does not keep the rest from being
    // written.
    for (auto& f : Game().includedFiles) Export(*f);
    return true;
}

bool RemoveIncludedFiles() {
    for (auto& f : Game().includedFiles) Remove(*f);
    return true;
}

int FindIncludedFile(std::string_view name) {
    const auto& list = Game().includedFiles;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->FileName == name) return int(i);
    return -1;
}

namespace {
CDataFile* Included(const RValue& name, const char* missing) {
    int i = FindIncludedFile(name.Str());
    if (i < 0) {
        // Null means the error has been reported; the callers then leave their result as it was.
        ReportRuntimeError(missing, false);
        return nullptr;
    }
    return Game().includedFiles[size_t(i)].get();
}
}  // namespace

void Function_ExportIncludeFile(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (CDataFile* f = Included(args[0], "Trying to export non-existing file."))
        result.SetReal(Export(*f) ? 1 : 0);
}

void Function_ExportIncludeFileLocation(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Here the game picks the path itself, so secure mode refuses before the file is even looked
    // up.
    if (Session().secureMode) {
        ReportRuntimeError("In secure mode you cannot export a file to a location.", false);
        return;
    }
    if (CDataFile* f = Included(args[0], "Trying to export non-existing file."))
        result.SetReal(ExportTo(*f, args[1].Str()) ? 1 : 0);
}

void Function_DiscardIncludeFile(CInstance*, CInstance*, int, RValue* args, RValue&) {
    if (CDataFile* f = Included(args[0], "Trying to discard non-existing file.")) Discard(*f);
}

}  // namespace qr

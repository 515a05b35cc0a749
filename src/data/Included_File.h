// CDataFile: one included file, a file the author packed into the game data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

enum EExportKind : int32_t {
    EXPORT_NONE = 0,
    EXPORT_TEMP_FOLDER = 1,
    EXPORT_CURRENT_FOLDER = 2,
    EXPORT_FOLDER = 3,
};

class CDataFile {
public:
    std::string FileName;
    std::string SourcePath;
    bool Stored = false;
    int32_t SourceSize = 0;
    bool HasData = false;
    std::vector<uint8_t> Data;
    int32_t ExportKind = EXPORT_CURRENT_FOLDER;
    std::string ExportFolder;
    bool Overwrite = false;
    bool FreeAfterExport = true;
    bool RemoveAtEnd = true;

    /// Not stored: set when this run wrote the file, so that the clean-up at the
    /// end removes only files the run itself made.
    bool WrittenThisRun = false;

    /// Reads one record (version 800); false on another version.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr

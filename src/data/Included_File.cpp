/*
 * Reads and writes the record of one included file: its names, its optional contents and its
 * export choices. Read resets the whole object first, which also clears WrittenThisRun, a flag
 * that Write leaves out.
 */
#include "data/Included_File.h"

namespace qr {

namespace {
constexpr int32_t kIncludedFileVersion = 800;
}

bool CDataFile::Read(CStream& s) {
    *this = CDataFile{};
    if (s.ReadInt() != kIncludedFileVersion) return false;
    FileName = s.ReadString();
    SourcePath = s.ReadString();
    Stored = s.ReadBool();
    SourceSize = s.ReadInt();
    HasData = s.ReadBool();
    // Contents are present only when both flags are set; otherwise the export kind follows
    // directly, with no length in between.
    if (Stored && HasData) Data = s.TakeBlock();
    ExportKind = s.ReadInt();
    ExportFolder = s.ReadString();
    Overwrite = s.ReadBool();
    FreeAfterExport = s.ReadBool();
    RemoveAtEnd = s.ReadBool();
    return true;
}

void CDataFile::Write(CStream& s) const {
    s.WriteInt(kIncludedFileVersion);
    s.WriteString(FileName);
    s.WriteString(SourcePath);
    s.WriteBool(Stored);
    s.WriteInt(SourceSize);
    s.WriteBool(HasData);
    // The same test as in Read, so that a length is written exactly when the reader looks for one.
    if (Stored && HasData) {
        s.WriteInt(int32_t(Data.size()));
        s.WriteBytes(Data.data(), Data.size());
    }
    s.WriteInt(ExportKind);
    s.WriteString(ExportFolder);
    s.WriteBool(Overwrite);
    s.WriteBool(FreeAfterExport);
    s.WriteBool(RemoveAtEnd);
}

}  // namespace qr

// Included files: exported at start, removed at the end, and exported or
// discarded on request by the game.
#pragma once

#include <string_view>

#include "data/Included_File.h"

namespace qr {

/// Writes the file where its export kind says. False when it is not stored,
/// the kind is refused in secure mode, or the write did not happen.
bool Export(CDataFile& f);
/// Writes the contents to `target` (game path). False when not stored, when the
/// target exists and Overwrite is off, or when the write fails.
bool ExportTo(CDataFile& f, std::string_view target);
/// Releases the contents; a later export writes nothing.
void Discard(CDataFile& f);
/// Deletes the exported file at the end when RemoveAtEnd is on. Only a file this
/// run wrote is deleted: a file that was there before stays.
bool Remove(CDataFile& f);

/// Start-up step: Export on every included file in order; always succeeds.
bool ExtractIncludedFiles();
/// Shut-down step: Remove on every included file in order.
bool RemoveIncludedFiles();
/// The first included file whose name equals `name` exactly; -1 when none.
int FindIncludedFile(std::string_view name);

class CInstance;
class RValue;
/// export_include_file (fname), export_include_file_location (fname, path) and
/// discard_include_file (fname): 1 when the file was written (exports), else 0.
void Function_ExportIncludeFile(CInstance*, CInstance*, int argc, RValue* args, RValue& result);
void Function_ExportIncludeFileLocation(CInstance*, CInstance*, int argc, RValue* args,
                                        RValue& result);
void Function_DiscardIncludeFile(CInstance*, CInstance*, int argc, RValue* args, RValue& result);

}  // namespace qr

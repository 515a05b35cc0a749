// The one secure-mode rule for everything that writes, deletes or renames a
// file on a game's behalf: in secure mode a game may touch files of its current
// folder only. Every such function asks here before it touches the disk.
#pragma once

#include <initializer_list>
#include <string_view>

namespace qr {

/// Whether a game path reaches beyond the current folder: it holds a folder
/// separator ("\" or "/") or a drive or stream (any ":"; "C:name" names a file
/// in the current folder of drive C, not in ours).
bool NameHasFolderPart(std::string_view name);

/// Whether secure mode forbids writing a file of this name.
bool SecureModeForbids(std::string_view name);

/// The check of every file-writing function: in secure mode, when any of
/// `names` has a folder part, reports `message` as a non-fatal run-time error
/// and gives true (the caller then writes nothing).
bool SecureModeRefuses(std::initializer_list<std::string_view> names, std::string_view message);
inline bool SecureModeRefuses(std::string_view name, std::string_view message) {
    return SecureModeRefuses({name}, message);
}

}  // namespace qr

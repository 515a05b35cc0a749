// Folder creation on host paths, for platform code that holds a host path
// already (the registry file, for one) and must not map it again.
#pragma once

#include <string>

namespace qr {

/// Creates the host folder and any missing parents; true when it exists afterwards.
bool MakeHostFolders(const std::string& host);

namespace files {
/// Whether the host path names a folder.
bool IsHostFolder(const std::string& host);
/// The folder part of a host path ("." for a bare name, "/" for the root).
std::string FolderOfHost(const std::string& host);
/// Copies the host file `from` to the host path `to` (created or emptied).
bool CopyHostFile(const std::string& from, const std::string& to);
}  // namespace files

}  // namespace qr

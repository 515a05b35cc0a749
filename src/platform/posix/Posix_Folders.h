// Folder creation on host paths, for platform code that holds a host path
// already (the registry file, for one) and must not map it again.
#pragma once

#include <string>

namespace qr {

/// Creates the host folder and any missing parents; true when it exists afterwards.
bool MakeHostFolders(const std::string& host);

}  // namespace qr

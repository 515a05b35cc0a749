// qpack new: the smallest project worth playing, for an author to start from.
#pragma once

#include <filesystem>
#include <string>

namespace qr::pack {

/// Writes a new project named `name` into `dir` (which must not exist or be
/// empty): a room with a player drawn as a ball that the arrow keys move, with
/// comments on where things go. It builds and plays as it stands. Throws
/// std::runtime_error for a name that cannot be a file name or a folder in use.
void WriteNewProject(const std::filesystem::path& dir, const std::string& name);

}  // namespace qr::pack

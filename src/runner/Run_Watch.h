// --watch: a project folder played anew whenever one of its files changes.
#pragma once

#include <string>
#include <vector>

namespace qr {

/// Plays the project folder `hostFolder` in a child qrunner started with `args`
/// (the command line without --watch) and starts it again whenever a file in
/// the folder changes; while a project does not build, waits for a change.
/// Returns the child's exit status once the game ended by itself.
int WatchProject(const std::vector<std::string>& args, const std::string& hostFolder);

}  // namespace qr

// A project folder played as it stands: built in memory as qpack builds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qr {

/// The game file's bytes for the project folder `hostFolder`, as `qpack build`
/// makes them. The check's warnings and errors go to standard error, each
/// naming its file; when the project does not build, the message box says why
/// and the result is none.
std::optional<std::vector<uint8_t>> BuildProjectInMemory(const std::string& hostFolder);

}  // namespace qr

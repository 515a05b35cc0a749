// Temporary folders of the tests. Each one is new and belongs to one test alone
// (mkdtemp), so tests that run in parallel (ctest -j) never share a folder or
// delete each other's files, whatever the seed or name they run under.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qr::test {

/// A new, empty folder under the system temporary folder whose name starts
/// with `prefix`; the caller removes it.
inline std::filesystem::path MakeTestFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

}  // namespace qr::test

// A fresh scratch folder per test, small file helpers, and the trip of a game
// through the project folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace qr::pack::test {

inline std::filesystem::path ScratchFolder(const std::string& name) {
    // Under the build folder, so that test runs of different builds never meet.
    std::filesystem::path dir =
        std::filesystem::path(QR_BINARY_DIR) / "test_scratch" / ("qpack_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void PutFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string GetFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace qr::pack::test

#include <gtest/gtest.h>

#include "Pack_Game.h"
#include "Pack_Project.h"

namespace qr::pack::test {

/// The way `qpack unpack` then `qpack build` goes: the game's bytes are loaded,
/// written as a project into `dir` and read back. Expects the same bytes again
/// and returns the game read from the folder.
inline RGameData ThroughTheFolder(const RGameData& game, const std::filesystem::path& dir) {
    const std::vector<uint8_t> bytes = BuildGameData(game);
    RGameData loaded, back;
    std::string message;
    EXPECT_TRUE(LoadGameFile(MakeExecutable({}, bytes), loaded, message)) << message;
    WriteProject(loaded, dir);
    ReadProject(dir, back);
    EXPECT_EQ(BuildGameData(back), bytes);
    return back;
}

}  // namespace qr::pack::test

// Feeds arbitrary project folders to qpack's reader: game.toml, resource files,
// QSL code and PNG frames. An input is a folder written as text:
//
//     ==> game.toml
//     [game]
//     ...
//     ==> objects/obj.create.qsl
//     x = 1;
//
// each "==> PATH" line starting a file (a path of lower-case letters, digits,
// "_", "." and at most one "/", never ".."). No folder may crash the reader or
// hang it: it is read or refused with a ProjectError. A folder that is read
// must build into a game file that the loader reads back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Pack_Game.h"
#include "Pack_Project.h"
#include "data/Game_Data.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;  // this process's own folder, emptied for every input

bool SafePath(std::string_view p) {
    if (p.empty() || p.size() > 64 || p.front() == '/' || p.back() == '/' ||
        p.find("..") != std::string_view::npos || p.find('/') != p.rfind('/'))
        return false;
    for (char c : p)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '/'))
            return false;
    return true;
}

void WriteFolder(std::string_view text) {
    constexpr std::string_view kMark = "==> ";
    size_t at = text.starts_with(kMark) ? 0 : text.find("\n==> ");
    while (at != std::string_view::npos) {
        at += text[at] == '\n' ? 1 + kMark.size() : kMark.size();
        const size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos) return;
        const std::string_view path = text.substr(at, eol - at);
        const size_t next = text.find("\n==> ", eol);
        const std::string_view body = text.substr(
            eol + 1, next == std::string_view::npos ? std::string_view::npos : next - eol - 1);
        if (SafePath(path)) {
            std::error_code ec;
            fs::create_directories((g_root / path).parent_path(), ec);
            std::ofstream(g_root / path, std::ios::binary)
                .write(body.data(), std::streamsize(body.size()));
        }
        at = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "qr_fuzz_project_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_root = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_root, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_root, ec)) fs::remove_all(e.path(), ec);
    WriteFolder(std::string_view(reinterpret_cast<const char*>(data), size));
    qr::RGameData game;
    try {
        qr::pack::ReadProject(g_root, game);
    } catch (const qr::pack::ProjectError&) {
        return 0;
    }
    qr::RGameData back;
    std::string message;
    const std::vector<uint8_t> file = qr::pack::MakeExecutable({}, qr::pack::BuildGameData(game));
    if (!qr::pack::LoadGameFile(file, back, message)) std::abort();
    return 0;
}

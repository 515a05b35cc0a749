// Feeds arbitrary bytes to game_load's reader as the body of a saved game (after
// the version and game id, which are prepended). No input may crash it, hang it
// or make it allocate far beyond its own size. A load that succeeds replaces the
// running room, and the next input loads over that.
//
// `fuzz_savegame --write-seed=FILE` writes the body of a saved game of the
// fuzzer's little world (two rooms, instances, a tile) and exits: the corpus's seed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "data/Game_Settings.h"
#include "lang/Variable_Main.h"
#include "support/Support_Stream.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "world/World_State.h"

namespace {

constexpr int32_t kSaveVersion = 540;
std::string g_path;

void MakeWorld() {
    qr::GameSettings().DisplayErrors = false;
    qr::GameSettings().WriteErrors = false;
    qr::Game().rooms.Resize(2);
    for (auto& room : qr::Game().rooms.items) room = std::make_unique<qr::CRoom>();
    qr::RWorldState& w = qr::World();
    w.roomStates.clear();
    w.roomStates.resize(2);
    w.roomStates[0] = std::make_unique<qr::CRoomState>();
    w.roomStates[1] = std::make_unique<qr::CRoomState>();
    qr::CRoomState& running = *w.roomStates[1];
    running.room.width = 640;
    running.room.height = 480;
    running.room.caption = "room";
    running.AddInstance(-1, 10, 20);
    running.AddInstance(-1, 30, 40);
    running.room.tiles.emplace_back();
    w.room = 1;
    w.running = &running;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    MakeWorld();
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "--write-seed=", 13) == 0) {
            const std::string seed = (*argv)[i] + 13;
            qr::SaveGame(seed);
            std::ifstream in(seed, std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
            in.close();
            if (bytes.size() < 8) std::exit(1);
            std::ofstream(seed, std::ios::binary | std::ios::trunc)
                .write(bytes.data() + 8, std::streamsize(bytes.size() - 8));
            std::exit(0);
        }
    const char* tmp = std::getenv("TMPDIR");
    g_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qr_fuzz_savegame_" +
             std::to_string(std::random_device()()) + ".sav";
    std::atexit([] { std::remove(g_path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qr::CStream head;
    head.WriteInt(kSaveVersion);
    head.WriteInt(qr::Game().gameId);
    {
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.Data()), std::streamsize(head.Size()));
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    qr::LoadGame(g_path);
    return 0;
}

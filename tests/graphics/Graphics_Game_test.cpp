// Whole games drawn by the runner: projects under tests/games built with qpack
// and played by `qrunner --headless` with the options of their run.txt, which
// end in a screenshot "frame.png"; the screenshot must match
// tests/golden/game_NAME.png.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "graphics/Graphics_Fixture.h"
#include "platform/Platform_Image.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

class GameFrameTest : public GraphicsTest {};

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The last frame of game NAME, or none when it could not be built or played.
std::optional<TBitmap32> PlayedFrame(const std::string& name) {
    const fs::path project = fs::path(QR_SOURCE_DIR) / "tests" / "games" / name;
    const fs::path work = fs::path(QR_BINARY_DIR) / "graphics_games" / name;
    const fs::path bin = fs::path(QR_BINARY_DIR) / "bin";
    fs::remove_all(work);
    fs::create_directories(work);
    std::ifstream options(project / "run.txt");
    std::string line;
    std::getline(options, line);
    std::string command =
        Quoted(bin / "qpack") + " build " + Quoted(project) + " -o " + Quoted(work / "game.game") +
        " && cd " + Quoted(work) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
        Quoted(bin / "qrunner") + " --headless --seed 1 " + line + " game.game > run.log 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(work / "frame.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return DecodePng(bytes);
}

TEST_F(GameFrameTest, LastFramesMatchTheirReferences) {
    const struct {
        const char* game;
        int pixels;  // may differ: edges of turned quads round either way
    } games[] = {{"views", 12},
                 {"particle_shapes", 0},
                 {"particle_depth", 0},
                 {"particle_effects", 16},
                 {"d3d_scene", 12}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.game);
        std::optional<TBitmap32> frame = PlayedFrame(g.game);
        ASSERT_TRUE(frame) << "the game did not run; see graphics_games/" << g.game << "/run.log";
        ExpectGoldenFrame(*frame, std::string("game_") + g.game, 8, g.pixels);
    }
}

}  // namespace
}  // namespace qr

/*
 * Makes a starter project from a fixed table of text files and one picture computed in code.
 * WriteNewProject first checks the name and the folder, then writes each text with the name filled
 * in, and last saves the picture under the path that the sprite's file refers to. Both checks come
 * before the first write, so a refused call leaves the disk untouched. The name check also matters
 * to WithName, whose loop ends only if the name doesn't contain the placeholder itself.
 */
#include "Pack_New.h"

#include <stdexcept>

#include "Pack_Image.h"
#include "Pack_Text.h"

namespace qr::pack {

namespace fs = std::filesystem;

namespace {

// One text file of the project; `path` is relative to the project folder.
struct RNewFile {
    const char* path;
    const char* text;  // "{NAME}" stands for the project's name
};

// The files refer to each other by name, so a rename has to be made everywhere, including the PNG
// path in WriteNewProject. The numbers belong together too: the ball is 32 pixels wide with its
// origin at 16, so the key scripts hold x between 16 and 624 in the 640 wide room, and from 320 it
// takes 76 steps of 4 to reach the left edge.
const RNewFile kFiles[] = {
    {"game.toml",
     "# {NAME}: build it with `qpack build {NAME} -o {NAME}.game`, or play the folder\n"
     "# as it stands with `qrunner {NAME}` (`qrunner --watch {NAME}` plays it again\n"
     "# whenever a file changes). docs/ describes every key.\n"
     "[game]\n"
     "room_order = [\"rm_main\"]\n"
     "\n"
     "[settings]\n"
     "KeyEscEnds = true\n"
     "\n"
     "# Each list names the resources of a kind; their files are FOLDER/NAME.*\n"
     "[resources]\n"
     "sprites = [\"spr_player\"]\n"
     "objects = [\"obj_player\"]\n"
     "rooms = [\"rm_main\"]\n"},
    {"sprites/spr_player.toml",
     "# The frames are PNG files; the origin is the point the instance's x and y stand on.\n"
     "frames = [\"sprites/spr_player.0.png\"]\n"
     "xorig = 16\n"
     "yorig = 16\n"},
    {"objects/obj_player.toml",
     "sprite = \"spr_player\"\n"
     "\n"
     "[[events]]\n"
     "type = \"create\"\n"
     "[[events.actions]]\n"
     "code = \"objects/obj_player.create.qsl\"\n"
     "\n"
     "# Held keys: keyboard = \"vk_...\" or a letter; keypress and keyrelease likewise.\n"
     "[[events]]\n"
     "keyboard = \"vk_left\"\n"
     "[[events.actions]]\n"
     "code = \"objects/obj_player.keyboard_left.qsl\"\n"
     "\n"
     "[[events]]\n"
     "keyboard = \"vk_right\"\n"
     "[[events.actions]]\n"
     "code = \"objects/obj_player.keyboard_right.qsl\"\n"},
    {"objects/obj_player.create.qsl", "show_debug_message(\"{NAME} has started\");\n"},
    {"objects/obj_player.keyboard_left.qsl", "x = max(16, x - 4);\n"},
    {"objects/obj_player.keyboard_right.qsl", "x = min(room_width - 16, x + 4);\n"},
    {"rooms/rm_main.toml",
     "caption = \"{NAME}\"\n"
     "width = 640\n"
     "height = 480\n"
     "color = \"#203040\"\n"
     "\n"
     "[[instances]]\n"
     "object = \"obj_player\"\n"
     "x = 320\n"
     "y = 240\n"},
};

// Each round searches from the start again and replaces one placeholder, whose length is the 6. A
// text without any comes back unchanged.
std::string WithName(std::string text, const std::string& name) {
    for (size_t at; (at = text.find("{NAME}")) != std::string::npos;) text.replace(at, 6, name);
    return text;
}

// A yellow ball of 32 by 32 pixels on a transparent ground.
TBitmap32 Ball() {
    TBitmap32 b;
    b.Resize(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // Twice the distance from the centre, which lies between pixels at 15.5; doubling
            // keeps it in whole numbers. The radius of 15 becomes 30. In row 15, dy is -1: x = 1
            // gives 841 + 1, inside 900, while x = 0 gives 961 + 1, outside. The ball thus leaves
            // a margin of one pixel on each side.
            const int32_t dx = 2 * x - 31, dy = 2 * y - 31;
            uint8_t* p = b.Row(y) + 4 * x;
            const bool in = dx * dx + dy * dy <= 30 * 30;
            p[0] = 0x30, p[1] = 0xD0, p[2] = 0xF0, p[3] = in ? 255 : 0;  // BGRA
        }
    return b;
}

}  // namespace

// `dir` and `name` are separate so that a project can live in a folder called something else; only
// `name` goes into the texts.
void WriteNewProject(const fs::path& dir, const std::string& name) {
    if (!IsPlainStem(name))
        throw std::runtime_error("'" + name +
                                 "' cannot name a project: use letters, digits, '_' and '-'");
    // An existing empty folder is accepted. A plain file at that path is refused with the same
    // message.
    if (fs::exists(dir) && !(fs::is_directory(dir) && fs::is_empty(dir)))
        throw std::runtime_error(dir.string() + ": the folder exists and is not empty");
    for (const RNewFile& f : kFiles) WriteFileText(dir / f.path, WithName(f.text, name));
    SavePng(dir / "sprites" / "spr_player.0.png", Ball());
}

}  // namespace qr::pack

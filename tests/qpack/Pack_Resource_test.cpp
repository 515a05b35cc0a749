/*
 * Checks the resources of a game, from sprites to extension packages, in their form as project
 * files. Builder functions each fill part of one game with awkward cases; that game is written,
 * read back and compared, and some of the files are then inspected as text. Other tests start from
 * hand-written files and check the values filled in for omitted ones, the conversion of code text,
 * the names of events and the errors for faulty input. References between resources are plain list
 * indexes, so the order in which the builders add entries matters to the expected texts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Pack_Game.h"
#include "Pack_Project.h"
#include "Pack_TestFolder.h"
#include "data/Background_Class.h"
#include "data/Extension_Class.h"
#include "data/Font_Class.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Room_Class.h"
#include "data/Script_Class.h"
#include "data/Sound_Class.h"
#include "data/Sprite_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"

namespace qr::pack {
namespace {

namespace fs = std::filesystem;
using test::GetFile;
using test::PutFile;
using test::ScratchFolder;

// Appends to both lists together, since an item and its name are matched by position. The list
// owns the object; the returned pointer stays good when the list grows, because the object itself
// lives on the heap.
template <class T>
T* Add(TResourceList<T>& list, const std::string& name) {
    list.items.push_back(std::make_unique<T>());
    list.names.push_back(name);
    return list.items.back().get();
}
// Adds a hole: a null item with an empty name. It still uses up an index, so the entries behind it
// keep their numbers through the trip.
template <class T>
void AddEmpty(TResourceList<T>& list) {
    list.items.push_back(nullptr);
    list.names.emplace_back();
}

// Colours follow the position, so a shifted row or column is noticed. Alpha is 0 where x + y
// divides by 3 and 255 elsewhere: pixel (0,0) is transparent, (1,0) and (2,0) are solid. This
// gives masks computed from the image both kinds of pixel.
TBitmap32 Ball(int32_t w, int32_t h) {
    TBitmap32 b;
    b.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = b.Row(y) + size_t(x) * 4;
            p[0] = uint8_t(x * 9), p[1] = uint8_t(y * 5), p[2] = 200, p[3] = (x + y) % 3 ? 255 : 0;
        }
    return b;
}

// Solid where the image is not transparent, boxed tight.
TMask SolidMask(const TBitmap32& img) {
    TMask m;
    m.Resize(img.width, img.height);
    // The box starts inside out, so the first solid pixel sets all four sides. An image without
    // solid pixels keeps this state, with right and bottom at -1.
    m.left = img.width, m.top = img.height, m.right = -1, m.bottom = -1;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // The fourth byte of a pixel is its alpha; only a value of exactly 0 counts as
            // transparent.
            if (img.Row(y)[size_t(x) * 4 + 3] == 0) continue;
            m.Set(x, y, true);
            m.left = std::min(m.left, x), m.top = std::min(m.top, y);
            m.right = std::max(m.right, x), m.bottom = std::max(m.bottom, y);
        }
    return m;
}

CAction CodeAction(const std::string& code) {
    CAction a;
    a.kind = ACTION_CODE;
    a.executionType = EXECUTION_CODE;
    a.code = code;
    return a;
}

// A function action unlike the defaults in every field.
CAction OddAction() {
    CAction a;
    // The kind and the execution type do not belong together here, so neither can be derived from
    // the other; the object file is expected to hold both.
    a.libraryId = 1, a.actionId = 101, a.kind = ACTION_BEGIN_BLOCK,
    a.executionType = EXECUTION_CODE;
    a.usesRelative = a.isQuestion = a.usesAppliesTo = a.relative = a.notFlag = true;
    a.functionName = "action_move";
    // Two argument kinds against three texts: the counts are independent, and the file must show
    // [0, 5] beside three arguments.
    a.argumentCount = 3, a.argumentKindCount = 2, a.argumentKinds = {0, 5};
    a.argumentTextCount = 3, a.argumentTexts = {"1", "\"two\"", "x + 3"};
    // Index 2 is obj_wall in the game built here, so the file is expected to give that name and
    // not the number.
    a.appliesTo = 2;
    return a;
}

void AddSprites(RGameData& g) {
    CSprite* s = Add(g.sprites, "spr_auto");  // masks as the frames make them: not written
    // The frames differ in size, so each needs a mask of its own size.
    s->images = {Ball(6, 4), Ball(3, 5)};
    s->xorig = -2, s->yorig = 7;
    s->separateMasks = true;
    s->masks = {SolidMask(s->images[0]), SolidMask(s->images[1])};
    AddEmpty(g.sprites);
    CSprite* own = Add(g.sprites, "my sprite");
    // The second frame has no pixels at all, and one mask stands for both frames, unlike the
    // sprite above.
    own->images = {Ball(4, 4), TBitmap32{}};
    TMask m;
    m.Resize(4, 4);
    m.Set(1, 2, true);
    // The only solid pixel is (1,2), so a computed box would be 1, 2, 1, 2. This one even has left
    // beyond right; it comes back only if the mask is written out instead of being rebuilt from
    // the frames.
    m.left = 9, m.top = 8, m.right = 7, m.bottom = 6;  // a box as stored, not as computed
    own->masks = {m};
    // With the hole at index 1 and my sprite at 2, the two sprites named dup have indexes 3 and 4.
    Add(g.sprites, "dup");
    Add(g.sprites, "dup");  // the same name again: referred to by number
}

void AddMedia(RGameData& g) {
    Add(g.backgrounds, "bg_sky")->image = Ball(5, 3);
    Add(g.backgrounds, "bg_none");
    CSound* s = Add(g.sounds, "snd_hit");
    // The data ends in a zero byte, which must not be dropped as if it were the end of a string.
    s->kind = 0, s->fileType = ".wav", s->fileName = "C:\\hit.wav",
    s->data = std::vector<uint8_t>{'R', 'I', 0};
    // 0.1 has no exact binary form, so its text needs enough digits to give back the very same
    // double.
    s->effects = 5, s->volume = 0.1, s->pan = -0.75, s->preload = false;
    Add(g.sounds, "snd_none")->fileType = ".toml";
    CSound* odd = Add(g.sounds, "snd_odd");
    odd->fileType = ".toml";  // would meet the sound's own file: stored as .bin
    // Empty data still earns a file of its own; the test looks for snd_odd.bin.
    odd->data = std::vector<uint8_t>{};
    CFont* f = Add(g.fonts, "fnt_main");
    f->fontName = "Sans", f->size = 9, f->bold = true, f->first = 0, f->last = 255;
    // Two glyphs are set, one of them at 255, the last code possible; the others keep their
    // defaults.
    f->glyphs[65] = {1, 2, 3, 4, 5, -6};
    f->glyphs[255] = {0, 0, 0, 0, 7, 0};
    // The sheet holds one byte per pixel, so 3 by 2 needs exactly 6 values.
    f->atlasWidth = 3, f->atlasHeight = 2, f->atlas = {0, 17, 255, 128, 1, 2};
    CPath* p = Add(g.paths, "pth_loop");
    p->kind = 1, p->closed = false, p->precision = 8;
    // Coordinates that fail if numbers are printed too short: 33.333333333333336 needs all its 17
    // digits, and 1e-300 would become 0 in fixed notation.
    p->points = {{0.1, -3, 100}, {1e-300, 2.5e10, 33.333333333333336}};
}

void AddLogic(RGameData& g) {
    // Carries CR LF line ends and a non-ASCII byte, the two things that change between game and
    // disk.
    Add(g.scripts, "scr_move")->code = "x += 1;\r\n// caf\xE9\r\n";
    Add(g.scripts, "scr_empty");
    CTimeLine* tl = Add(g.timelines, "tl_intro");
    tl->moments.resize(3);
    // The times run 30, 10, 30: neither sorted nor unique. The moments must keep this order, and
    // the two at 30 must not be merged or share code files.
    tl->moments[0].time = 30,
    tl->moments[0].event.actions = {CodeAction("a = 1;"), CodeAction("b = 2;")};
    tl->moments[1].time = 10;
    tl->moments[2].time = 30, tl->moments[2].event.actions = {OddAction(), OddAction()};
    tl->moments[2].event.actions[1].appliesTo = -2;  // other: written and read as a name
    CObject* ball = Add(g.objects, "obj_ball");
    // The indexes point into lists filled elsewhere: sprite 0 is spr_auto, and mask 4 is the
    // second dup, whose name would lead to index 3, so the file has to say 4. Parent 2 is
    // obj_wall, which is added only further down.
    ball->sprite = 0, ball->mask = 4, ball->parent = 2, ball->depth = -10, ball->solid = true,
    ball->visible = false;
    ball->persistent = true;
    // The code actions stand at positions 0 and 2 with a function action between them. Code files
    // are numbered by position among all actions, so the last one lands in obj_ball.create.2.qsl.
    ball->GetEvent(0, 0)->actions = {CodeAction("hspeed = 3;"), OddAction(),
                                     CodeAction("vspeed = 1;")};
    ball->GetEvent(0, 0)->stored = true;
    ball->GetEvent(5, 65)->stored = true;  // an event held without actions
    // The number of a collision event is the index of the other object, here obj_wall, and is
    // written as its name. With 77 below there is no name to write, so the number has to survive.
    ball->GetEvent(4, 2)->actions = {CodeAction("instance_destroy();")};
    ball->GetEvent(4, 2)->stored = true;
    ball->GetEvent(4, 77)->actions = {CAction{}};  // collision with no such object
    ball->GetEvent(4, 77)->stored = true;
    // Takes index 1, which makes the next object index 2, the one that the references above rely
    // on.
    Add(g.objects, "self");
    Add(g.objects, "obj_wall");
    CTrigger* t = new CTrigger;
    t->name = "trg_low", t->condition = "y > 100", t->constantName = "tr_low",
    t->moment = TRIGGER_MOMENT_END_STEP;
    g.triggers.emplace_back(t);
    // An empty trigger slot, the counterpart of the empty sprite slot.
    g.triggers.emplace_back(nullptr);
}

void AddRooms(RGameData& g) {
    CRoom* r = Add(g.rooms, "rm_one");
    r->caption = "One", r->width = 800, r->speed = 60, r->persistent = true, r->color = 0x123456;
    r->showColor = false, r->enableViews = true, r->creationCode = "global.level = 1;";
    r->backgrounds[2] = {true, true, 0, 10, -20, false, true, 3, -4};
    r->backgrounds[2].stretch = true;
    r->views[7].visible = true, r->views[7].object = 2, r->views[7].hspeed = 4;
    // The second instance refers to object 77, which does not exist; such a dangling reference
    // must be kept, not refused or dropped.
    r->instances = {{16, 32, 0, 100005, "speed = 2;"}, {0, 0, 77, 100006, ""}};
    r->tiles = {{8, 9, 0, 1, 2, 3, 4, 1000, 10000001}};
    Add(g.rooms, "rm_two");
    // The reverse of the index order, so that a project which merely listed the rooms by index
    // would fail.
    g.roomOrder = {1, 0};
    g.lastInstanceId = 100006;  // the counters of a game stand at its highest ids
    g.lastTileId = 10000001;
}

void AddPackage(RGameData& g) {
    auto p = std::make_unique<CExtensionPackage>();
    p->name = "Extra Pack";
    p->folderName = "temp12";
    p->scrambleSeed = 4242;
    CExtensionFile dll;
    dll.fileName = "extra.dll", dll.kind = EXTENSION_FILE_DLL, dll.data = {1, 2, 3};
    dll.initFunction = "extra_init";
    CExtensionFunction fn;
    fn.name = fn.externalName = "extra_add";
    fn.argumentCount = 2, fn.argumentTypes[0] = EXTENSION_TYPE_STRING,
    fn.argumentTypes[1] = EXTENSION_TYPE_REAL;
    fn.id = 3, fn.callConvention = 11, fn.resultType = EXTENSION_TYPE_STRING;
    // The braces copy the function, and the file list further down copies the files, so each has
    // to be complete before it is put in.
    dll.functions = {fn};
    dll.constants = {{"EXTRA_MAX", "10"}};
    CExtensionFile qsl;
    qsl.fileName = "extra.qsl", qsl.kind = EXTENSION_FILE_QSL;
    std::string src = "#define extra_twice\r\nreturn argument0 * 2;\r\n";
    qsl.data.assign(src.begin(), src.end());
    CExtensionFile none;
    // A file entry without contents: the name and kind must return although there are no bytes to
    // store.
    none.fileName = "readme", none.kind = EXTENSION_FILE_EMPTY;
    p->files = {dll, qsl, none};
    g.packages.push_back(std::move(p));
}

// The parts depend on each other through numbers: views and instances in the rooms name objects by
// index, and objects name sprites. Putting an entry before existing ones in a builder shifts those
// references and the texts expected below.
RGameData EveryKind() {
    RGameData g;
    AddSprites(g);
    AddMedia(g);
    AddLogic(g);
    AddRooms(g);
    AddPackage(g);
    return g;
}

TEST(PackResource, EveryKindComesBackFromTheFolder) {
    fs::path dir = ScratchFolder("every_kind") / "p";
    test::ThroughTheFolder(EveryKind(), dir);

    // How the folder reads to a person.
    EXPECT_EQ(GetFile(dir / "sprites" / "spr_auto.toml").find("\n[[masks]]"), std::string::npos);
    // The hand-made mask has to appear in the file, while for spr_auto, whose masks equal those
    // computed from its frames, the line above expects none.
    EXPECT_NE(GetFile(dir / "sprites" / "my_sprite.toml").find("\n[[masks]]"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "sprites" / "dup_2.toml"));
    EXPECT_TRUE(fs::exists(dir / "sounds" / "snd_hit.wav"));
    EXPECT_TRUE(fs::exists(dir / "sounds" / "snd_odd.bin"));
    EXPECT_EQ(GetFile(dir / "objects" / "obj_ball.create.2.qsl"), "vspeed = 1;");
    // Code is kept with CR LF in the game and with LF on disk; a file from a
    // Linux editor (LF) comes back with CR LF, a lone CR stays as it is.
    EXPECT_EQ(GetFile(dir / "scripts" / "scr_move.qsl"), "x += 1;\n// caf\xC3\xA9\n");
    // Covers each kind of line break: the single LF gains a CR, the lone CR stays, the existing CR
    // LF is not doubled to CR CR LF, and the LF after it becomes a break of its own.
    PutFile(dir / "scripts" / "scr_move.qsl", "a;\nb;\rc;\r\n\nd;");
    RGameData reread;
    ReadProject(dir, reread);
    EXPECT_EQ(reread.scripts.items[size_t(reread.scripts.Find("scr_move"))]->code,
              "a;\r\nb;\rc;\r\n\r\nd;");
    const std::string object = GetFile(dir / "objects" / "obj_ball.toml");
    // Each text ends in a line feed, so the value must match to its end: "mask = 4" would
    // otherwise also be found in "mask = 40".
    for (const char* line :
         {"parent = \"obj_wall\"\n", "mask = 4\n", "collision = \"obj_wall\"\n",
          "keyboard = \"A\"\n", "applies_to = \"obj_wall\"\n", "kind = \"begin_block\"\n",
          "execution = \"code\"\n", "argument_kinds = [0, 5]\n",
          "arguments = [\"1\", \"\\\"two\\\"\", \"x + 3\"]\n"})
        EXPECT_NE(object.find(line), std::string::npos) << line;
    const std::string manifest = GetFile(dir / "game.toml");
    // A name with a space cannot serve as a file name, so the manifest lists name and file
    // separately; plain names stand alone as strings.
    EXPECT_NE(manifest.find("{ name = \"my sprite\", file = \"my_sprite\" }"), std::string::npos);
    EXPECT_NE(manifest.find("room_order = [\"rm_two\", \"rm_one\"]"), std::string::npos);
}

TEST(PackResource, LeftOutIdsAndRoomOrderAreFilledIn) {
    fs::path dir = ScratchFolder("auto_ids");
    // The empty room name makes an empty slot at index 0. The room rm therefore has index 1, and
    // the order filled in must skip the hole.
    PutFile(dir / "game.toml",
            "[game]\nlast_tile_id = 500\n[resources]\nobjects = [\"o\"]\nrooms = [\"\", \"rm\"]\n");
    PutFile(dir / "objects" / "o.toml", "");
    PutFile(dir / "rooms" / "rm.toml",
            "color = \"#FF8001\"\n[[instances]]\nobject = \"o\"\n[[instances]]\nobject = 0\nid = "
            "100010\n[[instances]]\nobject = \"o\"\n"
            "[[tiles]]\nx = 1\n");
    RGameData g;
    ReadProject(dir, g);
    EXPECT_EQ(g.roomOrder, std::vector<int32_t>{1});  // no order given: the rooms in index order
    const CRoom& room = *g.rooms.Get(1);
    EXPECT_EQ(room.color, 0x0180FF);  // "#RRGGBB" is kept as the game keeps colours, 0xBBGGRR
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(room.instances.size(), 3u);
    EXPECT_EQ(room.instances[0].id, 100001);
    // Ids are given in reading order, one above the highest so far: the first instance gets
    // 100001, the second brings its own 100010, and the third continues with 100011.
    EXPECT_EQ(room.instances[1].id, 100010);
    EXPECT_EQ(room.instances[2].id, 100011);
    EXPECT_EQ(g.lastInstanceId, 100011);
    // The manifest sets the tile counter to 500, so the tile without an id gets 501 and the
    // counter moves along.
    EXPECT_EQ(room.tiles[0].id, 501);
    EXPECT_EQ(g.lastTileId, 501);
}

TEST(PackResource, AFontWithoutASheetGetsOneFromTheSystemFont) {
    fs::path dir = ScratchFolder("font_sheet");
    PutFile(dir / "game.toml", "[game]\nroom_order = [0]\n[resources]\nfonts = [\"f\"]\n");
    PutFile(dir / "fonts" / "f.toml", "font_name = \"Sans\"\nsize = 10\nfirst = 48\nlast = 57\n");
    RGameData g;
    ReadProject(dir, g);
    const CFont& f = *g.fonts.Get(0);
    // The sheet is drawn with whatever font the machine offers, so the test checks sizes and
    // ranges, not exact pixels. Codes 48 to 57 are the digits 0 to 9.
    EXPECT_GT(f.atlasWidth, 0);
    EXPECT_EQ(f.atlas.size(), size_t(f.atlasWidth) * size_t(f.atlasHeight));
    EXPECT_GT(f.glyphs['0'].shift, 0);
    EXPECT_EQ(f.glyphs['A'].shift, 0);  // outside the range
    // At least one pixel must carry ink; a sheet of the right size but left blank would pass the
    // checks above.
    EXPECT_TRUE(std::any_of(f.atlas.begin(), f.atlas.end(), [](uint8_t a) { return a > 0; }));
}

TEST(PackResource, QslFilesMayStartWithAByteOrderMark) {
    fs::path dir = ScratchFolder("bom");
    PutFile(dir / "game.toml", "[game]\nroom_order = [0]\n[resources]\nscripts = [\"s\"]\n");
    // The literal is split because a hexadecimal escape takes in all hex digits that follow:
    // joined up, \xBF and the letter a would be read as one number.
    PutFile(dir / "scripts" / "s.qsl",
            "\xEF\xBB\xBF"
            "a = \"\xC3\xA9\";");
    RGameData g;
    ReadProject(dir, g);
    // The three bytes of the mark are gone, and the UTF-8 letter is back to its single code page
    // byte.
    EXPECT_EQ(g.scripts.Get(0)->code, "a = \"\xE9\";");
}

TEST(PackResource, BrokenResourceFilesNameFileLineAndFault) {
    struct Row {
        const char* name;
        std::string list;  // the [resources] lines
        std::string file, text;
        std::string where;  // file:line
        std::string message;
    };
    // A name and a number can mean the same thing: draw is event type 8, so the second table in
    // "event twice" repeats the first. Paths to code files count from the project folder, not from
    // the folder of the resource file.
    const std::vector<Row> rows = {
        {"unknown sprite", "objects = [\"o\"]", "objects/o.toml", "sprite = \"nothing\"\n",
         "objects/o.toml:1", "no sprite is named 'nothing'"},
        {"event type", "objects = [\"o\"]", "objects/o.toml", "[[events]]\ntype = \"tick\"\n",
         "objects/o.toml:2",
         "'type' must be one of create, destroy, alarm, step, collision, keyboard, mouse, other, "
         "draw, keypress, "
         "keyrelease, trigger, or a number"},
        {"event twice", "objects = [\"o\"]", "objects/o.toml",
         "[[events]]\ntype = \"draw\"\n[[events]]\ntype = 8\n", "objects/o.toml:4",
         "this event is listed twice"},
        {"event number", "objects = [\"o\"]", "objects/o.toml",
         "[[events]]\ntype = 2\nnumber = -1\n", "objects/o.toml:2",
         "no event has type 2 and number -1"},
        {"nine arguments", "objects = [\"o\"]", "objects/o.toml",
         "[[events]]\ntype = 0\n[[events.actions]]\narguments = "
         "[\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\"]\n",
         "objects/o.toml:4", "an action has at most 8 arguments"},
        {"code file missing", "timelines = [\"t\"]", "timelines/t.toml",
         "[[moments]]\ntime = 3\n[[moments.actions]]\n"
         "code = \"timelines/t.3.qsl\"\n",
         "timelines/t.toml:4", "file 'timelines/t.3.qsl' not found"},
        {"mask count", "sprites = [\"s\"]", "sprites/s.toml",
         "frames = []\n[[masks]]\nimage = { width = 0, height = 0 }\n", "sprites/s.toml:2",
         "the sprite needs 0 masks, one for all frames"},
        {"image without file", "backgrounds = [\"b\"]", "backgrounds/b.toml",
         "image = { width = 2, height = 2 }\n", "backgrounds/b.toml:1",
         "an image with pixels needs a PNG file"},
        {"layer slot", "rooms = [\"r\"]", "rooms/r.toml", "[[layers]]\nlayer = 8\n",
         "rooms/r.toml:2", "'layer' must lie between 0 and 7"},
        {"glyph", "fonts = [\"f\"]", "fonts/f.toml",
         "atlas = { width = 0, height = 0 }\n[glyphs]\n300 = [1, 2, 3, 4, 5, 6]\n",
         "fonts/f.toml:3", "a glyph's key is a character code from 0 to 255"},
        {"glyphs without a sheet", "fonts = [\"f\"]", "fonts/f.toml",
         "[glyphs]\n65 = [1, 2, 3, 4, 5, 6]\n", "fonts/f.toml:1",
         "glyphs come with an 'atlas' image"},
        {"trigger moment", "triggers = [\"t\"]", "triggers/t.toml", "moment = \"later\"\n",
         "triggers/t.toml:1", "'moment' must be one of step, begin_step, end_step, or a number"},
        {"colour", "rooms = [\"r\"]", "rooms/r.toml", "color = \"orange\"\n", "rooms/r.toml:1",
         "'color' must be a colour \"#RRGGBB\" or a number 0xBBGGRR"},
        {"misspelt room key", "rooms = [\"r\"]", "rooms/r.toml", "widht = 3\n", "rooms/r.toml:1",
         "unknown key 'widht' (valid keys: caption, color, creation_code, enable_views, height, "
         "instances, layers, persistent, show_color, speed, tiles, views, width)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::path dir = ScratchFolder("broken_kind");
        // This manifest is valid on its own, with room 0 given as a number although no room need
        // exist, so the error comes from the resource file.
        PutFile(dir / "game.toml", "[game]\nroom_order = [0]\n[resources]\n" + row.list + "\n");
        PutFile(dir / row.file, row.text);
        RGameData g;
        try {
            ReadProject(dir, g);
            ADD_FAILURE() << "no error";
        } catch (const ProjectError& e) {
            EXPECT_EQ(e.File() + ":" + std::to_string(e.Line()), row.where);
            EXPECT_EQ(e.Message(), row.message);
        }
    }
}

}  // namespace
}  // namespace qr::pack

namespace qr::pack {
namespace {

// Event numbers read by name: keys, mouse buttons, other events, steps, objects.
TEST(PackResource, EventsAreNamedByTheirConstants) {
    struct Row {
        const char* event;  // the lines of one [[events]] table
        int32_t type, number;
    };
    // The key picks the event type and the value its number. Letters count as upper case, so "a"
    // gives 65; the digit "7" gives its character code 55, not 7; a collision gives the index of
    // the named object, here 0.
    const Row rows[] = {
        {"keyboard = \"vk_left\"", 5, 37},
        {"keypress = \"a\"", 9, 65},
        {"keyrelease = \"7\"", 10, 55},
        {"mouse = \"left_press\"", 6, 4},
        {"mouse = \"joystick1_button2\"", 6, 22},
        {"other = \"game_start\"", 7, 2},
        {"other = \"user3\"", 7, 13},
        {"step = \"end\"", 3, 2},
        {"type = \"other\"\nnumber = \"close_button\"", 7, 30},
        {"collision = \"o\"", 4, 0},
        {"alarm = 4", 2, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.event);
        fs::path dir = ScratchFolder("event_names");
        PutFile(dir / "game.toml", "[game]\nroom_order = [0]\n[resources]\nobjects = [\"o\"]\n");
        PutFile(dir / "objects" / "o.toml", std::string("[[events]]\n") + r.event + "\n");
        RGameData g;
        ReadProject(dir, g);
        const CEvent* e = g.objects.Get(0)->GetEvent(r.type, r.number);
        // Leaves the whole test when the pointer is null, because the next line reads through it.
        ASSERT_NE(e, nullptr);
        // The pointer alone proves little, since the builders above get a usable event from a new
        // object in the same way; this flag shows that the event really came from the file.
        EXPECT_TRUE(e->stored);
    }
    // Faults in naming: an unknown name, two keys that both set the type, and a table without any
    // type. The second is refused even though both keys agree on step.
    const struct {
        const char* event;
        std::string message;
    } bad[] = {
        {"keyboard = \"vk_nope\"",
         "no keyboard event is named 'vk_nope' (names such as vk_nokey, vk_anykey, vk_enter, "
         "vk_return, ... or a number)"},
        {"type = \"step\"\nstep = \"begin\"", "an event has one type"},
        {"nothing = 1",
         "an event needs a 'type', or a key TYPE = NUMBER such as keyboard = "
         "\"vk_left\""},
    };
    for (const auto& b : bad) {
        fs::path dir = ScratchFolder("event_names_bad");
        PutFile(dir / "game.toml", "[game]\nroom_order = [0]\n[resources]\nobjects = [\"o\"]\n");
        PutFile(dir / "objects" / "o.toml", std::string("[[events]]\n") + b.event + "\n");
        RGameData g;
        try {
            ReadProject(dir, g);
            // Prints the event text, because this loop sets no trace that would tell which entry
            // failed.
            ADD_FAILURE() << "no error for " << b.event;
        } catch (const ProjectError& e) {
            EXPECT_EQ(e.Message(), b.message);
        }
    }
}

}  // namespace
}  // namespace qr::pack

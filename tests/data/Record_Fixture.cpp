/*
 * Builds game records filled with fixed, mostly non-default values, so that a field lost or
 * swapped in reading or writing shows up as a difference. The small builders feed the larger ones:
 * images and masks go into a sprite, actions into time lines and objects, and MakeGame gathers the
 * finished records into resource lists. Nothing is shared between calls, so a test may alter the
 * record it gets without disturbing another. Expected values in the tests are tied to the numbers
 * here, so a changed value has to be changed there too.
 */
#include "Record_Fixture.h"

namespace qr::test {

// The sum is cut to a byte, so the pattern wraps: with seed 7, byte 248 is 255 and byte 249 is 0.
TBitmap32 MakeImage(int32_t w, int32_t h, uint8_t seed) {
    TBitmap32 b;
    b.Resize(w, h);
    for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = uint8_t(seed + i);
    return b;
}

// The box is stored as given and is not worked out from the cells, so a test can pass one that
// disagrees with them or lies outside the mask. In a 4 x 3 mask the set cells are (0, 0), (3, 0),
// (2, 1) and (1, 2).
TMask MakeMask(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TMask m;
    m.Resize(w, h);
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y) m.Set(x, y, (x + y) % 3 == 0);
    m.left = left;
    m.top = top;
    m.right = right;
    m.bottom = bottom;
    return m;
}

CSound MakeSound() {
    CSound s;
    s.kind = 1;
    s.fileType = ".wav";
    s.fileName = "boom.wav";
    // The 0 inside the data would expose handling that stops at a NUL byte.
    s.data = std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 7};
    s.effects = 2 | 16;
    // 0.75 and -0.5 have exact binary forms, so tests can compare them with plain equality.
    s.volume = 0.75;
    s.pan = -0.5;
    s.preload = false;
    return s;
}

CSprite MakeSprite() {
    CSprite s;
    s.xorig = 3;
    s.yorig = -2;
    s.images = {MakeImage(4, 3, 1), MakeImage(4, 3, 90)};
    s.separateMasks = true;
    // With separate masks the number of masks must equal the number of images, here two, because
    // the flag and the image count decide how many masks a read expects.
    s.masks = {MakeMask(4, 3, 0, 0, 3, 2), MakeMask(4, 3, 1, 1, 2, 2)};
    return s;
}

CBackground MakeBackground() {
    CBackground b;
    b.image = MakeImage(100, 50, 7);
    return b;
}

CPath MakePath() {
    CPath p;
    p.kind = 1;
    p.closed = false;
    p.precision = 3;
    p.points = {{0, 0, 100}, {64.5, 10, 50}, {128, 96, 200}};
    return p;
}

CScript MakeScript() {
    CScript s;
    s.code = "return argument0 + 1;\r\n";
    return s;
}

CFont MakeFont() {
    CFont f;
    f.fontName = "Sans";
    f.size = 10;
    f.bold = true;
    f.first = 32;
    f.last = 127;
    // All 256 glyphs are filled, although first and last name only 32 to 127. Glyph 65 becomes
    // {65, 130, 6, 9, 7, -1}.
    for (int i = 0; i < 256; ++i) f.glyphs[size_t(i)] = {i, 2 * i, 6, 9, 7, -1};
    f.atlasWidth = 5;
    f.atlasHeight = 3;
    // The atlas needs atlasWidth * atlasHeight bytes, 5 * 3 = 15 here.
    f.atlas = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 255};
    return f;
}

namespace {

// kinds and texts index the argument arrays unchecked, so callers must stay within 8, the highest
// count a read accepts. argumentCount stays 3 whatever they are, which keeps the three counts
// distinguishable. Even ids become questions: of the ids used here, only 2.
CAction MakeAction(int32_t id, int32_t kinds, int32_t texts) {
    CAction a;
    a.libraryId = 1;
    a.actionId = id;
    a.kind = ACTION_NORMAL;
    a.usesRelative = true;
    a.isQuestion = id % 2 == 0;
    a.usesAppliesTo = true;
    a.executionType = EXECUTION_FUNCTION;
    a.functionName = "action_move";
    a.code = "x += 1;";
    a.argumentCount = 3;
    a.argumentKindCount = kinds;
    for (int32_t i = 0; i < kinds; ++i) a.argumentKinds[size_t(i)] = i + 1;
    a.appliesTo = -2;
    a.relative = true;
    a.argumentTextCount = texts;
    for (int32_t i = 0; i < texts; ++i) a.argumentTexts[size_t(i)] = "arg" + std::to_string(i);
    a.notFlag = true;
    return a;
}

}  // namespace

CTimeLine MakeTimeLine() {
    CTimeLine t;
    t.moments.resize(2);
    // The times run 30, then 10, so the round trip holds only if moments keep their stored order.
    t.moments[0].time = 30;
    t.moments[0].event.actions = {MakeAction(5, 2, 3)};
    t.moments[1].time = 10;
    t.moments[1].event.stored = true;  // a moment without actions
    return t;
}

CObject MakeObject() {
    CObject o;
    o.sprite = 0;
    o.solid = true;
    o.visible = false;
    o.depth = -10;
    o.persistent = true;
    o.parent = 2;
    o.mask = 1;
    // GetEvent is dereferenced at once, so it has to supply an event that the new object has not
    // been given yet. The kinds and texts counts (3, 3), (2, 0, 8) and (3, 8, 0) reach both ends,
    // 0 and 8.
    o.GetEvent(0, 0)->actions = {MakeAction(1, 3, 3), MakeAction(2, 0, 8)};
    o.GetEvent(5, 65)->actions = {MakeAction(3, 8, 0)};
    o.GetEvent(7, 10)->stored = true;  // stored without actions
    return o;
}

CRoom MakeRoom() {
    CRoom r;
    r.caption = "Level 1";
    r.speed = 60;
    r.width = 640;
    r.height = 480;
    r.persistent = true;
    r.color = 0x00112233;
    r.showColor = false;
    r.creationCode = "score = 0;";
    // The values fill the members in declaration order, so reordering the struct would silently
    // shift them. The other slots keep their defaults, which the room test checks.
    r.backgrounds[2] = {true, true, 0, 5, -6, false, true, 2, -1, 1, 1, 0x00FFFFFF, 1, true};
    r.enableViews = true;
    r.views[1] = {true, 10, 20, 320, 240, 0, 0, 640, 480, 0, 64, 48, 4, 5, 0};
    // The instance and tile ids stay below the lastInstanceId and lastTileId that MakeGame sets,
    // so newly handed out ids cannot collide with them.
    r.instances = {{32, 48, 0, 100123, "speed = 2;"}, {-5, 0, 1, 100124, ""}};
    r.tiles = {{16, 32, 0, 8, 8, 16, 16, 1000000, 10000001}};
    return r;
}

CTrigger MakeTrigger() {
    CTrigger t;
    t.name = "Low health";
    t.condition = "return health < 10;";
    t.constantName = "tr_low_health";
    t.moment = TRIGGER_MOMENT_END_STEP;
    return t;
}

CExtensionPackage MakePackage() {
    CExtensionPackage p;
    p.name = "Tools";
    p.folderName = "temp123";
    p.scrambleSeed = 4711;

    CExtensionFile dll;
    dll.fileName = "tools.dll";
    dll.kind = EXTENSION_FILE_DLL;
    dll.initFunction = "tools_init";
    CExtensionFunction f;
    f.name = "tools_add";
    f.externalName = "Add";
    f.callConvention = 11;
    f.id = 0;
    f.argumentCount = 2;
    f.argumentTypes[0] = EXTENSION_TYPE_STRING;
    f.argumentTypes[1] = EXTENSION_TYPE_REAL;
    f.resultType = EXTENSION_TYPE_STRING;
    dll.functions = {f};
    dll.constants = {{"TOOLS_MAX", "10"}};
    dll.data = {'M', 'Z', 0, 1, 2, 3, 250};

    CExtensionFile qsl;
    qsl.fileName = "tools.qsl";
    qsl.kind = EXTENSION_FILE_QSL;
    CExtensionFunction g;
    g.name = "tools_twice";
    g.externalName = "tools_twice";
    // Function ids run on across the package's files: 0 in the first file, 1 here.
    g.id = 1;
    g.argumentCount = 1;
    qsl.functions = {g};
    const std::string source = "#define tools_twice\r\nreturn argument0 * 2;\r\n";
    qsl.data.assign(source.begin(), source.end());

    CExtensionFile empty;
    empty.fileName = "readme";
    empty.kind = EXTENSION_FILE_EMPTY;

    CExtensionFile other;
    other.fileName = "data.bin";
    other.kind = EXTENSION_FILE_OTHER;
    other.data = {9, 8, 7};

    p.files = {dll, qsl, empty, other};
    return p;
}

namespace {

// Takes the record by value and moves it into storage owned by the list. Items and names must grow
// together, as one index serves both.
template <class T>
void Put(TResourceList<T>& list, const std::string& name, T record) {
    list.items.push_back(std::make_unique<T>(std::move(record)));
    list.names.push_back(name);
}

// Adds a null item with an empty name. The gap takes up an index, so spr_empty, put after it,
// lands at 2 rather than 1.
template <class T>
void PutGap(TResourceList<T>& list) {
    list.items.emplace_back();
    list.names.emplace_back();
}

}  // namespace

RGameData MakeGame() {
    RGameData g;
    g.gameId = 4242;
    g.library = {1, 2, 3};
    g.packages.push_back(std::make_unique<CExtensionPackage>(MakePackage()));
    // Slot 0 is null, which puts the real trigger at index 1.
    g.triggers.push_back(nullptr);
    g.triggers.push_back(std::make_unique<CTrigger>(MakeTrigger()));
    g.constants = {{"MAX_LIVES", "3"}, {"GREETING", "\"hi\""}};
    Put(g.sounds, "snd_boom", MakeSound());
    Put(g.sprites, "spr_player", MakeSprite());
    PutGap(g.sprites);
    // A sprite that exists but has no images, unlike the null slot before it.
    Put(g.sprites, "spr_empty", CSprite{});
    Put(g.backgrounds, "bg_sky", MakeBackground());
    Put(g.paths, "path_loop", MakePath());
    Put(g.scripts, "scr_add", MakeScript());
    Put(g.fonts, "fnt_main", MakeFont());
    Put(g.timelines, "tl_intro", MakeTimeLine());
    PutGap(g.objects);
    Put(g.objects, "obj_player", MakeObject());
    Put(g.rooms, "room_start", MakeRoom());
    g.lastInstanceId = 100500;
    g.lastTileId = 10000010;
    g.roomOrder = {0};
    return g;
}

}  // namespace qr::test

/*
 * Turns a game held in memory into game data bytes and back, joins such bytes to a runner
 * executable, and lists a game as readable text. BuildGameData makes the bytes that MakeExecutable
 * can place behind a runner, at an offset where the runner looks for them. LoadGameFile goes the
 * other way, with a load host that shows no window and only collects messages and the graphics
 * library. DescribeGame works on the loaded structure alone and writes one "key: value" line per
 * fact, in a fixed order.
 */
#include "Pack_Game.h"

#include <cstring>
#include <stdexcept>

#include "Pack_Text.h"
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

// 32-bit FNV-1a; the multiplication is meant to wrap, which is well defined for unsigned integers.
uint32_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// Loading without a runner around it: the library is only carried along.
class CPackLoadHost : public ILoadHost {
public:
    std::string message;
    void SetLoadProgress(int, std::string_view) override {}
    void ShowLoadForm(bool) override {}
    // Keeps a copy of the library's bytes and reports success without loading anything.
    // LoadGameFile moves the copy into the game afterwards, so that it is not lost between reading
    // and writing.
    bool LoadGraphicsLibrary(std::string_view, const CStream& contents) override {
        library = contents.Bytes();
        return true;
    }
    // Several messages from one load are joined by line feeds, so an earlier one is not
    // overwritten by a later one.
    void ShowMessage(std::string_view text) override {
        if (!message.empty()) message += "\n";
        message += text;
    }
    std::vector<uint8_t> library;
};

// Resource lists may hold null entries; these keep their place in the numbering but are not
// counted here.
template <class T>
int Present(const std::vector<std::unique_ptr<T>>& items) {
    int n = 0;
    for (const auto& p : items) n += p != nullptr;
    return n;
}

std::string Line(const std::string& key, const std::string& value) {
    return key + ": " + value + "\n";
}
std::string Yes(bool b) {
    return b ? "true" : "false";
}

// Gives the number of slots, and the number in use only where the two differ: five sprite slots
// with two null give "section sprites: 5 (3 present)", five full ones just "section sprites: 5".
template <class T>
std::string Counted(const char* name, const std::vector<std::unique_ptr<T>>& items) {
    int n = int(items.size()), present = Present(items);
    std::string s = std::to_string(n);
    if (present != n) s += " (" + std::to_string(present) + " present)";
    return Line(std::string("section ") + name, s);
}

std::string DescribeSettings(const RGameSettings& s) {
    std::string out;
    auto b = [&](const char* k, bool v) { out += Line(std::string("settings.") + k, Yes(v)); };
    auto i = [&](const char* k, int32_t v) {
        out += Line(std::string("settings.") + k, std::to_string(v));
    };
    auto img = [&](const char* k, const std::optional<TBitmap32>& v) {
        out += Line(
            std::string("settings.") + k,
            v ? std::to_string(v->width) + "x" + std::to_string(v->height) : std::string("none"));
    };
    // The comma operator evaluates its operands from left to right, so the lines come out in the
    // order in which the calls stand here.
    b("FullScreen", s.FullScreen), b("Interpolate", s.Interpolate), b("NoBorder", s.NoBorder);
    b("ShowCursor", s.ShowCursor), i("Scaling", s.Scaling), b("AllowResize", s.AllowResize);
    b("StayOnTop", s.StayOnTop), i("ColorOutsideRoom", s.ColorOutsideRoom),
        b("SetResolution", s.SetResolution);
    i("ColorDepth", s.ColorDepth), i("Resolution", s.Resolution), i("Frequency", s.Frequency);
    b("NoButtons", s.NoButtons), b("VSync", s.VSync), b("DisableScreenSaver", s.DisableScreenSaver);
    b("KeyF4FullScreen", s.KeyF4FullScreen), b("KeyF1Help", s.KeyF1Help),
        b("KeyEscEnds", s.KeyEscEnds);
    b("KeyF5F6SaveLoad", s.KeyF5F6SaveLoad), b("KeyF9Screenshot", s.KeyF9Screenshot);
    b("CloseAsEscape", s.CloseAsEscape), i("Priority", s.Priority),
        b("FreezeWhenInactive", s.FreezeWhenInactive);
    b("ShowProgressBar", s.ShowProgressBar), img("BarBackImage", s.BarBackImage);
    img("BarFrontImage", s.BarFrontImage), img("LoadingImage", s.LoadingImage);
    b("LoadingTransparent", s.LoadingTransparent), i("LoadingAlpha", s.LoadingAlpha);
    b("ScaleProgressBar", s.ScaleProgressBar), b("DisplayErrors", s.DisplayErrors);
    b("WriteErrors", s.WriteErrors), b("AbortOnErrors", s.AbortOnErrors);
    b("UninitializedAsZero", s.UninitializedAsZero);
    return out;
}

}  // namespace

// Writes the game twice. The first pass, with 0 as last argument, only supplies bytes to hash; the
// second takes that hash instead. The value thus follows from the game's content and not from a
// clock or a random source, so it stays the same as long as the content does.
std::vector<uint8_t> BuildGameData(const RGameData& game) {
    CStream probe;
    WriteGameData(probe, game, 0);
    CStream out;
    WriteGameData(out, game, Fnv1a(probe.Bytes()));
    return std::move(out.Bytes());
}

// A load can fail in two ways: LoadGameData returns false and the host holds the text, or the
// stream throws StreamError and a fixed text is used. Other exceptions pass through to the caller.
// On failure `game` may be partly filled and its library is not set; on success `message` is left
// untouched.
bool LoadGameFile(std::vector<uint8_t> file, RGameData& game, std::string& message) {
    CStream s(std::move(file));
    CPackLoadHost host;
    try {
        if (!LoadGameData(s, game, host)) {
            message = host.message;
            return false;
        }
    } catch (const StreamError&) {
        message = "Failed to load the game data. File seems corrupted.";
        return false;
    }
    game.library = std::move(host.library);
    return true;
}

// The data must begin at a candidate offset: the first one, or a whole number of steps after it.
// The loop takes the first candidate not below the runner's size, and zeros fill the gap. If
// candidates began at 1000 with a step of 100, a runner of 1234 bytes would be padded with 66
// zeros to 1300, and one of exactly 1300 would get no padding.
std::vector<uint8_t> MakeExecutable(std::vector<uint8_t> runner, const std::vector<uint8_t>& data) {
    size_t end = runner.size(), offset = kFirstMagicOffset;
    while (offset < end) offset += kMagicOffsetStep;
    runner.resize(offset, 0);
    // Every earlier candidate lies in the runner's bytes (or straddles their end).
    for (size_t at = kFirstMagicOffset; at < offset; at += kMagicOffsetStep) {
        // Runs after the padding and before the data is appended, so a candidate near the runner's
        // end is tested with the zeros that will really follow it, and the game's own header is
        // not mistaken for an earlier one.
        if (HoldsGameHeader(runner.data() + at, runner.size() - at))
            throw std::runtime_error("the runner holds the game magic at offset " +
                                     std::to_string(at) +
                                     ", before the appended data; it would find that instead");
    }
    runner.insert(runner.end(), data.begin(), data.end());
    return runner;
}

std::string DescribeGame(const RGameData& g) {
    std::string out;
    out += Line("format version", std::to_string(kFormatVersion));
    out += Line("debug mode", Yes(g.debugMode));
    out += Line("graphics library",
                g.libraryName + " (" + std::to_string(g.library.size()) + " bytes)");
    out += Line("game id", std::to_string(g.gameId));
    // Holds 32 hex digits and the terminator. Each snprintf writes two digits and a zero at 2 * i,
    // and the next call overwrites that zero; the last one lands at index 32.
    char guid[33];
    for (size_t i = 0; i < 16; ++i) std::snprintf(guid + 2 * i, 3, "%02x", g.guid[i]);
    out += Line("game guid", guid);
    out += DescribeSettings(g.settings);
    out += Counted("extension packages", g.packages);
    out += Counted("triggers", g.triggers);
    out += Line("section constants", std::to_string(g.constants.size()));
    out += Counted("sounds", g.sounds.items);
    out += Counted("sprites", g.sprites.items);
    out += Counted("backgrounds", g.backgrounds.items);
    out += Counted("paths", g.paths.items);
    out += Counted("scripts", g.scripts.items);
    out += Counted("fonts", g.fonts.items);
    out += Counted("time lines", g.timelines.items);
    out += Counted("objects", g.objects.items);
    out += Counted("rooms", g.rooms.items);
    out += Line("last instance id", std::to_string(g.lastInstanceId));
    out += Line("last tile id", std::to_string(g.lastTileId));
    out += Line("section included files", std::to_string(g.includedFiles.size()));
    out += Line("section game information", "\"" + TextFromCodePage(g.gameInfo.Caption) + "\", " +
                                                std::to_string(g.gameInfo.Text.size()) +
                                                " bytes of text");
    out += Line("section library init code", std::to_string(g.libraryInitCode.size()));
    std::string order;
    // Room indices are listed in playing order, separated by spaces: 2, 0, 1 gives "section room
    // order: 3 (2 0 1)". An empty order gives just 0, without parentheses.
    for (int32_t r : g.roomOrder) order += (order.empty() ? "" : " ") + std::to_string(r);
    out += Line("section room order",
                std::to_string(g.roomOrder.size()) + (order.empty() ? "" : " (" + order + ")"));
    return out;
}

}  // namespace qr::pack

// The actions that forward to the services: sound, dialogs, the game
// information and splash screens, the window, resource replacement, the CD
// player and the web browser; and the six names of older editors that do
// nothing. Each calls the built-in function it stands for by name.
#include <string>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "platform/Platform_Files.h"
#include "world/Action_Call.h"
#include "world/Function_World.h"
#include "world/Room_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Handlers behind the action_ names, each with the same signature so that the table at the end can
// pair it with its name. A handler passes its arguments on to a built-in held in one of these
// constants, and fills in fixed values where the built-in takes more than the action offers.
// Handlers that play, stop or replace a resource first check that it exists, and report and return
// without calling when it does not. Full screen, snapshots and web pages go straight to the host's
// own functions. CD calls pass through one helper that tolerates absent built-ins.
constexpr CBuiltin kSoundPlay("sound_play");
constexpr CBuiltin kSoundLoop("sound_loop");
constexpr CBuiltin kSoundStop("sound_stop");
constexpr CBuiltin kSoundIsPlaying("sound_isplaying");
constexpr CBuiltin kShowMessage("show_message");
constexpr CBuiltin kShowInfo("show_info");
constexpr CBuiltin kShowVideo("show_video");
constexpr CBuiltin kSplashVideo("splash_show_video");
constexpr CBuiltin kSplashText("splash_show_text");
constexpr CBuiltin kSplashImage("splash_show_image");
constexpr CBuiltin kSplashWeb("splash_show_web");
constexpr CBuiltin kSplashMain("splash_set_main");
constexpr CBuiltin kSplashFullscreen("splash_set_fullscreen");
constexpr CBuiltin kSplashCloseButton("splash_set_close_button");
constexpr CBuiltin kSplashStopKey("splash_set_stop_key");
constexpr CBuiltin kSplashStopMouse("splash_set_stop_mouse");
constexpr CBuiltin kSpriteReplace("sprite_replace");
constexpr CBuiltin kSoundReplace("sound_replace");
constexpr CBuiltin kBackgroundReplace("background_replace");
constexpr CBuiltin kWindowSetCursor("window_set_cursor");

// The two values ActionSetCursor gives to window_set_cursor: 0 shows the ordinary cursor, -1 shows
// none.
constexpr double kCursorDefault = 0, kCursorNone = -1;

// --- sound

void ActionSound(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // Checked before either built-in is chosen, so a missing sound is reported once, in the
    // action's own words, and nothing is played. After that the flag in args[1] picks looping or
    // playing once.
    if (!Game().sounds.Exists(ArgInt(args[0]))) {
        ReportRuntimeError("Trying to play non-existing sound.", false);
        return;
    }
    (ArgFlag(args[1]) ? kSoundLoop : kSoundPlay).Call(self, other, {args[0]});
}

void ActionEndSound(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    if (!Game().sounds.Exists(ArgInt(args[0]))) {
        ReportRuntimeError("Trying to stop non-existing sound.", false);
        return;
    }
    kSoundStop.Call(self, other, {args[0]});
}

// A sound that does not exist is not an error here, unlike in the two actions above: the handler
// returns at once and leaves result as it was handed in.
void ActionIfSound(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    if (!Game().sounds.Exists(ArgInt(args[0]))) return;
    // The built-in answers into a local value, which is then read as a flag, so result receives a
    // plain true or false whatever number came back.
    RValue playing;
    kSoundIsPlaying.Call(self, other, {args[0]}, playing);
    ResultFlag(result, ArgFlag(playing));
}

// --- dialogs, the window and the browser

void ActionMessage(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kShowMessage.Call(self, other, {args[0]});
}

void ActionShowInfo(CInstance* self, CInstance* other, int, RValue*, RValue&) {
    kShowInfo.Call(self, other, {});
    // Cleared after show_info has returned, not before, so that input which arrived during the
    // call does not reach the game afterwards.
    ClearInput();
}

void ActionFullscreen(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const int32_t mode = ArgInt(args[0]);
    // Mode 1 asks for a window and mode 2 for full screen; any other value toggles. With mode 0 in
    // full screen, GetFullScreen() is true, so false is passed and the game goes back to a window.
    SetFullScreen(mode == 1 ? false : mode == 2 ? true : !GetFullScreen());
}

void ActionSnapshot(CInstance*, CInstance*, int, RValue* args, RValue&) {
    SaveScreen(std::string(ArgText(args[0])));
}

void ActionSetCursor(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The sprite cursor and the ordinary cursor are set independently: the sprite index goes into
    // the world state, while the flag in args[1] only decides whether the ordinary cursor shows
    // beside it.
    World().cursorSprite = ArgInt(args[0]);
    kWindowSetCursor.Call(self, other, {ArgFlag(args[1]) ? kCursorDefault : kCursorNone});
}

// Opens the address with the desktop's browser: never through a shell.
void OpenWebpage(std::string_view address) {
    // Tested before the launcher is asked for, so in secure mode no address reaches it. Both
    // action_webpage and the browser branch of action_splash_web come through here and so share
    // this rule and its messages.
    if (Session().secureMode) {
        ReportRuntimeError("In secure mode you cannot open webpages.", false);
        return;
    }
    if (!files::TheLauncher().OpenDocument(address))
        ReportRuntimeError("Failed to open the webpage.", false);
}

void ActionWebpage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    OpenWebpage(ArgText(args[0]));
}

// --- splash screens

void ActionShowVideo(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kShowVideo.Call(self, other, {args[0], args[1], args[2]});
}

void ActionSplashVideo(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The second argument comes from the action here, while the splashes below pass a fixed 0.0 in
    // that place.
    kSplashVideo.Call(self, other, {args[0], args[1]});
}

// Text, image and web splashes stay until they are closed.
void ActionSplashText(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kSplashText.Call(self, other, {args[0], 0.0});
}

void ActionSplashImage(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kSplashImage.Call(self, other, {args[0], 0.0});
}

void ActionSplashWeb(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // A set flag sends the address to the desktop's browser, under the secure mode rule of
    // OpenWebpage; a clear one shows it as a splash screen.
    if (ArgFlag(args[1]))
        OpenWebpage(ArgText(args[0]));
    else
        kSplashWeb.Call(self, other, {args[0], 0.0});
}

// (in the game window, full screen, close button, Escape closes, a click closes).
void ActionSplashSettings(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // Each setting has a built-in of its own, so the arguments are handed out one by one in the
    // order given above; swapping two lines is harmless, swapping two indices is not.
    kSplashMain.Call(self, other, {args[0]});
    kSplashFullscreen.Call(self, other, {args[1]});
    kSplashCloseButton.Call(self, other, {args[2]});
    kSplashStopKey.Call(self, other, {args[3]});
    kSplashStopMouse.Call(self, other, {args[4]});
}

// --- replacing resources from files

bool CanReplace(bool exists, std::string_view file) {
    // The resource is tested before the file, so when both are missing only the first message
    // appears. The caller passes the outcome of its own lookup because sprites, sounds and
    // backgrounds live in separate collections.
    if (!exists) {
        ReportRuntimeError("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!files::FileExists(file)) {
        ReportRuntimeError("File does not exist.", false);
        return false;
    }
    return true;
}

// (sprite, file, images): the images lose the colour of their corner pixel
// and keep the sprite's origin.
void ActionReplaceSprite(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The pointer is fetched rather than just testing for existence, because the origin is needed
    // below. CanReplace returns false for a null pointer, so spr can be read once that line is
    // passed.
    const CSprite* spr = Game().sprites.Get(ArgInt(args[0]));
    if (!CanReplace(spr != nullptr, ArgText(args[1]))) return;
    // After the image count, 1.0 removes the background colour and 0.0 leaves the edges
    // unsmoothed. The origin is read while the arguments are built, before the replacement
    // happens: a sprite with origin 16, 8 passes 16.0 and 8.0 and so keeps them.
    kSpriteReplace.Call(
        self, other, {args[0], args[1], args[2], 1.0, 0.0, double(spr->xorig), double(spr->yorig)});
}

void ActionReplaceSound(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    if (!CanReplace(Game().sounds.Exists(ArgInt(args[0])), ArgText(args[1]))) return;
    // The fixed values ask for a sound of the normal kind, 0.0, that is preloaded, 1.0.
    kSoundReplace.Call(self, other, {args[0], args[1], 0.0, 1.0});
}

void ActionReplaceBackground(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    if (!CanReplace(Game().backgrounds.Exists(ArgInt(args[0])), ArgText(args[1]))) return;
    // Both options are off, so unlike a replaced sprite the background keeps its corner colour,
    // and its edges are not smoothed.
    kBackgroundReplace.Call(self, other, {args[0], args[1], 0.0, 0.0});
}

// --- the CD player: as the cd_ functions, and a machine without a drive
// while they are not there.

constexpr CBuiltin kCdPlay("cd_play");
constexpr CBuiltin kCdStop("cd_stop");
constexpr CBuiltin kCdPause("cd_pause");
constexpr CBuiltin kCdResume("cd_resume");
constexpr CBuiltin kCdPresent("cd_present");
constexpr CBuiltin kCdPlaying("cd_playing");

// Every CD action comes through here. When the built-in is not available the call is skipped
// without a report, and result keeps the value it had on entry, so a new CD action should use this
// helper rather than call its constant directly.
void CallCd(const CBuiltin& fn, CInstance* self, CInstance* other, std::initializer_list<RValue> a,
            RValue& result) {
    if (fn.Available()) fn.Call(self, other, a, result);
}

void ActionCdPlay(CInstance* self, CInstance* other, int, RValue* args, RValue& result) {
    // The two arguments are the first and the last track to play.
    CallCd(kCdPlay, self, other, {args[0], args[1]}, result);
}
void ActionCdStop(CInstance* self, CInstance* other, int, RValue*, RValue& result) {
    CallCd(kCdStop, self, other, {}, result);
}
void ActionCdPause(CInstance* self, CInstance* other, int, RValue*, RValue& result) {
    CallCd(kCdPause, self, other, {}, result);
}
void ActionCdResume(CInstance* self, CInstance* other, int, RValue*, RValue& result) {
    CallCd(kCdResume, self, other, {}, result);
}
void ActionCdPresent(CInstance* self, CInstance* other, int, RValue*, RValue& result) {
    // The built-in writes straight into result; there is no conversion to a flag as in
    // ActionIfSound.
    CallCd(kCdPresent, self, other, {}, result);
}
void ActionCdPlaying(CInstance* self, CInstance* other, int, RValue*, RValue& result) {
    CallCd(kCdPlaying, self, other, {}, result);
}

// Actions of older editor versions that games may still contain: they do
// nothing, so such games load and run. One handler serves all six names.
void ActionObsolete(CInstance*, CInstance*, int, RValue*, RValue&) {}

// The strings are the names by which the handlers are found, so they must stay as they are even
// when a handler is renamed. The last six entries share one handler.
constexpr RFunctionBinding kBindings[] = {
    {"action_sound", ActionSound},
    {"action_end_sound", ActionEndSound},
    {"action_if_sound", ActionIfSound},
    {"action_message", ActionMessage},
    {"action_show_info", ActionShowInfo},
    {"action_fullscreen", ActionFullscreen},
    {"action_snapshot", ActionSnapshot},
    {"action_set_cursor", ActionSetCursor},
    {"action_webpage", ActionWebpage},
    {"action_show_video", ActionShowVideo},
    {"action_splash_video", ActionSplashVideo},
    {"action_splash_text", ActionSplashText},
    {"action_splash_image", ActionSplashImage},
    {"action_splash_web", ActionSplashWeb},
    {"action_splash_settings", ActionSplashSettings},
    {"action_replace_sprite", ActionReplaceSprite},
    {"action_replace_sound", ActionReplaceSound},
    {"action_replace_background", ActionReplaceBackground},
    {"action_cd_play", ActionCdPlay},
    {"action_cd_stop", ActionCdStop},
    {"action_cd_pause", ActionCdPause},
    {"action_cd_resume", ActionCdResume},
    {"action_cd_present", ActionCdPresent},
    {"action_cd_playing", ActionCdPlaying},
    {"action_path_old", ActionObsolete},
    {"action_draw_font", ActionObsolete},
    {"action_draw_font_old", ActionObsolete},
    {"action_fill_color", ActionObsolete},
    {"action_line_color", ActionObsolete},
    {"action_highscore", ActionObsolete},
};

}  // namespace

// The one function here that is visible outside the unnamed namespace. The bindings are static
// data, so they outlive the call that hands them out.
RBindingTable ActionServiceBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr

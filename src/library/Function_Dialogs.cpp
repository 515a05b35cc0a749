// The dialogs of the Interaction family (message form, menu, choosers, high
// scores, game information, splash screens) and the clipboard functions.
#include <algorithm>

#include "data/Game_Data.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "library/Dialog_Message.h"
#include "library/Function_Families.h"
#include "library/Help_Main.h"
#include "library/Run_Score.h"
#include "library/String_Real.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"

namespace qr {

namespace {

#define QR_DIALOG(name) void name(CInstance*, CInstance*, int, RValue* a, RValue& result)

// A message argument: a real prints as `string` prints it.
std::string MessageArg(const RValue& v) {
    return v.IsString() ? std::string(ArgText(v)) : RealToText(ArgReal(v));
}

QR_DIALOG(ShowMessage) {
    (void)result;
    ShowMessageBox(MessageArg(a[0]));
}
QR_DIALOG(ShowQuestion) {
    ResultFlag(result, AskQuestionBox(MessageArg(a[0])));
}
QR_DIALOG(ShowMessageExtFn) {
    ResultReal(result,
               ShowMessageExt(MessageArg(a[0]), ArgText(a[1]), ArgText(a[2]), ArgText(a[3])));
}
QR_DIALOG(GetString) {
    ResultText(result, AskString(MessageArg(a[0]), MessageArg(a[1])));
}
QR_DIALOG(GetInteger) {
    ResultReal(result, AskInteger(MessageArg(a[0]), ArgInt(a[1])));
}
QR_DIALOG(ShowError) {
    (void)result;
    ReportRuntimeError(ArgText(a[0]), ArgFlag(a[1]));
}

QR_DIALOG(MessageBackground) {
    (void)result;
    if (!Game().backgrounds.Exists(ArgInt(a[0])))
        return ReportRuntimeError("Trying to set a non-existing message background", false);
    MessageLook().background = ArgInt(a[0]);
}
QR_DIALOG(MessageButton) {
    (void)result;
    if (!Game().sprites.Exists(ArgInt(a[0])))
        return ReportRuntimeError("Trying to set a non-existing message button", false);
    MessageLook().buttonSprite = ArgInt(a[0]);
}
QR_DIALOG(MessageAlpha) {
    (void)result;
    MessageLook().style.alpha = std::clamp(RealToInt32(ArgReal(a[0]) * 255.0), 0, 255);
}
template <RDialogFont RMessageStyle::*Font>
QR_DIALOG(MessageFont) {
    (void)result;
    RDialogFont& font = MessageLook().style.*Font;
    font = {std::string(ArgText(a[0])), ArgInt(a[1]), uint32_t(ArgInt(a[2])) & 0xFFFFFF,
            ArgInt(a[3])};
}
QR_DIALOG(MessageMouseColor) {
    (void)result;
    MessageLook().style.mouseColor = uint32_t(ArgInt(a[0])) & 0xFFFFFF;
}
QR_DIALOG(MessageInputColor) {
    (void)result;
    MessageLook().style.inputColor = uint32_t(ArgInt(a[0])) & 0xFFFFFF;
}
QR_DIALOG(MessagePosition) {
    (void)result;
    MessageLook().style.x = ArgInt(a[0]);
    MessageLook().style.y = ArgInt(a[1]);
}
QR_DIALOG(MessageSize) {
    (void)result;
    MessageLook().style.width = ArgInt(a[0]);
    MessageLook().style.height = ArgInt(a[1]);
}
QR_DIALOG(MessageCaption) {
    (void)result;
    MessageLook().style.showCaption = ArgFlag(a[0]);
    MessageLook().style.caption = ArgText(a[1]);
}

QR_DIALOG(ShowMenuFn) {
    int32_t x = 0, y = 0;
    TheWindow().GetMouse(x, y);
    ResultReal(result, ShowMenu(x, y, ArgText(a[0]), ArgInt(a[1])));
}
QR_DIALOG(ShowMenuPos) {
    ResultReal(result, ShowMenu(ArgInt(a[0]), ArgInt(a[1]), ArgText(a[2]), ArgInt(a[3])));
}
QR_DIALOG(GetColor) {
    ResultReal(result, ChooseColor(ArgInt(a[0])));
}
QR_DIALOG(GetOpenFilename) {
    ResultText(result, ChooseOpenFile(ArgText(a[0]), ArgText(a[1])));
}
QR_DIALOG(GetSaveFilename) {
    ResultText(result, ChooseSaveFile(ArgText(a[0]), ArgText(a[1])));
}
QR_DIALOG(GetDirectory) {
    ResultText(result, ChooseDirectory("", ArgText(a[0])));
}
QR_DIALOG(GetDirectoryAlt) {
    ResultText(result, ChooseDirectory(ArgText(a[0]), ArgText(a[1])));
}

QR_DIALOG(HighscoreShow) {
    (void)result;
    ScoreShow(ArgInt(a[0]));
}
QR_DIALOG(HighscoreShowExt) {
    (void)result;
    RScoreLook& look = ScoreLook();
    look.background = ArgInt(a[1]);
    look.style.border = ArgFlag(a[2]);
    look.style.newColor = uint32_t(ArgInt(a[3]));
    look.style.otherColor = uint32_t(ArgInt(a[4]));
    look.style.fontName = ArgText(a[5]);
    look.style.fontSize = ArgInt(a[6]);
    ScoreShow(ArgInt(a[0]));
}
QR_DIALOG(HighscoreSetBackground) {
    (void)result;
    ScoreLook().background = ArgInt(a[0]);
}
QR_DIALOG(HighscoreSetBorder) {
    (void)result;
    ScoreLook().style.border = ArgFlag(a[0]);
}
QR_DIALOG(HighscoreSetFont) {
    (void)result;
    RScoreLook& look = ScoreLook();
    look.style.fontName = ArgText(a[0]);
    look.style.fontSize = ArgInt(a[1]);
    const int32_t style = ArgInt(a[2]);
    if (style >= 0 && style <= 3) look.style.fontStyle = style;
}
QR_DIALOG(HighscoreSetColors) {
    (void)result;
    RScoreLook& look = ScoreLook();
    look.style.backColor = uint32_t(ArgInt(a[0]));
    look.style.newColor = uint32_t(ArgInt(a[1]));
    look.style.otherColor = uint32_t(ArgInt(a[2]));
}
QR_DIALOG(HighscoreSetStrings) {
    (void)result;
    RScoreLook& look = ScoreLook();
    look.caption = ArgText(a[0]);
    look.nobody = ArgText(a[1]);
    look.escape = ArgText(a[2]);
}
QR_DIALOG(HighscoreClear) {
    (void)a, (void)result;
    ScoreClear();
}
QR_DIALOG(HighscoreAdd) {
    (void)result;
    ScoreInsert(ArgText(a[0]), ArgInt(a[1]));
}
QR_DIALOG(HighscoreAddCurrent) {
    (void)a, (void)result;
    ScoreAddCurrent();
}
QR_DIALOG(HighscoreValue) {
    ResultReal(result, ScoreRank(ArgInt(a[0])).score);
}
QR_DIALOG(HighscoreName) {
    ResultText(result, ScoreRank(ArgInt(a[0])).name);
}

QR_DIALOG(DrawHighscore) {
    (void)result;
    ScoreDraw(ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3]));
}

QR_DIALOG(ShowInfo) {
    (void)a, (void)result;
    ShowGameInfo();
}
QR_DIALOG(LoadInfo) {
    ResultFlag(result, LoadGameInfo(ArgText(a[0])));
}

template <auto Field>
QR_DIALOG(SplashFlag) {
    (void)result;
    SplashSettings().*Field = ArgFlag(a[0]);
}
QR_DIALOG(SplashSetCaption) {
    (void)result;
    SplashSettings().caption = ArgText(a[0]);
}
QR_DIALOG(SplashSetSize) {
    (void)result;
    SplashSettings().width = ArgInt(a[0]);
    SplashSettings().height = ArgInt(a[1]);
}
QR_DIALOG(SplashSetPosition) {
    (void)result;
    SplashSettings().x = ArgInt(a[0]);
    SplashSettings().y = ArgInt(a[1]);
}
QR_DIALOG(SplashSetColor) {
    (void)result;
    SplashSettings().color = ArgInt(a[0]);
}
QR_DIALOG(SplashSetScale) {
    (void)result;
    SplashSettings().scale = ArgReal(a[0]);
}
QR_DIALOG(SplashShowVideo) {
    (void)result;
    SplashVideo(ArgText(a[0]), ArgFlag(a[1]));
}
QR_DIALOG(SplashShowImage) {
    (void)result;
    SplashImage(ArgText(a[0]), ArgInt(a[1]));
}
QR_DIALOG(SplashShowText) {
    (void)result;
    SplashText(ArgText(a[0]), ArgInt(a[1]));
}
QR_DIALOG(SplashShowWeb) {
    (void)result;
    SplashWeb(ArgText(a[0]), ArgInt(a[1]));
}

// The older show_ functions: a splash in a window of its own (or the full
// screen) with these settings for the one call.
template <class Show>
void OwnWindowSplash(bool full, Show show) {
    const RSplashSettings kept = SplashSettings();
    SplashSettings().main = false;
    SplashSettings().fullscreen = full;
    show();
    SplashSettings() = kept;
}
QR_DIALOG(ShowImage) {
    (void)result;
    OwnWindowSplash(ArgFlag(a[1]), [&] { SplashImage(ArgText(a[0]), ArgInt(a[2])); });
}
QR_DIALOG(ShowVideo) {
    (void)result;
    OwnWindowSplash(ArgFlag(a[1]), [&] { SplashVideo(ArgText(a[0]), ArgFlag(a[2])); });
}
QR_DIALOG(ShowText) {
    (void)result;
    OwnWindowSplash(ArgFlag(a[1]), [&] {
        SplashSettings().color = ArgInt(a[2]);
        SplashText(ArgText(a[0]), ArgInt(a[3]));
    });
}

QR_DIALOG(ClipboardHasText) {
    (void)a;
    ResultFlag(result, TheDialogs().ClipboardHasText());
}
QR_DIALOG(ClipboardSetText) {
    (void)result;
    TheDialogs().SetClipboardText(ArgText(a[0]));
}
QR_DIALOG(ClipboardGetText) {
    (void)a;
    ResultText(result, TheDialogs().ClipboardText());
}

#undef QR_DIALOG

using S = RSplashSettings;

constexpr RFunctionBinding kBindings[] = {
    {"show_message", ShowMessage},
    {"show_question", ShowQuestion},
    {"show_message_ext", ShowMessageExtFn},
    {"get_string", GetString},
    {"get_integer", GetInteger},
    {"show_error", ShowError},
    {"message_background", MessageBackground},
    {"message_button", MessageButton},
    {"message_alpha", MessageAlpha},
    {"message_text_font", MessageFont<&RMessageStyle::textFont>},
    {"message_button_font", MessageFont<&RMessageStyle::buttonFont>},
    {"message_input_font", MessageFont<&RMessageStyle::inputFont>},
    {"message_mouse_color", MessageMouseColor},
    {"message_input_color", MessageInputColor},
    {"message_position", MessagePosition},
    {"message_size", MessageSize},
    {"message_caption", MessageCaption},
    {"show_menu", ShowMenuFn},
    {"show_menu_pos", ShowMenuPos},
    {"get_color", GetColor},
    {"get_open_filename", GetOpenFilename},
    {"get_save_filename", GetSaveFilename},
    {"get_directory", GetDirectory},
    {"get_directory_alt", GetDirectoryAlt},
    {"highscore_show", HighscoreShow},
    {"highscore_show_ext", HighscoreShowExt},
    {"highscore_set_background", HighscoreSetBackground},
    {"highscore_set_border", HighscoreSetBorder},
    {"highscore_set_font", HighscoreSetFont},
    {"highscore_set_colors", HighscoreSetColors},
    {"highscore_set_strings", HighscoreSetStrings},
    {"highscore_clear", HighscoreClear},
    {"highscore_add", HighscoreAdd},
    {"highscore_add_current", HighscoreAddCurrent},
    {"highscore_value", HighscoreValue},
    {"highscore_name", HighscoreName},
    {"draw_highscore", DrawHighscore},
    {"show_info", ShowInfo},
    {"load_info", LoadInfo},
    {"splash_set_caption", SplashSetCaption},
    {"splash_set_fullscreen", SplashFlag<&S::fullscreen>},
    {"splash_set_border", SplashFlag<&S::border>},
    {"splash_set_size", SplashSetSize},
    {"splash_set_position", SplashSetPosition},
    {"splash_set_adapt", SplashFlag<&S::adapt>},
    {"splash_set_top", SplashFlag<&S::top>},
    {"splash_set_color", SplashSetColor},
    {"splash_set_main", SplashFlag<&S::main>},
    {"splash_set_scale", SplashSetScale},
    {"splash_set_cursor", SplashFlag<&S::cursor>},
    {"splash_set_interrupt", SplashFlag<&S::interrupt>},
    {"splash_set_stop_key", SplashFlag<&S::stopKey>},
    {"splash_set_close_button", SplashFlag<&S::closeButton>},
    {"splash_set_stop_mouse", SplashFlag<&S::stopMouse>},
    {"splash_show_video", SplashShowVideo},
    {"splash_show_image", SplashShowImage},
    {"splash_show_text", SplashShowText},
    {"splash_show_web", SplashShowWeb},
    {"show_image", ShowImage},
    {"show_video", ShowVideo},
    {"show_text", ShowText},
    {"clipboard_has_text", ClipboardHasText},
    {"clipboard_set_text", ClipboardSetText},
    {"clipboard_get_text", ClipboardGetText},
};

}  // namespace

RBindingTable DialogsBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr

// The message form's layout and keys, the answers of the game's dialogs, and
// reference frames of the message form and the score window drawn with the
// built-in bitmap face (QR_UPDATE_GOLDEN=1 writes the references anew).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Platform_Image.h"
#include "platform/Platform_Window.h"
#include "platform/Sdl_Dialog_Start.h"
#include "platform/common/Dialog_Frame.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

RMessageRequest Form(const char* text, const char* b1, const char* b2, const char* b3,
                     bool input = false) {
    RMessageRequest r;
    r.text = text;
    r.buttons[0] = b1, r.buttons[1] = b2, r.buttons[2] = b3;
    r.input = input;
    return r;
}

void ExpectReference(const TBitmap32& frame, const std::string& name);

TEST(MessageLayout, FollowsTheBackdropTheTextAndTheSettings) {
    auto face = OpenBitmapFontFace();  // lines 9 high, 6 per character
    RMessageRequest r = Form("one\r\ntwo", "", "OK", "");
    RMessageLayout l = ComputeMessageLayout(r, *face, *face, 1000, 800);
    EXPECT_EQ(l.lines, (std::vector<std::string>{"one", "two "}));
    EXPECT_EQ(l.window.w, MESSAGE_DEFAULT_WIDTH);
    EXPECT_EQ(l.window.h, 2 * 9 + MESSAGE_BUTTON_HEIGHT + 48);
    EXPECT_EQ(l.window.x, (1000 - l.window.w) / 2);
    EXPECT_EQ(l.buttons[0].w, 0);
    EXPECT_EQ(l.buttons[1].x, (MESSAGE_DEFAULT_WIDTH - MESSAGE_BUTTON_WIDTH) / 2);
    EXPECT_EQ(l.buttons[1].y, l.window.h - MESSAGE_BUTTON_HEIGHT - 16);

    r = Form("a b c d", "Yes", "", "No", true);
    r.style.width = 72;  // 24 pixels of text: "a b " and "c d "
    r.style.x = 5;
    TBitmap32 button;
    button.Resize(20, 10);
    r.style.buttons[0] = button;
    l = ComputeMessageLayout(r, *face, *face, 1000, 800);
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.window.h, 2 * 9 + 10 + 48 + (9 + 8) + 16);
    EXPECT_EQ(l.window.x, 5);
    EXPECT_EQ(l.buttons[0].x, 24);
    EXPECT_EQ(l.buttons[2].x, 72 - 20 - 24);
    EXPECT_EQ(l.input.y, l.buttons[0].y - l.input.h - 16);
    EXPECT_EQ(l.input.w, 72 - 48);

    r.style.height = 300;
    EXPECT_EQ(ComputeMessageLayout(r, *face, *face, 1000, 800).window.h, 300);
}

TEST(MessageLayout, KeysChooseButtons) {
    const RMessageRequest plain = Form("", "&Retry", "", "No");
    const RMessageRequest input = Form("", "", "OK", "", true);
    struct Case {
        const RMessageRequest* form;
        int32_t key;
        bool alt;
        int32_t button;
    } cases[] = {
        {&plain, 13, false, 1},  {&plain, 32, false, 1},  {&plain, 27, false, 0},
        {&plain, 'R', false, 1}, {&plain, 'N', false, 3}, {&plain, 'X', false, -1},
        {&input, 32, false, -1}, {&input, 13, false, 2},  {&input, 'O', false, -1},
        {&input, 'O', true, 2},  {&input, 27, false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageFormKey(*c.form, c.key, c.alt), c.button) << c.key;
    EXPECT_EQ(ButtonCaption("&Retry"), "Retry");
}

RDialogEvent Key(int32_t key, bool alt = false) {
    RDialogEvent e;
    e.key = key;
    e.alt = alt;
    return e;
}
RDialogEvent Typed(const char* text) {
    RDialogEvent e;
    e.text = text;
    return e;
}
RDialogEvent Mouse(int32_t x, int32_t y, bool down, bool up) {
    RDialogEvent e;
    e.mouseX = x, e.mouseY = y, e.mouseDown = down, e.mouseUp = up;
    return e;
}

TEST(MessageFormEvents, TypingReplacesTheSelectedStartAndClicksChoose) {
    auto face = OpenBitmapFontFace();
    const RMessageRequest r = Form("Name?", "", "OK", "", true);
    const RMessageLayout l = ComputeMessageLayout(r, *face, *face, 800, 600);
    RFormState s;
    s.typed = "player";
    EXPECT_EQ(MessageFormEvent(r, l, Key('A'), s), -1);  // the key down of a typed letter
    EXPECT_EQ(MessageFormEvent(r, l, Typed("a"), s), -1);
    EXPECT_EQ(MessageFormEvent(r, l, Typed("nn"), s), -1);
    EXPECT_EQ(s.typed, "ann");
    EXPECT_EQ(MessageFormEvent(r, l, Key(8), s), -1);
    EXPECT_EQ(MessageFormEvent(r, l, Key(' '), s), -1);  // Space types in an input box
    EXPECT_EQ(s.typed, "an");

    RFormState fresh;
    fresh.typed = "player";
    MessageFormEvent(r, l, Key(8), fresh);  // Backspace on the selection clears it
    EXPECT_EQ(fresh.typed, "");

    const LoadRect& ok = l.buttons[1];
    const int32_t cx = ok.x + 2, cy = ok.y + 2;
    EXPECT_EQ(MessageFormEvent(r, l, Mouse(cx, cy, false, false), s), -1);
    EXPECT_EQ(s.hover, 2);
    EXPECT_EQ(MessageFormEvent(r, l, Mouse(cx, cy, true, false), s), -1);
    EXPECT_EQ(MessageFormEvent(r, l, Mouse(0, 0, false, true), s), -1);  // released elsewhere
    EXPECT_EQ(MessageFormEvent(r, l, Mouse(cx, cy, true, false), s), -1);
    EXPECT_EQ(MessageFormEvent(r, l, Mouse(cx, cy, false, true), s), 2);
    EXPECT_EQ(MessageFormEvent(r, l, Key('O', true), s), 2);
    RDialogEvent close;
    close.close = true;
    EXPECT_EQ(MessageFormEvent(r, l, close, s), 0);
}

TEST(ScoreWindowEvents, TypingTheNewName) {
    std::string typed;
    EXPECT_FALSE(ScoreWindowEvent(Typed("Bo"), true, typed));
    EXPECT_FALSE(ScoreWindowEvent(Typed("b\x01"), true, typed));  // control characters dropped
    EXPECT_FALSE(ScoreWindowEvent(Key(8), true, typed));
    EXPECT_EQ(typed, "Bo");
    EXPECT_TRUE(ScoreWindowEvent(Key(13), true, typed));
    EXPECT_TRUE(ScoreWindowEvent(Key(27), false, typed));
    std::string none;
    EXPECT_FALSE(ScoreWindowEvent(Typed("x"), false, none));
    EXPECT_EQ(none, "");
}

TEST(PopupMenu, RowsCommandsAndKeys) {
    const std::vector<std::string> items{"-", "&Open", "-", "Save", "Quit"};
    auto face = OpenBitmapFontFace();
    const RMenuLayout l = ComputeMenuLayout(items, *face, 30, 40);
    EXPECT_EQ(l.window.x, 30);
    EXPECT_EQ(l.window.w, 4 * 6 + 24 + 4);
    EXPECT_EQ(l.rows[2].y, 2 + 7 + 15);
    EXPECT_EQ(l.window.h, 2 + 7 + 15 + 7 + 15 + 15 + 2);
    const int32_t commands[] = {-1, 0, -1, 1, 2};
    for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(MenuCommandOf(items, row), commands[row]);
    struct Case {
        int32_t row, step, next;
    } moves[] = {{-1, 1, 1}, {-1, -1, 4}, {1, 1, 3}, {4, 1, 1}, {1, -1, 4}, {3, -1, 1}};
    for (const Case& m : moves) EXPECT_EQ(NextMenuRow(items, m.row, m.step), m.next);
    EXPECT_EQ(NextMenuRow({"-", "-"}, -1, 1), -1);
    ExpectReference(ComposeMenuFrame(items, l, *face, 3), "popup_menu");
}

TEST(DialogAnswers, ScriptedAndDefault) {
    const RMessageRequest q = Form("?", "Yes", "", "No");
    struct Case {
        std::optional<std::string> line;
        int32_t button;
    } cases[] = {{std::nullopt, 1}, {"3", 3}, {"2", 0}, {"no", 3}, {"YES", 1}, {"0", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AnswerMessageForm(q, c.line).button, c.button) << c.line.value_or("(none)");
    const std::vector<std::string> menu{"a", "-", "b"};
    EXPECT_EQ(AnswerPopupMenu(menu, "1"), 1);
    EXPECT_EQ(AnswerPopupMenu(menu, "2"), -1);
    EXPECT_EQ(AnswerPopupMenu(menu, std::nullopt), -1);
    EXPECT_EQ(AnswerChooser({CHOOSER_SAVE, "", "x.txt"}, std::nullopt), "x.txt");
    EXPECT_EQ(AnswerChooser({CHOOSER_SAVE, "", "x.txt"}, ""), std::nullopt);
    SetDialogAnswers({"first"});
    EXPECT_EQ(NextDialogAnswer(), "first");
    EXPECT_EQ(NextDialogAnswer(), std::nullopt);
}

// Exact comparison: the frames are composed in plain code, the same on every machine.
void ExpectReference(const TBitmap32& frame, const std::string& name) {
    const fs::path file = fs::path(QR_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    if (std::getenv("QR_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SaveImageFile(file.string(), frame));
    }
    std::optional<TBitmap32> expected = LoadImageFile(file.string());
    ASSERT_TRUE(expected) << file;
    ASSERT_EQ(expected->width, frame.width);
    ASSERT_EQ(expected->height, frame.height);
    EXPECT_TRUE(expected->pixels == frame.pixels) << name;
}

TEST(DialogFrames, MessageFormAndScoreWindow) {
    auto face = OpenBitmapFontFace();
    RMessageRequest r = Form("Save the game before#you quit?", "Yes", "Cancel", "No", true);
    r.text = "Save the game before\r\nyou quit?";
    const RMessageLayout l = ComputeMessageLayout(r, *face, *face, 800, 600);
    ExpectReference(ComposeMessageFrame(r, l, *face, *face, *face, "Ann", 3, 0), "message_form");

    RScoreWindow w;
    w.escape = "press <Escape> to close";
    for (int i = 0; i < 10; ++i)
        w.rows[i] = {i < 2 ? "Player" + std::to_string(i) : "<nobody>", i < 3 ? 50 - 10 * i : 0};
    w.newRank = 3;
    ExpectReference(ComposeScoreFrame(w, *face, "Bo"), "score_window");
}

}  // namespace
}  // namespace qr

namespace qr {
namespace {

// A video of `frames` pictures of 8 x 6, a millisecond each.
class CFakeVideo final : public VideoReader {
public:
    explicit CFakeVideo(int frames) : m_left(frames) {}
    int32_t Width() const override { return 8; }
    int32_t Height() const override { return 6; }
    double FrameSeconds() const override { return 0.001; }
    bool NextFrame(TBitmap32& frame) override {
        if (m_left == 0) return false;
        --m_left;
        ++shown;
        frame.Resize(8, 6);
        return true;
    }
    bool Rewind() override { return false; }
    int shown = 0;

private:
    int m_left;
};

// The windowed backend on SDL's offscreen driver: each dialog opens its window,
// draws a frame and closes when the probe asks, so nothing waits for a person.
TEST(SdlDialogWindows, OpenDrawAndClose) {
    if (!StartOffscreenSdlDialogs()) GTEST_SKIP() << "no SDL video here";
    int frames = 0;
    SetDialogProbe([&] { return ++frames == 1; });
    RMessageRequest r = Form("Quit?", "Yes", "", "No", true);
    r.inputText = "kept";
    const RMessageAnswer a = TheDialogs().ShowMessageForm(r);
    EXPECT_EQ(a.button, 0);
    EXPECT_EQ(a.input, "kept");
    EXPECT_EQ(frames, 1);
    frames = 0;
    TBitmap32 back;  // a game's background: its bottom-left colour is see-through
    back.Resize(200, 100);
    r.style.background = back;
    EXPECT_EQ(TheDialogs().ShowMessageForm(r).button, 0);
    EXPECT_EQ(frames, 1);
    frames = 0;
    RScoreWindow w;
    w.newRank = 2;
    EXPECT_EQ(TheDialogs().ShowScoreWindow(w), "");
    EXPECT_EQ(frames, 1);
    frames = 0;
    EXPECT_EQ(TheDialogs().ShowPopupMenu(10, 10, {"a", "-", "b"}), -1);
    EXPECT_EQ(frames, 1);
    frames = 0;
    EXPECT_EQ(TheDialogs().Choose({CHOOSER_OPEN, "Text|*.txt", "a.txt"}), std::nullopt);
    EXPECT_EQ(frames, 1);
    frames = 0;
    RTextWindow text;
    text.left = text.top = 0;
    text.lines.push_back({0, 30, 9, {{"Help", {}, false, 0}}});
    TheDialogs().ShowTextWindow(text);
    EXPECT_EQ(frames, 1);
    // Beside the running game the text window returns at once, drawn, and the
    // other dialogs still open their windows while it stays.
    frames = 0;
    text.wait = false;
    TheDialogs().ShowTextWindow(text);
    EXPECT_EQ(frames, 1);
    frames = 0;
    EXPECT_EQ(TheDialogs().ShowPopupMenu(10, 10, {"a"}), -1);
    EXPECT_EQ(frames, 1);
    // A splash closes itself after its delay.
    RSplashWindow splash;
    splash.window = {0, 0, 64, 48};
    splash.delay = 30;
    frames = 0;
    SetDialogProbe([&] { return ++frames > 1000; });
    TheDialogs().ShowSplash(splash);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 1000);
    // While a splash waits, the game window is presented again about every 100 ms.
    int presents = 0;
    SetDialogWaitHook([&] { ++presents; });
    splash.delay = 350;
    SetDialogProbe(nullptr);
    TheDialogs().ShowSplash(splash);
    EXPECT_GE(presents, 1);   // at once when the wait starts
    EXPECT_LE(presents, 10);  // not at every turn of the wait loop
    SetDialogWaitHook(nullptr);
    SetDialogProbe([&] { return ++frames > 1000; });
    // A video splash closes at the end of a video that does not loop.
    auto video = std::make_shared<CFakeVideo>(3);
    splash.video = video;
    splash.delay = 0;
    TheDialogs().ShowSplash(splash);
    EXPECT_EQ(video->shown, 3);
    // A dialog asked for while one is open answers at once with its default.
    int32_t inner = -1;
    SetDialogProbe([&] {
        inner = TheDialogs().ShowMessageForm(Form("Inner", "", "OK", "")).button;
        return true;
    });
    EXPECT_EQ(TheDialogs().ShowMessageForm(r).button, 0);
    EXPECT_EQ(inner, 2);
    SetDialogProbe(nullptr);
    StopDialogs();
    StopWindow();
}

}  // namespace
}  // namespace qr

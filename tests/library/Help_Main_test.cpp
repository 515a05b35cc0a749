// Where a splash and its picture go, and how it closes.
#include <gtest/gtest.h>

#include "library/Help_Main.h"

namespace qr {
namespace {

// PlaceSplash gets a 320 x 240 picture, a 640 x 480 game window and a 1024 x 768 screen. Window
// places count from the corner of whatever holds them, picture places from the corner of the
// window, so an adapted or full-screen picture starts at 0, 0.
TEST(SplashGeometry, ScaleFitAdaptAndFullScreen) {
    struct Case {
        bool main, full, adapt;
        double scale;
        RSplashPlace window, picture;
    } cases[] = {
        // A 320 x 240 video in the 640 x 480 game window: fitted, or at scale 1 centred.
        {true, false, true, -1, {0, 0, 640, 480}, {0, 0, 640, 480}},
        {true, false, true, 1, {0, 0, 640, 480}, {160, 120, 320, 240}},
        // Own window of the set size 500 x 300 at (100, 50): adapted to the picture, or not.
        {false, false, true, -1, {100, 50, 400, 300}, {0, 0, 400, 300}},
        {false, false, false, 0.5, {100, 50, 500, 300}, {170, 90, 160, 120}},
        {false, true, true, -1, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    // A scale of -1 takes the largest factor that fits both ways: for the 500 x 300 window that is
    // min(500/320, 300/240) = 1.25, so the picture is 400 x 300 and the adapted window shrinks to
    // the same size. At scale 0.5 without adapting, the 160 x 120 picture is centred at (500 -
    // 160) / 2 = 170 and (300 - 120) / 2 = 90.
    for (const Case& c : cases) {
        RSplashSettings s;
        s.main = c.main, s.fullscreen = c.full, s.adapt = c.adapt, s.scale = c.scale;
        s.x = 100, s.y = 50, s.width = 500, s.height = 300;
        const RSplashGeometry g = PlaceSplash(s, 320, 240, 640, 480, 1024, 768);
        const RSplashPlace* got[] = {&g.window, &g.picture};
        const RSplashPlace* want[] = {&c.window, &c.picture};
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(got[i]->x == want[i]->x && got[i]->y == want[i]->y &&
                        got[i]->w == want[i]->w && got[i]->h == want[i]->h)
                << "case main " << c.main << " full " << c.full << " scale " << c.scale << " rect "
                << i << ": " << got[i]->w << "x" << got[i]->h << " at " << got[i]->x << ","
                << got[i]->y;
    }
}

TEST(SplashGeometry, ClosingRules) {
    RSplashSettings s;
    EXPECT_EQ(SplashClosing(s, 0), "escape click button");
    // Default settings have all three ways of closing switched on. With them off, only the time in
    // the second argument is left, and 0 means no time limit.
    s.stopKey = s.stopMouse = s.closeButton = false;
    EXPECT_EQ(SplashClosing(s, 0), "never");
    EXPECT_EQ(SplashClosing(s, 250), "after 250 ms");
}

}  // namespace
}  // namespace qr

#include <cstdlib>
#include <filesystem>

#include "platform/Platform_Image.h"
#include "platform/common/Dialog_Frame.h"

namespace qr {
namespace {

// Every font is the built-in bitmap face: 6 pixels a character, lines 9 high.
std::unique_ptr<FontFace> BitmapFace(const RDialogFont&) {
    // The requested font is ignored, so expected positions below follow from character counts
    // alone, whatever name or size the text asks for.
    return OpenBitmapFontFace();
}

TEST(GameInfoLayout, PiecesPlacedOnLines) {
    const RRichText text = ReadRichText(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\qc Title\\par\\pard a\\tab {\\f1\\fs20\\cf1 b}\\par one two three four\\par}");
    // The width limit of 60 pixels holds ten characters. "Title" takes 5 * 6 = 30 of them.
    const std::vector<RStyledLine> lines = LayoutRichText(text, 60, BitmapFace);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].align, 1);
    EXPECT_EQ(lines[0].width, 30);
    ASSERT_EQ(lines[1].pieces.size(), 2u);
    // The piece before the tab ends at 6, yet this one starts at the tab stop.
    EXPECT_EQ(lines[1].pieces[1].x, 48);  // after the tab
    EXPECT_EQ(lines[1].pieces[1].font.name, "Courier New");
    // \fs counts half points, so \fs20 is size 10. In the next check red sits in the low byte of
    // the colour.
    EXPECT_EQ(lines[1].pieces[1].font.size, 10);
    EXPECT_EQ(lines[1].pieces[1].font.color, 0x0000FFu);
    EXPECT_EQ(lines[1].height, 9);
    auto joined = [](const RStyledLine& l) {
        std::string s;
        for (const RStyledPiece& p : l.pieces) s += p.text;
        return s;
    };
    EXPECT_EQ(joined(lines[2]), "one two ");  // 48 pixels; "three" would pass 60
    // Ten characters make exactly 60 pixels: a line may fill the width, only passing it breaks.
    EXPECT_EQ(joined(lines[3]), "three four");
    // Each word is a piece of its own, with its blank attached: "three " is 6 * 6 = 36 pixels
    // wide.
    EXPECT_EQ(lines[3].pieces[1].x, 36);
}

TEST(GameInfoLayout, ReferenceFrame) {
    RTextWindow w;
    w.width = 240;
    w.height = 96;
    w.backColor = 0xE0FFFF;
    const RRichText text = ReadRichText(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue160;\\red200\\green0\\blue0;}"
        "\\qc\\cf1 My Game\\par\\pard\\cf0 Arrows move, {\\ul Space} jumps.\\par"
        "\\cf2 Caf\\'e9\\tab end\\par\\qr right\\par}");
    // The margin comes off both sides, so lines break at the width that is left for text inside
    // the frame. Layout and drawing both use the bitmap face; with different faces the measured
    // positions would not match the drawn letters.
    w.lines = LayoutRichText(text, w.width - 2 * TEXT_WINDOW_MARGIN, BitmapFace);
    auto face = OpenBitmapFontFace();
    // The callback hands out a reference to the one face above, which therefore has to outlive
    // this call.
    const TBitmap32 frame =
        ComposeTextFrame(w, 0, [&](const RDialogFont&) -> const FontFace& { return *face; });
    const std::filesystem::path file =
        std::filesystem::path(QR_SOURCE_DIR) / "tests" / "golden" / "game_info.png";
    // Setting the variable, even to an empty value, overwrites the reference picture with the
    // current frame. The comparison below then only shows that saving and loading keep the pixels,
    // so look at the new picture before keeping it.
    if (std::getenv("QR_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SaveImageFile(file.string(), frame));
    }
    std::optional<TBitmap32> expected = LoadImageFile(file.string());
    ASSERT_TRUE(expected);
    // The comparison is exact: a single changed pixel in layout, face or colours fails the test.
    EXPECT_TRUE(expected->width == frame.width && expected->pixels == frame.pixels);
}

}  // namespace
}  // namespace qr

#include "data/Game_Session.h"
#include "library/Function_Call.h"

namespace qr {
namespace {

TEST(SplashErrors, MissingFilesLongNamesAndSecureMode) {
    Session().secureMode = false;
    struct Case {
        const char* function;
        std::string name;
        const char* error;
    } cases[] = {
        {"splash_show_image", "no_such.png", "Image file not found."},
        {"splash_show_text", "no_such.txt", "Text file not found."},
        {"splash_show_video", "no_such.avi", "Video file not found (or name too long)."},
        {"splash_show_video", std::string(130, 'v'), "Video file not found (or name too long)."},
    };
    // A missing video and a name of 130 characters share one message, so the text alone does not
    // tell which check refused the call.
    for (const Case& c : cases)
        EXPECT_EQ(test::ErrorOf(c.function, {RValue(c.name), RValue(0.0)}), c.error) << c.function;
    Session().secureMode = true;
    EXPECT_EQ(test::ErrorOf("splash_show_web", {RValue("http://localhost/"), RValue(0.0)}),
              "In secure mode you cannot open webpages.");
    // Secure mode belongs to the session and would leak into later tests. EXPECT_EQ carries on
    // after a failure, so this line also runs when the check above fails.
    Session().secureMode = false;
}

}  // namespace
}  // namespace qr

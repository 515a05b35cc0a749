/*
 * Checks the load window's arithmetic and drawing, the text printed by the headless dialogs and
 * the line splitting of the error memo. ComputeLoadLayout turns picture and screen sizes into
 * rectangles, LoadBarWidth turns a percentage into pixels, and ComposeLoadFrame uses both to paint
 * a frame whose pixels are read back. The headless tests run a callback on a Dialogs object and
 * compare the whole text it wrote to a temporary stream. Each test builds its own objects.
 */
#include "platform/Platform_Dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/common/Error_Memo.h"
#include "platform/common/Load_Frame.h"

namespace qr {
namespace {

// Compares position as well as size, so a rectangle of the right size in the wrong place still
// fails its row.
bool operator==(const LoadRect& a, const LoadRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(PlatformDialogs, LoadLayoutPlacesWindowBarAndLabel) {
    // The window is centred on the screen: (1024 - 332) / 2 = 346, and odd differences drop the
    // half, so 691 / 2 gives 345. A picture wider than the screen gets a negative x, (1024 - 1100)
    // / 2 = -38, and is not clamped. The bar keeps 24 pixels free on each side, 332 - 48 = 284,
    // and starts 32 above the bottom, 92 - 32 = 60. The label keeps its 273 by 17 size whatever
    // the picture.
    struct Row {
        int32_t pw, ph, sw, sh;
        LoadRect window, empty, label;
    } rows[] = {
        {332, 92, 1024, 768, {346, 338, 332, 92}, {24, 60, 284, 16}, {32, 60, 273, 17}},
        {333, 93, 1024, 768, {345, 337, 333, 93}, {24, 61, 285, 16}, {32, 61, 273, 17}},
        {400, 300, 1920, 1080, {760, 390, 400, 300}, {24, 268, 352, 16}, {32, 268, 273, 17}},
        {1100, 100, 1024, 768, {-38, 334, 1100, 100}, {24, 68, 1052, 16}, {32, 68, 273, 17}},
    };
    for (const Row& r : rows) {
        LoadLayout l = ComputeLoadLayout(r.pw, r.ph, r.sw, r.sh, true, false);
        EXPECT_TRUE(l.window == r.window) << r.pw << "x" << r.ph;
        EXPECT_TRUE(l.empty == r.empty) << r.pw << "x" << r.ph;
        EXPECT_TRUE(l.label == r.label) << r.pw << "x" << r.ph;
        EXPECT_TRUE(l.full == (LoadRect{24, r.empty.y, 0, 16}));
    }
    // The bar depends on showBar alone, but the label needs both flags: debug without a bar shows
    // neither.
    struct Visible {
        bool showBar, debug, bar, label;
    } visible[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const Visible& v : visible) {
        LoadLayout l = ComputeLoadLayout(332, 92, 1024, 768, v.showBar, v.debug);
        EXPECT_EQ(l.barVisible, v.bar);
        EXPECT_EQ(l.labelVisible, v.label);
    }
}

TEST(PlatformDialogs, LoadBarWidthRoundsTiesToEven) {
    // Exact halves go to the even neighbour: 50 % of 289 is 144.5 and gives 144, while 50 % of 291
    // is 145.5 and gives 146. Percentages are not clamped, so 150 overshoots the bar (426 of 284)
    // and -10 gives -28.
    struct Row {
        int32_t empty, percent, width;
    } rows[] = {
        {284, 0, 0},     {284, 50, 142}, {284, 100, 284}, {289, 50, 144},
        {291, 50, 146},  {284, 33, 94},  {284, 62, 176},  {284, 150, 426},
        {284, -10, -28}, {50, 1, 0},     {150, 1, 2},     {0, 70, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LoadBarWidth(r.empty, r.percent), r.width) << r.empty << " " << r.percent;
}

// Runs `body` on headless dialogs that write into a scratch stream; returns the text.
template <class Body>
std::string Headless(Body body) {
    std::FILE* f = std::tmpfile();
    std::unique_ptr<Dialogs> d = MakeHeadlessDialogs(f);
    body(*d);
    // The stream was written from its start, so the position after the body is the length of the
    // text. It must be taken before the rewind.
    std::string out(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return out;
}

TEST(PlatformDialogs, HeadlessPrintsOneLineAndAnswersTheDefault) {
    // CR LF, a lone CR and a lone LF each become one visible backslash and n, which keeps every
    // call on a single output line. The byte E9 comes out as the two UTF-8 bytes C3 A9. The error
    // window answers ERROR_ABORT for either value of its flag.
    std::string out = Headless([](Dialogs& d) {
        d.ShowMessage("Hello\r\nWorld");
        EXPECT_TRUE(d.AskQuestion("This application requires 16-bit or 32-bit color mode."));
        EXPECT_EQ(d.ShowErrorWindow("ERROR in\r\naction number 1\r\n\r\nbad", false), ERROR_ABORT);
        EXPECT_EQ(d.ShowErrorWindow("FATAL", true), ERROR_ABORT);
        d.ShowMessage("a\rb\nc caf\xE9");
    });
    EXPECT_EQ(out,
              "message: Hello\\nWorld\n"
              "question: This application requires 16-bit or 32-bit color mode.\n"
              "error: ERROR in\\naction number 1\\n\\nbad\n"
              "error: FATAL\n"
              "message: a\\nb\\nc caf\xC3\xA9\n");
}

TEST(PlatformDialogs, HeadlessLoadingLinesOnlyWhileTheLabelShows) {
    // Progress set before the window is shown or after it is hidden prints nothing. ShowLoadWindow
    // itself prints the line for 0, so the first row has two lines from one visible update.
    struct Row {
        bool bar, debug;
        std::string out;
    } rows[] = {
        {true, true, "loading: 0 Loading\nloading: 50 Extracting included files\n"},
        {true, false, ""},
        {false, true, ""},
    };
    for (const Row& r : rows) {
        std::string out = Headless([&](Dialogs& d) {
            d.SetLoadProgress(10, "before show");
            LoadOptions options;
            options.showProgressBar = r.bar;
            options.debugMode = r.debug;
            d.ShowLoadWindow(std::move(options));
            d.SetLoadProgress(50, "Extracting included files");
            d.HideLoadWindow();
            d.SetLoadProgress(100, "Ready");
        });
        EXPECT_EQ(out, r.out) << r.bar << r.debug;
    }
}

TEST(PlatformDialogs, ErrorMemoAddsSeparatorAndSplitsAtCr) {
    ErrorMemo memo;
    // Each Add puts an empty line and a rule of 43 underscores before its text. Only CR ends a
    // line and LF is dropped, so "second\nline" without a CR joins up as "secondline".
    memo.Add("ERROR in\r\naction number 1\r\n\r\nbad");
    memo.Add("second\nline");
    const std::string bar(43, '_');
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"", bar, "ERROR in", "action number 1", "",
                                                      "bad", "", bar, "secondline"}));
    // 45 characters cover the first separator: the break after the empty line, 43 underscores and
    // the next break.
    EXPECT_EQ(memo.Text("\n").substr(0, 45), "\n" + bar + "\n");
    memo.Clear();
    EXPECT_TRUE(memo.Lines().empty());
}

// The colour at (x, y) as B, G, R.
std::array<uint8_t, 3> Pixel(const TBitmap32& bmp, int32_t x, int32_t y) {
    // Four bytes per pixel, the fourth being alpha, which is left out of the comparison.
    const uint8_t* p = bmp.Row(y) + size_t(x) * 4;
    return {p[0], p[1], p[2]};
}

TBitmap32 Solid(int32_t w, int32_t h, uint8_t b, uint8_t g, uint8_t r) {
    TBitmap32 bmp;
    bmp.Resize(w, h);
    for (size_t i = 0; i < bmp.pixels.size(); i += 4)
        bmp.pixels[i] = b, bmp.pixels[i + 1] = g, bmp.pixels[i + 2] = r, bmp.pixels[i + 3] = 255;
    return bmp;
}

TEST(PlatformDialogs, LoadFrameDrawsBarsAndLabel) {
    LoadOptions options;
    options.picture = Solid(200, 80, 10, 20, 30);
    options.barBack = Solid(4, 4, 0, 0, 200);
    options.barFront = Solid(10, 4, 0, 200, 0);
    LoadPictures pics = TakeLoadPictures(options);
    // Taking the pictures empties the optional in the options, so later frames must be drawn from
    // pics.
    EXPECT_FALSE(options.picture.has_value());
    // An 80 high and 200 wide picture puts the bar in columns 24 to 175 and rows 48 to 63.
    LoadLayout l = ComputeLoadLayout(200, 80, 1024, 768, true, true);
    const std::array<uint8_t, 3> back{0, 0, 200}, front{0, 200, 0}, picture{10, 20, 30};

    TBitmap32 frame = ComposeLoadFrame(l, pics, true, LoadBarWidth(l.empty.w, 50), "");
    EXPECT_EQ(frame.width, 200);
    EXPECT_EQ(Pixel(frame, 23, 50), picture);
    EXPECT_EQ(Pixel(frame, 24, 48), front);       // bar top: 80 - 32
    EXPECT_EQ(Pixel(frame, 24 + 75, 63), front);  // 50 % of 152 is 76 pixels
    EXPECT_EQ(Pixel(frame, 24 + 76, 63), back);
    EXPECT_EQ(Pixel(frame, 24 + 151, 63), back);
    EXPECT_EQ(Pixel(frame, 24 + 152, 63), picture);

    // Without scaling, the 10 by 4 front picture covers only columns 24 to 33 and rows 48 to 51,
    // although the width asked for is 76. The 4 by 4 back picture still fills the places around
    // it.
    TBitmap32 unscaled = ComposeLoadFrame(l, pics, false, 76, "");
    EXPECT_EQ(Pixel(unscaled, 24 + 9, 48), front);  // the picture's own size
    EXPECT_EQ(Pixel(unscaled, 24 + 10, 48), back);
    EXPECT_EQ(Pixel(unscaled, 24 + 9, 52), back);

    TBitmap32 labelled = ComposeLoadFrame(l, pics, true, 0, "|");  // a bar in column 2
    EXPECT_EQ(Pixel(labelled, 32 + 2, 48 + 5), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(labelled, 32 + 1, 48 + 5), back);

    // The picture goes over white: clear, half and opaque pixels, rounded.
    LoadPictures alpha = pics;
    alpha.picture = Solid(3, 1, 10, 20, 30);
    for (int32_t x = 0; x < 3; ++x)
        alpha.picture.Row(0)[x * 4 + 3] = uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255);
    // For the half-clear pixel, blue is (10 * 128 + 255 * 127) / 255 = 132.02, so 132; green and
    // red give 137 and 142 the same way.
    TBitmap32 blended = ComposeLoadFrame(l, alpha, true, 0, "");
    EXPECT_EQ(Pixel(blended, 0, 0), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(blended, 1, 0), (std::array<uint8_t, 3>{132, 137, 142}));
    EXPECT_EQ(Pixel(blended, 2, 0), picture);

    // The key colour is packed as alpha, red, green, blue: 1E, 14 and 0A are 30, 20 and 10, the
    // reverse of the byte order in the bitmap.
    EXPECT_EQ(LoadKeyColour(pics.picture), 0xFF1E140Au);
    // Options without a picture still yield one, of the default width.
    LoadOptions none;
    EXPECT_EQ(TakeLoadPictures(none).picture.width, LOAD_DEFAULT_WIDTH);
}

}  // namespace
}  // namespace qr

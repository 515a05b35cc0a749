/*
 * Works out where dialogs, menus, splashes and score tables go, draws them into bitmaps and turns
 * input events into answers. A layout is computed first and then serves both the drawing and the
 * hit tests, so what the player sees and what a click meets stay in step. The drawing comes down
 * to Fill, Stretch and DrawDialogText, which clip to the bitmap and leave the pixels they write
 * opaque; ApplyWindowAlpha therefore has to run after a frame is composed. Typed text, hover,
 * pressed button and scroll offset belong to the caller and are passed in for each event or frame.
 */
#include "platform/common/Dialog_Frame.h"

#include <algorithm>
#include <cctype>

namespace qr {

namespace {

constexpr int32_t kKeyBackspace = 8, kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32;

// Blends one pixel. The colour is 0xBBGGRR while the bitmap stores B, G, R, so the top colour byte
// goes to p[0]. Coverage 255 gives the exact colour and 0 keeps the old one; white over black at
// 128 gives 128. Alpha becomes 255 whatever the coverage.
void Put(uint8_t* p, uint32_t color, int32_t coverage) {
    const int32_t c[3] = {int32_t(color >> 16) & 255, int32_t(color >> 8) & 255,
                          int32_t(color) & 255};  // B, G, R
    for (int i = 0; i < 3; ++i) p[i] = uint8_t((c[i] * coverage + p[i] * (255 - coverage)) / 255);
    p[3] = 255;
}

// The bounds are cut to the bitmap before any pixel is touched, so callers may pass rectangles
// that hang over an edge or have no area.
void Fill(TBitmap32& bmp, const LoadRect& r, uint32_t color) {
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, bmp.height); ++y)
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, bmp.width); ++x)
            Put(bmp.Row(y) + size_t(x) * 4, color, 255);
}

// Nearest-neighbour stretch of `src` over the rectangle.
void Stretch(TBitmap32& dst, const TBitmap32& src, const LoadRect& r) {
    if (src.width <= 0 || src.height <= 0 || r.w <= 0 || r.h <= 0) return;
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, dst.height); ++y) {
        // The source row is measured from the rectangle's own top, not from the clipped start, so
        // a rectangle partly off the bitmap shows the matching part of the picture. Ten source
        // rows over 25 map row 24 to 240 / 25 = 9, the last one. The 64-bit product keeps large
        // sizes from overflowing.
        const uint8_t* row = src.Row(int32_t(int64_t(y - r.y) * src.height / r.h));
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, dst.width); ++x) {
            const uint8_t* s = row + size_t(int64_t(x - r.x) * src.width / r.w) * 4;
            uint8_t* d = dst.Row(y) + size_t(x) * 4;
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    }
}

// Our backdrop: a deep blue gradient with a light frame.
TBitmap32 DefaultBackdrop(int32_t w, int32_t h) {
    TBitmap32 bmp;
    bmp.Resize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // The shade falls from 110 at the top to just above 60 at the bottom. The largest blue is
        // 110 + 30 = 140, so each component stays inside its byte when shifted.
        const uint32_t shade = uint32_t(110 - y * 50 / std::max(h, 1));
        Fill(bmp, {0, y, w, 1}, (shade + 30) << 16 | (shade / 2) << 8 | shade / 3);
    }
    for (const LoadRect& edge : {LoadRect{0, 0, w, 1}, LoadRect{0, h - 1, w, 1},
                                 LoadRect{0, 0, 1, h}, LoadRect{w - 1, 0, 1, h}})
        Fill(bmp, edge, 0xD0C0B0);
    return bmp;
}

// Our button: a light face with a bevel; lighter under the mouse, darker pressed.
void DrawDefaultButton(TBitmap32& bmp, const LoadRect& r, int32_t state) {
    // Indexed by the state: 0 normal, 1 under the mouse, 2 pressed.
    static constexpr uint32_t kFaces[] = {0xD8D0C8, 0xF0E8E0, 0xB0A8A0};
    Fill(bmp, r, kFaces[state]);
    // Swapping the light and dark edges makes a pressed button look sunken.
    const uint32_t light = state == 2 ? 0x606060 : 0xFFFFFF;
    const uint32_t dark = state == 2 ? 0xFFFFFF : 0x606060;
    Fill(bmp, {r.x, r.y, r.w, 1}, light);
    Fill(bmp, {r.x, r.y, 1, r.h}, light);
    Fill(bmp, {r.x, r.y + r.h - 1, r.w, 1}, dark);
    Fill(bmp, {r.x + r.w - 1, r.y, 1, r.h}, dark);
}

// Words of the text broken to lines no wider than `width`; CR LF, CR and LF break.
std::vector<std::string> WrapText(const FontFace& face, std::string_view text, int32_t width) {
    // Starting with one empty line keeps lines.back() valid and means that even empty text yields
    // a line.
    std::vector<std::string> lines(1);
    std::string word;
    // Moves the gathered word, with its trailing blank, to the current line or to a new one if it
    // would not fit. The blank counts in the measured width. A word too wide for any line still
    // goes whole onto an empty line, since words are not split.
    auto flushWord = [&] {
        std::string& line = lines.back();
        if (!line.empty() && FaceTextWidth(face, line + word) > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back({});
        }
        lines.back() += word;
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flushWord();
            // CR LF is one break: "a\r\nb" gives two lines, not three.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back({});
        } else {
            word += c;
            if (c == ' ') flushWord();
        }
    }
    // The last word may have no blank or break after it and would otherwise be lost.
    flushWord();
    return lines;
}

// The normal picture alone sets the size for all three buttons; pictures for the other states are
// stretched to it, so a button does not change size under the mouse.
LoadRect ButtonSize(const RMessageRequest& r) {
    const std::optional<TBitmap32>& image = r.style.buttons[0];
    if (image && image->width > 0) return {0, 0, image->width, image->height};
    return {0, 0, MESSAGE_BUTTON_WIDTH, MESSAGE_BUTTON_HEIGHT};
}

// Gives the button as 1 to 3, or 0 for none. The right and bottom edges lie outside, so a button
// at 24 that is 88 wide covers x from 24 to 111. Mouse positions must be relative to the form's
// client area, as the layout's rectangles are.
int32_t ButtonAt(const RMessageLayout& l, int32_t x, int32_t y) {
    for (int32_t b = 0; b < 3; ++b) {
        const LoadRect& r = l.buttons[b];
        if (r.w > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return b + 1;
    }
    return 0;
}

}  // namespace

int32_t MessageFormEvent(const RMessageRequest& r, const RMessageLayout& l, const RDialogEvent& e,
                         RFormState& s) {
    if (e.close) return 0;
    // A negative mouseX marks an event without a mouse position, which must leave hover and
    // pressed as they are.
    if (e.mouseX >= 0) {
        const int32_t at = ButtonAt(l, e.mouseX, e.mouseY);
        s.hover = at;
        if (e.mouseDown) s.pressed = at;
        if (e.mouseUp) {
            // Pressing on button 1 and releasing on button 2 gives -1. The test for 0 matters
            // because a press and release both beside the buttons would also compare equal.
            const int32_t chosen = at != 0 && at == s.pressed ? at : -1;
            s.pressed = 0;
            return chosen;
        }
    }
    // Text typed with Alt is skipped, so a shortcut does not also land in the input box.
    if (r.input && !e.text.empty() && !e.alt) {
        if (s.selected) s.typed.clear();
        s.selected = false;
        s.typed += e.text;
    }
    // Text is taken before the key, so an event that carries both has its text in the box before
    // Enter can close the form.
    if (e.key == 0) return -1;
    if (r.input && e.key == kKeyBackspace) {
        // While the starting text is still selected, Backspace removes all of it rather than one
        // character.
        if (s.selected)
            s.typed.clear();
        else if (!s.typed.empty())
            s.typed.pop_back();
        s.selected = false;
        return -1;
    }
    return MessageFormKey(r, e.key, e.alt);
}

// Without a name to enter, only the closing keys have an effect. Backspace works on the text from
// before this event, ahead of the characters that the event adds.
bool ScoreWindowEvent(const RDialogEvent& e, bool naming, std::string& typed) {
    if (e.close || e.key == kKeyEscape || e.key == kKeyEnter) return true;
    if (!naming) return false;
    if (e.key == kKeyBackspace && !typed.empty()) typed.pop_back();
    for (char c : e.text)
        if (static_cast<unsigned char>(c) >= 32) typed += c;
    return false;
}

int32_t DrawDialogText(TBitmap32& bmp, const FontFace& face, int32_t x, int32_t y,
                       std::string_view text, uint32_t color, const LoadRect& clip) {
    const int32_t w = FaceTextWidth(face, text), h = face.Height();
    if (w <= 0 || h <= 0) return x;
    // The whole line is rendered to a coverage mask first and clipped only when copied, so glyphs
    // keep their place however much of the line is cut off.
    std::vector<uint8_t> coverage(size_t(w) * size_t(h), 0);
    int32_t pen = 0;
    for (unsigned char c : text) {
        face.Render(c, pen, 0, coverage.data(), w, h);
        const GlyphWidths g = face.Widths(c);
        // The three widths together move the pen on to the next character.
        pen += g.a + g.b + g.c;
    }
    const int32_t x0 = std::max({clip.x, 0, x}), x1 = std::min({clip.x + clip.w, bmp.width, x + w});
    const int32_t y0 = std::max({clip.y, 0, y}),
                  y1 = std::min({clip.y + clip.h, bmp.height, y + h});
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px)
            if (const uint8_t cov = coverage[size_t(py - y) * size_t(w) + size_t(px - x)])
                Put(bmp.Row(py) + size_t(px) * 4, color, cov);
    // The full width counts even when part of the text was clipped; ComposeTextFrame uses this end
    // to size underlines.
    return x + w;
}

std::string ButtonCaption(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after "&" is copied without being examined, so "&Yes" becomes "Yes" and "A
        // && B" becomes "A & B". A single "&" at the very end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

char ButtonShortcut(std::string_view caption) {
    // "E&xit" gives 'X' and "OK" gives 'O'. With "&" as the last character nothing is marked, so
    // the first character is used; an empty caption gives '\0'.
    const size_t amp = caption.find('&');
    const char c = amp != std::string_view::npos && amp + 1 < caption.size() ? caption[amp + 1]
                   : caption.empty()                                         ? '\0'
                                                                             : caption[0];
    return char(std::toupper(static_cast<unsigned char>(c)));
}

RMessageLayout ComputeMessageLayout(const RMessageRequest& r, const FontFace& textFace,
                                    const FontFace& inputFace, int32_t screenWidth,
                                    int32_t screenHeight) {
    const RMessageStyle& s = r.style;
    RMessageLayout l;
    // A background picture without width counts as none, just as ComposeMessageFrame treats it.
    const bool ownBack = !s.background || s.background->width <= 0;
    const int32_t cw = s.width >= 1 ? s.width
                       : ownBack    ? MESSAGE_DEFAULT_WIDTH
                                    : s.background->width;
    // The appended blank means that the last word, like the others, is measured with a blank after
    // it.
    l.lines = WrapText(textFace, r.text + " ", cw - 48);
    const int32_t textHeight = int32_t(l.lines.size()) * textFace.Height();
    l.text = {24, 16, cw - 48, textHeight};
    const LoadRect button = ButtonSize(r);
    const int32_t inputHeight = inputFace.Height() + 8;
    int32_t ch =
        s.height >= 1 ? s.height : textHeight + button.h + 48 + (r.input ? inputHeight + 16 : 0);
    const int32_t top = ch - button.h - 16;
    const int32_t xs[3] = {24, (cw - button.w) / 2, cw - button.w - 24};
    // A button without a caption gets width 0 but keeps its slot, so the others stay put. At width
    // 360 with 88 wide buttons the slots are 24, 136 and 248.
    for (int32_t b = 0; b < 3; ++b)
        l.buttons[b] = {xs[b], top, r.buttons[b].empty() ? 0 : button.w, button.h};
    if (r.input) l.input = {24, top - inputHeight - 16, cw - 48, inputHeight};
    // A negative coordinate asks for centring, separately for each axis.
    l.window = {s.x >= 0 ? s.x : (screenWidth - cw) / 2, s.y >= 0 ? s.y : (screenHeight - ch) / 2,
                cw, ch};
    return l;
}

// The layout must come from the same request and text face, because the line spacing is taken from
// that face again here.
TBitmap32 ComposeMessageFrame(const RMessageRequest& r, const RMessageLayout& l,
                              const FontFace& textFace, const FontFace& buttonFace,
                              const FontFace& inputFace, std::string_view typed, int32_t hover,
                              int32_t pressed) {
    const RMessageStyle& s = r.style;
    TBitmap32 frame;
    frame.Resize(l.window.w, l.window.h);
    const LoadRect all{0, 0, l.window.w, l.window.h};
    if (s.background && s.background->width > 0)
        Stretch(frame, *s.background, all);
    else
        frame = DefaultBackdrop(all.w, all.h);
    for (size_t i = 0; i < l.lines.size(); ++i)
        DrawDialogText(frame, textFace, l.text.x, l.text.y + int32_t(i) * textFace.Height(),
                       l.lines[i], s.textFont.color, l.text);
    if (l.input.w > 0) {
        Fill(frame, l.input, s.inputColor);
        const LoadRect inner{l.input.x + 4, l.input.y, l.input.w - 8, l.input.h};
        DrawDialogText(frame, inputFace, inner.x, l.input.y + 4, std::string(typed) + "|",
                       s.inputFont.color, inner);
    }
    for (int32_t b = 0; b < 3; ++b) {
        const LoadRect& br = l.buttons[b];
        if (br.w == 0) continue;
        // Pressed wins over hover, since the mouse is normally over the button it presses.
        const int32_t state = pressed == b + 1 ? 2 : hover == b + 1 ? 1 : 0;
        // Each state falls back by itself: a style with only a normal picture still gets the drawn
        // button for the other two.
        if (s.buttons[state] && s.buttons[state]->width > 0)
            Stretch(frame, *s.buttons[state], br);
        else
            DrawDefaultButton(frame, br, state);
        // The caption is measured without its shortcut mark, as it is drawn; otherwise it would
        // sit off centre.
        const std::string caption = ButtonCaption(r.buttons[b]);
        const int32_t tx = br.x + (br.w - FaceTextWidth(buttonFace, caption)) / 2;
        const int32_t ty = br.y + (br.h - buttonFace.Height()) / 2;
        DrawDialogText(frame, buttonFace, tx, ty, caption,
                       state == 1 ? s.mouseColor : s.buttonFont.color, br);
    }
    return frame;
}

std::optional<uint32_t> MessageKeyColour(const RMessageStyle& s) {
    if (!s.background || s.background->width <= 0 || s.background->height <= 0) return std::nullopt;
    // The last row is the bottom one. The result is 0xRRGGBB, the reverse of the 0xBBGGRR that
    // Fill and DrawDialogText take, so it must not be passed to them.
    const uint8_t* p = s.background->Row(s.background->height - 1);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

void ApplyWindowAlpha(TBitmap32& frame, int32_t alpha, std::optional<uint32_t> key) {
    const uint8_t a = uint8_t(std::clamp(alpha, 0, 255));
    const uint32_t k = key.value_or(0);
    for (int32_t y = 0; y < frame.height; ++y) {
        uint8_t* p = frame.Row(y);
        for (int32_t x = 0; x < frame.width; ++x, p += 4) {
            const uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            // Without a key k is 0, so the test of key itself is what keeps black pixels visible.
            // The match is exact, which works on a stretched backdrop because Stretch copies
            // source colours without mixing them. Text or button pixels of the key colour turn
            // transparent too.
            p[3] = key && rgb == k ? 0 : a;
        }
    }
}

int32_t MessageFormKey(const RMessageRequest& r, int32_t key, bool alt) {
    if (key == kKeyEscape) return 0;
    // Enter picks the first button that has a caption. Space does the same only without an input
    // box, where it would be a typed character.
    if (key == kKeyEnter || (key == kKeySpace && !r.input)) {
        for (int32_t b = 0; b < 3; ++b)
            if (!r.buttons[b].empty()) return b + 1;
        return -1;
    }
    // With an input box, plain letters are typing, so shortcuts need Alt.
    if (r.input && !alt) return -1;
    for (int32_t b = 0; b < 3; ++b)
        if (!r.buttons[b].empty() &&
            ButtonShortcut(r.buttons[b]) == char(std::toupper(key & 0xFF)) && key < 256)
            return b + 1;
    return -1;
}

RMenuLayout ComputeMenuLayout(const std::vector<std::string>& items, const FontFace& face,
                              int32_t x, int32_t y) {
    // Rows are stacked first with width 0, because the widest item is known only at the end. With
    // a face 16 high, "Open", "-", "Quit" start at 2, 24 and 31, the last row ends at 53 and the
    // window is 55 high.
    RMenuLayout l;
    int32_t width = 0, top = 2;
    for (const std::string& item : items) {
        const int32_t h = item == "-" ? 7 : face.Height() + 6;
        l.rows.push_back({2, top, 0, h});
        top += h;
        width = std::max(width, FaceTextWidth(face, ButtonCaption(item)) + 24);
    }
    for (LoadRect& r : l.rows) r.w = width;
    l.window = {x, y, width + 4, top + 2};
    return l;
}

TBitmap32 ComposeMenuFrame(const std::vector<std::string>& items, const RMenuLayout& l,
                           const FontFace& face, int32_t highlight) {
    TBitmap32 frame;
    frame.Resize(l.window.w, l.window.h);
    const LoadRect all{0, 0, l.window.w, l.window.h};
    Fill(frame, all, 0x808080);
    // Filling one pixel inside the grey leaves a thin border.
    Fill(frame, {1, 1, all.w - 2, all.h - 2}, 0xF4F4F4);
    for (size_t i = 0; i < items.size(); ++i) {
        const LoadRect& r = l.rows[i];
        if (items[i] == "-") {
            Fill(frame, {r.x + 4, r.y + 3, r.w - 8, 1}, 0xA0A0A0);
            continue;
        }
        // A highlight of -1 matches no row. Separators have been passed over by now, so they are
        // not lit.
        const bool lit = int32_t(i) == highlight;
        if (lit) Fill(frame, r, 0x8A4A20);
        DrawDialogText(frame, face, r.x + 12, r.y + 3, ButtonCaption(items[i]),
                       lit ? 0xFFFFFF : 0x000000, r);
    }
    return frame;
}

int32_t MenuCommandOf(const std::vector<std::string>& items, int32_t row) {
    if (row < 0 || size_t(row) >= items.size() || items[size_t(row)] == "-") return -1;
    // Counts the real items above the row: in "A", "-", "B", row 2 is command 1.
    return int32_t(std::count_if(items.begin(), items.begin() + row,
                                 [](const std::string& item) { return item != "-"; }));
}

int32_t NextMenuRow(const std::vector<std::string>& items, int32_t row, int32_t step) {
    const int32_t n = int32_t(items.size());
    // From no row, Down starts at the top and Up at the bottom.
    const int32_t start = row >= 0 ? row : step > 0 ? -1 : n;
    for (int32_t i = 1; i <= n; ++i) {
        // Adding n before the second remainder brings a negative result back into range: from row
        // 0 of 3 going up, -1 becomes 2. The loop runs n steps, so a lone usable row finds itself
        // again, and an empty list does not divide by zero.
        const int32_t r = ((start + step * i) % n + n) % n;
        if (items[size_t(r)] != "-") return r;
    }
    return -1;
}

TBitmap32 ComposeSplashFrame(const RSplashWindow& s,
                             const std::function<const FontFace&(const RDialogFont&)>& face) {
    TBitmap32 frame;
    // Text lines take precedence; when there are any, the picture is not drawn.
    if (!s.lines.empty()) {
        RTextWindow text;
        text.width = s.window.w, text.height = s.window.h;
        text.backColor = s.color;
        text.lines = s.lines;
        frame = ComposeTextFrame(text, 0, face);
    } else {
        frame.Resize(s.window.w, s.window.h);
        Fill(frame, {0, 0, s.window.w, s.window.h}, s.color);
        if (s.image) Stretch(frame, *s.image, s.picture);
    }
    // Drawn last so that it lies over the text or picture.
    if (s.closeButton) {
        const LoadRect b{s.window.w - SPLASH_CLOSE_SIZE, 0, SPLASH_CLOSE_SIZE, SPLASH_CLOSE_SIZE};
        DrawDefaultButton(frame, b, 0);
        for (int32_t i = 6; i < SPLASH_CLOSE_SIZE - 6; ++i) {  // the cross
            Fill(frame, {b.x + i, b.y + i, 2, 1}, 0x202020);
            // Mirrors the other arm: at i = 6 that one covers columns 6 and 7 and this one 16 and
            // 17 of 24.
            Fill(frame, {b.x + SPLASH_CLOSE_SIZE - 1 - i - 1, b.y + i, 2, 1}, 0x202020);
        }
    }
    return frame;
}

bool SplashCloseButtonAt(const RSplashWindow& s, int32_t x, int32_t y) {
    // Tests the same square in which ComposeSplashFrame draws the button.
    return s.closeButton && x >= s.window.w - SPLASH_CLOSE_SIZE && x < s.window.w && y >= 0 &&
           y < SPLASH_CLOSE_SIZE;
}

int32_t TextContentHeight(const RTextWindow& w) {
    int32_t h = 0;
    for (const RStyledLine& line : w.lines) h += line.height;
    // Includes the margin above and below the lines, so the result can be compared directly with
    // the window's height.
    return h + 2 * TEXT_WINDOW_MARGIN;
}

TBitmap32 ComposeTextFrame(const RTextWindow& w, int32_t scroll,
                           const std::function<const FontFace&(const RDialogFont&)>& face) {
    TBitmap32 frame;
    frame.Resize(w.width, w.height);
    const LoadRect all{0, 0, w.width, w.height};
    Fill(frame, all, w.backColor);
    const int32_t room = w.width - 2 * TEXT_WINDOW_MARGIN;
    int32_t y = TEXT_WINDOW_MARGIN - scroll;
    for (const RStyledLine& line : w.lines) {
        const int32_t shift = line.align == 1   ? (room - line.width) / 2
                              : line.align == 2 ? room - line.width
                                                : 0;
        for (const RStyledPiece& piece : line.pieces) {
            const FontFace& f = face(piece.font);
            // Pieces of one line share its baseline: smaller faces sit lower.
            const int32_t top = y + line.height - f.Height();
            const int32_t x = TEXT_WINDOW_MARGIN + std::max(shift, 0) + piece.x;
            const int32_t end = DrawDialogText(frame, f, x, top, piece.text, piece.font.color, all);
            if (piece.underline)
                Fill(frame, {x, top + f.Height() - 2, end - x, 1}, piece.font.color);
        }
        y += line.height;
        // Later lines lie lower still, so nothing more can show. Lines scrolled off the top are
        // still walked, because their heights place the rest.
        if (y >= w.height) break;
    }
    return frame;
}

TBitmap32 ComposeScoreFrame(const RScoreWindow& w, const FontFace& face, std::string_view typed) {
    TBitmap32 frame;
    frame.Resize(SCORE_WIDTH, SCORE_HEIGHT);
    const LoadRect all{0, 0, SCORE_WIDTH, SCORE_HEIGHT};
    Fill(frame, all, w.style.backColor);
    if (w.back) Stretch(frame, *w.back, all);
    for (int32_t i = 0; i < 10; ++i) {
        // The rows step by 32 from 48, so the tenth ends at 361, clear of the escape text at 376.
        const int32_t y = 48 + 32 * i;
        const int32_t ty = y + (25 - face.Height()) / 2;
        // Ranks count from 1, so a newRank outside 1 to 10 leaves all rows in the ordinary colour.
        const bool naming = w.newRank == i + 1;
        const uint32_t color = naming ? w.style.newColor : w.style.otherColor;
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string name = naming ? std::string(typed) + "|" : w.rows[i].name;
        const std::string score = std::to_string(w.rows[i].score);
        const LoadRect rankBox{8, y, 33, 25}, nameBox{48, y, 209, 25}, scoreBox{264, y, 73, 25};
        // Ranks and scores are set against the right edge of their boxes, so "9." and "10." line
        // up at the dot.
        DrawDialogText(frame, face, rankBox.x + rankBox.w - FaceTextWidth(face, rank), ty, rank,
                       color, rankBox);
        // The box clips a long name before it can run into the score.
        DrawDialogText(frame, face, nameBox.x, ty, name, color, nameBox);
        DrawDialogText(frame, face, scoreBox.x + scoreBox.w - FaceTextWidth(face, score), ty, score,
                       color, scoreBox);
    }
    DrawDialogText(frame, face, 112, 376, w.escape, w.style.otherColor, all);
    return frame;
}

}  // namespace qr

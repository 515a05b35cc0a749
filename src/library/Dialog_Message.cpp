// The message form, the pop-up menu and the choosers over the dialogs backend.
#include "library/Dialog_Message.h"

#include <charconv>
#include <vector>

#include "data/Game_Data.h"
#include "platform/Platform_Dialogs.h"
#include "world/World_State.h"

namespace qr {

namespace {

// The look with the pictures of the game's resources as they are now.
RMessageStyle CurrentStyle() {
    const RMessageLook& look = MessageLook();
    // The pictures go into a copy, so the stored look keeps its resource numbers and each form
    // looks the pictures up again when it opens.
    RMessageStyle style = look.style;
    if (const CBackground* back = Game().backgrounds.Get(look.background))
        style.background = back->image;
    // A sprite with fewer than three subimages replaces only the buttons it has; the others stay
    // as the stored style has them.
    if (const CSprite* sprite = Game().sprites.Get(look.buttonSprite))
        for (int32_t i = 0; i < 3; ++i)
            if (size_t(i) < sprite->images.size()) style.buttons[i] = sprite->images[size_t(i)];
    return style;
}

RMessageAnswer Ask(RMessageRequest request) {
    // Callers pass raw text because the conversion must happen exactly once: "\#" becomes "#"
    // here, and a second pass would turn that into a line break.
    request.text = MessageText(request.text);
    request.style = CurrentStyle();
    RMessageAnswer answer = TheDialogs().ShowMessageForm(request);
    ClearInput();
    return answer;
}

RMessageRequest Form(std::string_view kind, std::string_view text, std::string_view b1,
                     std::string_view b2, std::string_view b3) {
    RMessageRequest r;
    r.kind = kind;
    r.text = text;
    r.buttons[0] = b1;
    r.buttons[1] = b2;
    r.buttons[2] = b3;
    return r;
}

std::optional<std::string> Choose(EChooserKind kind, std::string_view prompt,
                                  std::string_view value) {
    // An empty optional stands for a cancelled chooser, and each caller picks its own fallback.
    // The prompt does not go through MessageText, so a "#" in it stays as it is.
    std::optional<std::string> chosen =
        TheDialogs().Choose({kind, std::string(prompt), std::string(value)});
    ClearInput();
    return chosen;
}

}  // namespace

std::string MessageText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash counts only directly before "#"; elsewhere, or at the end of the text, it is
        // copied. So "a\#b#c" gives "a#b", a line break, then "c".
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
            out += '#';
            ++i;
        } else if (text[i] == '#') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

RMessageLook& MessageLook() {
    static RMessageLook look;
    return look;
}

void ShowMessageBox(std::string_view text) {
    Ask(Form("message", text, "", "OK", ""));
}

bool AskQuestionBox(std::string_view text) {
    // Yes sits in slot 1 and No in slot 3, so closing the form without a choice (0) counts as No.
    return Ask(Form("question", text, "Yes", "", "No")).button == 1;
}

int32_t ShowMessageExt(std::string_view text, std::string_view b1, std::string_view b2,
                       std::string_view b3) {
    return Ask(Form("message", text, b1, b2, b3)).button;
}

std::string AskString(std::string_view text, std::string_view initial) {
    RMessageRequest r = Form("input", text, "", "OK", "");
    r.input = true;
    r.inputText = initial;
    return Ask(std::move(r)).input;
}

std::optional<int32_t> TypedInteger(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t n = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end pointer must reach the end of the text: "12a" stops at the "a" and is refused, and
    // 3000000000 fails as out of range.
    if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

int32_t AskInteger(std::string_view text, int32_t initial) {
    return TypedInteger(AskString(text, std::to_string(initial))).value_or(initial);
}

int32_t ShowMenu(int32_t x, int32_t y, std::string_view items, int32_t fallback) {
    std::vector<std::string> list;
    for (size_t start = 0;;) {
        const size_t bar = items.find('|', start);
        // For the last item `bar` is npos, and substr cuts the oversized count at the end of the
        // text. "Open|-|Quit" gives three entries.
        list.emplace_back(items.substr(start, bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // The loop makes one empty item even from empty text; the menu must get none.
    if (items.empty()) list.clear();
    const int32_t chosen = TheDialogs().ShowPopupMenu(x, y, list);
    ClearInput();
    return chosen < 0 ? fallback : chosen;
}

std::string ChooseOpenFile(std::string_view filter, std::string_view name) {
    return Choose(CHOOSER_OPEN, filter, name).value_or("");
}

std::string ChooseSaveFile(std::string_view filter, std::string_view name) {
    return Choose(CHOOSER_SAVE, filter, name).value_or("");
}

std::string ChooseDirectory(std::string_view caption, std::string_view folder) {
    return Choose(CHOOSER_DIRECTORY, caption, folder).value_or("");
}

int32_t ChooseColor(int32_t initial) {
    std::optional<std::string> chosen = Choose(CHOOSER_COLOR, "", std::to_string(initial));
    if (!chosen) return initial;
    // The colour travels as decimal text both ways. from_chars leaves `c` alone when it cannot
    // read a number, so the starting colour survives such an answer.
    int32_t c = initial;
    std::from_chars(chosen->data(), chosen->data() + chosen->size(), c);
    return c;
}

}  // namespace qr

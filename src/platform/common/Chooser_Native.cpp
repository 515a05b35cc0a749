// The toolkit-free half of the native choosers: filters, colours and titles.
#include "platform/common/Chooser_Native.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

namespace qr {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so "a;;b" gives three parts and an empty string gives one. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = s.find(by, start);
        parts.push_back(s.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string CaselessGlob(std::string_view pattern) {
    if (pattern == "*.*") return "*";
    std::string out;
    for (const char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Only ASCII letters become classes; bytes from 0x80 up pass through unchanged, so
        // multi-byte characters are not torn apart.
        if (u < 0x80 && std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// Clamping first keeps the result within eight bits, so RgbaToColor can join the components
// without overlap. Halves round away from zero: 0.5 gives 127.5 and so 128.
uint32_t Component(double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

std::vector<RChooserFilter> ParseChooserFilter(std::string_view filter) {
    std::vector<RChooserFilter> filters;
    if (filter.empty()) return filters;
    const std::vector<std::string_view> parts = Split(filter, '|');
    // Parts are taken in pairs, so a last name with no pattern part after it is dropped: "A|*.a|B"
    // yields one filter.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        RChooserFilter f{std::string(parts[i]), {}};
        for (std::string_view p : Split(parts[i + 1], ';'))
            if (!Trimmed(p).empty()) f.patterns.push_back(CaselessGlob(Trimmed(p)));
        if (!f.patterns.empty()) filters.push_back(std::move(f));
    }
    return filters;
}

// Red sits in the lowest byte: 0x0000FF gives red 1.0 with green and blue 0.
RChooserRgba ColorToRgba(uint32_t color) {
    return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0,
            1.0};
}

uint32_t RgbaToColor(const RChooserRgba& rgba) {
    return Component(rgba.red) | Component(rgba.green) << 8 | Component(rgba.blue) << 16;
}

bool NativeDialogsFit(const char* videoDriver) {
    const std::string_view d = videoDriver ? videoDriver : "";
    return d == "x11" || d == "wayland";
}

const char* ChooserTitle(EChooserKind kind) {
    static constexpr const char* kTitles[] = {"Open a file", "Save a file", "Choose a folder",
                                              "Choose a colour"};  // ORDER EChooserKind
    // A new kind without a title fails to compile here, but a wrong order of titles would not be
    // noticed.
    static_assert(std::size(kTitles) == CHOOSER_COUNT);
    return kTitles[kind];
}

}  // namespace qr

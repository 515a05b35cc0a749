// Feeds arbitrary bytes to the rich-text reader and breaks the result into
// lines. No input may crash the reader, and what it reads can never hold more
// characters than the input has bytes (each character comes from at least one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library/Rich_Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const qr::RRichText text = qr::ReadRichText(source);
    if (qr::RichPlainText(text).size() > size) std::abort();
    auto measure = [](std::string_view s, const qr::RRichStyle& style) {
        return int32_t(s.size()) * (style.halfPoints / 4 + 1);
    };
    qr::BreakRichLines(text, 200, 48, measure);
    return 0;
}

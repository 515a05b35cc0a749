// The shared short strings and the growing end of RValue::Append.
#include "lang/Variable_Value.h"

#include <cstddef>

namespace qr {

static_assert(offsetof(RString, text) == RString::kHeader);

// Made on first use and kept for the process, so the table's count keeps every
// one shared. Capacity equals length: nothing ever appends to them in place.
RString* RString::Short(std::string_view s) {
    static RString* const* table = [] {
        static RString* t[257];
        for (int i = 0; i <= 256; ++i) {
            const char byte = char(i);
            t[i] = Make(std::string_view(&byte, i < 256 ? 1 : 0));
            t[i]->capacity = t[i]->length;
        }
        return t;
    }();
    RString* r = table[s.empty() ? 256 : uint8_t(s[0])];
    r->Retain();
    return r;
}

void RValue::AppendFresh(std::string_view s) {
    const std::string_view old = Str();
    const size_t length = old.size() + s.size();
    // Half again as much room: a text built by appending is copied O(1) times per byte.
    RString* r = RString::Make(old, length + length / 2);
    if (!s.empty()) std::memcpy(r->text + old.size(), s.data(), s.size());
    r->length = uint32_t(length);
    r->text[length] = 0;
    if (m_str) m_str->Release();  // after the copy: `s` may view the old text
    m_str = r;
    m_real = 0;
}

}  // namespace qr

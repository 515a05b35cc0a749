/*
 * Guards entry counts against the bytes left in the stream and trims text.
 */
#include "data/Record_Stream.h"

namespace qr {

int32_t ReadCount(CStream& s, size_t minEntryBytes) {
    int32_t n = s.ReadInt();
    if (n <= 0) return 0;
    // Dividing avoids an overflow in n times the entry size. With 100 bytes left and 24 per entry,
    // 4 entries pass and 5 throw. A minimum of 0 turns the check off.
    if (minEntryBytes > 0 && size_t(n) > s.Remaining() / minEntryBytes)
        throw StreamError("Count beyond the data");
    return n;
}

// The casts to uint8_t keep bytes above 127 from counting as negative and being trimmed. Text of
// blanks alone gives an empty string.
std::string TrimBlanks(std::string_view s) {
    size_t first = 0, last = s.size();
    while (first < last && uint8_t(s[first]) <= ' ') ++first;
    while (last > first && uint8_t(s[last - 1]) <= ' ') --last;
    return std::string(s.substr(first, last - first));
}

}  // namespace qr

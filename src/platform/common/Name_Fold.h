// Case folding of game names (Windows-1252 bytes), shared by the path mapper
// and the registry: both compare names without case as Windows does.
#pragma once

#include <string>
#include <string_view>

namespace qr {

/// The lower-case form of one Windows-1252 byte: A-Z, the Latin-1 capitals
/// (0xC0-0xDE but 0xD7) and the capitals at 0x8A, 0x8C, 0x8E and 0x9F.
inline unsigned char FoldByte(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

/// The folded form of a Windows-1252 name; two names are equal without case
/// exactly when their folded forms are equal.
inline std::string FoldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = char(FoldByte(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace qr

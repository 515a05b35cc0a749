// Helpers shared by the record readers and writers of the game data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/Support_Stream.h"

namespace qr {

/// Reads a count of entries that each take at least `minEntryBytes` bytes.
/// A negative count reads as 0 (the loops it drives run no times). A count
/// whose entries cannot fit in the bytes left is damage: StreamError, before
/// anything is allocated for it.
int32_t ReadCount(CStream& s, size_t minEntryBytes);

/// `s` without leading and trailing blanks and control characters.
std::string TrimBlanks(std::string_view s);

}  // namespace qr

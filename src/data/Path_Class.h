#pragma once

#include "support/Support_Stream.h"

namespace qr {

/// A resource record of the game data. Read resets the record to the defaults of
/// a new one, then reads it; false when its version (or a part of it) is wrong.
class CPath {
public:
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr

// CScript: a script resource, QSL source text. The language layer keeps the
// compiled code of each script beside it.
#pragma once

#include <string>

#include "support/Support_Stream.h"

namespace qr {

class CScript {
public:
    std::string code;

    /// Reads a script record (version 800) after its name; resets the script first.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr

// CTimeLine: a time line resource, action lists run at given steps.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Event_Class.h"
#include "support/Support_Stream.h"

namespace qr {

struct RMoment {
    int32_t time = 0;  // step number
    CEvent event;
};

class CTimeLine {
public:
    /// In the order stored.
    std::vector<RMoment> moments;

    int32_t Count() const { return int32_t(moments.size()); }

    /// Reads a time line record (version 500) after its name; resets first.
    /// False on a wrong version here or in any event or action.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr

/*
 * Loads and saves a time line as a version, a count and then pairs of step number and event.
 */
#include "data/TimeLine_Class.h"

#include "data/Record_Stream.h"

namespace qr {

namespace {
constexpr int32_t kTimeLineVersion = 500;
// A step number and the smallest event record.
constexpr size_t kMinMomentBytes = 12;
}  // namespace

bool CTimeLine::Read(CStream& s) {
    *this = CTimeLine{};
    if (s.ReadInt() != kTimeLineVersion) return false;
    int32_t n = ReadCount(s, kMinMomentBytes);
    moments.resize(size_t(n));
    for (RMoment& m : moments) {
        m.time = s.ReadInt();
        // A failing event ends the read at once: the moments before it stay filled and those after
        // it keep their defaults.
        if (!m.event.Read(s)) return false;
    }
    return true;
}

void CTimeLine::Write(CStream& s) const {
    s.WriteInt(kTimeLineVersion);
    s.WriteInt(Count());
    for (const RMoment& m : moments) {
        s.WriteInt(m.time);
        m.event.Write(s);
    }
}

}  // namespace qr

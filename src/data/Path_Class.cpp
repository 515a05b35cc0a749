/*
 * Stores a path's control points and derives from them the shape used for movement. Only the
 * points and settings are in the record, so Read ends by calling ComputePath. That method first
 * lays out the positions, directly or through Subdivide, and then adds up the lengths in a second
 * pass.
 */
#include "data/Path_Class.h"

#include <algorithm>
#include <cmath>

#include "data/Record_Stream.h"

namespace qr {

namespace {

constexpr int32_t kPathVersion = 530;
// Three 8-byte reals: x, y and speed.
constexpr size_t kPointBytes = 24;
// Subdivision stops once pieces are 4 pixels short, long before these limits
// for any honest path; they keep a damaged precision or far-flung points from
// recursing or growing the shape without end.
constexpr int32_t kMaxDepth = 16;
constexpr size_t kMaxComputedPoints = size_t(1) << 20;

RPathComputed Mid(const RPathComputed& a, const RPathComputed& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}

// Left squared to spare a square root; Subdivide compares it with 16, the square of 4 pixels.
double SquaredDistance(const RPathComputed& a, const RPathComputed& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Adds the points of the quadratic curve from a to c with control point b.
void Subdivide(std::vector<RPathComputed>& out, int32_t depth, const RPathComputed& a,
               const RPathComputed& b, const RPathComputed& c) {
    if (depth <= 0 || out.size() >= kMaxComputedPoints) return;
    // The curve's point halfway along. With x values a = 0, b = 8, c = 8 it is (0 + 16 + 8) / 4 =
    // 6. The left half is then the curve 0, 4, 6 and the right half 6, 8, 8, each with a midpoint
    // as its control point.
    RPathComputed m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4,
                    (a.speed + 2 * b.speed + c.speed) / 4, 0};
    if (SquaredDistance(b, a) > 16) Subdivide(out, depth - 1, a, Mid(a, b), m);
    // Checked again because the left half may have used up the remaining room.
    if (out.size() >= kMaxComputedPoints) return;
    // Adding the middle between the two halves keeps the points in travel order. The ends a and c
    // are not added here.
    out.push_back(m);
    if (SquaredDistance(b, c) > 16) Subdivide(out, depth - 1, m, Mid(b, c), c);
}

RPathComputed AsComputed(const RPathPoint& p) {
    return {p.x, p.y, p.speed, 0};
}

}  // namespace

// Nothing calls this when `points`, `kind`, `closed` or `precision` is changed directly, so
// whoever changes them must call it to bring the shape up to date.
void CPath::ComputePath() {
    computed.clear();
    length = 0;
    const int32_t n = int32_t(points.size());
    if (n == 0) return;
    if (kind != 1) {
        for (const RPathPoint& p : points) computed.push_back(AsComputed(p));
        if (closed) computed.push_back(AsComputed(points[0]));
    } else {
        // The index wraps round, so that the last spans of a closed path can use its first points.
        auto at = [&](int32_t i) { return AsComputed(points[size_t(i % n)]); };
        if (!closed) computed.push_back(at(0));
        // Span i bends around point i + 1 and needs points i to i + 2. Four open points give spans
        // 0 and 1; closed, they give 0 to 3, the last using points 3, 0 and 1. An open path of one
        // or two points has no span, just its ends.
        int32_t lastSpan = closed ? n - 1 : n - 3;
        for (int32_t i = 0; i <= lastSpan; ++i)
            Subdivide(computed, std::min(precision, kMaxDepth), Mid(at(i), at(i + 1)), at(i + 1),
                      Mid(at(i + 1), at(i + 2)));
        if (!closed)
            computed.push_back(at(n - 1));
        else if (!computed.empty())
            computed.push_back(computed.front());
    }
    for (size_t i = 1; i < computed.size(); ++i) {
        const RPathComputed& a = computed[i - 1];
        RPathComputed& b = computed[i];
        // Running total from a first point of length 0: (0, 0), (3, 4), (3, 10) get 0, 5 and 11.
        // On a closed path this also replaces the length copied along with the first point.
        b.length = a.length + std::sqrt(SquaredDistance(a, b));
    }
    length = computed.back().length;
}

bool CPath::Read(CStream& s) {
    *this = CPath{};
    if (s.ReadInt() != kPathVersion) return false;
    kind = s.ReadInt();
    closed = s.ReadBool();
    precision = s.ReadInt();
    // Throws if the points cannot fit in the bytes left, before the resize below.
    int32_t n = ReadCount(s, kPointBytes);
    points.resize(size_t(n));
    for (RPathPoint& p : points) {
        p.x = s.ReadReal();
        p.y = s.ReadReal();
        p.speed = s.ReadReal();
    }
    ComputePath();
    return true;
}

void CPath::Write(CStream& s) const {
    s.WriteInt(kPathVersion);
    s.WriteInt(kind);
    s.WriteBool(closed);
    s.WriteInt(precision);
    s.WriteInt(int32_t(points.size()));
    for (const RPathPoint& p : points) {
        s.WriteReal(p.x);
        s.WriteReal(p.y);
        s.WriteReal(p.speed);
    }
}

}  // namespace qr

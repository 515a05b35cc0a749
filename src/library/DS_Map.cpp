#include "library/DS_Map.h"

#include <algorithm>
#include <iterator>

#include "library/DS_Sequence.h"

namespace qr {

void CDS_Map::Clear() {
    m_chunks = {};
    m_count = 0;
}

CDS_Map::Pos CDS_Map::Bound(const RValue& key, bool strict) const {
    const int limit = strict ? 1 : 0;  // a key qualifies when DSCompare(k, key) >= limit
    size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (DSCompare(m_chunks[mid].keys.back(), key) >= limit) hi = mid;
        else lo = mid + 1;
    }
    if (lo == m_chunks.size()) return {lo, 0};
    const std::vector<RValue>& keys = m_chunks[lo].keys;
    size_t a = 0, b = keys.size() - 1;  // the last key qualifies
    while (a < b) {
        const size_t mid = a + (b - a) / 2;
        if (DSCompare(keys[mid], key) >= limit) b = mid;
        else a = mid + 1;
    }
    return {lo, a};
}

const RValue* CDS_Map::KeyAt(Pos p) const {
    return p.chunk < m_chunks.size() ? &m_chunks[p.chunk].keys[p.index] : nullptr;
}

void CDS_Map::InsertAt(Pos p, const RValue& key, const RValue& value) {
    if (p.chunk == m_chunks.size()) {  // at the end: into the last chunk
        if (m_chunks.empty() || m_chunks.back().keys.size() >= kChunkMax) m_chunks.emplace_back();
        p = {m_chunks.size() - 1, m_chunks.back().keys.size()};
    }
    Chunk& c = m_chunks[p.chunk];
    c.keys.insert(c.keys.begin() + std::ptrdiff_t(p.index), key);
    c.values.insert(c.values.begin() + std::ptrdiff_t(p.index), value);
    ++m_count;
    if (c.keys.size() <= kChunkMax) return;
    // Split a full chunk in two halves.
    Chunk upper;
    const auto half = std::ptrdiff_t(c.keys.size() / 2);
    upper.keys.assign(std::make_move_iterator(c.keys.begin() + half),
                      std::make_move_iterator(c.keys.end()));
    upper.values.assign(std::make_move_iterator(c.values.begin() + half),
                        std::make_move_iterator(c.values.end()));
    c.keys.resize(size_t(half));
    c.values.resize(size_t(half));
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(p.chunk) + 1, std::move(upper));
}

void CDS_Map::Add(const RValue& key, const RValue& value) { InsertAt(Bound(key, true), key, value); }

void CDS_Map::Replace(const RValue& key, const RValue& value) {
    const Pos p = Bound(key, false);
    const RValue* k = KeyAt(p);
    if (k && DSCompare(*k, key) == 0) m_chunks[p.chunk].values[p.index] = value;
}

void CDS_Map::Delete(const RValue& key) {
    const Pos p = Bound(key, false);
    const RValue* k = KeyAt(p);
    if (!k || DSCompare(*k, key) != 0) return;
    Chunk& c = m_chunks[p.chunk];
    c.keys.erase(c.keys.begin() + std::ptrdiff_t(p.index));
    c.values.erase(c.values.begin() + std::ptrdiff_t(p.index));
    --m_count;
    if (c.keys.empty()) m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(p.chunk));
}

bool CDS_Map::Exists(const RValue& key) const {
    const RValue* k = KeyAt(Bound(key, false));
    return k && DSCompare(*k, key) == 0;
}

RValue CDS_Map::FindValue(const RValue& key) const {
    const Pos p = Bound(key, false);
    const RValue* k = KeyAt(p);
    if (!k || DSCompare(*k, key) != 0) return {};
    return m_chunks[p.chunk].values[p.index];
}

RValue CDS_Map::FindPrevious(const RValue& key) const {
    const Pos p = Bound(key, false);
    if (p.index > 0) return m_chunks[p.chunk].keys[p.index - 1];
    if (p.chunk == 0) return {};
    return m_chunks[p.chunk - 1].keys.back();
}

RValue CDS_Map::FindNext(const RValue& key) const {
    const RValue* k = KeyAt(Bound(key, true));
    return k ? *k : RValue();
}

RValue CDS_Map::FindFirst() const { return m_chunks.empty() ? RValue() : m_chunks.front().keys.front(); }
RValue CDS_Map::FindLast() const { return m_chunks.empty() ? RValue() : m_chunks.back().keys.back(); }

void CDS_Map::WriteBody(CStream& s) const {
    s.WriteInt(int32_t(m_count));
    ForEach([&](const RValue& k, const RValue&) { WriteDSValue(s, k); });
    ForEach([&](const RValue&, const RValue& v) { WriteDSValue(s, v); });
}

void CDS_Map::ReadBody(CStream& s) {
    const size_t n = ReadDSCount(s, 2 * kDSValueMinBytes);
    std::vector<RValue> keys, values;
    keys.reserve(n);
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back(ReadDSValue(s));
    for (size_t i = 0; i < n; ++i) values.push_back(ReadDSValue(s));
    DSStableSortPairs(keys, values);
    Clear();
    for (size_t first = 0; first < n; first += kChunkMax / 2) {
        const size_t last = std::min(n, first + kChunkMax / 2);
        Chunk c;
        c.keys.assign(std::make_move_iterator(keys.begin() + std::ptrdiff_t(first)),
                      std::make_move_iterator(keys.begin() + std::ptrdiff_t(last)));
        c.values.assign(std::make_move_iterator(values.begin() + std::ptrdiff_t(first)),
                        std::make_move_iterator(values.begin() + std::ptrdiff_t(last)));
        m_chunks.push_back(std::move(c));
    }
    m_count = n;
}

}  // namespace qr

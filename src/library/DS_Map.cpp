#include "library/DS_Map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "library/DS_Sequence.h"

namespace qr {

namespace {

// Keys the index can hold: strings, and reals other than NaN (which equals nothing).
bool Hashable(const RValue& k) {
    return k.IsString() || !std::isnan(k.Real());
}

// Exact equality, the index's own: identical strings, or reals equal as numbers.
bool SameKey(const RValue& a, const RValue& b) {
    if (a.IsString() != b.IsString()) return false;
    return a.IsString() ? a.Str() == b.Str() : a.Real() == b.Real();
}

uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// What a slot holds for a key: a real's bits (one key for -0 and 0), or a
// string's hash.
uint64_t CheckOf(const RValue& k) {
    if (k.IsReal()) {
        const double x = k.Real() == 0 ? 0.0 : k.Real();
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (const char c : k.Str()) h = (h ^ uint8_t(c)) * 0x100000001B3ull;
    return Mix(h);
}

// The real a real key's slot holds.
double RealOf(uint64_t check) {
    double x;
    std::memcpy(&x, &check, sizeof x);
    return x;
}

// The array cell of a real key when the index's array part has `size` cells.
bool DirectCell(double x, size_t size, size_t& i) {
    if (!(x >= 0 && x < double(size))) return false;  // NaN fails too
    i = size_t(x);
    return double(i) == x;
}

// Where a key's probe starts, from what its slot holds.
size_t HomeOf(uint64_t check, bool isString, size_t mask) {
    return size_t(isString ? check : Mix(check)) & mask;
}

}  // namespace

// ---------------------------------------------------------------- nodes and index

uint32_t CDS_Map::NewNode(const RValue& key, const RValue& value) {
    if (!m_free.empty()) {
        const uint32_t n = m_free.back();
        m_free.pop_back();
        m_keys[n] = key;
        m_values[n] = value;
        return n;
    }
    m_keys.push_back(key);
    m_values.push_back(value);
    return uint32_t(m_keys.size() - 1);
}

bool CDS_Map::Matches(const Slot& s, const RValue& key, uint64_t check) const {
    if (s.check != check || s.isString != uint32_t(key.IsString())) return false;
    return key.IsReal() || m_keys[s.node].Str() == key.Str();
}

bool CDS_Map::DirectSlot(const RValue& key, size_t& i) const {
    return key.IsReal() && DirectCell(key.Real(), m_direct.size(), i);
}

uint32_t CDS_Map::HashFind(const RValue& key) const {
    size_t d;
    if (DirectSlot(key, d)) return m_direct[d];
    if (m_slots.empty() || !Hashable(key)) return kNoNode;
    const uint64_t check = CheckOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = HomeOf(check, key.IsString(), mask);; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.node == kNoNode) return kNoNode;
        if (Matches(s, key, check)) return s.node;
    }
}

// Before the hash part grows, the array part widens to the largest power of two
// n whose cells [0, n) at least a quarter of the integer keys would fill (no
// more than 16 bytes per key), and takes over the keys below n.
void CDS_Map::HashGrow() {
    constexpr int kBits = 32;
    size_t byWidth[kBits + 1] = {};  // integer keys of each bit width, in either part
    for (const Slot& s : m_slots) {
        if (s.node == kNoNode || s.isString) continue;
        const double x = RealOf(s.check);
        size_t i;
        if (DirectCell(x, size_t(1) << kBits, i)) ++byWidth[std::bit_width(i)];
    }
    if (m_directUsed) byWidth[std::countr_zero(m_direct.size())] += m_directUsed;
    size_t direct = m_direct.size(), below = 0;
    for (int b = 0; b <= kBits; ++b) {
        below += byWidth[b];  // keys below 2^b
        const size_t n = size_t(1) << b;
        if (n >= 16 && below * 4 >= n && n > direct) direct = n;
    }
    if (direct > m_direct.size()) m_direct.resize(direct, kNoNode);

    std::vector<Slot> old = std::move(m_slots);
    size_t stay = 0;
    for (Slot& s : old) {
        size_t d;
        if (s.node == kNoNode) continue;
        if (!s.isString && DirectCell(RealOf(s.check), m_direct.size(), d)) {
            m_direct[d] = s.node;
            ++m_directUsed;
            s.node = kNoNode;
        } else {
            ++stay;
        }
    }
    size_t size = 16;
    while (size < (stay + 1) * 2) size *= 2;
    m_slots.assign(size, Slot());
    m_slotsUsed = stay;
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.node == kNoNode) continue;
        size_t i = HomeOf(s.check, s.isString != 0, mask);
        while (m_slots[i].node != kNoNode) i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void CDS_Map::HashAdd(const RValue& key, uint32_t node) {
    if (!Hashable(key)) return;
    size_t d;
    if (!DirectSlot(key, d) && (m_slotsUsed + 1) * 2 > m_slots.size()) HashGrow();
    if (DirectSlot(key, d)) {
        if (m_direct[d] == kNoNode) {
            m_direct[d] = node;
            ++m_directUsed;
        }
        return;
    }
    const uint64_t check = CheckOf(key);
    const size_t mask = m_slots.size() - 1;
    size_t i = HomeOf(check, key.IsString(), mask);
    for (; m_slots[i].node != kNoNode; i = (i + 1) & mask)
        if (Matches(m_slots[i], key, check)) return;
    m_slots[i] = {check, node, uint32_t(key.IsString())};
    ++m_slotsUsed;
}

// Linear probing without tombstones: later entries of the run move back.
void CDS_Map::HashRemove(const RValue& key) {
    size_t d;
    if (DirectSlot(key, d)) {
        if (m_direct[d] != kNoNode) --m_directUsed;
        m_direct[d] = kNoNode;
        return;
    }
    if (m_slots.empty() || !Hashable(key)) return;
    const uint64_t check = CheckOf(key);
    const size_t mask = m_slots.size() - 1;
    size_t i = HomeOf(check, key.IsString(), mask);
    for (;; i = (i + 1) & mask) {
        if (m_slots[i].node == kNoNode) return;
        if (Matches(m_slots[i], key, check)) break;
    }
    for (size_t j = (i + 1) & mask; m_slots[j].node != kNoNode; j = (j + 1) & mask) {
        const size_t home = HomeOf(m_slots[j].check, m_slots[j].isString != 0, mask);
        // Move j into the hole at i unless its home lies cyclically in (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!stays) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = Slot();
    --m_slotsUsed;
}

// ---------------------------------------------------------------- sorted row

CDS_Map::Pos CDS_Map::Bound(const RValue& key, bool strict) const {
    const int limit = strict ? 1 : 0;  // a key qualifies when DSCompare(k, key) >= limit
    size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (DSCompare(m_last[mid], key) >= limit)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == m_chunks.size()) return {lo, 0};
    const std::vector<RValue>& keys = m_chunks[lo].keys;
    size_t a = 0;
    while (DSCompare(keys[a], key) < limit) ++a;  // stops at the last key at the latest
    return {lo, a};
}

const RValue* CDS_Map::KeyAt(Pos p) const {
    return p.chunk < m_chunks.size() ? &m_chunks[p.chunk].keys[p.index] : nullptr;
}

void CDS_Map::NoteGap(const RValue* a, const RValue* b) {
    if (!a || !b || a->IsString() || b->IsString()) return;
    const double gap = std::fabs(b->Real() - a->Real());
    if (gap > 0 && gap < m_minGap) m_minGap = gap;  // NaN never lowers it
}

void CDS_Map::InsertAt(Pos p, uint32_t node) {
    const RValue& key = m_keys[node];
    if (p.chunk == m_chunks.size()) {  // at the end: into the last chunk
        if (m_chunks.empty() || m_chunks.back().keys.size() >= kChunkMax) {
            m_chunks.emplace_back();
            m_last.emplace_back();
        }
        p = {m_chunks.size() - 1, m_chunks.back().keys.size()};
    }
    Chunk& c = m_chunks[p.chunk];
    const RValue* before = p.index > 0   ? &c.keys[p.index - 1]
                           : p.chunk > 0 ? &m_last[p.chunk - 1]
                                         : nullptr;
    NoteGap(before, &key);
    NoteGap(&key, p.index < c.keys.size()         ? &c.keys[p.index]
                  : p.chunk + 1 < m_chunks.size() ? &m_chunks[p.chunk + 1].keys.front()
                                                  : nullptr);
    c.keys.insert(c.keys.begin() + std::ptrdiff_t(p.index), key);
    c.nodes.insert(c.nodes.begin() + std::ptrdiff_t(p.index), node);
    if (c.keys.size() <= kChunkMax) return Refresh(p.chunk);
    // Split a full chunk in two halves.
    Chunk upper;
    const auto half = std::ptrdiff_t(c.keys.size() / 2);
    upper.keys.assign(std::make_move_iterator(c.keys.begin() + half),
                      std::make_move_iterator(c.keys.end()));
    upper.nodes.assign(c.nodes.begin() + half, c.nodes.end());
    c.keys.resize(size_t(half));
    c.nodes.resize(size_t(half));
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(p.chunk) + 1, std::move(upper));
    m_last.insert(m_last.begin() + std::ptrdiff_t(p.chunk) + 1, RValue());
    Refresh(p.chunk);
    Refresh(p.chunk + 1);
}

// Replaces the row with these pairs, already in order, in full chunks.
void CDS_Map::Rebuild(std::vector<RValue> keys, std::vector<uint32_t> nodes) {
    m_chunks.clear();
    m_last.clear();
    m_minGap = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < keys.size(); ++i) NoteGap(&keys[i - 1], &keys[i]);
    for (size_t first = 0; first < keys.size(); first += kChunkMax) {
        const size_t last = std::min(keys.size(), first + kChunkMax);
        Chunk c;
        c.keys.assign(std::make_move_iterator(keys.begin() + std::ptrdiff_t(first)),
                      std::make_move_iterator(keys.begin() + std::ptrdiff_t(last)));
        c.nodes.assign(nodes.begin() + std::ptrdiff_t(first), nodes.begin() + std::ptrdiff_t(last));
        m_last.push_back(c.keys.back());
        m_chunks.push_back(std::move(c));
    }
}

// A few waiting pairs are inserted one by one; many are sorted (stably) and
// merged with the row, the row's pairs first among equal keys, which is where
// one-by-one insertion after the last key <= the new one would put them.
void CDS_Map::Flush() {
    if (m_waiting.empty()) return;
    const size_t rowSize = Size() - m_waiting.size();
    if (m_waiting.size() * 8 < rowSize) {
        for (const uint32_t node : m_waiting) InsertAt(Bound(m_keys[node], true), node);
        m_waiting.clear();
        return;
    }
    std::vector<RValue> waitKeys;
    waitKeys.reserve(m_waiting.size());
    for (const uint32_t node : m_waiting) waitKeys.push_back(m_keys[node]);
    const std::vector<uint32_t> order = DSStableOrder(waitKeys);
    std::vector<RValue> keys;
    std::vector<uint32_t> nodes;
    keys.reserve(Size());
    nodes.reserve(Size());
    size_t w = 0;
    for (const Chunk& c : m_chunks)
        for (size_t i = 0; i < c.keys.size(); ++i) {
            for (; w < order.size() && DSCompare(waitKeys[order[w]], c.keys[i]) < 0; ++w) {
                keys.push_back(waitKeys[order[w]]);
                nodes.push_back(m_waiting[order[w]]);
            }
            keys.push_back(c.keys[i]);
            nodes.push_back(c.nodes[i]);
        }
    for (; w < order.size(); ++w) {
        keys.push_back(waitKeys[order[w]]);
        nodes.push_back(m_waiting[order[w]]);
    }
    m_waiting.clear();
    Rebuild(std::move(keys), std::move(nodes));
}

uint32_t CDS_Map::Find(const RValue& key) {
    // A string key is equal only to an identical string: the index knows it.
    if (key.IsString()) return HashFind(key);
    const double precision = DSPrecision();
    if (m_integerKeys && precision < 0.5) {
        const double nearest = std::nearbyint(key.Real());
        return std::fabs(key.Real() - nearest) <= precision ? HashFind(RValue(nearest)) : kNoNode;
    }
    Flush();
    const uint32_t hit = HashFind(key);
    if (hit != kNoNode && m_minGap > 2 * precision) return hit;
    const Pos p = Bound(key, false);
    const RValue* k = KeyAt(p);
    return k && DSCompare(*k, key) == 0 ? m_chunks[p.chunk].nodes[p.index] : kNoNode;
}

// ---------------------------------------------------------------- operations

void CDS_Map::Add(const RValue& key, const RValue& value) {
    constexpr double kExact = 9007199254740992.0;  // 2^53
    if (key.IsReal() && !(key.Real() == std::floor(key.Real()) && std::fabs(key.Real()) <= kExact))
        m_integerKeys = false;
    const uint32_t node = NewNode(key, value);
    m_waiting.push_back(node);
    HashAdd(key, node);  // an earlier pair with this key stays the first
}

void CDS_Map::Replace(const RValue& key, const RValue& value) {
    const uint32_t node = Find(key);
    if (node != kNoNode) m_values[node] = value;
}

RValue CDS_Map::FindValue(const RValue& key) {
    const uint32_t node = Find(key);
    return node != kNoNode ? m_values[node] : RValue();
}

void CDS_Map::Delete(const RValue& key) {
    Flush();
    const Pos p = Bound(key, false);
    const RValue* k = KeyAt(p);
    if (!k || DSCompare(*k, key) != 0) return;
    Chunk& c = m_chunks[p.chunk];
    const uint32_t node = c.nodes[p.index];
    c.keys.erase(c.keys.begin() + std::ptrdiff_t(p.index));
    c.nodes.erase(c.nodes.begin() + std::ptrdiff_t(p.index));
    // The pair after the deleted one.
    Pos next = p.index < c.keys.size() ? p : Pos{p.chunk + 1, 0};
    if (!c.keys.empty()) {
        Refresh(p.chunk);
    } else {
        m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(p.chunk));
        m_last.erase(m_last.begin() + std::ptrdiff_t(p.chunk));
        next = {p.chunk, 0};
    }
    // The index moves on to the next pair with the same key, which follows at once.
    if (HashFind(m_keys[node]) == node) {
        HashRemove(m_keys[node]);
        const RValue* nk = KeyAt(next);
        if (nk && SameKey(*nk, m_keys[node])) HashAdd(*nk, m_chunks[next.chunk].nodes[next.index]);
    }
    m_keys[node] = RValue();
    m_values[node] = RValue();
    m_free.push_back(node);
}

RValue CDS_Map::FindPrevious(const RValue& key) {
    Flush();
    const Pos p = Bound(key, false);
    if (p.index > 0) return m_chunks[p.chunk].keys[p.index - 1];
    if (p.chunk == 0) return {};
    return m_last[p.chunk - 1];
}

RValue CDS_Map::FindNext(const RValue& key) {
    Flush();
    const RValue* k = KeyAt(Bound(key, true));
    return k ? *k : RValue();
}

RValue CDS_Map::FindFirst() {
    Flush();
    return m_chunks.empty() ? RValue() : m_chunks.front().keys.front();
}

RValue CDS_Map::FindLast() {
    Flush();
    return m_last.empty() ? RValue() : m_last.back();
}

// The row first, then the waiting pairs merged in: the order a flush would give.
void CDS_Map::WriteBody(CStream& s) const {
    CDS_Map merged;
    const CDS_Map* sorted = this;
    if (!m_waiting.empty()) {
        merged = *this;
        merged.Flush();
        sorted = &merged;
    }
    s.WriteInt(int32_t(Size()));
    for (const Chunk& c : sorted->m_chunks)
        for (const RValue& k : c.keys) WriteDSValue(s, k);
    for (const Chunk& c : sorted->m_chunks)
        for (const uint32_t n : c.nodes) WriteDSValue(s, sorted->m_values[n]);
}

void CDS_Map::ReadBody(CStream& s) {
    const size_t n = ReadDSCount(s, 2 * kDSValueMinBytes);
    std::vector<RValue> keys, values;
    keys.reserve(n);
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.push_back(ReadDSValue(s));
    for (size_t i = 0; i < n; ++i) values.push_back(ReadDSValue(s));
    *this = CDS_Map();
    for (size_t i = 0; i < n; ++i) Add(keys[i], values[i]);
    Flush();
}

}  // namespace qr

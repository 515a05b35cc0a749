// CDS_Map: keys in ascending order with their values; keys may repeat, and equal
// keys keep the order in which they were added.
//
// Layout, chosen for large maps:
// - The sorted pairs live in a row of chunks (a flat array cut into pieces of at
//   most kChunkMax), so an insertion moves at most one chunk's pairs; a search is
//   a binary search over the chunks' last keys (one array of their own), then a
//   scan within one chunk. A chunk holds keys and node numbers; the values live
//   in the node table, where they never move.
// - Added pairs first wait, in order of addition, and join the sorted row (one
//   stable merge) when an operation needs the order.
// - A hash index from each exact key to the node of its first pair answers
//   lookups at once: always for string keys (strings are equal only when
//   identical), and for real keys while every two distinct real keys differ by
//   more than twice the precision, so that no other key can be equal to the
//   one looked up. While every real key is an integer and the precision is
//   below 0.5, the nearest integer is the only key a real can equal, and the
//   index answers even before the waiting pairs join the row. Otherwise the
//   sorted search answers.
// - The index keeps non-negative integer keys that fill at least a quarter of
//   [0, n) in a plain array indexed by the key (n a power of two, chosen when
//   the hash part grows); every other key lives in the hash part. A key is in
//   the array exactly when it is an integer below the array's size.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "library/DS_Value.h"

namespace qr {

class CDS_Map {
public:
    static constexpr int32_t kStreamCode = 401;
    static constexpr size_t kChunkMax = 128;

    size_t Size() const { return m_keys.size() - m_free.size(); }
    void Clear() { *this = CDS_Map(); }
    /// Inserts after the last key that is less than or equal to `key`.
    void Add(const RValue& key, const RValue& value);
    /// Replaces the value of the first equal key, if there is one.
    void Replace(const RValue& key, const RValue& value);
    void Delete(const RValue& key);  ///< the first pair with an equal key
    bool Exists(const RValue& key) { return Find(key) != kNoNode; }
    RValue FindValue(const RValue& key);     ///< real 0 when absent
    RValue FindPrevious(const RValue& key);  ///< the largest key < key, or 0
    RValue FindNext(const RValue& key);      ///< the smallest key > key, or 0
    RValue FindFirst();
    RValue FindLast();
    void WriteBody(CStream& s) const;
    /// Pairs whose keys arrive out of order are sorted (stably) as they are read.
    void ReadBody(CStream& s);

private:
    static constexpr uint32_t kNoNode = std::numeric_limits<uint32_t>::max();
    struct Chunk {
        std::vector<RValue> keys;
        std::vector<uint32_t> nodes;
    };
    struct Pos {
        size_t chunk, index;
    };
    // A real key's slot holds its bits, so a probe reads no key; a string key's
    // slot holds its hash.
    struct Slot {
        uint64_t check = 0;
        uint32_t node = kNoNode;
        uint32_t isString = 0;
    };
    bool Matches(const Slot& s, const RValue& key, uint64_t check) const;

    // Sorted row.
    void Flush();  // the waiting pairs join the row
    void Rebuild(std::vector<RValue> keys, std::vector<uint32_t> nodes);
    Pos Bound(const RValue& key, bool strict) const;  // first key >= key (strict: >)
    const RValue* KeyAt(Pos p) const;
    void InsertAt(Pos p, uint32_t node);
    void NoteGap(const RValue* a, const RValue* b);
    void Refresh(size_t chunk) { m_last[chunk] = m_chunks[chunk].keys.back(); }
    uint32_t Find(const RValue& key);  // the first equal pair's node, or kNoNode
    // Nodes.
    uint32_t NewNode(const RValue& key, const RValue& value);
    // Hash index.
    uint32_t HashFind(const RValue& key) const;
    void HashAdd(const RValue& key, uint32_t node);  // unless the key is there
    void HashRemove(const RValue& key);
    void HashGrow();
    bool DirectSlot(const RValue& key, size_t& i) const;  // the key's array cell, if any
    void GrowDirect(size_t size);

    std::vector<Chunk> m_chunks;      // never holds an empty chunk
    std::vector<RValue> m_last;       // each chunk's last key
    std::vector<uint32_t> m_waiting;  // nodes added since the last merge, in order
    std::vector<RValue> m_keys;       // by node
    std::vector<RValue> m_values;     // by node
    std::vector<uint32_t> m_free;     // nodes of deleted pairs, for reuse
    std::vector<Slot> m_slots;        // the hash index; a power of two in size
    size_t m_slotsUsed = 0;
    std::vector<uint32_t> m_direct;  // the index's array part: node by integer key
    size_t m_directUsed = 0;
    // No two distinct real keys in the row lie closer than this (a bound that
    // deletions only make safer).
    double m_minGap = std::numeric_limits<double>::infinity();
    bool m_integerKeys = true;  // every real key ever added is an integer of at most 2^53
};

}  // namespace qr

// CDS_Map: keys in ascending order with their values; keys may repeat, and equal
// keys keep the order in which they were added.
//
// The pairs live in a row of sorted chunks (a flat array cut into pieces of at
// most kChunkMax pairs), so an insertion moves at most one chunk's pairs and a
// lookup is a binary search over the chunks' last keys, then within one chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "library/DS_Value.h"

namespace qr {

class CDS_Map {
public:
    static constexpr int32_t kStreamCode = 401;
    static constexpr size_t kChunkMax = 128;

    size_t Size() const { return m_count; }
    void Clear();
    /// Inserts after the last key that is less than or equal to `key`.
    void Add(const RValue& key, const RValue& value);
    /// Replaces the value of the first equal key, if there is one.
    void Replace(const RValue& key, const RValue& value);
    void Delete(const RValue& key);  ///< the first pair with an equal key
    bool Exists(const RValue& key) const;
    RValue FindValue(const RValue& key) const;  ///< real 0 when absent
    RValue FindPrevious(const RValue& key) const;  ///< the largest key < key, or 0
    RValue FindNext(const RValue& key) const;      ///< the smallest key > key, or 0
    RValue FindFirst() const;
    RValue FindLast() const;
    /// Calls f(key, value) for every pair in order.
    template <class F>
    void ForEach(F f) const {
        for (const Chunk& c : m_chunks)
            for (size_t i = 0; i < c.keys.size(); ++i) f(c.keys[i], c.values[i]);
    }
    void WriteBody(CStream& s) const;
    /// Pairs whose keys arrive out of order are sorted (stably) as they are read.
    void ReadBody(CStream& s);

private:
    struct Chunk {
        std::vector<RValue> keys;
        std::vector<RValue> values;
    };
    struct Pos {
        size_t chunk;
        size_t index;
    };
    // The first pair whose key compares >= key (strict: > key); {chunks, 0} at the end.
    Pos Bound(const RValue& key, bool strict) const;
    const RValue* KeyAt(Pos p) const;
    void InsertAt(Pos p, const RValue& key, const RValue& value);
    std::vector<Chunk> m_chunks;  // never holds an empty chunk
    size_t m_count = 0;
};

}  // namespace qr

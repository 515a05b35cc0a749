// The sequence containers of QSL: stacks, queues, lists and priority queues.
// Each holds RValues in flat arrays; positions are already rounded by the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "library/DS_Value.h"

namespace qr {

/// Index 0 is the bottom, the last value the top.
class CDS_Stack {
public:
    static constexpr int32_t kStreamCode = 101;
    size_t Size() const { return m_values.size(); }
    void Clear() { m_values = {}; }
    void Push(const RValue& v) { m_values.push_back(v); }
    RValue Pop();        ///< the top, removed; real 0 when empty
    RValue Top() const;  ///< the top; real 0 when empty
    void WriteBody(CStream& s) const;
    void ReadBody(CStream& s);

private:
    std::vector<RValue> m_values;
};

/// An array with a head (next to dequeue) and a tail (next free slot). Consumed
/// slots stay in the array until compaction moves the rest to the front.
class CDS_Queue {
public:
    static constexpr int32_t kStreamCode = 201;
    size_t Size() const { return m_tail - m_head; }
    void Clear();
    void Enqueue(const RValue& v);
    RValue Dequeue();     ///< real 0 when empty
    RValue Head() const;  ///< real 0 when empty
    RValue Tail() const;  ///< the most recently enqueued value; real 0 when empty
    void WriteBody(CStream& s) const;
    void ReadBody(CStream& s);

private:
    std::vector<RValue> m_array;  // its size is the array length, grown by 16
    size_t m_head = 0;
    size_t m_tail = 0;
};

class CDS_List {
public:
    static constexpr int32_t kStreamCode = 301;
    size_t Size() const { return m_values.size(); }
    void Clear() { m_values = {}; }
    void Add(const RValue& v) { m_values.push_back(v); }
    /// Before `pos`, for 0 <= pos <= size; other positions do nothing.
    void Insert(int64_t pos, const RValue& v);
    void Replace(int64_t pos, const RValue& v);  ///< 0 <= pos < size only
    void Delete(int64_t pos);                    ///< 0 <= pos < size only
    int64_t FindIndex(const RValue& v) const;    ///< first equal position, or -1
    RValue FindValue(int64_t pos) const;         ///< real 0 outside the list
    /// Ascending keeps equal values in their order; descending reverses them, as
    /// an insertion sort that moves a value down while previous <= current does.
    void Sort(bool ascending);
    void Shuffle();  ///< size × 8 swaps of two random positions
    const std::vector<RValue>& Values() const { return m_values; }
    void WriteBody(CStream& s) const;
    void ReadBody(CStream& s);

private:
    std::vector<RValue> m_values;
};

/// Unordered pairs of value and priority; searches scan in storage order.
class CDS_Priority {
public:
    static constexpr int32_t kStreamCode = 501;
    size_t Size() const { return m_values.size(); }
    void Clear();
    void Add(const RValue& value, const RValue& priority);
    void ChangePriority(const RValue& value, const RValue& priority);
    RValue FindPriority(const RValue& value) const;  ///< real 0 when absent
    void DeleteValue(const RValue& value);
    /// The value of the smallest / largest priority (the first in storage order
    /// among equals); real 0 when empty. The Delete forms also remove the pair.
    RValue FindMin() const;
    RValue FindMax() const;
    RValue DeleteMin();
    RValue DeleteMax();
    void WriteBody(CStream& s) const;
    void ReadBody(CStream& s);

private:
    int64_t Find(const RValue& value) const;
    void RemoveAt(size_t i);               // the last pair moves into its place
    int64_t ExtremeIndex(bool max) const;  // -1 when empty
    RValue Take(int64_t i);
    std::vector<RValue> m_values;
    std::vector<RValue> m_priorities;
};

/// Stable merge sort by DSCompare (ascending), with a scratch buffer. Safe with
/// any comparison outcome, unlike library sorts that assume a strict order.
void DSStableSort(std::vector<RValue>& values);
/// size × 8 swaps of two positions drawn from the game's random generator.
void DSShuffle(std::vector<RValue>& values);
/// The positions of `keys` in stable ascending order (equal keys keep theirs).
std::vector<uint32_t> DSStableOrder(const std::vector<RValue>& keys);

}  // namespace qr

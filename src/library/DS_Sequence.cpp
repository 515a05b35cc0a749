/*
 * Implements four containers of script values over flat vectors, together with the sorting and
 * shuffling that lists share with other callers. Matching and ordering go through DSCompare, so
 * reals within the current precision count as equal. The stack and the list keep one vector, the
 * queue adds two indexes into its vector, and the priority queue keeps two vectors in step by
 * position. Each WriteBody has a ReadBody that reads the same fields in the same order, and counts
 * are checked against the bytes left before anything is allocated. Reading an empty container or
 * an absent position gives a default value, not an error.
 */
#include "library/DS_Sequence.h"

#include <algorithm>

#include "support/Support_Random.h"

namespace qr {

namespace {

void WriteValues(CStream& s, const std::vector<RValue>& values) {
    for (const RValue& v : values) WriteDSValue(s, v);
}

// Reserves room for n values up front, so n must already have passed ReadDSCount; a damaged count
// would otherwise decide the allocation.
std::vector<RValue> ReadValues(CStream& s, size_t n) {
    std::vector<RValue> values;
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) values.push_back(ReadDSValue(s));
    return values;
}

// Sorts runs of this many values by insertion before merging them.
constexpr size_t kRun = 16;

// Bottom-up merge sort: ascending by `less`, equal values in their order. Every
// index stays in range whatever `less` answers.
template <class T, class Less>
void MergeSort(std::vector<T>& a, Less less) {
    const size_t n = a.size();
    for (size_t lo = 0; lo < n; lo += kRun) {
        const size_t hi = std::min(n, lo + kRun);
        for (size_t i = lo + 1; i < hi; ++i) {
            T cur = std::move(a[i]);
            size_t j = i;
            // The test is strictly "less", so an equal value stops the shift and stays behind the
            // earlier one; j > lo is tested first, which keeps a[j - 1] inside the run.
            for (; j > lo && less(cur, a[j - 1]); --j) a[j] = std::move(a[j - 1]);
            a[j] = std::move(cur);
        }
    }
    if (n <= kRun) return;
    std::vector<T> buf(n);
    std::vector<T>* from = &a;
    std::vector<T>* to = &buf;
    for (size_t width = kRun; width < n; width *= 2) {
        // Each pass must move every value across, even a last run without a partner, because the
        // two buffers swap roles afterwards. Clamping mid and hi to n makes such a run a plain
        // move: with n = 40 and width 16, the run at 32 has mid = hi = 40.
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            size_t i = lo, j = mid, k = lo;
            // On a tie the left value goes first, which keeps the sort stable.
            while (i < mid && j < hi)
                (*to)[k++] = std::move(less((*from)[j], (*from)[i]) ? (*from)[j++] : (*from)[i++]);
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    // The result lies in whichever buffer was written last. With n = 20 one pass leaves it in buf,
    // and it is moved back; with n = 40 two passes end in a itself.
    if (from != &a) a = std::move(*from);
}

// A count, then that many values (stacks and lists).
void WriteCounted(CStream& s, const std::vector<RValue>& values) {
    s.WriteInt(int32_t(values.size()));
    WriteValues(s, values);
}
std::vector<RValue> ReadCounted(CStream& s) {
    return ReadValues(s, ReadDSCount(s, kDSValueMinBytes));
}

}  // namespace

// An empty vector gives zero swaps, so Below is not asked for a position among none. Five values
// take 40 swaps and 80 draws; changing that number, or the order of the two draws, changes the
// shuffle a given generator state produces.
void DSShuffle(std::vector<RValue>& values) {
    const uint32_t n = uint32_t(std::min<size_t>(values.size(), UINT32_MAX));
    const uint64_t swaps = uint64_t(n) * 8;
    for (uint64_t i = 0; i < swaps; ++i) {
        const uint32_t a = GameRandom().Below(n);
        const uint32_t b = GameRandom().Below(n);
        std::swap(values[a], values[b]);
    }
}

// Equality within a tolerance is not transitive: at precision 1e-8, 0 equals 0.8e-8 and that
// equals 1.6e-8, yet 0 is less than 1.6e-8. This is why MergeSort must not rely on a strict order.
void DSStableSort(std::vector<RValue>& values) {
    MergeSort(values, [](const RValue& a, const RValue& b) { return DSCompare(a, b) < 0; });
}

// Element i of the result is the position in keys of the i-th smallest key: keys 30, 10, 20 give
// 1, 2, 0.
std::vector<uint32_t> DSStableOrder(const std::vector<RValue>& keys) {
    // Sorting copies of the keys beside their positions reads memory in order.
    struct Entry {
        RValue key;
        uint32_t at;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) entries.push_back({keys[i], uint32_t(i)});
    MergeSort(entries, [](const Entry& a, const Entry& b) { return DSCompare(a.key, b.key) < 0; });
    std::vector<uint32_t> order;
    order.reserve(keys.size());
    for (const Entry& e : entries) order.push_back(e.at);
    return order;
}

// ---------------------------------------------------------------- stack

RValue CDS_Stack::Pop() {
    if (m_values.empty()) return {};
    RValue v = std::move(m_values.back());
    m_values.pop_back();
    return v;
}

RValue CDS_Stack::Top() const {
    return m_values.empty() ? RValue() : m_values.back();
}

void CDS_Stack::WriteBody(CStream& s) const {
    WriteCounted(s, m_values);
}
void CDS_Stack::ReadBody(CStream& s) {
    m_values = ReadCounted(s);
}

// ---------------------------------------------------------------- queue

void CDS_Queue::Clear() {
    m_array = {};
    m_head = m_tail = 0;
}

// The array grows only when the tail reaches its end, to 16 slots past the tail; the new slots
// hold default values until they are used.
void CDS_Queue::Enqueue(const RValue& v) {
    if (m_tail >= m_array.size()) m_array.resize(m_tail + 16);
    m_array[m_tail++] = v;
}

RValue CDS_Queue::Dequeue() {
    if (m_head >= m_tail) return {};
    RValue v = m_array[m_head++];
    // Compaction: once the consumed front outweighs the rest, move the rest down.
    if (m_head >= 17 && m_head > m_tail / 2) {
        std::copy(m_array.begin() + std::ptrdiff_t(m_head),
                  m_array.begin() + std::ptrdiff_t(m_tail), m_array.begin());
        m_tail -= m_head;
        m_head = 0;
    }
    return v;
}

RValue CDS_Queue::Head() const {
    return m_head < m_tail ? m_array[m_head] : RValue();
}
RValue CDS_Queue::Tail() const {
    return m_head < m_tail ? m_array[m_tail - 1] : RValue();
}

// Writes the whole array, consumed and free slots included, so that the indexes and the array
// length come back exactly as they were.
void CDS_Queue::WriteBody(CStream& s) const {
    s.WriteInt(int32_t(m_tail));
    s.WriteInt(int32_t(m_head));
    s.WriteInt(int32_t(m_array.size()));
    WriteValues(s, m_array);
}

void CDS_Queue::ReadBody(CStream& s) {
    const int32_t tail = s.ReadInt();
    const int32_t head = s.ReadInt();
    const size_t length = ReadDSCount(s, kDSValueMinBytes);
    // Enforces 0 <= head <= tail <= length, which the other methods rely on when they index the
    // array. The first two tests also rule out a negative tail before it is cast to an unsigned
    // type.
    if (head < 0 || head > tail || size_t(tail) > length)
        throw StreamError("Queue indexes outside the array");
    m_array = ReadValues(s, length);
    m_head = size_t(head);
    m_tail = size_t(tail);
}

// ---------------------------------------------------------------- list

void CDS_List::Insert(int64_t pos, const RValue& v) {
    // A position equal to the size is allowed and appends. The sign is tested before the cast,
    // which would turn a negative position into a huge one.
    if (pos < 0 || uint64_t(pos) > m_values.size()) return;
    m_values.insert(m_values.begin() + pos, v);
}

void CDS_List::Replace(int64_t pos, const RValue& v) {
    if (pos >= 0 && uint64_t(pos) < m_values.size()) m_values[size_t(pos)] = v;
}

void CDS_List::Delete(int64_t pos) {
    if (pos >= 0 && uint64_t(pos) < m_values.size()) m_values.erase(m_values.begin() + pos);
}

int64_t CDS_List::FindIndex(const RValue& v) const {
    for (size_t i = 0; i < m_values.size(); ++i)
        if (DSCompare(m_values[i], v) == 0) return int64_t(i);
    return -1;
}

RValue CDS_List::FindValue(int64_t pos) const {
    if (pos < 0 || uint64_t(pos) >= m_values.size()) return {};
    return m_values[size_t(pos)];
}

// Descending is the stable ascending order reversed, so equal values swap too: 2a, 1, 2b becomes
// 1, 2a, 2b and then 2b, 2a, 1.
void CDS_List::Sort(bool ascending) {
    DSStableSort(m_values);
    if (!ascending) std::reverse(m_values.begin(), m_values.end());
}

void CDS_List::Shuffle() {
    DSShuffle(m_values);
}

void CDS_List::WriteBody(CStream& s) const {
    WriteCounted(s, m_values);
}
void CDS_List::ReadBody(CStream& s) {
    m_values = ReadCounted(s);
}

// ---------------------------------------------------------------- priority queue

void CDS_Priority::Clear() {
    m_values = {};
    m_priorities = {};
}

void CDS_Priority::Add(const RValue& value, const RValue& priority) {
    m_values.push_back(value);
    m_priorities.push_back(priority);
}

int64_t CDS_Priority::Find(const RValue& value) const {
    for (size_t i = 0; i < m_values.size(); ++i)
        if (DSCompare(m_values[i], value) == 0) return int64_t(i);
    return -1;
}

// Changes only the first pair whose value matches; an absent value changes nothing.
void CDS_Priority::ChangePriority(const RValue& value, const RValue& priority) {
    const int64_t i = Find(value);
    if (i >= 0) m_priorities[size_t(i)] = priority;
}

RValue CDS_Priority::FindPriority(const RValue& value) const {
    const int64_t i = Find(value);
    return i >= 0 ? m_priorities[size_t(i)] : RValue();
}

// Both vectors must change alike, or values would pair with the wrong priorities. Removing the
// first of a, b, c leaves c, b, so after a removal storage order is no longer the order of
// addition, and ties are decided by the new order.
void CDS_Priority::RemoveAt(size_t i) {
    m_values[i] = std::move(m_values.back());
    m_priorities[i] = std::move(m_priorities.back());
    m_values.pop_back();
    m_priorities.pop_back();
}

void CDS_Priority::DeleteValue(const RValue& value) {
    const int64_t i = Find(value);
    if (i >= 0) RemoveAt(size_t(i));
}

// Only a strictly better priority replaces the current best, so the first among equals wins: for
// priorities 5, 3, 3 the minimum is at index 1.
int64_t CDS_Priority::ExtremeIndex(bool max) const {
    if (m_priorities.empty()) return -1;
    size_t best = 0;
    const int better = max ? 1 : -1;
    for (size_t i = 1; i < m_priorities.size(); ++i)
        if (DSCompare(m_priorities[i], m_priorities[best]) == better) best = i;
    return int64_t(best);
}

// Takes an index from ExtremeIndex, where -1 means empty. The value is copied out first because
// RemoveAt overwrites its slot.
RValue CDS_Priority::Take(int64_t i) {
    if (i < 0) return {};
    RValue v = m_values[size_t(i)];
    RemoveAt(size_t(i));
    return v;
}

RValue CDS_Priority::FindMin() const {
    const int64_t i = ExtremeIndex(false);
    return i >= 0 ? m_values[size_t(i)] : RValue();
}
RValue CDS_Priority::FindMax() const {
    const int64_t i = ExtremeIndex(true);
    return i >= 0 ? m_values[size_t(i)] : RValue();
}
RValue CDS_Priority::DeleteMin() {
    return Take(ExtremeIndex(false));
}
RValue CDS_Priority::DeleteMax() {
    return Take(ExtremeIndex(true));
}

void CDS_Priority::WriteBody(CStream& s) const {
    s.WriteInt(int32_t(m_values.size()));
    WriteValues(s, m_priorities);
    WriteValues(s, m_values);
}

void CDS_Priority::ReadBody(CStream& s) {
    // Each pair needs two values, so the count is checked at twice the minimum size. Priorities
    // come before values, as WriteBody puts them.
    const size_t n = ReadDSCount(s, 2 * kDSValueMinBytes);
    m_priorities = ReadValues(s, n);
    m_values = ReadValues(s, n);
}

}  // namespace qr

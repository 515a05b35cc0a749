// A resource table: one slot per index, an empty slot holds no resource, and a
// parallel list of names (empty at an empty slot). Indexes stay stable.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qr {

template <class T>
struct TResourceList {
    std::vector<std::unique_ptr<T>> items;
    std::vector<std::string> names;

    int Count() const { return int(items.size()); }
    T* Get(int i) const { return i >= 0 && i < Count() ? items[size_t(i)].get() : nullptr; }
    bool Exists(int i) const { return Get(i) != nullptr; }
    const std::string& Name(int i) const {
        static const std::string empty;
        return i >= 0 && i < Count() ? names[size_t(i)] : empty;
    }
    /// The first index whose resource exists and whose name equals `name` exactly; -1 if none.
    int Find(const std::string& name) const {
        for (int i = 0; i < Count(); ++i)
            if (items[size_t(i)] && names[size_t(i)] == name) return i;
        return -1;
    }
    /// Appends a resource made at run time; its index, which stays its own.
    int Add(std::unique_ptr<T> item, std::string name) {
        items.push_back(std::move(item));
        names.push_back(std::move(name));
        return Count() - 1;
    }
    /// Empties slot `i`; the indexes of the others stay as they are.
    void Remove(int i) {
        if (!Exists(i)) return;
        items[size_t(i)].reset();
        names[size_t(i)].clear();
    }
    void Clear() {
        items.clear();
        names.clear();
    }
    void Resize(int n) {
        Clear();
        items.resize(size_t(n));
        names.resize(size_t(n));
    }
};

}  // namespace qr

// The argument array as a stack of 16-value blocks: a script call or an
// executed string gets a fresh block, so "save, fill, restore" costs nothing.
// Internal to the language; other code uses ArgumentValue/SetArgumentValue.
#pragma once

#include <memory>
#include <vector>

#include "lang/Code_Function.h"
#include "lang/Variable_Value.h"

namespace qr {

/// What an argument beyond the block's count reads.
inline const RValue kUnsetArgument;

struct RArgumentStack {
    std::vector<std::unique_ptr<RValue[]>> blocks;
    RValue* current = nullptr;  // the block argument0.. read
    int count = 0;              // elements of `current` in use; the rest read 0
    int depth = 0;              // the highest reserved block

    RArgumentStack() { current = Block(0); }
    /// The block at `d`, made on first use. Pointers stay valid for the process.
    RValue* Block(int d) {
        while (int(blocks.size()) <= d) blocks.emplace_back(new RValue[kMaxArguments]);
        return blocks[size_t(d)].get();
    }
    /// Reserves the next block for a call's arguments.
    RValue* Reserve() {
        ++depth;
        return size_t(depth) < blocks.size() ? blocks[size_t(depth)].get() : Block(depth);
    }
    void Unreserve() { --depth; }

    const RValue& Get(int i) const { return i < count ? current[i] : kUnsetArgument; }
    void Set(int i, const RValue& v) {
        while (count < i) current[count++].SetReal(0);
        if (count == i) ++count;
        current[i] = v;
    }
};

extern RArgumentStack g_arguments;
inline RArgumentStack& Arguments() {
    return g_arguments;
}

/// Makes `block` (holding `count` values) the argument array until the scope ends.
class CArgumentScope {
public:
    CArgumentScope(RValue* block, int count)
        : m_saved(Arguments().current), m_savedCount(Arguments().count) {
        Arguments().current = block;
        Arguments().count = count;
    }
    ~CArgumentScope() {
        Arguments().current = m_saved;
        Arguments().count = m_savedCount;
    }
    CArgumentScope(const CArgumentScope&) = delete;
    CArgumentScope& operator=(const CArgumentScope&) = delete;

private:
    RValue* m_saved;
    int m_savedCount;
};

}  // namespace qr

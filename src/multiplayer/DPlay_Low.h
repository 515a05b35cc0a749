// The payload of game messages and shared-value updates, and the queue of
// received messages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lang/Variable_Value.h"

namespace qr {

/// One message: the sender (received) or addressee (sent), the kind (1 a game
/// message, 0 a shared-value update), the message id or value index, the value.
struct TMess {
    int32_t player = 0;
    uint8_t kind = 1;
    int32_t id = 0;
    RValue value;
};

/// Longest string a payload carries; longer ones are cut.
constexpr int32_t kMaxPayloadString = 32000;

/// kind, id, is-string, then the string's length and bytes or the real.
std::vector<uint8_t> EncodePayload(const TMess& m);
/// The message in `bytes` (player left 0), or none when the bytes are not
/// exactly one payload (a kind or flag other than 0 or 1, a length out of range
/// or not matching what arrived).
std::optional<TMess> DecodePayload(std::span<const uint8_t> bytes);

/// Received game messages not yet taken, in arrival order.
class CMessageQueue {
public:
    static constexpr size_t kCapacity = 4000;

    /// Appends; when full, first drops the taken entries, and when still full
    /// drops the new message (false).
    bool Append(TMess m);
    /// Takes the first untaken message from `player` (0: anyone; negative: none).
    std::optional<TMess> Take(int32_t player);
    size_t Count(int32_t player) const;
    /// Takes every message from `player`.
    void Clear(int32_t player);
    size_t Size() const { return m_items.size(); }

private:
    struct RItem {
        TMess m;
        bool taken = false;
    };
    static bool Matches(int32_t want, int32_t from) { return want == 0 ? true : want == from; }
    void Compact();

    std::vector<RItem> m_items;
    size_t m_head = 0;
};

}  // namespace qr

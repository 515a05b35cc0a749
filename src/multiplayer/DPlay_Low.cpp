/*
 * Turns a message into bytes and back, and queues received messages until the game takes them. The
 * encoder and decoder must agree on one layout: kind at 0, id at 1, string flag at 5, value from
 * 6. The queue marks entries as taken and removes them later, so taking from the middle shifts
 * nothing.
 */
#include "multiplayer/DPlay_Low.h"

#include <cstring>

namespace qr {

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    // Low byte first: 300 becomes 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}

int32_t GetInt(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

}  // namespace

// A real makes 14 bytes in all, a string 10 plus its length. The player is not encoded; Deliver
// sets it on arrival.
std::vector<uint8_t> EncodePayload(const TMess& m) {
    std::vector<uint8_t> out;
    out.push_back(m.kind);
    PutInt(out, m.id);
    if (m.value.IsString()) {
        std::string_view s = m.value.Str();
        if (s.size() > size_t(kMaxPayloadString)) s = s.substr(0, size_t(kMaxPayloadString));
        out.push_back(1);
        PutInt(out, int32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    } else {
        out.push_back(0);
        double d = m.value.Real();
        uint8_t bytes[8];
        // The real is copied as it lies in memory, so both ends must store doubles alike.
        std::memcpy(bytes, &d, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    return out;
}

std::optional<TMess> DecodePayload(std::span<const uint8_t> b) {
    // The size test comes first, since bytes 0 and 5 are read right after it.
    if (b.size() < 6 || b[0] > 1 || b[5] > 1) return std::nullopt;
    TMess m;
    m.kind = b[0];
    m.id = GetInt(&b[1]);
    if (b[5] == 1) {
        if (b.size() < 10) return std::nullopt;
        const int32_t length = GetInt(&b[6]);
        // The sign is checked before the cast to size_t, where a negative length would turn huge.
        if (length < 0 || length > kMaxPayloadString || b.size() != 10 + size_t(length))
            return std::nullopt;
        m.value = RValue(std::string_view(reinterpret_cast<const char*>(&b[10]), size_t(length)));
    } else {
        if (b.size() != 14) return std::nullopt;
        double d;
        std::memcpy(&d, &b[6], 8);
        m.value = d;
    }
    return m;
}

void CMessageQueue::Compact() {
    std::erase_if(m_items, [](const RItem& i) { return i.taken; });
    m_head = 0;
}

bool CMessageQueue::Append(TMess m) {
    // Taken entries count toward the capacity until they are compacted away.
    if (m_items.size() >= kCapacity) Compact();
    if (m_items.size() >= kCapacity) return false;
    m_items.push_back({std::move(m), false});
    return true;
}

std::optional<TMess> CMessageQueue::Take(int32_t player) {
    if (player < 0) return std::nullopt;
    for (size_t i = m_head; i < m_items.size(); ++i) {
        RItem& item = m_items[i];
        if (item.taken || !Matches(player, item.m.player)) continue;
        item.taken = true;
        // Copied out before clear() below can destroy the entry.
        TMess m = item.m;
        while (m_head < m_items.size() && m_items[m_head].taken) ++m_head;
        if (m_head == m_items.size()) {
            m_items.clear();
            m_head = 0;
        }
        return m;
    }
    return std::nullopt;
}

size_t CMessageQueue::Count(int32_t player) const {
    if (player < 0) return 0;
    size_t n = 0;
    for (size_t i = m_head; i < m_items.size(); ++i)
        n += !m_items[i].taken && Matches(player, m_items[i].m.player) ? 1 : 0;
    return n;
}

void CMessageQueue::Clear(int32_t player) {
    if (player < 0) return;
    for (size_t i = m_head; i < m_items.size(); ++i)
        if (Matches(player, m_items[i].m.player)) m_items[i].taken = true;
    Compact();
}

}  // namespace qr

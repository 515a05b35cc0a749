/*
 * Runs a multiplayer session in which one player is the host and the game frames of the others
 * pass through it. The game must set the address first, then create a session or find and join
 * one. Service drives everything: it polls the network, passes events through HandleEvent to
 * HostFrame or ClientFrame, and Deliver puts payloads into the message queue or the shared values.
 * The reading methods call Service first, so frames are handled only while the game makes such
 * calls or WaitFor runs. When the host is lost and migration is on, the remaining players agree on
 * a new one by lowest id.
 */
#include "multiplayer/DPlay_Main.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace qr {

namespace {

// Frames between the players' runners: a type byte, then its fields.
enum EFrame : uint8_t {
    FRAME_HELLO = 1,    // client to host: asks to join (or to rejoin a new host)
    FRAME_WELCOME = 2,  // host to client: its id and the players
    FRAME_REFUSE = 3,   // host to client: not admitted
    FRAME_JOINED = 4,   // host to clients: a player came
    FRAME_LEFT = 5,     // host to clients: a player went
    FRAME_GAME = 6,     // a payload from one player to one or all (always through the host)
};

constexpr char kQuery[4] = {'Q', 'R', 'M', 'Q'};
constexpr char kAnswer[4] = {'Q', 'R', 'M', 'A'};
constexpr int kFindMilliseconds = 300;
constexpr int kJoinMilliseconds = 3000;
constexpr int32_t kMaxSharedIndex = 1000000;
constexpr size_t kMaxPeers = 64;
constexpr size_t kMaxName = 1024;
// More frames than this from one client in one second drop it.
constexpr int kFloodLimit = 200000;

// Builds a frame byte by byte, each number low byte first. The constructor takes the first byte,
// so the session queries and answers pass the first letter of their four-byte mark there.
class CWriter {
public:
    explicit CWriter(uint8_t type) { m_bytes.push_back(type); }
    CWriter& U8(uint8_t v) { return m_bytes.push_back(v), *this; }
    // The comma operator fixes the order of the two writes: 300 goes out as 44, 1.
    CWriter& U16(uint16_t v) { return U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    CWriter& I32(int32_t v) {
        const uint32_t u = uint32_t(v);
        return U16(uint16_t(u)), U16(uint16_t(u >> 16));
    }
    CWriter& Text(std::string_view s) {
        // Cut before the length is written, so that length and bytes agree and CReader::Text does
        // not reject the name as too long.
        s = s.substr(0, kMaxName);
        U16(uint16_t(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    CWriter& Bytes(std::span<const uint8_t> b) {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Refers into the writer, so a result taken from a temporary writer must be copied or used
    // within the same statement.
    const std::vector<uint8_t>& Done() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads what the writer wrote; any read past the end makes it bad for good.
class CReader {
public:
    explicit CReader(std::span<const uint8_t> b) : m_b(b) {}
    bool Ok() const { return m_ok; }
    // Failed reads yield zeros or empty values, so callers read all the fields first and test
    // AtEnd or Ok once before using them. AtEnd also rejects extra bytes.
    bool AtEnd() const { return m_ok && m_at == m_b.size(); }
    uint8_t U8() { return Take(1) ? m_b[m_at - 1] : 0; }
    uint16_t U16() {
        // The low byte is read in a statement of its own, because the operands of | have no fixed
        // order of evaluation.
        const uint16_t lo = U8();
        return uint16_t(lo | uint16_t(U8()) << 8);
    }
    int32_t I32() {
        const uint32_t lo = U16();
        return int32_t(lo | uint32_t(U16()) << 16);
    }
    std::string Text() {
        const size_t n = U16();
        if (n > kMaxName || !Take(n)) return {};
        return std::string(reinterpret_cast<const char*>(&m_b[m_at - n]), n);
    }
    TGuid Guid() {
        TGuid g{};
        if (Take(16)) std::memcpy(g.data(), &m_b[m_at - 16], 16);
        return g;
    }
    std::span<const uint8_t> Rest() {
        if (!m_ok) return {};
        auto r = m_b.subspan(m_at);
        m_at = m_b.size();
        return r;
    }

private:
    bool Take(size_t n) {
        // m_at never exceeds the size, so the subtraction cannot wrap around, whereas m_at + n
        // might.
        if (!m_ok || m_b.size() - m_at < n) return m_ok = false;
        m_at += n;
        return true;
    }
    std::span<const uint8_t> m_b;
    size_t m_at = 0;
    bool m_ok = true;
};

// Drawn anew for each created session. SessionFind tells sessions apart by it, and HostHello
// refuses a client that means another one.
TGuid RandomGuid() {
    std::random_device device;
    TGuid g;
    for (auto& b : g) b = uint8_t(device());
    return g;
}

}  // namespace

// What the host knows of one connection.
struct CMultiplayer::RPeerState {
    int32_t player = 0;  // 0 until it joined
    int frames = 0;
    std::chrono::steady_clock::time_point window = std::chrono::steady_clock::now();
};

CMultiplayer& Multiplayer() {
    static CMultiplayer layer;
    return layer;
}

CMultiplayer::CMultiplayer() = default;
CMultiplayer::~CMultiplayer() = default;

// Accepts a host with an optional port after the last colon: "myhost:7000" gives port 7000, and
// without a colon the default port stays. A bad port returns false before anything is stored.
bool CMultiplayer::InitTcpip(const std::string& address) {
    if (m_connection != 0) return false;
    std::string host = address;
    uint16_t port = kDefaultSessionPort;
    const size_t colon = address.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = address.substr(colon + 1);
        char* end = nullptr;
        const long p = std::strtol(digits.c_str(), &end, 10);
        // The top value is 65534, not 65535, because session queries use the port one above.
        if (digits.empty() || *end || p < 1 || p > 65534) return false;
        host = address.substr(0, colon);
        port = uint16_t(p);
    }
    m_address = host;
    m_port = port;
    m_connection = 2;
    return true;
}

void CMultiplayer::End() {
    SessionEnd();
    m_connection = 0;
}

// Returns to the state without a session from any stage, joining included. The chosen address, the
// list of found sessions, the queued messages and the shared values are left as they are.
void CMultiplayer::Reset() {
    // Pending frames and disconnects have to go out before the network object is destroyed.
    if (m_net) m_net->Flush();
    m_net.reset();
    m_queries.reset();
    m_isHost = false;
    m_hostPeer = 0;
    m_session = 0;
    m_ownId = 0;
    m_hostId = 0;
    m_remote.clear();
    m_peers.clear();
    m_welcomed = false;
}

bool CMultiplayer::SessionCreate(const std::string& name, int32_t maxPlayers,
                                 const std::string& player) {
    if (m_connection == 0 || m_session != 0) return false;
    std::string error;
    m_net = net::CreateHost(m_port, kMaxPeers, error);
    if (!m_net) return false;
    // May fail without ending the creation: AnswerQueries then does nothing, and the session runs
    // but does not answer searches.
    m_queries = net::OpenDatagram(uint16_t(m_port + 1));
    m_isHost = true;
    m_instance = RandomGuid();
    m_sessionName = name;
    // 0 stands for no limit; HostHello checks for room only from 1 upwards.
    m_maxPlayers = maxPlayers >= 1 ? maxPlayers : 0;
    // The host is player 1 and the others count from 2. Id 0 is kept free, because it addresses
    // everyone and marks a connection that has not joined.
    m_ownId = m_hostId = 1;
    m_nextId = 2;
    m_ownName = player;
    m_session = 1;
    return true;
}

// Sends one query to the port above the session port and collects answers for the whole waiting
// time. The indices that SessionName and SessionJoin take refer to this list and change with the
// next search.
int32_t CMultiplayer::SessionFind() {
    if (m_connection == 0) return 0;
    m_sessions.clear();
    auto socket = net::OpenDatagram(0);
    if (!socket) return 0;
    const std::vector<uint8_t> query = CWriter(uint8_t(kQuery[0]))
                                           .U8(uint8_t(kQuery[1]))
                                           .U8(uint8_t(kQuery[2]))
                                           .U8(uint8_t(kQuery[3]))
                                           .U16(kSessionProtocol)
                                           .Bytes(m_game)
                                           .Done();
    socket->Send(m_address, uint16_t(m_port + 1), query);
    WaitFor(
        [&] {
            std::vector<uint8_t> data;
            std::string from;
            uint16_t fromPort;
            while (socket->Receive(data, from, fromPort)) {
                if (data.size() < 4 || std::memcmp(data.data(), kAnswer, 4) != 0) continue;
                CReader r(std::span<const uint8_t>(data).subspan(4));
                // Answers for another protocol or another game are skipped. The reads must follow
                // the order in which AnswerQueries writes.
                if (r.U16() != kSessionProtocol || r.Guid() != m_game) continue;
                RFoundSession s;
                s.instance = r.Guid();
                s.port = r.U16();
                s.name = r.Text();
                s.address = from;
                if (!r.AtEnd()) continue;
                // A session that answers more than once is listed once, by its instance.
                const bool seen =
                    std::any_of(m_sessions.begin(), m_sessions.end(),
                                [&](const auto& o) { return o.instance == s.instance; });
                if (!seen) m_sessions.push_back(s);
            }
            // Never reports done, so that WaitFor uses its full time and slower hosts are heard
            // too.
            return false;
        },
        kFindMilliseconds);
    return int32_t(m_sessions.size());
}

std::string CMultiplayer::SessionName(int32_t n) const {
    return n >= 0 && size_t(n) < m_sessions.size() ? m_sessions[size_t(n)].name : "";
}

// Carries this player's own listening port along with the identity, so that the others can reach
// it if it becomes host. A rejoinId of 0 asks for a new id. HostHello reads the fields in this
// order.
std::vector<uint8_t> CMultiplayer::Hello(int32_t rejoinId) const {
    return CWriter(FRAME_HELLO)
        .U16(kSessionProtocol)
        .Bytes(m_game)
        .Bytes(m_instance)
        .U16(m_net ? m_net->Port() : 0)
        .I32(rejoinId)
        .Text(m_ownName)
        .Done();
}

// Works in two waits of up to three seconds each: first for the connection, then, after the hello
// is sent, for the welcome. Both end early when m_hostPeer becomes 0, which is how HandleEvent and
// ClientFrame report a refusal or a lost connection.
bool CMultiplayer::ConnectTo(const std::string& address, uint16_t port, int32_t rejoinId) {
    net::TPeer peer = 0;
    if (!m_net || !m_net->Connect(address, port, peer)) return false;
    // Set before waiting, since HandleEvent ignores a client's connection events from any other
    // peer.
    m_hostPeer = peer;
    m_welcomed = false;
    m_hostConnected = false;
    if (!WaitFor([&] { return m_hostConnected || m_hostPeer == 0; }, kJoinMilliseconds) ||
        m_hostPeer == 0)
        return false;
    SendFrame(peer, Hello(rejoinId), true);
    m_net->Flush();
    return WaitFor([&] { return m_welcomed || m_hostPeer == 0; }, kJoinMilliseconds) && m_welcomed;
}

bool CMultiplayer::SessionJoin(int32_t n, const std::string& player) {
    if (m_connection == 0 || m_session != 0 || n < 0 || size_t(n) >= m_sessions.size())
        return false;
    const RFoundSession s = m_sessions[size_t(n)];
    std::string error;
    // A joining player opens a host of its own as well, because it may have to take over the
    // session later.
    m_net = net::CreateHost(0, kMaxPeers, error);
    if (!m_net) return false;
    m_instance = s.instance;
    m_ownName = player;
    m_session = 2;  // so that the welcome is taken as this session's
    if (!ConnectTo(s.address, s.port, 0)) {
        Reset();
        return false;
    }
    // The host sends its own record with an empty address, so the address that was just used is
    // filled in here.
    for (RPlayer& p : m_remote)
        if (p.id == m_hostId) p.address = s.address;
    return true;
}

void CMultiplayer::SessionEnd() {
    if (m_session == 0) return;
    if (m_net) {
        if (m_isHost)
            for (auto& [peer, state] : m_peers) m_net->Disconnect(peer);
        else if (m_hostPeer)
            m_net->Disconnect(m_hostPeer);
    }
    // Comes after the disconnects, because it flushes them and then drops the network object and
    // the peer list.
    Reset();
}

// Lists this player first, then the others. The result refers to m_found and is rebuilt by the
// next call.
const std::vector<RPlayer>& CMultiplayer::PlayerFind() {
    Service();
    m_found.clear();
    if (m_session == 0) return m_found;
    m_found.push_back({m_ownId, m_ownName, "", 0});
    m_found.insert(m_found.end(), m_remote.begin(), m_remote.end());
    return m_found;
}

void CMultiplayer::SendFrame(net::TPeer peer, const std::vector<uint8_t>& frame, bool reliable) {
    if (m_net) m_net->Send(peer, frame, reliable);
}

void CMultiplayer::SendToAllClients(const std::vector<uint8_t>& frame, bool reliable,
                                    net::TPeer except) {
    for (auto& [peer, state] : m_peers)
        if (state->player && peer != except) SendFrame(peer, frame, reliable);
}

// Sends to one player, or to all others when to is 0. A client hands the frame to the host and
// gets true without learning whether the addressee exists; the host knows its players and returns
// false for an unknown id.
bool CMultiplayer::MessageSend(int32_t to, int32_t id, const RValue& value, bool guaranteed) {
    if (m_connection == 0 || m_session == 0 || to < 0 || !m_net) return false;
    const std::vector<uint8_t> payload = EncodePayload({to, 1, id, value});
    // A message to oneself skips the network but still goes through encoding and Deliver, so long
    // strings are cut just as for others.
    if (to == m_ownId) {
        Deliver(m_ownId, payload);
        return true;
    }
    const std::vector<uint8_t> frame =
        CWriter(FRAME_GAME).I32(m_ownId).I32(to).Bytes(payload).Done();
    if (!m_isHost) {
        SendFrame(m_hostPeer, frame, guaranteed);
        return true;
    }
    if (to == 0) {
        SendToAllClients(frame, guaranteed, 0);
        return true;
    }
    for (auto& [peer, state] : m_peers)
        if (state->player == to) {
            SendFrame(peer, frame, guaranteed);
            return true;
        }
    return false;
}

// Sends the value to everyone and keeps it here as well, in a table indexed by the value's number.
// A failed check leaves both the network and the table alone.
bool CMultiplayer::DataWrite(int32_t index, const RValue& value) {
    if (m_connection == 0 || m_session == 0 || index < 0 || index > kMaxSharedIndex || !m_net)
        return false;
    const std::vector<uint8_t> payload = EncodePayload({0, 0, index, value});
    const std::vector<uint8_t> frame =
        CWriter(FRAME_GAME).I32(m_ownId).I32(0).Bytes(payload).Done();
    if (m_isHost)
        SendToAllClients(frame, m_dataGuaranteed, 0);
    else
        SendFrame(m_hostPeer, frame, m_dataGuaranteed);
    // The writer has to store its own copy, since HostFrame does not send a frame back to where it
    // came from.
    if (m_shared.size() <= size_t(index)) m_shared.resize(size_t(index) + 1);
    m_shared[size_t(index)] = value;
    return true;
}

RValue CMultiplayer::DataRead(int32_t index) {
    Service();
    // Outside a session, and for an index nobody has reached yet, the value is 0.
    if (m_session == 0 || index < 0 || size_t(index) >= m_shared.size()) return RValue(0.0);
    return m_shared[size_t(index)];
}

bool CMultiplayer::MessageReceive(int32_t from) {
    Service();
    std::optional<TMess> m = m_queue.Take(from);
    if (!m) return false;
    // The message taken here stays current until the next successful call; a false result leaves
    // the previous one in place.
    m_current = std::move(*m);
    return true;
}

size_t CMultiplayer::MessageCount(int32_t from) {
    Service();
    return m_queue.Count(from);
}

void CMultiplayer::MessageClear(int32_t from) {
    Service();
    m_queue.Clear(from);
}

// The common end for local and received payloads: kind 1 goes to the queue, kind 0 overwrites a
// shared value. One that does not decode is ignored, and so is a message the full queue turns
// away.
void CMultiplayer::Deliver(int32_t from, std::span<const uint8_t> payload) {
    std::optional<TMess> m = DecodePayload(payload);
    if (!m) return;
    // The sender comes from the caller, because the payload does not contain it.
    m->player = from;
    if (m->kind != 0) {
        m_queue.Append(std::move(*m));
        return;
    }
    // The index comes from another player, and the table grows to fit it, so the limit caps the
    // memory one update can claim.
    if (m->id < 0 || m->id > kMaxSharedIndex) return;
    if (m_shared.size() <= size_t(m->id)) m_shared.resize(size_t(m->id) + 1);
    m_shared[size_t(m->id)] = m->value;
}

// Handling an event can end the session and destroy m_net, so the loop and the flush test it
// again. It can also nest: losing the host leads through ConnectTo and WaitFor back into this
// method.
void CMultiplayer::Service() {
    if (!m_net) return;
    net::RNetEvent e;
    // Bounded, so that a flood cannot keep the game in here.
    for (int n = 0; n < 100000 && m_net && m_net->Poll(e, 0); ++n) HandleEvent(e);
    if (m_isHost) AnswerQueries();
    if (m_net) m_net->Flush();
}

void CMultiplayer::AnswerQueries() {
    if (!m_queries) return;
    std::vector<uint8_t> data;
    std::string from;
    uint16_t port;
    // At most 64 queries per call; the rest wait for the next one.
    for (int n = 0; n < 64 && m_queries->Receive(data, from, port); ++n) {
        if (data.size() < 4 || std::memcmp(data.data(), kQuery, 4) != 0) continue;
        CReader r(std::span<const uint8_t>(data).subspan(4));
        // AtEnd requires the query to be exactly the mark, protocol and game that SessionFind
        // sends.
        if (r.U16() != kSessionProtocol || r.Guid() != m_game || !r.AtEnd()) continue;
        const std::vector<uint8_t> answer = CWriter(uint8_t(kAnswer[0]))
                                                .U8(uint8_t(kAnswer[1]))
                                                .U8(uint8_t(kAnswer[2]))
                                                .U8(uint8_t(kAnswer[3]))
                                                .U16(kSessionProtocol)
                                                .Bytes(m_game)
                                                .Bytes(m_instance)
                                                .U16(m_net->Port())
                                                .Text(m_sessionName)
                                                .Done();
        m_queries->Send(from, port, answer);
    }
}

void CMultiplayer::HandleEvent(const net::RNetEvent& e) {
    switch (e.kind) {
        case net::RNetEvent::CONNECTED:
            if (m_isHost)
                m_peers[e.peer] = std::make_unique<RPeerState>();
            else if (e.peer == m_hostPeer)
                m_hostConnected = true;
            return;
        case net::RNetEvent::DISCONNECTED:
            if (m_isHost) {
                auto it = m_peers.find(e.peer);
                if (it == m_peers.end()) return;
                // The id is saved before the record is erased. A connection that never joined has
                // id 0 and leaves without an announcement.
                const int32_t id = it->second->player;
                m_peers.erase(it);
                if (id == 0) return;
                std::erase_if(m_remote, [&](const RPlayer& p) { return p.id == id; });
                SendToAllClients(CWriter(FRAME_LEFT).I32(id).Done(), true, 0);
            } else if (e.peer == m_hostPeer) {
                // The same event means two things: after the welcome the host is gone and a new
                // one may be chosen, before it the attempt to join has failed.
                if (m_welcomed)
                    LostHost();
                else
                    m_hostPeer = 0;  // refused or unreachable while joining
            }
            return;
        case net::RNetEvent::RECEIVED:
            HandleFrame(e.peer, e.data);
            return;
    }
}

// Only asks for the disconnect. The player leaves m_peers and m_remote in the DISCONNECTED case of
// HandleEvent.
void CMultiplayer::DropPeer(net::TPeer peer) {
    if (m_net) m_net->Disconnect(peer);
}

void CMultiplayer::HandleFrame(net::TPeer peer, std::span<const uint8_t> frame) {
    if (frame.empty()) return;
    if (m_isHost)
        HostFrame(peer, frame);
    else if (peer == m_hostPeer)
        ClientFrame(frame);
}

// Accepts a hello from a connection that has not joined and game frames from one that has.
// Anything else, a second hello included, drops the connection.
void CMultiplayer::HostFrame(net::TPeer peer, std::span<const uint8_t> frame) {
    auto it = m_peers.find(peer);
    if (it == m_peers.end()) return;
    RPeerState& state = *it->second;
    const auto now = std::chrono::steady_clock::now();
    // Frames are counted in windows of about a second: the first frame after more than a second
    // starts a new window and the count begins again.
    if (now - state.window > std::chrono::seconds(1)) {
        state.window = now;
        state.frames = 0;
    }
    if (++state.frames > kFloodLimit) return DropPeer(peer);
    if (frame[0] == FRAME_HELLO && state.player == 0) return HostHello(peer, frame.subspan(1));
    // Anything else counts only from a player of the session, and must be a payload.
    if (frame[0] != FRAME_GAME || state.player == 0) return DropPeer(peer);
    CReader r(frame.subspan(1));
    r.I32();  // the sender: the host knows it from the connection
    const int32_t to = r.I32();
    const std::span<const uint8_t> payload = r.Rest();
    // A payload that does not decode ends the connection here, before it reaches any other player.
    if (!r.Ok() || !DecodePayload(payload)) return DropPeer(peer);
    // The frame is written anew with the id that belongs to the connection, so the sender field
    // the client filled in has no effect.
    const std::vector<uint8_t> forward =
        CWriter(FRAME_GAME).I32(state.player).I32(to).Bytes(payload).Done();
    if (to == 0 || to == m_ownId) Deliver(state.player, payload);
    // Sent reliably whatever the sender chose, as the frame does not carry that choice. The sender
    // itself is left out.
    if (to == 0) return SendToAllClients(forward, true, peer);
    // An addressee that is not connected gets nothing, and the sender is not told.
    for (auto& [other, s] : m_peers)
        if (s->player == to) return SendFrame(other, forward, true);
}

// The record starts with the writer's type byte, here 0. The welcome keeps that byte and its
// reader skips it; the joined frame cuts it off.
std::vector<uint8_t> CMultiplayer::PlayerRecord(const RPlayer& p) const {
    return CWriter(0).I32(p.id).U16(p.port).Text(p.address).Text(p.name).Done();
}

// Admits a new player or takes back one that follows a change of host. The player is entered into
// m_remote before the welcome is built, and the others are told only when it is new.
void CMultiplayer::HostHello(net::TPeer peer, std::span<const uint8_t> body) {
    CReader r(body);
    const uint16_t version = r.U16();
    const TGuid game = r.Guid();
    const TGuid instance = r.Guid();
    const uint16_t port = r.U16();
    const int32_t rejoin = r.I32();
    const std::string name = r.Text();
    // Also covers a hello that is too short or too long, since failed reads only show up in AtEnd.
    if (!r.AtEnd() || version != kSessionProtocol || game != m_game || instance != m_instance) {
        SendFrame(peer, CWriter(FRAME_REFUSE).Done(), true);
        return DropPeer(peer);
    }
    // After a change of host the new host still lists the other players, so one that returns with
    // its old id is found here. Id 0 never matches.
    auto known = std::find_if(m_remote.begin(), m_remote.end(),
                              [&](const RPlayer& p) { return rejoin != 0 && p.id == rejoin; });
    const bool rejoining = known != m_remote.end();
    // The added 1 is the host, which is not in m_remote. With a limit of 4, three others make 3 +
    // 1 >= 4 and the next is refused; with two others one more fits.
    const bool full = m_maxPlayers >= 1 && int32_t(m_remote.size()) + 1 >= m_maxPlayers;
    if (!rejoining && full) {
        SendFrame(peer, CWriter(FRAME_REFUSE).Done(), true);
        return DropPeer(peer);
    }
    // A returning player keeps its id even when the session is full. Its address is taken from the
    // connection and only the port from the hello.
    RPlayer player{rejoining ? rejoin : m_nextId++, name, m_net->PeerAddress(peer), port};
    if (rejoining)
        *known = player;
    else
        m_remote.push_back(player);
    // From here on the connection counts as a player, so HostFrame accepts its game frames and
    // SendToAllClients includes it.
    m_peers[peer]->player = player.id;
    CWriter welcome(FRAME_WELCOME);
    // ClientFrame reads these fields in the same order; both sides have to change together.
    welcome.I32(player.id).I32(m_ownId).U8(m_migrate ? 1 : 0).I32(m_maxPlayers).Text(m_sessionName);
    welcome.U16(uint16_t(m_remote.size()));  // the host, and every other player
    welcome.Bytes(PlayerRecord({m_ownId, m_ownName, "", m_net->Port()}));
    // The new player is already in m_remote and is skipped, while the host's record takes its
    // place, so the count above is right: with three entries, one host and two others are sent.
    for (const RPlayer& p : m_remote)
        if (p.id != player.id) welcome.Bytes(PlayerRecord(p));
    SendFrame(peer, welcome.Done(), true);
    if (!rejoining) {
        CWriter joined(FRAME_JOINED);
        // subspan(1) drops the record's leading type byte, which the joined frame does not have.
        joined.Bytes(std::span<const uint8_t>(PlayerRecord(player)).subspan(1));
        SendToAllClients(joined.Done(), true, peer);
    }
}

// Handles what the host sends. Each case checks the reader before it changes the session, so a
// frame that ends too early has no effect.
void CMultiplayer::ClientFrame(std::span<const uint8_t> frame) {
    CReader r(frame.subspan(1));
    auto readPlayer = [&r] {
        RPlayer p;
        // Skips the type byte at the front of each record.
        r.U8();
        p.id = r.I32();
        p.port = r.U16();
        p.address = r.Text();
        p.name = r.Text();
        return p;
    };
    switch (frame[0]) {
        case FRAME_WELCOME: {
            if (m_welcomed) return;
            const int32_t own = r.I32();
            const int32_t host = r.I32();
            const bool migrate = r.U8() != 0;
            const int32_t max = r.I32();
            const std::string name = r.Text();
            const size_t count = r.U16();
            std::vector<RPlayer> players;
            // Stops at the first failed read, so a count larger than the frame holds does not fill
            // the list with empty players.
            for (size_t i = 0; i < count && r.Ok(); ++i) players.push_back(readPlayer());
            if (!r.AtEnd()) return;
            // The members change only after the whole welcome was read. m_welcomed comes last, and
            // ConnectTo waits for it.
            m_ownId = own;
            m_hostId = host;
            m_migrate = migrate;
            m_maxPlayers = max;
            m_sessionName = name;
            m_remote = std::move(players);
            m_welcomed = true;
            return;
        }
        case FRAME_REFUSE:
            // Ends the wait in ConnectTo, which then returns false.
            m_hostPeer = 0;
            return;
        case FRAME_JOINED: {
            RPlayer p;
            p.id = r.I32();
            p.port = r.U16();
            p.address = r.Text();
            p.name = r.Text();
            if (r.AtEnd() && p.id != m_ownId) m_remote.push_back(p);
            return;
        }
        case FRAME_LEFT: {
            const int32_t id = r.I32();
            if (r.AtEnd()) std::erase_if(m_remote, [&](const RPlayer& p) { return p.id == id; });
            return;
        }
        case FRAME_GAME: {
            const int32_t from = r.I32();
            // Skips the addressee, which mattered only to the host.
            r.I32();
            const std::span<const uint8_t> payload = r.Rest();
            if (r.Ok()) Deliver(from, payload);
            return;
        }
        default:
            return;
    }
}

// Removes the old host and, unless migration is on, ends the session. Otherwise the player with
// the lowest id takes over and the rest connect to it. No vote is needed, because players with the
// same list reach the same result: after host 1 leaves players 2, 3 and 5, player 2 is chosen.
void CMultiplayer::LostHost() {
    m_hostPeer = 0;
    if (m_session == 0) return;
    const int32_t oldHost = m_hostId;
    std::erase_if(m_remote, [&](const RPlayer& p) { return p.id == oldHost; });
    if (!m_migrate) return Reset();
    int32_t next = m_ownId;
    for (const RPlayer& p : m_remote) next = std::min(next, p.id);
    if (next == m_ownId) {
        if (!BecomeHost()) Reset();
        return;
    }
    const auto it = std::find_if(m_remote.begin(), m_remote.end(),
                                 [&](const RPlayer& p) { return p.id == next; });
    // Copied, because the welcome replaces m_remote while ConnectTo is still using the address.
    const RPlayer host = *it;
    m_hostId = next;
    m_welcomed = false;
    // Passing the own id asks the new host to keep it, so messages addressed to that id still
    // reach this player.
    if (!ConnectTo(host.address, host.port, m_ownId)) Reset();
}

// Goes on with the network object this player opened on joining, so the others reach it on the
// port they were given. m_remote keeps its entries, against which returning players are matched.
bool CMultiplayer::BecomeHost() {
    m_isHost = true;
    m_hostId = m_ownId;
    m_nextId = m_ownId + 1;
    // New ids start above all known ones: as player 2 with 3 and 5 still listed, the next id is 6.
    for (const RPlayer& p : m_remote) m_nextId = std::max(m_nextId, p.id + 1);
    m_queries = net::OpenDatagram(uint16_t(m_net->Port() + 1));
    return true;
}

// Waits without stopping the session: each round calls the optional m_wait hook, checks for the
// result, handles network events and sleeps for a millisecond. The condition is tested before the
// time limit, so a result that arrives at the last moment still counts.
bool CMultiplayer::WaitFor(const std::function<bool()>& done, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        if (m_wait) m_wait();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        Service();
        // Tested again right after Service, which is what usually changes the awaited state, to
        // save the sleep.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace qr

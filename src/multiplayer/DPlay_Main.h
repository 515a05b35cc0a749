// Multiplayer sessions of our own over the platform's connections: a host keeps
// the player list, gives out player ids and passes messages between players;
// sessions are found by a query for the game's GUID; when the host leaves a
// session that allows it, the player with the lowest id becomes the host.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/DPlay_Low.h"
#include "platform/Platform_Net.h"

namespace qr {

/// The port sessions use when the address names none.
constexpr uint16_t kDefaultSessionPort = 6510;
/// The version of our session protocol; peers of another version are refused.
constexpr uint16_t kSessionProtocol = 1;

using TGuid = std::array<uint8_t, 16>;

struct RFoundSession {
    TGuid instance{};
    std::string name;
    std::string address;
    uint16_t port = 0;
};

struct RPlayer {
    int32_t id = 0;
    std::string name;
    std::string address;  // where it accepts connections when it becomes the host
    uint16_t port = 0;
};

class CMultiplayer {
public:
    CMultiplayer();
    ~CMultiplayer();

    /// The game whose sessions are created and found.
    void SetGame(const TGuid& guid) { m_game = guid; }
    /// Called while a find or join waits for answers (tests run the other ends).
    void SetWaitHook(std::function<void()> hook) { m_wait = std::move(hook); }

    // Connections: 2 is TCP/IP; the others cannot connect on this system.
    bool InitTcpip(const std::string& address);
    int32_t ConnectStatus() const { return m_connection; }
    void End();

    void SetSessionMode(bool migrate) { m_migrate = migrate; }
    void SetDataMode(bool guaranteed) { m_dataGuaranteed = guaranteed; }
    bool SessionCreate(const std::string& name, int32_t maxPlayers, const std::string& player);
    int32_t SessionFind();
    std::string SessionName(int32_t n) const;
    bool SessionJoin(int32_t n, const std::string& player);
    int32_t SessionStatus() const { return m_session; }
    void SessionEnd();

    /// The own player, then every remote player.
    const std::vector<RPlayer>& PlayerFind();
    const std::vector<RPlayer>& Players() const { return m_found; }
    int32_t OwnId() const { return m_ownId; }

    bool DataWrite(int32_t index, const RValue& value);
    RValue DataRead(int32_t index);

    /// `to`: 0 all, else a player id (resolve names with PlayerFind first).
    bool MessageSend(int32_t to, int32_t id, const RValue& value, bool guaranteed);
    bool MessageReceive(int32_t from);
    size_t MessageCount(int32_t from);
    void MessageClear(int32_t from);
    const TMess& Current() const { return m_current; }

    /// Takes what arrived: connections, player changes, messages, queries. Runs
    /// at every step and before every read.
    void Service();

private:
    struct RPeerState;
    void Reset();
    void HandleEvent(const net::RNetEvent& e);
    void HandleFrame(net::TPeer peer, std::span<const uint8_t> frame);
    void HostFrame(net::TPeer peer, std::span<const uint8_t> frame);
    void ClientFrame(std::span<const uint8_t> frame);
    void HostHello(net::TPeer peer, std::span<const uint8_t> body);
    void Deliver(int32_t from, std::span<const uint8_t> payload);
    void SendFrame(net::TPeer peer, const std::vector<uint8_t>& frame, bool reliable);
    void SendToAllClients(const std::vector<uint8_t>& frame, bool reliable, net::TPeer except);
    void DropPeer(net::TPeer peer);
    void AnswerQueries();
    void LostHost();
    bool BecomeHost();
    bool ConnectTo(const std::string& address, uint16_t port, int32_t rejoinId);
    bool WaitFor(const std::function<bool()>& done, int milliseconds);
    std::vector<uint8_t> Hello(int32_t rejoinId) const;
    std::vector<uint8_t> PlayerRecord(const RPlayer& p) const;

    TGuid m_game{};
    std::function<void()> m_wait;
    int32_t m_connection = 0;
    int32_t m_session = 0;
    bool m_migrate = false;
    bool m_dataGuaranteed = true;
    std::string m_address;  // where sessions are looked for ("" every machine)
    uint16_t m_port = kDefaultSessionPort;

    std::unique_ptr<net::NetHost> m_net;       // the connections of this player
    std::unique_ptr<net::Datagram> m_queries;  // the host's answers to session queries
    bool m_isHost = false;
    net::TPeer m_hostPeer = 0;  // a client's connection to the host
    TGuid m_instance{};
    std::string m_sessionName;
    int32_t m_maxPlayers = 0;
    int32_t m_ownId = 0;
    std::string m_ownName;
    int32_t m_nextId = 1;
    int32_t m_hostId = 0;
    std::vector<RPlayer> m_remote;                              // every other player of the session
    std::map<net::TPeer, std::unique_ptr<RPeerState>> m_peers;  // the host's clients
    bool m_welcomed = false;
    bool m_hostConnected = false;

    std::vector<RFoundSession> m_sessions;
    std::vector<RPlayer> m_found;
    CMessageQueue m_queue;
    TMess m_current;
    std::vector<RValue> m_shared;
};

/// The one session layer of the running game.
CMultiplayer& Multiplayer();

}  // namespace qr

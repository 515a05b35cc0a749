// Connections on ENet (UDP with a reliable and an unreliable channel), session
// queries on plain UDP datagrams, and the local address from the interfaces.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <map>

#include "platform/Platform_Net.h"
#include "platform/null/Null_Net.h"

namespace qr::net {

namespace {

// Read when a host or datagram socket is created; those already open keep their kind.
bool g_loopback = false;

// The static runs enet_initialize once, at first need, and remembers a failure, so later calls do
// not try again.
bool StartEnet() {
    static const bool started = enet_initialize() == 0;
    return started;
}

// Both numbers must stay below the channel count of 2 given to enet_host_connect and
// enet_host_create. ENet orders packets per channel, so a lost reliable packet does not hold back
// the unreliable ones.
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;

// Owns the ENet host and gives callers small ids in place of peer pointers. The id is kept both in
// m_peers, to find the peer, and in peer->data, to name the peer of an event.
class CEnetHost : public NetHost {
public:
    explicit CEnetHost(ENetHost* host) : m_host(host) {}
    ~CEnetHost() override {
        // Nobody will poll after this, so the far sides are told at once without awaiting an
        // answer. The peers live inside the host, so this must come before enet_host_destroy.
        for (auto& [id, peer] : m_peers) enet_peer_disconnect_now(peer, 0);
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
    }

    bool Connect(const std::string& address, uint16_t port, TPeer& out) override {
        ENetAddress a{};
        if (enet_address_set_host(&a, address.empty() ? "127.0.0.1" : address.c_str()) != 0)
            return false;
        a.port = port;
        // This only starts the attempt, and is null when no peer slot is free. The outcome arrives
        // through Poll, as CONNECTED or DISCONNECTED with the id handed out here.
        ENetPeer* peer = enet_host_connect(m_host, &a, 2, 0);
        if (!peer) return false;
        out = Adopt(peer);
        return true;
    }

    void Send(TPeer id, std::span<const uint8_t> data, bool reliable) override {
        auto it = m_peers.find(id);
        if (it == m_peers.end()) return;
        ENetPacket* p =
            enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes over the packet only when the send succeeds; after a refusal, such as for a
        // peer not yet connected, it is still ours to free.
        if (p &&
            enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel, p) != 0)
            enet_packet_destroy(p);
    }

    void Disconnect(TPeer id) override {
        auto it = m_peers.find(id);
        if (it == m_peers.end()) return;
        // Packets already queued go out first. The id stays valid until Poll reports the
        // disconnection and removes it.
        enet_peer_disconnect_later(it->second, 0);
    }

    bool Poll(RNetEvent& out, uint32_t timeoutMs) override {
        ENetEvent e;
        while (enet_host_service(m_host, &e, timeoutMs) > 0) {
            // Only the first service call may wait; another turn of the loop must not add a second
            // timeout.
            timeoutMs = 0;
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    // For a connection begun by Connect, Adopt returns the id already given; an
                    // incoming peer gets a new one.
                    out = {RNetEvent::CONNECTED, Adopt(e.peer), {}};
                    return true;
                case ENET_EVENT_TYPE_DISCONNECT: {
                    const TPeer id = IdOf(e.peer);
                    m_peers.erase(id);
                    // ENet reuses peer slots, so an id left here would make Adopt give the next
                    // connection the old, erased id. It is read above before being cleared.
                    e.peer->data = nullptr;
                    out = {RNetEvent::DISCONNECTED, id, {}};
                    return true;
                }
                case ENET_EVENT_TYPE_RECEIVE:
                    // The bytes are copied into the event because the packet is destroyed right
                    // after.
                    out = {RNetEvent::RECEIVED, IdOf(e.peer),
                           std::vector<uint8_t>(e.packet->data,
                                                e.packet->data + e.packet->dataLength)};
                    enet_packet_destroy(e.packet);
                    return true;
                default:
                    break;
            }
        }
        return false;
    }

    void Flush() override { enet_host_flush(m_host); }
    uint16_t Port() const override { return m_host->address.port; }

    std::string PeerAddress(TPeer id) const override {
        auto it = m_peers.find(id);
        if (it == m_peers.end()) return "";
        char text[64] = {};
        enet_address_get_host_ip(&it->second->address, text, sizeof text);
        return text;
    }

private:
    TPeer Adopt(ENetPeer* peer) {
        if (peer->data) return IdOf(peer);
        // Counting starts at 1, which leaves a null peer->data to mean a peer without an id.
        const TPeer id = ++m_next;
        // The number itself is stored in the pointer, so there is nothing to allocate, free or
        // dereference.
        peer->data = reinterpret_cast<void*>(uintptr_t(id));
        m_peers[id] = peer;
        return id;
    }
    static TPeer IdOf(ENetPeer* peer) { return TPeer(reinterpret_cast<uintptr_t>(peer->data)); }

    ENetHost* m_host;
    std::map<TPeer, ENetPeer*> m_peers;
    TPeer m_next = 0;
};

class CUdpDatagram : public Datagram {
public:
    explicit CUdpDatagram(ENetSocket s) : m_socket(s) {}
    ~CUdpDatagram() override { enet_socket_destroy(m_socket); }

    void Send(const std::string& address, uint16_t port, std::span<const uint8_t> data) override {
        // ENetBuffer has no const form; sending only reads the bytes.
        ENetBuffer buffer{const_cast<uint8_t*>(data.data()), data.size()};
        ENetAddress a{};
        a.port = port;
        // An empty address means everyone: the data goes out as a broadcast and again to this
        // machine, so a local listener may see it twice. enet_address_set_host changes only the
        // host, and the port set above holds for both.
        if (address.empty()) {
            a.host = ENET_HOST_BROADCAST;
            enet_socket_send(m_socket, &a, &buffer, 1);
            enet_address_set_host(&a, "127.0.0.1");
        } else if (enet_address_set_host(&a, address.c_str()) != 0) {
            return;
        }
        enet_socket_send(m_socket, &a, &buffer, 1);
    }

    bool Receive(std::vector<uint8_t>& data, std::string& from, uint16_t& fromPort) override {
        uint8_t bytes[2048];
        ENetBuffer buffer{bytes, sizeof bytes};
        ENetAddress a{};
        const int n = enet_socket_receive(m_socket, &a, &buffer, 1);
        // The socket does not block, so 0 means nothing is waiting and a negative value an error.
        // Either way the outputs are left untouched.
        if (n <= 0) return false;
        data.assign(bytes, bytes + n);
        char text[64] = {};
        enet_address_get_host_ip(&a, text, sizeof text);
        from = text;
        fromPort = a.port;
        return true;
    }

private:
    ENetSocket m_socket;
};

}  // namespace

void UseLoopbackNet(bool on) {
    g_loopback = on;
}

std::unique_ptr<NetHost> CreateHost(uint16_t port, size_t peers, std::string& error) {
    if (g_loopback) return CreateLoopbackHost(port, peers, error);
    if (!StartEnet()) {
        error = "the network library did not start";
        return nullptr;
    }
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    a.port = port;
    // The two zeros set no bandwidth limit in either direction. `peers` caps the connections,
    // incoming and outgoing together.
    ENetHost* host = enet_host_create(&a, peers, 2, 0, 0);
    if (!host) {
        error = "port " + std::to_string(port) + " cannot be used";
        return nullptr;
    }
    return std::make_unique<CEnetHost>(host);
}

std::unique_ptr<Datagram> OpenDatagram(uint16_t port) {
    if (g_loopback) return OpenLoopbackDatagram(port);
    if (!StartEnet()) return nullptr;
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return nullptr;
    // Receive relies on the first option to return at once, and Send with an empty address on the
    // second, as the system refuses broadcasts without it.
    enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1);
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    a.port = port;
    if (enet_socket_bind(s, &a) != 0) {
        // No CUdpDatagram owns the socket yet, so it is closed by hand.
        enet_socket_destroy(s);
        return nullptr;
    }
    return std::make_unique<CUdpDatagram>(s);
}

std::string LocalIpv4Address() {
    ifaddrs* list = nullptr;
    std::string found = "127.0.0.1";
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        const uint32_t host = ntohl(in->sin_addr.s_addr);
        if ((host >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        found = text;
        break;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace qr::net

// Hosts and datagrams inside one process: every host and socket is found by its
// port, whatever address names it. Deliveries are queued at once and taken by
// the receiver's next Poll or Receive, in order; "reliable" changes nothing.
#include <deque>
#include <map>
#include <set>

#include "platform/null/Null_Net.h"

namespace qr::net {

namespace {

// Passes connections and messages between objects of one process by writing straight into the
// receiver's queue. A registry returned by Net maps port numbers to live hosts and sockets;
// objects enter it when constructed and leave it when destroyed, so Connect and Send need only a
// port. A connection is a pair of link entries, one in each host, each holding the other host and
// the id that host uses for it. The registry and queues have no lock, so their users must stay on
// one thread at a time.
class CLoopHost;
class CLoopDatagram;

struct RLoopNet {
    std::map<uint16_t, CLoopHost*> hosts;
    // Several sockets may share a port, and a datagram sent to it reaches each of them.
    std::map<uint16_t, std::set<CLoopDatagram*>> sockets;
    uint16_t nextPort = 40000;

    // Skips ports held by either map, so with 40000 taken by a socket, a host that asks for port 0
    // gets 40001.
    uint16_t FreePort() {
        while (hosts.count(nextPort) || sockets.count(nextPort)) ++nextPort;
        return nextPort++;
    }
};

// Never destroyed: hosts and sockets held by other statics (a game's session)
// deregister themselves at exit, after the order of static destruction has
// already taken a destroyed network's maps from under them.
RLoopNet& Net() {
    static RLoopNet* net = new RLoopNet;
    return *net;
}

class CLoopHost : public NetHost {
public:
    CLoopHost(uint16_t port, size_t peers) : m_port(port), m_capacity(peers) {
        Net().hosts[port] = this;
    }
    // Tells each connected host first, so that no link is left pointing at this one. Lost erases
    // from the other host's map, which leaves the map being walked here untouched.
    ~CLoopHost() override {
        for (auto& [id, link] : m_links)
            if (link.other) link.other->Lost(link.otherId);
        Net().hosts.erase(m_port);
    }

    bool Connect(const std::string&, uint16_t port, TPeer& peer) override {
        auto it = Net().hosts.find(port);
        // Connecting to oneself is refused: both ends would sit in one m_links, and Lost would
        // then change the map that the destructor is walking.
        if (it == Net().hosts.end() || it->second == this) return false;
        CLoopHost* other = it->second;
        if (other->m_links.size() >= other->m_capacity) return false;
        // Ids are counted per host, so the two ends may differ: a host that has already used 1 and
        // 2 calls the new peer 3, while a fresh one calls it 1.
        peer = ++m_next;
        const TPeer back = ++other->m_next;
        m_links[peer] = {other, back};
        other->m_links[back] = {this, peer};
        m_events.push_back({RNetEvent::CONNECTED, peer, {}});
        other->m_events.push_back({RNetEvent::CONNECTED, back, {}});
        return true;
    }

    void Send(TPeer peer, std::span<const uint8_t> data, bool) override {
        auto it = m_links.find(peer);
        if (it == m_links.end() || !it->second.other) return;
        it->second.other->m_events.push_back(
            {RNetEvent::RECEIVED, it->second.otherId, {data.begin(), data.end()}});
    }

    void Disconnect(TPeer peer) override {
        auto it = m_links.find(peer);
        if (it == m_links.end()) return;
        // The other end must be told before the erase, which makes the iterator invalid.
        if (it->second.other) it->second.other->Lost(it->second.otherId);
        m_links.erase(it);
        m_events.push_back({RNetEvent::DISCONNECTED, peer, {}});
    }

    // The wait time is ignored, since nothing could fill the queue while this call blocks its
    // thread.
    bool Poll(RNetEvent& event, uint32_t) override {
        if (m_events.empty()) return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

    void Flush() override {}
    uint16_t Port() const override { return m_port; }
    std::string PeerAddress(TPeer) const override { return "127.0.0.1"; }

private:
    struct RLink {
        CLoopHost* other = nullptr;
        TPeer otherId = 0;
    };

    // The other end went away.
    void Lost(TPeer peer) {
        // An id already gone adds no second DISCONNECTED event.
        if (!m_links.erase(peer)) return;
        m_events.push_back({RNetEvent::DISCONNECTED, peer, {}});
    }

    uint16_t m_port;
    size_t m_capacity;
    std::map<TPeer, RLink> m_links;
    std::deque<RNetEvent> m_events;
    TPeer m_next = 0;
};

class CLoopDatagram : public Datagram {
public:
    explicit CLoopDatagram(uint16_t port) : m_port(port) { Net().sockets[port].insert(this); }
    ~CLoopDatagram() override {
        auto& set = Net().sockets[m_port];
        set.erase(this);
        // An empty set left behind would make FreePort count the port as taken.
        if (set.empty()) Net().sockets.erase(m_port);
    }

    void Send(const std::string&, uint16_t port, std::span<const uint8_t> data) override {
        auto it = Net().sockets.find(port);
        if (it == Net().sockets.end()) return;
        for (CLoopDatagram* s : it->second)
            s->m_inbox.push_back({{data.begin(), data.end()}, m_port});
    }

    bool Receive(std::vector<uint8_t>& data, std::string& from, uint16_t& fromPort) override {
        if (m_inbox.empty()) return false;
        data = std::move(m_inbox.front().data);
        fromPort = m_inbox.front().port;
        from = "127.0.0.1";
        m_inbox.pop_front();
        return true;
    }

private:
    struct RItem {
        std::vector<uint8_t> data;
        uint16_t port;
    };
    uint16_t m_port;
    std::deque<RItem> m_inbox;
};

}  // namespace

std::unique_ptr<NetHost> CreateLoopbackHost(uint16_t port, size_t peers, std::string& error) {
    if (port == 0) port = Net().FreePort();
    // Only another host blocks the port; sockets are kept in a separate map.
    if (Net().hosts.count(port)) {
        error = "port " + std::to_string(port) + " cannot be used";
        return nullptr;
    }
    return std::make_unique<CLoopHost>(port, peers);
}

std::unique_ptr<Datagram> OpenLoopbackDatagram(uint16_t port) {
    if (port == 0) port = Net().FreePort();
    return std::make_unique<CLoopDatagram>(port);
}

}  // namespace qr::net

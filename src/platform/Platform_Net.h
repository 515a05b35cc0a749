// Networking for multiplayer sessions: hosts that connect to each other and send
// byte payloads reliably or not, datagrams for finding sessions, and the local
// address. The real backend speaks UDP (ENet for the connections); the loopback
// backend joins hosts inside one process, for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qr::net {

/// A connection of a host, from Connect or from an arriving CONNECTED event.
using TPeer = uint32_t;

struct RNetEvent {
    enum EKind { CONNECTED, DISCONNECTED, RECEIVED } kind = RECEIVED;
    TPeer peer = 0;
    std::vector<uint8_t> data;  // RECEIVED
};

/// One end of the connections: listens on its port and connects to others.
class NetHost {
public:
    virtual ~NetHost() = default;
    /// Starts a connection to `address` ("127.0.0.1", a host name) at `port`; the
    /// CONNECTED event (or DISCONNECTED) follows. False when it cannot start.
    virtual bool Connect(const std::string& address, uint16_t port, TPeer& peer) = 0;
    /// Queues a payload; the next Poll or Flush sends it.
    virtual void Send(TPeer peer, std::span<const uint8_t> data, bool reliable) = 0;
    virtual void Disconnect(TPeer peer) = 0;
    /// The next event, waiting up to `timeoutMs` for one; false when none came.
    virtual bool Poll(RNetEvent& event, uint32_t timeoutMs) = 0;
    virtual void Flush() = 0;
    virtual uint16_t Port() const = 0;
    /// The peer's address as dotted text.
    virtual std::string PeerAddress(TPeer peer) const = 0;
};

/// Datagrams for the session queries: sent to one address or, with an empty
/// address, to every machine of the local network and to this one.
class Datagram {
public:
    virtual ~Datagram() = default;
    virtual void Send(const std::string& address, uint16_t port, std::span<const uint8_t> data) = 0;
    /// A waiting datagram with its sender; false when none is waiting.
    virtual bool Receive(std::vector<uint8_t>& data, std::string& fromAddress,
                         uint16_t& fromPort) = 0;
};

/// A host listening on `port` (0: a free port) for up to `peers` connections;
/// null when it cannot be made (the port is taken), with the reason in `error`.
std::unique_ptr<NetHost> CreateHost(uint16_t port, size_t peers, std::string& error);
/// A datagram socket bound to `port` (0: a free port); null when it cannot be.
std::unique_ptr<Datagram> OpenDatagram(uint16_t port);
/// The machine's first IPv4 address that is not a loopback one, else "127.0.0.1".
std::string LocalIpv4Address();

/// Hosts and datagrams of this process only (tests): while on, CreateHost and
/// OpenDatagram make in-process ones that reach each other by port on any address.
void UseLoopbackNet(bool on);

}  // namespace qr::net

// The in-process hosts and datagrams that UseLoopbackNet switches to.
#pragma once

#include "platform/Platform_Net.h"

namespace qr::net {

std::unique_ptr<NetHost> CreateLoopbackHost(uint16_t port, size_t peers, std::string& error);
std::unique_ptr<Datagram> OpenLoopbackDatagram(uint16_t port);

}  // namespace qr::net

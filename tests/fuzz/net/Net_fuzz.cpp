// Whatever a peer may send: the bytes are decoded as a payload, and sent as
// frames to a session's host and to a joined player over the loopback network.
#include <cstddef>
#include <cstdint>
#include <span>

#include "multiplayer/DPlay_Low.h"
#include "multiplayer/DPlay_Main.h"

namespace {

const qr::TGuid kGame = {7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qr::DecodePayload(std::span<const uint8_t>(data, size));
    qr::net::UseLoopbackNet(true);
    {
        qr::CMultiplayer host;
        host.SetGame(kGame);
        host.InitTcpip("127.0.0.1:7100");
        host.SessionCreate("s", 0, "h");
        std::string error;
        auto peer = qr::net::CreateHost(0, 4, error);
        qr::net::TPeer link = 0;
        if (peer && peer->Connect("127.0.0.1", 7100, link)) {
            // The first byte splits the input into two frames.
            const size_t cut = size ? data[0] % (size + 1) : 0;
            peer->Send(link, std::span<const uint8_t>(data, cut), true);
            host.Service();
            peer->Send(link, std::span<const uint8_t>(data + cut, size - cut), true);
            host.Service();
            qr::net::RNetEvent e;
            while (peer->Poll(e, 0)) {
            }
        }
        host.MessageReceive(0);
        host.DataRead(0);
    }
    qr::net::UseLoopbackNet(false);
    return 0;
}

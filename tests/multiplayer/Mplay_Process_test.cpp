// Two runners on this machine's loopback address: one creates a session, the
// other finds and joins it; messages and shared values go both ways and the
// host sees the visitor leave. Every run is bounded in steps and in time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MultiplayerProcess, TwoRunnersTalkOverLoopback) {
    std::string folder = (fs::temp_directory_path() / "qr_mplay_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string bin = std::string(QR_BINARY_DIR) + "/bin/";
    const std::string project = std::string(QR_SOURCE_DIR) + "/tests/multiplayer/duel";
    const std::string game = folder + "/duel.game";
    ASSERT_EQ(
        std::system(
            ("'" + bin + "qpack' build '" + project + "' -o '" + game + "' > /dev/null").c_str()),
        0);
    // A port of this run's own, so that runs in parallel do not meet.
    const std::string address = "127.0.0.1:" + std::to_string(20000 + getpid() % 10000 * 2);
    const std::string run = "timeout 60 '" + bin + "qrunner' --headless --realtime '" + game + "' ";
    const std::string script = "cd '" + folder + "' && (" + run + "host " + address +
                               " > host.txt 2>&1 & sleep 0.5; " + run + "client " + address +
                               " > client.txt 2>&1; wait)";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(Read(folder + "/host.txt"),
              "host init 1 status 2\ncreate 1\nhost got 7 hello from visitor\nhost reads 42\n"
              "host alone again\n");
    EXPECT_EQ(Read(folder + "/client.txt"),
              "client init 1 status 2\nfound duel\njoin 1\nplayers 2 visitor hosting\n"
              "client got 8 1.25 from hosting\nclient reads shared\n");
    fs::remove_all(folder);
}

}  // namespace

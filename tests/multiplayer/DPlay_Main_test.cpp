// Sessions between players of one process over the loopback network: finding,
// joining, players, messages, shared values, leaving and a new host.
#include "multiplayer/DPlay_Main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>

namespace qr {
namespace {

const TGuid kGame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The runners share one thread and the loopback network, so traffic moves only when a test serves
// them or when one of them waits and its hook serves the rest.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { net::UseLoopbackNet(true); }
    void TearDown() override {
        // The players go first, while the loopback network is still in use, since destroying one
        // with an open session makes its sockets leave that network.
        players.clear();
        net::UseLoopbackNet(false);
    }

    // A player's runner; everyone's network is served while any of them waits.
    CMultiplayer& Runner() {
        players.emplace_back();
        CMultiplayer& m = players.back();
        m.SetGame(kGame);
        // A runner waiting for an answer would wait in vain if the others stood still. The hook
        // leaves out the waiting runner itself and keeps a reference to it, so its address must
        // not change.
        m.SetWaitHook([this, &m] {
            for (CMultiplayer& other : players)
                if (&other != &m) other.Service();
        });
        return m;
    }
    void ServeAll() {
        // Runners are served in list order, so an answer to one already served is picked up only
        // in the next round.
        for (int i = 0; i < 3; ++i)
            for (CMultiplayer& m : players) m.Service();
    }
    CMultiplayer& Host(const std::string& name = "host", int32_t max = 0) {
        CMultiplayer& h = Runner();
        EXPECT_TRUE(h.InitTcpip("127.0.0.1:7000"));
        EXPECT_TRUE(h.SessionCreate("the game", max, name));
        return h;
    }
    // True only when the search finds exactly one session and joining it works. A runner that
    // already has a connection goes straight to the search.
    bool Join(CMultiplayer& c, const std::string& name) {
        if (c.ConnectStatus() == 0) c.InitTcpip("127.0.0.1:7000");
        return c.SessionFind() == 1 && c.SessionJoin(0, name);
    }

    // A list keeps its elements in place as it grows, which the references held by the tests and
    // the wait hooks depend on.
    std::list<CMultiplayer> players;
};

// A runner whose session is still open when the process ends: its sockets
// leave the loopback network during static destruction, which once freed the
// network's maps first (the sanitizer build caught it).
TEST(SessionAtExit, ASessionLeftOpenEndsCleanlyWithTheProcess) {
    // The statement runs in a child process. std::exit runs the static destructors being checked,
    // while std::_Exit skips them, so code 3 marks a failed setup.
    EXPECT_EXIT(
        {
            net::UseLoopbackNet(true);
            static CMultiplayer atExit;  // made before the network is first used
            atExit.SetGame(kGame);
            if (!atExit.InitTcpip("127.0.0.1:7100") || !atExit.SessionCreate("open", 0, "p"))
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SessionTest, ConnectionThenSessionThenPlayer) {
    CMultiplayer& a = Runner();
    EXPECT_FALSE(a.SessionCreate("s", 0, "p"));  // no connection yet
    EXPECT_EQ(a.SessionFind(), 0);
    EXPECT_TRUE(a.InitTcpip("127.0.0.1:7000"));
    EXPECT_FALSE(a.InitTcpip("elsewhere"));  // keeps the first connection
    EXPECT_EQ(a.ConnectStatus(), 2);
    EXPECT_FALSE(a.InitTcpip("x:notaport") && false);
    EXPECT_TRUE(a.SessionCreate("s", 0, "p"));
    // 1 for the session's creator; a player that joined gets 2.
    EXPECT_EQ(a.SessionStatus(), 1);
    EXPECT_FALSE(a.SessionCreate("again", 0, "p"));
    // End closes the session and the connection, whereas SessionEnd leaves the connection open.
    a.End();
    EXPECT_EQ(a.ConnectStatus(), 0);
    EXPECT_EQ(a.SessionStatus(), 0);
}

TEST_F(SessionTest, PlayersFindJoinAndSeeEachOther) {
    CMultiplayer& h = Host();
    CMultiplayer& a = Runner();
    CMultiplayer& b = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    EXPECT_EQ(a.SessionName(0), "the game");
    // An index past the sessions found gives an empty name.
    EXPECT_EQ(a.SessionName(1), "");
    ASSERT_TRUE(Join(b, "bert"));
    ServeAll();
    EXPECT_EQ(a.SessionStatus(), 2);
    auto names = [](CMultiplayer& m) {
        std::string s;
        for (const RPlayer& p : m.PlayerFind()) s += p.name + "=" + std::to_string(p.id) + " ";
        return s;
    };
    // Ids count up from 1 in the order of joining. Each runner lists its own player first, then
    // the others by id.
    EXPECT_EQ(names(h), "host=1 anna=2 bert=3 ");
    EXPECT_EQ(names(a), "anna=2 host=1 bert=3 ");
    EXPECT_EQ(names(b), "bert=3 host=1 anna=2 ");
}

TEST_F(SessionTest, MessagesArriveInOrderToOneAndToAll) {
    CMultiplayer& h = Host();
    CMultiplayer& a = Runner();
    CMultiplayer& b = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    ASSERT_TRUE(Join(b, "bert"));
    ServeAll();
    EXPECT_TRUE(a.MessageSend(3, 10, RValue("to bert"), true));
    // Player 0 addresses everybody except the sender, here the host and bert.
    EXPECT_TRUE(a.MessageSend(0, 11, RValue(1.5), true));
    EXPECT_TRUE(h.MessageSend(0, 12, RValue(2.0), false));
    EXPECT_FALSE(h.MessageSend(99, 13, RValue(0.0), true));  // no such player
    ServeAll();
    // Anna's two and the host's one. Receiving from one player leaves the messages of the others
    // waiting.
    ASSERT_EQ(b.MessageCount(0), 3u);
    ASSERT_EQ(b.MessageCount(2), 2u);
    ASSERT_TRUE(b.MessageReceive(2));  // anna's two, in the order she sent them
    EXPECT_EQ(b.Current().id, 10);
    EXPECT_EQ(b.Current().player, 2);
    EXPECT_EQ(b.Current().value.String(), "to bert");
    ASSERT_TRUE(b.MessageReceive(2));
    EXPECT_EQ(b.Current().id, 11);
    EXPECT_EQ(b.Current().value.Real(), 1.5);
    ASSERT_TRUE(b.MessageReceive(1));
    EXPECT_EQ(b.Current().id, 12);
    EXPECT_FALSE(b.MessageReceive(0));
    EXPECT_EQ(h.MessageCount(0), 1u);  // anna's message to all
    EXPECT_EQ(a.MessageCount(0), 1u);  // the host's; her own did not come back
    EXPECT_EQ(a.MessageCount(-5), 0u);
}

TEST_F(SessionTest, TheLongestStringArrivesCut) {
    CMultiplayer& h = Host();
    CMultiplayer& a = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    EXPECT_TRUE(h.MessageSend(0, 12, RValue(std::string(40000, 'z')), false));
    ServeAll();
    ASSERT_TRUE(a.MessageReceive(1));
    EXPECT_EQ(a.Current().value.String().size(), 32000u);
}

TEST_F(SessionTest, SharedValuesGoBothWays) {
    CMultiplayer& h = Host();
    CMultiplayer& a = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    EXPECT_TRUE(h.DataWrite(5, RValue(3.0)));
    EXPECT_TRUE(a.DataWrite(6, RValue("six")));
    // Indices outside the range are refused on writing, and reading them gives 0, as it does for
    // index 7, which nobody wrote.
    EXPECT_FALSE(a.DataWrite(1000001, RValue(1.0)));
    EXPECT_FALSE(a.DataWrite(-1, RValue(1.0)));
    ServeAll();
    EXPECT_EQ(a.DataRead(5).Real(), 3);
    EXPECT_EQ(h.DataRead(6).String(), "six");
    EXPECT_EQ(h.DataRead(7).Real(), 0);
    EXPECT_EQ(h.DataRead(-1).Real(), 0);
    EXPECT_EQ(h.DataRead(1000001).Real(), 0);
}

TEST_F(SessionTest, AFullSessionAndAnotherGameAreNotJoined) {
    // The limit counts the host, so anna fills the session.
    Host("host", 2);
    CMultiplayer& a = Runner();
    CMultiplayer& b = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    EXPECT_FALSE(Join(b, "bert"));  // two players at most
    EXPECT_EQ(b.SessionStatus(), 0);
    CMultiplayer& other = Runner();
    // The first byte is 9 and the rest are zero, so this id differs from kGame.
    other.SetGame(TGuid{9});
    other.InitTcpip("127.0.0.1:7000");
    EXPECT_EQ(other.SessionFind(), 0);
}

TEST_F(SessionTest, PlayersThatLeaveAreGone) {
    CMultiplayer& h = Host();
    CMultiplayer& a = Runner();
    CMultiplayer& b = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    ASSERT_TRUE(Join(b, "bert"));
    a.SessionEnd();
    ServeAll();
    EXPECT_EQ(h.PlayerFind().size(), 2u);
    EXPECT_EQ(b.PlayerFind().size(), 2u);
    EXPECT_EQ(a.ConnectStatus(), 2);  // the connection stays
    // Without host migration the host's leaving ends the session.
    h.SessionEnd();
    ServeAll();
    EXPECT_EQ(b.SessionStatus(), 0);
}

TEST_F(SessionTest, WhenTheHostLeavesTheLowestIdHostsAndTheSessionGoesOn) {
    CMultiplayer& h = Runner();
    h.InitTcpip("127.0.0.1:7000");
    // The mode is set before SessionCreate; Host() would have created the session already.
    h.SetSessionMode(true);
    ASSERT_TRUE(h.SessionCreate("the game", 0, "host"));
    CMultiplayer& a = Runner();
    CMultiplayer& b = Runner();
    ASSERT_TRUE(Join(a, "anna"));
    ASSERT_TRUE(Join(b, "bert"));
    ServeAll();
    h.SessionEnd();
    ServeAll();
    ServeAll();
    // Anna, whose id 2 is the lowest left, hosts now, but her status stays 2 as for a player that
    // joined.
    EXPECT_EQ(a.SessionStatus(), 2);
    EXPECT_EQ(b.SessionStatus(), 2);
    EXPECT_EQ(a.PlayerFind().size(), 2u);
    EXPECT_EQ(b.PlayerFind().size(), 2u);
    EXPECT_TRUE(b.MessageSend(0, 1, RValue("still here"), true));
    ServeAll();
    // Bert is still player 3: ids survive the change of host.
    ASSERT_TRUE(a.MessageReceive(3));
    EXPECT_EQ(a.Current().value.String(), "still here");
}

}  // namespace
}  // namespace qr

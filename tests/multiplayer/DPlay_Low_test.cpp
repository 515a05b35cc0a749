// The payload codec and the message queue.
#include "multiplayer/DPlay_Low.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(Payload, RoundTripsRealsAndStringsAndCutsLongStrings) {
    const RValue values[] = {RValue(2.5), RValue(-0.0), RValue("hello"), RValue(""),
                             RValue(std::string(40000, 'x'))};
    for (const RValue& v : values) {
        const auto bytes = EncodePayload({7, 1, -42, v});
        const auto m = DecodePayload(bytes);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind, 1);
        EXPECT_EQ(m->id, -42);
        EXPECT_EQ(m->player, 0);  // the sender travels outside the payload
        if (v.IsString()) {
            // The string of 40000 characters comes back as its first 32000; the shorter ones are
            // unchanged, as substr stops at their end.
            EXPECT_EQ(m->value.String(), v.String().substr(0, 32000));
        } else {
            EXPECT_EQ(m->value.Real(), v.Real());
        }
    }
    // One byte of kind, four of id, one flag at offset 5 and eight for the real make 14. The
    // player takes no bytes.
    EXPECT_EQ(EncodePayload({0, 0, 3, RValue(1.0)}).size(), 14u);
}

TEST(Payload, BytesThatAreNotExactlyOnePayloadAreRefused) {
    std::vector<uint8_t> real = EncodePayload({0, 1, 1, RValue(1.0)});
    std::vector<uint8_t> text = EncodePayload({0, 1, 1, RValue("abc")});
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty", {}},
        {"short real", {real.begin(), real.end() - 1}},
        {"long real",
         [&] {
             auto b = real;
             // A trailing byte is refused as well: a real must be exactly 14 bytes long.
             b.push_back(0);
             return b;
         }()},
        {"kind 2",
         [&] {
             auto b = real;
             b[0] = 2;
             return b;
         }()},
        {"flag 2",
         [&] {
             auto b = real;
             b[5] = 2;
             return b;
         }()},
        {"short string", {text.begin(), text.end() - 1}},
        {"negative length",
         [&] {
             auto b = text;
             // A string's length is the four bytes at offsets 6 to 9, lowest first, so 0x80 in the
             // last one sets the sign bit.
             b[9] = 0x80;
             return b;
         }()},
        {"length past 32000",
         [&] {
             auto b = text;
             // The length 3 becomes 0x7d03 = 32003, just over the limit of 32000.
             b[7] = 0x7d;
             b[8] = 0;
             return b;
         }()},
    };
    for (const Row& r : rows) EXPECT_FALSE(DecodePayload(r.bytes)) << r.what;
}

TMess From(int32_t player, int32_t id) {
    return {player, 1, id, RValue(double(id))};
}

TEST(Queue, TakesInArrivalOrderByPlayer) {
    CMessageQueue q;
    q.Append(From(5, 1));
    q.Append(From(6, 2));
    q.Append(From(5, 3));
    EXPECT_EQ(q.Count(5), 2u);
    // 0 stands for messages from whichever player, while -5 matches nobody.
    EXPECT_EQ(q.Count(0), 3u);
    EXPECT_EQ(q.Count(-5), 0u);
    EXPECT_FALSE(q.Take(-5));
    EXPECT_EQ(q.Take(6)->id, 2);
    // Taking 2 from the middle left 1 and 3 in their order; Clear(5) then drops 3.
    EXPECT_EQ(q.Take(0)->id, 1);
    q.Clear(5);
    EXPECT_EQ(q.Count(0), 0u);
    EXPECT_FALSE(q.Take(0));
}

TEST(Queue, AFullQueueDropsTakenEntriesThenNewMessages) {
    CMessageQueue q;
    for (int i = 0; i < 4000; ++i) ASSERT_TRUE(q.Append(From(1, i)));
    EXPECT_FALSE(q.Append(From(1, 4000)));  // nothing taken: dropped
    q.Take(1);
    q.Take(1);
    EXPECT_TRUE(q.Append(From(2, 9)));  // two taken entries make room
    // 4000, less the two taken, plus the new one.
    EXPECT_EQ(q.Size(), 3999u);
    // Ids 0 and 1 were taken above, so 2 is the oldest left: making room keeps the order.
    EXPECT_EQ(q.Take(0)->id, 2);
    EXPECT_EQ(q.Count(2), 1u);
}

}  // namespace
}  // namespace qr

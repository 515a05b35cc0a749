/*
 * Checks how a CStream turns bytes into typed values and back: where a read leaves the position,
 * which malformed input throws StreamError, and how blocks, hex text and bitmaps come through a
 * round trip. A typical test fills a stream, sets the position back to 0 and reads in the order of
 * the writes, since reading goes on from the one position the stream keeps. The Scramble tests
 * pair a scrambler with its inverse, compare the result with the starting bytes and look at the
 * bytes outside the scrambled range as well.
 */
#include "support/Support_Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qr {
namespace {

CStream Bytes(std::vector<uint8_t> b) {
    return CStream(std::move(b));
}

// Integers are four bytes, lowest first, so FE FF FF FF is -2. A bool takes a whole four-byte
// integer too: 2 is true but -1 is false, so a plain non-zero test would fail here. A negative
// string length gives an empty string and consumes only the length.
TEST(Stream, TypedReads) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(CStream&)> check;
        // Position expected after the read. Rows with spare bytes at the end show that a read
        // stops at its own length: a block of 2 ends at 4 + 2 = 6 and leaves the 9 unread.
        size_t endPos;
    };
    const std::vector<Row> rows = {
        {"int -2", {0xFE, 0xFF, 0xFF, 0xFF}, [](CStream& s) { EXPECT_EQ(s.ReadInt(), -2); }, 4},
        {"bool 2 is true", {2, 0, 0, 0}, [](CStream& s) { EXPECT_TRUE(s.ReadBool()); }, 4},
        {"bool -1 is false",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](CStream& s) { EXPECT_FALSE(s.ReadBool()); },
         4},
        {"real 1.5",
         {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
         [](CStream& s) { EXPECT_EQ(s.ReadReal(), 1.5); },
         8},
        {"string ab",
         {2, 0, 0, 0, 'a', 'b'},
         [](CStream& s) { EXPECT_EQ(s.ReadString(), "ab"); },
         6},
        {"string length -5 is empty",
         {0xFB, 0xFF, 0xFF, 0xFF, 'x'},
         [](CStream& s) { EXPECT_EQ(s.ReadString(), ""); },
         4},
        {"block of 0",
         {0, 0, 0, 0, 9},
         [](CStream& s) { EXPECT_EQ(s.ReadBlock()->Size(), 0u); },
         4},
        {"block of 2",
         {2, 0, 0, 0, 7, 8, 9},
         [](CStream& s) {
             // The block is a stream of its own that starts at position 0. Reading from it must
             // not move the outer stream, whose position is still expected to be 6 afterwards.
             auto b = s.ReadBlock();
             EXPECT_EQ(b->Size(), 2u);
             EXPECT_EQ(b->Position(), 0u);
             EXPECT_EQ(b->ReadByte(), 7);
         },
         6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CStream s = Bytes(row.bytes);
        row.check(s);
        EXPECT_EQ(s.Position(), row.endPos);
    }
}

// The start of the row's name picks the method to call, so a new row must begin with int, string,
// compressed or take, or it falls through to ReadBlock. A negative length throws for blocks, while
// for strings it reads as empty.
TEST(Stream, ReadErrors) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> rows = {
        {"int short", {1, 2, 3}},
        {"string past the end", {5, 0, 0, 0, 'a', 'b'}},
        {"negative block", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"block past the end", {9, 0, 0, 0, 1}},
        {"compressed block not zlib", {3, 0, 0, 0, 1, 2, 3}},
        {"take negative block", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"take block past the end", {9, 0, 0, 0, 1}},
    };
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        CStream s = Bytes(bytes);
        EXPECT_THROW(
            {
                if (std::string(name).starts_with("int"))
                    s.ReadInt();
                else if (std::string(name).starts_with("string"))
                    s.ReadString();
                else if (std::string(name).starts_with("compressed"))
                    s.ReadCompressedBlock();
                else if (std::string(name).starts_with("take"))
                    s.TakeBlock();
                else
                    s.ReadBlock();
            },
            StreamError);
    }
}

TEST(Stream, WriteThenRead) {
    CStream s;
    s.WriteInt(-7);
    s.WriteReal(-0.25);
    s.WriteBool(true);
    s.WriteString("hello");
    CStream inner;
    inner.WriteString("inside");
    // inner is passed without being rewound and its string still comes back, so the block must
    // hold the whole contents and not just what is left to read.
    s.WriteCompressedBlock(inner);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInt(), -7);
    EXPECT_EQ(s.ReadReal(), -0.25);
    EXPECT_TRUE(s.ReadBool());
    EXPECT_EQ(s.ReadString(), "hello");
    EXPECT_EQ(s.ReadCompressedBlock()->ReadString(), "inside");
    // Nothing left over means the reads consumed exactly what the writes produced.
    EXPECT_EQ(s.Remaining(), 0u);
}

// A small block is copied; one that is most of the stream takes its buffer over,
// and reading goes on after it either way.
TEST(Stream, TakeBlock) {
    // With size 1000 the stream is 8 + 1004 + 8 + 100 = 1120 bytes, so the block is most of it;
    // with size 3 the block is 3 bytes out of 123.
    for (const size_t size : {size_t(3), size_t(1000)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> block(size);
        for (size_t i = 0; i < size; ++i) block[i] = uint8_t(i * 7);
        CStream s;
        s.WriteString("head");
        s.WriteBlock(CStream(block));
        s.WriteString("tail");
        for (int i = 0; i < 100; ++i) s.WriteByte(uint8_t(i));
        s.SetPosition(0);
        EXPECT_EQ(s.ReadString(), "head");
        EXPECT_EQ(s.TakeBlock(), block);
        EXPECT_EQ(s.ReadString(), "tail");
        // The trailing bytes count up from 0, so the number left and the value of the next one
        // together prove that the position is right after the block was taken out.
        EXPECT_EQ(s.Remaining(), 100u);
        EXPECT_EQ(s.ReadByte(), 0);
    }
}

TEST(Stream, Hex) {
    CStream s = Bytes({0, 171, 255});
    EXPECT_EQ(StreamToHex(s), "00ABFF");
    CStream back;
    HexToStream(back, "00ABFF");
    EXPECT_EQ(back.Bytes(), (std::vector<uint8_t>{0, 171, 255}));
    // The odd last digit is dropped, which leaves AB = 171, and the result replaces the three
    // bytes that back held from the call before.
    HexToStream(back, "ABC");
    EXPECT_EQ(back.Bytes(), (std::vector<uint8_t>{171}));
    EXPECT_THROW(HexToStream(back, "0G"), StreamError);
}

TEST(Stream, OptionalBitmap) {
    TBitmap32 bmp;
    bmp.Resize(3, 2);
    for (size_t i = 0; i < bmp.pixels.size(); ++i) bmp.pixels[i] = uint8_t(i * 7);
    CStream s;
    s.WriteBitmap(&bmp);
    s.WriteBitmap(nullptr);
    CStream junk;
    junk.WriteString("not a bitmap");
    // Builds by hand what ReadBitmap expects, a true flag and then a compressed block, but the
    // block unpacks to text instead of an image.
    s.WriteBool(true);
    s.WriteCompressedBlock(junk);
    s.WriteInt(42);
    s.SetPosition(0);
    auto first = s.ReadBitmap();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(first->pixels, bmp.pixels);
    EXPECT_FALSE(s.ReadBitmap());
    EXPECT_FALSE(s.ReadBitmap());  // undecodable: none, and reading goes on after it
    EXPECT_EQ(s.ReadInt(), 42);
}

// The packer's scrambler undoes the plain swap chain step by step, so a round
// trip proves the unscrambler's grouped moves give the very same bytes; the
// lengths sit on either side of the group and window sizes.
TEST(Scramble, RoundTripAtEveryLength) {
    for (uint32_t seed : {1234u, 7u, 99991u})
        for (size_t len :
             {0u, 1u, 2u, 255u, 256u, 4351u, 4352u, 4353u, 8447u, 8448u, 8449u, 100000u, 300001u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " length " << len);
            std::vector<uint8_t> body(len);
            // As a byte, i * 31 repeats every 256 positions; adding i >> 8 makes neighbouring runs
            // of 256 differ, so bytes moved by a multiple of 256 are noticed.
            for (size_t i = 0; i < len; ++i) body[i] = uint8_t(i * 31 + (i >> 8) + seed);
            CStream packed;
            packed.WriteInt(99);  // something before the body
            Scramble(packed, body, seed);
            packed.WriteInt(77);  // and after it
            packed.SetPosition(4);
            auto plain = Unscramble(packed);
            EXPECT_EQ(plain->Bytes(), body);
            EXPECT_EQ(plain->Position(), 0u);
            EXPECT_EQ(packed.ReadInt(), 77);

            // The same packed bytes are decoded a second time, so this also relies on Unscramble
            // having left them unchanged.
            packed.SetPosition(4);
            UnscrambleInPlace(packed);
            // This has to be an ASSERT: the comparison below reads len bytes from the position and
            // would run past the buffer if fewer remained. The trailing 77 must be gone as well.
            ASSERT_EQ(packed.Remaining(), len);  // cut off after the body
            EXPECT_TRUE(std::equal(body.begin(), body.end(), packed.Data() + packed.Position()));
        }
}

TEST(Scramble, SingleByteBodyIsUnchanged) {
    // With L = 1 pass 1 does nothing and pass 2 swaps B[0] with itself.
    CStream s;
    // The packed form is laid out by hand: two integers, a table of 256 bytes, the body length and
    // the body. The table is in descending order, so a result of 0x5A also shows that body bytes
    // are not looked up in it.
    s.WriteInt(0);
    s.WriteInt(0);
    for (int i = 0; i < 256; ++i) s.WriteByte(uint8_t(255 - i));
    s.WriteInt(1);
    s.WriteByte(0x5A);
    s.SetPosition(0);
    EXPECT_EQ(Unscramble(s)->Bytes(), std::vector<uint8_t>{0x5A});
}

TEST(Scramble, SeededRoundTripLeavesOutsideBytes) {
    for (int32_t seed : {0, 1, 249, 250, 123456, -98765}) {
        SCOPED_TRACE(seed);
        std::vector<uint8_t> original(600);
        for (size_t i = 0; i < original.size(); ++i) original[i] = uint8_t(i);
        // The stream gets its own copy, because original is still needed for the comparisons
        // below.
        CStream s{std::vector<uint8_t>(original)};
        ScrambleSeeded(s, seed, 5, 0);
        EXPECT_EQ(std::vector<uint8_t>(s.Bytes().begin(), s.Bytes().begin() + 5),
                  std::vector<uint8_t>(original.begin(), original.begin() + 5));
        EXPECT_NE(s.Bytes(), original);
        // The index comes to 256, where the starting data held 256 mod 256 = 0.
        EXPECT_EQ(s.Bytes()[5 + 256 - 5], 0);  // byte value 0 never moves
        UnscrambleSeeded(s, seed, 5, 0);
        EXPECT_EQ(s.Bytes(), original);
    }
}

}  // namespace
}  // namespace qr

// Every record's Write is the exact inverse of its Read, and damaged records fail.
#include <gtest/gtest.h>

#include <functional>

#include "Record_Fixture.h"

namespace qr {
namespace {

using test::Written;

// Reads `bytes` as a T, checks that the whole record was consumed, and gives
// the bytes the record read writes back (empty on a failed read).
template <class T>
std::vector<uint8_t> ReadAndRewrite(const std::vector<uint8_t>& bytes) {
    CStream s(bytes);
    T record;
    // An empty result cannot match a row's bytes, so a failed read also fails the comparison in
    // the caller.
    if (!record.Read(s)) return {};
    EXPECT_EQ(s.Position(), bytes.size());
    return Written(record);
}

// Hides the record type behind a function, so that records of different types fit in one table.
// The name is a bare pointer and must outlive the row, as string literals do.
struct RoundTripRow {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> rewrite;
};

template <class T>
RoundTripRow Row(const char* name, const T& record) {
    // The record is written while the row is being built, so the row keeps bytes and no reference
    // to the record.
    return {name, Written(record), ReadAndRewrite<T>};
}

TEST(Records, WriteThenReadGivesTheSameBytes) {
    CSprite noImages;
    noImages.xorig = 4;
    CSprite sharedMask = test::MakeSprite();
    sharedMask.separateMasks = false;
    // Without separate masks a sprite with images holds exactly one mask, so the fixture's second
    // one has to go before writing.
    sharedMask.masks.resize(1);
    CSound silent;
    silent.fileName = "none";
    CPath straight;
    straight.points = {{1, 2, 100}};
    CTimeLine smallest;  // records of the smallest size end the data exactly
    smallest.moments.resize(1);
    // Twenty default actions with nothing after them test the reader's check of counts against the
    // remaining data: one that assumed too large a minimum size for an action would refuse this
    // valid record.
    smallest.moments[0].event.actions.resize(20);
    const std::vector<RoundTripRow> rows = {
        Row("sound", test::MakeSound()),
        Row("sound without data", silent),
        Row("sprite with separate masks", test::MakeSprite()),
        Row("sprite with one mask", sharedMask),
        Row("sprite without images", noImages),
        Row("background", test::MakeBackground()),
        Row("empty background", CBackground{}),
        Row("path", test::MakePath()),
        Row("straight path", straight),
        Row("script", test::MakeScript()),
        Row("font", test::MakeFont()),
        Row("time line", test::MakeTimeLine()),
        Row("time line of the smallest actions", smallest),
        Row("object", test::MakeObject()),
        Row("object without events", CObject{}),
        Row("room", test::MakeRoom()),
        Row("new room", CRoom{}),
        Row("trigger", test::MakeTrigger()),
        Row("extension package", test::MakePackage()),
        Row("mask", test::MakeMask(5, 2, 0, 0, 4, 1)),
    };
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.rewrite(row.bytes), row.bytes);
    }
}

// Comparing bytes cannot reveal mistakes that cancel out, such as Read and Write both swapping the
// same two fields. This test looks at the fields themselves.
TEST(Records, ReadKeepsTheFields) {
    CStream s(Written(test::MakeSound()));
    CSound sound;
    ASSERT_TRUE(sound.Read(s));
    EXPECT_EQ(sound.fileType, ".wav");
    EXPECT_EQ(sound.data, (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 7}));
    EXPECT_EQ(sound.volume, 0.75);
    EXPECT_EQ(sound.pan, -0.5);
    EXPECT_FALSE(sound.preload);
    // The fixture leaves the handle alone, and reading must leave it at -1 as well.
    EXPECT_EQ(sound.soundHandle, -1);

    CStream f(Written(test::MakeFont()));
    CFont font;
    ASSERT_TRUE(font.Read(f));
    EXPECT_EQ(font.glyphs[65], (RGlyph{65, 130, 6, 9, 7, -1}));
    EXPECT_EQ(font.atlas.size(), 15u);
    EXPECT_EQ(font.atlas.back(), 255);

    CStream b(Written(test::MakeBackground()));
    CBackground bg;
    ASSERT_TRUE(bg.Read(b));
    EXPECT_EQ(bg.Width(), 100);
    EXPECT_EQ(bg.image.pixels, test::MakeBackground().image.pixels);
}

// A record builder: the int32 values in order, with strings as length + bytes.
class Bytes {
public:
    /// Appends the values as int32.
    template <class... V>
    Bytes& I(V... v) {
        (s.WriteInt(int32_t(v)), ...);
        return *this;
    }
    Bytes& Str(const std::string& v) {
        s.WriteString(v);
        return *this;
    }
    // Appends n bytes counting up from 0, without a length. Where the format wants one, the caller
    // writes it first, as in I(4).Raw(4).
    Bytes& Raw(size_t n) {
        for (size_t i = 0; i < n; ++i) s.WriteByte(uint8_t(i));
        return *this;
    }
    // Returns a copy, so the result outlives the temporary builder at the end of a call chain.
    std::vector<uint8_t> Get() const { return s.Bytes(); }

private:
    CStream s;
};

// An action record with the given counts (version 440).
Bytes& Action(Bytes& b, int32_t argumentCount, int32_t kinds, int32_t texts) {
    b.I(440, 1, 2, 0, 0, 0, 0, 0).Str("").Str("").I(argumentCount, kinds);
    // At most nine values are written whatever the count claims, and none for a negative count.
    // Nine are enough for a count of 9 to be backed by real data, so the read has to refuse the
    // count itself instead of running out of bytes.
    for (int32_t i = 0; i < kinds && i < 9; ++i) b.I(0);
    b.I(-1, 0, texts);
    for (int32_t i = 0; i < texts && i < 9; ++i) b.Str("t");
    return b.I(0);
}

std::vector<uint8_t> ObjectWithAction(int32_t argumentCount, int32_t kinds, int32_t texts) {
    Bytes b;
    // Eight ints of object fields come first, then two zeros that lead to event 0, then event
    // version 400 and an action count of 1. The -1 written after the action ends the event list.
    b.I(430, -1, 0, 1, 0, 0, -1, -1, 0, 0, 400, 1);
    return Action(b, argumentCount, kinds, texts).I(-1).Get();
}

// Reports only what Read returns: leftover bytes are not checked, and a StreamError passes through
// to the caller, which the test of oversized counts relies on.
template <class T>
bool ReadsAs(const std::vector<uint8_t>& bytes) {
    CStream s(bytes);
    T record;
    return record.Read(s);
}

// Failing here means that Read returns false. An exception would fail the test too, so each row
// carries enough data to reach its bad value without running off the end.
TEST(Records, DamagedRecordsFail) {
    const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
        {"sound version", [] { return ReadsAs<CSound>(Bytes().I(801).Get()); }},
        {"sprite version", [] { return ReadsAs<CSprite>(Bytes().I(700).Get()); }},
        {"image version in a sprite",
         [] { return ReadsAs<CSprite>(Bytes().I(800, 0, 0, 1, 799, 1, 1, 4).Raw(4).I(0).Get()); }},
        {"mask version in a sprite",
         [] {
             // One valid 1 x 1 image with its 4 bytes comes first, then a separate flag of 0, so
             // that 700 stands where the mask's version belongs.
             return ReadsAs<CSprite>(Bytes().I(800, 0, 0, 1, 800, 1, 1, 4).Raw(4).I(0, 700).Get());
         }},
        {"short pixel block",
         [] { return ReadsAs<CSprite>(Bytes().I(800, 0, 0, 1, 800, 2, 2, 12).Raw(12).Get()); }},
        {"negative image width",
         [] { return ReadsAs<CBackground>(Bytes().I(710, 800, -2, -3, 24).Raw(24).Get()); }},
        {"background version", [] { return ReadsAs<CBackground>(Bytes().I(800).Get()); }},
        {"background image version", [] { return ReadsAs<CBackground>(Bytes().I(710, 0).Get()); }},
        {"path version", [] { return ReadsAs<CPath>(Bytes().I(800).Get()); }},
        {"script version", [] { return ReadsAs<CScript>(Bytes().I(530).Get()); }},
        {"font version", [] { return ReadsAs<CFont>(Bytes().I(0).Get()); }},
        {"time line version", [] { return ReadsAs<CTimeLine>(Bytes().I(400).Get()); }},
        {"event version in a time line",
         [] { return ReadsAs<CTimeLine>(Bytes().I(500, 1, 30, 401, 0).Get()); }},
        {"object version", [] { return ReadsAs<CObject>(Bytes().I(440).Get()); }},
        {"event version in an object",
         [] {
             return ReadsAs<CObject>(
                 Bytes().I(430, -1, 0, 1, 0, 0, -1, -1, 0, 0, 500, 0, -1).Get());
         }},
        {"event type above 11",
         [] { return ReadsAs<CObject>(Bytes().I(430, -1, 0, 1, 0, 0, -1, -1, 12).Get()); }},
        {"event number 100000",
         [] {
             return ReadsAs<CObject>(
                 Bytes().I(430, -1, 0, 1, 0, 0, -1, -1, 0, 100000, 400, 0, -1).Get());
         }},
        {"action version",
         [] {
             auto bytes = ObjectWithAction(0, 0, 0);
             // 440 is 0x1B8, so clearing its lowest byte leaves 0x100, or 256. Offset 48 is 12
             // ints of 4 bytes and must move if ObjectWithAction gains or loses a field before the
             // action.
             bytes[48] = 0;  // the action's version, after 12 ints of object and event
             return ReadsAs<CObject>(bytes);
         }},
        {"9 argument kinds", [] { return ReadsAs<CObject>(ObjectWithAction(1, 9, 0)); }},
        {"-1 argument kinds", [] { return ReadsAs<CObject>(ObjectWithAction(1, -1, 0)); }},
        {"9 argument texts", [] { return ReadsAs<CObject>(ObjectWithAction(1, 0, 9)); }},
        {"argument count 9", [] { return ReadsAs<CObject>(ObjectWithAction(9, 0, 0)); }},
        {"argument count -1", [] { return ReadsAs<CObject>(ObjectWithAction(-1, 0, 0)); }},
        {"trigger version", [] { return ReadsAs<CTrigger>(Bytes().I(700).Get()); }},
        {"room version", [] { return ReadsAs<CRoom>(Bytes().I(540).Get()); }},
        {"9 room layers",
         [] {
             // Nothing follows the 9, so the count must be refused before a layer is read; trying
             // to read one would throw instead of returning false.
             return ReadsAs<CRoom>(
                 Bytes().I(541).Str("").I(640, 480, 30, 0, 0, 1).Str("").I(9).Get());
         }},
        {"package version", [] { return ReadsAs<CExtensionPackage>(Bytes().I(800).Get()); }},
        {"extension file version",
         [] {
             // The 40 extra bytes keep the data from ending just after the version, so the refusal
             // comes from 600 itself.
             return ReadsAs<CExtensionPackage>(
                 Bytes().I(700).Str("p").Str("f").I(1, 600).Raw(40).Get());
         }},
    };
    for (const auto& [name, read] : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(read());
    }
    // The fixture of the action rows is sound with honest counts.
    EXPECT_TRUE(ReadsAs<CObject>(ObjectWithAction(8, 8, 8)));
}

// These counts promise more than the stream holds, and the reader must throw before reserving
// memory for them. They are also large enough to break 32-bit arithmetic: at four bytes an item, 1
// << 30 items wrap around to 0 and would seem to fit.
TEST(Records, CountsBeyondTheDataThrowBeforeAllocating) {
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"sprite images", [] { ReadsAs<CSprite>(Bytes().I(800, 0, 0, 0x7FFFFFFF).Get()); }},
        {"mask cells",
         [] {
             TMask m;
             // 60000 * 60000 is 3,600,000,000 cells, more than a signed 32-bit product can hold.
             CStream s(Bytes().I(800, 60000, 60000, 0, 0, 0, 0).Get());
             m.Read(s);
         }},
        {"path points", [] { ReadsAs<CPath>(Bytes().I(530, 0, 1, 4, 1 << 30).Get()); }},
        {"event actions", [] { ReadsAs<CTimeLine>(Bytes().I(500, 1, 0, 400, 1 << 28).Get()); }},
        {"time line moments", [] { ReadsAs<CTimeLine>(Bytes().I(500, 1 << 29).Get()); }},
        {"room instances",
         [] {
             Bytes b;
             // The three zeros leave layers and views empty, so the next int is read as the
             // instance count.
             b.I(541).Str("").I(640, 480, 30, 0, 0, 1).Str("").I(0, 0, 0);
             ReadsAs<CRoom>(b.I(1 << 30).Get());
         }},
        {"font atlas beyond its block",
         [] {
             Bytes b;
             b.I(800).Str("f").I(12, 0, 0, 32, 128);
             for (int i = 0; i < 256 * 6; ++i) b.I(0);
             // A 4 x 4 atlas needs 16 bytes, but its block holds 15. The 256 glyphs of six ints
             // before it must be complete for the read to get this far.
             ReadsAs<CFont>(b.I(4, 4, 15).Raw(15).Get());
         }},
    };
    for (const auto& [name, read] : rows) {
        SCOPED_TRACE(name);
        // Returning false is not enough here: the row passes only if StreamError is thrown.
        EXPECT_THROW(read(), StreamError);
    }
}

}  // namespace
}  // namespace qr

// CStream: the growable in-memory byte stream in which the game data, saved games
// and data-structure dumps are read and written. Little-endian, no padding.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/Support_Bitmap.h"

namespace qr {

/// Raised by any read that runs past the end, by a damaged block length, and by
/// a compressed block that does not inflate. Loading turns it into the
/// "File seems corrupted" message; it is never swallowed inside the stream.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CStream {
public:
    CStream() = default;
    explicit CStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}

    // --- raw access
    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_pos; }
    void SetPosition(size_t pos) { m_pos = pos; }
    size_t Remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    const uint8_t* Data() const { return m_data.data(); }
    uint8_t* Data() { return m_data.data(); }
    std::vector<uint8_t>& Bytes() { return m_data; }
    const std::vector<uint8_t>& Bytes() const { return m_data; }
    void Clear() {
        m_data.clear();
        m_pos = 0;
    }

    // --- typed reads; each advances the position or throws StreamError
    int32_t ReadInt();
    double ReadReal();
    bool ReadBool();  // true when the int32 is greater than 0
    std::string ReadString();
    uint8_t ReadByte();
    void ReadBytes(void* out, size_t n);
    void Skip(size_t n);
    std::unique_ptr<CStream> ReadBlock();
    /// Reads a block as ReadBlock does, and hands over its bytes. A block that
    /// makes up most of the stream is not copied: the stream gives up its buffer
    /// to it and keeps only the bytes after it, from position 0, so pointers into
    /// the stream and earlier positions are no longer valid.
    std::vector<uint8_t> TakeBlock();
    std::unique_ptr<CStream> ReadCompressedBlock();
    /// A bool, then (when true) a compressed BMP file. A bitmap that cannot be
    /// decoded reads as none; the position is after the block either way.
    std::optional<TBitmap32> ReadBitmap();

    // --- typed writes; each writes at the position and advances it
    void WriteInt(int32_t v);
    void WriteReal(double v);
    void WriteBool(bool v) { WriteInt(v ? 1 : 0); }
    void WriteString(std::string_view s);
    void WriteByte(uint8_t b);
    void WriteBytes(const void* p, size_t n);
    void WriteBlock(const CStream& block);
    /// Deflates the whole of `block` (level 9, deterministic) as one zlib stream.
    void WriteCompressedBlock(const CStream& block);
    void WriteBitmap(const TBitmap32* bitmap);

private:
    void Need(size_t n) const;
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};

/// Every byte as two upper-case hex digits, from offset 0 to the end.
std::string StreamToHex(const CStream& s);
/// Empties the stream, appends one byte per pair of hex digits (a last odd
/// character is ignored), sets the position to 0. Throws StreamError on a
/// pair that is not hex.
void HexToStream(CStream& s, std::string_view hex);

/// Inflates one zlib stream. Throws StreamError when the data is not valid or
/// would inflate beyond what deflate can make of `n` bytes (1032 to 1, at most
/// 1 GiB): a larger claim is damage, and the bound keeps it from asking for a
/// huge allocation.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t n);
std::vector<uint8_t> Deflate(const uint8_t* data, size_t n, int level = 9);

/// Reads the scrambled body from `src` at its position (counts, fillers, table,
/// length, bytes) and returns the unscrambled bytes, positioned at 0.
std::unique_ptr<CStream> Unscramble(CStream& src);
/// The same without a copy: unscrambles the body inside `src`'s own bytes and
/// cuts `src` off where the body ends, positioned at the body's first byte.
void UnscrambleInPlace(CStream& src);

/// The packing side of Unscramble: writes the counts, fillers, the table and the
/// scrambled bytes of `body`. `seed` picks the table and fillers, so the same
/// seed gives the same bytes.
void Scramble(CStream& dst, const std::vector<uint8_t>& body, uint32_t seed);

/// Byte substitution of extension-package files: replaces each byte in
/// [first, first + count) (to the end when count <= 0) by the inverse of the
/// permutation derived from `seed`.
void UnscrambleSeeded(CStream& s, int32_t seed, int32_t first, int32_t count);
/// The packing side: applies the permutation itself.
void ScrambleSeeded(CStream& s, int32_t seed, int32_t first, int32_t count);

}  // namespace qr

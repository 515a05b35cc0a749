#include "support/Support_Stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qr {

void CStream::Need(size_t n) const {
    if (n > Remaining()) throw StreamError("Stream read error");
}

int32_t CStream::ReadInt() {
    Need(4);
    const uint8_t* p = m_data.data() + m_pos;
    m_pos += 4;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

double CStream::ReadReal() {
    Need(8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | m_data[m_pos + size_t(i)];
    m_pos += 8;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

bool CStream::ReadBool() {
    return ReadInt() > 0;
}

uint8_t CStream::ReadByte() {
    Need(1);
    return m_data[m_pos++];
}

void CStream::ReadBytes(void* out, size_t n) {
    Need(n);
    if (n) std::memcpy(out, m_data.data() + m_pos, n);
    m_pos += n;
}

void CStream::Skip(size_t n) {
    Need(n);
    m_pos += n;
}

std::string CStream::ReadString() {
    int32_t n = ReadInt();
    if (n <= 0) return {};
    Need(size_t(n));
    std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), size_t(n));
    m_pos += size_t(n);
    return s;
}

std::unique_ptr<CStream> CStream::ReadBlock() {
    int32_t n = ReadInt();
    if (n < 0) throw StreamError("Negative block length");
    Need(size_t(n));
    auto first = m_data.begin() + std::ptrdiff_t(m_pos);
    auto block = std::make_unique<CStream>(std::vector<uint8_t>(first, first + n));
    m_pos += size_t(n);
    return block;
}

std::vector<uint8_t> CStream::TakeBlock() {
    int32_t n = ReadInt();
    if (n < 0) throw StreamError("Negative block length");
    Need(size_t(n));
    const auto first = m_data.begin() + std::ptrdiff_t(m_pos), last = first + n;
    if (size_t(n) < m_data.size() / 2) {
        m_pos += size_t(n);
        return std::vector<uint8_t>(first, last);
    }
    std::vector<uint8_t> rest(last, m_data.end());
    std::vector<uint8_t> block = std::move(m_data);
    block.erase(block.begin(), block.begin() + std::ptrdiff_t(m_pos));  // a move within the buffer
    block.resize(size_t(n));
    m_data = std::move(rest);
    m_pos = 0;
    return block;
}

std::unique_ptr<CStream> CStream::ReadCompressedBlock() {
    int32_t n = ReadInt();
    if (n < 0) throw StreamError("Negative block length");
    Need(size_t(n));
    auto out = std::make_unique<CStream>(Inflate(m_data.data() + m_pos, size_t(n)));
    m_pos += size_t(n);
    return out;
}

std::optional<TBitmap32> CStream::ReadBitmap() {
    if (!ReadBool()) return std::nullopt;
    auto block = ReadCompressedBlock();
    return DecodeBmp(block->Data(), block->Size());
}

void CStream::WriteBytes(const void* p, size_t n) {
    if (n == 0) return;
    if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
    std::memcpy(m_data.data() + m_pos, p, n);
    m_pos += n;
}

void CStream::WriteByte(uint8_t b) {
    WriteBytes(&b, 1);
}

void CStream::WriteInt(int32_t v) {
    uint32_t u = uint32_t(v);
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    WriteBytes(b, 4);
}

void CStream::WriteReal(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    WriteBytes(b, 8);
}

void CStream::WriteString(std::string_view s) {
    WriteInt(int32_t(s.size()));
    WriteBytes(s.data(), s.size());
}

void CStream::WriteBlock(const CStream& block) {
    WriteInt(int32_t(block.Size()));
    WriteBytes(block.Data(), block.Size());
}

void CStream::WriteCompressedBlock(const CStream& block) {
    std::vector<uint8_t> z = Deflate(block.Data(), block.Size());
    WriteInt(int32_t(z.size()));
    WriteBytes(z.data(), z.size());
}

void CStream::WriteBitmap(const TBitmap32* bitmap) {
    WriteBool(bitmap != nullptr);
    if (!bitmap) return;
    CStream file(EncodeBmp(*bitmap));
    WriteCompressedBlock(file);
}

// Inflates into a buffer of this thread's that is kept between calls (so its
// pages are not cleared and faulted in again for every block), then copies the
// result out at its exact size.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t n) {
    constexpr size_t kKeep = size_t(16) << 20;  // a larger scratch buffer is not kept
    thread_local std::unique_ptr<uint8_t[]> scratch;
    thread_local size_t scratchSize = 0;
    const size_t limit = std::min<size_t>(size_t(1) << 30, n * 1032 + 4096);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw StreamError("Decompression error");
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = uInt(n);
    if (scratchSize == 0) {
        scratchSize = std::min(limit, std::max<size_t>(n * 4, 64 << 10));
        scratch.reset(new uint8_t[scratchSize]);
    }
    size_t used = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (used == std::min(scratchSize, limit)) {
            if (used == limit) {
                rc = Z_MEM_ERROR;
                break;
            }
            const size_t grown = std::min(limit, scratchSize * 2);
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
            std::memcpy(bigger.get(), scratch.get(), used);
            scratch = std::move(bigger);
            scratchSize = grown;
        }
        size_t room = std::min<size_t>(std::min(scratchSize, limit) - used, 1u << 30);
        z.next_out = scratch.get() + used;
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        used += room - z.avail_out;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            rc = Z_DATA_ERROR;  // truncated stream
        else if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    inflateEnd(&z);
    std::vector<uint8_t> out;
    if (rc == Z_STREAM_END) out.assign(scratch.get(), scratch.get() + used);
    if (scratchSize > kKeep) {
        scratch.reset();
        scratchSize = 0;
    }
    if (rc != Z_STREAM_END) throw StreamError("Decompression error");
    return out;
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t n, int level) {
    uLongf cap = compressBound(uLong(n));
    std::vector<uint8_t> out(cap);
    if (compress2(out.data(), &cap, data, uLong(n), level) != Z_OK)
        throw StreamError("Compression error");
    out.resize(cap);
    return out;
}

std::string StreamToHex(const CStream& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.resize(s.Size() * 2);
    for (size_t i = 0; i < s.Size(); ++i) {
        hex[2 * i] = digits[s.Data()[i] >> 4];
        hex[2 * i + 1] = digits[s.Data()[i] & 15];
    }
    return hex;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void HexToStream(CStream& s, std::string_view hex) {
    s.Clear();
    std::vector<uint8_t>& bytes = s.Bytes();
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw StreamError("'" + std::string(hex.substr(i, 2)) +
                              "' is not a valid hexadecimal value");
        bytes.push_back(uint8_t(hi * 16 + lo));
    }
    s.SetPosition(0);
}

// --- the body scrambler

static void SkipInts(CStream& src, int32_t count) {
    if (count > 0) src.Skip(size_t(count) * 4);
}

namespace {

// Pass 1 on the bytes [lo, hi) of the body (lo >= 1), from the top down, so that
// each byte still sees the scrambled value of the byte below it.
void UnscramblePass1(uint8_t* B, size_t lo, size_t hi, const uint8_t R[256]) {
    for (size_t i = hi; i-- > lo;) B[i] = uint8_t(R[B[i]] - B[i - 1] - uint8_t(i));
}

// Pass 2's swaps for the steps i in [lo, hi), from the top down, one by one.
void UnscrambleSwaps(uint8_t* B, size_t lo, size_t hi, const uint8_t T[256]) {
    for (size_t i = hi; i-- > lo;) {
        ptrdiff_t j = ptrdiff_t(i) - T[i & 255];
        if (j < 0) j = 0;
        std::swap(B[i], B[size_t(j)]);
    }
}

// Both passes in place. Pass 2 is a chain of swaps, each step i exchanging byte
// i with byte i - T[i & 255]; done one by one, every swap waits for the last.
// Above the first 256 steps no swap reaches below 0, so any group of kGroup
// steps starting at a multiple of 256 (plus 256) moves the bytes of its window
// (the group and the 256 bytes below) in one and the same way: that movement is
// worked out once, as a list of (to, from) pairs, and applied to each window
// with independent copies. Pass 1 runs just ahead of each group, while its
// bytes are in the cache. The result is byte for byte that of the plain chain.
void UnscrambleBody(uint8_t* B, size_t L, const uint8_t T[256]) {
    uint8_t R[256];
    for (int i = 0; i < 256; ++i) R[T[i]] = uint8_t(i);
    constexpr size_t kGroup = 4096, kWindow = kGroup + 256;
    if (L < 256 + kGroup) {
        if (L > 1) UnscramblePass1(B, 1, L, R);
        return UnscrambleSwaps(B, 0, L, T);
    }
    const size_t groups = (L - 256) / kGroup;
    // The steps above the last whole group, one by one.
    UnscramblePass1(B, kGroup * groups + 1, L, R);
    UnscrambleSwaps(B, 256 + kGroup * groups, L, T);

    uint16_t from[kWindow];
    for (size_t p = 0; p < kWindow; ++p) from[p] = uint16_t(p);
    for (size_t r = kGroup; r-- > 0;) std::swap(from[256 + r], from[256 + r - T[r & 255]]);
    struct Move {
        uint16_t to, from;
    };
    Move moves[kWindow];
    size_t count = 0;
    for (size_t p = 0; p < kWindow; ++p)
        if (from[p] != p) moves[count++] = {uint16_t(p), from[p]};
    uint8_t before[kWindow];
    for (size_t g = groups; g-- > 0;) {
        uint8_t* w =
            B + kGroup * g;  // the window of the steps [256 + kGroup * g, 256 + kGroup * (g + 1))
        UnscramblePass1(B, kGroup * g + 1, kGroup * (g + 1) + 1, R);
        std::memcpy(before, w, kWindow);
        for (size_t k = 0; k < count; ++k) w[moves[k].to] = before[moves[k].from];
    }
    // The first 256 steps, whose swaps may stop at byte 0.
    UnscrambleSwaps(B, 0, 256, T);
}

// Reads the counts, fillers and table before the body's length.
void ReadScrambleHeader(CStream& src, uint8_t T[256]) {
    int32_t a = src.ReadInt();
    int32_t b = src.ReadInt();
    SkipInts(src, a);
    src.ReadBytes(T, 256);
    SkipInts(src, b);
}

}  // namespace

std::unique_ptr<CStream> Unscramble(CStream& src) {
    uint8_t T[256];
    ReadScrambleHeader(src, T);
    auto m = src.ReadBlock();
    UnscrambleBody(m->Data(), m->Size(), T);
    m->SetPosition(0);
    return m;
}

void UnscrambleInPlace(CStream& src) {
    uint8_t T[256];
    ReadScrambleHeader(src, T);
    const int32_t n = src.ReadInt();
    if (n < 0) throw StreamError("Negative block length");
    if (size_t(n) > src.Remaining()) throw StreamError("Stream read error");
    const size_t start = src.Position();
    src.Bytes().resize(start + size_t(n));
    UnscrambleBody(src.Data() + start, size_t(n), T);
}

void Scramble(CStream& dst, const std::vector<uint8_t>& body, uint32_t seed) {
    auto next = [&seed]() {
        seed = seed * 134775813u + 1u;
        return seed;
    };
    int32_t a = int32_t(next() % 120) + 60, b = int32_t(next() % 120) + 60;
    uint8_t T[256];
    for (int i = 0; i < 256; ++i) T[i] = uint8_t(i);
    for (int i = 255; i > 0; --i) std::swap(T[i], T[next() % uint32_t(i + 1)]);
    dst.WriteInt(a);
    dst.WriteInt(b);
    for (int i = 0; i < a; ++i) dst.WriteInt(int32_t(next()));
    dst.WriteBytes(T, 256);
    for (int i = 0; i < b; ++i) dst.WriteInt(int32_t(next()));

    std::vector<uint8_t> B(body);
    size_t L = B.size();
    for (size_t i = 0; i < L; ++i) {  // the swaps of the second pass, undone in reverse order
        ptrdiff_t j = ptrdiff_t(i) - T[i & 255];
        if (j < 0) j = 0;
        std::swap(B[i], B[size_t(j)]);
    }
    for (size_t i = 1; i < L; ++i) B[i] = T[uint8_t(B[i] + B[i - 1] + uint8_t(i))];
    dst.WriteInt(int32_t(L));
    dst.WriteBytes(B.data(), L);
}

// The permutation of extension-package files. Both sides derive it the same way.
namespace {
constexpr int32_t kSeedDivisor = 250;
constexpr int32_t kSeedOffset = 6;
constexpr int32_t kSeedModulus = 254;
constexpr int32_t kSeedSteps = 10000;

void SeededPermutation(int32_t seed, uint8_t P[256]) {
    int64_t mult = seed % kSeedDivisor + kSeedOffset;
    int64_t add = seed / kSeedDivisor;
    if (mult < 0) mult += 256;
    if (add < 0) add += 256;
    for (int k = 0; k < 256; ++k) P[k] = uint8_t(k);
    for (int64_t i = 1; i <= kSeedSteps; ++i) {
        int64_t p = (i * mult + add) % kSeedModulus;
        if (p < 0) p += kSeedModulus;
        p += 1;
        std::swap(P[p], P[p + 1]);
    }
}

void MapRange(CStream& s, int32_t first, int32_t count, const uint8_t map[256]) {
    size_t size = s.Size();
    size_t from = first < 0 ? 0 : size_t(first);
    if (from >= size) return;
    size_t to = count <= 0 ? size : std::min(size, from + size_t(count));
    uint8_t* d = s.Data();
    for (size_t i = from; i < to; ++i) d[i] = map[d[i]];
}
}  // namespace

void UnscrambleSeeded(CStream& s, int32_t seed, int32_t first, int32_t count) {
    uint8_t P[256], Q[256];
    SeededPermutation(seed, P);
    for (int k = 0; k < 256; ++k) Q[P[k]] = uint8_t(k);
    MapRange(s, first, count, Q);
}

void ScrambleSeeded(CStream& s, int32_t seed, int32_t first, int32_t count) {
    uint8_t P[256];
    SeededPermutation(seed, P);
    MapRange(s, first, count, P);
}

}  // namespace qr

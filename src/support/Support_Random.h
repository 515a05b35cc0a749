// The runner's one random generator: a 32-bit linear congruential seed.
#pragma once

#include <cstdint>

namespace qr {

class CRandom {
public:
    explicit CRandom(uint32_t seed = 0) : m_seed(seed) {}
    void SetSeed(uint32_t s) { m_seed = s; }
    uint32_t Seed() const { return m_seed; }
    /// seed := seed * 134775813 + 1 (mod 2^32)
    uint32_t Next() { return m_seed = m_seed * 134775813u + 1u; }
    /// A uniform integer in [0, n): one step, then the high 32 bits of seed * n.
    uint32_t Below(uint32_t n) { return uint32_t((uint64_t(Next()) * n) >> 32); }
    /// A uniform real in [0, 1): one step, then seed / 2^32.
    double Real() { return double(Next()) / 4294967296.0; }

private:
    uint32_t m_seed;
};

/// The process-wide generator that every random choice of the runner uses.
CRandom& GameRandom();
/// Seeds from the monotonic clock (or the fixed seed given with --seed).
void RandomizeFromClock();
/// Fixes every later RandomizeFromClock to `seed` (the --seed option).
void FixRandomSeed(uint32_t seed);

}  // namespace qr

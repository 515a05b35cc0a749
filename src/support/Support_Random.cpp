/*
 * Holds one process-wide generator, built on first use, and an optional fixed seed that, once set,
 * replaces the clock in each later reseeding so a run repeats.
 */
#include "support/Support_Random.h"

#include <chrono>
#include <optional>

namespace qr {

namespace {
std::optional<uint32_t> g_fixedSeed;
}

CRandom& GameRandom() {
    static CRandom random;
    return random;
}

void FixRandomSeed(uint32_t seed) {
    g_fixedSeed = seed;
    GameRandom().SetSeed(seed);
}

void RandomizeFromClock() {
    if (g_fixedSeed) {
        GameRandom().SetSeed(*g_fixedSeed);
        return;
    }
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    GameRandom().SetSeed(uint32_t(uint64_t(ticks) ^ (uint64_t(ticks) >> 32)));
}

}  // namespace qr

// The built-in effects: twelve ready-made particle effects on two systems of
// the system table, one drawn below ordinary depths (100000) and one above
// (-100000), their per-step values scaled to the measured frame rate.
#pragma once

#include <cstdint>

namespace qr {

/// ef_explosion 0 .. ef_snow 11 at (x, y); size 0 small, 2 large, else medium.
/// Other kinds make nothing (the systems and types are still made).
void EffectCreate(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour);
/// Removes the particles of both effect systems (also at every room start).
void EffectClear();
/// 1 at 30 steps per second or less; below 1 for faster rooms, following the
/// frame rate when the game runs at least 1.2 times slower than asked.
double EffectSpeedFactor(int32_t roomSpeed, int32_t fps);
/// Forgets the effect systems and types (after ResetParticles).
void ResetEffects();

}  // namespace qr

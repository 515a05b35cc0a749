// The built-in particle shapes: 14 one-image 64 x 64 sprites with their origin
// at (32, 32), one per shape (pt_shape_pixel 0 .. pt_shape_snow 13), white with
// the shape in their alpha, drawn procedurally the first time they are needed.
#pragma once

#include <cstdint>

namespace qr {

class CSprite;

/// Makes the shape images once; later calls do nothing.
void MakeParticleShapes();
/// The sprite of shape s with textures on the current device; null for a
/// shape outside 0 .. 13 or before MakeParticleShapes.
const CSprite* ParticleShapeSprite(int32_t s);

}  // namespace qr

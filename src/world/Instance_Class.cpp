/*
 * Keeps the derived values of an instance in step with the fields they come from. Changes of
 * sprite, mask, scale or position lead through ComputeBoundingBox to ComputeBox and, for an
 * instance held by a grid build, on to the collision grid. Motion is stored twice, as hspeed and
 * vspeed and as speed and direction; a setter of one form recomputes the other. Storage for
 * instances comes from a shared pool of blocks.
 */
#include "world/Instance_Class.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/Game_Data.h"
#include "support/Support_Real.h"
#include "world/Collision_Grid.h"
#include "world/World_State.h"

namespace qr {

// PrefetchInstance adds these fixed offsets to the address, so a field moved across a line would
// make it load the wrong one.
static_assert(offsetof(CInstance, friction) == 64 && offsetof(CInstance, path_position) == 128,
              "the hot lines of an instance are where EInstanceLines says");
static_assert(offsetof(CInstance, rememberedAt) < 64,
              "SetPosition reads the remembering step with the position");
static_assert(sizeof(CInstance) == 448, "an instance keeps its size");
static_assert(
    !std::is_assignable_v<decltype((std::declval<CInstance&>().destroyed)), bool> &&
        !std::is_assignable_v<decltype((std::declval<CInstance&>().timeline_running)), bool>,
    "destroyed and timeline_running are written only through their setters");

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

inline const CSprite* SpriteOf(int32_t index) {
    return Game().sprites.Get(index);
}

double Round(double v) {
    return std::nearbyint(v);
}

// Flooring brings negative angles into range too: -90 becomes 270, 360 becomes 0 and 725 becomes
// 5.
double WrapDegrees(double v) {
    return v - std::floor(v / 360.0) * 360.0;
}

// The blocks instances are made in. A freed place is reused first; blocks are
// kept for the program's life (a room that held many instances may again).
// Under the address sanitizer every instance is allocated on its own, so that
// a use after free is still caught.
class CInstancePool {
public:
    void* Take() {
        if (!m_free.empty()) {
            void* p = m_free.back();
            m_free.pop_back();
            return p;
        }
        if (m_left == 0) {
            m_next = static_cast<char*>(::operator new(kBlockCount * sizeof(CInstance), kAlign));
            m_left = kBlockCount;
        }
        void* p = m_next;
        // The size, 448, is a multiple of the alignment, 64, so every place in a block is aligned
        // once the first is.
        m_next += sizeof(CInstance);
        --m_left;
        return p;
    }
    void Give(void* p) { m_free.push_back(p); }

    static constexpr std::align_val_t kAlign{alignof(CInstance)};

private:
    static constexpr size_t kBlockCount = 512;
    std::vector<void*> m_free;
    char* m_next = nullptr;
    size_t m_left = 0;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

CInstancePool& Pool() {
    static CInstancePool* pool = new CInstancePool;  // outlives every instance, even static ones
    return *pool;
}

}  // namespace

// CInstance is final: every allocation has its size and alignment.
void* CInstance::operator new(size_t size, std::align_val_t align) {
    return kPooled ? Pool().Take() : ::operator new(size, align);
}

void CInstance::operator delete(void* p, std::align_val_t align) noexcept {
    if (!p) return;
    if (kPooled)
        Pool().Give(p);
    else
        ::operator delete(p, align);
}

double SnapWhole(double v) {
    const double r = Round(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

// The reset keeps the room's bookkeeping: `place` and `gridBuild` have assignments that copy
// nothing.
void CInstance::Create(int32_t newId, double px, double py, int32_t objectIndex) {
    *this = CInstance();  // every default, empty locals
    SetObject(objectIndex);
    id = newId;
    x = xstart = xprevious = px;
    y = ystart = yprevious = py;
    // The member default is 0; -1 is the idle value, which CountDownAlarm leaves alone.
    alarm.fill(-1);
    // Needed again because SetObject computed the box before the position was set.
    ComputeBoundingBox();
}

void CInstance::SetObject(int32_t objectIndex) {
    object_index = objectIndex;
    object = Game().objects.Get(objectIndex);
    // A missing object leaves sprite, mask, depth and flags as they were.
    if (!object) return;
    SetSprite(object->sprite);
    mask_index = object->mask;
    depth = object->depth;
    solid = object->solid;
    visible = object->visible;
    persistent = object->persistent;
    ComputeBoundingBox();
}

void CInstance::SetSprite(int32_t sprite) {
    sprite_index = sprite;
    // Index 5.5 goes back to 0 on a sprite of 4 images, while 3.9 stays. Without a sprite the
    // count is 0, so every index from 0 up is reset.
    if (std::floor(image_index) >= ImageCount()) image_index = 0;
    ComputeBoundingBox();
}

void CInstance::SetMask(int32_t sprite) {
    mask_index = sprite;
    ComputeBoundingBox();
}

int32_t CInstance::ImageCount() const {
    const CSprite* s = SpriteOf(sprite_index);
    return s ? s->ImageCount() : 0;
}

bool CInstance::HasShape() const {
    return SpriteOf(sprite_index) || SpriteOf(mask_index);
}

void CInstance::SetImageXScale(double v) {
    if (v == image_xscale) return;
    image_xscale = v;
    ComputeBoundingBox();
}

void CInstance::SetImageYScale(double v) {
    if (v == image_yscale) return;
    image_yscale = v;
    ComputeBoundingBox();
}

void CInstance::SetDirection(double v) {
    if (v == direction) return;
    direction = WrapDegrees(v);
    UpdateComponents();
}

void CInstance::SetSpeed(double v) {
    if (v == speed) return;
    speed = v;
    UpdateComponents();
}

void CInstance::SetHSpeed(double v) {
    if (v == hspeed) return;
    hspeed = v;
    UpdatePolar();
}

void CInstance::SetVSpeed(double v) {
    if (v == vspeed) return;
    vspeed = v;
    UpdatePolar();
}

void CInstance::AddMotion(double dir, double amount) {
    hspeed += std::cos(dir * kDegToRad) * amount;
    // The y axis points down, hence the minus: adding 2 at 90 degrees lowers vspeed by 2.
    vspeed -= std::sin(dir * kDegToRad) * amount;
    UpdatePolar();
}

void CInstance::UpdateComponents() {
    // Snapping removes the residue of the cosine: speed 5 at 90 degrees gives hspeed exactly 0,
    // which UpdatePolar tests for.
    hspeed = SnapWhole(std::cos(direction * kDegToRad) * speed);
    vspeed = SnapWhole(-std::sin(direction * kDegToRad) * speed);
}

void CInstance::UpdatePolar() {
    // Straight up, straight down and rest are settled without atan2; at rest the direction becomes
    // 0. Otherwise hspeed 3 and vspeed -4 give about 53.13 degrees and speed 5. Speed is never
    // negative here, even if SetSpeed had stored a negative one.
    if (hspeed == 0) {
        direction = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
    } else {
        const double t = std::atan2(vspeed, hspeed) * 180.0 / 3.14159265358979323846;
        direction = t > 0 ? 360 - t : -t;
    }
    // Snap first, then wrap: 359.99995 snaps to 360 and must still become 0.
    direction = WrapDegrees(SnapWhole(direction));
    speed = SnapWhole(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::ApplyFrictionAndGravity() {
    if (friction != 0) {
        const double s = speed > 0 ? speed - friction : speed + friction;
        // Friction that would carry the speed past 0 stops the instance: speed 1 with friction 3
        // gives 0, not -2. An instance at rest is not moved by friction.
        if ((speed > 0 && s < 0) || (speed < 0 && s > 0))
            SetSpeed(0);
        else if (speed != 0)
            SetSpeed(s);
    }
    // Comes after friction, whose SetSpeed has already refreshed the components that AddMotion
    // adds to.
    if (gravity != 0) AddMotion(gravity_direction, gravity);
}

void CInstance::UpdateBoundingBox() {
    ComputeBox();
    if (gridBuild.build != 0) CollisionGridMoved(*this);
}

void CInstance::ComputeBox() {
    const CSprite* s = SpriteOf(CollisionSprite());
    if (!s) {
        bbox_left = bbox_top = bbox_right = bbox_bottom = kNoBound;
        return;
    }
    const double sl = s->bboxLeft, st = s->bboxTop, sr = s->bboxRight, sb = s->bboxBottom;
    const double ox = s->xorig, oy = s->yorig;
    if (image_angle == 0) {
        // Bounds include their last pixel, hence + 1 before scaling and - 1 after. Sprite bounds 0
        // to 31 with origin 16, scale 2 and x 100 give 68 to 131. A negative scale turns the ends
        // round, so they are swapped.
        bbox_left = RealToInt32((sl - ox) * image_xscale + x);
        bbox_right = RealToInt32((sr - ox + 1) * image_xscale + x - 1);
        if (bbox_right < bbox_left) std::swap(bbox_left, bbox_right);
        bbox_top = RealToInt32((st - oy) * image_yscale + y);
        bbox_bottom = RealToInt32((sb - oy + 1) * image_yscale + y - 1);
        if (bbox_bottom < bbox_top) std::swap(bbox_top, bbox_bottom);
        return;
    }
    const double x1 = (std::min(sl, sr) - ox) * image_xscale;
    const double x2 = (std::max(sl, sr) - ox + 1) * image_xscale - 1;
    const double y1 = (std::min(st, sb) - oy) * image_yscale;
    const double y2 = (std::max(st, sb) - oy + 1) * image_yscale - 1;
    const double c = std::cos(image_angle * kDegToRad), n = std::sin(image_angle * kDegToRad);
    // A rotated corner lies at c * x + n * y across and c * y - n * x down. The two terms vary
    // independently, so adding their extremes gives the extremes over all four corners.
    bbox_left = RealToInt32(std::min(c * x1, c * x2) + x + std::min(n * y1, n * y2));
    bbox_right = RealToInt32(std::max(c * x1, c * x2) + x + std::max(n * y1, n * y2));
    bbox_top = RealToInt32(std::min(c * y1, c * y2) + y - std::max(n * x1, n * x2));
    bbox_bottom = RealToInt32(std::max(c * y1, c * y2) + y - std::min(n * x1, n * x2));
}

bool CInstance::EndAnimation() {
    const int32_t count = ImageCount();
    if (std::floor(image_index) < count) return false;
    // Subtracting keeps the fraction: 4.25 on 4 images becomes 0.25.
    image_index -= count;
    return true;
}

void CInstance::SetTimeLineRunning(bool running) {
    timeline_running = running;
    if (running) World().timeLinesStarted = true;
}

void CInstance::Assign(const CInstance& source) {
    if (this == &source) return;
    *this = source;
    // The copy above brought the flag over without counting it, and DestroyMarks must grow for it.
    if (destroyed) MarkDestroyed();
    // The grid cells are not copied with the fields, so this instance's own entry has to follow
    // its new box.
    if (gridBuild.build != 0) CollisionGridMoved(*this);
}

}  // namespace qr

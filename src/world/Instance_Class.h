// CInstance: one live copy of an object in the running room, with its motion,
// image, bounding box, alarms and path and time line bookkeeping.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "lang/Variable_Class.h"
#include "support/Support_Assert.h"

namespace qr {

class CObject;

constexpr int32_t kAlarmCount = 12;
/// Bounds of an instance that has no collision sprite.
constexpr int32_t kNoBound = -100000;

/// Snaps `v` to the nearest integer when it lies within 0.0001 of it.
double SnapWhole(double v);

/// A field that everyone reads and only `Owner` writes, through setters that
/// keep the bookkeeping each write needs. It reads as a `T`; copying the whole
/// owner copies it.
template <class T, class Owner>
class TOwnerWritten {
public:
    constexpr operator T() const { return m_value; }

private:
    friend Owner;
    constexpr TOwnerWritten& operator=(T v) {
        m_value = v;
        return *this;
    }
    T m_value{};
};

/// Where the running room keeps an instance: its positions in the room's lists
/// and its cells in the collision grid. It belongs to the room, not to the
/// instance's fields, so copying an instance never copies it.
struct RListPlace {
    /// Position in the active list.
    int32_t active = -1;
    /// Position in its object's exact list.
    int32_t exact = -1;
    /// Increases with each indexing: orders the instances of every family list.
    int64_t order = 0;
    /// The cells of the grid build in `CInstance::gridBuild`.
    int32_t cellLeft = 0, cellTop = 0, cellRight = -1, cellBottom = -1;

    RListPlace() = default;
    RListPlace(const RListPlace&) {}
    RListPlace& operator=(const RListPlace&) { return *this; }
};

/// The collision grid build whose cells hold the instance; 0 for none. Like
/// RListPlace it belongs to the room, so copying an instance never copies it;
/// it lives apart from RListPlace because every move of the instance reads it.
struct RGridBuild {
    uint32_t build = 0;

    RGridBuild() = default;
    RGridBuild(const RGridBuild&) {}
    RGridBuild& operator=(const RGridBuild&) { return *this; }
};

/// The fields that the step reads or writes for every instance on every step
/// come first, in four cache lines: positions, speeds and flags; friction,
/// gravity, image and bounding box; path positions and alarms; scales and the
/// room's bookkeeping. A walk of the step then loads one or two of them (the
/// animation only the image line).
class alignas(64) CInstance final {
public:
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double hspeed = 0, vspeed = 0;
    int32_t object_index = -1;
    int32_t path_index = -1;
    RGridBuild gridBuild;
    /// Set only through MarkDestroyed, so that the room's removal knows it has work.
    TOwnerWritten<bool, CInstance> destroyed;
    bool deactivated = false;
    /// Written only through SetTimeLineRunning, so that the step knows whether
    /// any time line may run.
    TOwnerWritten<bool, CInstance> timeline_running;
    /// The remembering step at which xprevious, yprevious and
    /// path_positionprevious were last taken (see Settle); kPinned while the
    /// step's start passes the instance by.
    uint8_t rememberedAt = s_rememberStep;

    double friction = 0;
    double gravity = 0;
    double image_index = 0;
    double image_speed = 1;
    double image_angle = 0;
    int32_t bbox_left = kNoBound, bbox_top = kNoBound, bbox_right = kNoBound,
            bbox_bottom = kNoBound;
    int32_t sprite_index = -1;
    int32_t mask_index = -1;

    double path_position = 0;
    double path_positionprevious = 0;
    std::array<int32_t, kAlarmCount> alarm{};

    double image_xscale = 1;
    double image_yscale = 1;
    /// Cached object of `object_index`; null when it does not exist.
    const CObject* object = nullptr;
    RListPlace place;

    int32_t id = 0;
    int32_t image_blend = 0xFFFFFF;
    double image_alpha = 1;
    double depth = 0;
    double xstart = 0, ystart = 0;
    double direction = 0;
    double speed = 0;
    double gravity_direction = 270;
    bool visible = false;
    bool solid = false;
    bool persistent = false;
    bool timeline_loop = false;
    CVariableList locals;
    double path_speed = 0;
    double path_scale = 1;
    double path_orientation = 0;
    int32_t path_endaction = 0;
    double path_origin_x = 0, path_origin_y = 0;
    int32_t timeline_index = -1;
    double timeline_position = 0;
    double timeline_speed = 1;
    std::string creation_code;

    /// Every field to its creation default for an instance of `objectIndex` at
    /// (x, y). A missing object leaves no sprite and no mask (-1), depth 0 and
    /// every flag false.
    void Create(int32_t newId, double px, double py, int32_t objectIndex);
    /// Binds the object and takes its sprite, mask, depth and flags when it exists.
    void SetObject(int32_t objectIndex);
    void SetSprite(int32_t sprite);
    void SetMask(int32_t sprite);
    /// Image count of `sprite_index`, 0 without a sprite (`image_number`).
    int32_t ImageCount() const;
    /// The sprite collisions use: the mask when set, otherwise the own sprite; -1 for none.
    int32_t CollisionSprite() const { return mask_index >= 0 ? mask_index : sprite_index; }
    /// Whether its sprite or its mask sprite exists.
    bool HasShape() const;

    void SetPosition(double px, double py) {
        if (px == x && py == y) return;
        Settle();
        x = px;
        y = py;
        ComputeBoundingBox();
    }
    void SetImageXScale(double v);
    void SetImageYScale(double v);
    void SetImageAngle(double v) {
        if (v == image_angle) return;
        image_angle = v;
        ComputeBoundingBox();
    }
    void SetDirection(double v);
    void SetSpeed(double v);
    void SetHSpeed(double v);
    void SetVSpeed(double v);
    void AddMotion(double dir, double amount);
    void ApplyFrictionAndGravity();
    /// Computes the bounding box again and moves the instance in the collision grid.
    void ComputeBoundingBox() {
        if (!KeepsEmptyBox()) UpdateBoundingBox();
    }

    /// Advances the image; true when the animation-end event is due.
    bool AdvanceAnimation() {
        image_index += image_speed;
        // Without a sprite there are no images: the animation ends whenever
        // the index is not below 0, and the index stays where it is.
        if (sprite_index < 0) return !(image_index < 0);
        return EndAnimation();
    }
    /// Counts alarm `n` down; true when it has just reached 0 (the alarm event is due).
    bool CountDownAlarm(int n) {
        int32_t& a = alarm[size_t(n)];
        if (a >= 0) --a;
        return a == 0;
    }
    int32_t GetAlarm(int n) const { return n >= 0 && n < kAlarmCount ? alarm[size_t(n)] : -1; }
    void SetAlarm(int n, int32_t v) {
        if (n >= 0 && n < kAlarmCount) alarm[size_t(n)] = v;
    }

    /// Sets `destroyed` and counts the mark in DestroyMarks.
    void MarkDestroyed() {
        destroyed = true;
        ++s_destroyMarks;
    }
    /// Grows whenever some instance is marked destroyed (or a destroyed one is
    /// copied or loaded): while it stays the same no new instance was destroyed.
    static uint64_t DestroyMarks() { return s_destroyMarks; }

    void SetPathPosition(double v) {
        Settle();
        path_position = Clamp01(v);
    }
    /// Sets `timeline_running`; a time line that starts running marks the
    /// world's time lines as started, and from then on the step walks them.
    void SetTimeLineRunning(bool running);
    void SetPathPositionPrevious(double v) {
        Settle();
        path_positionprevious = Clamp01(v);
    }

    /// The start of each step makes the position of every instance of the
    /// running room its previous one, but an instance takes it only when it
    /// needs it: Settle must come before any write of x, y or path_position
    /// and before any read or write of xprevious, yprevious or
    /// path_positionprevious. Until then the position has not changed since
    /// the step began, so it is the previous one.
    void Settle() {
        if (rememberedAt < s_rememberStep) Remember();
    }
    /// Whether the previous values are taken for the current step (or pinned):
    /// code that writes the position or the path position directly checks it.
    bool Settled() const { return rememberedAt >= s_rememberStep; }
    /// Takes the position as the previous one for the current step.
    void Remember() {
        xprevious = x;
        yprevious = y;
        path_positionprevious = Clamp01(path_position);
        rememberedAt = s_rememberStep;
    }
    /// Settles, then keeps the previous values as they are until Unpin: for an
    /// instance that the starts of the steps pass by (inactive, or in a room
    /// that does not run).
    void Pin() {
        Settle();
        rememberedAt = kPinned;
    }
    /// A pinned instance that runs again keeps its previous values until the
    /// next step begins.
    void Unpin() {
        if (rememberedAt == kPinned) rememberedAt = s_rememberStep;
    }
    /// Begins the remembering of a step. True when the step numbers came
    /// around: every instance of the running room must Remember at once.
    static bool NextRememberStep() {
        if (s_rememberStep + 1 < kPinned) {
            ++s_rememberStep;
            return false;
        }
        s_rememberStep = 0;
        return true;
    }

    /// Copies every field of `source`, its id and variables included.
    void Assign(const CInstance& source);

    /// Instances come from blocks that hold many of them side by side: the
    /// walks of the step then go through memory in order, without gaps.
    static void* operator new(size_t size, std::align_val_t align);
    static void operator delete(void* p, std::align_val_t align) noexcept;

private:
    static inline uint64_t s_destroyMarks = 0;
    // The remembering step: advances at the start of each step, up to kPinned
    // (never reached) and round to 0.
    static constexpr uint8_t kPinned = 255;
    static inline uint8_t s_rememberStep = 0;

    // `v` within 0..1, as std::clamp gives it (NaN stays).
    static double Clamp01(double v) { return v < 0 ? 0.0 : v > 1 ? 1.0 : v; }

    // Without a collision sprite the box is the empty one: when it is that
    // already, computing it again changes nothing, for the grid neither.
    bool KeepsEmptyBox() const {
        return CollisionSprite() < 0 && bbox_left == kNoBound && bbox_top == kNoBound &&
               bbox_right == kNoBound && bbox_bottom == kNoBound;
    }
    void UpdateBoundingBox();
    // The image count check of AdvanceAnimation for an instance with a sprite index.
    bool EndAnimation();
    void ComputeBox();
    void UpdateComponents();
    void UpdatePolar();
};

/// The cache lines of CInstance's hot fields, for PrefetchInstance.
enum EInstanceLines : uint32_t {
    kLinePosition = 1,  // positions, speeds, object, path index, flags
    kLineImage = 2,     // friction, gravity, image, bounding box, sprite and mask
    kLineAlarms = 4,    // path positions and alarms
};

/// Starts loading the given cache lines (EInstanceLines) of `inst` while a walk
/// still works on earlier instances; a null pointer is allowed. A hint only:
/// no fault, no effect on any value. Always inlined: a call of it left out of
/// line has no effect the compiler sees, and goes away with its prefetches.
[[gnu::always_inline]] inline void PrefetchInstance(const CInstance* inst, uint32_t lines) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(inst);
    if (lines & kLinePosition) __builtin_prefetch(reinterpret_cast<const void*>(p));
    if (lines & kLineImage) __builtin_prefetch(reinterpret_cast<const void*>(p + 64));
    if (lines & kLineAlarms) __builtin_prefetch(reinterpret_cast<const void*>(p + 128));
}

/// How many instances ahead the walks of the step ask for.
constexpr int32_t kPrefetchAhead = 8;

}  // namespace qr

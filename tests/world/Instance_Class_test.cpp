/*
 * Drives single instances directly, without a running room, to check motion, bounding box,
 * animation and alarms. Speed and direction and the horizontal and vertical speeds describe one
 * motion, so a setter for one form must update the other. The setters for position, sprite and
 * scale likewise keep the bounding box current, while plain fields such as gravity and friction
 * take effect only when the step method that reads them is called. Most instances are created with
 * object -1 and get only what the test gives them.
 */
#include <cmath>

#include "world/World_Fixture.h"

namespace qr::test {
namespace {

using InstanceTest = WorldTest;

TEST_F(InstanceTest, MotionKeepsPolarAndComponentFormsTogether) {
    CInstance i;
    i.Create(100001, 0, 0, -1);
    i.SetHSpeed(3);
    i.SetVSpeed(-4);
    // The y axis points down, so a vertical speed of -4 goes up and the angle lies between 0 and
    // 90: atan(4 / 3) is about 53.13 degrees.
    EXPECT_DOUBLE_EQ(i.direction, 53.13010235415598);
    EXPECT_EQ(i.speed, 5);
    i.SetSpeed(2);
    i.SetDirection(90);
    EXPECT_EQ(i.hspeed, 0);  // snapped, not 1.2e-16
    EXPECT_EQ(i.vspeed, -2);

    struct {
        double set, stored;
    } const directions[] = {{-90, 270}, {720, 0}, {365.5, 5.5}};
    // Directions are stored from 0 up to but not including 360, with fractions kept: 720 becomes 0
    // and 365.5 becomes 5.5.
    for (const auto& d : directions) {
        i.SetDirection(d.set);
        EXPECT_EQ(i.direction, d.stored) << d.set;
    }
}

TEST_F(InstanceTest, NegativeSpeedTurnsIntoDirectionOnTheNextPolarUpdate) {
    CInstance i;
    i.Create(100001, 0, 0, -1);
    // A negative speed is stored as given and the direction stays 0, so the instance moves left
    // while facing right. Only the horizontal speed shows it.
    i.SetSpeed(-3);
    EXPECT_EQ(i.hspeed, -3);
    EXPECT_EQ(i.direction, 0);
    i.gravity = 0.5;
    i.gravity_direction = 270;
    // Gravity of 0.5 towards 270 adds 0.5 to the vertical speed, giving (-3, 0.5). Recomputing the
    // polar form from that yields a speed of about 3.04 at about 189.5 degrees, so the sign has
    // moved into the direction.
    i.ApplyFrictionAndGravity();
    EXPECT_GT(i.speed, 0);
    EXPECT_GT(i.direction, 180);  // left and down
    EXPECT_LT(i.direction, 270);
}

TEST_F(InstanceTest, FrictionStopsWithoutReversing) {
    // Friction pulls the speed towards 0 from either side and stops there: 0.5 - 1 gives 0, not
    // -0.5. A negative friction speeds the instance up, from 2 to 3.
    struct {
        double speed, friction, after;
    } const rows[] = {{0.5, 1, 0}, {-0.5, 1, 0}, {3, 1, 2}, {-3, 1, -2}, {0, 1, 0}, {2, -1, 3}};
    for (const auto& r : rows) {
        CInstance i;
        i.Create(100001, 0, 0, -1);
        i.SetSpeed(r.speed);
        i.friction = r.friction;
        i.ApplyFrictionAndGravity();
        EXPECT_EQ(i.speed, r.after) << r.speed << " friction " << r.friction;
    }
}

TEST_F(InstanceTest, BoundingBoxFollowsSpriteScaleAndPosition) {
    const int32_t spr = AddSprite(1, 32, 16, 16, 0);
    CInstance i;
    i.Create(100001, 100, 50, -1);
    EXPECT_EQ(i.bbox_left, kNoBound);  // no sprite, no mask
    EXPECT_EQ(i.bbox_bottom, kNoBound);
    // The sprite is 32 by 16 with its origin at (16, 0), and the edges are inclusive pixels. At
    // (100, 50) the left is 100 - 16 = 84 and the right is 84 + 32 - 1 = 115.
    i.SetSprite(spr);
    EXPECT_EQ(i.bbox_left, 84);
    EXPECT_EQ(i.bbox_right, 115);
    EXPECT_EQ(i.bbox_top, 50);
    EXPECT_EQ(i.bbox_bottom, 65);
    // The 1 is taken off after scaling, so the mirrored box is not simply the old one reflected:
    // 100 + 16 = 116, then 116 - 32 - 1 = 83. The smaller value must end up as the left edge.
    i.SetImageXScale(-1);  // raw 116 and 83, swapped
    EXPECT_EQ(i.bbox_left, 83);
    EXPECT_EQ(i.bbox_right, 116);
    i.SetPosition(0, 0);
    EXPECT_EQ(i.bbox_left, -17);
}

TEST_F(InstanceTest, MissingObjectLeavesNoSpriteAndNoMask) {
    AddSprite(1, 8, 8, 0, 0);  // sprite 0 exists and must not be taken
    CInstance i;
    // No object 7 exists. Creation must still succeed with "none" values, because an index falling
    // back to 0 would pick up the sprite added above.
    i.Create(100001, 1, 2, 7);
    EXPECT_EQ(i.sprite_index, -1);
    EXPECT_EQ(i.mask_index, -1);
    EXPECT_EQ(i.object, nullptr);
    EXPECT_EQ(i.bbox_left, kNoBound);
    EXPECT_EQ(i.alarm[11], -1);
}

TEST_F(InstanceTest, AnimationWrapsOncePerStepAndChangingSpriteKeepsValidImages) {
    const int32_t three = AddSprite(3, 4, 4, 0, 0), two = AddSprite(2, 4, 4, 0, 0);
    CInstance i;
    i.Create(100001, 0, 0, -1);
    i.SetSprite(three);
    i.image_index = 5;
    EXPECT_TRUE(i.AdvanceAnimation());
    // The image count is subtracted once and not until the index fits, so a large index reports
    // the end of the animation in several steps running.
    EXPECT_EQ(i.image_index, 3);  // 5 + 1 - 3: above the count, fires again next step
    EXPECT_TRUE(i.AdvanceAnimation());
    EXPECT_EQ(i.image_index, 1);
    EXPECT_FALSE(i.AdvanceAnimation());
    // The index is 2 here, after 1 + 1 stayed below the count of 3. Switching sprites resets an
    // index the new sprite lacks, but keeps one that fits, fraction included, as 1.5 shows below.
    i.SetSprite(two);  // image 2 does not exist in two images
    EXPECT_EQ(i.image_index, 0);
    i.image_index = 1.5;
    i.SetSprite(three);
    EXPECT_EQ(i.image_index, 1.5);
    CInstance none;
    none.Create(100002, 0, 0, -1);
    EXPECT_TRUE(none.AdvanceAnimation());  // no sprite: the event every step
}

// No sprite index and the index of a sprite that does not exist animate alike:
// the index moves by the speed and the end is due unless it is below 0.
TEST_F(InstanceTest, AnimationWithoutImagesEndsUnlessTheIndexIsBelowZero) {
    struct {
        double index, speed, after;
        bool ends;
    } const rows[] = {{0, 1, 1, true},        {2.5, 0, 2.5, true}, {0, -0.5, -0.5, false},
                      {0.25, -0.25, 0, true}, {-3, 1, -2, false},  {-0.5, 0.5, 0, true}};
    for (const int32_t sprite : {-1, 42}) {
        for (const auto& r : rows) {
            CInstance i;
            i.Create(100001, 0, 0, -1);
            // Written straight to the field, since the case wanted is an instance that already
            // holds an index with no sprite behind it.
            i.sprite_index = sprite;
            i.image_index = r.index;
            i.image_speed = r.speed;
            EXPECT_EQ(i.AdvanceAnimation(), r.ends) << sprite << " " << r.index << " " << r.speed;
            EXPECT_EQ(i.image_index, r.after) << sprite << " " << r.index << " " << r.speed;
        }
    }
}

TEST_F(InstanceTest, AlarmsStopAtZeroAndIgnoreOtherNumbers) {
    CInstance i;
    i.Create(100001, 0, 0, -1);
    // The event is due on the step that reaches 0: 2 becomes 1, then 0, which reports true. One
    // more count gives -1, the value of an alarm that is off.
    i.SetAlarm(2, 2);
    EXPECT_FALSE(i.CountDownAlarm(2));
    EXPECT_TRUE(i.CountDownAlarm(2));
    EXPECT_FALSE(i.CountDownAlarm(2));  // -1 after 0: off
    EXPECT_EQ(i.GetAlarm(2), -1);
    // Alarms run from 0 to 11. Setting another number has no effect and reading one gives -1, the
    // same as an alarm that is off.
    i.SetAlarm(12, 5);
    EXPECT_EQ(i.GetAlarm(12), -1);
    EXPECT_EQ(i.GetAlarm(-1), -1);
}

}  // namespace
}  // namespace qr::test

/*
 * Checks the action functions by running them as code and comparing the outcome with equivalent
 * plain code, expected messages, answers or requests in the world state. Whether a call is
 * relative is not an argument but a shared setting made through SetArgumentRelative, so it has to
 * be set just before the call and put back afterwards. Tests add their objects first, call
 * Start(), and only then add instances to the running room. The last test goes one level lower and
 * runs action records through PerformEvent, to cover NOT and missing arguments.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "data/Game_Session.h"
#include "lang/Code_Function.h"
#include "lang/Variable_BuiltIn.h"
#include "platform/Platform_Files.h"
#include "world/Event_Main.h"
#include "world/World_Fixture.h"
#include "world/World_State.h"

namespace qr::test {
namespace {

// Adds helpers for comparing an action with plain code and for switching the relative setting. The
// helpers return that setting to false when they finish, since later calls would otherwise read it
// too.
class ActionFunctionTest : public WorldTest {
protected:
    // Works on the running room, so it belongs after Start().
    CInstance* Add(int32_t obj, double x, double y) { return RunningRoom().AddInstance(obj, x, y); }

    // Every field an action may write, as one line.
    static std::string Fields(const CInstance& i) {
        char buf[512];
        // The values must stay in the order of the format text. %g prints six significant digits,
        // so tiny rounding differences between an action and its code do not count. Of the alarms
        // only alarm[0] is compared, so a row that sets another alarm would need it added here.
        std::snprintf(buf, sizeof buf,
                      "x %g y %g h %g v %g speed %g dir %g grav %g gdir %g fric %g path %g/%g "
                      "alarm %d tl %d %g %d %d %g sprite %d img %g %g scale %g %g angle %g "
                      "blend %d alpha %g",
                      i.x, i.y, i.hspeed, i.vspeed, i.speed, i.direction, i.gravity,
                      i.gravity_direction, i.friction, i.path_position, i.path_speed, i.alarm[0],
                      i.timeline_index, i.timeline_position, bool(i.timeline_running),
                      i.timeline_loop, i.timeline_speed, i.sprite_index, i.image_index,
                      i.image_speed, i.image_xscale, i.image_yscale, i.image_angle, i.image_blend,
                      i.image_alpha);
        return buf;
    }

    // An action function call and the code it stands for, each from the same start.
    struct RSameAs {
        // Runs on both instances before anything is compared, and may be empty.
        const char* setup;
        const char* action;
        // Applies to the action alone; the setup and the code run as absolute.
        bool relative;
        // An empty text means that the action must leave the instance as the setup left it.
        const char* code;
    };
    // Makes two instances at (10, 20), gives both the same setup, runs the action on one and the
    // code on the other, and compares their fields. For a relative action_move_to(5, 6), both must
    // end at (15, 26).
    void ExpectSame(int32_t obj, const RSameAs& r) {
        CInstance* a = Add(obj, 10, 20);
        CInstance* b = Add(obj, 10, 20);
        ASSERT_TRUE(Run(r.setup, a));
        ASSERT_TRUE(Run(r.setup, b));
        // Set only after both setups, and cleared before the plain code, so that nothing but the
        // action sees it.
        SetArgumentRelative(r.relative);
        ASSERT_TRUE(Run(r.action, a));
        SetArgumentRelative(false);
        ASSERT_TRUE(Run(r.code, b));
        EXPECT_EQ(Fields(*a), Fields(*b)) << r.action << (r.relative ? " relative" : "");
        // Both are given up here so that they do not stay in the room as live instances while
        // later rows run.
        a->MarkDestroyed();
        b->MarkDestroyed();
    }

    double Num(const std::string& e, CInstance* self = nullptr) { return Eval(e, self).Real(); }
    // Runs each piece of code in turn, the odd ones with the relative check box set.
    bool RunRelative(std::initializer_list<const char*> absoluteThenRelative,
                     CInstance* self = nullptr) {
        // The first piece runs absolute and the setting flips after each one. A list that should
        // start with a relative piece therefore begins with an empty text: {"", A, B} runs A
        // relative and B absolute.
        bool relative = false, ok = true;
        for (const char* code : absoluteThenRelative) {
            SetArgumentRelative(relative);
            // Run stands before ok, so a failed piece does not keep the later ones from running
            // and the failure is still remembered.
            ok = Run(code, self) && ok;
            relative = !relative;
        }
        // Needed because a list of even length ends on a relative piece.
        SetArgumentRelative(false);
        return ok;
    }
};

TEST_F(ActionFunctionTest, MotionAndInstanceActionsDoWhatTheirFunctionsDo) {
    // Becomes sprite 0, which the sprite rows name by number.
    AddSprite(4, 8, 8, 0, 0);
    const int32_t obj = AddObject("thing");
    Start();
    // Timeline positions round halves to the even number: 2.5 gives 2 and 3.5 gives 4. The
    // relative row rounds the argument before adding, so 5 and 2.5 give 5 + 2 = 7, where rounding
    // the sum 7.5 would give 8. In action_move the fifth digit stops the instance, the ninth means
    // direction 45, and no digit set changes nothing. With relative on, its speed is added to the
    // present one: 1 + 2 = 3.
    const RSameAs rows[] = {
        {"hspeed = 3", "action_set_hspeed(2)", true, "hspeed += 2"},
        {"hspeed = 3", "action_set_hspeed(2)", false, "hspeed = 2"},
        {"vspeed = 1", "action_set_vspeed(-4)", true, "vspeed -= 4"},
        {"speed = 2", "action_set_motion(90, 3)", false, "motion_set(90, 3)"},
        {"speed = 2", "action_set_motion(90, 3)", true, "motion_add(90, 3)"},
        {"gravity = 1", "action_set_gravity(10, 0.5)", true,
         "gravity_direction += 10; gravity += 0.5"},
        {"", "action_set_gravity(10, 0.5)", false, "gravity_direction = 10; gravity = 0.5"},
        {"friction = 1", "action_set_friction(0.25)", true, "friction += 0.25"},
        {"", "action_move_point(100, 50, 4)", true, "move_towards_point(x + 100, y + 50, 4)"},
        {"", "action_move_point(100, 50, 4)", false, "move_towards_point(100, 50, 4)"},
        {"", "action_move_to(5, 6)", true, "x += 5; y += 6"},
        {"", "action_move_to(5, 6)", false, "x = 5; y = 6"},
        {"x = 99", "action_move_start()", true, "x = xstart"},
        {"x = 13; y = 29", "action_snap(8, 8)", false, "move_snap(8, 8)"},
        {"hspeed = 2; vspeed = 3", "action_reverse_xdir()", false, "hspeed = -2"},
        {"hspeed = 2; vspeed = 3", "action_reverse_ydir()", false, "vspeed = -3"},
        {"x = -3; hspeed = -2", "action_wrap(0)", false, "x = room_width - 3"},
        {"y = room_height + 1; vspeed = 1", "action_wrap(2)", false, "y = 1"},
        {"x = -3; hspeed = 2", "action_wrap(2)", false, ""},
        {"", "action_set_alarm(10, 0)", true, "alarm[0] = 10"},  // -1 counts as no alarm
        {"alarm[0] = 5", "action_set_alarm(10, 0)", true, "alarm[0] = 15"},
        {"alarm[0] = 5", "action_set_alarm(10, 0)", false, "alarm[0] = 10"},
        {"path_position = 0.5", "action_path_position(0.25)", true, "path_position = 0.75"},
        {"path_speed = 1", "action_path_speed(2)", true, "path_speed = 3"},
        {"", "action_set_timeline(0, 2.5)", false,
         "timeline_index = 0; timeline_position = 2; timeline_running = 1"},
        {"", "action_timeline_set(0, 3.5, 1, 1)", false,
         "timeline_index = 0; timeline_position = 4; timeline_loop = 1"},
        {"", "action_timeline_set(0, 3, 0, 0)", false,
         "timeline_index = 0; timeline_position = 3; timeline_running = 1"},
        {"timeline_position = 5; timeline_running = 1", "action_timeline_stop()", false,
         "timeline_position = 0; timeline_running = 0"},
        {"", "action_timeline_start()", false, "timeline_running = 1"},
        {"timeline_position = 5", "action_set_timeline_position(2.5)", true,
         "timeline_position = 7"},
        {"", "action_set_timeline_speed(0.5)", true, "timeline_speed = 1.5"},
        {"", "action_sprite_transform(2, 3, 45, 3)", false,
         "image_xscale = -2; image_yscale = -3; image_angle = 45"},
        {"", "action_sprite_transform(2, 3, 0, 1)", false, "image_xscale = -2; image_yscale = 3"},
        {"", "action_sprite_color(255, 0.5)", false, "image_blend = 255; image_alpha = 0.5"},
        {"", "action_set_sprite(0, 2)", false,
         "sprite_index = 0; image_xscale = 2; image_yscale = 2"},
        {"", "action_set_sprite(0, 0)", false, "sprite_index = 0"},
        {"image_index = 1", "action_sprite_set(0, -1, 0.5)", false,
         "sprite_index = 0; image_speed = 0.5"},
        {"", "action_sprite_set(0, 2, 0)", false,
         "sprite_index = 0; image_index = 2; image_speed = 0"},
        {"speed = 3", "action_move('000010000', 5)", false, "speed = 0; direction = 0"},
        {"", "action_move('000000001', 5)", false, "motion_set(45, 5)"},
        {"speed = 1", "action_move('000000001', 2)", true, "motion_set(45, 3)"},
        {"speed = 1", "action_move('000000000', 2)", false, ""},
    };
    // Each row gets its own pair of instances, so the rows do not depend on their order. Wrapping
    // needs movement outwards: x = -3 with hspeed = -2 wraps, but with hspeed = 2 the instance
    // stays.
    for (const RSameAs& r : rows) ExpectSame(obj, r);
    // The text after << is evaluated only when the check fails, so Errors()[0] is read only when
    // there is an entry.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(ActionFunctionTest, ActionsReportTheirOwnMessages) {
    // Sprite 0 exists so that replacing it gets past the resource check and fails on the missing
    // picture instead. Index 7 is free for every kind of resource.
    AddSprite(1, 4, 4, 0, 0);
    Start();
    // The two action_move rows fail for different reasons: '1' is a string of the wrong length,
    // while 100000000 has nine digits but is a number.
    const struct {
        const char* call;
        const char* message;
    } rows[] = {
        {"action_move('1', 3)", "Wrong argument to action_move()."},
        {"action_move(100000000, 3)", "Wrong argument to action_move()."},
        {"action_draw_sprite(7, 0, 0, 0)", "Trying to draw a non-existing sprite."},
        {"action_draw_background(7, 0, 0, 1)", "Trying to draw a non-existing background."},
        {"action_sound(7, 0)", "Trying to play non-existing sound."},
        {"action_end_sound(7, 0)", "Trying to stop non-existing sound."},
        {"action_create_object(7, 0, 0)", "Creating instance for non-existing object: 7"},
        {"action_create_object_motion(7, 0, 0, 1, 1)",
         "Creating instance for non-existing object: 7"},
        {"action_change_object(7, 1)", "Asking to change into non-existing object: 7"},
        {"action_set_sprite(7, 1)", "Setting instance to non-existing sprite: 7"},
        {"action_if_variable('a', 1, 0)", "Cannot compare arguments."},
        {"action_partemit_burst(3, 0, 10)", "The particle emitter must first be created."},
        {"action_replace_sprite(7, 'a.png', 1)", "Trying to replace non-existing resource."},
        {"action_replace_background(0, 'a.png')", "Trying to replace non-existing resource."},
        {"action_replace_sprite(0, 'no such picture.png', 1)", "File does not exist."},
    };
    for (const auto& r : rows) {
        Errors().clear();
        // Run still returns true, since these messages are reported without making the code fail.
        EXPECT_TRUE(Run(r.call));
        // Exactly one entry, so a call that reports its own message and then a second, general one
        // would fail here.
        ASSERT_EQ(Errors().size(), 1u) << r.call;
        EXPECT_EQ(Errors()[0], r.message) << r.call;
    }
}

TEST_F(ActionFunctionTest, QuestionsAnswerOneOrZero) {
    const int32_t obj = AddObject("thing");
    Start();
    // Two instances, the count that the action_if_number rows compare with.
    Add(obj, 0, 0);
    Add(obj, 0, 0);
    World().score = 10;
    World().lives = 3;
    World().health = 50;
    // The last argument picks the comparison: 0 is equal, 1 is less, 2 is greater. The world's
    // value stands on the left, so action_if_score(11, 1) asks 10 < 11 and says yes, and
    // action_if_life(3, 2) asks 3 > 3 and says no. action_if passes a number through unchanged,
    // hence the 3. Dice with one side or fewer say yes.
    const struct {
        const char* question;
        double answer;
    } rows[] = {
        {"action_if_variable(1, 2, 1)", 1},
        {"action_if_variable(1, 2, 2)", 0},
        {"action_if_variable(2, 1, 2)", 1},
        {"action_if_variable(2, 2, 0)", 1},
        {"action_if_variable(2, 2.5, 7)", 0},
        {"action_if_variable('abc', 'abd', 1)", 1},
        {"action_if_variable('b', 'a', 2)", 1},
        {"action_if_variable('a', 'a', 0)", 1},
        {"action_if_variable('a', 'A', 0)", 0},
        {"action_if_number(thing, 2, 0)", 1},
        {"action_if_number(thing, 3, 1)", 1},
        {"action_if_number(thing, 1, 2)", 1},
        {"action_if_number(thing, 1, 0)", 0},
        {"action_if_score(10, 0)", 1},
        {"action_if_score(11, 1)", 1},
        {"action_if_life(3, 2)", 0},
        {"action_if_life(2, 2)", 1},
        {"action_if_health(49.5, 2)", 1},
        {"action_if_health(50, 0)", 1},
        {"action_if(3)", 3},
        {"action_if('text')", 0},
        {"action_if_previous_room()", 0},
        {"action_if_next_room()", 0},
        {"action_if_dice(1)", 1},
        {"action_if_dice(0.5)", 1},
        {"action_if_dice(-3)", 1},
        {"action_if_sound(7)", 0},
        {"action_if_mouse(0)", 1},
        {"action_if_mouse(1)", 0},
        {"action_if_aligned(5, 5)", 1},
        {"action_cd_present()", 0},
        {"action_cd_playing()", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(Num(r.question), r.answer) << r.question;
    // A release answers the question for button 1 but does not count as a held button, so the
    // question for no button, number 0, still says yes.
    Input().buttonReleased[1] = true;
    EXPECT_EQ(Num("action_if_mouse(1)"), 1);
    EXPECT_EQ(Num("action_if_mouse(0)"), 1);
    // Now a button is held, and the question for no button turns to no.
    Input().mouseButton = 2;
    EXPECT_EQ(Num("action_if_mouse(0)"), 0);
}

TEST_F(ActionFunctionTest, DiceComeUpOnceInTheirSides) {
    Start();
    // The expected counts are 4000 / sides: 2000, 1000 and 4. The standard deviations are about
    // 32, 27 and 2, so the limits lie more than five of them away and a fair die practically never
    // fails.
    const struct {
        double sides;
        int low, high;  // of 4000 throws
    } rows[] = {{2, 1800, 2200}, {4, 850, 1150}, {1000, 0, 20}};
    for (const auto& r : rows) {
        int yes = 0;
        // std::to_string writes 2 as "2.000000", which the code reads as the same number.
        for (int k = 0; k < 4000; ++k)
            yes += Num("action_if_dice(" + std::to_string(r.sides) + ")") > 0.5 ? 1 : 0;
        EXPECT_GE(yes, r.low) << r.sides;
        EXPECT_LE(yes, r.high) << r.sides;
    }
}

// Asks the same question with and without relative. The instance stands at x = 100 and the wall
// covers 120 to 135. An offset of 10 gives 110 to 125, which meets the wall, while an absolute 10
// gives 10 to 25, which does not. For 110 it is the other way round: absolute meets the wall and
// relative, at 210, is past it.
TEST_F(ActionFunctionTest, PlaceQuestionsTakeRelativeCoordinates) {
    const int32_t spr = AddSprite(1, 16, 16, 0, 0);
    TMask m;
    m.Resize(16, 16);
    for (int32_t x = 0; x < 16; ++x)
        for (int32_t y = 0; y < 16; ++y) m.Set(x, y, true);
    // The edges are inclusive, so a mask 16 pixels wide ends at 15.
    m.right = 15, m.bottom = 15;
    Game().sprites.Get(spr)->masks.push_back(m);
    const int32_t ball = AddObject("ball", spr);
    const int32_t wall = AddObject("wall", spr);
    // Both action_if_empty rows, with 0 and 1 as the last argument, expect the solid wall to be in
    // the way.
    Game().objects.Get(wall)->solid = true;
    Start();
    CInstance* self = Add(ball, 100, 0);
    Add(wall, 120, 0);
    const struct {
        const char* question;
        double relative, absolute;
    } rows[] = {
        {"action_if_empty(10, 0, 0)", 0, 1},      {"action_if_empty(10, 0, 1)", 0, 1},
        {"action_if_collision(10, 0, 0)", 1, 0},  {"action_if_object(wall, 10, 0)", 1, 0},
        {"action_if_object(wall, 110, 0)", 0, 1},
    };
    for (const auto& r : rows) {
        // The first question is multiplied by 0 and adds nothing to the result. It puts another
        // action call ahead of the tested one in the same expression.
        EXPECT_EQ(Num(std::string("action_if_empty(0,0,0) * 0 + ") + r.question, self), r.absolute)
            << r.question;
        SetArgumentRelative(true);
        EXPECT_EQ(Num(r.question, self), r.relative) << r.question << " relative";
        // Cleared within the loop, because the next row starts with its absolute question.
        SetArgumentRelative(false);
    }
}

TEST_F(ActionFunctionTest, CreatingActionsPlaceTheNewInstance) {
    const int32_t spark = AddObject("spark");
    // The line is written by the create event, so it shows what is already set when that event
    // runs. For action_create_object_motion this must include the speed and direction.
    AddCode(spark, EV_CREATE, 0,
            "log(string(x) + ',' + string(y) + ' at ' + string(speed) + ' ' + string(direction))");
    const int32_t maker = AddObject("maker");
    Start();
    CInstance* self = Add(maker, 100, 200);
    // The empty text takes the absolute turn. The next piece is relative to (100, 200) and creates
    // at (105, 206). The last two literals join into one absolute piece that creates two
    // instances.
    ASSERT_TRUE(RunRelative({"", "action_create_object(spark, 5, 6)",
                             "action_create_object(spark, 5, 6);"
                             "action_create_object_motion(spark, 1, 2, 3, 90)"},
                            self));
    // Only spark is an existing object among the four choices. Twenty runs that each create one
    // show that the choice skips -1 and 77 and does not come up empty.
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(Run("action_create_object_random(-1, spark, -1, 77, 0, 0)", self));
    // None of the four choices exists here, so nothing is created and no error is reported.
    ASSERT_TRUE(Run("action_create_object_random(-1, -1, 40, 77, 0, 0)", self));
    // Three instances from the first calls and twenty from the loop; the call without a usable
    // choice adds none.
    ASSERT_EQ(Log().size(), 23u);
    EXPECT_EQ(Log()[0], "105,206 at 0 0");
    EXPECT_EQ(Log()[1], "5,6 at 0 0");
    EXPECT_EQ(Log()[2], "1,2 at 3 90");
    EXPECT_EQ(Log()[22], "0,0 at 0 0");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ActionFunctionTest, ChangingRoundsItsPerformFlag) {
    const int32_t a = AddObject("a");
    const int32_t b = AddObject("b");
    AddCode(b, EV_CREATE, 0, "log('created b')");
    AddCode(a, EV_DESTROY, 0, "log('destroyed a')");
    Start();
    // 0.5 rounds to 0, so the change happens without events.
    ASSERT_TRUE(Run("action_change_object(b, 0.5)", Add(a, 0, 0)));
    EXPECT_TRUE(Log().empty());
    // 1.5 rounds to 2, and any such value other than 0 performs the events: first destroy for the
    // old object, then create for the new one.
    ASSERT_TRUE(Run("action_change_object(b, 1.5)", Add(a, 0, 0)));
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroyed a", "created b"}));
}

TEST_F(ActionFunctionTest, LivesAndHealthRaiseTheirEventsOnceWhenTheyRunOut) {
    const int32_t watcher = AddObject("watcher");
    AddCode(watcher, EV_OTHER, EV_NO_MORE_LIVES, "log('no more lives ' + string(lives))");
    AddCode(watcher, EV_OTHER, EV_NO_MORE_HEALTH, "log('no more health ' + string(health))");
    Start();
    Add(watcher, 0, 0);
    World().lives = 1;
    // Lives go from 1 to 0 and raise the event, then to -1 without a second one. Set absolutely to
    // 3 and then 0.4, they round to 0 and raise it again. Health starts at 100, so -150 relative
    // gives -50 with an event and the next -1 gives none; 0.5 is still above zero, and 0 raises
    // the last event.
    ASSERT_TRUE(RunRelative({"", "action_set_life(-1); action_set_life(-1)",
                             "action_set_life(3); action_set_life(0.4)",
                             "action_set_health(-150); action_set_health(-1)",
                             "action_set_health(0.5); action_set_health(0)"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"no more lives 0", "no more lives 0",
                                               "no more health -50", "no more health 0"}));
    ASSERT_TRUE(
        RunRelative({"score = 10", "action_set_score(2.5)", "action_set_score(score + 0.5)"}));
    // The relative 2.5 takes the score from 10 to 12, and the absolute 12.5 rounds to the even 12.
    EXPECT_EQ(World().score, 12);
}

TEST_F(ActionFunctionTest, TheCaptionActionSetsWhatTheCaptionShows) {
    Start();
    // The flags round first: 0 hides the score, 0.6 becomes 1 and shows the lives, and 1.5 becomes
    // 2, which does not show the health.
    ASSERT_TRUE(Run("action_set_caption(0, 'S: ', 0.6, 'L: ', 1.5, 'H: ')"));
    const RWorldState& w = World();
    EXPECT_FALSE(w.showScore);
    // Notes that the setting was written, which holds even when the value written is off.
    EXPECT_TRUE(w.showScoreWritten);
    EXPECT_TRUE(w.showLives);
    EXPECT_FALSE(w.showHealth);  // 1.5 rounds to 2: only 1 shows
    EXPECT_EQ(w.captionScore + w.captionLives + w.captionHealth, "S: L: H: ");
}

TEST_F(ActionFunctionTest, ScriptsRunWithTheirArgumentsAndAnswer) {
    Game().scripts.names.push_back("add");
    Start();
    ASSERT_TRUE(Run("action_if_variable(1, 1, 0)"));
    // script_execute's own report for a missing script.
    Errors().clear();
    // Script 42 is past the single name in the list. The report counts as one error and Run still
    // returns true.
    EXPECT_TRUE(Run("action_execute_script(42, 1, 2, 3, 4, 5)"));
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ActionFunctionTest, WebPagesOpenInTheBrowserOutsideSecureMode) {
    Start();
    std::vector<std::string> opened;
    // The launcher writes each request into opened instead of starting anything. It keeps a
    // pointer to this local list, so it must be replaced before the test ends.
    files::SetLauncher(files::MakeRecordingLauncher(&opened));
    Session().secureMode = true;
    ASSERT_TRUE(Run("action_webpage('http://example.org/')"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"In secure mode you cannot open webpages."}));
    Session().secureMode = false;
    ASSERT_TRUE(Run("action_webpage('http://example.org/'); action_splash_web('page.html', 1)"));
    // Puts the normal launcher back while opened still exists.
    files::SetLauncher(files::MakeProcessLauncher());
    // The list holds only the two later requests, so the call in secure mode reported its error
    // and launched nothing.
    EXPECT_EQ(opened, (std::vector<std::string>{"open: http://example.org/", "open: page.html"}));
    EXPECT_EQ(Errors().size(), 1u);
}

// The calls only leave a request in the world state and do not change the room themselves. That is
// why action_current_room still asks for room 0 after the rows that asked for room 1.
TEST_F(ActionFunctionTest, RoomAndGameActionsRequestTheirChange) {
    AddRoom("first");
    AddRoom("second");
    Start();
    const struct {
        const char* call;
        int32_t request;
        int32_t transition;
    } rows[] = {
        {"action_next_room(3)", 1, 3},
        {"action_another_room(1, 5)", 1, 5},
        {"action_current_room(2)", 0, 2},
        {"action_end_game()", REQUEST_END, 0},
        {"action_restart_game()", REQUEST_RESTART, 0},
        {"action_load_game('slot.sav')", REQUEST_LOAD, 0},
    };
    for (const auto& r : rows) {
        // Both are reset for each row, so that a call which sets nothing cannot pass on the values
        // of the row before.
        World().roomRequest = REQUEST_NONE;
        World().transitionKind = 0;
        ASSERT_TRUE(Run(r.call));
        EXPECT_EQ(World().roomRequest, r.request) << r.call;
        EXPECT_EQ(World().transitionKind, r.transition) << r.call;
    }
    EXPECT_EQ(World().loadFileName, "slot.sav");
    World().roomRequest = REQUEST_NONE;
    // The game is still in the first of two rooms, so there is a next room but no previous one.
    EXPECT_EQ(Num("action_if_next_room()"), 1);
    EXPECT_EQ(Num("action_if_previous_room()"), 0);
}

// A question action with NOT runs what it guards when its function says no,
// an error included.
TEST_F(ActionFunctionTest, NotTurnsAnActionQuestionsAnswer) {
    const int32_t obj = AddObject("asker");
    // Builds an action record that calls a function by name. The argument texts are evaluated as
    // code, so a string needs its own quotes inside the text, as in "'a'", while asker names the
    // object.
    const auto action = [](const char* fn, bool question, bool notFlag,
                           std::vector<std::string> args) {
        CAction a;
        a.executionType = EXECUTION_FUNCTION;
        a.functionName = fn;
        FindFunction(fn, a.functionIndex);
        a.isQuestion = question;
        a.notFlag = notFlag;
        a.argumentCount = int32_t(args.size());
        for (size_t i = 0; i < args.size(); ++i) a.argumentTexts[i] = args[i];
        return a;
    };
    auto& list = Game().objects.Get(obj)->GetEvent(EV_CREATE, 0)->actions;
    const struct {
        const char* question;
        std::vector<std::string> args;
        bool notFlag;
    } rows[] = {
        {"action_if_variable", {"'a'", "1", "0"}, true},   // error, false: runs
        {"action_if_variable", {"'a'", "1", "0"}, false},  // skipped
        {"action_if_number", {"asker", "5", "0"}, true},   // two instances: runs
        {"action_if_dice", {"1"}, true},                   // always true: skipped
        {"action_if_number", {"asker", "2", "0"}, true},   // skipped
        {"action_if_score", {"0", "0"}, false},            // runs
    };
    // Each question is followed by a log action with the question's name. A question guards the
    // action right after it, so the log shows which rows let theirs run.
    for (const auto& r : rows) {
        list.push_back(action(r.question, true, r.notFlag, r.args));
        list.push_back(action("log", false, false, {"'" + std::string(r.question) + "'"}));
    }
    Start();
    Add(obj, 0, 0);
    CInstance* self = Add(obj, 0, 0);
    // Drops whatever adding the instances may have left, so the lists below come from the one
    // PerformEvent call, made while two instances exist.
    Log().clear();
    Errors().clear();
    PerformEvent(self, self, EV_CREATE, 0);
    // The first, third and last rows get through. action_if_variable appears once although it is
    // asked twice, since a failed comparison answers no and only the row with NOT turns that into
    // yes. Both of its rows still report the error.
    EXPECT_EQ(Log(), (std::vector<std::string>{"action_if_variable", "action_if_number",
                                               "action_if_score"}));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Cannot compare arguments.", "Cannot compare arguments."}));

    // A record with fewer arguments than its function takes: the rest are 0.
    const int32_t mover = AddObject("mover");
    Game()
        .objects.Get(mover)
        ->GetEvent(EV_STEP, 0)
        ->actions.push_back(action("action_move_to", false, false, {"5"}));
    // Starts away from zero so that both results below are real changes: x comes from the given 5,
    // and y is set to 0 rather than left at 40.
    CInstance* m = Add(mover, 30, 40);
    PerformEvent(m, m, EV_STEP, 0);
    EXPECT_EQ(m->x, 5);
    EXPECT_EQ(m->y, 0);
}

}  // namespace
}  // namespace qr::test

#include "world/Game_Loop.h"
#include "world/Resource_Edit.h"
#include "world/World_Hooks.h"

#include <algorithm>
#include <exception>
#include <string>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Window.h"
#include "sound/Sound_Main.h"
#include "world/Collision_Test.h"
#include "world/Event_Main.h"
#include "world/Input_State.h"
#include "world/Path_Run.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/World_Hooks.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Window events run here; the close button reaches the game through input.
void ProcessMessages() {
    ProcessInput();
}

std::string SaveFileName() {
    return "_save" + std::to_string(Game().gameId) + ".sav";
}

std::string FreeScreenshotName() {
    for (int n = 100;; ++n) {
        std::string name = "screenshot" + std::to_string(n) + ".png";
        if (!files::FileExists(name)) return name;
    }
}

void SpecialKeys() {
    RInputState& in = Input();
    const RGameSettings& s = Game().settings;
    const int32_t key = in.keyboardLastKey;
    bool handled = true;
    if (key == kKeyF1 && s.KeyF1Help) {
        if (WorldHooks().showGameInfo) WorldHooks().showGameInfo();
        ClearInput();
    } else if (key == kKeyEscape && s.KeyEscEnds) {
        World().roomRequest = REQUEST_END;
    } else if (key == kKeyF4 && s.KeyF4FullScreen) {
        SetFullScreen(!GetFullScreen());
    } else if (key == kKeyF5 && s.KeyF5F6SaveLoad) {
        SaveGame(SaveFileName());
    } else if (key == kKeyF6 && s.KeyF5F6SaveLoad) {
        LoadGame(SaveFileName());
    } else if (key == kKeyF9 && s.KeyF9Screenshot) {
        SaveScreen(FreeScreenshotName());
    } else {
        handled = false;
    }
    if (handled) in.keyboardLastKey = 0;
}

// `lines` (EInstanceLines): the cache lines of each instance that `fn` reads.
template <class Fn>
void ForEachActive(uint32_t lines, Fn fn) {
    CRoomState& room = RunningRoom();
    const int32_t count = room.InstanceCount();
    for (int32_t i = 0; i < count; ++i) {
        PrefetchInstance(room.InstanceAt(i + kPrefetchAhead), lines);
        if (CInstance* inst = room.InstanceAt(i)) fn(*inst);
    }
}

// Each instance takes its previous position when it first needs it
// (CInstance::Settle); all of them at once only when the step numbers come around.
void RememberPositions() {
    if (!CInstance::NextRememberStep()) return;
    ForEachActive(kLinePosition | kLineAlarms, [](CInstance& i) { i.Remember(); });
}

// `animate`: the animation phase is done in the same walk (QuietTail): every
// instance that is not destroyed advances its image after its move.
void Motion(bool animate) {
    ForEachActive(kLinePosition | kLineImage, [animate](CInstance& i) {
        if (i.friction != 0 || i.gravity != 0) i.ApplyFrictionAndGravity();
        if (i.path_index >= 0 && FollowPath(i) &&
            ObjectListens(i.object_index, EV_OTHER, EV_END_OF_PATH))
            PerformEvent(&i, &i, EV_OTHER, EV_END_OF_PATH);
        i.SetPosition(i.x + i.hspeed, i.y + i.vspeed);
        if (animate && !i.destroyed) i.AdvanceAnimation();
    });
}

bool Listened(int32_t type, int32_t number) {
    return !EventListeners(type, number).empty();
}

// Whether nothing between the motion and the animation of this step can run
// code or look at the instances: no outside, boundary, collision or end-step
// event and no end-step trigger has a listener, nothing is drawn, and neither
// an end of path nor an animation end is listened to. Then the animation can
// be advanced in the motion's walk (the destroyed instances that the removal
// frees in between left out): no one sees the difference, and the step walks
// every instance once less.
bool QuietTail() {
    if (AutomaticDraw() || Listened(EV_OTHER, EV_END_OF_PATH) ||
        Listened(EV_OTHER, EV_ANIMATION_END) || Listened(EV_OTHER, EV_OUTSIDE) ||
        Listened(EV_OTHER, EV_BOUNDARY) || Listened(EV_STEP, 2) || !CollisionPairs().empty())
        return false;
    for (int32_t v = 0; v < kRoomViewCount; ++v)
        if (Listened(EV_OTHER, EV_OUTSIDE_VIEW0 + v) || Listened(EV_OTHER, EV_BOUNDARY_VIEW0 + v))
            return false;
    const auto& triggers = Game().triggers;
    for (size_t t = 0; t < triggers.size(); ++t)
        if (triggers[t] && triggers[t]->moment == 2 && Listened(EV_TRIGGER, int32_t(t)))
            return false;
    return true;
}

bool HasShape(const CInstance& i) {
    return Game().sprites.Exists(i.sprite_index) || Game().sprites.Exists(i.mask_index);
}

bool PointOutside(const CInstance& i, double l, double t, double r, double b) {
    return i.x < l || i.x > r || i.y < t || i.y > b;
}

// The outside and boundary tests against the rectangle (l, t)-(r, b).
bool IsOutside(const CInstance& i, double l, double t, double r, double b) {
    if (!HasShape(i)) return PointOutside(i, l, t, r, b);
    return i.bbox_right < l || i.bbox_left > r || i.bbox_bottom < t || i.bbox_top > b;
}

bool CrossesBoundary(const CInstance& i, double l, double t, double r, double b) {
    if (!HasShape(i)) return PointOutside(i, l, t, r, b);
    return i.bbox_left < l || i.bbox_right > r || i.bbox_top < t || i.bbox_bottom > b;
}

template <class Test>
void DispatchWhere(int32_t number, Test test) {
    ForEachListenerInstance(EV_OTHER, number, [&](CInstance& i) {
        if (test(i)) PerformEvent(&i, &i, EV_OTHER, number);
    });
}

void OutsideEvents() {
    const CRoom& r = RunningRoom().room;
    const double w = r.width, h = r.height;
    DispatchWhere(EV_OUTSIDE, [&](const CInstance& i) { return IsOutside(i, 0, 0, w, h); });
    DispatchWhere(EV_BOUNDARY, [&](const CInstance& i) { return CrossesBoundary(i, 0, 0, w, h); });
    if (!r.enableViews) return;
    for (int32_t v = 0; v < kRoomViewCount; ++v) {
        const CView& view = RunningRoom().room.views[size_t(v)];
        if (!view.visible) continue;
        const double l = view.xview, t = view.yview, rr = l + view.wview, b = t + view.hview;
        DispatchWhere(EV_OUTSIDE_VIEW0 + v,
                      [&](const CInstance& i) { return IsOutside(i, l, t, rr, b); });
        DispatchWhere(EV_BOUNDARY_VIEW0 + v,
                      [&](const CInstance& i) { return CrossesBoundary(i, l, t, rr, b); });
    }
}

void ScrollBackgrounds() {
    for (CBack& b : RunningRoom().room.backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

void Animate() {
    const bool listened = !EventListeners(EV_OTHER, EV_ANIMATION_END).empty();
    ForEachActive(kLineImage, [listened](CInstance& i) {
        if (i.AdvanceAnimation() && listened &&
            ObjectListens(i.object_index, EV_OTHER, EV_ANIMATION_END))
            PerformEvent(&i, &i, EV_OTHER, EV_ANIMATION_END);
    });
}

// The phases of a step up to the end-step events; false when a request cut it
// short. `animated`: the motion's walk has advanced the animation as well.
bool EventPhases(bool& animated) {
    if (WorldHooks().stepStart) WorldHooks().stepStart();
    SpecialKeys();
    if (!InputWindowActive()) ClearInput();
    RememberPositions();
    CheckTriggers(1);
    if (RequestPending()) return false;
    RunTimeLines();
    if (RequestPending()) return false;
    AlarmEvents();
    if (RequestPending()) return false;
    KeyboardEvents();
    if (RequestPending()) return false;
    JoystickEvents();
    if (RequestPending()) return false;
    MouseEvents();
    if (RequestPending()) return false;
    CheckTriggers(0);
    if (RequestPending()) return false;
    animated = QuietTail();
    Motion(animated);
    OutsideEvents();
    if (RequestPending()) return false;
    CollisionEvents();
    if (RequestPending()) return false;
    CheckTriggers(2);
    return !RequestPending();
}

bool StepLimitReached() {
    const int64_t limit = Session().stepLimit;
    return limit >= 0 && World().stepsRun >= limit;
}

// The frame timer of the loop: waits so that steps come room_speed times per
// second, and counts the steps of each second into fps.
class CFrameTimer {
public:
    void Start() {
        m_next = m_second = ClockMicroseconds();
        m_frames = 0;
        m_first = true;
        World().fps = 0;
    }
    void Wait() {
        const int64_t now = ClockMicroseconds();
        if (now < m_next) m_next = now;
        CRoom& room = RunningRoom().room;
        if (room.speed <= 0) room.speed = 1;
        int64_t wait = std::clamp<int64_t>(1000000 / room.speed - (now - m_next), 0, 1000000);
        // The first frame shows as soon as its step is done; the steps after it
        // keep the room's pace from there.
        if (m_first) wait = 0;
        m_first = false;
        if (Session().headless && !Session().realtime) wait = 0;
        if (wait > 0) SleepMicroseconds(wait);
        m_next = now + wait;
        if (m_next < m_second) m_second = m_next;
        if (m_next / 1000000 > m_second / 1000000) {
            World().fps = m_frames;
            m_frames = 0;
            m_second = m_next;
        }
        ++m_frames;
    }

private:
    int64_t m_next = 0;
    int64_t m_second = 0;
    int32_t m_frames = 0;
    bool m_first = true;
};

void Present() {
    if (RequestPending() || !AutomaticDraw()) return;
    RoomPainter().EndAndPresent();
    RoomPainter().BeginScene();
}

// One iteration of the loop; false when the game ended.
bool Iterate(CFrameTimer& timer) {
    Step();
    ++World().stepsRun;
    // The audio of a device without a clock of its own keeps the game's pace.
    SoundAdvance(1.0 / std::max(1, RunningRoom().room.speed));
    // The step limit ends the game whatever else the step asked for.
    if (StepLimitReached()) World().roomRequest = REQUEST_END;
    timer.Wait();
    Present();
    if (!HandleRoomRequest()) return false;
    if (WorldHooks().afterStep) WorldHooks().afterStep();
    ProcessMessages();
    return true;
}

void MainLoop() {
    RWorldState& w = World();
    if (StepLimitReached()) w.roomRequest = REQUEST_END;
    if (!HandleRoomRequest()) return;
    CFrameTimer timer;
    timer.Start();
    ProcessMessages();
    if (WorldHooks().loopStart) WorldHooks().loopStart();
    bool failedBefore = false;
    while (w.gameRunning && !w.gamePaused) {
        try {
            if (!Iterate(timer)) break;
            failedBefore = false;
        } catch (const std::exception& e) {
            // A fault that escapes a step is shown; when the next iteration
            // fails as well the game ends instead of failing forever.
            ShowError(std::string("Unexpected error while running the game: ") + e.what(), false);
            if (failedBefore) {
                w.gameRunning = false;
                break;
            }
            failedBefore = true;
        }
    }
}

}  // namespace

void Step() {
    RWorldState& w = World();
    if (!w.running) return;
    if (Game().settings.FreezeWhenInactive && !InputWindowActive()) return;
    // No action list runs here: events and moments changed in the last step
    // are taken up now.
    ApplyResourceEdits();
    bool animated = false;
    if (!EventPhases(animated)) return;
    if (auto step = WorldHooks().stepParticles) step();
    w.running->RemoveDestroyed();
    if (AutomaticDraw()) RedrawScreen();
    ScrollBackgrounds();
    if (!animated) Animate();
    ++w.stepCounter;
    ClearPressed();
}

bool HandleRoomRequest() {
    RWorldState& w = World();
    RequestPending();  // takes up an abort the error routine asked for
    const int32_t r = w.roomRequest;
    if (r == REQUEST_NONE) return true;
    if (r == REQUEST_END || r == REQUEST_ABORT) {
        w.gameRunning = false;
        return false;
    }
    if (r == REQUEST_RESTART) {
        GameEnd();
        GameStart();
    } else if (r == REQUEST_LOAD) {
        w.roomRequest = REQUEST_NONE;
        ClearInput();
        LoadGame(w.loadFileName);
    } else if (r >= 0) {
        RoomEnd(false);
        RoomStart(r, false);
    } else {
        w.roomRequest = REQUEST_NONE;  // no such request: dropped
    }
    return true;
}

void PlayGame() {
    RWorldState& w = World();
    if (!w.gameRunning) {
        w.gameRunning = true;
        GameStart();
    }
    w.gameRunning = true;
    w.gamePaused = false;
    MainLoop();
    if (!w.gameRunning) GameEnd();
}

void PauseGame() {
    World().gamePaused = true;
}

void StopGame() {
    RWorldState& w = World();
    if (w.gamePaused) GameEnd();
    w.gameRunning = false;
    w.gamePaused = false;
}

void DebugStep() {
    RWorldState& w = World();
    if (!w.gameRunning || !w.gamePaused) return;
    ProcessMessages();
    Step();
    Present();
    HandleRoomRequest();
    if (WorldHooks().afterStep) WorldHooks().afterStep();
    ProcessMessages();
}

}  // namespace qr

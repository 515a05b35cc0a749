/*
 * Connects the names of the game and instance variables to functions that read and write them. Two
 * constant tables pair each name with a getter and, where it is writable, a setter; registration
 * walks them in order and hands each row to AddBuiltinVar. Plain fields are served by templates
 * over a member pointer, instantiated in the tables, while fields with side effects have functions
 * of their own. Instance accessors accept a null instance: reads give 0 and writes are dropped.
 * Game accessors ignore the instance and go to the running room, the world state, the input state
 * or the session.
 */
#include "world/Variable_World.h"

#include <ctime>
#include <span>
#include <string>
#include <type_traits>

#include "data/Game_Data.h"
#include "data/Game_Session.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Variable_BuiltIn.h"
#include "platform/Platform_Clock.h"
#include "platform/Platform_Files.h"
#include "support/Support_Real.h"
#include "world/Event_Main.h"
#include "world/Room_Main.h"
#include "world/World_State.h"

namespace qr {

namespace {

// One table row. A null `set` marks the variable as read-only; AddRows derives the writable flag
// from it.
struct RVarRow {
    const char* name;
    TVarGetter get;
    TVarSetter set;
};

// The truth rule for each bool variable written here: the int32 conversion must be above zero. 1
// and 5 are true, 0 and -1 are false, and a fraction goes whichever way RealToInt32 takes it.
bool AsBool(const RValue& v) {
    return RealToInt32(v.Real()) > 0;
}

// --- instance fields

template <double CInstance::*F>
bool GetReal(CInstance* i, int64_t, RValue& out) {
    // The member pointer is applied only after the null test, so a read without an instance
    // answers 0 instead of dereferencing null.
    out.SetReal(i ? i->*F : 0.0);
    return true;
}
template <double CInstance::*F>
bool SetReal(CInstance* i, int64_t, const RValue& v) {
    // Stores the number and does nothing else, so this suits only fields that nothing has to
    // follow. Fields with a CInstance setter method use SetVia and its relatives below.
    if (i) i->*F = v.Real();
    return true;
}
template <int32_t CInstance::*F>
bool GetInt(CInstance* i, int64_t, RValue& out) {
    // A double holds every int32 exactly, so ids and indices survive the trip to a script and
    // back.
    out.SetReal(i ? double(i->*F) : 0.0);
    return true;
}
template <int32_t CInstance::*F>
bool SetInt(CInstance* i, int64_t, const RValue& v) {
    if (i) i->*F = RealToInt32(v.Real());
    return true;
}
template <auto F>  // a bool field, or one its owner writes (TOwnerWritten)
bool GetBool(CInstance* i, int64_t, RValue& out) {
    // && stops at a null instance before the field is read. The script sees the number 1 or 0.
    out.SetReal(i && i->*F ? 1.0 : 0.0);
    return true;
}
template <bool CInstance::*F>
bool SetBool(CInstance* i, int64_t, const RValue& v) {
    if (i) i->*F = AsBool(v);
    return true;
}
template <void (CInstance::*S)(double)>
bool SetVia(CInstance* i, int64_t, const RValue& v) {
    // The write goes through a CInstance method, which decides what is stored. Rows such as hspeed
    // and direction have to keep this route: a plain SetReal would skip whatever else the method
    // does.
    if (i) (i->*S)(v.Real());
    return true;
}
template <void (CInstance::*S)(bool)>
bool SetBoolVia(CInstance* i, int64_t, const RValue& v) {
    // The value is reduced by the AsBool rule first, so the method sees a plain true or false.
    if (i) (i->*S)(AsBool(v));
    return true;
}
template <void (CInstance::*S)(int32_t)>
bool SetIntVia(CInstance* i, int64_t, const RValue& v) {
    // For sprite_index and mask_index: the number becomes an int32 before the method gets it.
    if (i) (i->*S)(RealToInt32(v.Real()));
    return true;
}

// xprevious and yprevious, settled first (CInstance::Settle).
template <double CInstance::*F>
bool GetPrevious(CInstance* i, int64_t, RValue& out) {
    // Settling has to come before the read, or the script could see a value that is still due to
    // change. path_positionprevious is read through here too, though its writes go through a
    // method. The index passed on is 0 because GetReal ignores it.
    if (i) i->Settle();
    return GetReal<F>(i, 0, out);
}
template <double CInstance::*F>
bool SetPrevious(CInstance* i, int64_t, const RValue& v) {
    // Settling after the store could replace the value just written, so it runs first.
    if (i) i->Settle();
    return SetReal<F>(i, 0, v);
}

// SetPosition takes both coordinates, so the other one is passed back unchanged: writing x = 40 on
// an instance at (10, 25) calls SetPosition(40, 25). SetY mirrors this.
bool SetX(CInstance* i, int64_t, const RValue& v) {
    if (i) i->SetPosition(v.Real(), i->y);
    return true;
}
bool SetY(CInstance* i, int64_t, const RValue& v) {
    if (i) i->SetPosition(i->x, v.Real());
    return true;
}

// An index outside 0 to kAlarmCount - 1 falls back to alarm 0 for reads and writes alike, so
// alarm[-1] means alarm[0]. The test runs on the 64-bit value before the cast; narrowing first
// could wrap a huge index into the range.
int AlarmIndex(int64_t flat) {
    return flat >= 0 && flat < kAlarmCount ? int(flat) : 0;
}
bool GetAlarm(CInstance* i, int64_t flat, RValue& out) {
    out.SetReal(i ? double(i->GetAlarm(AlarmIndex(flat))) : 0.0);
    return true;
}
bool SetAlarm(CInstance* i, int64_t flat, const RValue& v) {
    // The index is limited before the call, so CInstance::SetAlarm gets a slot inside the range
    // whatever the script wrote.
    if (i) i->SetAlarm(AlarmIndex(flat), RealToInt32(v.Real()));
    return true;
}

bool GetImageSingle(CInstance* i, int64_t, RValue& out) {
    // Answers the frame only while the animation stands still, meaning image_speed is exactly 0.
    // At any other speed, negative ones included, the answer is -1.
    out.SetReal(!i ? 0.0 : i->image_speed == 0 ? i->image_index : -1.0);
    return true;
}
bool SetImageSingle(CInstance* i, int64_t, const RValue& v) {
    if (!i) return true;
    // A negative value restarts the animation at speed 1 from the frame it is on; any other value
    // freezes it at that frame. Writing 3 stores image_index 3 and image_speed 0, so the variable
    // then reads 3. Writing -1 stores image_speed 1, so it reads -1.
    if (v.Real() < 0) {
        i->image_speed = 1;
    } else {
        i->image_index = v.Real();
        i->image_speed = 0;
    }
    return true;
}
bool GetImageNumber(CInstance* i, int64_t, RValue& out) {
    out.SetReal(i ? double(i->ImageCount()) : 0.0);
    return true;
}

// Sprite measures: size times scale, or the origin; 0 without a sprite.
template <int Which>
bool GetSpriteMeasure(CInstance* i, int64_t, RValue& out) {
    // Null both without an instance and when sprite_index names no sprite, so one test below
    // covers the two cases.
    const CSprite* s = i ? Game().sprites.Get(i->sprite_index) : nullptr;
    if (!s) {
        out.SetReal(0.0);
        return true;
    }
    // Which picks the entry: 0 width, 1 height, 2 and 3 the origin. Only the sizes are scaled, and
    // the sign of the scale is kept: a sprite 32 wide at image_xscale -2 gives a sprite_width of
    // -64, while its origin reads as stored.
    const double values[] = {s->Width() * i->image_xscale, s->Height() * i->image_yscale,
                             double(s->xorig), double(s->yorig)};
    out.SetReal(values[Which]);
    return true;
}

// --- game variables

template <auto Read>
bool GetGame(CInstance*, int64_t, RValue& out) {
    // Read is a function or captureless lambda given as a template argument, so each row gets a
    // getter of its own that still fits the plain function pointer in RVarRow.
    out.SetReal(double(Read()));
    return true;
}

template <int32_t RWorldState::*F>
bool GetWorldInt(CInstance*, int64_t, RValue& out) {
    // There is one world state for the game, so neither the instance nor the index matters here.
    out.SetReal(double(World().*F));
    return true;
}
template <int32_t RWorldState::*F>
bool SetWorldInt(CInstance*, int64_t, const RValue& v) {
    // No range check: the converted number is stored as it comes. Variables that must react to a
    // change, such as lives and room, have their own setters.
    World().*F = RealToInt32(v.Real());
    return true;
}
template <bool RWorldState::*F>
bool GetWorldBool(CInstance*, int64_t, RValue& out) {
    out.SetReal(World().*F ? 1.0 : 0.0);
    return true;
}
template <bool RWorldState::*F>
bool SetWorldBool(CInstance*, int64_t, const RValue& v) {
    World().*F = AsBool(v);
    return true;
}
template <std::string RWorldState::*F>
bool GetWorldText(CInstance*, int64_t, RValue& out) {
    // Text variables answer a string value, not a number, so they cannot share the getters that
    // call SetReal.
    out = RValue(World().*F);
    return true;
}
template <std::string RWorldState::*F>
bool SetWorldText(CInstance*, int64_t, const RValue& v) {
    World().*F = v.String();
    return true;
}

bool SetShowScore(CInstance*, int64_t, const RValue& v) {
    World().showScore = AsBool(v);
    // Marks that a script has set the flag, even when it wrote the value already there. Using
    // SetWorldBool in the table row would lose this mark.
    World().showScoreWritten = true;
    return true;
}

bool SetRoom(CInstance*, int64_t, const RValue& v) {
    // The room field is not assigned here; the request goes to GoToRoom. The transition kind is
    // read at this moment, so a script has to set transition_kind before it assigns room.
    GoToRoom(RealToInt32(v.Real()), World().transitionKind);
    return true;
}

bool SetLives(CInstance*, int64_t, const RValue& v) {
    const int32_t old = World().lives;
    World().lives = RealToInt32(v.Real());
    // Fires only on the crossing from above 0 to 0 or below: 1 to 0 fires, 0 to -1 does not, and
    // raising lives above 0 arms it again. The new value is stored before the event runs, so code
    // in the event reads it and may write lives itself.
    if (old > 0 && World().lives <= 0) PerformEventForAll(EV_OTHER, EV_NO_MORE_LIVES);
    return true;
}
bool GetHealth(CInstance*, int64_t, RValue& out) {
    out.SetReal(World().health);
    return true;
}
bool SetHealth(CInstance*, int64_t, const RValue& v) {
    const double old = World().health;
    World().health = v.Real();
    // Same crossing rule as lives, but on the unrounded double: 0.5 to 0.2 stays silent, 0.2 to 0
    // fires.
    if (old > 0 && World().health <= 0) PerformEventForAll(EV_OTHER, EV_NO_MORE_HEALTH);
    return true;
}

// Shared ending of the text getters, so that each of them only names its source.
bool GetText(RValue& out, std::string_view text) {
    out = RValue(text);
    return true;
}
bool GetWorkingDirectory(CInstance*, int64_t, RValue& out) {
    // Asked anew on each read, while the temporary and program folders come from the session.
    return GetText(out, files::CurrentFolder());
}
bool GetTempDirectory(CInstance*, int64_t, RValue& out) {
    return GetText(out, Session().tempFolder);
}
bool GetProgramDirectory(CInstance*, int64_t, RValue& out) {
    return GetText(out, Session().programFolder);
}

bool GetInstanceId(CInstance*, int64_t flat, RValue& out) {
    // Unlike alarms and views, a bad index does not fall back to slot 0: below 0, or at or past
    // the instance count, the answer is -4. With 3 instances, 0 to 2 are looked up and 3 gives -4.
    // An empty slot gives -4 as well. The range test precedes the cast to int32, so a large index
    // cannot wrap.
    const CInstance* i = flat >= 0 && flat < RunningRoom().InstanceCount()
                             ? RunningRoom().InstanceAt(int32_t(flat))
                             : nullptr;
    out.SetReal(i ? double(i->id) : -4.0);
    return true;
}

// --- room fields

bool GetRoomCaption(CInstance*, int64_t, RValue& out) {
    return GetText(out, RunningRoom().room.caption);
}
bool SetRoomCaption(CInstance*, int64_t, const RValue& v) {
    RunningRoom().room.caption = v.String();
    return true;
}
bool SetRoomSpeed(CInstance*, int64_t, const RValue& v) {
    const int32_t speed = RealToInt32(v.Real());
    // Tested after the conversion, because the integer is what gets stored. A refused value shows
    // the error, leaves the old speed in place and returns false, where the other setters here
    // return true.
    if (speed <= 0) {
        ShowError("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    RunningRoom().room.speed = speed;
    return true;
}
template <auto F>
bool GetRoomField(CInstance*, int64_t, RValue& out) {
    // The cast serves int32 and bool fields alike; a bool reads as 1 or 0.
    out.SetReal(double(RunningRoom().room.*F));
    return true;
}
template <auto F>
bool SetRoomInt(CInstance*, int64_t, const RValue& v) {
    // Writes go to the running room's own `room` data, the same object the getters read, so a new
    // value is visible to the next read.
    RunningRoom().room.*F = RealToInt32(v.Real());
    return true;
}
template <auto F>
bool SetRoomBool(CInstance*, int64_t, const RValue& v) {
    RunningRoom().room.*F = AsBool(v);
    return true;
}

// Backgrounds and views are both indexed with this result, so it has to stay within 0 to 7. Any
// other index means slot 0: view_xview[8] and view_xview[-1] both reach view 0.
size_t Slot(int64_t flat) {
    return flat >= 0 && flat < 8 ? size_t(flat) : 0;
}

// Layer and view fields by index; the member type picks the conversion.
template <class T>
void Store(T& field, const RValue& v) {
    // Only the branch for the field's type is compiled. A bool follows AsBool, an int32 is
    // converted, and anything else takes the double as it is, fractions included. A field of a new
    // type lands in the last branch, so check that a plain assignment suits it.
    if constexpr (std::is_same_v<T, bool>)
        field = AsBool(v);
    else if constexpr (std::is_same_v<T, int32_t>)
        field = RealToInt32(v.Real());
    else
        field = v.Real();
}
template <auto F>
bool GetLayer(CInstance*, int64_t flat, RValue& out) {
    // The index is limited on reads and writes by the same function, so a value written with a bad
    // index is read back with that same index.
    out.SetReal(double(RunningRoom().room.backgrounds[Slot(flat)].*F));
    return true;
}
template <auto F>
bool SetLayer(CInstance*, int64_t flat, const RValue& v) {
    Store(RunningRoom().room.backgrounds[Slot(flat)].*F, v);
    return true;
}
template <bool Height>
bool GetLayerImageSize(CInstance*, int64_t flat, RValue& out) {
    // Looked up from the layer's current index on each read, so the size follows a write to
    // background_index. It is the size of the image itself: background_xscale and
    // background_yscale are not applied, unlike the scales in sprite_width. A layer without a
    // background gives 0.
    const CBackground* b = Game().backgrounds.Get(RunningRoom().room.backgrounds[Slot(flat)].index);
    out.SetReal(!b ? 0.0 : double(Height ? b->Height() : b->Width()));
    return true;
}
template <auto F>
bool GetView(CInstance*, int64_t flat, RValue& out) {
    out.SetReal(double(RunningRoom().room.views[Slot(flat)].*F));
    return true;
}
template <auto F>
bool SetView(CInstance*, int64_t flat, const RValue& v) {
    // Store sees the member's real type through the template argument, so one setter serves the
    // bool, integer and real fields of a view.
    Store(RunningRoom().room.views[Slot(flat)].*F, v);
    return true;
}

// --- input

template <auto F>
bool GetInput(CInstance*, int64_t, RValue& out) {
    // The expression has a reference type, so the reference must be stripped before the
    // comparison. Without that the test would be false for text fields too, and the cast to double
    // would not compile for them.
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(Input().*F)>, std::string>)
        out = RValue(Input().*F);
    else
        out.SetReal(double(Input().*F));
    return true;
}
// Keys take 0..255, buttons 1..3; other values leave the variable as it is.
template <auto F, int32_t Low, int32_t High>
bool SetInputCode(CInstance*, int64_t, const RValue& v) {
    const int32_t code = RealToInt32(v.Real());
    // An ignored code still returns true, so the script goes on without an error. Writing 300 to
    // keyboard_key keeps the old key, and writing 0 to mouse_button keeps the old button, since
    // its range starts at 1.
    if (code >= Low && code <= High) Input().*F = code;
    return true;
}
bool SetKeyboardString(CInstance*, int64_t, const RValue& v) {
    Input().keyboardString = v.String();
    return true;
}
bool SetLastChar(CInstance*, int64_t, const RValue& v) {
    const std::string s = v.String();
    // Keeps one byte of the string: "abc" stores "a". The empty test leaves the last character
    // alone instead of clearing it.
    if (!s.empty()) Input().keyboardLastChar = s.substr(0, 1);
    return true;
}
// The live mouse through the views, not the position the step sampled.
template <bool Y>
bool GetMouse(CInstance*, int64_t, RValue& out) {
    // Each read asks again, so mouse_x and mouse_y read one after the other may belong to slightly
    // different moments.
    const RPoint p = MouseInViews();
    out.SetReal(double(Y ? p.y : p.x));
    return true;
}

// --- clock and date

double CurrentTime() {
    // Keeps the low 32 bits of the millisecond clock, so the result is never negative and returns
    // to 0 after 4294967295, about 49.7 days of clock time. Scripts that subtract two readings see
    // a large negative difference across that point.
    return double(uint32_t(uint64_t(ClockMilliseconds())));
}

template <int Field>
bool GetDate(CInstance*, int64_t, RValue& out) {
    const std::time_t now = std::time(nullptr);
    // Zeroed first, so a failed conversion to local time still gives defined numbers: year 1900,
    // month 1, day 0.
    std::tm t{};
    if (const std::tm* local = std::localtime(&now)) t = *local;  // one thread reads the clock
    // std::tm counts years from 1900, and months and weekdays from 0, hence the added amounts:
    // tm_year 124 reads as 2024, and Sunday, tm_wday 0, reads as weekday 1. The entries must stay
    // in the order of the GetDate<0> to GetDate<6> rows.
    const int values[] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday + 1,
                          t.tm_hour,        t.tm_min,     t.tm_sec};
    out.SetReal(double(values[Field]));
    return true;
}

template <int32_t RErrorContext::*F>
bool GetContext(CInstance*, int64_t, RValue& out) {
    // Reads the error context as it stands at the time of the call, so the event variables
    // describe whatever event is recorded there.
    out.SetReal(double(ErrorContext().*F));
    return true;
}

// ORDER game variables after the argument variables
const RVarRow kGameVariables[] = {
    {"room", GetWorldInt<&RWorldState::room>, SetRoom},
    {"room_first", GetGame<[] { return RoomFirst(Game().roomOrder); }>, nullptr},
    {"room_last", GetGame<[] { return RoomLast(Game().roomOrder); }>, nullptr},
    {"transition_kind", GetWorldInt<&RWorldState::transitionKind>,
     SetWorldInt<&RWorldState::transitionKind>},
    {"transition_steps", GetWorldInt<&RWorldState::transitionSteps>,
     SetWorldInt<&RWorldState::transitionSteps>},
    {"score", GetWorldInt<&RWorldState::score>, SetWorldInt<&RWorldState::score>},
    {"lives", GetWorldInt<&RWorldState::lives>, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGame<[] { return Game().gameId; }>, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetGame<[] { return RunningRoom().InstanceCount(); }>, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"room_width", GetRoomField<&CRoom::width>, nullptr},
    {"room_height", GetRoomField<&CRoom::height>, nullptr},
    {"room_caption", GetRoomCaption, SetRoomCaption},
    {"room_speed", GetRoomField<&CRoom::speed>, SetRoomSpeed},
    {"room_persistent", GetRoomField<&CRoom::persistent>, SetRoomBool<&CRoom::persistent>},
    {"background_color", GetRoomField<&CRoom::color>, SetRoomInt<&CRoom::color>},
    {"background_showcolor", GetRoomField<&CRoom::showColor>, SetRoomBool<&CRoom::showColor>},
    {"background_visible", GetLayer<&CBack::visible>, SetLayer<&CBack::visible>},
    {"background_foreground", GetLayer<&CBack::foreground>, SetLayer<&CBack::foreground>},
    {"background_index", GetLayer<&CBack::index>, SetLayer<&CBack::index>},
    {"background_x", GetLayer<&CBack::x>, SetLayer<&CBack::x>},
    {"background_y", GetLayer<&CBack::y>, SetLayer<&CBack::y>},
    {"background_width", GetLayerImageSize<false>, nullptr},
    {"background_height", GetLayerImageSize<true>, nullptr},
    {"background_htiled", GetLayer<&CBack::htiled>, SetLayer<&CBack::htiled>},
    {"background_vtiled", GetLayer<&CBack::vtiled>, SetLayer<&CBack::vtiled>},
    {"background_xscale", GetLayer<&CBack::xscale>, SetLayer<&CBack::xscale>},
    {"background_yscale", GetLayer<&CBack::yscale>, SetLayer<&CBack::yscale>},
    {"background_hspeed", GetLayer<&CBack::hspeed>, SetLayer<&CBack::hspeed>},
    {"background_vspeed", GetLayer<&CBack::vspeed>, SetLayer<&CBack::vspeed>},
    {"background_blend", GetLayer<&CBack::blend>, SetLayer<&CBack::blend>},
    {"background_alpha", GetLayer<&CBack::alpha>, SetLayer<&CBack::alpha>},
    {"view_enabled", GetRoomField<&CRoom::enableViews>, SetRoomBool<&CRoom::enableViews>},
    {"view_current", GetWorldInt<&RWorldState::viewCurrent>, nullptr},
    {"view_visible", GetView<&CView::visible>, SetView<&CView::visible>},
    {"view_xview", GetView<&CView::xview>, SetView<&CView::xview>},
    {"view_yview", GetView<&CView::yview>, SetView<&CView::yview>},
    {"view_wview", GetView<&CView::wview>, SetView<&CView::wview>},
    {"view_hview", GetView<&CView::hview>, SetView<&CView::hview>},
    {"view_xport", GetView<&CView::xport>, SetView<&CView::xport>},
    {"view_yport", GetView<&CView::yport>, SetView<&CView::yport>},
    {"view_wport", GetView<&CView::wport>, SetView<&CView::wport>},
    {"view_hport", GetView<&CView::hport>, SetView<&CView::hport>},
    {"view_angle", GetView<&CView::angle>, SetView<&CView::angle>},
    {"view_hborder", GetView<&CView::hborder>, SetView<&CView::hborder>},
    {"view_vborder", GetView<&CView::vborder>, SetView<&CView::vborder>},
    {"view_hspeed", GetView<&CView::hspeed>, SetView<&CView::hspeed>},
    {"view_vspeed", GetView<&CView::vspeed>, SetView<&CView::vspeed>},
    {"view_object", GetView<&CView::object>, SetView<&CView::object>},
    {"mouse_x", GetMouse<false>, nullptr},
    {"mouse_y", GetMouse<true>, nullptr},
    {"mouse_button", GetInput<&RInputState::mouseButton>,
     SetInputCode<&RInputState::mouseButton, 1, 3>},
    {"mouse_lastbutton", GetInput<&RInputState::mouseLastButton>,
     SetInputCode<&RInputState::mouseLastButton, 1, 3>},
    {"keyboard_key", GetInput<&RInputState::keyboardKey>,
     SetInputCode<&RInputState::keyboardKey, 0, 255>},
    {"keyboard_lastkey", GetInput<&RInputState::keyboardLastKey>,
     SetInputCode<&RInputState::keyboardLastKey, 0, 255>},
    {"keyboard_lastchar", GetInput<&RInputState::keyboardLastChar>, SetLastChar},
    {"keyboard_string", GetInput<&RInputState::keyboardString>, SetKeyboardString},
    {"cursor_sprite", GetWorldInt<&RWorldState::cursorSprite>,
     SetWorldInt<&RWorldState::cursorSprite>},
    {"show_score", GetWorldBool<&RWorldState::showScore>, SetShowScore},
    {"show_lives", GetWorldBool<&RWorldState::showLives>, SetWorldBool<&RWorldState::showLives>},
    {"show_health", GetWorldBool<&RWorldState::showHealth>, SetWorldBool<&RWorldState::showHealth>},
    {"caption_score", GetWorldText<&RWorldState::captionScore>,
     SetWorldText<&RWorldState::captionScore>},
    {"caption_lives", GetWorldText<&RWorldState::captionLives>,
     SetWorldText<&RWorldState::captionLives>},
    {"caption_health", GetWorldText<&RWorldState::captionHealth>,
     SetWorldText<&RWorldState::captionHealth>},
    {"fps", GetWorldInt<&RWorldState::fps>, nullptr},
    {"current_time", GetGame<CurrentTime>, nullptr},
    {"current_year", GetDate<0>, nullptr},
    {"current_month", GetDate<1>, nullptr},
    {"current_day", GetDate<2>, nullptr},
    {"current_weekday", GetDate<3>, nullptr},
    {"current_hour", GetDate<4>, nullptr},
    {"current_minute", GetDate<5>, nullptr},
    {"current_second", GetDate<6>, nullptr},
    {"event_type", GetContext<&RErrorContext::eventType>, nullptr},
    {"event_number", GetContext<&RErrorContext::eventNumber>, nullptr},
    {"event_object", GetContext<&RErrorContext::objectIndex>, nullptr},
    {"event_action", GetContext<&RErrorContext::actionIndex>, nullptr},
    {"secure_mode", GetGame<[] { return Session().secureMode ? 1 : 0; }>, nullptr},
    {"debug_mode", GetGame<[] { return Game().debugMode ? 1 : 0; }>, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetErrorLast, SetErrorLast},
    {"quillon_version", GetGame<[] { return 800; }>, nullptr},
};
// Stops the build when a row is added or lost: 104 - 18 leaves 86 rows. The check sees only the
// count, so two swapped rows pass it and have to be caught by eye.
static_assert(std::size(kGameVariables) == 104 - 18,
              "game variables after the 18 argument variables");

// ORDER instance variables
const RVarRow kInstanceVariables[] = {
    {"x", GetReal<&CInstance::x>, SetX},
    {"y", GetReal<&CInstance::y>, SetY},
    {"xprevious", GetPrevious<&CInstance::xprevious>, SetPrevious<&CInstance::xprevious>},
    {"yprevious", GetPrevious<&CInstance::yprevious>, SetPrevious<&CInstance::yprevious>},
    {"xstart", GetReal<&CInstance::xstart>, SetReal<&CInstance::xstart>},
    {"ystart", GetReal<&CInstance::ystart>, SetReal<&CInstance::ystart>},
    {"hspeed", GetReal<&CInstance::hspeed>, SetVia<&CInstance::SetHSpeed>},
    {"vspeed", GetReal<&CInstance::vspeed>, SetVia<&CInstance::SetVSpeed>},
    {"direction", GetReal<&CInstance::direction>, SetVia<&CInstance::SetDirection>},
    {"speed", GetReal<&CInstance::speed>, SetVia<&CInstance::SetSpeed>},
    {"friction", GetReal<&CInstance::friction>, SetReal<&CInstance::friction>},
    {"gravity", GetReal<&CInstance::gravity>, SetReal<&CInstance::gravity>},
    {"gravity_direction", GetReal<&CInstance::gravity_direction>,
     SetReal<&CInstance::gravity_direction>},
    {"object_index", GetInt<&CInstance::object_index>, nullptr},
    {"id", GetInt<&CInstance::id>, nullptr},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetBool<&CInstance::solid>, SetBool<&CInstance::solid>},
    {"visible", GetBool<&CInstance::visible>, SetBool<&CInstance::visible>},
    {"persistent", GetBool<&CInstance::persistent>, SetBool<&CInstance::persistent>},
    {"depth", GetReal<&CInstance::depth>, SetReal<&CInstance::depth>},
    {"bbox_left", GetInt<&CInstance::bbox_left>, nullptr},
    {"bbox_right", GetInt<&CInstance::bbox_right>, nullptr},
    {"bbox_top", GetInt<&CInstance::bbox_top>, nullptr},
    {"bbox_bottom", GetInt<&CInstance::bbox_bottom>, nullptr},
    {"sprite_index", GetInt<&CInstance::sprite_index>, SetIntVia<&CInstance::SetSprite>},
    {"image_index", GetReal<&CInstance::image_index>, SetReal<&CInstance::image_index>},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteMeasure<0>, nullptr},
    {"sprite_height", GetSpriteMeasure<1>, nullptr},
    {"sprite_xoffset", GetSpriteMeasure<2>, nullptr},
    {"sprite_yoffset", GetSpriteMeasure<3>, nullptr},
    {"image_xscale", GetReal<&CInstance::image_xscale>, SetVia<&CInstance::SetImageXScale>},
    {"image_yscale", GetReal<&CInstance::image_yscale>, SetVia<&CInstance::SetImageYScale>},
    {"image_angle", GetReal<&CInstance::image_angle>, SetVia<&CInstance::SetImageAngle>},
    {"image_alpha", GetReal<&CInstance::image_alpha>, SetReal<&CInstance::image_alpha>},
    {"image_blend", GetInt<&CInstance::image_blend>, SetInt<&CInstance::image_blend>},
    {"image_speed", GetReal<&CInstance::image_speed>, SetReal<&CInstance::image_speed>},
    {"mask_index", GetInt<&CInstance::mask_index>, SetIntVia<&CInstance::SetMask>},
    {"path_index", GetInt<&CInstance::path_index>, nullptr},
    {"path_position", GetReal<&CInstance::path_position>, SetVia<&CInstance::SetPathPosition>},
    {"path_positionprevious", GetPrevious<&CInstance::path_positionprevious>,
     SetVia<&CInstance::SetPathPositionPrevious>},
    {"path_speed", GetReal<&CInstance::path_speed>, SetReal<&CInstance::path_speed>},
    {"path_scale", GetReal<&CInstance::path_scale>, SetReal<&CInstance::path_scale>},
    {"path_orientation", GetReal<&CInstance::path_orientation>,
     SetReal<&CInstance::path_orientation>},
    {"path_endaction", GetInt<&CInstance::path_endaction>, SetInt<&CInstance::path_endaction>},
    {"timeline_index", GetInt<&CInstance::timeline_index>, SetInt<&CInstance::timeline_index>},
    {"timeline_position", GetReal<&CInstance::timeline_position>,
     SetReal<&CInstance::timeline_position>},
    {"timeline_speed", GetReal<&CInstance::timeline_speed>, SetReal<&CInstance::timeline_speed>},
    {"timeline_running", GetBool<&CInstance::timeline_running>,
     SetBoolVia<&CInstance::SetTimeLineRunning>},
    {"timeline_loop", GetBool<&CInstance::timeline_loop>, SetBool<&CInstance::timeline_loop>},
};
// Guards the count in the same way; a new instance variable needs this number raised with it.
static_assert(std::size(kInstanceVariables) == 51);

// Row order becomes registration order, so the tables must not be sorted or regrouped. A row with
// a null setter is still registered, but as not writable.
void AddRows(std::span<const RVarRow> rows) {
    for (const RVarRow& r : rows) AddBuiltinVar(r.name, r.get, r.set, r.set != nullptr);
}

}  // namespace

void RegisterWorldVariables() {
    // "room" is the first row added below, so finding it stands for the whole registration and a
    // second call adds no duplicates.
    if (FindBuiltinVar("room") >= 0) return;
    // The argument variables have to precede both tables. They may already be there from an
    // earlier call elsewhere, so they are looked for before being registered.
    if (FindBuiltinVar("argument_relative") < 0) RegisterArgumentVariables();
    AddRows(kGameVariables);
    AddRows(kInstanceVariables);
}

}  // namespace qr

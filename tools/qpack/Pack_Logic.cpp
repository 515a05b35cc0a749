// Scripts, paths, triggers, objects with their events, and time lines in the
// project folder. Actions are written by name: the function, the kind, the
// arguments as text, and only the fields that differ from what those imply.
#include <algorithm>

#include "Pack_Fields.h"
#include "Pack_Kinds.h"
#include "Pack_Text.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Script_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"
#include "lang/Code_Constant.h"

namespace qr::pack {

namespace {

// ORDER EActionKind
const char* const kActionKinds[] = {"normal", "begin_block", "end_block", "else",
                                    "exit",   "repeat",      "variable",  "code"};
// Each name stands at the index equal to its enum value. The assert compares only the count, so a
// kind added at the end without a name stops the build, but a changed order goes unnoticed and
// gives wrong names.
static_assert(std::size(kActionKinds) == ACTION_CODE + 1);
// ORDER EActionExecution
const char* const kExecutions[] = {"nothing", "function", "code"};
static_assert(std::size(kExecutions) == EXECUTION_CODE + 1);
// ORDER event types 0..11
const char* const kEventTypes[] = {"create",    "destroy",  "alarm",      "step",
                                   "collision", "keyboard", "mouse",      "other",
                                   "draw",      "keypress", "keyrelease", "trigger"};
static_assert(std::size(kEventTypes) == kEventTypeCount);
// ORDER ETriggerMoment
const char* const kTriggerMoments[] = {"step", "begin_step", "end_step"};
static_assert(std::size(kTriggerMoments) == TRIGGER_MOMENT_END_STEP + 1);
// A collision event's number is an index into the object list, so the functions below treat it as
// a reference to an object instead of looking it up among the constants.
constexpr int32_t kEventCollision = 4;

// A value from a table of names: the name while it has one, else the number.
template <size_t N>
std::string NamedText(const char* const (&names)[N], int32_t v) {
    // The test for negative values comes before the cast, since -1 as size_t would be a huge
    // index. With kExecutions, 2 gives "code" in quotes and 3 gives the bare number 3; ReadNamed
    // takes both forms.
    return v >= 0 && size_t(v) < N ? CTomlWriter::Quote(names[v]) : std::to_string(v);
}

// Reverses NamedText. A missing key gives `def`, and an integer passes unchanged even when the
// table has no name for it, so callers that index a table with the result must allow for that.
// Names must match exactly, including case.
template <size_t N>
int32_t ReadNamed(const CTomlTable& t, std::string_view key, const char* const (&names)[N],
                  int32_t def) {
    CTomlValue v = t.Value(key);
    if (v.kind == CTomlValue::KIND_NONE) return def;
    if (v.kind == CTomlValue::KIND_INT && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
        return int32_t(v.integer);
    // The kind is tested in the loop condition, so a value that is neither an integer nor a string
    // skips the search and ends at the same error as an unknown name.
    for (size_t i = 0; v.kind == CTomlValue::KIND_STRING && i < N; ++i)
        if (v.text == names[i]) return int32_t(i);
    std::string list;
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    throw ProjectError(t.FileName(), v.line,
                       "'" + std::string(key) + "' must be one of " + list + ", or a number");
}

std::string StringList(const std::string* texts, int32_t n) {
    std::string s = "[";
    for (int32_t i = 0; i < n; ++i) s += (i ? ", " : "") + CTomlWriter::Quote(texts[i]);
    return s + "]";
}

// --- event numbers by name

constexpr int32_t kEventStep = 3, kEventKeyboard = 5, kEventMouse = 6, kEventOther = 7,
                  kEventKeyPress = 9, kEventKeyRelease = 10;

// These three types number their events by key code, so they share one set of names: the vk_
// constants plus the digits and capital letters.
bool IsKeyEvent(int32_t type) {
    return type == kEventKeyboard || type == kEventKeyPress || type == kEventKeyRelease;
}

// The names of one kind's event numbers: a run of the built-in constants,
// written in the project without the prefix ("begin", "left_button", "game_start").
struct REventNames {
    int32_t type;
    // Only the length of the prefix is used: NumberNames cuts that many characters without
    // comparing them. Every constant from `first` to `last` must therefore start with it. Cutting
    // the 8 characters of "ev_step_" turns "ev_step_end" into "end".
    const char* prefix;
    const char* first;
    const char* last;
};
// `first` and `last` are both part of the run, and what lies between them follows from the order
// of the constant table. Moving a constant there can add names to a run or drop them, which
// changes what project files may say.
const REventNames kEventNames[] = {
    {kEventStep, "ev_step_", "ev_step_normal", "ev_step_end"},
    {kEventMouse, "ev_", "ev_left_button", "ev_mouse_wheel_down"},
    {kEventOther, "ev_", "ev_outside", "ev_close_button"},
};

struct RNamedNumber {
    std::string name;
    int32_t value;
};

// The built-in constants in their table order, taken once.
const std::vector<RNamedNumber>& BuiltinConstants() {
    static const std::vector<RNamedNumber> table = [] {
        // The constants may not be registered yet when this runs, so they are registered here, but
        // only while the table is empty, to avoid adding them a second time.
        if (ConstantCount() == 0) RegisterBuiltinConstants();
        std::vector<RNamedNumber> t;
        // The upper limit keeps constants that stand after the built-in ones in the table from
        // turning into event names.
        for (int i = 0; i < std::min(ConstantCount(), kBuiltinConstantCount); ++i)
            t.push_back({std::string(ConstantName(i)), int32_t(ConstantValue(i).Real())});
        return t;
    }();
    return table;
}

// The names an event type's numbers have in the project, in table order.
std::vector<RNamedNumber> NumberNames(int32_t type) {
    std::vector<RNamedNumber> out;
    const std::vector<RNamedNumber>& all = BuiltinConstants();
    // Key names keep their vk_ prefix, unlike the step, mouse and other names, whose prefix is cut
    // off below.
    if (IsKeyEvent(type)) {
        for (const RNamedNumber& c : all)
            if (c.name.starts_with("vk_")) out.push_back(c);
        // The step jumps from '9' straight to 'A', leaving out the punctuation between them in
        // ASCII. Each name's value is its character code, so "A" stands for 65 and "0" for 48.
        for (char ch = '0'; ch <= 'Z'; ch = ch == '9' ? 'A' : char(ch + 1))
            out.push_back({std::string(1, ch), ch});
        return out;
    }
    for (const REventNames& n : kEventNames) {
        if (n.type != type) continue;
        bool in = false;
        // `in` is set before the push and the end is tested after it, so both ends of the run are
        // taken. If `first` is not in the table, nothing is added; if `last` is not, the run goes
        // on to the table's end.
        for (const RNamedNumber& c : all) {
            in = in || c.name == n.first;
            if (in) out.push_back({c.name.substr(std::string_view(n.prefix).size()), c.value});
            if (c.name == n.last) break;
        }
    }
    // Types without named numbers, such as alarm, come out with an empty list; their numbers are
    // then written as digits, and ReadEventNumber words its error accordingly.
    return out;
}

// Gives the number as a TOML value: a quoted name or bare digits. ReadEventNumber turns either
// form back into the same number.
std::string EventNumberText(int32_t type, int32_t number, const RGameData& g) {
    if (type == kEventCollision) return RefText(g.objects, number);
    std::vector<RNamedNumber> names = NumberNames(type);
    // A key is written as its letter or digit where it has one: "A" reads better than vk_a.
    std::stable_partition(names.begin(), names.end(),
                          [](const RNamedNumber& n) { return n.name.size() == 1; });
    // The first match wins, which is why the order of the list matters when two names share a
    // value. For the key 65 the one-letter name "A" is met before any vk_ constant of that value.
    for (const RNamedNumber& n : names)
        if (n.value == number) return CTomlWriter::Quote(n.name);
    return std::to_string(number);
}

// The type must be known first, because the same text can mean different numbers, or an object,
// depending on it.
int32_t ReadEventNumber(const CTomlTable& t, std::string_view key, int32_t type,
                        const RGameData& g) {
    // A collision event without a number falls back to object 0, not to the -1 that ReadRef
    // otherwise gives, because the result is used as an event number.
    if (type == kEventCollision) return ReadRef(t, key, g.objects, "object", 0);
    CTomlValue v = t.Value(key);
    // Anything but a string goes to the integer reader, and a missing key gives 0. That is how an
    // event written by its type alone, such as type = "create", gets its number.
    if (v.kind != CTomlValue::KIND_STRING) return t.Int(key, 0);
    std::string name = v.text;
    // Letters are listed only as capitals, so a single small letter is raised first: "a" becomes
    // "A" and gives 65. Longer names such as "vk_left" stay case-sensitive.
    if (IsKeyEvent(type) && name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        name[0] = char(name[0] - 'a' + 'A');
    const std::vector<RNamedNumber> names = NumberNames(type);
    for (const RNamedNumber& n : names)
        if (n.name == name) return n.value;
    std::string examples;
    for (size_t i = 0; i < names.size() && i < 4; ++i) examples += names[i].name + ", ";
    // The empty case is tested first for another reason too: a numeric type outside kEventTypes
    // has no names, so the branch that indexes the table with `type` is not reached for it.
    throw ProjectError(t.FileName(), v.line,
                       names.empty()
                           ? "'" + std::string(key) + "' of this event must be a number"
                           : "no " + std::string(kEventTypes[type]) + " event is named '" + v.text +
                                 "' (names such as " + examples + "... or a number)");
}

// The number's name without TOML quotes (the number itself where it has none).
std::string EventNumberName(int32_t type, int32_t number, const RGameData& g) {
    // The text starts with a quote exactly when it is a name, so one look at the first character
    // tells names from numbers; the quotes are then cut from both ends.
    std::string n = EventNumberText(type, number, g);
    return n.front() == '"' ? n.substr(1, n.size() - 2) : n;
}

// The label of an event's code files: its type, then its number's name.
std::string EventLabel(int32_t type, int32_t number, const RGameData& g) {
    // Number 0 is left out of the label, so the create event gives just "create". A collision
    // keeps it, since 0 is there a real object whose name belongs in the label.
    if (number == 0 && type != kEventCollision) return kEventTypes[type];
    return std::string(kEventTypes[type]) + "_" + MakeStem(EventNumberName(type, number, g));
}

// --- actions

// What an action's function, code and arguments imply for its other fields.
CAction ActionDefaults(bool hasCode, bool hasFunction, int32_t textCount) {
    // WriteAction leaves out each field that equals these defaults, and ReadAction starts from the
    // same ones. Changing a rule here therefore changes the meaning of project files already
    // written. Code takes precedence over a function: with both present, kind and execution are
    // those of code.
    CAction a;
    a.kind = hasCode ? ACTION_CODE : ACTION_NORMAL;
    a.executionType = hasCode       ? EXECUTION_CODE
                      : hasFunction ? EXECUTION_FUNCTION
                                    : EXECUTION_NOTHING;
    // All three counts follow the number of argument texts. An action with two texts needs no
    // count keys unless its argument count or its list of kinds differs from that.
    a.argumentCount = a.argumentKindCount = a.argumentTextCount = textCount;
    return a;
}

// One table drives both WriteAction and ReadAction, so a row added here is written and read alike.
// Fields that need names, references or lists are handled separately in those functions.
const RField<CAction> kActionFields[] = {
    Int("library", &CAction::libraryId),
    Int("action", &CAction::actionId),
    Bool("uses_relative", &CAction::usesRelative),
    Bool("is_question", &CAction::isQuestion),
    Bool("uses_applies_to", &CAction::usesAppliesTo),
    Bool("relative", &CAction::relative),
    Bool("not", &CAction::notFlag),
    Int("argument_count", &CAction::argumentCount),
};

std::string AppliesToText(const RGameData& g, int32_t v) {
    if (v == -1) return "\"self\"";
    if (v == -2) return "\"other\"";
    // An object that is itself named "self" or "other" must be written by number, since
    // ReadAppliesTo takes those words as -1 and -2. Object 7 named "other" is written as 7.
    if (g.objects.Exists(v) && (g.objects.Name(v) == "self" || g.objects.Name(v) == "other"))
        return std::to_string(v);
    return RefText(g.objects, v);
}

void WriteAction(const CAction& a, const std::string& label, CCodeFiles& code, const RGameData& g,
                 CTomlWriter& w) {
    if (!a.functionName.empty()) w.Text("function", a.functionName);
    // The TOML key holds the path of the new .qsl file, not the code. Empty code writes neither
    // key nor file, and ReadAction then sees an action without code.
    if (!a.code.empty()) w.Text("code", code.Write(label, a.code));
    if (a.argumentTextCount > 0)
        w.Raw("arguments", StringList(a.argumentTexts.data(), a.argumentTextCount));
    // The defaults are built from the same three facts that ReadAction will find in the file:
    // whether there is code, whether there is a function, and how many texts there are. Using
    // anything else here would make omitted fields come back different.
    const CAction d = ActionDefaults(!a.code.empty(), !a.functionName.empty(), a.argumentTextCount);
    if (a.kind != d.kind) w.Raw("kind", NamedText(kActionKinds, a.kind));
    if (a.executionType != d.executionType)
        w.Raw("execution", NamedText(kExecutions, a.executionType));
    // A row points to either a bool or an integer member; the pointer that is null is skipped.
    for (const RField<CAction>& f : kActionFields) {
        if (f.b && a.*f.b != d.*f.b) w.Bool(f.key, a.*f.b);
        if (f.i && a.*f.i != d.*f.i) w.Int(f.key, a.*f.i);
    }
    // ReadAppliesTo gives -1 for a missing key, so a fresh CAction must hold that same value for
    // this omission to be right.
    if (a.appliesTo != d.appliesTo) w.Raw("applies_to", AppliesToText(g, a.appliesTo));
    // The list is written when either the count or a slot differs from the defaults. Its length
    // carries the count, so there is no separate key for it.
    if (a.argumentKindCount != d.argumentKindCount || a.argumentKinds != d.argumentKinds) {
        std::string kinds = "[";
        for (int32_t i = 0; i < a.argumentKindCount; ++i)
            kinds += (i ? ", " : "") + std::to_string(a.argumentKinds[size_t(i)]);
        w.Raw("argument_kinds", kinds + "]");
    }
}

int32_t ReadAppliesTo(const CTomlTable& t, const RGameData& g) {
    CTomlValue v = t.Value("applies_to");
    if (v.kind == CTomlValue::KIND_NONE) return -1;
    // self and other stand for -1 and -2, which a name lookup would take for "none".
    if (v.kind == CTomlValue::KIND_STRING && (v.text == "self" || v.text == "other"))
        return v.text == "self" ? -1 : -2;
    // The lookup goes through RefNumber rather than ReadRef because "self" and "other" had to be
    // taken out first.
    return RefNumber(t, "applies_to", v, "object (or self, other)",
                     [&](const std::string& name) { return g.objects.Find(name); });
}

// Without the key the action keeps the kinds and the count from ActionDefaults. With it, the
// length of the list sets argumentKindCount, which may differ from the number of argument texts.
void ReadArgumentKinds(const CTomlTable& t, CAction& a) {
    if (!t.Has("argument_kinds")) return;
    std::vector<CTomlValue> kinds = t.Array("argument_kinds");
    // The slots are a fixed array, so the length has to be checked before the loop below stores by
    // index.
    if (kinds.size() > size_t(kActionArgumentSlots))
        t.Fail("argument_kinds", "an action has at most 8 argument kinds");
    // Clearing all slots first leaves those past the end of a short list at zero: [1, 2] sets
    // slots 0 and 1 and a count of 2.
    a.argumentKinds = {};
    a.argumentKindCount = int32_t(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].kind != CTomlValue::KIND_INT || kinds[i].integer < INT32_MIN ||
            kinds[i].integer > INT32_MAX)
            t.Fail("argument_kinds", "'argument_kinds' must list integers");
        a.argumentKinds[i] = int32_t(kinds[i].integer);
    }
}

// The arguments the runner compiles, noted for the build's check as it will
// take them: a code action's argument 0 is its program; other arguments are
// expressions unless their kind makes them text (1, 15, or 2 without quotes).
void NoteArgumentCode(const CTomlTable& t, const CAction& a, const std::vector<CTomlValue>& args,
                      const RKindContext& c, const std::string& where) {
    // Only argument 0 of a code action is noted. The return keeps its other arguments from being
    // noted as expressions.
    if (a.kind == ACTION_CODE && !args.empty()) {
        c.folder.NoteCode({t.FileName(), args[0].line, where + ", code action", args[0].text});
        return;
    }
    if (a.kind == ACTION_VARIABLE) return;
    // Texts beyond argument_count are not noted, and a count larger than the list must not read
    // past it. Three texts with argument_count = 2 give arguments 0 and 1.
    const size_t n =
        std::min(args.size(), size_t(std::clamp(a.argumentCount, 0, kActionArgumentSlots)));
    for (size_t i = 0; i < n; ++i) {
        const std::string& text = args[i].text;
        const int32_t kind = a.argumentKinds[i];
        // The first character alone decides for kind 2: a text starting with a quote counts as an
        // expression, while plain hello is taken as literal text.
        const bool quoted = !text.empty() && (text[0] == '\'' || text[0] == '"');
        if (kind == 1 || kind == 15 || (kind == 2 && !quoted)) continue;
        c.folder.NoteCode({t.FileName(), args[i].line,
                           where + ", argument " + std::to_string(i) + " of " +
                               (a.functionName.empty() ? "an action" : a.functionName),
                           text, true});
    }
}

// Starts from what code, function and arguments imply, then lets explicit keys override it. The
// code is noted last, because NoteArgumentCode depends on the final kind, argument count and
// argument kinds.
CAction ReadAction(const CTomlTable& t, const RKindContext& c, const std::string& where) {
    std::vector<CTomlValue> args = t.Array("arguments");
    // This check guards the copy into the fixed argument slots below, so it must stay ahead of
    // that loop.
    if (args.size() > size_t(kActionArgumentSlots))
        t.Fail("arguments", "an action has at most 8 arguments");
    CAction a = ActionDefaults(t.Has("code"), !t.Text("function").empty(), int32_t(args.size()));
    a.functionName = t.Text("function");
    if (t.Has("code")) a.code = c.folder.ReadCode(t, "code", where);
    for (size_t i = 0; i < args.size(); ++i) {
        // Even numeric arguments must be quoted, as in "5". StringList writes them that way, and a
        // bare 5 is refused with the line it stands on.
        if (args[i].kind != CTomlValue::KIND_STRING)
            throw ProjectError(t.FileName(), args[i].line, "arguments are written as text");
        a.argumentTexts[i] = args[i].text;
    }
    a.kind = ReadNamed(t, "kind", kActionKinds, a.kind);
    a.executionType = ReadNamed(t, "execution", kExecutions, a.executionType);
    ReadFields(t, a, kActionFields);
    // ReadFields takes any integer for argument_count, so the range is enforced only here, after
    // it.
    if (a.argumentCount < 0 || a.argumentCount > kActionArgumentSlots)
        t.Fail("argument_count", "'argument_count' must lie between 0 and 8");
    a.appliesTo = ReadAppliesTo(t, c.game);
    ReadArgumentKinds(t, a);
    t.CheckKeys();
    NoteArgumentCode(t, a, args, c, where);
    return a;
}

void WriteActions(const CEvent& e, const std::string& table, const std::string& label,
                  CCodeFiles& code, const RGameData& g, CTomlWriter& w) {
    // In TOML a [[events.actions]] table belongs to the latest [[events]] above it. The caller
    // must therefore have opened the event or moment and written its own keys before this runs.
    for (const CAction& a : e.actions) {
        w.ArrayTable(table + ".actions");
        WriteAction(a, label, code, g, w);
    }
}

// `where` names the object and event, or the time line and moment, for messages.
void ReadActions(const CTomlTable& t, CEvent& e, const RKindContext& c, const std::string& where) {
    for (const CTomlTable& a : t.Tables("actions")) e.actions.push_back(ReadAction(a, c, where));
}

// --- objects

const RField<CObject> kObjectFields[] = {
    Bool("solid", &CObject::solid),
    Bool("visible", &CObject::visible),
    Int("depth", &CObject::depth),
    Bool("persistent", &CObject::persistent),
};

void WriteEvents(const CObject& o, const std::string& base, const RKindContext& c, CTomlWriter& w) {
    // One CCodeFiles serves the whole object, since it remembers the labels already used. A second
    // code action in the create event then gets BASE.create.2.qsl instead of overwriting
    // BASE.create.qsl.
    CCodeFiles code(c.folder, base);
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
        const std::vector<CEvent>& list = o.events[size_t(type)];
        for (int32_t n = 0; n < int32_t(list.size()); ++n) {
            const CEvent& e = list[size_t(n)];
            // An event marked as stored is written even without actions, so that ReadEvents can
            // mark it again; only slots that are neither stored nor filled are skipped.
            if (!e.stored && e.actions.empty()) continue;
            w.ArrayTable("events");
            // Events without a number of their own (create, destroy, draw, the
            // normal step) by their type alone; the others by TYPE = NUMBER.
            const bool plain = type == 0 || type == 1 || type == 8 || type == kEventStep;
            // Just number 0 of a plain type gets the short form. Alarm 0 is written as alarm = 0,
            // and a draw event with number 1 as draw = 1.
            if (n == 0 && plain)
                w.Text("type", kEventTypes[type]);
            else
                w.Raw(kEventTypes[type], EventNumberText(type, n, c.game));
            WriteActions(e, "events", EventLabel(type, n, c.game), code, c.game, w);
        }
    }
}

void ReadEvents(CObject& o, const CTomlTable& t, const RKindContext& c, const std::string& base) {
    for (const CTomlTable& et : t.Tables("events")) {
        // type = "keyboard" with number = "vk_left", or in short keyboard = "vk_left".
        int32_t type = -1;
        // Holds the key the number is read from: "number" in the long form, or the type's own name
        // in the short form, where the loop replaces it.
        std::string numberKey = "number";
        for (int32_t k = 0; k < kEventTypeCount; ++k)
            if (et.Has(kEventTypes[k])) {
                // Two type keys in one event, or a type key beside `type`, would leave the event's
                // type ambiguous, so both are refused.
                if (type >= 0 || et.Has("type")) et.Fail(kEventTypes[k], "an event has one type");
                type = k, numberKey = kEventTypes[k];
            }
        if (type < 0 && !et.Has("type"))
            et.Fail("",
                    "an event needs a 'type', or a key TYPE = NUMBER such as keyboard = "
                    "\"vk_left\"");
        // `type` may also be a plain number, which ReadNamed passes on unchecked. The null result
        // of GetEvent is therefore handled before kEventTypes is indexed with it.
        if (type < 0) type = ReadNamed(et, "type", kEventTypes, 0);
        int32_t number = ReadEventNumber(et, numberKey, type, c.game);
        CEvent* e = o.GetEvent(type, number);
        if (!e)
            et.Fail("type", "no event has type " + std::to_string(type) + " and number " +
                                std::to_string(number));
        // The stored flag doubles as the mark for events already read. The test works on the
        // resolved number, so keyboard = "a" and keyboard = "A" count as the same event.
        if (e->stored) et.Fail("type", "this event is listed twice");
        e->stored = true;
        std::string event = kEventTypes[type];
        // This text is only for messages. It leaves out number 0 in the same way as EventLabel, so
        // the create event reads "create event".
        if (number != 0 || type == kEventCollision)
            event += " " + EventNumberName(type, number, c.game);
        ReadActions(et, *e, c, "object " + StemOf(base) + ", " + event + " event");
        et.CheckKeys();
    }
}

}  // namespace

// A script has no TOML file: the .qsl file is the whole resource, and its name comes from the
// file's stem.
void WriteScript(const CScript& s, const std::string& base, const RKindContext& c) {
    c.folder.WriteText(base + ".qsl", s.code);
}

void ReadScript(CScript& s, const std::string& base, const RKindContext& c) {
    s.code = c.folder.ReadCodeFile(base + ".qsl", "script " + StemOf(base));
}

void WritePath(const CPath& p, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    w.Comment("kind: 0 straight lines between the points, 1 a smooth curve");
    w.Int("kind", p.kind);
    w.Bool("closed", p.closed);
    w.Int("precision", p.precision);
    std::string points = "[\n";
    for (const RPathPoint& pt : p.points)
        points += "    { x = " + CTomlWriter::Number(pt.x) + ", y = " + CTomlWriter::Number(pt.y) +
                  ", speed = " + CTomlWriter::Number(pt.speed) + " },\n";
    // A path without points is written as [] on one line; otherwise the text built above only
    // needs its closing bracket. The comma after the last point is valid in a TOML array.
    w.Raw("points", p.points.empty() ? "[]" : points + "]");
    c.folder.WriteToml(base + ".toml", w);
}

// Missing keys have defaults, so a short file written by hand will do: a closed path of straight
// lines with precision 4. A point giving only x and y gets speed 100.
void ReadPath(CPath& p, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    p.kind = t.Int("kind", 0);
    p.closed = t.Bool("closed", true);
    p.precision = t.Int("precision", 4);
    for (const CTomlTable& pt : t.Tables("points")) {
        p.points.push_back({pt.Real("x", 0), pt.Real("y", 0), pt.Real("speed", 100)});
        pt.CheckKeys();
    }
    t.CheckKeys();
}

void WriteTrigger(const CTrigger& r, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    // The condition gets its file even when it is empty. A trigger has a single piece of code, so
    // a temporary CCodeFiles is enough here.
    w.Text("condition", CCodeFiles(c.folder, base).Write("condition", r.condition));
    w.Raw("moment", NamedText(kTriggerMoments, r.moment));
    w.Text("constant_name", r.constantName);
    c.folder.WriteToml(base + ".toml", w);
}

void ReadTrigger(CTrigger& r, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    if (t.Has("condition"))
        r.condition = c.folder.ReadCode(t, "condition", "trigger " + StemOf(base));
    // A trigger without a moment runs at the begin step, which is value 1 in kTriggerMoments and
    // not the first entry.
    r.moment = ReadNamed(t, "moment", kTriggerMoments, TRIGGER_MOMENT_BEGIN_STEP);
    r.constantName = t.Text("constant_name");
    t.CheckKeys();
}

void WriteObject(const CObject& o, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    // References of -1 are left out, and ReadRef gives -1 back for a missing key.
    if (o.sprite != -1) w.Raw("sprite", RefText(c.game.sprites, o.sprite));
    WriteChangedFields(w, o, kObjectFields, CObject{});
    if (o.parent != -1) w.Raw("parent", RefText(c.game.objects, o.parent));
    if (o.mask != -1) w.Raw("mask", RefText(c.game.sprites, o.mask));
    // The events come last because TOML counts every key after an [[events]] header as part of
    // that table; a `parent` written later would no longer belong to the object.
    WriteEvents(o, base, c, w);
    c.folder.WriteToml(base + ".toml", w);
}

// Names are looked up in the lists of c.game as they stand now. An object may name a parent or
// collision partner that is read later, so all resource names must be in those lists before the
// first object is read.
void ReadObject(CObject& o, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    o.sprite = ReadRef(t, "sprite", c.game.sprites, "sprite");
    ReadFields(t, o, kObjectFields);
    o.parent = ReadRef(t, "parent", c.game.objects, "object");
    o.mask = ReadRef(t, "mask", c.game.sprites, "sprite");
    ReadEvents(o, t, c, base);
    t.CheckKeys();
}

void WriteTimeLine(const CTimeLine& tl, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    // Shared by all moments, so that two moments with the same time still get separate code files.
    CCodeFiles code(c.folder, base);
    for (const RMoment& m : tl.moments) {
        w.ArrayTable("moments");
        // The time must precede the actions, whose tables would otherwise take the key as their
        // own.
        w.Int("time", m.time);
        WriteActions(m.event, "moments", "moment_" + std::to_string(m.time), code, c.game, w);
    }
    c.folder.WriteToml(base + ".toml", w);
}

void ReadTimeLine(CTimeLine& tl, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    for (const CTomlTable& mt : t.Tables("moments")) {
        RMoment m;
        m.time = mt.Int("time", 0);
        ReadActions(mt, m.event, c,
                    "time line " + StemOf(base) + ", moment " + std::to_string(m.time));
        mt.CheckKeys();
        // Moments keep the order of the file; they are neither sorted by time nor checked for
        // equal times here.
        tl.moments.push_back(std::move(m));
    }
    t.CheckKeys();
}

}  // namespace qr::pack

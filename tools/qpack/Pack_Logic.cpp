// Scripts, paths, triggers, objects with their events, and time lines in the
// project folder. Actions are written by name: the function, the kind, the
// arguments as text, and only the fields that differ from what those imply.
#include <algorithm>

#include "Pack_Fields.h"
#include "Pack_Kinds.h"
#include "data/Object_Class.h"
#include "data/Path_Class.h"
#include "data/Script_Class.h"
#include "data/TimeLine_Class.h"
#include "data/Trigger_Class.h"

namespace qr::pack {

namespace {

// ORDER EActionKind
const char* const kActionKinds[] = {"normal", "begin_block", "end_block", "else",
                                    "exit",   "repeat",      "variable",  "code"};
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
constexpr int32_t kEventCollision = 4;

// A value from a table of names: the name while it has one, else the number.
template <size_t N>
std::string NamedText(const char* const (&names)[N], int32_t v) {
    return v >= 0 && size_t(v) < N ? CTomlWriter::Quote(names[v]) : std::to_string(v);
}

template <size_t N>
int32_t ReadNamed(const CTomlTable& t, std::string_view key, const char* const (&names)[N],
                  int32_t def) {
    CTomlValue v = t.Value(key);
    if (v.kind == CTomlValue::KIND_NONE) return def;
    if (v.kind == CTomlValue::KIND_INT && v.integer >= INT32_MIN && v.integer <= INT32_MAX)
        return int32_t(v.integer);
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

// --- actions

// What an action's function, code and arguments imply for its other fields.
CAction ActionDefaults(bool hasCode, bool hasFunction, int32_t textCount) {
    CAction a;
    a.kind = hasCode ? ACTION_CODE : ACTION_NORMAL;
    a.executionType = hasCode       ? EXECUTION_CODE
                      : hasFunction ? EXECUTION_FUNCTION
                                    : EXECUTION_NOTHING;
    a.argumentCount = a.argumentKindCount = a.argumentTextCount = textCount;
    return a;
}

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
    if (g.objects.Exists(v) && (g.objects.Name(v) == "self" || g.objects.Name(v) == "other"))
        return std::to_string(v);
    return RefText(g.objects, v);
}

void WriteAction(const CAction& a, const std::string& label, CCodeFiles& code, const RGameData& g,
                 CTomlWriter& w) {
    if (!a.functionName.empty()) w.Text("function", a.functionName);
    if (!a.code.empty()) w.Text("code", code.Write(label, a.code));
    if (a.argumentTextCount > 0)
        w.Raw("arguments", StringList(a.argumentTexts.data(), a.argumentTextCount));
    const CAction d = ActionDefaults(!a.code.empty(), !a.functionName.empty(), a.argumentTextCount);
    if (a.kind != d.kind) w.Raw("kind", NamedText(kActionKinds, a.kind));
    if (a.executionType != d.executionType)
        w.Raw("execution", NamedText(kExecutions, a.executionType));
    for (const RField<CAction>& f : kActionFields) {
        if (f.b && a.*f.b != d.*f.b) w.Bool(f.key, a.*f.b);
        if (f.i && a.*f.i != d.*f.i) w.Int(f.key, a.*f.i);
    }
    if (a.appliesTo != d.appliesTo) w.Raw("applies_to", AppliesToText(g, a.appliesTo));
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
    return RefNumber(t, "applies_to", v, "object (or self, other)",
                     [&](const std::string& name) { return g.objects.Find(name); });
}

void ReadArgumentKinds(const CTomlTable& t, CAction& a) {
    if (!t.Has("argument_kinds")) return;
    std::vector<CTomlValue> kinds = t.Array("argument_kinds");
    if (kinds.size() > size_t(kActionArgumentSlots))
        t.Fail("argument_kinds", "an action has at most 8 argument kinds");
    a.argumentKinds = {};
    a.argumentKindCount = int32_t(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].kind != CTomlValue::KIND_INT || kinds[i].integer < INT32_MIN ||
            kinds[i].integer > INT32_MAX)
            t.Fail("argument_kinds", "'argument_kinds' must list integers");
        a.argumentKinds[i] = int32_t(kinds[i].integer);
    }
}

CAction ReadAction(const CTomlTable& t, const RKindContext& c, const std::string& where) {
    std::vector<CTomlValue> args = t.Array("arguments");
    if (args.size() > size_t(kActionArgumentSlots))
        t.Fail("arguments", "an action has at most 8 arguments");
    CAction a = ActionDefaults(t.Has("code"), !t.Text("function").empty(), int32_t(args.size()));
    a.functionName = t.Text("function");
    if (t.Has("code")) a.code = c.folder.ReadCode(t, "code", where);
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind != CTomlValue::KIND_STRING)
            throw ProjectError(t.FileName(), args[i].line, "arguments are written as text");
        a.argumentTexts[i] = args[i].text;
    }
    a.kind = ReadNamed(t, "kind", kActionKinds, a.kind);
    a.executionType = ReadNamed(t, "execution", kExecutions, a.executionType);
    ReadFields(t, a, kActionFields);
    if (a.argumentCount < 0 || a.argumentCount > kActionArgumentSlots)
        t.Fail("argument_count", "'argument_count' must lie between 0 and 8");
    a.appliesTo = ReadAppliesTo(t, c.game);
    ReadArgumentKinds(t, a);
    t.CheckKeys();
    return a;
}

void WriteActions(const CEvent& e, const std::string& table, const std::string& label,
                  CCodeFiles& code, const RGameData& g, CTomlWriter& w) {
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
    CCodeFiles code(c.folder, base);
    for (int32_t type = 0; type < kEventTypeCount; ++type) {
        const std::vector<CEvent>& list = o.events[size_t(type)];
        for (int32_t n = 0; n < int32_t(list.size()); ++n) {
            const CEvent& e = list[size_t(n)];
            if (!e.stored && e.actions.empty()) continue;
            w.ArrayTable("events");
            w.Text("type", kEventTypes[type]);
            if (n != 0)
                w.Raw("number",
                      type == kEventCollision ? RefText(c.game.objects, n) : std::to_string(n));
            WriteActions(e, "events",
                         std::string(kEventTypes[type]) + (n ? "_" + std::to_string(n) : ""), code,
                         c.game, w);
        }
    }
}

void ReadEvents(CObject& o, const CTomlTable& t, const RKindContext& c, const std::string& base) {
    for (const CTomlTable& et : t.Tables("events")) {
        if (!et.Has("type")) et.Fail("", "an event needs a 'type'");
        int32_t type = ReadNamed(et, "type", kEventTypes, 0);
        int32_t number = type != kEventCollision
                             ? et.Int("number", 0)
                             : ReadRef(et, "number", c.game.objects, "object", 0);
        CEvent* e = o.GetEvent(type, number);
        if (!e)
            et.Fail("type", "no event has type " + std::to_string(type) + " and number " +
                                std::to_string(number));
        if (e->stored) et.Fail("type", "this event is listed twice");
        e->stored = true;
        std::string event = kEventTypes[type];
        if (number != 0 || type == kEventCollision)
            event += " " + (type == kEventCollision && c.game.objects.Exists(number)
                                ? c.game.objects.Name(number)
                                : std::to_string(number));
        ReadActions(et, *e, c, "object " + StemOf(base) + ", " + event + " event");
        et.CheckKeys();
    }
}

}  // namespace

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
    w.Raw("points", p.points.empty() ? "[]" : points + "]");
    c.folder.WriteToml(base + ".toml", w);
}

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
    w.Text("condition", CCodeFiles(c.folder, base).Write("condition", r.condition));
    w.Raw("moment", NamedText(kTriggerMoments, r.moment));
    w.Text("constant_name", r.constantName);
    c.folder.WriteToml(base + ".toml", w);
}

void ReadTrigger(CTrigger& r, const std::string& base, const RKindContext& c) {
    CTomlTable t = c.folder.ParseToml(base + ".toml");
    if (t.Has("condition"))
        r.condition = c.folder.ReadCode(t, "condition", "trigger " + StemOf(base));
    r.moment = ReadNamed(t, "moment", kTriggerMoments, TRIGGER_MOMENT_BEGIN_STEP);
    r.constantName = t.Text("constant_name");
    t.CheckKeys();
}

void WriteObject(const CObject& o, const std::string& base, const RKindContext& c) {
    CTomlWriter w;
    w.Raw("sprite", RefText(c.game.sprites, o.sprite));
    WriteFields(w, o, kObjectFields);
    w.Raw("parent", RefText(c.game.objects, o.parent));
    w.Raw("mask", RefText(c.game.sprites, o.mask));
    WriteEvents(o, base, c, w);
    c.folder.WriteToml(base + ".toml", w);
}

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
    CCodeFiles code(c.folder, base);
    for (const RMoment& m : tl.moments) {
        w.ArrayTable("moments");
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
        tl.moments.push_back(std::move(m));
    }
    t.CheckKeys();
}

}  // namespace qr::pack

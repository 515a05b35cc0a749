/*
 * Builds a small game in the global Game() and runs QSL code against it. SetUp replaces the global
 * state that an earlier test may have left. AddSprite, AddObject and AddRoom then append to the
 * game's tables and return the new index, while AddCode puts code into an event of an object
 * already added. Start comes after them, since it prepares the actions once and then starts the
 * game. Run and Eval compile and execute code directly; recorded errors arrive in Errors() and
 * log(text) calls in Log().
 */
#include "world/World_Fixture.h"

#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Function.h"
#include "lang/Code_Main.h"
#include "lang/Lang_Hooks.h"
#include "library/Function_Catalogue.h"
#include "world/Action_Main.h"
#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/Variable_World.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr::test {

namespace {

// Takes the place of the error window: keeps the text after the first blank line and answers
// Ignore, so no test waits for a user. "Head\r\n\r\nBad" is stored as "Bad"; a text without a
// blank line is stored whole.
EErrorChoice RecordError(std::string_view text, bool) {
    const size_t heading = text.find("\r\n\r\n");
    WorldTest_Errors().push_back(
        std::string(heading == std::string_view::npos ? text : text.substr(heading + 4)));
    return EErrorChoice::Ignore;
}

// log(text): appends to the test's log.
void LogFunction(CInstance*, CInstance*, int, RValue* args, RValue&) {
    WorldTest_Log().push_back(args[0].String());
}

}  // namespace

std::vector<std::string>& WorldTest_Errors() {
    static std::vector<std::string> errors;
    return errors;
}

std::vector<std::string>& WorldTest_Log() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& WorldTest::Errors() {
    return WorldTest_Errors();
}
std::vector<std::string>& WorldTest::Log() {
    return WorldTest_Log();
}

void WorldTest::SetUp() {
    // The function, variable and constant tables are filled once per process. gtest makes a new
    // fixture object for each test, so the flag has to be static rather than a member.
    static bool registered = false;
    if (!registered) {
        RegisterAllFunctions();
        static const RFunctionRow kLog[] = {{"log", LogFunction, 1}};
        RegisterFunctions(kLog);
        RegisterWorldVariables();
        RegisterBuiltinConstants();
        registered = true;
    }
    InstallInstanceWorld();
    Game() = RGameData();
    World() = RWorldState();
    ClearPreparedActions();
    ResetErrorState();
    LanguageHooks().errorWindow = RecordError;
    Errors().clear();
    Log().clear();
}

void WorldTest::TearDown() {
    SetRoomPainter(nullptr);
    World() = RWorldState();
    LanguageHooks().errorWindow = nullptr;
    ResetErrorState();
}

int32_t WorldTest::AddSprite(int32_t images, int32_t w, int32_t h, int32_t xorig, int32_t yorig) {
    auto s = std::make_unique<CSprite>();
    for (int32_t i = 0; i < images; ++i) {
        TBitmap32 b;
        b.Resize(w, h);
        s->images.push_back(std::move(b));
    }
    s->xorig = xorig;
    s->yorig = yorig;
    // The box edges are inclusive: a 16 by 16 sprite ends at 15 and 15.
    s->bboxRight = w - 1;
    s->bboxBottom = h - 1;
    Game().sprites.items.push_back(std::move(s));
    Game().sprites.names.push_back("spr" + std::to_string(Game().sprites.Count() - 1));
    return Game().sprites.Count() - 1;
}

int32_t WorldTest::AddObject(const std::string& name, int32_t sprite, int32_t parent) {
    auto o = std::make_unique<CObject>();
    o->sprite = sprite;
    o->parent = parent;
    Game().objects.items.push_back(std::move(o));
    Game().objects.names.push_back(name);
    return Game().objects.Count() - 1;
}

void WorldTest::AddCode(int32_t object, int32_t type, int32_t number, const std::string& code) {
    CAction a;
    a.kind = ACTION_CODE;
    a.executionType = EXECUTION_CODE;
    a.code = code;
    // The result of Get is used unchecked, so `object` must be an index that AddObject returned.
    // Repeated calls for one event append further actions in call order.
    Game().objects.Get(object)->GetEvent(type, number)->actions.push_back(a);
}

int32_t WorldTest::AddRoom(const std::string& name, std::vector<RRoomInstance> instances) {
    auto r = std::make_unique<CRoom>();
    r->instances = std::move(instances);
    Game().rooms.items.push_back(std::move(r));
    Game().rooms.names.push_back(name);
    Game().roomOrder.push_back(Game().rooms.Count() - 1);
    return Game().rooms.Count() - 1;
}

void WorldTest::Start() {
    if (Game().rooms.Count() == 0) AddRoom("rm");
    // A failed ASSERT_TRUE leaves only Start: the test is marked failed, but its body goes on with
    // the game not started.
    ASSERT_TRUE(PrepareObjectActions());
    World().gameRunning = true;
    GameStart();
}

bool WorldTest::Run(const std::string& code, CInstance* self) {
    CCode c(code, false);
    EXPECT_TRUE(c.Compile()) << CodeErrorMessage();
    CInstance* temp = self ? nullptr : MakeTemporaryInstance();
    RValue ignored;
    const bool ok = ExecuteCodeReporting(self ? self : temp, self ? self : temp, c, ignored);
    if (temp) FreeTemporaryInstance(temp);
    return ok;
}

RValue WorldTest::Eval(const std::string& expression, CInstance* self) {
    CCode c(expression, true);
    EXPECT_TRUE(c.Compile()) << CodeErrorMessage();
    CInstance* temp = self ? nullptr : MakeTemporaryInstance();
    RValue v;
    // The success flag is dropped here, so a test that expects a run-time error has to look in
    // Errors().
    ExecuteCodeReporting(self ? self : temp, self ? self : temp, c, v);
    if (temp) FreeTemporaryInstance(temp);
    return v;
}

}  // namespace qr::test

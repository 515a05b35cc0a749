// Test fixture of the language: a small instance world, test-only built-in
// functions and variables, and helpers that compile and run QSL text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lang/Code_Instance.h"
#include "lang/Variable_Class.h"
#include "lang/Variable_Value.h"

namespace qr::test {

struct RTestInstance {
    int32_t id = 0;
    int32_t object = 0;
    bool destroyed = false;
    CVariableList vars;
};

/// Instances in list order; ids from 100001 up.
class CTestWorld final : public IInstanceWorld {
public:
    CInstance* Add(int32_t object);
    RTestInstance& Of(CInstance* inst) { return *reinterpret_cast<RTestInstance*>(inst); }
    CInstance* At(size_t i) { return reinterpret_cast<CInstance*>(m_list[i].get()); }
    size_t Count() const { return m_list.size(); }
    void Clear() {
        m_list.clear();
        m_nextId = 100001;
    }

    CVariableList& Variables(CInstance* inst) override { return Of(inst).vars; }
    bool IsDestroyed(CInstance* inst) override { return Of(inst).destroyed; }
    CInstance* FindById(int32_t id) override;
    void Collect(int32_t owner, std::vector<CInstance*>& out) override;
    CInstance* MakeTemporary() override;
    void FreeTemporary(CInstance* inst) override;

private:
    std::vector<std::unique_ptr<RTestInstance>> m_list;
    std::vector<std::unique_ptr<RTestInstance>> m_temporary;
    int32_t m_nextId = 100001;
};

/// The ways code runs: the plain walk (the reference) and the register
/// engine. UseEngine affects code compiled after it.
enum class EEngine { Walk, Register };
inline constexpr EEngine kEngines[] = {EEngine::Walk, EEngine::Register};
void UseEngine(EEngine e);
const char* EngineName(EEngine e);

/// Registers the test functions and variables once, installs a fresh world,
/// clears output, globals, scripts, settings and error state.
CTestWorld& ResetLanguage();

/// What `__out` printed since the last reset (values separated by blanks, one
/// line per call) and the errors shown ("shown: TEXT" lines).
std::string& Output();

/// Formats a value as `__out` prints it.
std::string Show(const RValue& v);

/// A located program error in brief: "C: message" on line 1, "L/C: message" after.
std::string Brief(const std::string& located);
/// Compiles and runs a program for the first instance of the world (made if
/// none): the output, then "compile C: MESSAGE" or "error C: MESSAGE" on failure.
std::string RunProgram(const std::string& source);
/// Compiles and evaluates an expression: its value as Show prints it, or the message.
std::string EvalExpression(const std::string& source);
/// Defines scripts (name, source) in the game's script table and compiles them.
bool DefineScripts(const std::vector<std::pair<std::string, std::string>>& scripts);

}  // namespace qr::test

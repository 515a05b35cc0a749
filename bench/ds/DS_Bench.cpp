// Runs one QSL program through the language with the whole function catalogue,
// for one instance of the empty world: qsl_ds_bench PROGRAM.qsl. The program's
// show_debug_message output goes to stdout (its checksum).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Exec.h"
#include "lang/Code_Instance.h"
#include "lang/Code_Main.h"
#include "lang/Variable_BuiltIn.h"
#include "library/Function_Catalogue.h"

namespace qr {
namespace {

std::string ReadFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int Main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qsl_ds_bench PROGRAM.qsl\n");
        return 2;
    }
    RegisterAllFunctions();
    RegisterArgumentVariables();
    RegisterBuiltinConstants();
    CCode code(ReadFile(argv[1]), false);
    if (!code.Compile()) {
        std::fprintf(stderr, "%s\n", CodeErrorMessage().c_str());
        return 1;
    }
    CInstance* self = InstanceWorld().MakeTemporary();
    RValue result;
    const bool ok = ExecuteCodeReporting(self, self, code, result);
    InstanceWorld().FreeTemporary(self);
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace qr

int main(int argc, char** argv) {
    return qr::Main(argc, argv);
}

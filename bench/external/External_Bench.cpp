// The cost of external_call on top of the function it calls: a function of two
// reals in a shared library, called directly through its address and through
// the external_call handler as the executor calls it, in interleaved rounds.
// Prints the best time per call of each and the difference.
#include <chrono>
#include <cstdio>
#include <string>

#include "lang/Code_Function.h"
#include "library/External_Call.h"
#include "library/Function_Catalogue.h"
#include "platform/Platform_Library.h"

namespace qr {
namespace {

constexpr int kCalls = 2000000;
constexpr int kRounds = 7;

using TAdd = double (*)(double, double);

double NsPerCall(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / kCalls;
}

int Main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qr_external_bench LIBRARY.so (with add2(double, double))\n");
        return 2;
    }
    RegisterAllFunctions();
    std::string why;
    lib::TLibrary library = lib::Load(argv[1], why);
    TAdd volatile direct = reinterpret_cast<TAdd>(lib::Symbol(library, "add2"));
    const int32_t types[2] = {kExternalReal, kExternalReal};
    const int32_t index = DefineExternal(argv[1], "add2", 0, 2, types, kExternalReal);
    int call = -1;
    for (int i = 0; i < FunctionCount(); ++i)
        if (std::string(FunctionAt(i).name) == "external_call") call = i;
    if (!direct || index < 0 || call < 0) {
        std::fprintf(stderr, "cannot define add2 of %s\n", argv[1]);
        return 1;
    }
    const TFunctionHandler handler = FunctionAt(call).handler;
    RValue args[kMaxArguments];
    args[0] = double(index);
    double best[2] = {1e30, 1e30};
    double sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) sink += direct(double(i), 1.0);
        auto t1 = std::chrono::steady_clock::now();
        RValue result;
        for (int i = 0; i < kCalls; ++i) {
            args[1] = double(i);
            args[2] = 1.0;
            handler(nullptr, nullptr, 3, args, result);
            sink += result.Real();
        }
        auto t2 = std::chrono::steady_clock::now();
        best[0] = std::min(best[0], NsPerCall(t1 - t0));
        best[1] = std::min(best[1], NsPerCall(t2 - t1));
    }
    std::printf("direct call        %6.1f ns\n", best[0]);
    std::printf("external_call      %6.1f ns\n", best[1]);
    std::printf("overhead %.1f ns (limit 60)%s\n", best[1] - best[0], sink == 0.5 ? " " : "");
    return 0;
}

}  // namespace
}  // namespace qr

int main(int argc, char** argv) {
    return qr::Main(argc, argv);
}

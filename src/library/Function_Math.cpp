// The Mathematics and strings family: type tests, random numbers, rounding,
// arithmetic and trigonometry, statistics, conversions, string editing and the
// distance and direction helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "library/Function_Families.h"
#include "library/String_Real.h"
#include "support/Support_Random.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

// Typed helpers -----------------------------------------------------------------

// A uniform integer in [0, n): one step, then the high 32 bits of seed × n. The
// same rule, read as a floored product, gives [n, 0] for a negative n.
int64_t RandomBelow(int64_t n) {
    // The generator steps exactly once for any n, even 0, so the number of draws in a script does
    // not depend on its ranges.
    const uint32_t seed = GameRandom().Next();
    // seed × n can need 96 bits, so n is split into 32-bit halves and the two partial products are
    // added. The signed shift rounds down, which makes the sum a floor for negative n too: n = -1
    // gives high = -1 and low = 0xFFFFFFFF, so seed 1 yields -1 + 0 = -1. For n = 10 and seed
    // 0x80000000 the result is 5.
    const int64_t high = n >> 32;
    const uint64_t low = uint64_t(n) & 0xFFFFFFFFu;
    return int64_t(seed) * high + int64_t((uint64_t(seed) * low) >> 32);
}

// first + a uniform integer in [0, count); counts beyond 2^53 are not exact reals.
double RandomInteger(double first, double count) {
    constexpr double kLimit = 9007199254740992.0;
    // The clamp comes before the conversion so that a huge count still fits in 64 bits.
    const int64_t n = RealTrunc64(std::clamp(count, -kLimit, kLimit));
    return first + double(RandomBelow(n));
}

// Values closer to zero than 1e-13 count as zero, so rounding noise such as 5e-14 has no sign.
double Sign(double x) {
    return x <= -1e-13 ? -1 : (x >= 1e-13 ? 1 : 0);
}
// Truncation goes towards zero, so the fraction keeps the sign of x: -2.75 gives -0.75.
double Frac(double x) {
    return x - std::trunc(x);
}
double Sqr(double x) {
    return x * x;
}
// 2.5 gives 2 and 3.5 gives 4. nearbyint follows the current floating-point rounding mode, so this
// holds while the default mode is in force.
double Round(double x) {
    return std::nearbyint(x);  // ties to even
}
double Abs(double x) {
    return std::fabs(x);
}
double Floor(double x) {
    return std::floor(x);
}
double Ceil(double x) {
    return std::ceil(x);
}
double Exp(double x) {
    return std::exp(x);
}
double Ln(double x) {
    return std::log(x);
}
double Log2(double x) {
    return std::log2(x);
}
double Log10(double x) {
    return std::log10(x);
}
double Sin(double x) {
    return std::sin(x);
}
double Cos(double x) {
    return std::cos(x);
}
double Tan(double x) {
    return std::tan(x);
}
// The product (x + 1) * (1 - x) is 1 - x² without the loss of digits near ±1. Outside [-1, 1] it
// is negative, the square root is NaN, and CheckedCore1 declines; x = 2 gives the root of -3.
double ArcSin(double x) {
    return std::atan2(x, std::sqrt((x + 1) * (1 - x)));
}
// The same two sides as in ArcSin, swapped: x = 1 gives atan2(0, 1) = 0 and x = -1 gives pi.
double ArcCos(double x) {
    return std::atan2(std::sqrt((x + 1) * (1 - x)), x);
}
double ArcTan(double x) {
    return std::atan(x);
}
double ArcTan2(double y, double x) {
    return std::atan2(y, x);
}
double DegToRad(double x) {
    return x * std::numbers::pi / 180;
}
double RadToDeg(double x) {
    return x * 180 / std::numbers::pi;
}
double Power(double x, double n) {
    return std::pow(x, n);
}
// The base comes first: LogN(2, 8) is 3 / 1 = 3. Base 1 divides by zero, and the infinity or NaN
// that follows is declined by CheckedCore2.
double LogN(double n, double x) {
    return std::log2(x) / std::log2(n);
}

double PointDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Degrees counter-clockwise as seen on screen, where y grows downwards.
double PointDirection(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    // Vertical directions are answered directly and so are exact. Two equal points give 0.
    if (dx == 0) return dy > 0 ? 270 : (dy == 0 ? 0 : 90);
    const double c = std::atan2(dy, dx) * 180 / std::numbers::pi;
    // atan2 measures clockwise on a screen whose y grows downwards, so the angle is turned round
    // here. From (0, 0) to (1, 1), c is 45 and the result 315; to (1, -1), c is -45 and the result
    // 45.
    return c > 0 ? 360 - c : 0 - c;  // 0 - c: never -0
}

// Vector components come out exact for the right angles: a value within 0.0001 of
// an integer is that integer (and never -0).
double SnapToInteger(double v) {
    const double n = std::nearbyint(v);
    // Adding 0.0 turns -0 into +0. Any component within the tolerance of zero vanishes as well, so
    // a length of 0.00005 in direction 0 gives 0.
    return std::fabs(v - n) < 0.0001 ? n + 0.0 : v;
}
double LengthDirX(double len, double dir) {
    return SnapToInteger(len * std::cos(dir * std::numbers::pi / 180));
}
double LengthDirY(double len, double dir) {
    // The minus sign makes 90 degrees point up the screen: length 10 gives -10.
    return SnapToInteger(-len * std::sin(dir * std::numbers::pi / 180));
}

// 1-based positions: clamp a rounded real into [lo, hi].
int64_t Position(double x, int64_t lo, int64_t hi) {
    return std::clamp<int64_t>(RealToInt64(x), lo, hi);
}

// An index below 1 is moved to 1 without shortening the count, so index -2 and count 3 on "hello"
// give "hel". The start is checked against the size because substr throws past the end, while it
// cuts an overlong count by itself. The returned view points into s and must not outlive it.
std::string_view CopyOf(std::string_view s, double index, double count) {
    const int64_t from = std::max<int64_t>(RealToInt64(index), 1);
    const int64_t n = RealToInt64(count);
    if (n <= 0 || from > int64_t(s.size())) return {};
    return s.substr(size_t(from - 1), size_t(n));
}

// Unlike CopyOf, an index below 1 is not moved to 1: the text comes back unchanged. Index 2 and
// count 3 turn "hello" into "ho".
std::string DeleteFrom(std::string_view s, double index, double count) {
    std::string text(s);
    const int64_t from = RealToInt64(index);
    const int64_t n = RealToInt64(count);
    if (from >= 1 && from <= int64_t(s.size()) && n > 0) text.erase(size_t(from - 1), size_t(n));
    return text;
}

std::string InsertInto(std::string_view sub, std::string_view s, double index) {
    std::string text(s);
    // The upper bound is one past the last character, so a large index appends and one below 1
    // inserts at the front. Inserting "X" into "abc" at 2 gives "aXbc".
    text.insert(size_t(Position(index, 1, int64_t(s.size()) + 1) - 1), sub);
    return text;
}

// s repeated round(count) times; empty when that would pass the longest string.
std::optional<std::string> Repeat(std::string_view s, double count) {
    const int64_t n = RealToInt64(count);
    std::string text;
    // An empty text here is a success, distinct from the nullopt below. This test also keeps the
    // next line from dividing by a size of zero.
    if (n < 1 || s.empty()) return text;
    // Dividing the limit avoids the overflow that multiplying n by the size could cause.
    if (uint64_t(n) > kMaxStringLength / s.size()) return std::nullopt;
    text.reserve(s.size() * size_t(n));
    for (int64_t i = 0; i < n; ++i) text += s;
    return text;
}

std::string Replace(std::string_view s, std::string_view old, std::string_view with, bool all) {
    // An empty search text would match without moving forward, and the loop would never end.
    if (old.empty()) return std::string(s);
    std::string text;
    size_t from = 0;
    for (size_t at = s.find(old); at != std::string_view::npos; at = s.find(old, from)) {
        text.append(s, from, at - from).append(with);
        // The search resumes after the match in the source, so inserted text is not searched
        // again: replacing every "aa" in "aaa" with "a" gives "aa".
        from = at + old.size();
        if (!all) break;
    }
    return text.append(s, from);
}

// Matches do not overlap: "aa" occurs once in "aaa" and twice in "aaaa". An empty sub counts as 0,
// which also avoids an endless loop.
double CountOf(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    double count = 0;
    for (size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + sub.size()))
        ++count;
    return count;
}

// Plain byte ranges make this and the helpers below independent of the locale; bytes outside ASCII
// are neither letters nor changed by Lower and Upper.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetterOrDigit(char c) {
    return IsLetter(c) || IsDigit(c);
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

// Handlers: each converts its arguments and calls one of the helpers -----------

template <double (*F)(double)>
void Real1(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(F(ArgReal(args[0])));
}

template <double (*F)(double, double)>
void Real2(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(F(ArgReal(args[0]), ArgReal(args[1])));
}

// A core takes at most two reals, so the functions built on this one have no core in the table.
template <double (*F)(double, double, double, double)>
void Real4(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(F(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgReal(args[3])));
}

// Real cores (TRealCore), for the register engine: each computes what its
// handler sets, and declines where the handler reports.
template <double (*F)(double)>
bool Core1(double a, double, double& result) {
    // The unnamed second argument only makes the signature fit TRealCore.
    result = F(a);
    return true;
}

template <double (*F)(double, double)>
bool Core2(double a, double b, double& result) {
    result = F(a, b);
    return true;
}

template <double (*F)(double)>
bool CheckedCore1(double a, double, double& result) {
    const double v = F(a);
    // Testing the result instead of the argument catches each kind of failure at once: ln(0) is
    // -infinity, ln(-1) is NaN and exp(1000) overflows. On false, result has not been touched.
    if (!std::isfinite(v)) return false;
    result = v;
    return true;
}

template <double (*F)(double, double)>
bool CheckedCore2(double a, double b, double& result) {
    const double v = F(a, b);
    if (!std::isfinite(v)) return false;
    result = v;
    return true;
}

// The handler of a core of one or two arguments: its value, or `Message`
// reported where it declines (a core without a message never declines).
template <TRealCore Core, const char* Message = nullptr>
void FromCore(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    // v is read only when Core returns true. Core runs once per call, which matters for the random
    // cores, where a second run would take another draw.
    double v;
    if (Core(ArgReal(args[0]), argc > 1 ? ArgReal(args[1]) : 0, v))
        result.SetReal(v);
    else if constexpr (Message != nullptr)
        ReportRuntimeError(Message, false);
}

// These are named arrays because a string literal cannot be a template argument.
constexpr char kExpError[] = "Error in function exp().";
constexpr char kLnError[] = "Error in function ln().";
constexpr char kLog2Error[] = "Error in function log2().";
constexpr char kLog10Error[] = "Error in function log10().";
constexpr char kLogNError[] = "Error in function logn().";
constexpr char kPowerError[] = "Error in function power().";
constexpr char kArcSinError[] = "Error in function arcsin().";
constexpr char kArcCosError[] = "Error in function arccos().";
constexpr char kArcTanError[] = "Error in function arctan().";
constexpr char kArcTan2Error[] = "Error in function arctan2().";

void IsReal(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(args[0].IsReal() ? 1 : 0);
}
void IsString(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(args[0].IsString() ? 1 : 0);
}

constexpr char kSqrtError[] = "Cannot apply sqrt to negative number.";
// Tests the argument, not the result as the checked cores do, and has its own message.
bool SqrtCore(double x, double, double& result) {
    if (x < 0) return false;
    result = std::sqrt(x);
    return true;
}

// The random draws' cores change the generator's state (changesState rows).
bool RandomCore(double a, double, double& result) {
    // Scales one draw by a, so a negative a gives values of that sign or zero.
    result = GameRandom().Real() * a;
    return true;
}
bool RandomRangeCore(double a, double b, double& result) {
    result = a + GameRandom().Real() * (b - a);
    return true;
}
bool IRandomCore(double a, double, double& result) {
    // The + 1 makes the upper end reachable: irandom(6.8) has a count of 7 and gives 0 to 6.
    result = RandomInteger(0, std::floor(a) + 1);
    return true;
}
bool IRandomRangeCore(double a, double b, double& result) {
    a = std::floor(a);
    // Both ends are floored and included: 3 and 5 give a count of 3, hence 3, 4 or 5.
    result = RandomInteger(a, std::floor(b) - a + 1);
    return true;
}

void RandomSetSeed(CInstance*, CInstance*, int, RValue* args, RValue&) {
    GameRandom().SetSeed(uint32_t(ArgInt(args[0])));
}
void RandomGetSeed(CInstance*, CInstance*, int, RValue*, RValue& result) {
    // The cast back to signed matches the conversion in RandomSetSeed, so a state with its top bit
    // set reads as negative.
    result.SetReal(int32_t(GameRandom().Seed()));
}
void Randomize(CInstance*, CInstance*, int, RValue*, RValue&) {
    RandomizeFromClock();
}

void Choose(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    // Copies the chosen argument whole, so strings and reals both work. Without arguments no draw
    // is taken and result stays as it was.
    if (argc > 0) result = args[GameRandom().Below(uint32_t(argc))];
}

// Whether `arg` replaces `current` as the running minimum (or maximum): reals by
// their number, strings byte-wise; equal values keep the earlier argument.
template <bool kMax>
bool Replaces(const RValue& arg, const RValue& current) {
    if (current.IsString()) return kMax ? arg.Str() > current.Str() : arg.Str() < current.Str();
    return kMax ? arg.Real() > current.Real() : arg.Real() < current.Real();
}

// min and min3 share one instantiation, as do max and max3, because the loop follows argc. It
// keeps the index of the best argument and copies the value once at the end.
template <bool kMax>
void Extreme(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    if (argc == 0) return;
    int best = 0;
    for (int i = 1; i < argc; ++i)
        if (Replaces<kMax>(args[i], args[best])) best = i;
    result = args[best];
}

void Mean(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    // Returns before the division by argc, leaving result as it was.
    if (argc == 0) return;
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += ArgReal(args[i]);
    result.SetReal(sum / argc);
}

// The first argument v with fewer than n/2 arguments below it and at least n/2
// at or below it.
void Median(CInstance*, CInstance*, int argc, RValue* args, RValue& result) {
    // The half must be fractional. For 5, 1, 3 it is 1.5: 5 has two below it, 1 has only itself at
    // or below, and 3 has one below and two at or below, so 3 wins. An integer half of 1 would
    // accept 1. For 1, 2, 3, 4 the lower middle value, 2, is returned.
    const double half = argc / 2.0;
    for (int i = 0; i < argc; ++i) {
        const double v = ArgReal(args[i]);
        int below = 0, atOrBelow = 0;
        for (int j = 0; j < argc; ++j) {
            below += ArgReal(args[j]) < v ? 1 : 0;
            atOrBelow += ArgReal(args[j]) <= v ? 1 : 0;
        }
        if (below < half && atOrBelow >= half) return result.SetReal(v);
    }
}

void Real(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // A real passes straight through; only text is parsed, and text that does not parse is
    // reported with result left unset.
    if (args[0].IsReal()) return result.SetReal(ArgReal(args[0]));
    double value = 0;
    if (TextToReal(ArgText(args[0]), value))
        result.SetReal(value);
    else
        ReportRuntimeError("Error in function real().", false);
}

void String(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (args[0].IsString())
        result = args[0];
    else
        result.SetString(RealToText(ArgReal(args[0])));
}

void StringFormat(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (args[0].IsString())
        result = args[0];
    else if (RealToInt64(ArgReal(args[1])) > int64_t(kMaxStringLength))
        ReportRuntimeError("Error in function string_format().", false);
    else
        result.SetString(FormatRealPadded(ArgReal(args[0]), ArgReal(args[1]), ArgReal(args[2])));
}

void Chr(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Only the low eight bits count, so chr(321) gives byte 65, "A". The explicit length of 1
    // below makes a zero byte a character, not a terminator.
    const char byte = char(uint8_t(ArgInt(args[0])));
    result.SetString(std::string_view(&byte, 1));
}

void Ord(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const std::string_view s = ArgText(args[0]);
    // Without the unsigned cast, bytes above 127 would come out negative where char is signed.
    result.SetReal(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

void StringLength(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(double(ArgText(args[0]).size()));
}

void StringPos(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const std::string_view sub = ArgText(args[0]);
    // find reports an empty sub at position 0, which would become 1, so that case is sent to "not
    // found". Found positions are 1-based, leaving 0 free to mean none.
    const size_t at = sub.empty() ? std::string_view::npos : ArgText(args[1]).find(sub);
    result.SetReal(at == std::string_view::npos ? 0 : double(at + 1));
}

void StringCopy(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetString(CopyOf(ArgText(args[0]), ArgReal(args[1]), ArgReal(args[2])));
}
// Goes through CopyOf with a count of 1, so an index below 1 gives the first character and one
// past the end gives an empty string.
void StringCharAt(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetString(CopyOf(ArgText(args[0]), ArgReal(args[1]), 1));
}
void StringDelete(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetString(DeleteFrom(ArgText(args[0]), ArgReal(args[1]), ArgReal(args[2])));
}
void StringInsert(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetString(InsertInto(ArgText(args[0]), ArgText(args[1]), ArgReal(args[2])));
}
void StringRepeat(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    if (auto text = Repeat(ArgText(args[0]), ArgReal(args[1])))
        result.SetString(*text);
    else
        ReportRuntimeError("Error in function string_repeat().", false);
}

template <char (*F)(char)>
void StringMap(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Works on a copy because ArgText gives a read-only view.
    std::string text(ArgText(args[0]));
    for (char& c : text) c = F(c);
    result.SetString(text);
}

template <bool (*Keep)(char)>
void StringFilter(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    std::string text;
    for (char c : ArgText(args[0]))
        if (Keep(c)) text += c;
    result.SetString(text);
}

template <bool kAll>
void StringReplace(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetString(Replace(ArgText(args[0]), ArgText(args[1]), ArgText(args[2]), kAll));
}

void StringCount(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result.SetReal(CountOf(ArgText(args[0]), ArgText(args[1])));
}

// The third column is the core and the fourth marks the random draws as changing state. Handler
// and core in a row must wrap the same helper, or a call's value would depend on the path that ran
// it. Functions on strings or a variable number of arguments have no core.
constexpr RFunctionBinding kBindings[] = {
    {"is_real", IsReal},
    {"is_string", IsString},
    {"random", FromCore<RandomCore>, RandomCore, true},
    {"random_range", FromCore<RandomRangeCore>, RandomRangeCore, true},
    {"irandom", FromCore<IRandomCore>, IRandomCore, true},
    {"irandom_range", FromCore<IRandomRangeCore>, IRandomRangeCore, true},
    {"random_set_seed", RandomSetSeed},
    {"random_get_seed", RandomGetSeed},
    {"randomize", Randomize},
    {"abs", Real1<Abs>, Core1<Abs>},
    {"round", Real1<Round>, Core1<Round>},
    {"floor", Real1<Floor>, Core1<Floor>},
    {"ceil", Real1<Ceil>, Core1<Ceil>},
    {"sign", Real1<Sign>, Core1<Sign>},
    {"frac", Real1<Frac>, Core1<Frac>},
    {"sqrt", FromCore<SqrtCore, kSqrtError>, SqrtCore},
    {"sqr", Real1<Sqr>, Core1<Sqr>},
    {"exp", FromCore<CheckedCore1<Exp>, kExpError>, CheckedCore1<Exp>},
    {"ln", FromCore<CheckedCore1<Ln>, kLnError>, CheckedCore1<Ln>},
    {"log2", FromCore<CheckedCore1<Log2>, kLog2Error>, CheckedCore1<Log2>},
    {"log10", FromCore<CheckedCore1<Log10>, kLog10Error>, CheckedCore1<Log10>},
    {"sin", Real1<Sin>, Core1<Sin>},
    {"cos", Real1<Cos>, Core1<Cos>},
    {"tan", Real1<Tan>, Core1<Tan>},
    {"arcsin", FromCore<CheckedCore1<ArcSin>, kArcSinError>, CheckedCore1<ArcSin>},
    {"arccos", FromCore<CheckedCore1<ArcCos>, kArcCosError>, CheckedCore1<ArcCos>},
    {"arctan", FromCore<CheckedCore1<ArcTan>, kArcTanError>, CheckedCore1<ArcTan>},
    {"arctan2", FromCore<CheckedCore2<ArcTan2>, kArcTan2Error>, CheckedCore2<ArcTan2>},
    {"degtorad", Real1<DegToRad>, Core1<DegToRad>},
    {"radtodeg", Real1<RadToDeg>, Core1<RadToDeg>},
    {"power", FromCore<CheckedCore2<Power>, kPowerError>, CheckedCore2<Power>},
    {"logn", FromCore<CheckedCore2<LogN>, kLogNError>, CheckedCore2<LogN>},
    {"min", Extreme<false>},
    {"max", Extreme<true>},
    {"min3", Extreme<false>},
    {"max3", Extreme<true>},
    {"mean", Mean},
    {"median", Median},
    {"choose", Choose},
    {"real", Real},
    {"string", String},
    {"string_format", StringFormat},
    {"chr", Chr},
    {"ord", Ord},
    {"string_length", StringLength},
    {"string_pos", StringPos},
    {"string_copy", StringCopy},
    {"string_char_at", StringCharAt},
    {"string_delete", StringDelete},
    {"string_insert", StringInsert},
    {"string_lower", StringMap<Lower>},
    {"string_upper", StringMap<Upper>},
    {"string_repeat", StringRepeat},
    {"string_letters", StringFilter<IsLetter>},
    {"string_digits", StringFilter<IsDigit>},
    {"string_lettersdigits", StringFilter<IsLetterOrDigit>},
    {"string_replace", StringReplace<false>},
    {"string_replace_all", StringReplace<true>},
    {"string_count", StringCount},
    {"point_distance", Real4<PointDistance>},
    {"point_direction", Real4<PointDirection>},
    {"lengthdir_x", Real2<LengthDirX>, Core2<LengthDirX>},
    {"lengthdir_y", Real2<LengthDirY>, Core2<LengthDirY>},
};

}  // namespace

// The handlers and cores are file-local, so they are reached from outside through these rows.
RBindingTable MathBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr

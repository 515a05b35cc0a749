// Phase 2: classifying tokens. Every name is resolved here, once: a function or
// script, a constant value, or a variable id.
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Code_Token.h"
#include "lang/Variable_Main.h"

namespace qr {

// Produces one output token per input token, TK_END included, so the parser can use the same end
// test. Symbols and keywords pass through with index 0.
bool Classify(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const RToken1& t = in[i];
        RToken2& r = out.emplace_back(RToken2{t.kind, 0, RValue(), t.position});
        if (t.kind == TK_NAME) {
            // A name directly before ( is always looked up as a function, even if a constant has
            // the same name. The parser counts on this and skips the bracket unseen after
            // TK_FUNCTION.
            bool call = i + 1 < in.size() && in[i + 1].kind == TK_OPEN;
            if (call) {
                int32_t index = -1;
                if (!FindFunction(t.text, index)) {
                    RecordCodeError(code, t.position, "Unknown function or script: " + t.text);
                    return false;
                }
                r.kind = TK_FUNCTION;
                r.index = index;
            } else if (FindConstant(t.text, r.value)) {
                r.kind = TK_VALUE;
            } else {
                // Reached only when no constant matches, so a constant hides a variable of the
                // same name.
                r.kind = TK_VARIABLE;
                r.index = VariableId(t.text);
            }
        } else if (t.kind == TK_NUMBER) {
            r.kind = TK_VALUE;
            r.value = RValue(NumberValue(t.text));
        } else if (t.kind == TK_STRING) {
            r.kind = TK_VALUE;
            r.value = RValue(t.text);
        }
    }
    return true;
}

}  // namespace qr

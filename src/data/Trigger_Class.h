// CTrigger: a user-defined event whose condition is QSL code. The language
// layer keeps the compiled condition beside it.
#pragma once

#include <cstdint>
#include <string>

#include "support/Support_Stream.h"

namespace qr {

/// In which step event a trigger's condition is evaluated.
enum ETriggerMoment : int32_t {
    TRIGGER_MOMENT_STEP = 0,
    TRIGGER_MOMENT_BEGIN_STEP = 1,
    TRIGGER_MOMENT_END_STEP = 2,
};

class CTrigger {
public:
    /// Shown in error messages.
    std::string name;
    /// QSL code whose result decides whether the trigger event happens.
    std::string condition;
    /// The name under which QSL code refers to this trigger's event number.
    std::string constantName;
    int32_t moment = TRIGGER_MOMENT_BEGIN_STEP;

    /// Reads a trigger record (version 800; it carries its own name); resets first.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr

/*
 * Keeps one RSession, built with its defaults on first call.
 */
#include "data/Game_Session.h"

namespace qr {

RSession& Session() {
    static RSession session;
    return session;
}

}  // namespace qr

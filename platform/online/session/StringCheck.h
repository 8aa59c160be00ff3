// The online service's check of a text a user wants others to see: it must
// be well-formed UTF-8 of printable characters (no control characters, C0,
// DEL or C1, no surrogates, overlong forms or code points past U+10FFFF).
#pragma once

#include "platform/online/Online.h"

namespace online {

// The answer of a refused text.
constexpr u32 kStringRefused = 0x80070057u;

// kResultSuccess when the check ran (null text with a length fails); *answer
// is 0 for an accepted text, kStringRefused otherwise.
u32 verifyString(const char* text, u32 bytes, u32* answer);

}  // namespace online

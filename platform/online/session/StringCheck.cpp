// The check of a text shown to other users.
#include "platform/online/session/StringCheck.h"

namespace online {

namespace {
// The code point at p (n bytes left) and its length; 0 for a malformed one.
u32 decode(const u8* p, u32 n, u32* cp) {
  const u8 b = p[0];
  u32 len = 0, min = 0, v = 0;
  if (b < 0x80) return *cp = b, 1;
  if ((b & 0xE0) == 0xC0) len = 2, min = 0x80, v = b & 0x1F;
  else if ((b & 0xF0) == 0xE0) len = 3, min = 0x800, v = b & 0x0F;
  else if ((b & 0xF8) == 0xF0) len = 4, min = 0x10000, v = b & 0x07;
  else return 0;
  if (len > n) return 0;
  for (u32 i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = v << 6 | (p[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}
}  // namespace

u32 verifyString(const char* text, u32 bytes, u32* answer) {
  if (!answer || (!text && bytes)) return kResultFailure;
  *answer = 0;
  const u8* p = reinterpret_cast<const u8*>(text);
  for (u32 i = 0; i < bytes;) {
    u32 cp = 0;
    const u32 len = decode(p + i, bytes - i, &cp);
    if (len == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      *answer = kStringRefused;
      return kResultSuccess;
    }
    i += len;
  }
  return kResultSuccess;
}

}  // namespace online

// Constant-time comparison and zeroing of secrets.
#include <sodium.h>

#include "platform/online/net/Net.h"

namespace net {
bool secureEquals(const void* a, const void* b, u32 size) { return sodium_memcmp(a, b, size) == 0; }
void secureZero(void* bytes, u32 size) { sodium_memzero(bytes, size); }
}  // namespace net

// The stream base: every operation answers as an empty stream.
#include "core/io/ZeStream.h"

ZE_DTI_DEFINE_NOINSTANCE(ZeStream, ZeObject, ZeDTI::kAbstract, 0)

void ZeStream::skip(s32 n) {
  if (n <= 0) return;
  if (isSeekable()) {
    seek(n, kSeekCurrent);
    return;
  }
  u8 scratch[1024];
  while (n > 0) {
    u32 want = n < s32(sizeof scratch) ? u32(n) : u32(sizeof scratch);
    u32 got = read(scratch, want);
    if (got == 0) break;  // the stream ran out
    n -= s32(got);
  }
}

// The shared xorshift state and its start-up seeding. Draws come from the frame
// thread and the job threads at once, so the four words change under a small
// spin lock: each draw stays one step of the sequence, and a single thread sees
// exactly the sequence the generator defines.
#include "core/math/ZeRandom.h"

#include <atomic>
#include <bit>
#include <thread>

namespace {

struct ZeRandomState {
  u32 s0, s1, s2, s3;
};

constinit ZeRandomState gZeRandomState = {ZeRandom::kStartWords[0], ZeRandom::kStartWords[1],
                                          ZeRandom::kStartWords[2], ZeRandom::kStartWords[3]};
constinit std::atomic<bool> gZeRandomBusy{false};

// Held for a handful of shifts only; yields now and then in case the holder was
// preempted.
class ZeRandomLock {
public:
  ZeRandomLock() {
    for (u32 spins = 0; gZeRandomBusy.exchange(true, std::memory_order_acquire);) {
      while (gZeRandomBusy.load(std::memory_order_relaxed))
        if (++spins % 64 == 0) std::this_thread::yield();
    }
  }
  ~ZeRandomLock() { gZeRandomBusy.store(false, std::memory_order_release); }
  ZeRandomLock(const ZeRandomLock&) = delete;
  ZeRandomLock& operator=(const ZeRandomLock&) = delete;
};

u32 zeRandomStep(ZeRandomState& s) {
  const u32 t = s.s0 ^ (s.s0 << 15);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 21) ^ t ^ (t >> 4);
  return s.s3;
}

}  // namespace

ZeRandom::ZeRandom() { seed(kDefaultSeed); }

void ZeRandom::seed(u32 x) {
  ZeRandomLock lock;
  ZeRandomState& s = gZeRandomState;
  u32 a = x ^ 0xAC9365u;
  for (int i = 0; i < 100; ++i) {
    a ^= 0x65AC9365u >> (a & 3);
    a = a ^ (((a >> 1) ^ a) >> 3) ^ (((a << 1) ^ a) << 3);
    const u32 t = a ^ (a << 15);
    const u32 old3 = s.s3;
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = old3 ^ t ^ ((t ^ (old3 >> 17)) >> 4);
  }
}

u32 ZeRandom::next() {
  ZeRandomLock lock;
  return zeRandomStep(gZeRandomState);
}

void ZeRandom::next(u32* out, u32 n) {
  ZeRandomLock lock;
  for (u32 i = 0; i < n; ++i) out[i] = zeRandomStep(gZeRandomState);
}

f32 ZeRandom::nextFloat() {
  const f32 f = static_cast<f32>(next()) * (1.0f / 4294967296.0f);
  // The float conversion rounds the top 128 values up to 2^32; keep them below 1.
  return f < 1.0f ? f : std::bit_cast<f32>(0x3F7FFFFFu);
}

void ZeRandom::getState(u32 out[4]) {
  ZeRandomLock lock;
  out[0] = gZeRandomState.s0;
  out[1] = gZeRandomState.s1;
  out[2] = gZeRandomState.s2;
  out[3] = gZeRandomState.s3;
}

void ZeRandom::setState(const u32 words[4]) {
  ZeRandomLock lock;
  gZeRandomState = {words[0], words[1], words[2], words[3]};
}

namespace {
// Start-up seeding, before the other initialisers of the engine run: the default
// seed, then 321654 and 4,096 draws to move well away from the start words.
// Its generator object is the program's global one: made once here, so no
// later initialiser seeds the shared state again.
struct ZeRandomStartup {
  ZeRandom mGlobal;  // constructing it is the default seeding
  ZeRandomStartup() {
    ZeRandom::seed(321654);
    for (int i = 0; i < 4096; ++i) ZeRandom::next();
  }
};
__attribute__((init_priority(200))) ZeRandomStartup gZeRandomStartup;
}  // namespace

ZeRandom* ZeRandom::global() { return &gZeRandomStartup.mGlobal; }

// Fuzz target: the collapse escape director's receivers and run bookkeeping
// with fuzzed players, indexes and values: a peer's button result (message
// 4) and count word (message 5), the run and button prompts' presses, a
// frame of a run leg with its rate test and the host's failure, and the run
// camera. Each step is four bytes: the path (low three bits), the player or
// index (signed), a value's low and high byte. Nothing may crash or read
// past a table; the speed factor stays within 0.75-3.0, a failure is 16, 17
// or none, and the camera's shots stay among the nine.
#include <cmath>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/pawn/player/uPlayer.h"

namespace {

constexpr size_t kSteps = 64;

fuzz::Seeds messageSeeds() {
  // A failed and a passed button result, a count word, players 4 and -1.
  return {{"collapse-results.msg", {0, 1, 23, 0, 0, 0, 41, 1, 1, 3, 0x78, 0x56, 0, 4, 1, 0, 1, 0xff, 9, 0}},
          // Presses of both players, a leg's frames and its rate test, the camera.
          {"collapse-leg.msg", {2, 0, 0, 0, 2, 1, 0, 0, 4, 0, 0, 0, 4, 0, 1, 0, 5, 0, 0, 0, 5, 0, 0, 0, 3, 1, 0, 0}},
          // Legs 2 and 3 run long without a press; a press of player 7.
          {"collapse-slow.msg", {4, 0, 1, 0xff, 4, 0, 2, 0xff, 5, 0, 0, 0, 2, 7, 0, 0, 6, 0, 0, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(messageSeeds);
  if (size > 4 * kSteps) return 0;
  fuzzcoop::padPlayer(0);
  fuzzcoop::padPlayer(1);
  auto d = std::make_unique<uOma004_Collapse>();
  d->setState(cUnit::kStateActive);
  uOma004_Collapse::CameraDriver driver;
  driver.mpDirector = d.get();
  driver.mPlayer = sPlayer::get()->getPlayer(0);
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const uint8_t* s = data + i;
    const s32 who = s32(int8_t(s[1]));
    const u32 value = u32(s[2]) | u32(s[3]) << 8;
    switch (s[0] & 7) {
      case 0: d->takePlayerState(who, s[2] & 1, u16(value)); break;
      case 1: d->takeSharedWord(who, value * 0x10001u); break;
      case 2: uOma004_Collapse::onRunPress(d.get(), who); break;
      case 3: uOma004_Collapse::onButtonPress(d.get(), who); break;
      case 4: {
        // A leg's frame: the run timer as far as the high byte puts it.
        const s32 leg = s[2] % uOma004_Collapse::kLegNum;
        d->mActionNo = uOma004_Collapse::kActRun[leg];
        if (who >= 0 && who < uOma004_Collapse::kPlayerNum) d->resetPlayerRun(who);
        d->mRunTimer = f32(s[3]);
        d->update();
        d->testRunRates(leg);
        break;
      }
      case 5: {
        uCameraCallback::Request out;
        uOma004_Collapse::cameraCallback(&driver, &out);
        if (driver.mCurrent >= uOma004_Collapse::kShotNum || driver.mNext >= uOma004_Collapse::kShotNum) __builtin_trap();
        break;
      }
      default: d->mActionNo = s32(s[2]) - 1; break;
    }
    for (s32 n = -1; n <= uOma004_Collapse::kPlayerNum; ++n) {
      const f32 factor = d->getRunSpeedFactor(n);
      if (n >= 0 && !(factor >= 0.75f && factor <= 3.0f)) __builtin_trap();
    }
    const s32 failure = d->getRunFailure();
    if (failure != -1 && failure != uOma004_Collapse::kActFailedRun0 && failure != uOma004_Collapse::kActFailedRun1)
      __builtin_trap();
  }
  d.reset();
  return 0;
}

// Fixture of the primitive batcher tests: the renderer on the null device,
// the shader system, the batcher, and up to eight draw contexts with their own
// arenas and dynamic buffer windows, each begun on one scene with a camera
// looking down -z.
#pragma once

#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/shader/ShaderTestSupport.h"

// A main system whose clock moves only when told (for the job-thread count).
class primTestMain : public sMain {
  ZE_DTI_DECLARE(primTestMain)
};

class primTestClock final : public os::Clock {
public:
  u64 now() override { return mNow += 1000; }
  void sleep(u32 ms) override { mNow += u64(ms) * 1000000ull; }
  u64 mNow = 5000000000ull;
};

class PrimFixture : public ShaderFixture {
protected:
  static constexpr u32 kArenaBytes = 1u << 20;
  static constexpr u32 kVertexBytes = 1u << 20;
  static constexpr u32 kIndexCount = 1u << 18;

  struct Slot {
    cTrans* mpTrans = nullptr;
    std::vector<u8> mArena;
    std::vector<u8> mVertices;
    std::vector<u16> mIndices;
  };

  void SetUp() override;
  void TearDown() override;
  // A main system with n job threads for the coming frames.
  void useJobThreads(u32 n);
  // Begins a frame on n contexts (scene 0, viewport 0, the test camera) and the batcher's frame.
  void beginFrame(u32 n = 1, u32 itemCapacity = 0);
  // The context of slot i.
  cTrans* trans(u32 i = 0) { return mSlots[i].mpTrans; }
  cTrans* mContexts[sPrim::kContextNum] = {};
  void flush() { mpPrim->flush(mContexts); }
  // The indexed draws recorded into slot i since the frame began, in recording order.
  std::vector<const cTransDrawIndexed*> draws(u32 i = 0) const;
  std::vector<u32> drawKeys(u32 i = 0) const;
  const sPrim::Vertex* vertexAt(const cTransDrawIndexed* d, u32 i = 0) const;
  const u16* indicesOf(const cTransDrawIndexed* d, u32 i = 0) const;

  sPrim* mpPrim = nullptr;
  Slot mSlots[sPrim::kContextNum];
  primTestMain* mpMain = nullptr;
  primTestClock mClock;
};

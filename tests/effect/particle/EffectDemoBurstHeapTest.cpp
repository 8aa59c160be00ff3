// The demo's spark burst played by a plain effect unit: its groups are built
// when the list is set, and the emission steps after that (the twelve births
// and the live sparks' moves) take nothing from the heap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "bench/common/BenchHeapCount.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "tests/effect/resource/EffectSetTestTree.h"
#include "tools/effect/DemoLists.h"

namespace effectdemoburstheaptest {

// Its work blocks from the C heap (the game's units take theirs from the
// effect system's pool): any the steps took would be counted.
class uHeapEffect : public uEffectVFR {
public:
  ~uHeapEffect() override {
    releaseGroups();
    setEffectList(nullptr);
  }
  void* allocWork(u32 size) override { return std::aligned_alloc(32, (size + 31) & ~31u); }
  void freeWork(void* block) override { std::free(block); }
};

u32 liveParticles(const uEffectVFR::Group& group) {
  u32 n = 0;
  for (auto* p = group.mpLiveHead; p; p = p->mpNext) ++n;
  return n;
}

using EffectDemoBurst = effecttest::SetTree;

TEST_F(EffectDemoBurst, TheSparksEmissionStepsTakeNoHeap) {
  effectkit::BurstList sparks = effectkit::shotSparks();
  // The handgun's sound set is not in this tree: an entry missing a
  // resource builds no group.
  sparks.soundSet = nullptr;
  write(std::string(effectkit::kDemoCellAnim) + ".ean", effectkit::cellAnim());
  write(std::string(sparks.texture) + ".tex", texWriter::white());
  write("effect\\efl\\wp\\sparks.efl", effectkit::burstList(sparks));
  cResource* list = mpManager->getResource(&rEffectList::DTI, "effect\\efl\\wp\\sparks", sResource::kLoadNow);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(static_cast<rEffectList*>(list)->getRecord(0)->mMissing, 0u);
  {
    auto unit = std::make_unique<uHeapEffect>();
    unit->setEffectList(list);
    ASSERT_EQ(unit->getGroupNum(), 1u);
    const u64 probe = benchHeapAllocations();
    void* volatile block = std::malloc(16);
    std::free(block);
    ASSERT_GT(benchHeapAllocations(), probe) << "the counter counts nothing";
    const u64 before = benchHeapAllocations();
    for (u32 step = 0; step < 8; ++step) unit->move();
    const u64 taken = benchHeapAllocations() - before;
    EXPECT_EQ(liveParticles(*unit->getGroup(0)), 12u) << "the burst was born";
    EXPECT_EQ(taken, 0u) << "heap allocations during the emission steps";
  }
  mpManager->releaseResource(list);
}

}  // namespace effectdemoburstheaptest

// Dynamic path finding under registrations from other threads: units and
// traces come and go while the frame thread regroups and a trace tests the
// groups.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/ai/path/cAIDynamicPathFinding.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rAIDynamicLayout.h"
#include "game/ai/sAI.h"

namespace cAIDynamicPathFindingThreadTest {

TEST(DynamicPathFindingThreads, RegistrationsFromOtherThreadsDuringRegrouping) {
  sAI ai;
  auto* module = new cAIDynamicPathFinding("dynamic");
  auto* layout = new rAIDynamicLayout;
  module->setDynamicPathResource(layout);
  layout->release();
  ai.appendModule(module);
  constexpr u32 kUnits = 16;
  std::vector<std::unique_ptr<uCoord>> units;
  for (u32 i = 0; i < 2 * kUnits; ++i) {
    units.push_back(std::make_unique<uCoord>());
    units.back()->mPos = ZeVector3(f32(i % kUnits) * 30.0f, 0, f32(i / kUnits) * 500.0f);
  }
  const ZeOBB shape(ZeVector3(10, 10, 10), ZeMatrix::identity());
  auto churn = [&](u32 first) {
    cAIPathTrace trace;
    for (u32 round = 0; round < 50; ++round) {
      for (u32 i = first; i < first + kUnits; ++i) module->addUnit(units[i].get(), shape);
      trace.setAvoidance(true);
      for (u32 i = first; i < first + kUnits; i += 2) module->removeUnit(units[i].get());
      trace.setAvoidance(false);
    }
  };
  std::thread a(churn, 0), b(churn, kUnits);
  cAIPathTrace watcher;
  u32 regroups = 0;
  for (u32 frame = 0; frame < 400; ++frame) {
    regroups += module->updateGroups();
    watcher.checkObstacle(ZeVector3(30, 0, 0));
  }
  a.join();
  b.join();
  module->updateGroups();
  EXPECT_EQ(module->getUnitNum(), kUnits);  // the odd ones of both halves stay
  EXPECT_EQ(module->getTraceNum(), 0u);
  EXPECT_GT(regroups + module->getGroupNum(), 0u);
}

}  // namespace cAIDynamicPathFindingThreadTest

// The game's path finder and log class: their class records, a path finder
// made by name that behaves as the engine's, and the face centre with its
// refusals.
#include <gtest/gtest.h>

#include <memory>

#include "core/memory/ZeAllocator.h"
#include "game/ai/partner/cNoxAIPathFinding.h"
#include "game/ai/partner/cNoxLog.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "tests/game/ai/path/PathTestWorld.h"

namespace cNoxAIPathFindingTest {

TEST(NoxClasses, RecordsAndInstances) {
  ZeDTI* finder = ZeDTI::findByName("cNoxAIPathFinding", &cAIModule::DTI);
  ASSERT_EQ(finder, &cNoxAIPathFinding::DTI);
  EXPECT_EQ(finder->getParent(), &cAIPathFinding::DTI);
  ZeDTI* log = ZeDTI::findByName("cNoxLog", &ZeObject::DTI);
  ASSERT_EQ(log, &cNoxLog::DTI);
  EXPECT_EQ(log->getParent(), &ZeObject::DTI);
  std::unique_ptr<ZeObject> logObject(log->newInstance());
  ASSERT_NE(logObject, nullptr);
  EXPECT_EQ(logObject->getDTI(), &cNoxLog::DTI);
  // Made from its record: no mesh, no graph, switched on.
  std::unique_ptr<ZeObject> made(finder->newInstance());
  ASSERT_NE(made, nullptr);
  auto* path = made->castTo<cAIPathFinding>();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->getMesh(), nullptr);
  EXPECT_EQ(path->getGraph(), nullptr);
  EXPECT_TRUE(path->isEnable());
}

// An allocator that serves nothing.
class EmptyAllocator : public ZeAllocator {
public:
  EmptyAllocator() : ZeAllocator("EmptyTest", 0) {}
  void* alloc(u32, u32) override {
    ++mAsked;
    return nullptr;
  }
  void free(void*) override {}
  u32 getSize(void*) override { return 0; }
  u32 mAsked = 0;
};

// Made from their records with nothing to allocate from: the path finder
// asks the "Unit" heap, the log class the "Global" one; both give null.
TEST(NoxClasses, AnAllocationFailureGivesNoInstance) {
  struct Case {
    ZeDTI* record;
    ZeAllocator::Slot slot;
  } cases[] = {{&cNoxAIPathFinding::DTI, ZeAllocator::kSlotUnit}, {&cNoxLog::DTI, ZeAllocator::kSlotGlobal}};
  for (const Case& c : cases) {
    EmptyAllocator empty;
    ZeAllocator* saved = ZeAllocator::getSlot(c.slot);
    ZeAllocator::setSlot(c.slot, &empty);
    ZeObject* made = c.record->newInstance();
    ZeAllocator::setSlot(c.slot, saved);
    EXPECT_EQ(made, nullptr) << c.record->getName();
    EXPECT_EQ(empty.mAsked, 1u) << c.record->getName();
    delete made;
  }
}

// Registered by its name, the game's class is found as the path finder and
// builds the same graph as the engine's over the same mesh.
TEST(NoxClasses, TheGamesPathFinderIsFoundAndBuildsTheEnginesGraph) {
  sAI ai;
  ai.registerModule(ZeDTI::findByName("cNoxAIPathFinding", &cAIModule::DTI), sAI::kPathFindingName);
  cAIPathFinding* found = ai.findPathFinding(nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getDTI(), &cNoxAIPathFinding::DTI);
  EXPECT_EQ(ai.findPathFinding("path_finding"), found);
  cAIPathFinding engine("engine");
  rNavigationMesh* a = pathtestworld::makeCorridor();
  rNavigationMesh* b = pathtestworld::makeCorridor();
  found->setNavigationMesh(a);
  engine.setNavigationMesh(b);
  a->release();
  b->release();
  ASSERT_NE(found->getGraph(), nullptr);
  ASSERT_EQ(found->getGraph()->mNodeNum, engine.getGraph()->mNodeNum);
  for (const ZeVector3& p : {ZeVector3(50, 0, 20), ZeVector3(250, 0, 250), ZeVector3(500, 0, 500)}) {
    const cAIGraph::Node* ours = found->findNodeAt(p, true);
    const cAIGraph::Node* theirs = engine.findNodeAt(p, true);
    ASSERT_EQ(ours != nullptr, theirs != nullptr);
    if (ours) {
      EXPECT_EQ(ours->mID, theirs->mID);
    }
  }
}

TEST(NoxClasses, NodeCentreIsTheFacesMeanOrZero) {
  cNoxAIPathFinding finder("PATH_FINDING");
  cAIPathFinding::Node node;
  node.mIndex = 1;
  ZeVector3 out(9, 9, 9);
  // Before a mesh is set, and for no node.
  EXPECT_EQ(&finder.getNodeCenter(out, &node), &out);
  EXPECT_EQ(out.x + out.y + out.z, 0.0f);
  rNavigationMesh* mesh = pathtestworld::makeCorridor();  // face 1: (0,0), (100,100), (0,100)
  finder.setNavigationMesh(mesh);
  mesh->release();
  struct Case {
    s32 index;
    ZeVector3 centre;
  } cases[] = {{1, {100.0f / 3, 0, 200.0f / 3}},
               {0, {200.0f / 3, 0, 100.0f / 3}},
               {10, {0, 0, 0}},  // the face count: past the mesh
               {-1, {0, 0, 0}}};
  for (const Case& c : cases) {
    node.mIndex = c.index;
    out = ZeVector3(9, 9, 9);
    finder.getNodeCenter(out, &node);
    EXPECT_FLOAT_EQ(out.x, c.centre.x) << c.index;
    EXPECT_FLOAT_EQ(out.y, c.centre.y) << c.index;
    EXPECT_FLOAT_EQ(out.z, c.centre.z) << c.index;
  }
  out = ZeVector3(9, 9, 9);
  finder.getNodeCenter(out, nullptr);
  EXPECT_EQ(out.x + out.y + out.z, 0.0f);
}

}  // namespace cNoxAIPathFindingTest

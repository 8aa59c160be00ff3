// Path cost managers: counters raised and decayed with the frames, the job
// split, the decay on job threads, and the cost a cost-managed trace adds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "platform/os/Clock.h"
#include "tools/ai/NavWriter.h"

namespace cAIPathCostManagerTest {

// A plain sMain subclass whose body is only the type macro; Main below creates and owns it.
class costTestMain : public sMain {
  ZE_DTI_DECLARE(costTestMain)
};
ZE_DTI_DEFINE(costTestMain, sMain, 0, 0)

class costTestClock final : public os::Clock {
public:
  // Each reading moves the time on by a sixtieth of a second, so time passes at a fixed rate that
  // does not depend on the machine.
  u64 now() override { return mNow += os::kClockFrequency / 60; }
  // Returns at once: a wait asked of this clock takes no real time.
  void sleep(u32) override {}
  u64 mNow = 1;
};

// A main system whose frame step is 1.0, with n participants in job runs.
struct Main {
  // The clock and thread number are given before the one move() call. The step is written last, so
  // it is exactly 1.0 whatever that call left in it; a life time of 180 then lasts 180 moves of a
  // cost manager.
  explicit Main(u32 threads) {
    main = std::make_unique<costTestMain>();
    main->mCPULogicalProcessorNum = 8;
    main->setClock(&clock);
    main->setJobThreadNum(threads);
    main->move();
    main->mDeltaTime = 1.0f;
  }
  // Declared before main so that it outlives it: members are destroyed in reverse order, and main
  // was handed a pointer to this clock.
  costTestClock clock;
  std::unique_ptr<costTestMain> main;
};

// Faces named by the position's x.
struct IndexByX : cAIPathCostManager {
  // The cast checks no range: x of 4 gives 4 and x of -1 gives -1, so refusing faces outside the
  // node count is left to the manager's own methods.
  s32 getNodeIndex(const ZeVector3& p) override { return s32(p.x); }
};

// The face count is divided by eight, rounding down, and the remainder becomes one more job: 20005
// / 8 = 2500, so eight jobs cover 20000 faces and a ninth takes the 5 from index 20000. A gap
// between jobs would leave faces without decay, and an overlap would decay them twice.
TEST(PathCostManager, JobsSplitTheFacesInEight) {
  struct Case {
    u32 mFaces;
    std::vector<std::pair<u32, u32>> mJobs;
  } cases[] = {
      {20000, {{0, 2500}, {2500, 2500}, {5000, 2500}, {7500, 2500}, {10000, 2500}, {12500, 2500}, {15000, 2500},
               {17500, 2500}}},
      {20005, {{0, 2500}, {2500, 2500}, {5000, 2500}, {7500, 2500}, {10000, 2500}, {12500, 2500}, {15000, 2500},
               {17500, 2500}, {20000, 5}}},
      {5, {{0, 5}}},  // fewer than 8 faces: one job
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mFaces);
    IndexByX costs;
    ASSERT_TRUE(costs.setNodeCount(c.mFaces));
    std::vector<std::pair<u32, u32>> jobs;
    for (const auto& job : costs.getJobInfos()) jobs.push_back({job.mIndex, job.mCount});
    EXPECT_EQ(jobs, c.mJobs);
  }
}

TEST(PathCostManager, CountsDecayOnePerLifeTimeOrAllAtOnce) {
  Main m(1);
  struct Case {
    u32 mAttribute;
    u32 mDropMove;  // the move on which the count first falls
    s32 mAfterDrop;
  } cases[] = {{0, 180, 1}, {cAIPathCostManager::kAttrDropAll, 180, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mAttribute);
    IndexByX costs;
    // Decays on the calling thread, so the counts here depend on the timer rule alone and not on
    // the job system.
    costs.mIsParallelUpdate = false;
    ASSERT_TRUE(costs.setCostInfoCount(1));
    ASSERT_TRUE(costs.setCostInfo(0, "cost_a", 10, 180, cAIPathCostManager::kMaxCountDefault, c.mAttribute));
    ASSERT_TRUE(costs.setNodeCount(4));
    // Setting leaves a count of 1 and adding raises it to 2, hence the cost of 2 x 10 = 20.
    ASSERT_TRUE(costs.setNodeCostAt({2, 0, 0}, 0));
    ASSERT_TRUE(costs.addNodeCostAt({2, 0, 0}, 0));
    EXPECT_EQ(costs.getNodeCost(2, 0), 20.0f);
    // Runs 179 moves, one step short of the life time of 180; the single move after the check
    // reaches it.
    for (u32 move = 1; move < c.mDropMove; ++move) costs.move();
    EXPECT_EQ(costs.getNodeCount(2, 0), 2);
    costs.move();
    EXPECT_EQ(costs.getNodeCount(2, 0), c.mAfterDrop);
    // A drop starts the timer again, so a count of 1 needs another full 180 moves to reach 0. With
    // kAttrDropAll the count is 0 already and must stay there.
    for (u32 move = 0; move < 180; ++move) costs.move();
    EXPECT_EQ(costs.getNodeCount(2, 0), 0);
  }
}

TEST(PathCostManager, AddAtTheMaximumRestartsTheTimer) {
  Main m(1);
  IndexByX costs;
  costs.mIsParallelUpdate = false;
  costs.setCostInfoCount(1);
  costs.setCostInfo(0, "c", 10, 180, 2, 0);
  costs.setNodeCount(4);
  // The maximum is 2, so the third add leaves the count where it is.
  for (u32 k = 0; k < 3; ++k) costs.addNodeCostAt({1, 0, 0}, 0);
  EXPECT_EQ(costs.getNodeCount(1, 0), 2);
  for (u32 move = 0; move < 100; ++move) costs.move();
  // An add at the maximum still succeeds and restarts the timer. Without the restart the count
  // would fall after 80 more moves, since 100 of the 180 have passed; with it, 179 moves change
  // nothing and the next one drops the count to 1.
  EXPECT_TRUE(costs.addNodeCostAt({1, 0, 0}, 0));
  EXPECT_EQ(costs.getNodeCount(1, 0), 2);
  for (u32 move = 0; move < 179; ++move) costs.move();
  EXPECT_EQ(costs.getNodeCount(1, 0), 2);
  costs.move();
  EXPECT_EQ(costs.getNodeCount(1, 0), 1);
}

TEST(PathCostManager, OutOfRangeChangesNothing) {
  IndexByX costs;
  EXPECT_FALSE(costs.setCostInfo(0, "c", 1, 1, 1, 0));  // no cost infos
  costs.setCostInfoCount(1);
  costs.setNodeCount(4);
  // One cost info and four faces make 0 the only valid cost index and 0 to 3 the valid faces, so
  // cost index 1 and faces 4 and -1 are each just outside. A read out of range gives a cost of 0
  // instead of failing.
  EXPECT_FALSE(costs.setNodeCostAt({1, 0, 0}, 1));
  EXPECT_FALSE(costs.setNodeCostAt({4, 0, 0}, 0));
  EXPECT_FALSE(costs.addNodeCostAt({-1, 0, 0}, 0));
  EXPECT_EQ(costs.getNodeCost(9, 0), 0.0f);
  cAIPathCostManager base;
  EXPECT_FALSE(base.prepare());
  EXPECT_EQ(base.getNodeIndex({0, 0, 0}), -1);
}

TEST(PathCostManager, DecayOnJobThreadsEqualsTheFrameThread) {
  auto fill = [](IndexByX& costs) {
    // Even faces get 0 or 2 counts of the first cost info and odd faces 1 or 3 of the second, so
    // both decay rules and untouched counters occur throughout the 20000 faces.
    costs.setCostInfoCount(2);
    costs.setCostInfo(0, "a", 10, 7, 100, 0);
    costs.setCostInfo(1, "b", 5, 11, 100, cAIPathCostManager::kAttrDropAll);
    costs.setNodeCount(20000);
    for (u32 face = 0; face < 20000; ++face)
      for (u32 k = 0; k < face % 4; ++k) costs.addNodeCostAt({f32(face), 0, 0}, face % 2);
  };
  IndexByX reference;
  fill(reference);
  reference.mIsParallelUpdate = false;
  {
    // The block ends this main system before the loop makes its own, so two never exist together.
    Main m(1);
    for (u32 move = 0; move < 20; ++move) reference.move();
  }
  for (u32 threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    Main m(threads);
    IndexByX costs;
    fill(costs);
    for (u32 move = 0; move < 20; ++move) costs.move();
    u32 differ = 0;
    for (u32 face = 0; face < 20000; ++face)
      for (u32 i = 0; i < 2; ++i) differ += costs.getNodeCount(face, i) != reference.getNodeCount(face, i);
    EXPECT_EQ(differ, 0u);
  }
}

TEST(PathCostManager, PropertiesListTheGroupsAndClearCostEmptiesEveryCounter) {
  IndexByX costs;
  costs.setCostInfoCount(2);
  costs.setCostInfo(1, "cost_b", 4, 60, 9, 1);
  costs.setNodeCount(10);
  costs.addNodeCostAt({3, 0, 0}, 1);
  costs.addNodeCostAt({7, 0, 0}, 0);
  // A plain cAIModule gives the number of inherited properties; the manager's own rows start at
  // that index, whatever the base class registers.
  ZePropertyList base;
  cAIModule().registerProperties(&base);
  ZePropertyList list;
  costs.registerProperties(&list);
  struct Row {
    const char* mName;
    u16 mType;
  } rows[] = {{"Setting", ZeProperty::kGroup},
              {"mMaxNodeCost", ZeProperty::kF32},
              {"", ZeProperty::kGroupEnd},
              {"Cost Info", ZeProperty::kGroup},
              {"mCostInfoList", ZeProperty::kClass},
              {"", ZeProperty::kGroupEnd},
              {"Node Cost Job Info", ZeProperty::kGroup},
              {"mNodeCostInfoListLength", ZeProperty::kU32},
              {"mNodeCostJobInfoList", ZeProperty::kClass},
              {"", ZeProperty::kGroupEnd},
              {"mIsParallelUpdate", ZeProperty::kBool},
              {"Clear Cost", ZeProperty::kEvent}};
  // Must stop the test on a mismatch, because the loop below reads the list by position.
  ASSERT_EQ(list.count(), base.count() + std::size(rows));
  for (u32 i = 0; i < std::size(rows); ++i) {
    const ZeProperty* p = list.getAt(base.count() + i);
    EXPECT_STREQ(p->mpName, rows[i].mName);
    EXPECT_EQ(p->mType, rows[i].mType) << rows[i].mName;
  }
  EXPECT_EQ(list.findByName("mNodeCostInfoListLength")->getU32(), 10u);

  // The cost infos and jobs as elements, with their own properties in order.
  ZeProperty* infos = list.findByName("mCostInfoList");
  ASSERT_EQ(infos->getCount(), 2u);
  // A list property hands out one element at a time: mIndex selects it and getObject() returns it,
  // so the index is set first.
  infos->mIndex = 1;
  ZeObject* info = infos->getObject();
  ASSERT_NE(info, nullptr);
  ZePropertyList infoList;
  info->registerProperties(&infoList);
  ZePropertyList objectBase;
  ZeObject().registerProperties(&objectBase);
  const char* infoNames[] = {"mName", "mCost", "mMaxCount", "mLifeTime", "mAttribute"};
  ASSERT_EQ(infoList.count(), objectBase.count() + std::size(infoNames));
  for (u32 i = 0; i < std::size(infoNames); ++i)
    EXPECT_STREQ(infoList.getAt(objectBase.count() + i)->mpName, infoNames[i]);
  EXPECT_STREQ(infoList.findByName("mName")->getString(), "cost_b");
  EXPECT_EQ(infoList.findByName("mMaxCount")->getU32(), 9u);
  ZeProperty* jobs = list.findByName("mNodeCostJobInfoList");
  ASSERT_EQ(jobs->getCount(), 9u);  // 10 faces: eight jobs of one, the ninth of two
  jobs->mIndex = 8;
  ZePropertyList jobList;
  ASSERT_NE(jobs->getObject(), nullptr);
  jobs->getObject()->registerProperties(&jobList);
  // A job's mIndex is its first face: eight jobs of one face cover 0 to 7, so the ninth starts at
  // 8 and takes the remaining 10 - 8 = 2.
  EXPECT_EQ(jobList.findByName("mIndex")->getU32(), 8u);
  EXPECT_EQ(jobList.findByName("mCount")->getU32(), 2u);

  // The counters raised above, face 3 in cost info 1 and face 7 in cost info 0, must both be
  // emptied.
  list.findByName("Clear Cost")->invokeEvent();
  for (u32 face = 0; face < 10; ++face)
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(costs.getNodeCount(face, i), 0);
}

// Two linked triangles over one 100-unit square, both listed in the root cell.
struct TwoFaces {
  // The mesh goes through the written file format and load() rather than being filled by hand. The
  // finder needs its mesh before prepare(), which sizes the counters to the finder's graph.
  TwoFaces() {
    NavDesc desc = NavWriter::grid(1, 100, 0);
    desc.cells = {{{0, 0}, {1, 0}}};
    const std::vector<u8> bytes = NavWriter::write(desc);
    auto* mesh = new rNavigationMesh;
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    EXPECT_TRUE(mesh->load(&stream));
    finder.setNavigationMesh(mesh);
    mesh->release();
    costs.setPathFinding(&finder);
    costs.setCostInfoCount(1);
    costs.setCostInfo(0, "cost_a", 10, 180, cAIPathCostManager::kMaxCountDefault, 0);
    EXPECT_TRUE(costs.prepare());
  }
  // Comes before costs, which refers to it, so it is destroyed after it.
  cAIPathFinding finder;
  cAINavMeshCostManager costs;
};

TEST(PathCostManager, NavMeshManagerSizesToTheGraphAndFindsFaces) {
  TwoFaces w;
  EXPECT_EQ(w.costs.getNodeCostInfoListLength(), 2u);
  EXPECT_EQ(w.costs.getNodeIndex({80, 0, 10}), 0);
  EXPECT_EQ(w.costs.getNodeIndex({80, 0, 90}), 1);
  cAINavMeshCostManager lone;
  EXPECT_FALSE(lone.prepare());  // no AI system, no path finder
}

// Three counts on face 1 cost 3 x 10 = 30. A maximum of 25 caps that, a cleared flag leaves the
// counts out, and the user hook adds its 1 after the cap: 25 + 1 = 26, not 25.
TEST(PathCostManager, TraceAddsTheFlaggedCountsCapped) {
  struct Hook {
    void add(ZeObject*, f32* cost) { *cost += 1.0f; }
  } hook;
  struct Case {
    bool mFlag;
    f32 mMaxNodeCost;
    bool mHook;
    f32 mExtra;
  } cases[] = {{true, 3.4028235e38f, false, 30}, {true, 25, false, 25}, {false, 3.4028235e38f, false, 0},
               {true, 25, true, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mFlag << " " << c.mMaxNodeCost << " " << c.mHook);
    TwoFaces w;
    for (u32 k = 0; k < 3; ++k) w.costs.addNodeCostAt({80, 0, 90}, 0);
    w.costs.mMaxNodeCost = c.mMaxNodeCost;
    cAICostManagePathTrace trace(&w.finder);
    trace.bindCostManager(&w.costs);
    // Follows the binding, because the number of flags comes from the bound manager's cost infos.
    ASSERT_TRUE(trace.allocNodeFlags());
    trace.setNodeFlag(0, c.mFlag);
    trace.setNodeFlag(1, true);  // past the cost infos: ignored
    EXPECT_FALSE(trace.getNodeFlag(1));
    if (c.mHook) trace.setUserCostHook(cAIAStar::CostCallback::bind<&Hook::add>(&hook));
    trace.setQuery(w.finder.getGraphNode(0), w.finder.getGraphNode(1), false);
    ASSERT_TRUE(trace.updateSearch({10, 0, 10}, true));
    // The two faces share one side, so the path is this single link, and whatever the total holds
    // beyond its cost came from the counters or the hook.
    const f32 link = w.finder.getGraphNode(0)->getLink(0)->mCost;
    EXPECT_NEAR(trace.getTotalCost(), link + c.mExtra, 1e-4);
  }
}

}  // namespace cAIPathCostManagerTest

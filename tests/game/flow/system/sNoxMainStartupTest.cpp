// The main system's start-up beyond making its systems: the AI modules with
// their values, the generator's seed, the scene, sound, mouse and shell
// settings, its property page, the engine steps the frame runs, and what the
// shutdown puts back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/sApp.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "effect/system/sEffect.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/partner/cNoxAIPathFinding.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/resource/rAIPositionEvaluationFuncList.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/sAI.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/light_linker/sLightLinker.h"
#include "geometry/collision/sCollision.h"
#include "input/sMouse.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "sound/sSoundN.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the clock outlives its scope
// object. Tests make sNoxMain as a local in the body, which puts its whole life, shutdown
// included, inside that of the manual clock.
struct NoxStartupFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
};

using NoxMainStartup = NoxStartupFixture;

TEST_F(NoxMainStartup, AIModulesAreRegisteredInOrderWithTheirValues) {
  sNoxMain main;
  sAI* ai = sAI::get();
  ASSERT_NE(ai, nullptr);
  // The rows are in registration order, and getDTI() is compared by address. A module of a derived
  // or base class would therefore fail, even where a lookup by class would accept it.
  struct Module {
    const ZeDTI* mpClass;
    const char* mName;
  } modules[] = {{&cNoxAIPathFinding::DTI, "PATH_FINDING"},  // the game's own path finder
                 {&cAITerrainAnalyzerList::DTI, "TerrainAnalyzerList"},
                 {&cAIWayPoint::DTI, "WayPoint"},
                 {&cAIPositionPickUp::DTI, "PositionPickUp"},
                 {&cAINavMeshCostManager::DTI, "NavMeshCostManager"},
                 {&cAIFlockManager::DTI, "FlockManager"},
                 {&cAIFSMManager::DTI, "FSM"}};
  // A fatal check, because the loop below dereferences getModule(i) for as many modules as the
  // table has.
  ASSERT_EQ(ai->getModuleNum(), std::size(modules));
  for (u32 i = 0; i < std::size(modules); ++i) {
    EXPECT_EQ(ai->getModule(i)->getDTI(), modules[i].mpClass) << i;
    EXPECT_STREQ(ai->getModule(i)->getName(), modules[i].mName) << i;
  }

  auto* analyzers = ai->findModule<cAITerrainAnalyzerList>();
  ASSERT_EQ(analyzers->getAnalyzerNum(), 2u);
  // Just the values in which the two analyzers differ. With 16 bits each in word 0, the first
  // takes bits 0 to 15 and the second bits 16 to 31, so their results do not overlap. Changing a
  // start bit or the bit count must keep them apart.
  struct Analyzer {
    const char* mName;
    u32 mStartBit;
    f32 mOffset;
  } analyzerCases[] = {{"VisibilityHigh", 0, 180.0f}, {"VisibilityLow", 16, 50.0f}};
  for (u32 i = 0; i < 2; ++i) {
    auto* a = static_cast<cAITerrainVisibilityAnalyzer*>(analyzers->getAnalyzer(i));
    ASSERT_TRUE(a->isKindOf(&cAITerrainVisibilityAnalyzer::DTI));
    const cAITerrainVisibilityAnalyzer& s = *a;
    EXPECT_STREQ(a->mName.getText(), analyzerCases[i].mName);
    EXPECT_EQ(s.mWordIndex, 0);
    EXPECT_EQ(u32(s.mStartBit), analyzerCases[i].mStartBit);
    EXPECT_EQ(s.mOffset, analyzerCases[i].mOffset);
    EXPECT_EQ(s.mRange, 1100.0f);
    EXPECT_EQ(s.mLevelStepNum, 4);
    EXPECT_EQ(s.mDirectionNum, 8);
    // Derived from the two values above: a range of 1100 over 4 steps gives 275.
    EXPECT_EQ(s.getLevelStep(), 275);
    EXPECT_EQ(s.mUseBitNum, 16);
    EXPECT_EQ(s.mCollisionType, 1u);
    EXPECT_EQ(s.mCollisionFilter, 0x3BF3F300u);
    EXPECT_EQ(s.mCollisionContactFlag, 63u);
    EXPECT_TRUE(s.mEnableAnalyze);
  }

  // Users that ask by class alone find the path finder and the way points;
  // the pick-up takes its candidates from the way-point module, the path
  // costs are those of the path finder.
  cAIPathFinding* pathFinding = ai->findPathFinding(nullptr);
  ASSERT_NE(pathFinding, nullptr);
  EXPECT_STREQ(pathFinding->getName(), "PATH_FINDING");
  // Module names are matched without regard to case here, unlike the action names of the state
  // machine registry, which must match exactly.
  EXPECT_EQ(ai->findPathFinding("path_finding"), pathFinding);
  auto* wayPoint = ai->findWayPoint();
  ASSERT_NE(wayPoint, nullptr);
  EXPECT_STREQ(wayPoint->getName(), "WayPoint");
  // The way-point module must not count as a path finder, or a search by class alone could return
  // the wrong one of the two.
  EXPECT_FALSE(wayPoint->isKindOf(&cAIPathFinding::DTI));
  auto* pickUp = ai->findPositionPickUp(nullptr);
  EXPECT_EQ(pickUp, ai->findModule<cAIPositionPickUp>("PositionPickUp"));
  EXPECT_EQ(pickUp->getSource(), wayPoint);
  auto* cost = ai->findNavModule();
  EXPECT_EQ(cost->getPathFinding(), pathFinding);
  EXPECT_TRUE(cost->isEnable());
  ASSERT_EQ(cost->getCostInfoCount(), 1u);
  const cAINavMeshCostManager::CostInfo* entry = cost->getCostInfo(0);
  EXPECT_STREQ(entry->mName.getText(), "cost_a");
  EXPECT_EQ(entry->mCost, 10.0f);
  EXPECT_EQ(entry->mLifeTime, 180.0f);
  EXPECT_EQ(entry->mMaxCount, 2147483647);
  EXPECT_EQ(entry->mAttribute, 0u);
  EXPECT_EQ(ai->findModule<cAIFlockManager>()->getCapacity(), 50u);
  EXPECT_EQ(ai->findModule<cAIWayPoint>("FSM"), nullptr);  // a name under another class finds nothing

  // The six evaluation functions: filter class and values, then each
  // evaluation's class, weight and analyzer.
  const cAIPositionEvaluationFuncList* list = pickUp->getEvaluationFuncList();
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->getName(), "Main");
  EXPECT_TRUE(list->mAutoDelete);
  // One expected evaluation. mAnalyzer also selects the check: with a name, the analyzer name is
  // compared and mRatio is ignored; with null, mRatio is compared. The 0.0f in the visibility rows
  // is thus a filler.
  struct Evaluation {
    const ZeDTI* mpClass;
    s32 mWeight;
    f32 mRatio;  // the distance evaluations'
    const char* mAnalyzer;
  };
  // One expected function. The meaning of mValue depends on the filter: near, far and Y for a
  // doughnut, XZ and Y for a range. CoverPoint's {300, 1200, 500} is near 300, far 1200, Y 500;
  // AttackPoint's {600, 500, 0} is XZ 600, Y 500 and an unused zero. Evaluations past
  // mEvaluationNum are zero-filled and not read.
  struct Func {
    const char* mName;
    const ZeDTI* mpFilter;
    u32 mValueNum;
    f32 mValue[3];
    u32 mEvaluationNum;
    Evaluation mEvaluation[4];
  } funcs[] = {
      {"CoverPoint",
       &cPositionFilterDoughnutAroundPlayerPos::DTI,
       3,
       {300, 1200, 500},
       4,
       {{&cPositionEvaluationPlayerVisibility::DTI, 300, 0.0f, "VisibilityHigh"},
        {&cPositionEvaluationPlayerVisibility::DTI, -250, 0.0f, "VisibilityLow"},
        {&cPositionEvaluationPlayerRange::DTI, 1, -0.01f, nullptr},
        {&cPositionEvaluationDistToPos::DTI, 1, -0.02f, nullptr}}},
      {"AttackPoint",
       &cPositionFilterRangeAroundPlayerPos::DTI,
       2,
       {600, 500, 0},
       3,
       {{&cPositionEvaluationPlayerVisibility::DTI, 50, 0.0f, "VisibilityHigh"},
        {&cPositionEvaluationPlayerVisibility::DTI, 100, 0.0f, "VisibilityLow"},
        {&cPositionEvaluationPlayerRange::DTI, 1, -0.01f, nullptr}}},
      {"CoverPointKeep",
       &cPositionFilterRangeAroundKeepPos::DTI,
       2,
       {1000, 300, 0},
       2,
       {{&cPositionEvaluationPlayerVisibility::DTI, -50, 0.0f, "VisibilityHigh"},
        {&cPositionEvaluationDistToPos::DTI, 1, -0.01f, nullptr}}},
      {"AttackPointKeep",
       &cPositionFilterRangeAroundKeepPos::DTI,
       2,
       {1000, 300, 0},
       3,
       {{&cPositionEvaluationPlayerVisibility::DTI, 100, 0.0f, "VisibilityHigh"},
        {&cPositionEvaluationPlayerRange::DTI, 1, -0.01f, nullptr},
        {&cPositionEvaluationDistToPos::DTI, 1, -0.01f, nullptr}}},
      {"NpcAwayPoint",
       &cPositionFilterDoughnutAroundAwayPos::DTI,
       3,
       {1300, 3000, 10000},
       1,
       {{&cPositionEvaluationDistToPos::DTI, 1, -1.0f, nullptr}}},
      {"NpcNearPoint",
       &cPositionFilterDoughnutAroundNearPos::DTI,
       3,
       {0, 250, 150},
       1,
       {{&cPositionEvaluationNearRange::DTI, 1, -1.0f, nullptr}}},
  };
  ASSERT_EQ(list->getFuncNum(), std::size(funcs));
  for (u32 i = 0; i < std::size(funcs); ++i) {
    const Func& f = funcs[i];
    const cAIPositionEvaluationFunc* func = list->getFunc(i);
    EXPECT_STREQ(func->getName(), f.mName);
    const cAIPositionFilterObject* filter = func->getFilter();
    ASSERT_NE(filter, nullptr) << f.mName;
    EXPECT_EQ(filter->getDTI(), f.mpFilter) << f.mName;
    f32 values[3] = {};
    bool inner = false;
    // The filter's base class decides which members hold the ranges. Both branches copy them into
    // values in the table's order, so one comparison loop serves both kinds.
    if (filter->isKindOf(&cPositionFilterDoughnutAroundPos::DTI)) {
      auto* ring = static_cast<const cPositionFilterDoughnutAroundPos*>(filter);
      ASSERT_EQ(f.mValueNum, 3u) << f.mName;
      values[0] = ring->mRangeNearXZ, values[1] = ring->mRangeFarXZ, values[2] = ring->mRangeY;
      inner = ring->mInner;
    } else {
      // Guards the cast below: a filter that is neither a doughnut nor a range ends the test here
      // instead of being read as the wrong type.
      ASSERT_TRUE(filter->isKindOf(&cPositionFilterRangeAroundPos::DTI)) << f.mName;
      auto* range = static_cast<const cPositionFilterRangeAroundPos*>(filter);
      ASSERT_EQ(f.mValueNum, 2u) << f.mName;
      values[0] = range->mRangeXZ, values[1] = range->mRangeY;
      inner = range->mInner;
    }
    for (u32 v = 0; v < f.mValueNum; ++v) EXPECT_EQ(values[v], f.mValue[v]) << f.mName << " " << v;
    EXPECT_TRUE(inner) << f.mName;
    // Fatal, since the loop below fetches and dereferences as many evaluations as the table lists.
    ASSERT_EQ(func->getEvaluationNum(), f.mEvaluationNum) << f.mName;
    for (u32 e = 0; e < f.mEvaluationNum; ++e) {
      const cAIPositionEvaluationObject* evaluation = func->getEvaluation(e);
      EXPECT_EQ(evaluation->getDTI(), f.mEvaluation[e].mpClass) << f.mName << " " << e;
      EXPECT_EQ(evaluation->mWeight, f.mEvaluation[e].mWeight) << f.mName << " " << e;
      if (f.mEvaluation[e].mAnalyzer) {
        EXPECT_STREQ(static_cast<const cPositionEvaluationPlayerVisibility*>(evaluation)->mAnalyzerName.getText(),
                     f.mEvaluation[e].mAnalyzer);
      } else {
        // The player-range and near-range rows are read through this class too, so the cast holds
        // only while those classes derive from the distance evaluation.
        EXPECT_EQ(static_cast<const cPositionEvaluationDistToPos*>(evaluation)->mRatio, f.mEvaluation[e].mRatio)
            << f.mName << " " << e;
      }
    }
  }
}

// Follows the reference counts. A new resource has one reference, its creator's, and the module
// adds one while it holds it. Setting the same resource again leaves the count at 2, and replacing
// it drops the old one to 1.
TEST(NoxAIModules, WayPointModuleHoldsOneReference) {
  cAIWayPoint module("WayPoint");
  rAIWayPoint* a = new rAIWayPoint;
  rAIWayPoint* b = new rAIWayPoint;
  module.setWayPoint(a);
  module.setWayPoint(a);
  EXPECT_EQ(a->mRefCount, 2);
  module.setWayPoint(b);
  EXPECT_EQ(a->mRefCount, 1);
  EXPECT_EQ(b->mRefCount, 2);
  EXPECT_EQ(module.getWayPoint(), b);
  module.setWayPoint(nullptr);
  // The second null finds nothing held, so b must stay at 1 and not lose its creator's reference.
  module.setWayPoint(nullptr);
  EXPECT_EQ(b->mRefCount, 1);
  module.setWayPoint(b);  // the module's destruction gives it back
  {
    // A second module in an inner scope shows the destructor's release: a goes from 1 to 2 and is
    // back at 1 after the brace.
    cAIWayPoint other("other");
    other.setWayPoint(a);
  }
  EXPECT_EQ(a->mRefCount, 1);
  a->release();
  // b stands at 2 here. The module gives up its reference first, then the creator's release is the
  // last one.
  module.releaseWayPoint();
  b->release();
}

// The pick-up has two sources for its list, a resource or a list set directly, and the later call
// decides. Setting a resource hides the pick-up's own list without deleting it, so that list can
// be set again afterwards.
TEST(NoxAIModules, PickUpUsesTheFunctionListOfItsResourceOrTheOneSetLast) {
  cAIWayPoint source("WayPoint");
  auto* own = new cAIPositionEvaluationFuncList("Main", true);
  cAIPositionPickUp pickUp("PositionPickUp", &source, own);
  EXPECT_EQ(pickUp.getEvaluationFuncList(), own);
  // Lives on the stack, so no resource may delete it. Being declared after pickUp, it is destroyed
  // before it, and the pick-up must have gone back to its own list by the end of the test.
  cAIPositionEvaluationFuncList data("Data", true);
  rAIPositionEvaluationFuncList* resource = new rAIPositionEvaluationFuncList(&data);
  pickUp.setResource(resource);
  // One reference is the creator's and one the pick-up's.
  EXPECT_EQ(resource->mRefCount, 2);
  EXPECT_EQ(pickUp.getResource(), resource);
  EXPECT_EQ(pickUp.getEvaluationFuncList(), &data);
  pickUp.setResource(nullptr);  // no resource: no list
  EXPECT_EQ(resource->mRefCount, 1);
  // A null resource does not bring the pick-up's own list back; users must expect a null list in
  // this state.
  EXPECT_EQ(pickUp.getEvaluationFuncList(), nullptr);
  pickUp.setResource(resource);
  pickUp.setFuncList(own);  // releases the resource; its own list is still deleted with it
  EXPECT_EQ(resource->mRefCount, 1);
  EXPECT_EQ(pickUp.getEvaluationFuncList(), own);
  resource->release();  // its list was handed in: it stays alive
  EXPECT_STREQ(data.getName(), "Data");

  // The other ownership case: this resource starts without a list and makes one itself, so
  // isExternal() is false and the list is the resource's to delete. A list handed in turns the
  // flag true and survives the release.
  rAIPositionEvaluationFuncList* owner = new rAIPositionEvaluationFuncList;
  EXPECT_EQ(owner->getFuncList(), nullptr);
  ASSERT_TRUE(owner->createFuncList());
  EXPECT_FALSE(owner->isExternal());
  owner->setFuncList(&data);  // its own list is deleted (the sanitizer sees a leak otherwise)
  EXPECT_TRUE(owner->isExternal());
  owner->release();
  EXPECT_STREQ(data.getName(), "Data");
}

TEST_F(NoxMainStartup, EveryScriptedOrderIsRegisteredOnceWithTheStateMachineRegistry) {
  sNoxMain main;
  cAIFSMManager* registry = sAI::get()->findFSMManager(nullptr);
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(cFSMOrder::getFSMManager(), registry);
  // The base set, then the 31 orders of the pawn kinds' sets.
  ASSERT_EQ(registry->getActionInfoNum(), cFSMOrder::kOrderNum + 31);
  // Registration order, "Flag" once at its first place; every base order
  // belongs to the order set's class.
  const char* const expected[] = {"Finish", "End", "FreeIns", "FreeReal", "Flag", "Timer", "SceNo"};
  for (u32 i = 0; i < std::size(expected); ++i)
    EXPECT_STREQ(registry->getActionInfo(i)->mActionName.getText(), expected[i]) << i;
  // The base set ends at kOrderNum - 1, so the pawn kinds' orders begin at kOrderNum. An order
  // added to a pawn set must not shift the base indices.
  EXPECT_STREQ(registry->getActionInfo(cFSMOrder::kOrderNum - 1)->mActionName.getText(), "PlayerCheck");
  for (u32 i = 0; i < cFSMOrder::kOrderNum; ++i)
    EXPECT_EQ(registry->getActionInfo(i)->mEnterFunc.mpOwnerClass, &cFSMOrder::DTI) << i;
  EXPECT_NE(registry->findActionInfo("ApplySound"), nullptr);
  EXPECT_EQ(registry->findActionInfo("flag"), nullptr);  // exact names
  EXPECT_NE(registry->findOwnerInfoByClass(&cFSMOrder::DTI), nullptr);
}

// Registering a known name updates its entry in place. After Flag, Timer, Flag there are two
// entries, and Flag is still at index 0 but has the owner and parameter class of the last call.
// Indices already handed out thus keep their meaning.
TEST(NoxAIModules, ARegisteredNameKeepsItsPlaceAndTakesTheNewValues) {
  cAIFSMManager registry("FSM");
  registry.registerAction("Flag", &cFSMOrder::DTI, nullptr, nullptr, nullptr);
  registry.registerAction("Timer", &cFSMOrder::DTI, nullptr, nullptr, nullptr);
  registry.registerAction("Flag", &cAIModule::DTI, nullptr, nullptr, &cFSMOrder::DTI);
  ASSERT_EQ(registry.getActionInfoNum(), 2u);
  EXPECT_EQ(registry.getActionInfo(0)->mEnterFunc.mpOwnerClass, &cAIModule::DTI);
  EXPECT_EQ(registry.getActionInfo(0)->mpParamClass, &cFSMOrder::DTI);
  EXPECT_EQ(registry.getOwnerInfoNum(), 2u);  // one per owner class
  // Asking for the info of a class that is already known returns the existing entry; the count
  // checked next shows that none was added.
  EXPECT_EQ(registry.getOwnerInfo(&cFSMOrder::DTI), registry.findOwnerInfoByClass(&cFSMOrder::DTI));
  EXPECT_EQ(registry.getOwnerInfoNum(), 2u);
}

TEST(NoxAIModules, TablesRefuseWhatTheyCannotHold) {
  // The module list grows: none is refused, and names are kept whole.
  sAI ai;
  // All forty modules share the name "m": equal names are neither refused nor merged.
  for (u32 i = 0; i < 40; ++i) ai.appendModule(new cAIFSMManager("m"));
  EXPECT_EQ(ai.getModuleNum(), 40u);
  // An index equal to the count is the first one out of range, and it answers null.
  EXPECT_EQ(ai.getModule(40), nullptr);
  cAINavMeshCostManager cost("c");
  EXPECT_FALSE(cost.setCostInfo(0, "x", 1, 2, 3, 4));  // no cost infos yet
  cAIModule longName("a name that is longer than the thirty-one bytes kept");
  EXPECT_STREQ(longName.getName(), "a name that is longer than the thirty-one bytes kept");
}

// The generator is seeded after every system exists: the life hook's last
// call (for the information manager) puts a known state in, and the state
// after construction is that state seeded with the game's constant.
TEST_F(NoxMainStartup, GeneratorIsSeededOnceWithTheGameConstantAfterTheSystems) {
  // Static storage lets the hook's lambda use the array without a capture, and a lambda without
  // captures is what converts to a plain function pointer.
  static constexpr u32 kKnown[4] = {1, 2, 3, 4};
  sNoxMain::setLifeTraceHook(
      [](void*, const char* step, const char* system) {
        if (std::string(step) == "create" && std::string(system) == "sInfoMan") ZeRandom::setState(kKnown);
      },
      nullptr);
  u32 after[4];
  {
    sNoxMain main;
    // Read while main is still alive, so nothing its shutdown does can alter the state. A number
    // drawn during construction after the seeding would also make the comparison fail.
    ZeRandom::getState(after);
  }
  // The hook is shared by all main systems and outlives this one. Left in place, it would reset
  // the generator in later tests too.
  sNoxMain::setLifeTraceHook(nullptr, nullptr);
  // The expected state takes the same path, known state first and then the seed, so the result
  // matches even if seeding depends on the earlier state.
  ZeRandom::setState(kKnown);
  ZeRandom::seed(sNoxMain::kRandomSeed);
  u32 expected[4];
  ZeRandom::getState(expected);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(after[i], expected[i]) << i;
  // If seeding did nothing, both sides would be 1, 2, 3, 4 and the loop above would pass; this
  // check rules that out.
  EXPECT_NE(after[0], kKnown[0]);
}

TEST_F(NoxMainStartup, SceneSoundMouseAndShellSettings) {
  sApp app;
  // Switched off beforehand, so that the true expected below can come only from the main system's
  // start-up.
  app.setBackgroundMove(false);
  sNoxMain main;  // its camera system starts with viewport 0 as the one screen viewport
  EXPECT_TRUE(app.mBackgroundMove);
  const sPrim* prim = sPrim::get();
  EXPECT_EQ(prim->mNearStart, 30.0f);
  EXPECT_EQ(prim->mNearEnd, 130.0f);
  EXPECT_EQ(prim->mFarStart, 1024.0f);
  EXPECT_EQ(prim->mFarEnd, 2048.0f);
  EXPECT_TRUE(prim->mParallaxEnable);
  EXPECT_EQ(prim->mParallaxScale, 1.0f);
  EXPECT_EQ(prim->mParallaxMinLoop, 4u);
  EXPECT_EQ(prim->mParallaxMaxLoop, 20u);
  EXPECT_EQ(prim->mParallaxFadeStart, 3500.0f);
  EXPECT_EQ(prim->mParallaxFadeEnd, 5000.0f);
  // The loop ties the clear colour to the screen attribute, but would accept any number of screen
  // viewports, even none. The count and the check of viewport 0 after it settle which one it is.
  u32 screens = 0;
  for (u32 i = 0; i < sCamera::kViewportNum; ++i) {
    const sCamera::Viewport* v = sCamera::get()->getViewport(i);
    const bool screen = (v->mAttr & sCamera::kAttrScreen) != 0;
    screens += screen;
    EXPECT_EQ(v->mClearColor, screen ? 0xFF000000u : 0xFF404040u) << i;
  }
  EXPECT_EQ(screens, 1u);
  EXPECT_NE(sCamera::get()->getViewport(0)->mAttr & sCamera::kAttrScreen, 0u);
  EXPECT_TRUE(sSoundN::get()->mbMasterEQ);
  EXPECT_TRUE(sMouse::get()->mActive);
}

// The engine systems' own frame steps run inside the frame.
TEST_F(NoxMainStartup, FrameRunsTheEngineSystemsSteps) {
  sNoxMain main;
  // Start values are taken after construction, so the checks measure just the two frames and not
  // whatever start-up counted.
  const u16 collisionFrame = sCollision::get()->getFrame();
  const u32 renderFrame = sRender::get()->getFrame();
  const u32 effectFrames = sEffect::get()->getFrameCount();
  main.move();
  main.move();
  // The sum is computed as int, so the cast back to u16 is needed for the wrap: from 65535, two
  // frames lead to 1, not 65537.
  EXPECT_EQ(sCollision::get()->getFrame(), u16(collisionFrame + 2));
  EXPECT_TRUE(sCollision::get()->isFrameReady());
  EXPECT_EQ(sRender::get()->getFrame(), renderFrame + 2);
  EXPECT_FALSE(sRender::get()->isTranslatePending());  // the present waited for the translation
  EXPECT_EQ(sEffect::get()->getFrameCount(), effectFrames + 2);
}

// The page must reach the live system and not a copy. Values set through it go through the
// setters, with their range checks and side effects, and members changed after the registration
// show up in it.
TEST_F(NoxMainStartup, PropertyPageHasTheSettingsSwitchesAndSystems) {
  sApp app;
  sNoxMain main;
  ZePropertyList list;
  main.registerProperties(&list);
  ZeProperty* frameRate = list.findByName("mFrameRateMode");
  ASSERT_NE(frameRate, nullptr);
  EXPECT_EQ(frameRate->mType, ZeProperty::kU32);
  EXPECT_TRUE(frameRate->isAccessor());
  u32 value = 0;
  ASSERT_TRUE(frameRate->set(u32(sNoxMain::kFrameRate60)));  // the setter sets the cap too
  EXPECT_EQ(main.mMaxFps, 60.0f);
  ASSERT_TRUE(frameRate->get(&value));
  EXPECT_EQ(value, u32(sNoxMain::kFrameRate60));
  // The argument's type must match the property's, hence the u32. A refused set returns false and
  // leaves the mode at the value set before.
  ASSERT_TRUE(frameRate->set(u32(7)));  // no such choice: refused
  EXPECT_EQ(main.mFrameRateMode, sNoxMain::kFrameRate60);
  // Both qualities accept 1 and refuse 3. They end at 1, and the light linker check further down
  // relies on that value.
  for (const char* name : {"mShadowQuality", "mLODQuality"}) {
    ZeProperty* p = list.findByName(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(p->isAccessor()) << name;
    ASSERT_TRUE(p->set(u32(1)));
    ASSERT_TRUE(p->set(u32(3)));  // refused
    EXPECT_EQ(p->getU32(), 1u) << name;
  }
  // Written to the members directly, after the page was registered, so the properties must read
  // the members at the time of the call.
  main.mStopFlag[sNoxMain::kStopEvent] = 0x100000;
  main.mRmfFlag[3] = 7;
  struct Word {
    const char* mName;
    u32 mValue;
  } words[] = {{"mStopFlag[STP_L_EVENT]", 0x100000}, {"Rmf96", 7}, {"Pnf00", 0}, {"mSystemFlag", 0}};
  for (const Word& w : words) {
    ZeProperty* p = list.findByName(w.mName);
    ASSERT_NE(p, nullptr) << w.mName;
    EXPECT_EQ(p->getU32(), w.mValue) << w.mName;
  }
  for (const char* group : {"Config", "Flag, Game Info", "RmfFlag", "PnfFlag"})
    EXPECT_NE(list.findProperty(ZeProperty::kGroup, group), nullptr) << group;
  ZeProperty* render = list.findByName("mpRender");
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->getObject(), sRender::get());
  EXPECT_NE(list.findByName("mpId"), nullptr);
  // Each settings item of the main system is reached through its accessors.
  for (const char* key : {"FrameRate", "ShadowQuality", "LOD", "Joint", "Adhesion"}) {
    const s32 index = app.findItem(key, 0xFFFF);
    // findItem() answers a negative index for an unknown key, so this must hold before the index
    // is cast to u32.
    ASSERT_GE(index, 0) << key;
    ZePropertyList itemList;
    app.getItem(u32(index))->registerProperties(&itemList);
    ZeProperty* p = itemList.findByName(key);
    ASSERT_NE(p, nullptr) << key;
    EXPECT_TRUE(p->mAttribute & ZeProperty::kAttrAccessor) << key;
  }
  // "ShadowQuality" reaches the light linker from the settings and the page.
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->getShadowQuality(), 1u);  // set through the page above
  sApp::Item* shadow = app.getItem(u32(app.findItem("ShadowQuality", 0xFFFF)));
  // "LOW" is stored as 0. The same value must reach both the main system's member and the linker,
  // which keeps its own.
  ASSERT_TRUE(shadow->setText("LOW"));
  EXPECT_EQ(main.mShadowQuality, 0);
  EXPECT_EQ(linker->getShadowQuality(), 0u);
  // An out-of-range number must not be passed on, so the linker stays at 0.
  shadow->setInt(5);  // no such choice
  EXPECT_EQ(linker->getShadowQuality(), 0u);
  ASSERT_TRUE(list.findByName("mShadowQuality")->set(u32(2)));
  EXPECT_EQ(linker->getShadowQuality(), 2u);
}

// The loading left the program in the resource folder; it leaves where the
// resource manager found it.
TEST_F(NoxMainStartup, ShutdownReturnsToTheResourceRoot) {
  namespace fs = std::filesystem;
  // The working folder belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const fs::path before = fs::current_path();
  std::string pattern = (fs::temp_directory_path() / "gw_noxroot_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // The temporary folder may be reached through a symbolic link, while the current path comes back
  // resolved. Comparing canonical paths on both sides avoids a false mismatch.
  const fs::path root = fs::canonical(pattern);
  // Made before the main system, whose construction enters this folder below the current one.
  fs::create_directory(root / "resource");
  fs::current_path(root);
  {
    // The inner scope ends the main system's life before the last check: inside it the program
    // stands in root/resource, after it in root again.
    sNoxMain main;
    EXPECT_EQ(fs::canonical(fs::current_path()), root / "resource");
  }
  EXPECT_EQ(fs::canonical(fs::current_path()), root);
  // Leave the folder before deleting it; otherwise the process would stand in a removed folder and
  // relative paths would fail from then on.
  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace

// The game's main system: the start-up heaps made before every other system,
// locked at once, and taken down after the last system is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/object/ZePropertyList.h"
#include "effect/system/sGpuParticle.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "geometry/collision/sCollision.h"
#include "input/sKeyboard.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"

// Builds the main system over and over and checks what its constructor, one frame, a cleanup and
// its destructor leave behind. The checks read process-wide state, namely the allocator slots and
// the get() pointers of the systems, so a test that makes a main system in this process must also
// take it down before the next one starts. Order is checked through two hooks that share one
// recorder: the life hook is static and set before construction, while the trace hook belongs to
// one object and is set after it. Both produce "step system" strings, compared with a written
// list.
TEST(NoxMain, MakesLocksAndTearsDownTheStartupHeaps) {
  // A slot with no heap of its own answers with the default allocator. This is the precondition
  // for the test: a main system still alive from an earlier test would show up here.
  ASSERT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotUnit), ZeAllocator::getDefault());
  // Made with new so that the delete can come in the middle of the test, with the slots and
  // systems checked on both sides of it.
  sNoxMain* main = new sNoxMain;
  struct Slot {
    ZeAllocator::Slot mSlot;
    const char* mName;
    bool mbAlwaysLock;
  } slots[] = {
      {ZeAllocator::kSlotUnit, "Unit", true},     {ZeAllocator::kSlotResource, "Resource", true},
      {ZeAllocator::kSlotSystem, "System", true}, {ZeAllocator::kSlotGlobal, "Global", true},
      {ZeAllocator::kSlotWork, "Unit", true},     {ZeAllocator::kSlotHavok, "Havok(SYS)", true},
  };
  for (const Slot& s : slots) {
    ZeAllocator* allocator = ZeAllocator::getSlot(s.mSlot);
    // Because an empty slot falls back to the default allocator instead of null, comparing with
    // the default is what shows that a heap was installed.
    ASSERT_NE(allocator, ZeAllocator::getDefault()) << s.mName;
    // The work slot's row expects "Unit", the same name as the unit slot's row. Only the name is
    // compared, so this does not tell whether both slots hold one heap.
    EXPECT_STREQ(allocator->getName(), s.mName);
    EXPECT_EQ((allocator->getAttr() & ZeAllocator::kAttrAlwaysLock) != 0, s.mbAlwaysLock) << s.mName;
  }
  // The systems came from the "Global" heap, made after it.
  ZeHeapAllocator* global = static_cast<ZeHeapAllocator*>(ZeAllocator::getSlot(ZeAllocator::kSlotGlobal));
  EXPECT_NE(sRender::get(), nullptr);
  EXPECT_NE(sResource::get(), nullptr);
  EXPECT_NE(sCollision::get(), nullptr);
  // Use above zero shows that something was allocated from this heap. It has to be read before the
  // delete, since the pointer is to a heap that goes down with the main system.
  EXPECT_GT(global->getUsedSize(), 0u);
  delete main;
  // The slots are back in the state the first assertion asked for, which lets another main system
  // be made in the same process.
  for (const Slot& s : slots) EXPECT_EQ(ZeAllocator::getSlot(s.mSlot), ZeAllocator::getDefault()) << s.mName;
  EXPECT_EQ(ZeHeapAllocator::getStartupHeap(0), nullptr);
  EXPECT_EQ(sRender::get(), nullptr);
  EXPECT_EQ(sResource::get(), nullptr);
  EXPECT_EQ(sCollision::get(), nullptr);
}

// The choice moves only the cap: 30, 60 or 120 frames per second. The base rate stays at 30 for
// all three.
TEST(NoxMain, FrameRateSettingSetsTheBaseRateAndTheCap) {
  sNoxMain main;
  struct Case {
    s32 mChoice;
    f32 mMaxFps;
  } cases[] = {{sNoxMain::kFrameRate30, 30.0f},
               {sNoxMain::kFrameRate60, 60.0f},
               {sNoxMain::kFrameRateVariable, 120.0f}};
  for (const Case& c : cases) {
    // Set to true on each pass so that the false expected below must come from setFrameRate() and
    // not from the previous case.
    main.setFrameWait(true);
    main.setFrameRate(c.mChoice);
    EXPECT_EQ(main.mFps, 30.0f);
    EXPECT_EQ(main.mMaxFps, c.mMaxFps);
    EXPECT_FALSE(main.mFrameWait);
  }
}

// The cases fit 10 MB for up to four threads, 4 MB more for each thread from the fifth to the
// eighth, and no growth after that: 6 threads give 10 + 2 x 4 = 18, and both 8 and 12 give 10 + 4
// x 4 = 26. The function is static, so no main system is needed.
TEST(NoxMain, RenderWorkBufferGrowsWithJobThreadsUpToEight) {
  struct Case {
    u32 mThreads, mMb;
  } cases[] = {{0, 10}, {1, 10}, {4, 10}, {5, 14}, {6, 18}, {8, 26}, {12, 26}};
  // The shift inside the macro turns megabytes into bytes, so 14 becomes 14,680,064. The << after
  // the closing bracket only adds the thread count to the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(sNoxMain::renderWorkBufferSize(c.mThreads), c.mMb << 20) << c.mThreads;
}

TEST(NoxMain, StartUpConfiguresTheSystems) {
  sNoxMain main;
  EXPECT_EQ(sShader::get()->getTextureFilter(), 4u);
  EXPECT_EQ(sKeyboard::get()->mRepeatStartTime, 240u);
  EXPECT_EQ(sKeyboard::get()->mRepeatTime, 60u);
  EXPECT_EQ(sPrim::get()->mReductionDist, 0u);
  EXPECT_EQ(main.getRegion(), 1u);
  for (u32 w : main.mStopFlag) EXPECT_EQ(w, 0u);
  // The OR is zero only if both flag words are zero, so one check covers the two.
  EXPECT_EQ(main.mSystemFlag | main.mStatusFlag, 0u);
}

// Serves the "Global" slot from the default allocator but fails its n-th
// allocation (the main system's own object is the first).
class NoxFailingAllocator final : public ZeAllocator {
public:
  // failAt counts from 1. With 2, the first request is served, the second gets null and later ones
  // are served again.
  explicit NoxFailingAllocator(u32 failAt) : ZeAllocator("NoxFailing", 100), mFailAt(failAt) {}
  void* alloc(u32 size, u32 alignment) override {
    // The count goes up before the comparison and on every request, including the one that fails,
    // so exactly one request is refused.
    return ++mCount == mFailAt ? nullptr : ZeAllocator::getDefault()->alloc(size, alignment);
  }
  // Blocks come from the default allocator, so they must be given back to it and measured by it.
  // Neither call changes the count.
  void free(void* p) override { ZeAllocator::getDefault()->free(p); }
  u32 getSize(void* p) override { return ZeAllocator::getDefault()->getSize(p); }
  u32 mFailAt;
  u32 mCount = 0;
};

TEST(NoxMainDeathTest, SystemThatCannotBeMadeEndsTheStartUpNamingItsEntry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, so the replaced slot never reaches the other tests. The
  // failing allocator goes in after the heaps are created, taking the place of the one in the
  // global slot. Request 1 is the main object and request 2 is sResource, the first system made,
  // hence "system 0". Should construction return, exit(0) would not match the expected code 1 and
  // the test would fail.
  EXPECT_EXIT(
      {
        NoxFailingAllocator failing(2);
        ZeHeapAllocator::createStartupHeaps();  // the main system then keeps the slots as they are
        ZeAllocator::setSlot(ZeAllocator::kSlotGlobal, &failing);
        sNoxMain* main = new sNoxMain;
        (void)main;
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "system 0 \\(sResource\\) could not be created");
}

namespace {
using NoxSteps = std::vector<std::string>;
// user must point to a live NoxSteps. Both names are copied into a new string, so the caller's
// pointers need not outlive the call.
void noxRecordStep(void* user, const char* step, const char* system) {
  static_cast<NoxSteps*>(user)->push_back(std::string(step) + " " + system);
}
// Puts the same step before each name, keeping their order: "create" with sResource and sNoxRender
// gives "create sResource", "create sNoxRender".
NoxSteps noxWithStep(const char* step, std::initializer_list<const char*> systems) {
  NoxSteps out;
  for (const char* s : systems) out.push_back(std::string(step) + " " + s);
  return out;
}
}  // namespace

// The systems are made in the start-up order and taken down in the shutdown
// order (traced by the class names; the game's render, pad, collision, effect,
// benchmark and physics systems are the engine's classes for now).
TEST(NoxMain, SystemsAreMadeAndTakenDownInTheirOrders) {
  NoxSteps steps;
  // The hook has to be in place before the constructor runs, because the systems are made inside
  // it.
  sNoxMain::setLifeTraceHook(noxRecordStep, &steps);
  sNoxMain* main = new sNoxMain;
  const NoxSteps made = noxWithStep("create", {"sResource", "sNoxRender",        "sNoxCamera",   "sNoxShader",
                                               "sNoxTool",  "sNoxPad",        "sMouse",       "sKeyboard",
                                               "sCursor",   "sPrim",          "sNoxCollision", "sNoxLight",
                                               "sSoundN",   "sNoxSound",      "sNoxSoundMan", "sNoxVibration",
                                               "sFps",      "sCapture",       "sNoxBenchmark",   "sNoxArea",
                                               "sMessage",  "sLayoutSpr",     "sAI",          "sGpuParticle",
                                               "sLoadMan",  "sUnit",          "sNoxEffect",   "sEffect",      "sParameter",
                                               "sPlayer",   "sEnemy",         "sObjModel",    "sTransition",
                                               "sAreaHit",  "sActionButton",  "sItem",        "sShell",
                                               "sScenario", "sCubeMapInterp", "sLightLinker", "sEventPlayer",
                                               "sNoxHavok",    "sNoxNetwork",    "sNoxStorage",  "sId",
                                               "cGameSys",  "cStartPosTable", "sInfoMan"});
  EXPECT_EQ(steps, made);
  // Emptied so that the second comparison sees only the steps of the destructor.
  steps.clear();
  delete main;
  // The hook is static and would outlive this test, still pointing at the local steps, so it is
  // cleared here.
  sNoxMain::setLifeTraceHook(nullptr, nullptr);
  // Not the creation order reversed, though the same systems appear in both lists. sId goes first
  // although three entries are made after it, and sNoxRender, made second, stays until only
  // sInfoMan and sResource are left. A new system needs its place in each list.
  const NoxSteps destroyed =
      noxWithStep("destroy", {"sId",          "sNoxStorage",   "sNoxBenchmark",     "sNoxArea",
                              "sCapture",     "sPrim",         "sNoxPad",        "sMouse",
                              "sKeyboard",    "sCursor",       "sNoxCamera",     "sMessage",
                              "sUnit",        "sNoxTool",      "sTransition",    "sParameter",
                              "sPlayer",      "sEnemy",        "sObjModel",      "sItem",
                              "sShell",       "sAI",           "sEffect",        "sNoxEffect",     "sNoxCollision",
                              "sLoadMan",     "sNoxLight",     "sGpuParticle",   "sNoxShader",
                              "sFps",         "sScenario",     "sAreaHit",       "sCubeMapInterp",
                              "sLightLinker", "sEventPlayer",  "sNoxSoundMan",   "sNoxSound",
                              "sSoundN",      "sActionButton", "sLayoutSpr",     "sNoxVibration",
                              "sNoxHavok",       "sNoxNetwork",   "cStartPosTable", "cGameSys",
                              "sNoxRender",      "sInfoMan",      "sResource"});
  EXPECT_EQ(steps, destroyed);
}

TEST(NoxMain, StartUpRequestsTheBootAreaAndSizesItsLists) {
  sNoxMain main;
  // Asserted, not just expected, because the next line reads through the pointer.
  ASSERT_NE(sNoxArea::get(), nullptr);
  EXPECT_STREQ(sNoxArea::get()->getRequest(), "aInit");
  EXPECT_EQ(sAreaHit::get()->mEntryCapacity, 2048u);
  EXPECT_EQ(sGpuParticle::get()->mBatchParticleNum, 65536u);
  // The ring holds 32 bytes for each particle of a batch: 65536 x 32 = 2,097,152 bytes.
  EXPECT_EQ(sGpuParticle::get()->getRing().mBytes, 65536u * 32);
}

TEST(NoxMain, FrameRunsEverySystemStepInItsOrder) {
  os::ManualClock clock;
  // Declared before the main system, so the manual clock is already in place during construction
  // and is only taken out after the main system is destroyed.
  os::ScopedClock scoped(clock);
  sNoxMain main;
  NoxSteps steps;
  main.setTraceHook(noxRecordStep, &steps);
  main.move();
  // steps is declared after main and so is destroyed first. Clearing the hook keeps the main
  // system from holding a pointer to a vector that is gone.
  main.setTraceHook(nullptr, nullptr);
  // A system can appear several times under different steps, and their positions matter: sUnit has
  // move, moveAfter and moveLast, and sNoxCollision's moveLater comes only after all three.
  // sNoxRender's beginFrame and endFrame enclose most of the moves, with sCapture moved after the
  // frame has ended.
  const NoxSteps expected = {"moveExtra sResource",
                             "moveExtra sNoxHavok",
                             "move sFps",
                             "move sParameter",
                             "move sPlayer",
                             "move sEnemy",
                             "move sObjModel",
                             "moveExtra sNoxEffect",
                             "moveExtra sNoxRender",
                             "beginFrame sPrim",
                             "beginFrame sNoxCollision",
                             "beginFrame sMessage",
                             "beginFrame sLayoutSpr",
                             "beginFrame sGpuParticle",
                             "beginFrame sNoxRender",
                             "move sNoxStorage",
                             "move sNoxNetwork",
                             "move sInfoMan",
                             "move sNoxBenchmark",
                             "move sNoxArea",
                             "move sNoxVibration",
                             "move sNoxPad",
                             "move sMouse",
                             "move sId",
                             "move sKeyboard",
                             "move sCursor",
                             "moveExtra sNoxPad",
                             "move sAreaHit",
                             "move sActionButton",
                             "move sScenario",
                             "move sItem",
                             "move sShell",
                             "move sNoxShader",
                             "move sTransition",
                             "move sUnit",
                             "move sNoxCollision",
                             "move sAI",
                             "move sNoxHavok",
                             "moveAfter sUnit",
                             "moveLast sUnit",
                             "moveLater sNoxCollision",
                             "move sNoxEffect",
                             "move sEffect",
                             "move sGpuParticle",
                             "move sNoxCamera",
                             "move sCubeMapInterp",
                             "move sLightLinker",
                             "move sEventPlayer",
                             "move sLoadMan",
                             "move sNoxSoundMan",
                             "move sNoxSound",
                             "move sSoundN",
                             "move sMessage",
                             "move sLayoutSpr",
                             "move sNoxRender",
                             "endFrame sGpuParticle",
                             "endFrame sNoxRender",
                             "move sCapture"};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(main.mFrameCount, 1u);
}

TEST(NoxMain, CleanupAndToolPagesFollowTheirOrders) {
  sNoxMain main;
  NoxSteps steps;
  main.setTraceHook(noxRecordStep, &steps);
  // Cleanup leaves the systems in place, which is why the same object can build its tool pages
  // afterwards. Its order is separate from the shutdown order: sResource is cleaned up midway here
  // but destroyed last.
  main.cleanup();
  EXPECT_EQ(
      steps,
      noxWithStep(
          "cleanup",
          {"sGpuParticle",   "sScenario",     "sNoxBenchmark",  "sNoxArea",   "sCapture",    "sNoxRender",
           "sTransition",    "sLayoutSpr",    "sUnit",       "sParameter", "sPlayer",     "sEnemy",
           "sObjModel",      "sItem",         "sShell",      "sNoxCamera", "sNoxPad",        "sMouse",
           "sKeyboard",      "sPrim",         "sNoxEffect",  "sEffect",     "sNoxCollision", "sAI",         "sResource",
           "sNoxLight",      "sNoxShader",    "sLoadMan",    "sSoundN",    "sNoxSound",   "sNoxSoundMan",
           "sNoxHavok",         "sNoxVibration", "sFps",        "sMessage",   "sAreaHit",    "sActionButton",
           "sCubeMapInterp", "sLightLinker",  "sNoxStorage", "sId",        "sNoxNetwork", "sInfoMan"}));
  steps.clear();
  ZePropertyList list;
  main.createToolPage(&list);
  main.setTraceHook(nullptr, nullptr);
  // Only some systems have a page, and the set differs from the cleanup list: sCursor has a page
  // but no cleanup step, while sFps has a cleanup step but no page.
  EXPECT_EQ(steps, noxWithStep("createToolPage",
                               {"sGpuParticle",   "sNoxArea",     "sResource",  "sNoxRender",    "sUnit",
                                "sPlayer",        "sEnemy",       "sObjModel",  "sItem",      "sShell",
                                "sNoxCamera",     "sNoxPad",         "sMouse",     "sKeyboard",  "sCursor",
                                "sPrim",          "sNoxEffect",   "sNoxCollision", "sAI",        "sAreaHit",
                                "sCubeMapInterp", "sLightLinker", "sNoxLight",  "sNoxShader", "sSoundN",
                                "sNoxSound",      "sNoxSoundMan", "sLayoutSpr", "sNoxHavok",     "sCapture",
                                "sNoxVibration",  "sNoxNetwork",  "sNoxBenchmark"}));
}

// The frame pipeline on the null device: the frame's begin and its skip, the
// arena and buffer shares, the unit-drawing rules, the final layer, the
// per-context sort and the k-way merge, the render thread and the inline
// translation, the pass profile, the cleanup, and what a frame does when its
// stores run out or the job-thread count changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "platform/os/Clock.h"
#include "render/camera/sCamera.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces the sanitizers through these macros, Clang through __has_feature. Either way the
// define turns on the heap test at the end, which skips itself without it.
#define GW_FRAME_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Nested under its own test and not joined with &&, because a preprocessor without __has_feature
// could not parse the call.
#define GW_FRAME_HEAP_HOOKS 1
#endif
#endif
#ifdef GW_FRAME_HEAP_HOOKS
// The sanitizer runtime's allocator hooks (declared here: not every
// compiler ships the header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// Exposes the participant count the timing step would copy from the setting.
class tsFrameTestMain : public sMain {
public:
  // The tests call this before beginFrame, so that a whole frame sees a single count for its
  // context shares, its unit jobs and its merge.
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

// A unit that records one pass marker per key, naming itself and the
// marker's index, and remembers where it drew.
class tuFrameTestUnit : public cUnit {
  ZE_DTI_DECLARE(tuFrameTestUnit)
public:
  // Counts the call even when mKeys is empty, so a unit without keys can still show whether, where
  // and on which thread it was drawn.
  void draw(cTrans* c) override {
    mpLastContext = c;
    mThreadNo = sMain::getJobThreadNo();
    ++mDraws;
    for (u32 i = 0; i < mKeys.size(); ++i) {
      // The key is set in the context's state before the record is added, because the record's tag
      // takes its sort key from there.
      c->getState()->mKey = mKeys[i];
      // addRecord gives null when the context has no room left or no share at all; the marker is
      // then lost and the loop goes on.
      if (auto* r = c->addRecord<cTransPass>()) {
        r->mCode = CMD_PASS;
        r->mSubScene = i;
        r->mColour = mId;
      }
    }
    // The callback goes in after the markers under the key the state holds by then: the last of
    // mKeys, or whatever was set before when mKeys is empty.
    if (mpCallback) {
      if (auto* r = c->addRecord<cTransCallbackRecord>()) {
        r->mCode = CMD_CALLBACK;
        r->mpFunction = mpCallback;
        r->mpObject = mpCallbackObject;
      }
    }
  }
  u32 mId = 0;
  std::vector<u32> mKeys;
  cTrans* mpLastContext = nullptr;
  // Starts below zero, so a unit that was not drawn fails the ASSERT_GE against 0 instead of
  // passing for thread 0.
  s32 mThreadNo = -2;
  u32 mDraws = 0;
  cTransCallback mpCallback = nullptr;
  void* mpCallbackObject = nullptr;
};
ZE_DTI_DEFINE(tuFrameTestUnit, cUnit, 0, 0)

// The tool hooks, logged in call order with the contexts' viewport.
class tFrameToolLog final : public sRenderToolHook {
public:
  void drawBeforeScene0(cTrans** c) override {
    mLog.push_back("before0:" + std::to_string(c[0]->mViewportNo));
  }
  void drawAfterScene(cTrans** c) override { mLog.push_back("after:" + std::to_string(c[0]->mViewportNo)); }
  void drawAfterBlankClears(cTrans** c) override {
    mLog.push_back("blank");
    // A tool that draws into every context, used or not.
    for (u32 i = 0; mDrawAll && i < sRender::kContextMax; ++i)
      if (auto* r = c[i]->addRecord<cTransPass>()) r->mCode = CMD_PASS;
  }
  std::vector<std::string> mLog;
  bool mDrawAll = false;
};

// Builds the render, main, unit and camera objects anew for each test and drives frames by hand. A
// test starts with one job thread, inline translation and no display change waiting, and alters
// what it needs from there.
class RenderFrame : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    createRender();
    // A frame that finds a change flag set records nothing, so flags left over from the creation
    // would empty a test's first frame.
    mpRender->mChangeFlags = 0;
    mpRender->mParallelRendering = false;
    mpShader = new sShader;
    mpMain = new tsFrameTestMain;
    mpMain->setParticipants(1);
    mpUnits = new sUnit;
    mpCamera = new sCamera;
  }
  void TearDown() override {
    // A test that stops at a failed assertion between beginFrame and present leaves a translation
    // pending. It has to end before the objects it may still use are deleted.
    mpRender->finishTranslation();
    // The hook points at a tool on the test body's stack, which is gone by now; neither the rest
    // of the teardown nor the next test may reach it.
    sRenderHooks::setToolHook(nullptr);
    delete mpUnits;
    delete mpCamera;
    delete mpMain;
    delete mpShader;
    RenderFixture::TearDown();
  }
  // Called from SetUp and not from a constructor, so a derived fixture's override is the one that
  // runs.
  virtual void createRender() { makeRender(); }
  // beginFrame switches to the other half and makes the previous frame's translation pending, move
  // records and merges into the new half, and present completes the pending translation. What one
  // call records is therefore translated during the next call: a callback recorded in frame 1 runs
  // in frame 2.
  void frame() {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    mpRender->present();
  }
  // The state and the draw byte are set by hand, since frame() moves the camera and the render but
  // not the units. A unit still waiting for its init, or without bit 0 in the draw byte, would not
  // be drawn in viewport 0.
  tuFrameTestUnit* addUnit(u32 id, std::vector<u32> keys, u32 line = 0) {
    auto* u = new tuFrameTestUnit;
    u->mId = id;
    u->mKeys = std::move(keys);
    u->setState(cUnit::kStateActive);
    u->setTransMode(1);
    EXPECT_TRUE(mpUnits->addUnit(line, u));
    return u;
  }
  // The half being recorded. It changes at each beginFrame that is not skipped, so read it after
  // the begin of the frame in question.
  u32 half() const { return mpRender->getBufferIndex() & 1; }
  // Valid from move on, which builds the list. Only the tags are copied: mpRecord still points
  // into the arena, so look at the records before a later frame reuses that half.
  std::vector<cTrans::Tag> merged() const {
    const cTrans::Tag* t = mpRender->getMergedTags(half());
    return std::vector<cTrans::Tag>(t, t + mpRender->getMergedCount(half()));
  }
  // Reads the code without knowing the record's type, which relies on mCode being the first member
  // of each record. Check the code before casting a record to its type.
  static u32 codeOf(const cTrans::Tag& t) { return *static_cast<const u32*>(t.mpRecord); }

  sShader* mpShader = nullptr;
  tsFrameTestMain* mpMain = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCamera = nullptr;
};

TEST_F(RenderFrame, BeginIsSkippedWhileATranslationIsPending) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "render thread" : "inline");
    mpRender->mParallelRendering = threaded;
    // Taken afresh in each round, because the inline round has already moved these counts on.
    const u32 frame = mpRender->getFrame(), buffer = mpRender->getBufferIndex();
    const u32 translations = mpRender->getTranslationCount();
    mpRender->beginFrame();
    EXPECT_EQ(mpRender->getFrame(), frame + 1);
    EXPECT_EQ(mpRender->getBufferIndex(), buffer ^ 1);
    EXPECT_TRUE(mpRender->isTranslatePending());
    // No present came between: the next begin changes nothing, gamma included.
    mpRender->setGamma(1.2f);
    mpRender->beginFrame();
    EXPECT_EQ(mpRender->getFrame(), frame + 1);
    EXPECT_EQ(mpRender->getBufferIndex(), buffer ^ 1);
    // A begin that runs in full clears this flag, as the last begin below shows, so finding it
    // still set proves that the second begin left early.
    EXPECT_TRUE(mpRender->mGammaDirty);
    // The present waits for the older translation and starts none.
    mpRender->present();
    EXPECT_FALSE(mpRender->isTranslatePending());
    EXPECT_EQ(mpRender->getTranslationCount(), translations + 1);
    // With nothing pending a present translates nothing, so the same list is not sent twice.
    mpRender->present();
    EXPECT_EQ(mpRender->getTranslationCount(), translations + 1);
    mpRender->beginFrame();
    EXPECT_FALSE(mpRender->mGammaDirty);
    mpRender->present();
  }
}

TEST_F(RenderFrame, TheDrawIntervalDrawsOneFrameInNAndEveryFrameAgainAtOne) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "render thread" : "inline");
    mpRender->mParallelRendering = threaded;
    mpRender->setDrawInterval(3);
    const u32 drawn = mpRender->getDrawnCount(), translations = mpRender->getTranslationCount();
    // Six successive frames hold two drawn ones at an interval of 3, whatever point of the
    // interval the frame count stands at. All six are still translated: the interval leaves out
    // the drawing, not the translation.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(mpRender->getTranslationCount(), translations + 6);
    EXPECT_EQ(mpRender->getDrawnCount(), drawn + 2);
    mpRender->setDrawInterval(0);  // no interval: every frame
    EXPECT_EQ(mpRender->getDrawInterval(), 1u);
    for (int i = 0; i < 3; ++i) frame();
    // The two frames drawn at interval 3 and the three drawn at interval 1 make 5.
    EXPECT_EQ(mpRender->getDrawnCount(), drawn + 5);
  }
}

TEST_F(RenderFrame, CopyIndexFollowsTheBufferIndexOnlyWithAlternateFrames) {
  for (const bool sli : {false, true}) {
    mpRender->mSLI = sli;
    // Three frames take the buffer index through both of its values and back to the first.
    for (u32 i = 0; i < 3; ++i) {
      mpRender->beginFrame();
      EXPECT_EQ(mpRender->getSLIFlag(), sli ? mpRender->getBufferIndex() : 0u);
      mpRender->present();
    }
  }
  mpRender->mSLI = false;
}

TEST_F(RenderFrame, SplitsTheArenaAndBuffersIntoEqualShares) {
  // The size of one half, not of both. Divided by 3 it gives the 2621440 of the second case
  // without a remainder.
  EXPECT_EQ(mpRender->getArenaSize(), 7864320u);
  EXPECT_EQ(mpRender->getMergedCapacity(0), 65536u);
  EXPECT_EQ(mpRender->getMergedCapacity(1), 65536u);
  struct Case {
    u32 threads, arena, vertexBytes, indices;
  } cases[] = {
      {1, 7864320, 2097152, 524288},
      {3, 2621440, 699040, 174752},  // 699050 and 174762 rounded down to 32
      {8, 983040, 262144, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threads);
    mpMain->setParticipants(c.threads);
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    EXPECT_EQ(mpRender->getContextNum(), c.threads);
    for (u32 j = 0; j < sRender::kContextMax; ++j) {
      const cTrans& t = *mpRender->getTrans(j);
      // A context past the participants has a share of zero, so it can hold no records and adds
      // nothing to the merge.
      if (j >= c.threads) {
        EXPECT_EQ(t.getSize(), 0u);
        EXPECT_EQ(t.getTagNum(), 0u);
        continue;
      }
      EXPECT_EQ(t.getSize(), c.arena);
      // The shares lie end to end: with three threads context 2 starts 2 * 2621440 = 5242880 bytes
      // after context 0.
      EXPECT_EQ(t.mpBottom, mpRender->getTrans(0)->mpBottom + size_t(j) * c.arena);
      // The base is common to the contexts while the end is each one's own, which gives the factor
      // j + 1: with three threads context 1 ends at 2 * 699040 = 1398080 bytes.
      EXPECT_EQ(u32(t.mpVertexEnd - t.mpVertexBase), (j + 1) * c.vertexBytes);
      EXPECT_EQ(u32(t.mpIndexEnd - t.mpIndexBase), (j + 1) * c.indices);
    }
    mpRender->present();
  }
}

TEST_F(RenderFrame, DrawsOnlyTheUnitsOfTheViewportAndItsDrawByte) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below must not capture. It gets the unit system
    // too, because one case changes the line and not the unit.
    void (*change)(tuFrameTestUnit*, sUnit*);
    bool drawn;
  } cases[] = {
      {"drawn", [](tuFrameTestUnit*, sUnit*) {}, true},
      {"waiting for init", [](tuFrameTestUnit* u, sUnit*) { u->setState(cUnit::kStateInit); }, false},
      {"no draw bit", [](tuFrameTestUnit* u, sUnit*) { u->setDraw(false); }, false},
      {"not visible", [](tuFrameTestUnit* u, sUnit*) { u->setVisible(false); }, false},
      {"other viewports", [](tuFrameTestUnit* u, sUnit*) { u->setTransView(0xFE); }, false},
      {"draw byte without bit 0", [](tuFrameTestUnit* u, sUnit*) { u->setTransMode(0xFE); }, false},
      {"line not drawn", [](tuFrameTestUnit*, sUnit* s) { s->getLine(5)->setTrans(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit is new in each case but the line is shared, so a case that turns its drawing off
    // must not reach the next one.
    mpUnits->getLine(5)->setTrans(true);
    tuFrameTestUnit* u = addUnit(1, {}, 5);
    c.change(u, mpUnits);
    frame();
    EXPECT_EQ(u->mDraws, c.drawn ? 1u : 0u);
    // Taken off its line before the delete, or the next frame would walk into a freed unit.
    mpUnits->removeUnit(u);
    delete u;
  }
}

TEST_F(RenderFrame, HandsTheContextsOutInTurnOrByJobThread) {
  mpMain->setParticipants(3);
  std::vector<tuFrameTestUnit*> units;
  for (u32 i = 0; i < 5; ++i) units.push_back(addUnit(i, {}));
  mpRender->mParallelTrans = false;
  frame();
  // Units 0 to 4 go to contexts 0, 1, 2, 0, 1.
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(units[i]->mpLastContext, mpRender->getTrans(i % 3)) << i;

  // As jobs, each unit draws into the context of the thread that runs it.
  mpRender->mParallelTrans = true;
  for (const bool dynamic : {true, false}) {
    mpRender->mDynamicTrans = dynamic;
    frame();
    for (tuFrameTestUnit* u : units) {
      // Which thread runs a unit may differ from run to run, so the test checks the number's range
      // and then compares the context with the one of that number.
      ASSERT_GE(u->mThreadNo, 0);
      ASSERT_LT(u->mThreadNo, 3);
      EXPECT_EQ(u->mpLastContext, mpRender->getTrans(u32(u->mThreadNo)));
    }
  }
}

TEST_F(RenderFrame, CallsTheToolHooksAroundEachDrawnScene) {
  tFrameToolLog tool;
  sRenderHooks::setToolHook(&tool);
  // Viewport 2 also draws, to the screen's right half; viewport 0 the left.
  sCamera::Viewport* v2 = mpCamera->getViewport(2);
  v2->mAttr = sCamera::kAttrScreen;
  v2->mMode = sCamera::Viewport::kModeRight;
  mpCamera->getViewport(0)->mMode = sCamera::Viewport::kModeLeft;
  frame();
  // The scene-start hook belongs to viewport 0, the after hook comes once for each drawn viewport
  // in order of number, and the blank hook comes once, after the scenes.
  const std::vector<std::string> expected = {"before0:0", "after:0", "after:2", "blank"};
  EXPECT_EQ(tool.mLog, expected);

  // Without viewport 0 the scene-start hook is not called.
  tool.mLog.clear();
  mpCamera->getViewport(0)->mActive = false;
  frame();
  const std::vector<std::string> without0 = {"after:2", "blank"};
  EXPECT_EQ(tool.mLog, without0);
}

TEST_F(RenderFrame, EndsWithTheFinalLayerOnContextZero) {
  mpCamera->getViewport(0)->mMode = sCamera::Viewport::kModeLeft;  // the right half is blank
  mpRender->beginFrame();
  mpCamera->move();
  mpRender->move();
  const std::vector<cTrans::Tag> items = merged();
  ASSERT_FALSE(items.empty());
  // The two keys differ in their order field alone, and the back buffer's order sorts behind the
  // other.
  const u32 finalKey = cTrans::makeKey(7, 31, sRender::kFinalGroup, sRender::kFinalOrder);
  const u32 backBufferKey = cTrans::makeKey(7, 31, sRender::kFinalGroup, sRender::kBackBufferOrder);
  // The screen target, the blank clear of the right half, then the back
  // buffer and the present copy last (a copy of the screen texture: the
  // null device's screen texture and back buffer are alike).
  std::vector<u32> finalCodes;
  const cTransBackBuffer* backBuffer = nullptr;
  for (const cTrans::Tag& t : items) {
    // Several records share this key and the merge keeps their recording order, so the codes are
    // collected in the order they will be translated.
    if (t.mKey == finalKey) finalCodes.push_back(codeOf(t));
    // Overwritten at each match, so it ends as the last back buffer record under this key.
    if (t.mKey == backBufferKey && codeOf(t) == CMD_BACK_BUFFER)
      backBuffer = static_cast<const cTransBackBuffer*>(t.mpRecord);
  }
  ASSERT_GE(finalCodes.size(), 2u);
  EXPECT_EQ(finalCodes[0], u32(CMD_TARGET));
  EXPECT_EQ(finalCodes[1], u32(CMD_CLEAR));
  const auto* clear =
      static_cast<const cTransClear*>(std::find_if(items.begin(), items.end(), [&](const cTrans::Tag& t) {
                                        return t.mKey == finalKey && codeOf(t) == CMD_CLEAR;
                                      })->mpRecord);
  // Viewport 0 covers x from 0 to 640 of a screen 1280 wide, which leaves 640 to 1280 to be
  // cleared.
  EXPECT_EQ(clear->mRect[0], 640);
  EXPECT_EQ(clear->mRect[2], 1280);
  ASSERT_NE(backBuffer, nullptr);
  EXPECT_EQ(backBuffer->mpView, mpRender->mpBackBufferSurface);
  EXPECT_EQ(s32(backBuffer->mWidth), mpRender->mBackBufferSize.mWidth);
  EXPECT_EQ(s32(backBuffer->mHeight), mpRender->mBackBufferSize.mHeight);
  EXPECT_EQ(items.back().mKey, backBufferKey);
  ASSERT_EQ(codeOf(items.back()), u32(CMD_BACK_BUFFER));
  EXPECT_EQ(static_cast<const cTransBackBuffer*>(items.back().mpRecord)->mpCopySource, mpRender->mpScreenTexture);
  mpRender->present();
}

TEST_F(RenderFrame, OneContextMergesToItsOwnSortedList) {
  // Keys out of order, a key that occurs twice, and the all-ones key, which must sort as a value
  // and not be taken for the end of a list.
  addUnit(1, {0x20000005, 0x20000001, 0xFFFFFFFF, 0x20000001});
  mpRender->beginFrame();
  mpCamera->move();
  mpRender->move();
  const cTrans& c0 = *mpRender->getTrans(0);
  const std::vector<cTrans::Tag> items = merged();
  // The merged list also holds the records of the scene and the final layer, so it is compared
  // with the whole context and not with the four markers.
  ASSERT_EQ(items.size(), c0.getTagNum());
  for (u32 i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].mpRecord, c0.getTags()[i].mpRecord);
    EXPECT_EQ(items[i].mKey, c0.getTags()[i].mKey);
  }
  // The all-ones key sorts even behind the back buffer's, so here the unit's marker comes last and
  // not the present copy.
  EXPECT_EQ(items.back().mKey, 0xFFFFFFFFu);
  mpRender->present();
}

// Items with equal keys from different contexts: the lower context first,
// then each context's own order; the all-ones key like any other.
TEST_F(RenderFrame, MergeOrdersEqualKeysByContextAndEmitsEveryItemOnce) {
  // The upper 16 bits tell these units' markers from pass markers that others record. The unit's
  // number, at most 10, fits in the lower 16.
  constexpr u32 kMergeUnitId = 0xC0DE0000;
  mpMain->setParticipants(4);
  mpRender->mParallelTrans = false;  // unit i draws into context i % 4
  // A fixed seed, so the same keys come up in each run and a failure can be repeated.
  std::mt19937 random(1913);
  // Two of the keys stand in the pool twice, which makes ties frequent both inside a context and
  // between contexts. Zero and all-ones are the ends of the key range.
  static constexpr u32 kKeyPool[] = {0x00000000, 0x20000001, 0x20000001, 0x3F0FFFFF,
                                     0xFFFFFFFF, 0xFFFFFFFF, 0xE0000000};
  for (u32 i = 0; i < 11; ++i) {
    std::vector<u32> keys;
    // From 0 to 39 keys, so a unit may also record nothing.
    const u32 count = random() % 40;
    for (u32 k = 0; k < count; ++k) {
      const u32 pick = random() % std::size(kKeyPool);
      keys.push_back(kKeyPool[pick]);
    }
    addUnit(kMergeUnitId + i, keys);
  }
  mpRender->beginFrame();
  mpCamera->move();
  mpRender->move();
  // The reference: every context's sorted list in context order, stably
  // sorted by key.
  std::vector<cTrans::Tag> expected;
  // Joined in context order, a stable sort leaves equal keys by context first and then by their
  // place in the context, which is the order the merge has to give.
  for (u32 j = 0; j < 4; ++j) {
    const cTrans& c = *mpRender->getTrans(j);
    expected.insert(expected.end(), c.getTags(), c.getTags() + c.getTagNum());
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const cTrans::Tag& a, const cTrans::Tag& b) { return a.mKey < b.mKey; });
  const std::vector<cTrans::Tag> items = merged();
  ASSERT_EQ(items.size(), expected.size());
  u32 unitMarkers = 0;
  for (u32 i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].mpRecord, expected[i].mpRecord) << i;
    EXPECT_EQ(items[i].mKey, expected[i].mKey) << i;
    if (codeOf(items[i]) == CMD_PASS &&
        (static_cast<const cTransPass*>(items[i].mpRecord)->mColour & 0xFFFF0000u) == kMergeUnitId)
      ++unitMarkers;
  }
  u32 recorded = 0;
  for (cUnit* u = mpUnits->getLine(0)->getTop(); u; u = u->mpNext)
    recorded += u32(static_cast<tuFrameTestUnit*>(u)->mKeys.size());
  // The comparison above would not notice a marker missing from the contexts themselves, so the
  // count is also checked against the keys the units were given.
  EXPECT_EQ(unitMarkers, recorded);
  mpRender->present();
}

TEST_F(RenderFrame, DisplayChangeRecordsNothingAndItsHalfTranslatesNothing) {
  addUnit(1, {0x20000001});
  frame();
  mpRender->beginFrame();
  mpCamera->move();
  // Set between the camera's move and the render's, so the change arrives when the frame has
  // already begun.
  mpRender->mChangeFlags = sRender::kChangeAntiAliasing;
  const u32 recordedHalf = half();
  mpRender->move();
  EXPECT_EQ(mpRender->getMergedCount(recordedHalf), 0u);
  for (u32 j = 0; j < sRender::kContextMax; ++j) EXPECT_EQ(mpRender->getTrans(j)->getTagNum(), 0u);
  mpRender->present();  // applies the change
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
  // The next frame translates that half: an empty list, no draw.
  mpControl->resetCounters();
  const u32 translations = mpRender->getTranslationCount();
  mpRender->beginFrame();
  mpRender->present();
  EXPECT_EQ(mpRender->getTranslationCount(), translations + 1);
  // The earlier frame did record in its own half, so a zero here shows that the skipped half was
  // really emptied and no old list was drawn.
  EXPECT_EQ(mpControl->totalCounters().get(gpu::NullCount::kDraws), 0u);
}

// Where each frame's translation ran: recorded by a callback record.
struct tFrameThreadProbe {
  // Written by whichever thread translates and read by the test after the present, which has
  // waited for the translation; hence no lock.
  std::thread::id mLast;
  u32 mCalls = 0;
  static void record(void* object, std::uintptr_t) {
    auto* p = static_cast<tFrameThreadProbe*>(object);
    p->mLast = std::this_thread::get_id();
    ++p->mCalls;
  }
};

TEST_F(RenderFrame, RenderingThreadSwitchTakesEffectAtTheNextFrame) {
  os::ManualClock clock(1000);
  clock.setStepPerRead(2000000);  // each counter read 2 ms later
  os::ScopedClock scoped(clock);
  tFrameThreadProbe probe;
  tuFrameTestUnit* u = addUnit(1, {});
  u->mpCallback = &tFrameThreadProbe::record;
  u->mpCallbackObject = &probe;
  EXPECT_EQ(mpRender->getRenderFps(), 0.0f);
  frame();  // records the probe
  // Off: the previous frame translates inside the present, on this thread.
  mpRender->beginFrame();
  // Inline, the begin just marks the older frame as pending; its records run later, inside the
  // present.
  EXPECT_EQ(probe.mCalls, 0u);
  mpCamera->move();
  mpRender->move();
  // The begin has already settled where this frame's translation runs, so the switch counts from
  // the next begin.
  mpRender->mParallelRendering = true;  // not for this frame's translation
  mpRender->present();
  EXPECT_EQ(probe.mCalls, 1u);
  EXPECT_EQ(probe.mLast, std::this_thread::get_id());
  // The clock moves 2 ms from the first read to the second, and 1 / 0.002 s is 500 frames a
  // second.
  EXPECT_FLOAT_EQ(mpRender->getRenderFps(), 500.0f);  // one read 2 ms after the other
  // On from this frame: the render thread translates.
  frame();
  // The second call comes from the record made in the previous frame, not from the one this frame
  // has just recorded.
  EXPECT_EQ(probe.mCalls, 2u);
  EXPECT_NE(probe.mLast, std::this_thread::get_id());
  EXPECT_GT(mpRender->getRenderFps(), 0.0f);
}

TEST_F(RenderFrame, PassProfileNamesAndRegisterBudgets) {
  static constexpr const char* kNames[] = {"BEGIN",          "ZTEXTURE",  "ZPASS",   "LIGHT_MASK",  "SOLID",
                                           "NUKI",           "OCCLUSION", "OVERLAP", "TRANSPARENT", "EFFECT",
                                           "TRANSPARENT_NZ", "PREFILTER", "FILTER",  "SCREEN",      "END"};
  // The names are matched by index up to kPassNum, so a new pass needs its name in the table at
  // the same place.
  for (u32 i = 0; i < sRender::kPassNum; ++i) {
    const sRender::Pass* p = mpRender->getPass(i);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->mName, kNames[i]);
    const std::string name = kNames[i];
    const u32 budget = name == "ZPASS" ? 112 : (name == "FILTER" || name == "SCREEN") ? 16 : 64;
    EXPECT_EQ(p->mVSGPR, budget) << name;
    EXPECT_TRUE(p->mEnable);
    EXPECT_EQ(p->mFillMode, 1u);
    // The std::string on one side makes this compare the text and not two pointers.
    EXPECT_EQ(p->getDTI()->getName(), std::string("sRender::Pass"));
  }
  EXPECT_EQ(mpRender->getPass(sRender::kPassNum), nullptr);
}

TEST_F(RenderFrame, CleanupEmptiesTheFrameAndKeepsCountingFrames) {
  addUnit(1, {0x20000001});
  // Moves the frame count well above two, so that a cleanup which set it back to zero would hold
  // the texture below for longer than the two frames allowed.
  for (u32 i = 0; i < 4; ++i) frame();
  // A texture used by the last frame, released after the cleanup.
  auto* texture = new cTrans::Texture(16, 16, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  // Marks the texture as used in the current frame. Its release then has to wait until the frame
  // count has moved far enough past the stamp.
  texture->stamp(mpRender->getFrame());
  const u32 frameBefore = mpRender->getFrame();
  // The cleanup comes in the middle of a frame, with a translation still pending that it has to
  // finish or drop.
  mpRender->beginFrame();
  mpRender->cleanup();
  EXPECT_FALSE(mpRender->isTranslatePending());
  EXPECT_EQ(mpRender->getMergedCount(0), 0u);
  EXPECT_EQ(mpRender->getMergedCount(1), 0u);
  for (u32 j = 0; j < sRender::kContextMax; ++j) EXPECT_EQ(mpRender->getTrans(j)->getSize(), 0u);
  // The one step is the begin's; the cleanup leaves the count alone.
  EXPECT_EQ(mpRender->getFrame(), frameBefore + 1);
  texture->release();
  EXPECT_EQ(mpRender->getDeferredCount(), 1u);
  frame();
  frame();
  EXPECT_EQ(mpRender->getDeferredCount(), 0u);  // gone two frames on, not frameBefore frames
}

// Arena halves of 64 KiB: 8 KiB a context with eight job threads.
class RenderFrameSmallArena : public RenderFrame {
protected:
  void createRender() override {
    // The size given covers both halves, and each carries the reserve on top of its usable 0x10000
    // bytes. Shared by eight contexts that leaves 0x2000 each.
    mpRender = new sRender(sRender::kDefaultInitFlags, 2 * (sRender::kArenaReserve + 0x10000));
    // This override does not go through makeRender, so the fixture's handle on the null device is
    // set here.
    mpControl = gpu::nullControl(mpRender->getDevice());
  }
};

TEST_F(RenderFrameSmallArena, ExhaustionOverEightContextsDropsAndCounts) {
  EXPECT_EQ(mpRender->getArenaSize(), 0x10000u);
  mpMain->setParticipants(8);
  // Sixteen units with 200 markers each make 3200 markers for 65536 bytes, about 20 bytes for a
  // marker and its tag, so the contexts run out.
  std::vector<u32> keys(200, 0x20000001);
  for (u32 i = 0; i < 16; ++i) addUnit(i, keys);
  frame();
  mpRender->beginFrame();
  mpCamera->move();
  mpRender->move();
  u32 dropped = 0, total = 0;
  for (u32 j = 0; j < 8; ++j) {
    const cTrans& c = *mpRender->getTrans(j);
    dropped += c.getOverflow().mRecords;
    total += c.getTagNum();
  }
  EXPECT_GT(dropped, 0u);
  const std::vector<cTrans::Tag> items = merged();
  // The records that did fit must all be merged; running out may cost the dropped ones and no
  // others.
  EXPECT_EQ(items.size(), total);
  // Every item names a record inside its own context's share.
  for (const cTrans::Tag& t : items) {
    bool inside = false;
    for (u32 j = 0; j < 8 && !inside; ++j) {
      const cTrans& c = *mpRender->getTrans(j);
      const u8* p = static_cast<const u8*>(t.mpRecord);
      // A context's records lie from mpTop up to mpEnd, with the end itself outside.
      inside = p >= c.mpTop && p < c.mpEnd;
    }
    EXPECT_TRUE(inside);
  }
  mpRender->present();
}

TEST_F(RenderFrame, MergedListGrowsOnceRatherThanLoseTheLastItems) {
  RenderErrorCapture errors;
  // More than the 65536 tags a merged list holds at first, and all from one context.
  addUnit(1, std::vector<u32>(70000, 0x20000001));
  std::string warnings;
  for (u32 i = 0; i < 3; ++i) {
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    // Above 70000 and not equal to it, because the scene and the final layer add records of their
    // own.
    EXPECT_GT(mpRender->getMergedCount(half()), 70000u);
    EXPECT_EQ(mpRender->getMergedCount(half()), mpRender->getTrans(0)->getTagNum());
    EXPECT_EQ(codeOf(merged().back()), u32(CMD_BACK_BUFFER));  // the present copy is still there
    mpRender->present();
    warnings += errors.take();
  }
  // Each half grew once; the third frame found its half large enough.
  EXPECT_EQ(mpRender->getMergeGrowths(), 2u);
  EXPECT_GE(mpRender->getMergedCapacity(0), 70000u);
  EXPECT_NE(warnings.find("outgrew its merged list"), std::string::npos);
}

TEST_F(RenderFrame, JobThreadCountMayChangeBetweenFrames) {
  tFrameToolLog tool;
  tool.mDrawAll = true;
  sRenderHooks::setToolHook(&tool);
  for (u32 i = 0; i < 6; ++i) addUnit(i, {0x20000001, 0x20000002});
  // The count goes down, up and down again. From 8 to 2, contexts 2 to 7 lose their shares and
  // must not bring the last frame's tags into the merge; at 5 some of them get a share back.
  for (const u32 n : {8u, 2u, 5u, 1u}) {
    SCOPED_TRACE(n);
    mpMain->setParticipants(n);
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    u32 total = 0;
    for (u32 j = 0; j < sRender::kContextMax; ++j) {
      const cTrans& c = *mpRender->getTrans(j);
      if (j >= n) {
        EXPECT_EQ(c.getTagNum(), 0u);  // a tool's record there is refused
      }
      total += c.getTagNum();
    }
    EXPECT_EQ(mpRender->getMergedCount(half()), total);
    mpRender->present();
  }
}

#ifdef GW_FRAME_HEAP_HOOKS
// Atomic because the hook runs on whichever thread allocates, the job threads and the render
// thread included.
std::atomic<bool> gFrameHeapCounting{false};
std::atomic<u64> gFrameHeapAllocations{0};
// Runs inside the allocator, so it must not allocate; it touches nothing but the two atomics.
void frameHeapMallocHook(const volatile void*, size_t) {
  if (gFrameHeapCounting.load(std::memory_order_relaxed)) {
    gFrameHeapAllocations.fetch_add(1, std::memory_order_relaxed);
  }
}
// Frees are not counted, but the hooks are installed as a pair.
void frameHeapFreeHook(const volatile void*) {}
#endif

TEST_F(RenderFrame, AFrameAfterWarmUpAllocatesNoHeapMemory) {
#ifndef GW_FRAME_HEAP_HOOKS
  GTEST_SKIP() << "heap allocations are counted through the sanitizer allocator";
#else
  // Static, so that repeated runs of the test in one process install the hooks once; a second pair
  // would count each allocation twice.
  static const int installed =
      __sanitizer_install_malloc_and_free_hooks(&frameHeapMallocHook, &frameHeapFreeHook);
  ASSERT_NE(installed, 0);
  mpMain->setParticipants(4);
  mpRender->mParallelRendering = true;
  for (u32 i = 0; i < 40; ++i) addUnit(i, {0x20000001, 0x3F000010, 0x20000001});
  // Four frames use each half twice, so what is allocated on first use is in place before the
  // count starts.
  for (u32 i = 0; i < 4; ++i) frame();
  gFrameHeapAllocations.store(0);
  gFrameHeapCounting.store(true);
  for (u32 i = 0; i < 10; ++i) frame();
  // Switched off before the check, so that allocations made by the test framework are not counted.
  gFrameHeapCounting.store(false);
  EXPECT_EQ(gFrameHeapAllocations.load(), 0u);
#endif
}

}  // namespace

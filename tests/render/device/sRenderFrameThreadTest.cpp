// The frame pipeline under threads: units recording as jobs on eight job
// threads while the render thread translates the previous frame, for a
// thousand frames (the ThreadSanitizer tree runs this file).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "tests/render/RenderTestSupport.h"

namespace {

class tsFrameThreadMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

// Records a few markers and a callback that the translation runs.
class tuFrameThreadUnit : public cUnit {
  ZE_DTI_DECLARE(tuFrameThreadUnit)
public:
  void draw(cTrans* c) override {
    for (u32 i = 0; i < 3; ++i) {
      c->getState()->mKey = cTrans::makeKey(7, 31, 5, mId * 4 + i);
      if (auto* r = c->addRecord<cTransPass>()) {
        r->mCode = CMD_PASS;
        r->mColour = mId;
      }
    }
    if (auto* r = c->addRecord<cTransCallbackRecord>()) {
      r->mCode = CMD_CALLBACK;
      r->mpObject = mpTranslated;
      r->mpFunction = [](void* object, std::uintptr_t) {
        static_cast<std::atomic<u32>*>(object)->fetch_add(1, std::memory_order_relaxed);
      };
    }
  }
  u32 mId = 0;
  std::atomic<u32>* mpTranslated = nullptr;
};
ZE_DTI_DEFINE(tuFrameThreadUnit, cUnit, 0, 0)

using RenderFrameThreads = RenderFixture;

TEST_F(RenderFrameThreads, AThousandFramesOnEightJobThreadsAndTheRenderThread) {
  constexpr u32 kFrames = 1000;
  constexpr u32 kUnits = 64;
  // A small screen keeps the null device's clears of the frame targets short.
  makeRender();
  mpRender->changeDisplayMode({64, 64}, false, true);
  mpRender->present();
  ASSERT_EQ(mpRender->mChangeFlags, 0u);
  ASSERT_EQ(mpRender->mScreenSize.mWidth, 64);
  mpRender->mParallelRendering = true;
  mpRender->mParallelTrans = true;
  auto* shader = new sShader;
  auto* main = new tsFrameThreadMain;
  main->setParticipants(8);
  auto* units = new sUnit;
  auto* camera = new sCamera;
  std::atomic<u32> translated{0};
  for (u32 i = 0; i < kUnits; ++i) {
    auto* u = new tuFrameThreadUnit;
    u->mId = i;
    u->mpTranslated = &translated;
    u->setState(cUnit::kStateActive);
    u->setTransMode(1);
    ASSERT_TRUE(units->addUnit(i % 4, u));
  }
  u32 recordedFrames = 0;
  for (u32 f = 0; f < kFrames; ++f) {
    mpRender->mDynamicTrans = (f & 1) != 0;  // both scheduling modes
    mpRender->beginFrame();
    camera->move();
    mpRender->move();
    u32 total = 0;
    for (u32 j = 0; j < 8; ++j) {
      total += mpRender->getTrans(j)->getTagNum();
      EXPECT_EQ(mpRender->getTrans(j)->getOverflow().mRecords, 0u);
    }
    EXPECT_EQ(mpRender->getMergedCount(mpRender->getBufferIndex()), total);
    mpRender->present();
    ++recordedFrames;
  }
  // Every frame but the last has been translated, each unit's callback once.
  EXPECT_EQ(mpRender->getTranslationCount(), kFrames);
  EXPECT_EQ(translated.load(), (recordedFrames - 1) * kUnits);
  delete units;
  delete camera;
  delete main;
  delete shader;
}

// Elements made and dropped on another thread (as the loader does with the
// textures of an archive) while the frame presents and walks the list.
TEST_F(RenderFrameThreads, ElementsComeAndGoOnAnotherThreadWhileFramesPresent) {
  makeRender();
  mpRender->changeDisplayMode({64, 64}, false, true);
  const u32 base = mpRender->getDeviceResourceCount();
  std::atomic<bool> stop{false};
  std::atomic<u32> rounds{0};
  std::thread loader([&] {
    std::vector<cTrans::Element> elements(64);
    while (!stop.load()) {
      for (auto& e : elements) mpRender->registerDeviceResource(&e);
      for (auto& e : elements) mpRender->unregisterDeviceResource(&e);
      rounds.fetch_add(1);
    }
  });
  // Frames go on until the other thread has run many rounds beside them.
  for (u32 f = 0; f < 20 || rounds.load() < 200; ++f) mpRender->present();
  stop.store(true);
  loader.join();
  EXPECT_EQ(mpRender->getDeviceResourceCount(), base);
}

}  // namespace

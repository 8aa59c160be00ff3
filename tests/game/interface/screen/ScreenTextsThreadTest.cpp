// Texts that screens place in their own draw, drawn by the render system's
// unit drawing as jobs on four job threads while the render thread
// translates the frame before: every glyph of a start-up page and of the
// loading screen lands in every frame, whichever job draws which unit (the
// ThreadSanitizer tree runs this file).
#include <gtest/gtest.h>

#include <vector>

#include "core/unit/sUnit.h"
#include "game/interface/screen/uIdNowLoading00.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/view/sNoxCamera.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "tests/game/interface/base/GlyphQuadsTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

constexpr u32 kJobThreads = 4;
constexpr u32 kPageLine = 6;
constexpr u32 kLoadingLine = 28;
// The page's pad prompt and its button guide; the loading screen's history
// entry 3, its title and its text.
constexpr s32 kPagePrompt = 2304, kPageGuide = 688;
constexpr s32 kHistoryEntry = 3;
constexpr s32 kHistoryTitle = uIdNowLoading00::kHistoryTitle + kHistoryEntry;
constexpr s32 kHistoryText = uIdNowLoading00::kHistoryText + kHistoryEntry;

class ScreenTextThreads : public screenTest::ScreenWorld, public messageTest::Fixture {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    mFont->mWidth = mFont->mHeight = 1024;
    mFont->mInvWidth = mFont->mInvHeight = 1.0f / 1024.0f;
    std::vector<std::vector<u32>> messages(2400 - 32, {messageTest::glyph(282)});
    messages[kPagePrompt] = msgWriter::text("PAD");
    messages[kPageGuide] = msgWriter::text("GO");
    messages[kHistoryTitle] = msgWriter::text("AB");
    messages[kHistoryText] = msgWriter::text("ABC");
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 2400)));
    mMain.mCPULogicalProcessorNum = sMain::kJobThreadMax;
    mMain.setJobThreadNum(kJobThreads);
    mMain.sMain::move();  // the count takes effect at the timing step
    ASSERT_EQ(mMain.getJobThreadsThisFrame(), kJobThreads);
    sRender* render = sRender::get();
    ASSERT_NE(render, nullptr);
    render->mParallelTrans = true;
    render->mParallelRendering = true;
    render->present();  // takes the display's first mode
    ASSERT_EQ(render->mChangeFlags, 0u);
    // The batcher keeps its items past the unit drawing: they are read back.
    sPrim::get()->mTrans = false;
  }
  void TearDown() override {
    sPrim::get()->mTrans = true;
    for (cUnit* u : mScreens) u->kill();
    for (u32 i = 0; i < 4; ++i) sUnit::get()->move();
    ScreenWorld::TearDown();
  }
  template <class Screen>
  Screen* place(Screen* screen, u32 line) {
    EXPECT_TRUE(sUnit::get()->addUnit(line, screen));
    screen->setState(cUnit::kStateActive);
    mScreens.push_back(screen);
    return screen;
  }
  // One frame's recording, with the render thread translating the last one.
  std::vector<glyphTest::Glyph> drawFrame(u32 frame, u32* loose) {
    sRender* render = sRender::get();
    render->mDynamicTrans = (frame & 1) != 0;  // both scheduling modes
    mSystem.beginFrame();
    sPrim::get()->beginFrame();
    render->beginFrame();
    sNoxCamera::get()->move();
    render->move();
    std::vector<glyphTest::Glyph> glyphs = glyphTest::readGlyphs(*sPrim::get(), mFont.get(), loose);
    render->present();
    return glyphs;
  }

  std::vector<cUnit*> mScreens;
};

TEST_F(ScreenTextThreads, EveryGlyphOfAStartUpPageAndTheLoadingScreenLandsInEveryFrame) {
  uIdStartUp00* page = place(new uIdStartUp00, kPageLine);
  page->move();  // the top menu's page is up at once
  ASSERT_TRUE(page->isFadeFull(0));
  uIdNowLoading00* loading = place(new uIdNowLoading00(0.0f), kLoadingLine);
  loading->setHistory(kHistoryEntry);
  loading->mState = uIdNowLoading00::kStateShown;
  for (u32 i = 0; i < 30; ++i) loading->move();
  ASSERT_GT(loading->mHistAlpha, 0);
  ASSERT_EQ(loading->mPrev, -1) << "one entry, no cross-fade";

  const s32 texts[] = {kPagePrompt, kPageGuide, kHistoryTitle, kHistoryText};
  u32 glyphsPerFrame = 0;
  for (s32 n : texts) glyphsPerFrame += u32(glyphTest::messageCells(mSystem, 0, u32(n)).size());
  ASSERT_EQ(glyphsPerFrame, 10u);
  for (u32 frame = 0; frame < 60; ++frame) {
    u32 loose = 0;
    const std::vector<glyphTest::Glyph> glyphs = drawFrame(frame, &loose);
    ASSERT_EQ(glyphs.size(), glyphsPerFrame) << "frame " << frame;
    EXPECT_EQ(loose, 0u) << "frame " << frame;
    for (s32 n : texts)
      EXPECT_GE(glyphTest::findMessage(glyphs, glyphTest::messageCells(mSystem, 0, u32(n))), 0)
          << "message " << n << ", frame " << frame;
    // Nothing was left for the message system's draw unit.
    EXPECT_EQ(mSystem.getCommandCount(0) + mSystem.getCommandCount(1), 0u) << "frame " << frame;
  }
}

}  // namespace

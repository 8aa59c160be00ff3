// The title screen: the opening's fade and its cut, the prompt's input in its
// order (the demo edition's own rule included), the menu and its sub-menu
// with the entries whose screens are not built refused, and the title music
// that counts as started when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdTitle00.h"
#include "resource/sResource.h"
#include "resource/cResource.h"
#include "sound/sSoundN.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

using screenTest::entryPoint;
using screenTest::outside;

constexpr u32 kPadStart = 0x0008;

class TitleScreen : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    setMaps({{0, 2}, {uIdTitle00::kMenuMap, 5}, {uIdTitle00::kSubMenuMap, 3}});
    sTransition::get()->clearAll();
  }
  // One frame: input, the title, then the units (the fades).
  void frame(u32 trg = 0, screenTest::Point at = outside(), u32 mouse = 0) {
    input(trg, at, mouse);
    mpTitle->move();
    sUnit::get()->move();
    clearKeys();
  }
  void clearKeys() {
    for (u32& word : mpPad->mKeyPressed) word = 0;
    mpPad->mKeyTrg = 0;
    mpPad->mMouseInput = 0;
  }
  // The title at the prompt, taking input.
  void toPrompt() {
    mpTitle->requestRoutine(uIdTitle00::kRoutinePrompt);
    frame();
    frame();
    ASSERT_EQ(mpTitle->mStep, 2);
    takeSe();
  }
  void toMenu() {
    mpTitle->requestRoutine(uIdTitle00::kRoutineMenu);
    frame();
    frame();  // the map is in the slot from here on
    takeSe();
  }

  void renew() {
    mpTitle = std::make_unique<uIdTitle00>();
  }
  // The display page and the benchmark overlay do more than these tests
  // drive: a script stands in for each, and the tree holds both benchmark
  // runs' first stages.
  void offerStandIns() {
    for (const char* name : {"uIdOption06", "uIdBenchmark00"}) uIdScreens::setScript(name, [](uIdBase&) {});
    holdBenchmarkStages(true);
  }
  // Writes (or removes) empty archives of stages 803 and 804 in the tree.
  void holdBenchmarkStages(bool on) {
    std::string folder = sResource::get()->getNativePath();
    for (char& c : folder)
      if (c == '\\') c = '/';
    const std::filesystem::path archives = std::filesystem::path(folder) / "Image" / "Archive";
    for (const char* name : {"s803.arc", "s804.arc"}) {
      std::error_code error;
      if (!on) {
        std::filesystem::remove(archives / name, error);
        continue;
      }
      std::filesystem::create_directories(archives, error);
      std::ofstream(archives / name, std::ios::binary).put(0);
    }
  }
  void TearDown() override {
    holdBenchmarkStages(false);
    uIdScreens::reset();
    ScreenWorld::TearDown();
  }

  std::unique_ptr<uIdTitle00> mpTitle = std::make_unique<uIdTitle00>();
};

TEST_F(TitleScreen, OpeningFadeRunsTwoSecondsOrIsCutByStart) {
  mpTitle->requestRoutine(uIdTitle00::kRoutinePlay);
  frame();
  EXPECT_EQ(sTransition::get()->getRemaining(), 59) << "60 frames, the first run with the title's";
  s32 frames = 1;
  while (!mpTitle->mDone && frames < 100) frame(), ++frames;
  EXPECT_EQ(frames, 61) << "the fade's 60 frames, then the frame that sees none left";
  EXPECT_EQ(mpTitle->mbFullTitle, 1);

  uIdTitle00 second;
  second.requestRoutine(uIdTitle00::kRoutinePlay);
  for (s32 i = 0; i < 3; ++i) {
    input(0);
    second.move();
  }
  EXPECT_EQ(second.mDone, 0);
  input(0xF000 & 0x4000);
  second.move();
  EXPECT_EQ(second.mDone, 1) << "a face button cuts the fade; done in the same frame";
  EXPECT_EQ(sTransition::get()->getRemaining(), 0);
}

TEST_F(TitleScreen, PromptInputInItsOrder) {
  struct Case {
    const char* name;
    u32 trg;
    s32 pad;       // the pad that presses (-1 none)
    s32 key;       // a key pressed (-1 none)
    bool keyboardDecide, keyboardCancel, mouseCancel, mouseKind2, click, demo;
    u8 requested;  // the routine asked for
    u8 result;
    s32 se;
    s32 activePad;
  } cases[] = {
      {"start on pad 1", kPadStart, 1, -1, false, false, false, false, false, false, 7, 0, 67, 1},
      {"click on entry 0", 0, -1, -1, false, false, false, false, true, false, 7, 0, 67, 0},
      {"mouse cancel button", 0, -1, -1, false, false, true, false, false, false, 7, 0, 67, 0},
      {"mouse input kind 2", 0, -1, -1, false, false, false, true, false, false, 7, 0, 67, 0},
      {"key A", 0, -1, 65, false, false, false, false, false, false, 7, 0, 67, 0},
      {"key F1", 0, -1, 112, false, false, false, false, false, false, 7, 0, 67, 0},
      {"key 94 is not in the list", 0, -1, 94, false, false, false, false, false, false, 4, 0, -1, 0},
      {"Escape is not in the list but cancels", 0, -1, 27, false, false, false, false, false, false, 4, 2, -1, 0},
      {"pad cancel", screenTest::kCancel, 1, -1, false, false, false, false, false, false, 4, 2, -1, 0},
      {"demo edition: quit button", 0x0001, 0, -1, false, false, false, false, false, true, 4, 3, -1, 0},
      {"demo edition: Enter opens the menu as a key of the list", 0, -1, -1, true, false, false, false, false, true, 7, 0, 67, 0},
      {"demo edition: start still opens the menu", kPadStart, 0, -1, false, false, false, false, false, true, 7, 0, 67, 0},
      {"keyboard decide", 0, -1, -1, true, false, false, false, false, false, 7, 0, 67, 0},
      {"keyboard cancel", 0, -1, -1, false, true, false, false, false, false, 4, 2, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renew();
    mMain.mSystemFlag = c.demo ? 0x1 : 0;
    mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
    mpPad->mActivePad = 0;
    toPrompt();
    if (c.click) frame();  // the prompt's map is in the slot from the next frame
    if (c.key >= 0) mpPad->setKeyPressed(c.key, true);
    if (c.keyboardDecide) mpPad->setKeyPressed(13, true);  // Enter
    if (c.keyboardCancel) mpPad->setKeyPressed(27, true);  // Escape
    if (c.mouseKind2) mpPad->mMouseInput = 1u << 2;
    for (u32& word : mpPad->mTrg) word = 0;
    if (c.pad >= 0) mpPad->mTrg[c.pad] = c.trg;
    sMouse* mouse = sMouse::get();
    const screenTest::Point at = c.click ? entryPoint(0) : outside();
    mouse->mDx = at.x - mouse->mX, mouse->mDy = at.y - mouse->mY, mouse->mX = at.x, mouse->mY = at.y;
    const u32 held = c.click ? 1u : c.mouseCancel ? 2u : 0u;
    mouse->mTrg = held & ~mouse->mOn, mouse->mRel = 0, mouse->mOn = held;
    mpId->move();
    mpTitle->move();
    clearKeys();
    EXPECT_EQ(mpTitle->mRequested, c.requested);
    EXPECT_EQ(mpTitle->mResult, c.result);
    EXPECT_EQ(takeSe(), c.se);
    EXPECT_EQ(mpPad->getActivePad(), c.activePad);
    EXPECT_EQ(mpTitle->mDone, c.requested == uIdTitle00::kRoutineMenu ? 0 : 1);
    sMouse::get()->mOn = 0;
  }
}

TEST_F(TitleScreen, MenuEntriesGiveTheirResultsAndSounds) {
  struct Case {
    s32 downs;
    u8 result;
    s32 se;
  } cases[] = {{0, uIdTitle00::kResultStart, -1}, {1, uIdTitle00::kResultOptions, 69}, {3, uIdTitle00::kResultQuit, 69}};
  offerStandIns();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    renew();
    toMenu();
    for (s32 i = 0; i < c.downs; ++i) {
      frame(uIdBase::kDown);
      EXPECT_EQ(takeSe(), 66);
    }
    frame(screenTest::kDecide);
    EXPECT_EQ(mpTitle->mResult, c.result);
    EXPECT_EQ(takeSe(), c.se);
    EXPECT_EQ(mpTitle->mStep, 90);
  }
}

// Until the benchmark run has its screen, its entry refuses with request 71
// and the menu stays as it is.
// The benchmark entry needs both runs' first stages in the tree: without
// them it is greyed and refused with the disabled sound; with them every
// entry is offered and the benchmark entry opens its sub-menu. A title
// looks at the tree once: stages written under a running title change
// nothing until the next title.
TEST_F(TitleScreen, TheBenchmarkEntryIsRefusedWithoutItsStagesInTheTree) {
  uIdScreens::reset();
  EXPECT_TRUE(uIdTitle00::isEntryOffered(0));
  EXPECT_TRUE(uIdTitle00::isEntryOffered(1));
  EXPECT_FALSE(uIdTitle00::isEntryOffered(2));
  EXPECT_TRUE(uIdTitle00::isEntryOffered(3));
  toMenu();
  frame(uIdBase::kDown);
  takeSe();
  frame(uIdBase::kDown);
  ASSERT_EQ(mpTitle->mCursor, 2);
  takeSe();
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 71);
  EXPECT_EQ(mpTitle->mResult, 0);
  EXPECT_EQ(mpTitle->mbSubMenuShown, 0);
  holdBenchmarkStages(true);
  for (s32 entry = 0; entry < uIdTitle00::kEntryNum; ++entry) EXPECT_TRUE(uIdTitle00::isEntryOffered(entry)) << entry;
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 71) << "decided when this title first looked";
  EXPECT_EQ(mpTitle->mbSubMenuShown, 0);
  renew();
  toMenu();
  for (s32 i = 0; i < 2; ++i) {
    frame(uIdBase::kDown);
    takeSe();
  }
  ASSERT_EQ(mpTitle->mCursor, 2);
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(mpTitle->mbSubMenuShown, 1);
  EXPECT_EQ(mpTitle->mResult, 0);
}

TEST_F(TitleScreen, SubMenuDecidesABenchmarkOrGoesBackAndCancelReturnsToThePrompt) {
  offerStandIns();
  toMenu();
  frame(uIdBase::kUp);
  frame(uIdBase::kUp);
  ASSERT_EQ(mpTitle->mCursor, 2);
  takeSe();
  frame(screenTest::kDecide);
  EXPECT_EQ(takeSe(), 69);
  EXPECT_EQ(mpTitle->mbSubMenuShown, 1);
  EXPECT_EQ(mpTitle->mResult, 0);
  frame(screenTest::kCancel);
  EXPECT_EQ(takeSe(), 64);
  EXPECT_EQ(mpTitle->mbSubMenuShown, 0);
  EXPECT_EQ(mpTitle->mStep, 1);
  frame(screenTest::kDecide);
  frame(uIdBase::kDown);
  EXPECT_EQ(mpTitle->mSubCursor, 1);
  takeSe();
  frame(screenTest::kDecide);
  EXPECT_EQ(mpTitle->mResult, uIdTitle00::kResultBenchmark1);
  EXPECT_EQ(takeSe(), 76);

  renew();
  toMenu();
  frame(screenTest::kCancel);
  EXPECT_EQ(mpTitle->mRequested, uIdTitle00::kRoutinePrompt);
  EXPECT_EQ(takeSe(), 64);
  EXPECT_EQ(mpTitle->mbMenuShown, 0);
  frame();
  EXPECT_EQ(mpTitle->mRoutine, uIdTitle00::kRoutinePrompt);
  EXPECT_EQ(mpTitle->mResult, 0) << "a cancelled menu gives the controller nothing";
}

TEST_F(TitleScreen, StopNeverEndsAndHoldAndFlashEndAtOnce) {
  for (u8 routine : {uIdTitle00::kRoutineHold, uIdTitle00::kRoutineFlash, uIdTitle00::kRoutineIdle}) {
    mpTitle->requestRoutine(routine);
    frame();
    EXPECT_EQ(mpTitle->mDone, 1) << int(routine);
  }
  mpTitle->requestRoutine(uIdTitle00::kRoutineStop);
  for (s32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(mpTitle->mDone, 0);
}

// Without a stream set, or with a request the set lacks, the music counts as
// started; the frame it is asked for it is still starting.
TEST_F(TitleScreen, TitleMusicCountsAsStartedWhenAbsent) {
  EXPECT_TRUE(aDemo::isTitleBgmStarted()) << "no demo area";
  aDemo area;
  area.start();
  aDemo::playTitleBgm();
  EXPECT_TRUE(aDemo::isTitleBgmStarted()) << "no stream set";
  cResource* set = new cResource;
  mpSound->setAreaSound(set);
  aDemo::playTitleBgm();
  EXPECT_FALSE(aDemo::isTitleBgmStarted()) << "asked for this frame";
  if (sSoundN* engine = sSoundN::get()) engine->move();
  area.update();
  EXPECT_TRUE(aDemo::isTitleBgmStarted()) << "the set has no such request";
  mpSound->setAreaSound(nullptr);
  set->release();
  area.end();
}


// The menu's texts as the message system queues them: entries centred on
// x 640 at y 510 + 32 i (the sub-menu's at 505 + 32 i), size 36, layer 61,
// the selected one in 0xFF5440, the others white at alpha 0xC8.
class TitleTexts : public TitleScreen, public messageTest::Fixture {
protected:
  void SetUp() override {
    TitleScreen::SetUp();
    // A different length per entry tells the entries' glyphs apart.
    std::vector<std::vector<u32>> messages(2500 - 32, {messageTest::glyph(282)});
    const char* texts[] = {"AB", "ABC", "A", "ABCD", "AA", "BBB"};
    const s32 numbers[] = {2331, 2214, 2332, 2333, 2383, 2384};
    for (u32 n = 0; n < 6; ++n) messages[numbers[n]] = msgWriter::text(texts[n]);
    messages[2385] = messages[2386] = msgWriter::text("B");
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 2500)));
  }
  // The glyphs queued by one frame.
  std::vector<sMessage::Command> frameGlyphs() {
    mSystem.beginFrame();
    frame();
    const sMessage::Command* commands = mSystem.getCommands(0);
    return std::vector<sMessage::Command>(commands, commands + mSystem.getCommandCount(0));
  }
  // Checks entry after entry: glyph count, first glyph's place, colour, layer;
  // entries in `greyed` keep only their red and alpha.
  void expectEntries(const std::vector<sMessage::Command>& glyphs, const std::vector<const char*>& texts, s32 top,
                     s32 selected, const std::vector<s32>& greyed = {}) {
    size_t at = 0;
    for (s32 i = 0; i < s32(texts.size()); ++i) {
      SCOPED_TRACE(i);
      const size_t n = std::strlen(texts[i]);
      ASSERT_LE(at + n, glyphs.size());
      const f32 width = f32(s32(mSystem.getTextWidth(0, texts[i], 36)));
      EXPECT_EQ(glyphs[at].rect.x, f32(640 - s32(width) / 2));
      EXPECT_EQ(glyphs[at].rect.y, f32(top + 32 * i));
      EXPECT_EQ(glyphs[at].rect.h, 36.0f);
      const bool grey = std::find(greyed.begin(), greyed.end(), i) != greyed.end();
      const u32 colour = i == selected ? 0xFFFF5440u : 0xC8FFFFFFu;
      for (size_t g = at; g < at + n; ++g) {
        EXPECT_EQ(glyphs[g].colour, grey ? colour & 0xFFFF0000u : colour);
        EXPECT_EQ(glyphs[g].layer, 61);
      }
      at += n;
    }
  }
};

TEST_F(TitleTexts, MenuAndSubMenuEntriesArePlacedAndColouredByTheCursor) {
  // From the prompt, as the player comes: start opens the menu.
  toPrompt();
  frame(kPadStart);
  for (s32 n = 0; n < 120 && !mpTitle->mbMenuShown; ++n) frame();
  ASSERT_TRUE(mpTitle->mbMenuShown);
  takeSe();
  // Without its stages in the tree the benchmark entry is greyed, the
  // selected one too.
  expectEntries(frameGlyphs(), {"AB", "ABC", "A", "ABCD"}, 510, 0, {2});
  frame(uIdBase::kDown);
  takeSe();
  expectEntries(frameGlyphs(), {"AB", "ABC", "A", "ABCD"}, 510, 1, {2});
  // A title looks at the tree once: the next one offers the entry.
  offerStandIns();
  expectEntries(frameGlyphs(), {"AB", "ABC", "A", "ABCD"}, 510, 1, {2});
  renew();
  toPrompt();
  frame(kPadStart);
  for (s32 n = 0; n < 120 && !mpTitle->mbMenuShown; ++n) frame();
  ASSERT_TRUE(mpTitle->mbMenuShown);
  frame(uIdBase::kDown);
  takeSe();
  expectEntries(frameGlyphs(), {"AB", "ABC", "A", "ABCD"}, 510, 1);
  frame(uIdBase::kDown);  // entry 2: the sub-menu
  frame(screenTest::kDecide);
  takeSe();
  ASSERT_TRUE(mpTitle->mbSubMenuShown);
  const std::vector<sMessage::Command> sub = frameGlyphs();
  expectEntries(sub, {"AA", "BBB"}, 505, 0);
  // Then the selected entry's description, at y 579.
  ASSERT_EQ(sub.size(), 6u);
  EXPECT_EQ(sub[5].rect.y, 579.0f);
}

}  // namespace

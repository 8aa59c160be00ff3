// The demo edition's screens on the GL backend over the demo stage: the
// demo stage choice with both stages' names, the show mode's language page
// with its heading and two choices, the split-screen join's prompt and the
// online lobby's waiting guest. The frames are left as
// art_preview/demo_stage_choice.png, art_preview/show_language.png,
// art_preview/split_join.png and art_preview/online_lobby.png.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"

// One test starts the demo stage with the player class registered here, then takes four menu pages
// in turn through the same cycle: open the page, capture the presented frame, count pixels of a
// given colour inside rectangles where its words belong, and close it. A page is closed before the
// next one opens, so a capture holds the words of one page. The system flags, the show setup and a
// rule word are shared with the running program, so they are set before the page that needs them
// and put back afterwards.
class tuTrialGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuTrialGlPlayer)
public:
  tuTrialGlPlayer() = default;
};
ZE_DTI_DEFINE(tuTrialGlPlayer, uPlayer, 0, 0x0103F3B3)

namespace {

constexpr s32 kTrialGlStage = 100;
constexpr s32 kTrialGlProgress = 1100;
constexpr u32 kTrialGlLine = 26;

class TrialGl : public demogl::DemoStageGl {
protected:
  // Adds the page to its unit line and runs up to 40 moves for it to reach `routine`, then three
  // more. The checks are EXPECTs because gtest's ASSERTs cannot be used in a function that returns
  // a value; callers therefore test for null themselves.
  uIdMenu* openPage(const ZeDTI& record, u8 routine = uIdMenu::kRoutineInput) {
    uIdBase* screen = uIdScreens::create(record);
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(sUnit::get()->addUnit(kTrialGlLine, screen));
    auto* page = screen->castTo<uIdMenu>();
    movesUntil(40, [&] { return page->getRoutine() == routine; });
    EXPECT_EQ(page->getRoutine(), routine);
    moves(3);
    return page;
  }
  void close(uIdMenu* page) {
    page->kill();
    moves(3);
  }
};

// The floor of 0x90 in each channel takes in grey text as well as white. Pure red fails it, and
// white fails the red test below, so no pixel counts as both.
bool trialGlLight(const u8* p) { return p[0] >= 0x90 && p[1] >= 0x90 && p[2] >= 0x90; }
bool trialGlRed(const u8* p) { return p[0] >= 0xC0 && p[1] < 0x60 && p[2] < 0x60; }

TEST_F(TrialGl, TheDemoStageChoiceTheLanguagePageAndTheSplitJoinShowTheirWords) {
  DemoStageGl::playStage(tuTrialGlPlayer::DTI.getName(), kTrialGlStage, kTrialGlProgress);
  // A fatal failure inside playStage only leaves that function, so the test has to stop itself
  // here.
  ASSERT_FALSE(HasFatalFailure());
  // Held by reference: the changes below write straight into the main state's flags.
  u32& flags = cNoxMainState::get()->mSystemFlag;
  flags |= trial::kDemoEditionFlag;
  u32 w = 0, h = 0;

  uIdMenu* stages = openPage(uIdTrial00::DTI);
  ASSERT_NE(stages, nullptr);
  const std::vector<u8> stageImage = demogl::capturePresented("demo_stage_choice", &w, &h);
  ASSERT_FALSE(stageImage.empty());
  // The chosen (first) stage's name in red, the other's in grey.
  EXPECT_GT(countPixels(stageImage, w, h, 150, 530, 450, 580, trialGlRed), 20u) << "no chosen name";
  EXPECT_GT(countPixels(stageImage, w, h, 520, 530, 900, 580, trialGlLight), 20u) << "no second name";
  close(stages);

  flags |= trial::kShowModeFlag;
  uIdMenu* language = openPage(uIdTrial02::DTI);
  ASSERT_NE(language, nullptr);
  const std::vector<u8> languageImage = demogl::capturePresented("show_language", &w, &h);
  ASSERT_FALSE(languageImage.empty());
  EXPECT_GT(countPixels(languageImage, w, h, 400, 60, 880, 120, trialGlLight), 40u) << "no heading";
  // Each centre gives a box 300 wide, 290 to 590 and 690 to 990, so one choice's text cannot
  // satisfy the other's check.
  for (const s32 x : {440, 840})
    EXPECT_GT(countPixels(languageImage, w, h, f32(x - 150), 330, f32(x + 150), 372, trialGlLight), 20u)
        << "no choice at x " << x;
  close(language);
  flags &= ~trial::kShowModeFlag;

  uIdMenu* split = openPage(uIdTrial04::DTI);
  ASSERT_NE(split, nullptr);
  const std::vector<u8> splitImage = demogl::capturePresented("split_join", &w, &h);
  ASSERT_FALSE(splitImage.empty());
  EXPECT_GT(countPixels(splitImage, w, h, 340, 505, 940, 545, trialGlLight), 40u) << "no prompt";
  close(split);

  // A guest of a friends-only session waits for an invitation.
  trial::showSetup().mRole = 2;
  cGameSys* game = sInfoMan::env().mpGameSys;
  ASSERT_NE(game, nullptr);
  game->setRuleWord(1, 1);
  // This page is awaited in its invitation wait, not in the default input routine.
  uIdMenu* lobby = openPage(uIdTrial03::DTI, uIdTrial03::kRoutineInviteWait);
  ASSERT_NE(lobby, nullptr);
  const std::vector<u8> lobbyImage = demogl::capturePresented("online_lobby", &w, &h);
  ASSERT_FALSE(lobbyImage.empty());
  EXPECT_GT(countPixels(lobbyImage, w, h, 300, 535, 980, 570, trialGlLight), 40u) << "no waiting text";
  close(lobby);
  game->setRuleWord(1, 0);
  // Assigning a fresh value resets the whole setup, not just the role.
  trial::showSetup() = trial::ShowSetup{};
  flags &= ~trial::kDemoEditionFlag;
}

}  // namespace

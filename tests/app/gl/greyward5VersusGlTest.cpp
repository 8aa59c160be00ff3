// The versus menus and the score-attack leaderboard on the GL backend over
// the demo stage: the versus entry with its two entries (the leaderboards
// refused in red while signed out), the session settings' four places with
// the host's name and the places' kinds, the four-player lobby with its
// members' names, characters and ready marks, and a leaderboard page read
// from a scripted board of 250 rows around the player's rank. The frames
// are left as art_preview/versus_entry.png, versus_settings.png,
// versus_lobby.png and leaderboard.png.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/interface/screen/BoardRankingTestSupport.h"

class tuVersusGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuVersusGlPlayer)
public:
  tuVersusGlPlayer() = default;
};
ZE_DTI_DEFINE(tuVersusGlPlayer, uPlayer, 0, 0x0103F3C7)

namespace versus_gl_test {

constexpr s32 kVersusGlStage = 100;
constexpr s32 kVersusGlProgress = 1100;
constexpr u32 kVersusGlLine = 26;

class VersusGl : public demogl::DemoStageGl {
protected:
  // The screen its record makes, run until `routine`, then `more` frames.
  template <class Page>
  Page* openPage(u8 routine, u32 more) {
    uIdBase* screen = uIdScreens::create(Page::DTI);
    Page* page = screen ? screen->castTo<Page>() : nullptr;
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    EXPECT_TRUE(sUnit::get()->addUnit(kVersusGlLine, page));
    movesUntil(60, [&] { return page->getRoutine() == routine; });
    EXPECT_EQ(page->getRoutine(), routine);
    moves(more);
    return page;
  }
  void close(uIdMenu* page) {
    page->kill();
    moves(3);
  }
  static NetworkRanking* makeBoard(void*) {
    auto* board = new boardtest::BoardRanking;
    board->mOwn = 157;
    return board;
  }
};

bool versusGlLight(const u8* p) { return p[0] >= 0x90 && p[1] >= 0x90 && p[2] >= 0x90; }
bool versusGlRed(const u8* p) { return p[0] >= 0x90 && p[1] < 0x60 && p[2] < 0x60; }
bool versusGlGreen(const u8* p) { return p[1] >= 0x90 && p[0] < 0x60 && p[2] < 0x60; }

TEST_F(VersusGl, TheEntryTheSessionSettingsAndALeaderboardShowTheirWords) {
  DemoStageGl::playStage(tuVersusGlPlayer::DTI.getName(), kVersusGlStage, kVersusGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  u32 w = 0, h = 0;
  cGameSys& game = *sInfoMan::env().mpGameSys;
  // The stage's start notice fades first (it stands where the entries do).
  moves(240);

  // Signed out here: the leaderboards are drawn refused, in red; play in
  // white or red by the network.
  uIdStartUp30* entry = openPage<uIdStartUp30>(skirmMenu::kRoutineInput, 3);
  ASSERT_NE(entry, nullptr);
  const std::vector<u8> entryImage = demogl::capturePresented("versus_entry", &w, &h);
  ASSERT_FALSE(entryImage.empty());
  const auto play = (entry->mEntryMask & 1) ? versusGlLight : versusGlRed;
  EXPECT_GT(countPixels(entryImage, w, h, 520, 529, 760, 561, play), 10u) << "no play entry";
  EXPECT_GT(countPixels(entryImage, w, h, 520, 574, 760, 606, versusGlRed), 10u) << "no refused leaderboards entry";
  close(entry);

  // The settings: the host's name in the first place, the other places'
  // kinds (the network's link is up here: no box over them).
  const s32 kinds[4] = {3, 1, 2, 0};
  for (s32 p = 0; p < 4; ++p) game.mPresence[p] = kinds[p];
  uIdStartUp31* settings = openPage<uIdStartUp31>(skirmMenu::kRoutineInput, 3);
  ASSERT_NE(settings, nullptr);
  const std::vector<u8> settingsImage = demogl::capturePresented("versus_settings", &w, &h);
  ASSERT_FALSE(settingsImage.empty());
  static constexpr s32 kX[2] = {382, 896}, kY[2] = {247, 489};
  for (s32 p = 1; p < 4; ++p)
    EXPECT_GT(countPixels(settingsImage, w, h, f32(kX[p & 1] - 150), f32(kY[p >> 1] - 20), f32(kX[p & 1] + 150),
                          f32(kY[p >> 1] + 20), versusGlLight),
              20u)
        << "no kind in place " << p;
  close(settings);
  for (s32& kind : game.mPresence) kind = 0;

  // The lobby: four members, the last two ready (the stage plays in story
  // mode, with no session: nobody is lost).
  const char* names[4] = {"Annika", "Bertram", "Cosima", "Dietmar"};
  for (s32 s = 0; s < 4; ++s) {
    u8 record[cGameSys::kNameBytes] = {};
    std::memcpy(record, names[s], std::strlen(names[s]));
    game.setSlotCaps(s, record);
    game.mSide[s] = s;
    game.mRecordState[s] = 6;
    game.setSlotKind(s, s == 0 ? 3 : 1);
    game.setLobbyState(s, s < 2 ? cGameSys::kLobbyJoined : cGameSys::kLobbyReady);
  }
  game.mLocalSlot = 0;
  game.mStageChoice = 2;
  uIdStartUp32* lobby = openPage<uIdStartUp32>(uIdStartUp32::kRoutineIdle, 3);
  ASSERT_NE(lobby, nullptr);
  const std::vector<u8> lobbyImage = demogl::capturePresented("versus_lobby", &w, &h);
  ASSERT_FALSE(lobbyImage.empty());
  for (s32 p = 0; p < 4; ++p) {
    const f32 x = f32(kX[p & 1]), y = f32(kY[p >> 1]);
    EXPECT_GT(countPixels(lobbyImage, w, h, x - 120, y - 80, x + 120, y - 44, versusGlLight), 20u) << "no name in " << p;
    EXPECT_GT(countPixels(lobbyImage, w, h, x - 120, y - 36, x + 120, y - 8, versusGlLight), 10u)
        << "no character in " << p;
    const u32 ready = countPixels(lobbyImage, w, h, x - 80, y + 22, x + 80, y + 58, versusGlLight);
    if (p < 2) EXPECT_LT(ready, 10u) << "a ready mark in " << p;
    else EXPECT_GT(ready, 20u) << "no ready mark in " << p;
  }
  EXPECT_GT(countPixels(lobbyImage, w, h, 360, 55, 920, 98, versusGlLight), 40u) << "no title";
  close(lobby);
  for (s32 s = 0; s < 4; ++s) game.setSlotKind(s, 0), game.setLobbyState(s, 0);

  // A score-attack leaderboard read from its board (the online start is the
  // network's own), the page around rank 157. The stage plays in story mode
  // (switching the mode would start the match flow's own states); the page
  // draws the same.
  sNoxNetwork* net = sNoxNetwork::get();
  sNoxNetwork::setRankingFactory(&VersusGl::makeBoard, nullptr);
  net->startOnlineTask();
  movesUntil(20, [&] { return net->getRankingTask() == sNoxNetwork::kRankingReady; });
  ASSERT_EQ(net->getRankingTask(), sNoxNetwork::kRankingReady);
  uIdBase* screen = uIdScreens::create(uIdLeaderboard10::DTI);
  auto* board = screen ? screen->castTo<uIdLeaderboard10>() : nullptr;
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(sUnit::get()->addUnit(kVersusGlLine, board));
  // Faded in, the page would start the online task: it reads at once.
  movesUntil(60, [&] { return board->getRoutine() == uIdLeaderboard00::kRoutineOnline; });
  ASSERT_EQ(board->getRoutine(), uIdLeaderboard00::kRoutineOnline);
  board->setSubStep(0);
  board->setRoutine(uIdLeaderboard00::kRoutineRead);
  movesUntil(200, [&] { return board->getRoutine() == uIdLeaderboard00::kRoutineBrowse; });
  ASSERT_EQ(board->getRoutine(), uIdLeaderboard00::kRoutineBrowse);
  moves(12);
  EXPECT_EQ(board->cursorRow().mRank, 157);
  const std::vector<u8> boardImage = demogl::capturePresented("leaderboard", &w, &h);
  ASSERT_FALSE(boardImage.empty());
  // The own row is drawn in green.
  for (s32 i = 0; i < 10; ++i)
    EXPECT_GT(countPixels(boardImage, w, h, 300, f32(155 + 40 * i), 520, f32(185 + 40 * i),
                          i == board->mCursorRow ? versusGlGreen : versusGlLight),
              10u)
        << "no name in row " << i;
  close(board);
  net->cancelOnlineTask();
  moves(10);
  sNoxNetwork::setRankingFactory(nullptr, nullptr);
}

}  // namespace versus_gl_test

// The score-attack menus on the GL backend over the demo stage: the entry
// page with its two entries and the characters' row, the variant page with
// its heading and three variants (offline, the online one refused), the
// stage selection's carousel with the stage's name and records, the
// character selection's name plates; the online
// entry's rows; the match HUD with a score and a combo over the stage. The
// frames are left as art_preview/skirm_entry.png, skirm_variant.png,
// skirm_stage.png, skirm_online.png and skirm_hud.png, the character
// selection with its name plates as skirm_character.png; the results with
// their figures, rank and prompt as skirm_results.png and an unlock message
// over them as skirm_unlock.png; the lobby with both players as
// skirm_lobby.png.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmEd00.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuSkirmGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuSkirmGlPlayer)
public:
  tuSkirmGlPlayer() = default;
};
ZE_DTI_DEFINE(tuSkirmGlPlayer, uPlayer, 0, 0x0103F3B4)

namespace {

constexpr s32 kSkirmGlStage = 100;
constexpr s32 kSkirmGlProgress = 1100;
constexpr u32 kSkirmGlLine = 26;

class SkirmGl : public demogl::DemoStageGl {
protected:
  template <class Page>
  Page* openPage(u8 routine, void (*prepare)(Page&) = nullptr) {
    auto* page = new Page;
    if (prepare) prepare(*page);
    EXPECT_TRUE(sUnit::get()->addUnit(kSkirmGlLine, page));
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

uIdSkirm00::Feed& skirmGlFeed() {
  static uIdSkirm00::Feed feed;
  return feed;
}
void readSkirmGlFeed(const uIdSkirm00&, uIdSkirm00::Feed& feed) { feed = skirmGlFeed(); }

bool skirmGlLight(const u8* p) { return p[0] >= 0x90 && p[1] >= 0x90 && p[2] >= 0x90; }
// The stage picture's brick and sand: red over green over blue.
bool skirmGlBrick(const u8* p) { return p[0] >= 0x60 && p[0] >= p[1] + 0x10 && p[1] >= p[2] && p[0] >= p[2] + 0x30; }
// A painted face: skin, red over green over blue, lit or in shade.
bool skirmGlSkin(const u8* p) { return p[0] >= 0x70 && p[0] > p[1] + 0x10 && p[1] > p[2] && p[0] >= p[2] + 0x30; }
bool skirmGlGreen(const u8* p) { return p[1] >= p[0] + 0x18 && p[1] >= p[2] + 0x18; }
bool skirmGlRed(const u8* p) { return p[0] >= 0x90 && p[1] < 0x60 && p[2] < 0x60; }
// Warm against the bluish sky, whatever the pulse's phase.
bool skirmGlWarm(const u8* p) { return p[0] >= 0xE0 && p[2] + 0x30 <= p[0]; }

TEST_F(SkirmGl, TheEntryTheVariantsAndTheStageCarouselShowTheirWords) {
  DemoStageGl::playStage(tuSkirmGlPlayer::DTI.getName(), kSkirmGlStage, kSkirmGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  sInfoMan::get()->getLiveSystemInfo().mLive.mProgressFlags |= uIdStartUp20::kModeUnlockBit;
  u32 w = 0, h = 0;

  uIdStartUp20* entry = openPage<uIdStartUp20>(skirmMenu::kRoutineInput);
  const std::vector<u8> entryImage = demogl::capturePresented("skirm_entry", &w, &h);
  ASSERT_FALSE(entryImage.empty());
  EXPECT_GT(countPixels(entryImage, w, h, 560, 462, 720, 502, skirmGlLight), 20u) << "no play entry";
  EXPECT_GT(countPixels(entryImage, w, h, 520, 530, 760, 566, skirmGlLight), 20u) << "no leaderboards entry";
  close(entry);

  uIdStartUp20* variants =
      openPage<uIdStartUp20>(uIdStartUp20::kRoutineVariant, [](uIdStartUp20& page) { page.mArg = 1; });
  const std::vector<u8> variantImage = demogl::capturePresented("skirm_variant", &w, &h);
  ASSERT_FALSE(variantImage.empty());
  EXPECT_GT(countPixels(variantImage, w, h, 440, 70, 840, 122, skirmGlLight), 40u) << "no heading";
  // The demo stage's network link is up, so the online variant is offered
  // beside the other two (it is refused, in red, only without a link).
  for (const s32 y : {352, 392, 432})
    EXPECT_GT(countPixels(variantImage, w, h, 500, f32(y - 16), 780, f32(y + 16), skirmGlLight), 10u)
        << "no variant at y " << y;
  close(variants);

  uIdStartUp21* stages = openPage<uIdStartUp21>(skirmMenu::kRoutineInput);
  const std::vector<u8> stageImage = demogl::capturePresented("skirm_stage", &w, &h);
  ASSERT_FALSE(stageImage.empty());
  EXPECT_GT(countPixels(stageImage, w, h, 500, 300, 780, 340, skirmGlLight), 20u) << "no stage name";
  // The centre place shows the stage's own picture, not a plain plate.
  EXPECT_GT(countPixels(stageImage, w, h, 520, 150, 760, 290, skirmGlBrick), 400u) << "no stage picture in the centre";
  close(stages);

  // The character selection with every character open: the name plates
  // carry the name and the outfit of the character under the cursor, and
  // the rank label its word. A longer name inks more of its plate.
  uIdStartUp22* characters = openPage<uIdStartUp22>(skirmMenu::kRoutineInput);
  characters->mCharaMask = 0x3FF;
  u32 nameInk[2] = {};
  for (const s32 cursor : {1, 3}) {
    characters->mCharaCursor = cursor;
    moves(3);
    const std::vector<u8> image = demogl::capturePresented(cursor == 1 ? "skirm_character" : "skirm_character3", &w, &h);
    ASSERT_FALSE(image.empty());
    // The name plate is 300 x 30 about (760, 470), the outfit's 300 x 20
    // about (760, 528): words, not a light plate (the window is half the
    // layout's size, the plates' pixels a quarter of their area).
    const u32 name = countPixels(image, w, h, 610, 455, 910, 485, skirmGlLight);
    EXPECT_GT(name, 40u) << "no name on the plate of character " << cursor;
    EXPECT_LT(name, 800u) << "a light plate, not words, for character " << cursor;
    nameInk[cursor == 1 ? 0 : 1] = name;
    const u32 outfit = countPixels(image, w, h, 610, 518, 910, 538, skirmGlLight);
    EXPECT_GT(outfit, 12u) << "no outfit under the name of character " << cursor;
    EXPECT_LT(outfit, 500u) << "a light plate, not words, under the name of character " << cursor;
  }
  // "Dorin (coat)" against "Ilva".
  EXPECT_GT(nameInk[0], nameInk[1] * 3 / 2) << "the plate does not follow the character";
  close(characters);

  // The online entry: host and join, and the options refused in red (no
  // signed-in user, no paid membership).
  uIdStartUp25* online = openPage<uIdStartUp25>(skirmMenu::kRoutineInput);
  const std::vector<u8> onlineImage = demogl::capturePresented("skirm_online", &w, &h);
  ASSERT_FALSE(onlineImage.empty());
  for (const s32 y : {400, 450})
    EXPECT_GT(countPixels(onlineImage, w, h, 540, f32(y - 16), 740, f32(y + 16), skirmGlLight), 10u)
        << "no action row at y " << y;
  EXPECT_GT(countPixels(onlineImage, w, h, 280, 234, 980, 266, skirmGlRed), 10u) << "no refused option row";
  close(online);

  // The HUD: a running match with a score and a combo of 12.
  skirmGlFeed() = uIdSkirm00::Feed();
  skirmGlFeed().mMatchPhase = 1;
  skirmGlFeed().mScore[0] = 45678;
  skirmGlFeed().mComboOn = 1;
  skirmGlFeed().mCombo = 12;
  // The stage plays in story mode (switching the mode would start the match
  // flow's own states): the HUD shows both active slots' groups with the
  // leader's colour, as in a versus kind.
  uIdSkirm00::setFeedReader(&readSkirmGlFeed);
  auto* hud = new uIdSkirm00;
  EXPECT_TRUE(sUnit::get()->addUnit(kSkirmGlLine, hud));
  moves(300);
  const std::vector<u8> hudImage = demogl::capturePresented("skirm_hud", &w, &h);
  ASSERT_FALSE(hudImage.empty());
  // The leading slot's group pulses from red to salmon over the sky.
  EXPECT_GT(countPixels(hudImage, w, h, 30, 36, 270, 76, skirmGlWarm), 200u) << "no score group";
  hud->kill();
  moves(3);
  uIdSkirm00::setFeedReader(nullptr);
}

// A finished run on stage 0: 123,456 points, 87 kills, 2 deaths, an SS.
bool readSkirmGlResult(const cGameSys&, s32, uIdSkirmEd00::TeamResult* out) {
  out->mScore = 123456;
  out->mFigureA = 87;
  out->mFigureB = 2;
  out->mRank = 0;
  out->mFigureC = 1500;
  return true;
}

TEST_F(SkirmGl, TheResultsShowTheFiguresTheRankAndAnUnlock) {
  DemoStageGl::playStage(tuSkirmGlPlayer::DTI.getName(), kSkirmGlStage, kSkirmGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  uIdSkirmEd00::setResultReader(&readSkirmGlResult);
  auto* results = new uIdSkirmEd00;
  EXPECT_TRUE(sUnit::get()->addUnit(kSkirmGlLine, results));
  moves(1);
  // The picture shows an unlock whatever the user's words hold.
  results->mUnlockBits = 0x81;
  u32 w = 0, h = 0;
  movesUntil(600, [&] { return results->mRno == uIdSkirmEd00::kUnlock && results->mSubStep == 2; });
  ASSERT_EQ(results->mRno, uIdSkirmEd00::kUnlock);
  EXPECT_EQ(results->mPhase, uIdSkirmEd00::kPhaseFigures);
  EXPECT_EQ(results->mUnlockShown, 1);
  EXPECT_EQ(results->mUnlockNo, 0);
  moves(3);
  const std::vector<u8> unlockImage = demogl::capturePresented("skirm_unlock", &w, &h);
  ASSERT_FALSE(unlockImage.empty());
  EXPECT_GT(countPixels(unlockImage, w, h, 400, 330, 880, 370, skirmGlLight), 40u) << "no unlock message";
  results->mUnlockBits = 0;
  results->mSubStep = 3;  // the message fades; no more follow
  movesUntil(600, [&] { return results->mRno == uIdSkirmEd00::kInput; });
  ASSERT_EQ(results->mRno, uIdSkirmEd00::kInput);
  moves(3);
  const std::vector<u8> image = demogl::capturePresented("skirm_results", &w, &h);
  ASSERT_FALSE(image.empty());
  for (const s32 y : uIdSkirmEd00::kLabelY)
    EXPECT_GT(countPixels(image, w, h, 140, f32(y), 400, f32(y + 30), skirmGlLight), 20u) << "no label at y " << y;
  EXPECT_GT(countPixels(image, w, h, 800, 437, 1030, 467, skirmGlLight), 40u) << "no score";
  EXPECT_GT(countPixels(image, w, h, 400, 70, 880, 110, skirmGlLight), 40u) << "no stage name";
  results->kill();
  moves(3);
  uIdSkirmEd00::setResultReader(nullptr);
}

// The lobby of a two-player game: both names, the partner's ready mark,
// each row's character and rank, the stage in the title.
TEST_F(SkirmGl, TheLobbyShowsBothPlayersAndTheReadyMark) {
  DemoStageGl::playStage(tuSkirmGlPlayer::DTI.getName(), kSkirmGlStage, kSkirmGlProgress);
  ASSERT_FALSE(HasFatalFailure());
  // The stage plays in story mode: the lobby runs its local path, which
  // draws the rows as the online one does.
  cGameSys& game = *sInfoMan::env().mpGameSys;
  const char* names[2] = {"Annika", "Bertram"};
  for (s32 s = 0; s < 2; ++s) {
    u8 record[cGameSys::kNameBytes] = {};
    std::memcpy(record, names[s], std::strlen(names[s]));
    game.setSlotCaps(s, record);
    game.mSide[s] = s ? 3 : 0;
    game.mRecordState[s] = 6;
  }
  game.mLocalSlot = 0;
  game.mStageChoice = 1;
  game.setSlotKind(0, 3);
  game.setSlotKind(1, 1);
  game.setLobbyState(0, cGameSys::kLobbyJoined);
  game.setLobbyState(1, cGameSys::kLobbyReady);
  u32 w = 0, h = 0;
  uIdStartUp24* lobby = openPage<uIdStartUp24>(uIdStartUp24::kRoutineIdle);
  const std::vector<u8> image = demogl::capturePresented("skirm_lobby", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(countPixels(image, w, h, 440, 138, 596, 172, skirmGlLight), 20u) << "no host name";
  EXPECT_GT(countPixels(image, w, h, 685, 138, 860, 172, skirmGlLight), 20u) << "no partner name";
  EXPECT_GT(countPixels(image, w, h, 880, 340, 1050, 380, skirmGlLight), 20u) << "no ready mark";
  EXPECT_GT(countPixels(image, w, h, 360, 55, 920, 98, skirmGlLight), 40u) << "no title";
  // The rows' pictures are the layout's nodes, which the lobby places with
  // its move (the layout draws them on a job thread of its own).
  EXPECT_GT(countPixels(image, w, h, 280, 250, 380, 300, skirmGlSkin), 100u) << "no host portrait";
  EXPECT_GT(countPixels(image, w, h, 904, 250, 1004, 300, skirmGlSkin), 100u) << "no partner portrait";
  EXPECT_GT(countPixels(image, w, h, 810, 335, 880, 385, skirmGlGreen), 400u) << "no ready plate";
  close(lobby);
  for (s32 s = 0; s < 2; ++s) game.setSlotKind(s, 0), game.setLobbyState(s, 0);
}

}  // namespace

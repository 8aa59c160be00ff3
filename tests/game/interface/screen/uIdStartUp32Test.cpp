// The four-player versus lobby made through its class record, on one
// machine with the other members added by hand: the start-order words, the
// host's start check by the rows' states, teams and the session's members,
// the confirmation's variant, the rules picture that takes the input while
// it shows, the team change, the answer to the host's lobby settings, a
// member the network loses, the cursor in the grid and the rules picture
// going with the lobby.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/interface/screen/LobbyTestSupport.h"
#include "tests/game/interface/screen/SceneTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tools/interface/MenuPageLayouts.h"

namespace versus_lobby_test {

using N = sNoxNetwork;
using Lobby = uIdStartUp32;
using cooptest::Bytes;
using lobbytest::Pair;

// Decide and cancel on bits of their own: 0x1000 is the team bit here.
constexpr u32 kDecide = 0x4000, kCancel = 0x2000;
constexpr s32 kJoined = cGameSys::kLobbyJoined, kReady = cGameSys::kLobbyReady, kNone = cGameSys::kLobbyNone;

class Lobby32 : public lobbytest::LobbyWorld<Lobby> {
protected:
  Lobby32() : LobbyWorld(kDecide, kCancel) {}
  // A versus lobby of kind `kind` seen from slot `own`: slot s is member s
  // for each of the `members` first slots, each in `states[s]` on team
  // `teams[s]`; then the lobby made by its record and faded in.
  void openLobby(s32 own, s32 kind, s32 members, const s32 (&states)[4], const s32 (&teams)[4] = {0, 1, 1, 0}) {
    game().mPlayMode = cGameSys::kModeVersus;
    game().mPlayKind = kind;
    game().mLocalSlot = own;
    game().mStageChoice = 3;
    const char* names[4] = {"Hostess", "Guestly", "Thirdon", "Fourthe"};
    for (s32 s = 0; s < 4; ++s) {
      u8 record[cGameSys::kNameBytes] = {};
      std::memcpy(record, names[s], std::strlen(names[s]));
      game().setSlotCaps(s, record);
      game().mSide[s] = 0;
      game().mRecordState[s] = 6;
      game().setSlotKind(s, s == 0 ? 3 : 1);
      game().setLobbyState(s, states[s]);
      game().setTeamNo(s, teams[s]);
    }
    ASSERT_TRUE(net().openSession(u8(own), 0, &nettest::sentLog()));
    for (s32 m = 0; m < members; ++m) {
      if (m != own) {
        u8 record[N::kMemberRecordBytes] = {'P', 'e', 'e', 'r', u8('0' + m)};
        ASSERT_TRUE(net().addMember(u8(m), record));
      }
      net().assignPlayerSlot(u8(m), m);
    }
    nettest::sentLog().forget();
    uIdBase* screen = uIdScreens::create(Lobby::DTI);
    ASSERT_NE(screen, nullptr);
    start(screen->castTo<Lobby>());
  }
};

TEST(VersusStartOrder, FourDistinctPlacesAndTheirMask) {
  struct Case {
    u32 draws[4];
    s32 order[4];
    u32 mask;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2, 3}, 0x0F},
      {{0, 0, 0, 0}, {0, 1, 2, 3}, 0x0F},
      {{7, 7, 7, 7}, {7, 0, 1, 2}, 0x87},
      {{5, 13, 0x25, 3}, {5, 6, 7, 3}, 0xE8},
      {{0xFFFFFFF9u, 6, 1, 6}, {1, 6, 2, 7}, 0xC6},
  };
  for (const Case& c : cases) {
    s32 order[4] = {-1, -1, -1, -1};
    u32 mask = 0;
    Lobby::drawStartOrder(c.draws, order, &mask);
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(order[i], c.order[i]) << c.draws[0] << " word " << i;
    EXPECT_EQ(mask, c.mask) << c.draws[0];
  }
  // Seeded draws: four different values whose bits make the mask.
  ZeRandom::seed(0x5EED32u);
  const u32 first = ZeRandom::next();
  const u32 second = ZeRandom::next();
  const u32 third = ZeRandom::next();
  const u32 fourth = ZeRandom::next();
  s32 order[4];
  u32 mask = 0;
  Lobby::drawStartOrder({first, second, third, fourth}, order, &mask);
  u32 bits = 0;
  for (const s32 v : order) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 7);
    EXPECT_EQ(bits & (1u << v), 0u) << "value " << v << " twice";
    bits |= 1u << v;
  }
  EXPECT_EQ(mask, bits);
}

// The host's start by the rows: who is present, ready and on which team,
// against the session's members.
TEST_F(Lobby32, TheHostsStartNeedsEveryMemberReadyAndTeamsOfTwo) {
  struct Case {
    const char* what;
    s32 kind, members;
    s32 states[4];
    s32 teams[4];
    s32 se, routine, status;
    std::vector<Pair> notices;
  };
  const Case cases[] = {
      {"a member still joined", 0, 4, {1, 2, 1, 2}, {0, 1, 1, 0}, 71, Lobby::kRoutineNotReady, Lobby::kStatusNotReady,
       {{0, cGameSys::kLobbyNotReady}}},
      {"all ready", 0, 4, {1, 2, 2, 2}, {0, 1, 1, 0}, 69, Lobby::kRoutineAskStart, Lobby::kStatusAskStart, {}},
      {"three of three ready", 1, 3, {1, 2, 2, 0}, {0, 1, 1, 0}, 69, Lobby::kRoutineAskStart, Lobby::kStatusAskStart,
       {}},
      {"nobody ready", 0, 1, {1, 0, 0, 0}, {0, 1, 1, 0}, 71, Lobby::kRoutineNotReady, Lobby::kStatusNotReady,
       {{0, cGameSys::kLobbyNotReady}}},
      {"a member of the session not in the lobby", 0, 4, {1, 2, 2, 0}, {0, 1, 1, 0}, 71, Lobby::kRoutineNotReady,
       Lobby::kStatusNotReady, {{0, cGameSys::kLobbyNotReady}}},
      {"teams two against two", 2, 4, {1, 2, 2, 2}, {0, 1, 1, 0}, 69, Lobby::kRoutineAskStart, Lobby::kStatusAskStart,
       {}},
      {"teams three against one", 3, 4, {1, 2, 2, 2}, {0, 1, 0, 0}, 71, Lobby::kRoutineNotReady, Lobby::kStatusTeams,
       {{0, Lobby::kNoticeTeams}}},
      {"teams with two ready", 2, 3, {1, 2, 2, 0}, {0, 1, 1, 0}, 71, Lobby::kRoutineNotReady, Lobby::kStatusNotReady,
       {{0, cGameSys::kLobbyNotReady}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openLobby(0, c.kind, c.members, c.states, c.teams);
    EXPECT_EQ(step(kDecide), c.se);
    EXPECT_EQ(mpPage->getRoutine(), c.routine);
    EXPECT_EQ(mpPage->row(0).mStatus, c.status);
    EXPECT_EQ(sent(N::kSettingsNotice), c.notices);
    closeLobby();
  }
}

// The confirmation: a ready member that stops being ready turns it into
// the notice; decided, the variant is drawn and the host's ready state goes
// out.
TEST_F(Lobby32, TheConfirmedStartDrawsTheVariantAndSendsTheHostsReadyState) {
  openLobby(0, 0, 3, {1, 2, 2, 0});
  step(kDecide);
  ASSERT_EQ(mpPage->getRoutine(), Lobby::kRoutineAskStart);
  EXPECT_EQ(mpPage->mReadyMask, 0x6u);
  game().setLobbyState(2, kJoined);
  step();
  step();
  EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineNotReady);
  closeLobby();

  openLobby(0, 0, 3, {1, 2, 2, 0});
  step(kDecide);
  game().mRandomVariant = -1;
  EXPECT_EQ(step(kDecide), 70);
  EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineStartBlink);
  EXPECT_GE(game().mRandomVariant, 0);
  EXPECT_LT(game().mRandomVariant, Lobby::kVariantNum);
  EXPECT_EQ(game().getLobbyState(0), kReady);
  EXPECT_EQ(sent(N::kSettingsNotice), (std::vector<Pair>{{0, kReady}}));
}

// While the rules picture shows, decide does nothing; cancel or its own bit
// hide it. A loss hides it too.
TEST_F(Lobby32, TheRulesPictureTakesTheInputWhileItShows) {
  for (const u32 hide : {kCancel, Lobby::kRulesBit}) {
    SCOPED_TRACE(hide);
    openLobby(0, 0, 4, {1, 2, 2, 2});
    ASSERT_NE(mpPage->mpRules.get(), nullptr);
    EXPECT_FALSE(mpPage->isRulesShown());
    EXPECT_EQ(step(Lobby::kRulesBit), 69);
    EXPECT_TRUE(mpPage->isRulesShown());
    EXPECT_EQ(step(kDecide), -1);
    EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineIdle);
    EXPECT_TRUE(sent(N::kSettingsNotice).empty());
    EXPECT_EQ(step(hide), 64);
    EXPECT_FALSE(mpPage->isRulesShown());
    EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineIdle) << "the cancel only hid the picture";
    closeLobby();
  }
  openLobby(1, 0, 4, {1, 1, 2, 2});
  step(Lobby::kRulesBit);
  ASSERT_TRUE(mpPage->isRulesShown());
  game().setLobbyState(0, kNone);
  step();
  EXPECT_EQ(mpPage->mBoxKind, skirmMenu::kBoxEnded);
  EXPECT_FALSE(mpPage->isRulesShown());
}

// The team bit flips the own team in the team kinds only, and sends it.
TEST_F(Lobby32, TheTeamBitFlipsTheOwnTeamInTheTeamKinds) {
  struct Case {
    s32 kind;
    s32 se, team;
  };
  for (const Case& c : {Case{2, 66, 0}, Case{3, 66, 0}, Case{0, -1, 1}, Case{1, -1, 1}}) {
    SCOPED_TRACE(c.kind);
    openLobby(1, c.kind, 4, {1, 1, 1, 1});
    EXPECT_EQ(step(Lobby::kTeamBit), c.se);
    EXPECT_EQ(game().mTeamNo[1], c.team);
    const std::vector<Pair> expected = c.se < 0 ? std::vector<Pair>{} : std::vector<Pair>{{1, c.team}};
    EXPECT_EQ(sent(N::kSettingsTeam), expected);
    closeLobby();
  }
}

// The host's lobby settings set the own state 4: the lobby answers with its
// 1 and waits until the host has it.
TEST_F(Lobby32, AnOwnStateOfFourIsAnsweredAndAwaited) {
  openLobby(2, 0, 4, {1, 1, 1, 1});
  ASSERT_TRUE(deliverNotice(2, cGameSys::kLobbySet));
  step();
  step();
  EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineSetWait);
  EXPECT_EQ(sent(N::kSettingsNoticeAsk), (std::vector<Pair>{{2, kJoined}}));
  step();
  EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineSetWait);
  ASSERT_TRUE(deliverNotice(2, kJoined));
  step();
  EXPECT_EQ(mpPage->getRoutine(), Lobby::kRoutineIdle);
}

// A member the network loses counts as leaving: its slot is reset and its
// row waits for a player again.
TEST_F(Lobby32, AMemberTheNetworkLosesFreesItsRow) {
  openLobby(0, 0, 4, {1, 2, 2, 2});
  game().mSide[3] = 5;
  net().onMemberLeft(3);
  step();
  EXPECT_EQ(mpPage->row(3).mStatus, Lobby::kStatusEmpty);
  EXPECT_EQ(mpPage->row(3).mState, kNone);
  EXPECT_EQ(game().getLobbyState(3), kNone);
  EXPECT_EQ(game().mSide[3], 3);
  EXPECT_EQ(mpPage->row(2).mState, kReady) << "the others stay";
}

// The cursor moves by two places down and up, by one within a row half.
TEST_F(Lobby32, TheCursorMovesInTheTwoByTwoGrid) {
  struct Case {
    s32 from;
    u32 rep;
    s32 to;
  };
  constexpr u32 up = 0x10, right = 0x20, down = 0x40, left = 0x80;
  openLobby(0, 0, 4, {1, 1, 1, 1});
  for (const Case& c : {Case{0, down, 2}, Case{2, up, 0}, Case{0, right, 1}, Case{1, right, 1}, Case{1, left, 0},
                        Case{3, left, 2}, Case{3, up, 1}, Case{2, left, 2}}) {
    mpPage->mCursor = c.from;
    step(0, c.rep);
    EXPECT_EQ(mpPage->mCursor, c.to) << c.from << " by " << c.rep;
  }
}

// The move places the layout's nodes (the places' frames, the present
// members' plates, the cursor frame); the draw, which may run beside the
// layout's, leaves them.
TEST_F(Lobby32, TheMovePlacesTheNodesAndTheDrawLeavesThem) {
  openLobby(0, 0, 3, {1, 2, 2, 0});
  mpPage->hideAllSprites();
  mpPage->move();
  for (const char* shown : {"haikei_003", "haikei_006", "message_0d1", "message_0d3", "sel", "bg_000"}) {
    const cSprite* node = mpPage->findNode(shown);
    ASSERT_NE(node, nullptr) << shown;
    EXPECT_TRUE(node->mIsDisp) << shown;
  }
  EXPECT_FALSE(mpPage->findNode("message_0d4")->mIsDisp) << "no plate for the empty place";
  const cLayoutSprite* layout = mpPage->getLayout();
  ASSERT_NE(layout, nullptr);
  std::vector<bool> before;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) before.push_back(layout->getSprite(s32(i))->mIsDisp);
  mpPage->draw(nullptr);
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    EXPECT_EQ(layout->getSprite(s32(i))->mIsDisp, before[i]) << layout->getSprite(s32(i))->mName.getText();
}

// The rules picture lives on the embedded line and goes with the lobby.
TEST_F(Lobby32, TheRulesPictureGoesWithTheLobby) {
  openLobby(0, 0, 4, {1, 1, 1, 1});
  uIdStartUp33* rules = mpPage->mpRules.get();
  ASSERT_NE(rules, nullptr);
  EXPECT_TRUE(rules->isFix());
  EXPECT_FALSE(rules->mShown);
  mpPage.reset();
  for (s32 n = 0; n < 3; ++n) sUnit::get()->move();
  bool found = false;
  for (cUnit* u = sUnit::get()->getLine(Lobby::kEmbedLine)->getTop(); u; u = u->mpNext)
    if (u == rules && u->isAlive()) found = true;
  EXPECT_FALSE(found);
}

}  // namespace versus_lobby_test

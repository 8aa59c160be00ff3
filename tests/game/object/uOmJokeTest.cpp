// The joke props: rows and defaults, the waiting zone and prompts (disabled
// made or after), the host's grant and refusal and the peers' bad slots, the
// three routines with the stand point, captions and the counter, and the
// partner prompt's test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmJoke.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Joke = uOmJoke;
constexpr f32 kPi = 3.14159265f;

// Owns its props in mJokes until TearDown(), so a test that makes several moves all of them in
// frame(). Motion files are not loaded; the tests write a player's motion state by hand with
// playing() and endMotion() and then step a frame to let the routine see it.
class OmJoke : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The routine counter is static and outlives the props, so each test starts it from 0.
    Joke::setRoutineCount(0);
    setWord(0);
  }
  void TearDown() override {
    // A running routine refers to its prop, so the players let go before any prop is destroyed.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (auto& joke : mJokes) {
      // make() entered the prop with the manager, and that entry has to go before the prop itself
      // does.
      sObjModel::get()->releaseUnitIds(joke.get());
      joke->clearActions();
    }
    mJokes.clear();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static void setWord(s32 word) { sInfoMan::get()->getLiveGameInfo().mProgress.mPlayerWord = word; }
  // A prop at the point and yaw with a network entry the host drives, its
  // wait running.
  template <class T> Joke& make(const ZeVector3& pos = ZeVector3(-1900, 0, 450), f32 yaw = 0.0f) {
    auto* joke = new Bare<T>;
    mJokes.emplace_back(joke);
    // The qualified call runs cUnit's own setState() and passes by whatever the prop's class may
    // override.
    joke->cUnit::setState(cUnit::kStateActive);
    joke->mPos = pos;
    joke->setAngleY(yaw);
    joke->updateLocalMatrix();
    joke->updateWorldMatrix();
    sObjModel::get()->entryWorkId(joke, 0, 1);
    // With the host as owner, a request made here is decided here and needs no answer from a peer.
    sObjModel::get()->getEntryOf(joke)->mOwner = kHost;
    joke->init();
    // One step starts the wait, so the zone and both prompts exist when make() returns.
    joke->stepAction();
    return *joke;
  }
  uPlayer* player(s32 slot, u8 body = 0) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mSex = body;
    p->mPos = ZeVector3(-1900, 0, 700);
    return p;
  }
  void frame() {
    // Players step before the props, so what a player's event sets in a frame is already there
    // when the prop moves in that frame.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (auto& joke : mJokes) {
      joke->moveObject();
      joke->moveAfter();
    }
  }
  // A played motion of the player that ends now (frame past `frame`).
  static void endMotion(uModel& m, f32 frame = 300.0f) {
    m.mMotion[0].mFrame = frame;
    m.mMotion[0].mState = uModel::Motion::kStateReachedEnd;
  }
  static void playing(uModel& m, f32 frame = 0.0f) {
    m.mMotion[0].mFrame = frame;
    m.mMotion[0].mFrameMax = 400.0f;
    m.mMotion[0].mState = 0;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Joke>> mJokes;
};

TEST_F(OmJoke, ClassRowsAndConstructorDefaults) {
  struct Case {
    std::unique_ptr<Joke> joke;
    u32 rows;
    const char* model;
    const char* playerList;
  };
  Case cases[3] = {
      {std::make_unique<uOm091e>(), 10, "pawn\\om\\om091e\\model\\om091E", "pawn\\om\\om091e\\motion\\om091e_pm"},
      {std::make_unique<uOm0966>(), 6, "pawn\\om\\om0966\\model\\om0966", "pawn\\om\\om0966\\motion\\om0966_pm"},
      {std::make_unique<uOm0969>(), 6, "pawn\\om\\om0969\\model\\om0969", "pawn\\om\\om0966\\motion\\om0966_pm"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.model);
    Joke& j = *c.joke;
    ASSERT_EQ(j.getResourceCount(), c.rows);
    const uWork::ResourceRow* rows = j.getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, c.model);
    EXPECT_EQ(rows[1].mpPath, nullptr) << "no list of its own in slot 0";
    // The third class has its own model but names the second one's player motions, so a change to
    // that list touches both props.
    EXPECT_STREQ(rows[2].mpPath, c.playerList);
    EXPECT_EQ(j.mSetArg, 8);
    EXPECT_EQ(j.mWords[0], 71);
    EXPECT_EQ(j.mWords[1], 114);
    EXPECT_EQ(j.mWords[2], 71);
    EXPECT_EQ(j.mWords[3], 114);
    EXPECT_EQ(j.mbPromptsEnabled, 1);
    EXPECT_EQ(j.getJokeState(), 0);
    EXPECT_FALSE(j.getOmFlag());
  }
  EXPECT_STREQ(cases[0].joke->getResourceTable()[5].mpPath, "pawn\\om\\om091e\\havok\\om091E");
}

TEST_F(OmJoke, TheWaitMakesTheVariantsZoneAndBothPromptsInactiveWhileDisabled) {
  struct Case {
    bool variant0;
    ZeVector3 centre, size;
  };
  const Case cases[] = {{true, {0, -5, 160}, {260, 260, 260}}, {false, {0, -5, 100}, {160, 160, 260}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant0);
    Joke& joke = c.variant0 ? make<uOm091e>() : make<uOm0966>();
    EXPECT_EQ(joke.mActionNo, Joke::kActWait);
    EXPECT_EQ(joke.mbPartnerUse, 1) << "the partner may be sent to it";
    cAreaHit* zone = joke.mPrompts.mZone.get();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getShapeType(), 5);
    EXPECT_EQ(zone->mFlags, 0x0b200010u);
    // The centre is relative to the prop: the prop stands at z 450, yet the zone reads 160 or 100.
    EXPECT_NEAR(zone->mPosition.z, c.centre.z, 1e-4f);
    EXPECT_NEAR(zone->mPosition.y, c.centre.y, 1e-4f);
    EXPECT_NEAR(zone->mCheckAngle, kPi, 1e-5f);
    // 160 degrees in radians, around a check angle of half a turn: the player has to face the prop
    // and not look the way it looks.
    EXPECT_NEAR(zone->mCheckRange, 2.7925268f, 1e-5f);
    const cActionButton* use = joke.mPrompts.mPress.get();
    const cActionButton* partner = joke.mPrompts.mPartner.get();
    ASSERT_TRUE(use && partner);
    EXPECT_EQ(use->mMode, 1);
    EXPECT_EQ(use->mCheckCode, 257);
    EXPECT_EQ(use->mMessage, 174);
    EXPECT_EQ(use->mPlayer, 4);
    EXPECT_EQ(use->mKindNo, 33);
    EXPECT_EQ(partner->mMode, 3);
    EXPECT_EQ(partner->mCheckCode, 260);
    EXPECT_EQ(partner->mMessage, 174);
    EXPECT_EQ(use->mEnable, 1);
    // Disabled after they exist: both stay listed and show nothing.
    joke.disablePrompts();
    EXPECT_EQ(joke.mPrompts.mPress.get()->mEnable, 0);
    EXPECT_EQ(joke.mPrompts.mPartner.get()->mEnable, 0);
    // Made again while disabled: made inactive at once.
    joke.requestAction(Joke::kActBase, uPawn::kNetFlagLocal);
    frame();
    EXPECT_EQ(joke.mPrompts.mZone.get(), nullptr) << "the wait's end removes its zone";
    joke.requestAction(Joke::kActWait, uPawn::kNetFlagLocal);
    frame();
    ASSERT_NE(joke.mPrompts.mPress.get(), nullptr);
    EXPECT_EQ(joke.mPrompts.mPress.get()->mEnable, 0);
    EXPECT_EQ(joke.mPrompts.mPartner.get()->mEnable, 0);
    // reset() turns the existing prompts on again; the wait does not have to be started anew.
    joke.reset();
    EXPECT_EQ(joke.mPrompts.mPress.get()->mEnable, 1);
    EXPECT_EQ(joke.mbPromptsEnabled, 1);
  }
}

// The short routine of variant 0 offline: placed in 0.1 s facing the prop,
// motion 0xF01, the prop's cue and motion 2, the caption at frame 240, state
// 1, the counter, and both back to waiting.
TEST_F(OmJoke, TheShortRoutineStandsThePlayerPlaysCaptionsAndCounts) {
  Joke& joke = make<uOm091e>();
  uPlayer* p = player(0);
  Joke::onPressUse(&joke, 0, 0, 0, 0.0f);
  EXPECT_EQ(joke.mActionNo, Joke::kActMove) << "offline the host grants at once";
  EXPECT_EQ(joke.getSharedBits(), 0x01);
  frame();
  ASSERT_TRUE(p->isEventActionOf(&Joke::cEventMove::DTI));
  EXPECT_EQ(p->mbWait, 1);
  // Three frames of 1/30 s make the 0.1 s in which the player is moved to the stand point.
  frame();
  frame();
  frame();  // 0.1 s at 30 frames a second, and the arrival
  EXPECT_NEAR(p->mPos.x, -1900.0f, 1e-3f);
  // The stand point lies 155 in front of the prop, 450 + 155 = 605, so the player has come 95 from
  // its start at 700.
  EXPECT_NEAR(p->mPos.z, 605.0f, 1e-3f);
  // Half a turn can read as plus or minus pi, and both are the same facing.
  EXPECT_NEAR(std::fabs(p->getAngleY()), kPi, 1e-4f);
  EXPECT_EQ(p->mMotion[0].mMotionNo, Joke::kPlJoke);
  EXPECT_EQ(joke.mbCue, 1);
  // No motion file is loaded, so the player's motion is marked as running by hand; otherwise the
  // routine would take it as ended.
  playing(*p);
  frame();
  EXPECT_EQ(joke.getJokeState(), 1) << "the prop's motion 2 cannot play here: it counts as ended";
  EXPECT_TRUE(joke.getOmFlag());
  EXPECT_EQ(joke.mMotion[0].mMotionNo == uModel::kNoMotion || joke.mMotion[0].mMotionNo == 3, true);
  // One frame short of the caption, to show that it does not come early. The later frame 250 shows
  // that it is not counted twice.
  playing(*p, 239.0f);
  frame();
  EXPECT_EQ(Joke::getRoutineCount(), 0u);
  playing(*p, 240.0f);
  frame();
  EXPECT_EQ(Joke::getRoutineCount(), 1u) << "the caption at frame 240";
  playing(*p, 250.0f);
  frame();
  EXPECT_EQ(Joke::getRoutineCount(), 1u) << "once";
  endMotion(*p);
  frame();
  frame();
  EXPECT_EQ(p->mActionNo, 0);
  EXPECT_EQ(p->mbWait, 0);
  EXPECT_EQ(joke.mActionNo, Joke::kActWait);
  EXPECT_NE(joke.mPrompts.mPress.get(), nullptr) << "waiting again with its prompts";
}

TEST_F(OmJoke, TheOtherVariantsStandByBodyAndPlayOneOrThreeMotions) {
  struct Case {
    u8 body;
    // Bit 0x200 of the player word selects the long routine, with three motions and two captions
    // in place of one each.
    s32 word;
    f32 yaw;
    // The stand point depends on the player's body: body 1 stands at 81 in front of the prop, body
    // 0 at 91.65 and further to the side.
    ZeVector3 offset;
    std::vector<u32> motions;
    u32 captions;
  };
  const Case cases[] = {
      {1, 0, 0.0f, {-1.28f, 0, 81}, {0xf02}, 1},
      {0, 0, kPi / 2, {-9.17f, 0, 91.65f}, {0xf02}, 1},
      {0, 0x200, 0.0f, {-9.17f, 0, 91.65f}, {0xf05, 0xf06, 0xf07}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + c.body);
    Joke::setRoutineCount(0);
    setWord(c.word);
    Joke& joke = make<uOm0966>(ZeVector3(100, 0, 200), c.yaw);
    uPlayer* p = player(1, c.body);
    Joke::onPressUse(&joke, 1, 0, 0, 0.0f);
    // Each motion of the routine plays one frame, then ends.
    std::vector<u32> seen;
    ZeVector3 stand;
    frame();
    // The limit of 40 frames makes a routine that never ends fail the checks below instead of
    // hanging the test.
    for (s32 f = 0; f < 40 && p->isEventActionOf(&Joke::cEventMove::DTI); ++f) {
      frame();
      const u32 no = p->mMotion[0].mMotionNo;
      // A motion is noted once when it first appears; seen again on the next frame, it goes to the
      // other branch and is ended, which moves the routine on.
      if (no >= 0xf00 && no <= 0xf0f && (seen.empty() || seen.back() != no)) {
        // The first routine motion starts only after the player has arrived, so its place at that
        // moment is the stand point.
        if (seen.empty()) stand = p->mPos;
        seen.push_back(no);
        playing(*p);
      } else {
        endMotion(*p);
      }
    }
    const f32 s = std::sin(c.yaw), co = std::cos(c.yaw);
    // The offset turns with the prop. At a quarter turn, (-9.17, 91.65) from (100, 200) gives x =
    // 100 + 91.65 = 191.65 and z = 200 + 9.17 = 209.17.
    EXPECT_NEAR(stand.x, 100.0f + c.offset.x * co + c.offset.z * s, 1e-2f);
    EXPECT_NEAR(stand.z, 200.0f - c.offset.x * s + c.offset.z * co, 1e-2f);
    EXPECT_EQ(seen, c.motions);
    EXPECT_EQ(Joke::getRoutineCount(), c.captions);
    EXPECT_EQ(p->mActionNo, 0);
    EXPECT_EQ(joke.getJokeState(), 1);
  }
}

TEST_F(OmJoke, CaptionsByWordAndSlotAndTheCounterStopsAt999) {
  struct Case {
    bool longRoutine;
    s32 slot;
    u32 table, list, message;
  };
  // In these rows slot 1's message is 20 above the other slot's: 27 against 7 in the short
  // routine, 24 against 4 in the long one.
  const Case cases[] = {{false, 0, 10, 8, 7}, {false, 1, 10, 8, 27}, {true, 1, 12, 12, 24}, {true, 2, 12, 12, 4}};
  for (const Case& c : cases) {
    const Joke::Caption got = Joke::getCaption(c.longRoutine, c.slot);
    EXPECT_EQ(got.mTable, c.table);
    EXPECT_EQ(got.mList, c.list);
    EXPECT_EQ(got.mMessage, c.message);
  }
  // The first caption takes the counter to 999 and the second leaves it there.
  Joke::setRoutineCount(998);
  Joke::showCaption(0);
  Joke::showCaption(0);
  EXPECT_EQ(Joke::getRoutineCount(), 999u);
}

// A refusal sends the player back; a slot past the four players, from a
// peer, asks for nothing; the grant reaches the members when the answer is
// heard.
TEST_F(OmJoke, HostDecisionsRefusalsAndBadSlots) {
  Joke& joke = make<uOm091e>();
  uPlayer* first = player(0);
  uPlayer* second = player(1);
  // 4 is the first number past the player slots and -1 lies below them. A peer can send either, so
  // the request has to be dropped before the slot is used.
  for (const s32 slot : {4, 7, 255, -1}) {
    joke.onRequest(slot, 0, 0);
    EXPECT_EQ(joke.mActionNo, Joke::kActWait) << slot;
    EXPECT_EQ(joke.getSharedBits(), 0);
  }
  Joke::onPressUse(&joke, 0, 0, 0, 0.0f);
  EXPECT_EQ(joke.mActionNo, Joke::kActMove);
  // Puts the second player by hand into the event in which it waits for the host's answer, so that
  // the refusal has something to end.
  second->startEventAction(&cOmEventPL_ActPre::DTI, &joke, 0);
  joke.onRequest(1, 0, 0);
  EXPECT_EQ(second->mActionNo, 0) << "reserved: the second player goes back";
  frame();
  EXPECT_TRUE(first->isEventActionOf(&Joke::cEventMove::DTI)) << "the first player's routine runs on";
  // The prop goes during the routine: the player's event aborts.
  joke.cUnit::setState(cUnit::kStateKill);
  // The routine asks this about its prop, so a prop that is being removed stops the player from
  // going on with it.
  EXPECT_FALSE(first->checkActionPartner()) << "the player's frame then sends it to its wait";
}

TEST_F(OmJoke, ThePartnerPromptAsksThePlayersForAnyOrOneSlot) {
  Joke& joke = make<uOm091e>();
  player(0);
  // Only one player exists here, so there is nobody to send. A missing prop and a slot past the
  // players also give 0.
  EXPECT_EQ(Joke::canSendPartner(&joke, 4, 0), 0) << "no partner to send";
  EXPECT_EQ(Joke::canSendPartner(nullptr, 4, 0), 0);
  EXPECT_EQ(Joke::canSendPartner(&joke, 9, 0), 0);
}

}  // namespace

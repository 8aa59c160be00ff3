// Ladders: records and rows, the starting pose by pattern, the zones and
// prompts of each wait, the host's one reservation, the stand-up that drops
// back before frame 40, the enemy's use and its timer, the kicker's place,
// and the vertical ladder's cycles and exit height.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/cOmLadderEvent.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmLadderV.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "game/flow/param/sParameter.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Ladder = uOmLadder;

// A registered enemy kind that overrides nothing, so requestUseByEnemy can be handed a concrete
// uEnemy. No helper steps it; a test that makes one must clear its actions itself.
class tLadderEnemy : public uEnemy {
  ZE_DTI_DECLARE(tLadderEnemy)
};
ZE_DTI_DEFINE(tLadderEnemy, uEnemy, 0, 0)

class OmLadder : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The old resource root is read before it is replaced, because TearDown puts back exactly this
    // string.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // One frame is 1/30 s, so the two-second enemy timer runs for about 60 calls of frame().
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
  }
  void TearDown() override {
    // Players drop their actions first, while the ladders those events were started from still
    // exist.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (auto& l : mLadders) {
      // Ids and actions are given up while each ladder is still whole; the clear() below then
      // deletes them all.
      sObjModel::get()->releaseUnitIds(l.get());
      l->clearActions();
    }
    mLadders.clear();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A ladder at (100, 0, 200) turned a quarter (facing +x), its first action running.
  template <class T = uOm002a> T& make(u32 pattern = Ladder::kPatternLying) {
    // mLadders owns the ladder, and the returned reference holds until TearDown. Making more
    // ladders does not move it, since the vector stores pointers. Place, angle and pattern are set
    // before init() and the first step, so both already see them.
    auto* l = new T;
    mLadders.emplace_back(l);
    l->setState(cUnit::kStateActive);
    l->mPos = ZeVector3(100, 0, 200);
    l->setAngleY(1.5707964f);
    l->mPatternNo = pattern;
    l->updateLocalMatrix();
    l->updateWorldMatrix();
    sObjModel::get()->entryWorkId(l, 0, 1);
    // Entered under unit id data and owned by the host, the ladder has an entry for its shared
    // reservation to work on.
    sObjModel::get()->getEntryOf(l)->mOwner = kHost;
    l->init();
    l->setState(cUnit::kStateActive);
    l->stepAction();
    return *l;
  }
  // Returns the player of a slot, creating it on first use, and resets life and place on each
  // call. The action table is built only while it is empty. The start at x 300 is 200 from the
  // ladder, so a player found at an event's place was really moved there.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(300, 0, 200);
    return p;
  }
  // Players step before ladders. An action requested between frames is therefore taken up by the
  // player first, and the ladder sees the result within the same frame.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (auto& l : mLadders) l->moveObject();
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  // Keeps the order of the request list, which the tests rely on when they index the result. The
  // pointers are borrowed from sActionButton, and filtering by owner keeps several ladders at one
  // spot apart.
  static std::vector<const cActionButton*> promptsOf(const Ladder& l) {
    std::vector<const cActionButton*> out;
    sActionButton* buttons = sActionButton::get();
    for (u32 i = 0; i < buttons->getRequestCount(); ++i)
      if (const cActionButton* p = buttons->getRequest(i); p && p->mOwner.get() == &l) out.push_back(p);
    return out;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Ladder>> mLadders;
};

TEST_F(OmLadder, RecordsRowsAndTheCycleCount) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    const ZeDTI* parent;
    u32 rows;
    const char* first;
  };
  const Case cases[] = {
      {&uOm002a::DTI, 0x06002a00u, &uOmLadder::DTI, 9, "pawn\\om\\om002a\\model\\om002A"},
      {&uOm002b::DTI, 0x06002a01u, &uOmLadder::DTI, 9, "pawn\\om\\om002B\\model\\om002B"},
      {&uOm08c9::DTI, 0x06002a02u, &uOmLadder::DTI, 9, "pawn\\om\\om08c9\\model\\om08C9"},
      {&uOmf200::DTI, 0x06002a80u, &uOmLadderV::DTI, 6, nullptr},
      {&uOmf201::DTI, 0x06002a81u, &uOmLadderV::DTI, 6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    EXPECT_EQ(c.record->getParent(), c.parent);
    // The record itself builds the object, which is never initialised here: the row and action
    // counts must hold straight after construction.
    std::unique_ptr<Ladder> l(static_cast<Ladder*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_EQ(l->getResourceCount(), c.rows);
    if (c.first)
      EXPECT_STREQ(l->getResourceTable()[0].mpPath, c.first);
    else
      EXPECT_EQ(l->getResourceTable()[0].mpPath, nullptr) << "the vertical ladder has no motions of its own";
    EXPECT_EQ(l->getActionCount(), 7u);
  }
  EXPECT_STREQ(uOmf201().getResourceTable()[1].mpPath, "pawn\\om\\omf201\\motion\\omf201_pm");
  EXPECT_STREQ(uOmf201().getResourceTable()[5].mpPath, "pawn\\om\\omf200\\soft\\omf200") << "one shape file";
  uOmf200 v;
  // The default height of 350 is also a row in the table below, where it gives 3 cycles.
  EXPECT_EQ(v.mHeight, 350.0f);
  EXPECT_EQ(v.mLadderState, Ladder::kStateStanding);
  ZePropertyList list;
  v.registerProperties(&list);
  EXPECT_NE(list.findProperty(ZeProperty::kF32, "mHeight"), nullptr);
  EXPECT_EQ(uOm002a().mPatternNo, u32(Ladder::kPatternLying));
  struct Cycles {
    f32 height;
    s32 n;
  };
  // The rows 224 and 225 pin the step from no cycle to the first. A huge finite height is held at
  // 1000, while NaN and infinity give 0 instead of that cap.
  const Cycles cycles[] = {{630, 9},   {290, 2},  {120, 0},   {350, 3},
                           {200, 0},   {224, 0},  {225, 1},   {1e9f, 1000},
                           {std::numeric_limits<f32>::quiet_NaN(), 0}, {std::numeric_limits<f32>::infinity(), 0}};
  for (const Cycles& c : cycles) EXPECT_EQ(Ladder::climbCycles(c.height), c.n) << c.height;
}

TEST_F(OmLadder, PatternPicksThePoseAndEachWaitItsZonesAndPrompts) {
  Ladder& lying = make(Ladder::kPatternLying);
  EXPECT_EQ(lying.mActionNo, Ladder::kActWaitLying);
  EXPECT_EQ(lying.mLadderState, Ladder::kStateLying);
  EXPECT_FALSE(lying.mObjAdj.isAllSkip()) << "a lying ladder pushes";
  auto prompts = promptsOf(lying);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]->mKindNo, 33);
  EXPECT_EQ(prompts[0]->mMessage, 6);
  EXPECT_EQ(prompts[0]->mCheckCode, 0x101);
  // Slots run from 0 to 3 here, so 4 names none of them.
  EXPECT_EQ(prompts[0]->mPlayer, 4);
  struct Case {
    u32 variant;
    f32 kickZ;
  };
  const Case cases[] = {{0, -225.0f}, {1, -215.0f}, {2, -215.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // The casts give all three branches one type. The ladder classes differ, and without a common
    // type the conditional would not bind to one reference.
    Ladder& standing = c.variant == 0 ? static_cast<Ladder&>(make<uOm002a>(Ladder::kPatternStanding))
                       : c.variant == 1 ? static_cast<Ladder&>(make<uOm002b>(Ladder::kPatternStanding))
                                        : static_cast<Ladder&>(make<uOm08c9>(Ladder::kPatternStanding));
    EXPECT_EQ(standing.mActionNo, Ladder::kActWaitStanding);
    EXPECT_TRUE(standing.mObjAdj.isAllSkip());
    prompts = promptsOf(standing);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0]->mKindNo, 32);
    EXPECT_EQ(prompts[0]->mMessage, 5);
    EXPECT_EQ(prompts[1]->mKindNo, 33);
    EXPECT_EQ(prompts[1]->mMessage, 21);
    const cAreaHit* kick = nullptr;
    const cAreaHit* climb = nullptr;
    // Any zone of this ladder that is not the kick zone lands in climb, a later one replacing an
    // earlier one. That is why the flags of climb are checked again below.
    for (cAreaHit* z : sAreaHit::get()->getList())
      if (z->getOwner() == &standing) (z->mFlags == Ladder::kZoneKick ? kick : climb) = z;
    ASSERT_NE(kick, nullptr);
    ASSERT_NE(climb, nullptr);
    EXPECT_EQ(climb->mFlags, Ladder::kZoneClimb);
    const auto* box = kick->getShape()->castTo<AHShapeBoxRotate>();
    ASSERT_NE(box, nullptr);
    // The ladder stands at x 100 facing +x, so a local z of -225 lies at world x 100 - 225 = -125.
    // A zone stored in world space would fail here.
    EXPECT_EQ(kick->getPosition(), ZeVector3(0, 320, c.kickZ)) << "in the ladder's frame";
    EXPECT_FLOAT_EQ(box->getCorner(0).z - box->getCorner(2).z, 180.0f) << "the reach 150 plus 30";
    EXPECT_FLOAT_EQ(box->getCorner(1).x - box->getCorner(0).x, 160.0f);
  }
}

// The kick zone's depth is the shared parameters' ladder reach plus 30.
TEST_F(OmLadder, TheKickZoneIsTheSharedReachPlusThirtyDeep) {
  sParameter* parameters = sParameter::get();
  ASSERT_NE(parameters, nullptr);
  // Besides checking the default, this makes sure that writing the constant back later restores
  // the value found here.
  EXPECT_EQ(parameters->mLadderReach, Ladder::kLadderReach);
  // Changed before the ladder is made, because its zones already exist when make() returns. The
  // expected depth is 200 + 30 = 230.
  parameters->mLadderReach = 200.0f;
  Ladder& standing = make<uOm002a>(Ladder::kPatternStanding);
  const AHShapeBoxRotate* box = nullptr;
  for (cAreaHit* z : sAreaHit::get()->getList())
    if (z->getOwner() == &standing && z->mFlags == Ladder::kZoneKick) box = z->getShape()->castTo<AHShapeBoxRotate>();
  // Restored before the ASSERT, which leaves the test on failure and would otherwise leave 200 in
  // the shared parameters for later tests.
  parameters->mLadderReach = Ladder::kLadderReach;
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->getCorner(0).z - box->getCorner(2).z, 230.0f);
}

TEST_F(OmLadder, TheFirstOfTwoStandsItUpAndLeavingBeforeFrameFortyDropsItBack) {
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  Ladder& l = make();
  // Both presses come before any frame runs, so only their order decides: slot 0 takes the
  // reservation and slot 1 finds it gone.
  Ladder::onPressStand(&l, 0, 0, 0, 0.0f);
  Ladder::onPressStand(&l, 1, 0, 0, 0.0f);
  EXPECT_EQ(l.mActionNo, Ladder::kActStand);
  // The pattern changes to the target pose in the press itself, while mLadderState is checked for
  // the rising pose only after some frames.
  EXPECT_EQ(l.mPatternNo, u32(Ladder::kPatternStanding));
  frame();
  EXPECT_EQ(p1->mActionNo, 0) << "the second is refused";
  ASSERT_TRUE(p0->isEventActionOf(&cOmLadderEvent_stand::DTI));
  frames(4);
  // The lifter of body 0 at (82.54, 0, 152.43) of the ladder's frame, turned -90 degrees.
  const ZeVector3 expected = l.toWorld(ZeVector3(82.54f, 0, 152.43f));
  EXPECT_NEAR(p0->mPos.x, expected.x, 1e-2f);
  EXPECT_NEAR(p0->mPos.z, expected.z, 1e-2f);
  // The ladder's angle is +90 degrees, so the lifter's should be about 0. Wrapping the difference
  // lets equal headings a full turn apart still match.
  EXPECT_NEAR(cSub::wrapAngle(p0->getAngleY() - (l.getAngleY() - 1.5707964f)), 0.0f, 1e-4f);
  EXPECT_EQ(l.mbEventReady, 1);
  EXPECT_EQ(l.mLadderState, Ladder::kStateStandingUp);
  // The lifter lets go at frame 0: it falls back.
  p0->requestAction(0, uPawn::kNetFlagLocal);
  frames(2);
  EXPECT_EQ(l.mActionNo, Ladder::kActWaitLying);
  EXPECT_EQ(l.getSharedBits(), 0) << "the slot back to the host";
  // Past frame 40 it stands whatever the lifter does.
  Ladder::onPressStand(&l, 1, 0, 0, 0.0f);
  // Slot 1, refused earlier, is now accepted because the reservation was returned. The limit of
  // ten frames keeps the test from hanging if the event never gets ready.
  for (s32 i = 0; i < 10 && !l.mbEventReady; ++i) frame();
  ASSERT_EQ(l.mActionNo, Ladder::kActStand);
  // The frame is written by hand, just past the limit of 40. The same departure that dropped the
  // ladder before must now leave it standing.
  l.mMotion[0].mFrame = 41.0f;
  p1->requestAction(0, uPawn::kNetFlagLocal);
  frames(2);
  EXPECT_EQ(l.mActionNo, Ladder::kActWaitStanding);
  EXPECT_EQ(l.mLadderState, Ladder::kStateStanding);
}

// Each motion mark as it rises plays its sound of the ladder's own set, at
// the ladder: 0x4, 0x8, 0x1 and 0x2 sounds 0-3; a mark held on plays once.
TEST_F(OmLadder, EachRisingMotionMarkPlaysItsSoundOfTheLaddersSet) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  // The sound engine reads a played set until it shuts down, after the
  // fixture: the set outlives it, held here and never given back.
  static rSoundRequest set;
  set.addRef();
  Ladder& l = make();
  l.mSoundResource.set(&set);
  const struct {
    u32 mBits;
    s32 mSound;
  } marks[] = {{0x4, 0}, {0x8, 1}, {0x1, 2}, {0x2, 3}};
  for (const auto& m : marks) {
    SCOPED_TRACE(m.mBits);
    const u32 played = sound->mSeRequestNum;
    // The mark is written straight into the motion layer, so no motion file is needed.
    l.mMotion[0].mSequence[0] = m.mBits;
    l.moveObject();
    ASSERT_EQ(sound->mSeRequestNum, played + 1);
    EXPECT_EQ(sound->mLastSe.mRequest, m.mSound);
    EXPECT_EQ(sound->mLastSe.mpResource, &set);
    EXPECT_EQ(sound->mLastSe.mPos[0], l.mPos.x);
    // Written again so that the mark is surely present for the second step; with no rise between
    // the two steps, the request count must stay put.
    l.mMotion[0].mSequence[0] = m.mBits;
    l.moveObject();
    EXPECT_EQ(sound->mSeRequestNum, played + 1) << "a mark held on plays again";
    // A step with no marks lets the next row begin from a clean rise.
    l.mMotion[0].mSequence[0] = 0;
    l.moveObject();
  }
  l.mSoundResource.release();
}

TEST_F(OmLadder, EnemyUseIsRefusedForTwoSecondsAndTheTimerIsSetEvenWhenBusy) {
  Ladder& l = make();
  tLadderEnemy enemy;
  enemy.setState(cUnit::kStateActive);
  // The null call comes first, and the next call succeeds, which shows that null neither takes the
  // slot nor starts the timer.
  EXPECT_FALSE(l.requestUseByEnemy(nullptr));
  EXPECT_TRUE(l.requestUseByEnemy(&enemy));
  EXPECT_EQ(l.mActionNo, Ladder::kActStand);
  EXPECT_FLOAT_EQ(l.mEnemyUseTimer, 2.0f);
  // With the slot handed back, the running timer is the only thing left to refuse the next
  // request.
  l.returnSharedToHost();
  EXPECT_FALSE(l.requestUseByEnemy(&enemy)) << "within 2 s";
  // 61 frames of 1/30 s make about 2.03 s, one frame more than needed, so rounding cannot leave a
  // remainder.
  frames(61);
  EXPECT_EQ(l.mEnemyUseTimer, 0.0f) << "counted down, held at 0";
  // The ladder is being stood up: refused, but the slot was taken and the timer set.
  l.mLadderState = Ladder::kStateStandingUp;
  EXPECT_FALSE(l.requestUseByEnemy(&enemy));
  EXPECT_FLOAT_EQ(l.mEnemyUseTimer, 2.0f);
  l.returnSharedToHost();
  // Standing: the enemy climbs.
  frames(61);
  // Puts the ladder in its standing wait directly, and the step runs that action, so the next
  // request meets a standing ladder.
  l.requestAction(Ladder::kActWaitStanding, uPawn::kNetFlagLocal);
  l.stepAction();
  EXPECT_TRUE(l.requestUseByEnemy(&enemy));
  EXPECT_EQ(l.mActionNo, Ladder::kActClimb);
  // The enemy is a local that dies before TearDown runs, so its actions are dropped while the
  // ladder still exists.
  enemy.clearActions();
}

TEST_F(OmLadder, AKickStandsTheKickerOnTheLedgeAtTheTop) {
  uPlayer* p0 = player(0);
  Ladder& l = make(Ladder::kPatternStanding);
  Ladder::onPressKick(&l, 0, 0, 0, 0.0f);
  EXPECT_EQ(l.mActionNo, Ladder::kActKick);
  // As with standing up, the press already sets the pattern for the pose to come, here lying.
  EXPECT_EQ(l.mPatternNo, u32(Ladder::kPatternLying));
  frame();
  ASSERT_TRUE(p0->isEventActionOf(&cOmLadderEvent_kick::DTI));
  frames(4);
  const ZeVector3 stand = l.toWorld(ZeVector3(0, 320, -237.5f));
  // Local z -237.5 becomes world x 100 - 237.5 = -137.5, far from the player's start at 300.
  EXPECT_NEAR(p0->mPos.x, stand.x, 1e-2f);
  EXPECT_NEAR(p0->mPos.y, 320.0f, 1e-2f);
  EXPECT_EQ(l.mLadderState, Ladder::kStateKicked);
}

TEST_F(OmLadder, VerticalLadderClimbsItsCyclesAndFreesItselfForASecondClimber) {
  struct Case {
    f32 height;
    s32 cycles;
  };
  const Case cases[] = {{630, 9}, {120, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    uPlayer* p0 = player(0);
    uOmf200& v = make<uOmf200>();
    // Set after make() has run init and the first action, so the climb has to use the height as it
    // is when the player presses.
    v.mHeight = c.height;
    EXPECT_EQ(v.mActionNo, Ladder::kActWaitV);
    Ladder::onPressClimbV(&v, 0, 0, 0, 0.0f);
    EXPECT_EQ(v.mActionNo, Ladder::kActClimbV);
    frame();
    // Valid only while this event runs on the player; the loop below therefore checks the event
    // again after each frame before reading through it.
    auto* climb = static_cast<const cOmLadderEventV_climb*>(p0->mEventAction.get());
    ASSERT_TRUE(p0->isEventActionOf(&cOmLadderEventV_climb::DTI));
    const ZeVector3 start = v.toWorld(ZeVector3(0, 0, 40));
    s32 highest = 0;
    f32 top = 0.0f;
    // Thirty frames bound the climb. The values kept are those of the last frame still climbing,
    // since the event is gone once the player leaves it.
    for (s32 i = 0; i < 30 && p0->isEventActionOf(&cOmLadderEventV_climb::DTI); ++i) {
      frame();
      if (p0->isEventActionOf(&cOmLadderEventV_climb::DTI)) {
        highest = climb->mCycle;
        top = p0->mPos.y;
      }
    }
    EXPECT_EQ(highest, c.cycles);
    // For 630 the exit is at 0 + 630 - 150 = 480. For 120 it is -30, below the start, and no cycle
    // is climbed.
    EXPECT_NEAR(top, start.y + c.height - 150.0f, 1e-3f) << "the exit height";
    EXPECT_NEAR(p0->mPos.x, start.x, 1e-2f);
    EXPECT_EQ(p0->mActionNo, 0);
    // The ladder gets two more frames to notice that its climber has left.
    frames(2);
    EXPECT_EQ(v.mActionNo, Ladder::kActWaitV) << "back to its wait at the climb's end";
    p0->clearActions();
  }
}

}  // namespace

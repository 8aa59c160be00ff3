// The switch family: class records and rows, the waiting prompts and boxes,
// a press offline through on and off, the timer modes, the hold switch, the
// paired hold, the stage hints, the host's refusals of bad requests, class
// mismatches and the pulley's round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOmSwitch3.h"
#include "game/object/uOmKickSwitch.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Sw = uOmSwitch;

// The linked callback counts its calls on a test object.
class tSwitchTarget : public uObjModel {
  ZE_DTI_DECLARE(tSwitchTarget)
public:
  // A target that is null or of another class gives 0 and counts nothing, so mCalls proves both
  // that the callback ran and that it got the linked object. A test sets mAnswer to 0 to play a
  // callback that refuses; the default 1 lets the switch go on.
  static s32 count(cUnit* target, s32 arg) {
    auto* t = target ? target->castTo<tSwitchTarget>() : nullptr;
    if (!t) return 0;
    ++t->mCalls;
    t->mLastArg = arg;
    return t->mAnswer;
  }
  s32 mCalls = 0;
  s32 mLastArg = 0;
  s32 mAnswer = 1;
};
ZE_DTI_DEFINE(tSwitchTarget, uObjModel, 0, 0)

// A player of character 1: a main player, whose hold the pair counts.
class tMainPlayer : public tPlainPlayer {
  ZE_DTI_DECLARE(tMainPlayer)
};
// The paired hold counts a main player's hold, and the session test checks through getKindGroup
// that this record falls in group 0 or 1. A tPlainPlayer does not stand in for it there.
ZE_DTI_DEFINE(tMainPlayer, tPlainPlayer, 0, 0x0f000100)

class tLeverEnemy : public uEnemy {
  ZE_DTI_DECLARE(tLeverEnemy)
};
ZE_DTI_DEFINE(tLeverEnemy, uEnemy, 0, 0)

class OmSwitch : public cooptest::CoopWorld {
protected:
  // The resource root, the frame time and the stage live in singletons, so each is set here before
  // a test builds a switch. At 1/30 s a frame, a time of 0.5 s is 15 frames and a glide of 0.1 s
  // is 3, which the frame counts in the tests rely on.
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    setStage(100);
  }
  // The order matters: the players drop their actions while the switches those actions may name as
  // partner still exist, then each switch gives up its unit id and its own actions, and the lists
  // are emptied last. The base class tears its world down after that, so no id or action outlives
  // its object.
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->clearActions();
        if (uPlIntel* intel = p->mpPlIntel.get()) {
          intel->kill();
          p->mpPlIntel.clear();
        }
      }
    for (auto& sw : mSwitches) {
      sObjModel::get()->releaseUnitIds(sw.get());
      sw->clearActions();
    }
    mSwitches.clear();
    for (auto& sw : mKicks) {
      sObjModel::get()->releaseUnitIds(sw.get());
      sw->clearActions();
    }
    mKicks.clear();
    // The held words belong to a singleton; a button left down here would be read as held by the
    // next test's player.
    if (sNoxPad* pads = sNoxPad::get()) pads->mOn[0] = pads->mOn[1] = 0;
    cNoxMainState::get()->mSystemFlag = 0;
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // The stage is global. A switch that picks its mode or prompts by stage reads it while it is
  // being set up, so call this before make() when the stage matters to the case.
  static void setStage(s32 stage) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage; }
  // An object at the point and yaw with a network entry the host drives
  // (the reservation byte lives there), its first action running.
  static void place(uObjModel& object, const ZeVector3& pos, f32 yaw) {
    object.setState(cUnit::kStateActive);
    object.mPos = pos;
    object.setAngleY(yaw);
    object.updateLocalMatrix();
    object.updateWorldMatrix();
    sObjModel::get()->entryWorkId(&object, 0, 1);
    sObjModel::get()->getEntryOf(&object)->mOwner = kHost;
    object.init();
    // The test tree has no model: the unit was refused; it runs on here.
    object.setState(cUnit::kStateActive);
    object.stepAction();
  }
  // A switch at (100, 0, 200) facing +z.
  template <class T> T& make(ZeVector3 pos = ZeVector3(100, 0, 200)) {
    // The list owns the switch and the reference stays good when the list grows, since the vector
    // moves pointers and not objects. A switch constructor resets the shared pair and hold
    // statics, so a test that writes them has to do so after its last make().
    auto* sw = new T;
    mSwitches.emplace_back(sw);
    place(*sw, pos, 0.0f);
    return *sw;
  }
  // A kick switch at (100, 0, 200) turned a quarter.
  template <class T> T& makeKick() {
    auto* sw = new T;
    mKicks.emplace_back(sw);
    // A yaw of -1.5707964 turns the facing from +z to (sin, cos) = (-1, 0), so this switch looks
    // toward -x. A standing point that ignored the switch's yaw would then show up as an error on
    // the wrong axis.
    place(*sw, ZeVector3(100, 0, 200), -1.5707964f);
    return *sw;
  }
  // A player already in the slot is reused and `record` is then ignored; it counts just for the
  // call that creates the player. Life, body and position are reset on each call but the running
  // action is not. The start point is 200 in front of the default switch, so being moved to the
  // standing point is plain to see.
  uPlayer* player(s32 slot, u8 body = 0, ZeDTI* record = &tPlainPlayer::DTI) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(record, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mSex = body;
    p->mPos = ZeVector3(100, 0, 400);
    return p;
  }
  // The player's pad on port `slot`, so its held word is pad `slot`'s.
  void givePad(uPlayer* p) {
    // Needed where a test works through held buttons. The intel is created once per player, and
    // TearDown kills it before the switches go.
    if (!p->mpPlIntel.get()) p->mpPlIntel = uPlIntel::create(p);
    if (cPad* pad = p->getIntelPad()) pad->mPortNo = p->mPlayerNo;
  }
  // Players step before switches, so a switch sees in the same frame what its player's event has
  // just done. Kick switches come last and have no state flag to clear. Enemies and network
  // traffic are not stepped; tests that need them drive them by hand.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    for (auto& sw : mSwitches) {
      // Clearing this flag ahead of the move is what limits hasChangedTo() to the frame that wrote
      // the state. Without it, a write from an earlier frame would still read as a change.
      sw->mbStateSet = 0;
      sw->moveObject();
      sw->moveAfter();
    }
    for (auto& sw : mKicks) sw->moveObject();
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  // Frames until the switch runs the action, at most n.
  bool runTo(Sw& sw, s32 action, s32 n = 60) {
    for (s32 i = 0; i < n && sw.mActionNo != action; ++i) frame();
    return sw.mActionNo == action;
  }
  static const cActionButton* prompt(const cOmPromptRef& ref) { return ref.get(); }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Sw>> mSwitches;
  std::vector<std::unique_ptr<uOmKickSwitch>> mKicks;
};

TEST_F(OmSwitch, ClassRecordsRowsAndConstructorDefaults) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    const char* parent;
    u32 rows;
    const char* model;
    const char* motion;  // the object's list, slot 0
    const char* effect;  // null: a row of no path
  };
  const Case cases[] = {
      {&uOm08bc::DTI, 0x0608bc00u, "uOmSwitch", 9, "pawn\\om\\om08bc\\model\\om08BC",
       "pawn\\om\\om08bc\\motion\\om08bc", "effect\\cef\\om\\om08bc"},
      {&uOm08f3::DTI, 0x0608bc02u, "uOmSwitch", 9, "pawn\\om\\om08f3\\model\\om08F3",
       "pawn\\om\\om08f3\\motion\\om08f3", "effect\\cef\\om\\om08f3"},
      {&uOm08ec::DTI, 0x0608bc03u, "uOmSwitchPulley", 8, "pawn\\om\\om08ec\\model\\om08EC",
       "pawn\\om\\om08ec\\motion\\om08ec", "effect\\cef\\om\\om08ec"},
      {&uOm08de::DTI, 0x0608bc07u, "uOmSwitchPulley", 8, "pawn\\om\\om08de\\model\\om08de",
       "pawn\\om\\om08de\\motion\\om08de", nullptr},
      {&uOm08dc::DTI, 0x0608bc08u, "uOmSwitchPulley", 8, "pawn\\om\\om08dc\\model\\om08dc",
       "pawn\\om\\om08ec\\motion\\om08ec", nullptr},
  };
  // Dirty statics: every constructor puts them back.
  Sw::sPair[0] = Sw::sPair[1] = 1;
  // Slot 2 stands for the hold array, which is indexed by player slot, while sPair is indexed by
  // the place in the pair and has two entries.
  Sw::sHolding[2] = 1;
  Sw::sbBothDone = 1;
  Sw::sbReleaseAllowed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    EXPECT_STREQ(c.record->getParent()->getName(), c.parent);
    // The instance comes from the class record, as a spawn by id would make it, and the pointer
    // deletes it at the end of the case. The const_cast is there because newInstance() is not
    // const.
    std::unique_ptr<Sw> sw(static_cast<Sw*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_NE(sw, nullptr);
    // Or-ing the values gives 0 only if each of them is 0, so one check covers the group. The
    // release flag is the odd one out: its rest value is 1.
    EXPECT_EQ(Sw::sPair[0] | Sw::sPair[1] | Sw::sHolding[2] | Sw::sbBothDone, 0);
    EXPECT_EQ(Sw::sbReleaseAllowed, 1);
    ASSERT_EQ(sw->getResourceCount(), c.rows);
    const uWork::ResourceRow* rows = sw->getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, c.model);
    EXPECT_STREQ(rows[1].mpPath, c.motion);
    EXPECT_EQ(std::string(rows[2].mpPath), std::string(c.motion) + "_pm");
    EXPECT_EQ(std::string(rows[3].mpPath), std::string(c.motion) + "_pf");
    // The tables end alike but differ in length: the effect row is last and the hit row just
    // before it. With 9 rows these are rows 8 and 7, with 8 rows they are 7 and 6.
    const u32 last = c.rows - 1;
    EXPECT_EQ(rows[last].mpPath == nullptr, c.effect == nullptr);
    if (c.effect) {
      EXPECT_STREQ(rows[last].mpPath, c.effect);
    }
    EXPECT_EQ(rows[last - 1].mpPath, nullptr) << "no hit file";
    EXPECT_EQ(sw->getActionCount(), 7u);
    EXPECT_EQ(sw->mUnitMode, Sw::kModeSwitch);
    EXPECT_EQ(sw->mPressArt, 71);
    EXPECT_EQ(sw->mOffPressArt, 71);
    EXPECT_EQ(sw->mPartnerArt, 114);
    EXPECT_EQ(sw->mOffPartnerArt, 114);
    EXPECT_EQ(sw->mTimerStart, 0.0f);
    EXPECT_EQ(sw->mLife, 1);
    EXPECT_EQ(sw->mPairIndex, -1);
    EXPECT_EQ(sw->mHolderNo, -1);
  }
  // The pulley's table swaps the on, wait, off and message rows.
  uOm08ec pulley;
  uOm08bc plain;
  const s32 pulleyRows[] = {0, 3, 4, 5, 6};
  for (s32 n : pulleyRows) EXPECT_NE(pulley.getActionTable()[n].mpClass, plain.getActionTable()[n].mpClass) << n;
  // The wait for turning off is shared: row 1 of the pulley's table still names the plain switch's
  // class, so a change to that action reaches the pulleys too.
  EXPECT_EQ(pulley.getActionTable()[1].mpClass, &Sw::cActWaitToOff::DTI);
}

// The placed-object system marks a spawn of a placement recorded as used:
// the switch comes back on, holding its on pose, and reads on.
TEST_F(OmSwitch, APlacementRecordedAsUsedComesBackOn) {
  // Built by hand and not by make(), because make() runs init() at once and both flags must be set
  // before init() reads them.
  auto* sw = new uOm08bc;
  mSwitches.emplace_back(sw);
  sw->mbUsed = 1;
  sw->mbStayOn = 1;
  place(*sw, ZeVector3(100, 0, 200), 0.0f);
  EXPECT_EQ(sw->mActionNo, Sw::kActSwitchWait);
  EXPECT_EQ(sw->getSwitchState(), 1);
  EXPECT_TRUE(sw->getOmFlag());
  EXPECT_EQ(sw->mpPressPrompt.get(), nullptr) << "no press prompt while on";
  // The start time is 0 here, which turns a plain switch off in its first frame on; mbStayOn is
  // what keeps this one on through the three frames.
  frames(3);
  EXPECT_EQ(sw->mActionNo, Sw::kActSwitchWait);
  EXPECT_EQ(sw->getSwitchState(), 1);
}

TEST_F(OmSwitch, WaitingBoxesAndPromptsByVariantPairAndStage) {
  Sw& sw = make<uOm08bc>();
  ASSERT_EQ(sw.mActionNo, Sw::kActWaitToOn);
  cAreaHit* zone = sw.mpAreaHit.get();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->mFlags, 0xb200010u);
  EXPECT_EQ(zone->getShapeType(), 5);
  // No joint 0 without a model: the local point is the origin.
  EXPECT_NEAR(zone->mPosition.x, 0.0f, 1e-4f);
  EXPECT_NEAR(zone->mPosition.y, -95.0f, 1e-4f);
  EXPECT_NEAR(zone->mPosition.z, 50.0f, 1e-4f);
  EXPECT_NEAR(zone->mCheckAngle, 3.1415927f, 1e-5f);
  // The range is the full opening, twice a half angle of 80 degrees: 160 degrees or about 2.79
  // radians, centred on the half turn in mCheckAngle.
  EXPECT_NEAR(zone->mCheckRange, 2.0f * 80.0f * 3.1415927f / 180.0f, 1e-5f);
  const cActionButton* press = prompt(sw.mpPressPrompt);
  const cActionButton* partner = prompt(sw.mpPartnerPrompt);
  ASSERT_TRUE(press && partner);
  EXPECT_EQ(press->mEnable, 1);
  EXPECT_EQ(press->mPlayer, 4);
  EXPECT_EQ(press->mKindNo, 33);
  EXPECT_EQ(press->mMode, 1);
  EXPECT_EQ(press->mCheckCode, 0x101);
  EXPECT_EQ(press->mMessage, 71);
  EXPECT_EQ(partner->mMode, 3);
  EXPECT_EQ(partner->mCheckCode, 0x104);
  EXPECT_EQ(partner->mMessage, 114);
  EXPECT_EQ(sw.mState, 0);
  // place() steps the action directly and does not go through frame(), so the flag that the wait's
  // start raised has not been cleared yet.
  EXPECT_TRUE(sw.hasChangedTo(0)) << "written by the wait's start";
  // Art 104 hides the partner prompt whatever the partner could do.
  sw.setPressArt(104);
  EXPECT_EQ(prompt(sw.mpPressPrompt)->mMessage, 104);
  EXPECT_EQ(Sw::canOrderPartnerOn(&sw, 4, 0), 0);

  // Variant 2 stands its box 140 lower; the pair takes the co-op prompt id and
  // drops the partner prompt, except in stage 204.
  struct Case {
    s32 stage;
    bool paired;
    s32 pressId;
    u8 partnerEnable;
  };
  // The id 260 is 0x104, the code the partner prompt carries on an unpaired switch. In a pair the
  // press prompt takes it over and the partner prompt is disabled. The last row shows that stage
  // 204 keeps the unpaired layout although the switch is paired.
  const Case cases[] = {{100, false, 0x101, 1}, {100, true, 260, 0}, {204, true, 0x101, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 10 + c.paired);
    setStage(c.stage);
    Sw& other = make<uOm08f3>();
    EXPECT_NEAR(other.mpAreaHit.get()->mPosition.y, -145.0f, 1e-4f);
    // The script pairs it before the wait's first move.
    if (c.paired) other.mpPair = &sw;
    // make() has already started the wait with no pair set, so the wait is requested afresh for
    // its prompts to be laid out with the pair known. The unpaired case goes the same way to keep
    // the rows comparable.
    other.requestAction(Sw::kActWaitToOn, uPawn::kNetFlagLocal);
    frame();
    EXPECT_EQ(prompt(other.mpPressPrompt)->mCheckCode, c.pressId);
    EXPECT_EQ(prompt(other.mpPartnerPrompt)->mEnable, c.partnerEnable);
  }

  // Waiting to be turned off: the wide box in front; its press disables.
  uPlayer* p = player(0);
  sw.requestAction(Sw::kActWaitToOff, uPawn::kNetFlagLocal);
  frame();
  EXPECT_EQ(sw.mpAreaHit.get(), nullptr) << "the on-wait's box is gone";
  // This action's box is not published in mpAreaHit, so it is looked up in the area list by its
  // owner.
  const cAreaHit* off = nullptr;
  for (cAreaHit* z : sAreaHit::get()->getList())
    if (z->getOwner() == &sw) off = z;
  ASSERT_NE(off, nullptr);
  EXPECT_NEAR(off->mPosition.z, 100.0f, 1e-4f);
  EXPECT_NEAR(off->mPosition.y, -5.0f, 1e-4f);
  Sw::onPressOff(&sw, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(sw.mActionNo, Sw::kActDisable);
  bool listed = false;
  for (cAreaHit* z : sAreaHit::get()->getList()) listed = listed || z->getOwner() == &sw;
  EXPECT_FALSE(listed) << "the disabled switch shows nothing";
  (void)p;
}

// An offline press: the player is placed by the table and presses; the
// switch turns on, and with a start time of 0 turns off the next frame.
TEST_F(OmSwitch, OfflinePressPlacesThePlayerTurnsOnAndOffAndCallsBack) {
  struct Case {
    u8 body;
    ZeVector3 offset;
  };
  // Where the player must stand relative to the switch, by body. With the switch at (100, 0, 200),
  // body 0 ends at (99.862, 0, 276.304) and body 1 at (100, 0, 279).
  const Case cases[] = {{0, ZeVector3(-0.138f, 0, 76.304f)}, {1, ZeVector3(0, 0, 79)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Sw& sw = make<uOm08bc>();
    tSwitchTarget target;
    target.setState(cUnit::kStateActive);
    sw.mpCallbackTarget = &target;
    sw.mCallback = &tSwitchTarget::count;
    sw.mCallbackArg = 7;
    uPlayer* p = player(0, c.body);
    // The calls stand in for the prompt's callback, with the presser's slot as second argument.
    // Offline there is no round trip: the request is granted inside the call, so the action and
    // the slot's bit can be read before any frame runs.
    Sw::onPressOn(&sw, 0, 0, 0, 0.0f);
    EXPECT_TRUE(p->isEventActionOf(&cOmEventPL_ActPre::DTI)) << "the pre-event first";
    EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOn) << "the host granted at once";
    // Bit n of the shared byte reserves the switch for slot n, so slot 0 gives 0x01.
    EXPECT_EQ(sw.getSharedBits(), 0x01);
    frame();
    EXPECT_TRUE(p->isEventActionOf(&Sw::cEventSwitchOn::DTI));
    EXPECT_EQ(target.mCalls, 1) << "the on action's start";
    // The glide lasts 0.1 s, which is 3 frames at 30 a second, so four frames are enough to reach
    // the standing point and start the press motion.
    frames(4);
    EXPECT_NEAR(p->mPos.x, 100.0f + c.offset.x, 1e-3f);
    EXPECT_NEAR(p->mPos.z, 200.0f + c.offset.z, 1e-3f);
    // A half turn may come out as plus or minus pi, which is the same heading; the absolute value
    // accepts both.
    EXPECT_NEAR(std::fabs(p->getAngleY()), 3.1415927f, 1e-4f) << "facing the switch";
    EXPECT_EQ(p->mMotion[0].mMotionNo, Sw::kPlPress);
    // The switch's motion cannot play: it counts as ended, the switch is on.
    ASSERT_TRUE(runTo(sw, Sw::kActSwitchWait));
    EXPECT_EQ(sw.mState, 1);
    EXPECT_TRUE(sw.hasChangedTo(1)) << "in the frame that wrote it";
    sw.mbMute = 1;
    EXPECT_FALSE(sw.hasChangedTo(1));
    sw.mbMute = 0;
    frame();
    EXPECT_EQ(target.mCalls, 2) << "the on action's end";
    EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOff) << "start time 0: off in the first frame on";
    frame();
    // The state is still 1 here, as the check after the next frame shows, so a false answer comes
    // from the cleared flag and not from the value.
    EXPECT_FALSE(sw.hasChangedTo(1)) << "nothing wrote it this frame";
    // A motion that plays: the state goes at its event bit, the action at its end.
    sw.mMotion[0].mFrameMax = 30.0f;
    sw.mMotion[0].mState = 0;
    sw.mMotion[0].mSequence[0] = 0;
    frame();
    EXPECT_EQ(sw.mState, 1);
    sw.mMotion[0].mSequence[0] = 1;
    frame();
    EXPECT_EQ(sw.mState, 0);
    EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOff);
    EXPECT_EQ(target.mCalls, 2);
    sw.mMotion[0].mState = uModel::Motion::kStateReachedEnd;
    frame();
    EXPECT_EQ(sw.mActionNo, Sw::kActWaitToOn);
    EXPECT_EQ(target.mCalls, 3) << "the off action's end";
    EXPECT_EQ(target.mLastArg, 7);
    EXPECT_EQ(p->mActionNo, 0);
    // The target lives on the stack of this pass while the switch stays in the fixture's list
    // until TearDown, so the link has to go before the target does.
    sw.mpCallbackTarget.clear();
  }
}

TEST_F(OmSwitch, OnTimeStayOnAndTheOffTrigger) {
  struct Case {
    s32 mode;
    f32 start;
    u8 stayOn;
    u8 triggerAt;  // frame of the off trigger (0: never)
    s32 offAfter;  // frames in action 4 before action 5 (-1: stays on)
  };
  // At 1/30 s a frame the start time of 0.5 s runs out after 15 frames. The second row has the
  // same time but stays on. In the trigger mode a start time of 0 does not count as run out: the
  // third row never leaves, and the fourth leaves in frame 20, the one that raises the trigger.
  const Case cases[] = {
      {Sw::kModeSwitch, 0.5f, 0, 0, 15},
      {Sw::kModeSwitch, 0.5f, 1, 0, -1},
      {Sw::kModeOffTrigger, 0.0f, 0, 0, -1},
      {Sw::kModeOffTrigger, 0.0f, 0, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.start << " " << int(c.stayOn) << " " << int(c.triggerAt));
    Sw& sw = make<uOm08bc>();
    sw.mUnitMode = c.mode;
    sw.mTimerStart = c.start;
    sw.mbStayOn = c.stayOn;
    // The on state is entered directly, with no player or press involved. The frame that follows
    // starts the action, so the count below begins with the first full frame on.
    sw.requestAction(Sw::kActSwitchWait, uPawn::kNetFlagLocal);
    frame();
    ASSERT_EQ(sw.mActionNo, Sw::kActSwitchWait);
    EXPECT_EQ(sw.mLife, c.mode == Sw::kModeOffTrigger ? 0 : 1);
    s32 off = -1;
    for (s32 n = 1; n <= 40 && off < 0; ++n) {
      // The trigger is up for a single frame, and that has to be enough to turn the switch off.
      sw.mbOffTrigger = c.triggerAt && n == c.triggerAt ? 1 : 0;
      frame();
      if (sw.mActionNo == Sw::kActSwitchOff) off = n;
    }
    EXPECT_EQ(off, c.offAfter);
  }
}

// At 60 frames a second every unit's delta time is half a base frame and the
// frame's seconds a sixtieth: the on-time and the glides to the standing
// points count seconds, not seconds times the delta time (half speed).
TEST_F(OmSwitch, TimersAndGlidesCountSecondsAtSixtyFramesASecond) {
  sFps::get()->mDeltaSec = 1.0f / 60.0f;
  Sw& timed = make<uOm08bc>();
  // The tests keep delta time and frame seconds apart on purpose: 0.5 s at a sixtieth a frame is
  // 30 frames, while seconds scaled once more by this 0.5 would take 60. The loop's limit of 100
  // leaves room to see such a value.
  timed.mDeltaTime = 0.5f;
  timed.mTimerStart = 0.5f;
  timed.requestAction(Sw::kActSwitchWait, uPawn::kNetFlagLocal);
  frame();
  ASSERT_EQ(timed.mActionNo, Sw::kActSwitchWait);
  s32 onFrames = 0;
  while (onFrames < 100 && timed.mActionNo == Sw::kActSwitchWait) {
    frame();
    ++onFrames;
  }
  EXPECT_NEAR(onFrames, 30, 1) << "half a second on";
  // The press and the kick glide 0.1 s (6 frames) to their points.
  Sw& pressed = make<uOm08bc>(ZeVector3(600, 0, 200));
  uOmKickSwitch& kicked = makeKick<uOm08d5>();
  struct Case {
    s32 slot;
    ZeVector3 at;
  };
  const Case cases[] = {{0, ZeVector3(600, 0, 400)}, {1, ZeVector3(100, 0, 400)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    uPlayer* p = player(c.slot);
    p->mPos = c.at;
    p->mDeltaTime = 0.5f;
    if (c.slot == 0)
      Sw::onPressOn(&pressed, 0, 0, 0, 0.0f);
    else
      uOmKickSwitch::onPressKick(&kicked, 1, 0, 0, 0.0f);
    // This frame takes the player from the pre-event into the event itself, so it is not counted
    // as part of the glide.
    frame();
    const u32 motion = c.slot == 0 ? Sw::kPlPress : uOmKickSwitch::kPlKick;
    s32 glide = 0;
    while (glide < 30 && p->mMotion[0].mMotionNo != motion) {
      frame();
      ++glide;
    }
    // The glide should take 6 frames. The bounds allow for the frames in which it starts and ends,
    // yet shut out the 12 that a half-speed glide would need.
    EXPECT_GE(glide, 5);
    EXPECT_LE(glide, 8) << "a glide of 0.1 s";
  }
}

TEST_F(OmSwitch, HoldSwitchStaysOnWhileHeldAndTheHighestReleaseWins) {
  Sw& sw = make<uOm08bc>();
  sw.mUnitMode = Sw::kModeHold;
  uPlayer* p = player(0);
  givePad(p);
  ASSERT_NE(p->getIntelPad(), nullptr);
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  // The button must be down before the press; otherwise the event would find it released and let
  // go at once, and the hold would never be seen.
  pads->mOn[0] = Sw::kHoldButton;
  Sw::onPressOn(&sw, 0, 0, 0, 0.0f);
  frames(10);
  EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOn) << "a hold switch stays in its on action";
  EXPECT_EQ(sw.mState, 1);
  EXPECT_EQ(p->mMotion[0].mMotionNo, Sw::kPlHold);
  frames(30);
  EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOn) << "no countdown";
  pads->mOn[0] = 0;
  frame();
  frame();
  EXPECT_EQ(sw.mActionNo, Sw::kActSwitchOff);
  EXPECT_EQ(sw.getRunningAction()->getPartner(), p) << "with the player who let go";

  // Two releases in one frame: the highest slot.
  Sw& two = make<uOm08bc>();
  uPlayer* q = player(1);
  uPlayer* r = player(2);
  two.mUnitMode = Sw::kModeHold;
  two.mState = 1;
  // An old value of 1 with a current value of 0 is what the switch takes for a release. Both slots
  // are given one by hand, with no events running.
  for (s32 slot : {1, 2}) two.mHoldOld[slot] = 1, two.mHold[slot] = 0;
  // The switch is stepped alone and once, because another pass could go on to slot 1. Slot 2's old
  // value is used up, while slot 1 keeps its 1 and so its release is still pending.
  two.moveObject();
  two.stepAction();
  EXPECT_EQ(two.mActionNo, Sw::kActSwitchOff);
  EXPECT_EQ(two.getRunningAction()->getPartner(), r);
  EXPECT_EQ(two.mHoldOld[2], 0);
  EXPECT_EQ(two.mHoldOld[1], 1) << "the lower slot is left for a later frame";
  (void)q;
}

TEST_F(OmSwitch, APlayerLeavingItsEventBeforeTheMotionSendsTheSwitchBack) {
  Sw& sw = make<uOm08bc>();
  uPlayer* p = player(0);
  Sw::onPressOn(&sw, 0, 0, 0, 0.0f);
  frame();
  ASSERT_TRUE(p->isEventActionOf(&Sw::cEventSwitchOn::DTI));
  // Action 0 replaces the event before the switch has come on. The switch has to notice by itself
  // that its player is gone, undo the on action and free the slot, or nobody could use it again.
  p->requestAction(0, uPawn::kNetFlagLocal);  // hit, or another event
  frames(2);
  EXPECT_EQ(sw.mActionNo, Sw::kActWaitToOn);
  EXPECT_EQ(sw.mState, 0);
  EXPECT_EQ(sw.getSharedBits(), 0) << "the slot back to the host";
}

// Two players hold a switch each; once both hold, both turn on.
TEST_F(OmSwitch, PairedHoldTurnsBothOnOnlyOnceBothHoldAndReleasesThenCountForNothing) {
  Sw& a = make<uOm08bc>();
  Sw& b = make<uOm08bc>(ZeVector3(400, 0, 200));
  // Linked after both switches are made, as the constructors reset the shared statics. Each needs
  // the other as its pair and its own index, 0 or 1, to tell the two halves of sPair apart.
  a.mpPair = &b, a.mPairIndex = 0;
  b.mpPair = &a, b.mPairIndex = 1;
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1, 1);
  Sw::onPressOn(&a, 0, 0, 0, 0.0f);
  frames(10);
  EXPECT_EQ(Sw::sHolding[0], 1);
  EXPECT_EQ(a.getPairState(), 1);
  EXPECT_EQ(a.mHolderNo, 0);
  EXPECT_EQ(Sw::sbBothDone, 0) << "one hold forwards nothing";
  EXPECT_EQ(a.mActionNo, Sw::kActSwitchOn);
  EXPECT_EQ(p0->mMotion[0].mMotionNo, Sw::kPlHold);
  EXPECT_NE(p0->mStatus & 0x40u, 0u);
  Sw::onPressOn(&b, 1, 0, 0, 0.0f);
  // The loop stops in the frame that sets the flag, so the state right after the decision can be
  // read before the players start letting go.
  for (s32 i = 0; i < 10 && !Sw::sbBothDone; ++i) frame();
  EXPECT_EQ(Sw::sbBothDone, 1);
  EXPECT_EQ(Sw::sbReleaseAllowed, 0);
  EXPECT_EQ(a.mbBothHeld, 1);
  // A release now changes nothing.
  a.onRequest(0, Sw::kWhatRelease, 0);
  EXPECT_EQ(Sw::sHolding[0], 1);
  EXPECT_EQ(a.mActionNo, Sw::kActSwitchOn);
  frame();
  EXPECT_EQ(p0->mMotion[0].mMotionNo, Sw::kPlLetGo);
  EXPECT_EQ(p1->mMotion[0].mMotionNo, Sw::kPlLetGo);
  EXPECT_TRUE(runTo(a, Sw::kActSwitchWait, 5));
  EXPECT_TRUE(runTo(b, Sw::kActSwitchWait, 5));
  EXPECT_EQ(a.mState, 1);
  EXPECT_EQ(b.mState, 1);

  // A pair index other than 0 or 1 reads 0 and is never written.
  Sw::sPair[0] = Sw::sPair[1] = 0;
  // The index is checked in both directions, so a wrong one can neither read nor write past the
  // two entries of sPair.
  a.mPairIndex = 2;
  a.setPairState(1);
  EXPECT_EQ(a.getPairState(), 0);
  EXPECT_EQ(Sw::sPair[0] | Sw::sPair[1], 0);
}

// In a session the host decides and its answer comes back through the
// session; a guest's copy of "both grabbed" makes its own holding main
// player ask for both, its hits off.
TEST_F(OmSwitch, PairedHoldInASessionHostDecisionsEchoAndTheGuestAsks) {
  openCoop(kHost);
  Sw& a = make<uOm08bc>();
  Sw& b = make<uOm08bc>(ZeVector3(400, 0, 200));
  a.mpPair = &b, a.mPairIndex = 0;
  b.mpPair = &a, b.mPairIndex = 1;
  uPlayer* host = player(0, 0, &tMainPlayer::DTI);
  uPlayer* guest = player(1, 0, &tMainPlayer::DTI);
  // On the host's side slot 1 is a player driven by the other machine; the roles are turned round
  // further down, where this process acts as the guest.
  guest->mControlKind = uPlayer::kControlNetwork;
  ASSERT_LE(host->getKindGroup(), 1u);
  struct Case {
    u8 pair1, holding1;
    u8 bothDone, releaseAllowed;
  };
  // Slot 0's grab and hold are set in each row, so slot 1 decides. Both of its values must be 1
  // for the request to succeed; with either one missing the answer leaves sbBothDone at 0 and
  // release allowed.
  const Case cases[] = {{1, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pair1) << int(c.holding1));
    Sw::sPair[0] = 1, Sw::sPair[1] = c.pair1;
    Sw::sHolding[0] = 1, Sw::sHolding[1] = c.holding1;
    Sw::sbBothDone = 0, Sw::sbReleaseAllowed = 1;
    // The log is emptied first so that loopBack() has just this request's answer to deliver.
    nettest::sentLog().forget();
    a.onRequest(0, Sw::kWhatBoth, 0);
    EXPECT_EQ(Sw::sbBothDone, 0) << "in a session the answer takes effect where it arrives";
    loopBack();
    EXPECT_EQ(Sw::sbBothDone, c.bothDone);
    EXPECT_EQ(Sw::sbReleaseAllowed, c.releaseAllowed);
  }
  // "Both grabbed" on the host itself does nothing there.
  Sw::sbBothDone = 0;
  nettest::sentLog().forget();
  a.onNetEvent(0, Sw::kWhatGrabbed, 1);
  EXPECT_EQ(nettest::sentLog().num(), 0u);

  // The guest, which drives slot 1.
  sObjModel::get()->releaseUnitIds(&a);
  net().clearSessionState();
  openCoop(kGuest);
  sObjModel::get()->entryWorkId(&a, 0, 1);
  sObjModel::get()->getEntryOf(&a)->mOwner = kHost;
  host->mControlKind = uPlayer::kControlNetwork;
  guest->mControlKind = uPlayer::kControlPad;
  // The guest's own slot must be marked as holding, since it is the holder's machine that asks for
  // both. The event does two things there: it forbids release at once, before any answer, and it
  // sends the request.
  Sw::sHolding[0] = 0, Sw::sHolding[1] = 1;
  Sw::sbReleaseAllowed = 1;
  nettest::sentLog().forget();
  a.onNetEvent(1, Sw::kWhatGrabbed, 1);
  EXPECT_EQ(Sw::sbReleaseAllowed, 0);
  bool asked = false;
  // Other records may be in the log as well, so it is searched for an object record of the request
  // type and not read at a fixed place.
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    asked = asked || (cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) &&
                      r->mType == cNetRecordObjModel::kTypeRequest);
  }
  EXPECT_TRUE(asked) << "the guest's holder asks the host for both";
}

TEST_F(OmSwitch, APairedHolderMayLetGoBeforeBothHold) {
  Sw& a = make<uOm08bc>();
  Sw& b = make<uOm08bc>(ZeVector3(400, 0, 200));
  a.mpPair = &b, a.mPairIndex = 0;
  b.mpPair = &a, b.mPairIndex = 1;
  uPlayer* p0 = player(0);
  Sw::onPressOn(&a, 0, 0, 0, 0.0f);
  frames(10);
  ASSERT_EQ(a.getPairState(), 1);
  ASSERT_EQ(Sw::sbReleaseAllowed, 1);
  // The same release is refused once both hold. Here sbReleaseAllowed is still 1, so it clears the
  // pair state and the slot's hold, sends the switch back to waiting and frees the player.
  Sw::onPressRelease(&a, 0, 0, 0, 0.0f);
  frame();
  EXPECT_EQ(a.mActionNo, Sw::kActWaitToOn);
  EXPECT_EQ(a.getPairState(), 0);
  EXPECT_EQ(Sw::sHolding[0], 0);
  EXPECT_EQ(p0->mActionNo, 0);
}

// The stage hints as one table: who gets which message, and the flags set.
TEST_F(OmSwitch, StageHintsGoToThePresserOrThePartnerOnceByTheirFlags) {
  struct Case {
    s32 stage;
    f32 z;
    std::vector<u32> flags;  // set before the press
    bool withPartner;
    s32 presserMsg;  // message 0 of the hint the presser gets (0: none)
    s32 partnerMsg;
    std::vector<u32> flagsAfter;
  };
  // In stage 314 both the depth and the flags choose. At -17000 flag 64 alone gives message 58 and
  // sets 71; with 65 as well it gives 63 and sets 72. If 71 is already set nothing is given, so
  // the flag a hint sets is also what keeps it from coming twice.
  const Case cases[] = {
      {103, 0, {}, true, 55, 0, {}},
      {314, -18500, {67}, true, 63, 0, {69}},
      {314, -18500, {68}, true, 0, 62, {70}},
      {314, -18500, {68}, false, 0, 0, {70}},  // no partner: skipped, the flag still set
      {314, -17000, {64}, true, 58, 0, {71}},
      {314, -17000, {64, 65}, true, 63, 0, {72}},
      {314, -17000, {64, 71}, true, 0, 0, {}},  // given once
      {311, 0, {64}, true, 56, 0, {66}},
      {311, 0, {1, 64}, true, 0, 0, {}},
      {311, 0, {65}, true, 0, 60, {67}},
      {506, 0, {}, true, 56, 59, {67}},
      {506, 0, {67}, true, 0, 0, {}},
  };
  cNoxMainState& main = *cNoxMainState::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << " z " << c.z << " partner " << c.withPartner);
    // Game flags live in a singleton, so each number the table uses is cleared first; a flag set
    // by the row before would otherwise pick or block a hint in this one.
    for (u32 n : {1u, 64u, 65u, 66u, 67u, 68u, 69u, 70u, 71u, 72u}) main.clearGameFlag(n);
    for (u32 n : c.flags) main.setGameFlag(n);
    setStage(c.stage);
    Sw& sw = make<uOm08bc>(ZeVector3(0, 0, c.z));
    uPlayer* p = player(0);
    uPlayer* q = player(1);
    p->mpPartner[1] = c.withPartner ? q : nullptr;
    p->mNpcMessageCount = q->mNpcMessageCount = 0;
    // Called directly, without a press, so that no event runs and the message counts come from the
    // hints alone.
    sw.giveStageHints(*p);
    EXPECT_EQ(p->mNpcMessageCount, c.presserMsg ? 1 : 0);
    if (c.presserMsg) {
      EXPECT_EQ(p->mLastNpcMessage[2], c.presserMsg);
    }
    EXPECT_EQ(q->mNpcMessageCount, c.partnerMsg ? 1 : 0);
    if (c.partnerMsg) {
      EXPECT_EQ(q->mLastNpcMessage[2], c.partnerMsg);
    }
    for (u32 n : c.flagsAfter) EXPECT_TRUE(main.checkGameFlag(n)) << n;
    // The players are kept from row to row, so the link is taken off again and does not reach the
    // next one.
    p->mpPartner[1] = nullptr;
  }
  // Stage 204: the partner, for a free pair far down the stage.
  setStage(204);
  Sw& a = make<uOm08bc>(ZeVector3(0, 0, -105000));
  Sw& b = make<uOm08bc>(ZeVector3(0, 0, -105000));
  a.mpPair = &b, a.mPairIndex = 0;
  uPlayer* p = player(0);
  uPlayer* q = player(1);
  p->mpPartner[1] = q;
  q->mNpcMessageCount = 0;
  a.giveStageHints(*p);
  EXPECT_EQ(q->mNpcMessageCount, 1);
  EXPECT_EQ(q->mLastNpcMessage[2], 59);
  // A partner who has already been called to the switch gets no second hint; the count stays at
  // the 1 from the call before.
  q->mPartnerRequestKind = Sw::kPartnerCallKind;
  a.giveStageHints(*p);
  EXPECT_EQ(q->mNpcMessageCount, 1) << "already on the switch order";
  p->mpPartner[1] = nullptr;
}

// What a peer may send: a what the switch does not know or a slot past the
// players changes nothing; a refused reservation sends the player back.
TEST_F(OmSwitch, BadRequestsChangeNothingAndARefusalSendsThePlayerBack) {
  Sw& sw = make<uOm08bc>();
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  struct Case {
    s32 slot, what;
  };
  // Slots run from 0 to 3, so 4 and -1 are the nearest values outside and 200 is far off. Both
  // entry points get each pair, as a bad value could arrive as a request or as an answer, and the
  // slot must be checked before it is used as an index or a bit number.
  const Case bad[] = {{0, 4}, {0, 7}, {0, 11}, {0, -1}, {4, 0}, {-1, 0}, {200, 8}};
  for (const Case& c : bad) {
    sw.onRequest(c.slot, c.what, 0);
    sw.onNetEvent(c.slot, c.what, 1);
    frame();
    EXPECT_EQ(sw.mActionNo, Sw::kActWaitToOn) << c.slot << " " << c.what;
    EXPECT_EQ(sw.getSharedBits(), 0);
  }
  Sw::onPressOn(&sw, 0, 0, 0, 0.0f);
  // Put into an action other than 0 first, so that reading 0 after the refusal proves the player
  // was sent back and had not simply stayed idle.
  p1->requestAction(3, uPawn::kNetFlagLocal);
  frame();
  Sw::onPressOn(&sw, 1, 0, 0, 0.0f);
  EXPECT_EQ(p1->mActionNo, 0) << "the slot is taken";
  (void)p0;
}

// Actions on an object of another class and events whose partner is no
// switch do nothing; the events finish.
TEST_F(OmSwitch, ClassMismatchesDoNothingAndEventsFinish) {
  tSwitchTarget other;
  other.setState(cUnit::kStateActive);
  uPlayer* p = player(0);
  for (ZeDTI* record : std::initializer_list<ZeDTI*>{&Sw::cEventSwitchOn::DTI, &Sw::cEventSwitchOff::DTI,
                                                     &uOmSwitchPulley::cEventRideDown::DTI}) {
    SCOPED_TRACE(record->getName());
    ASSERT_TRUE(p->startEventAction(record, &other, 0));
    // The event has to be started by a step before eventMove() is asked; with a partner that is no
    // switch it must finish, or the player would be stuck in it.
    p->stepAction();
    auto* event = p->getRunningAction()->castTo<cEventAct>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->eventMove(), cEventAct::kStateFinished);
  }
  for (ZeDTI* record : std::initializer_list<ZeDTI*>{
           &Sw::cActWaitToOn::DTI, &Sw::cActSwitchOn::DTI, &Sw::cActSwitchWait::DTI, &Sw::cActSwitchOff::DTI,
           &Sw::cActMessage::DTI, &uOmSwitchPulley::cActPulleyGo::DTI}) {
    std::unique_ptr<ZeObject> object(record->newInstance());
    auto* action = object->castTo<cAction>();
    // No object runs these actions, so the test plays the whole life of each in the order a
    // running action would see: owner, init, start, move, end. Each step has to cope with an owner
    // that is not a switch.
    action->setOwner(&other);
    action->init(p, 0);
    action->start();
    action->move();
    action->end();
  }
  // The player is still in the last event started above: none of the mismatched actions moved the
  // partner they were given.
  EXPECT_EQ(p->mActionNo, uPawn::kEventAction);
}

// The pulley: press, the car comes (come bit), press to go, the ride, back.
TEST_F(OmSwitch, PulleyRoundAndTheSelfReturningPulleyOfStages400To407) {
  uOmSwitchPulley& pulley = make<uOm08ec>();
  EXPECT_EQ(pulley.mActionNo, uOmSwitchPulley::kActPulleyWaitToOn);
  uPlayer* p = player(0);
  Sw::onPressOn(&pulley, 0, 0, 0, 0.0f);
  EXPECT_EQ(pulley.mActionNo, uOmSwitchPulley::kActPulleySwitchOn);
  // The slot stays reserved while the car is on its way and is freed once it waits to go, so a
  // different player may send it off.
  EXPECT_TRUE(pulley.testPlayerBit(0));
  ASSERT_TRUE(runTo(pulley, uOmSwitchPulley::kActPulleyCome));
  frame();
  EXPECT_EQ(pulley.mbOmFlag, 1);
  ASSERT_TRUE(runTo(pulley, uOmSwitchPulley::kActPulleyWaitToGo));
  EXPECT_TRUE(pulley.hasCome());
  EXPECT_FALSE(pulley.testPlayerBit(0));
  frames(2);
  const cAreaHit* go = nullptr;
  for (cAreaHit* z : sAreaHit::get()->getList())
    if (z->getOwner() == &pulley) go = z;
  ASSERT_NE(go, nullptr);
  EXPECT_NEAR(go->mPosition.z, 50.0f, 1e-4f);
  uOmSwitchPulley::onPressGo(&pulley, 0, 0, 0, 0.0f);
  EXPECT_EQ(pulley.mActionNo, uOmSwitchPulley::kActPulleyGo);
  frame();
  EXPECT_TRUE(p->isEventActionOf(&uOmSwitchPulley::cEventRideDown::DTI));
  // While riding, the player stands on the pulley's own point, (100, 200) on the ground plane, so
  // its push-out from objects is asleep. It must be woken when the ride ends or the player would
  // pass through things from then on.
  EXPECT_EQ(p->mObjAdj.mbSleep, 1);
  frames(4);
  EXPECT_EQ(p->mMotion[0].mMotionNo, Sw::kPlRide);
  EXPECT_NEAR(p->mPos.x, 100.0f, 1e-3f);
  EXPECT_NEAR(p->mPos.z, 200.0f, 1e-3f);
  ASSERT_TRUE(runTo(pulley, uOmSwitchPulley::kActPulleyWaitToOn));
  EXPECT_FALSE(pulley.hasCome());
  EXPECT_EQ(p->mActionNo, 0);
  EXPECT_EQ(p->mObjAdj.mbSleep, 0) << "skip cleared at the ride's end";

  // Set before make(), since the mode is chosen while the pulley is set up. In this mode it starts
  // waiting to go, with no press to call the car first.
  setStage(403);
  uOmSwitchPulley& self = make<uOm08dc>();
  EXPECT_EQ(self.mUnitMode, Sw::kModePulleyReturn);
  EXPECT_EQ(self.mActionNo, uOmSwitchPulley::kActPulleyWaitToGo);
  uPlayer* q = player(1);
  uOmSwitchPulley::onPressGo(&self, 1, 0, 0, 0.0f);
  ASSERT_TRUE(runTo(self, uOmSwitchPulley::kActPulleyCome)) << "the car comes back by itself";
  (void)q;
}

// ---- The three-position lever

using Lever = uOmSwitch3;

TEST_F(OmSwitch, LeverRecordRowsBoxesAndTheGrabPrompt) {
  EXPECT_EQ(Lever::DTI.getId(), 0x0608bc04u);
  Lever& lever = make<uOmSwitch3>();
  ASSERT_EQ(lever.getResourceCount(), 9u);
  EXPECT_STREQ(lever.getResourceTable()[0].mpPath, "pawn\\om\\om08bc\\model\\om08BC");
  EXPECT_EQ(lever.getActionCount(), 13u);
  EXPECT_EQ(lever.mActionNo, Lever::kActWait);
  EXPECT_EQ(lever.mPosition, Lever::kPosMiddle);
  EXPECT_FALSE(lever.getOmFlag()) << "position 1 is never written by the lever";
  for (const cOmZoneRef& area : lever.mpLeverArea) {
    const cAreaHit* zone = area.get();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mFlags, 0xb200010u);
    EXPECT_NEAR(zone->mPosition.y, -5.0f, 1e-4f);
    EXPECT_NEAR(zone->mPosition.z, 70.0f, 1e-4f);
  }
  // The cast relies on the action number checked above: the wait is one of the lever's own action
  // classes, which hold their prompts themselves and not on the switch.
  const cActionButton* grab = static_cast<Lever::cActLever*>(lever.getRunningAction())->mGrab.get();
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->mKindNo, 33);
  EXPECT_EQ(grab->mMode, 1);
  EXPECT_EQ(grab->mCheckCode, 0x101);
  EXPECT_EQ(grab->mMessage, 71);
  EXPECT_EQ(grab->mpCallback, &Lever::onPressGrab);
}

// The action a granted request starts, by what and position.
TEST_F(OmSwitch, LeverActionByWhatAndPosition) {
  const u8 positions[] = {Lever::kPosMiddle, Lever::kPosPushed, Lever::kPosPulled, 0};
  struct Row {
    s32 what;
    s32 action[4];
  };
  // Columns follow `positions`: middle, pushed, pulled, then a value that is no position. -1 means
  // no action starts. For example, what 2 starts 4 from the middle and 11 from pulled but nothing
  // when already pushed, and what 3 mirrors it with 5 and 8. Whats 0 and 4 do not depend on the
  // position.
  const Row rows[] = {
      {0, {1, 1, 1, 1}},      {1, {3, 7, 10, -1}},     {2, {4, -1, 11, -1}},  {3, {5, 8, -1, -1}},
      {4, {12, 12, 12, 12}},  {5, {-1, -1, -1, -1}},   {-1, {-1, -1, -1, -1}},
  };
  for (const Row& r : rows)
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(Lever::actionFor(r.what, positions[i]), r.action[i]) << r.what << " " << i;
}

// Grab, push and hold, back, pull, back, let go: each by the player's
// prompts and the exact direction word.
TEST_F(OmSwitch, LeverGrabPushPullAndReleaseByThePlayersPrompts) {
  Lever& lever = make<uOmSwitch3>();
  tSwitchTarget target;
  target.setState(cUnit::kStateActive);
  uPlayer* p = player(0);
  givePad(p);
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  // The linked callback is left unset for the grab and the moves, so the single call counted later
  // can come from the release alone.
  Lever::onPressGrab(&lever, 0, 0, 0, 0.0f);
  EXPECT_EQ(lever.mActionNo, Lever::kActMidGrab);
  frames(5);
  EXPECT_NEAR(p->mPos.x, 100.0f - 0.138f, 1e-3f);
  EXPECT_NEAR(p->mPos.z, 200.0f + 76.304f, 1e-3f);
  ASSERT_TRUE(runTo(lever, Lever::kActMidLoop));
  frame();
  EXPECT_EQ(lever.mPosition, Lever::kPosMiddle);
  auto* loop = static_cast<Lever::cActLever*>(lever.getRunningAction());
  const cActionButton* release = loop->mRelease.get();
  const cActionButton* direction = loop->mDirection.get();
  ASSERT_TRUE(release && direction);
  EXPECT_EQ(release->mPlayer, 0);
  EXPECT_EQ(release->mKindNo, 2);
  EXPECT_EQ(release->mMessage, 256);
  EXPECT_EQ(direction->mKindNo, 9);
  EXPECT_EQ(direction->mCheckCode, 0x81b);
  EXPECT_EQ(direction->mpFlagSource, static_cast<ZeObject*>(lever.mpLeverArea[1].get()));

  struct Move {
    u32 word;
    s32 via;  // the action the press starts (-1: none)
    s32 to;   // where it settles
    u8 position;
  };
  // The rows form one chain, each starting where the one before settled, so they cannot be
  // reordered. From pushed to pulled takes two pulls: the first runs kActPush2Mid and stops in the
  // middle, the second runs kActMid2Pull.
  const Move moves[] = {
      {Lever::kPushWord | 0x8000, -1, Lever::kActMidLoop, Lever::kPosMiddle},  // another bit blocks
      {Lever::kPushWord, Lever::kActMid2Push, Lever::kActPushLoop, Lever::kPosPushed},
      {Lever::kPushWord, -1, Lever::kActPushLoop, Lever::kPosPushed},  // pushed already
      {Lever::kPullWord, Lever::kActPush2Mid, Lever::kActMidLoop, Lever::kPosMiddle},
      {Lever::kPullWord, Lever::kActMid2Pull, Lever::kActPullLoop, Lever::kPosPulled},
      {Lever::kPullWord, -1, Lever::kActPullLoop, Lever::kPosPulled},
      {Lever::kPushWord, Lever::kActPull2Mid, Lever::kActMidLoop, Lever::kPosMiddle},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(testing::Message() << std::hex << m.word << " to " << std::dec << m.to);
    pads->mOn[0] = m.word;
    // For a row with no action the lever must still be in whatever it was doing, so the number
    // before the press is kept to compare with.
    const s32 before = lever.mActionNo;
    Lever::onPressDirection(&lever, 0, 0, 0, 0.0f);
    EXPECT_EQ(lever.mActionNo, m.via < 0 ? before : m.via);
    ASSERT_TRUE(runTo(lever, m.to));
    frame();
    EXPECT_EQ(lever.mPosition, m.position);
  }
  pads->mOn[0] = 0;
  // Letting go calls the linked callback; the lever goes back to waiting.
  lever.mpLeverCallbackTarget = &target;
  lever.mLeverCallback = &tSwitchTarget::count;
  Lever::onPressRelease(&lever, 0, 0, 0, 0.0f);
  EXPECT_EQ(target.mCalls, 1);
  EXPECT_EQ(lever.mActionNo, Lever::kActMidRelease);
  ASSERT_TRUE(runTo(lever, Lever::kActWait));
  frame();
  EXPECT_EQ(lever.mPosition, Lever::kPosMiddle);
  frames(3);
  EXPECT_EQ(p->mActionNo, 0);
  // A what outside 0-4 changes nothing.
  for (s32 what : {5, 9, -1}) {
    lever.onRequest(0, what, 0);
    EXPECT_EQ(lever.mActionNo, Lever::kActWait) << what;
    EXPECT_EQ(lever.getSharedBits(), 0);
  }
  // A callback that answers 0 opens the lever's message instead of the grab.
  target.mAnswer = 0;
  lever.mbLeverMessage = 1;
  Lever::onPressGrab(&lever, 0, 0, 0, 0.0f);
  EXPECT_EQ(lever.mActionNo, Lever::kActLeverMessage);
  ASSERT_TRUE(runTo(lever, Lever::kActWait, 5)) << "no window shown in the test: back at once";
  EXPECT_EQ(p->mActionNo, 0) << "the player back to its own action";
  lever.mpLeverCallbackTarget.clear();
}

TEST_F(OmSwitch, AnEnemyHoldsTheLeverPushedUntilItsEventEnds) {
  Lever& lever = make<uOmSwitch3>();
  tSwitchTarget target;
  target.setState(cUnit::kStateActive);
  lever.mpLeverCallbackTarget = &target;
  lever.mLeverCallback = &tSwitchTarget::count;
  auto enemy = std::make_unique<tLeverEnemy>();
  enemy->setState(cUnit::kStateActive);
  // An enemy works the lever without a prompt or a pad. The callback is called once now and once
  // more when the enemy's event is over.
  lever.fireLever(enemy.get());
  EXPECT_EQ(target.mCalls, 1);
  for (s32 i = 0; i < 10; ++i) {
    // frame() does not step enemies, so this one is stepped by hand, ahead of the lever, in the
    // same order as players and switches.
    enemy->stepAction();
    frame();
  }
  EXPECT_EQ(lever.mActionNo, Lever::kActPushLoop) << "held while the enemy's event runs";
  EXPECT_EQ(lever.mPosition, Lever::kPosPushed);
  EXPECT_TRUE(enemy->isEventActionOf(&Lever::cEventSwitchPushLoop::DTI));
  EXPECT_TRUE(enemy->mScrAdj.mbSleep);
  // This ends the event as a hit or death might: the enemy simply no longer runs it. The lever has
  // to find that out by itself and let go, or it would stay pushed for good.
  enemy->clearActions();
  enemy->mActionNo = 0;
  frame();
  EXPECT_EQ(target.mCalls, 2);
  EXPECT_EQ(lever.mActionNo, Lever::kActPushRelease);
  ASSERT_TRUE(runTo(lever, Lever::kActWait));
  lever.mpLeverCallbackTarget.clear();
  // The target and the enemy are locals that go before the fixture's TearDown, while the lever
  // lives on until then, so it must not keep a link or an action that names them.
  lever.clearActions();
}

// ---- Kick switches

using Kick = uOmKickSwitch;

TEST_F(OmSwitch, KickSwitchRecordsRowsAndNoPromptWithoutItsShape) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    const char* model;
    const char* sound;
  };
  const Case cases[] = {
      {&uOm08d5::DTI, 0x0608d500u, "pawn\\om\\om08d5\\model\\om08D5", "sound\\se\\om\\se_om08d5"},
      {&uOm0967::DTI, 0x0608d501u, "pawn\\om\\om0967\\model\\om0967", "sound\\se\\om\\se_om0967"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    std::unique_ptr<Kick> sw(static_cast<Kick*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_EQ(sw->getResourceCount(), 8u);
    const uWork::ResourceRow* rows = sw->getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, c.model);
    // The motion and soft rows are shared by both classes and name om08d5 in either case; the
    // model and sound rows are the ones that differ.
    EXPECT_STREQ(rows[1].mpPath, "pawn\\om\\om08d5\\motion\\om08d5_om");
    EXPECT_STREQ(rows[4].mpPath, "pawn\\om\\om08d5\\soft\\om08d5");
    EXPECT_STREQ(rows[5].mpPath, c.sound);
    EXPECT_STREQ(rows[7].mpPath, "") << "the end row";
    EXPECT_EQ(sw->mKickerNo, 255);
    EXPECT_EQ(sw->mKickState | sw->mKickStateNow | sw->mKickStateOld, 0);
    EXPECT_EQ(sw->getActionCount(), 4u);
  }
  Kick& sw = makeKick<uOm08d5>();
  EXPECT_EQ(sw.mActionNo, Kick::kActWait);
  bool listed = false;
  for (cAreaHit* z : sAreaHit::get()->getList()) listed = listed || z->getOwner() == &sw;
  EXPECT_FALSE(listed) << "the tree has no shape file: no zone, no prompt";
}

// A kick stands the player in front by its set, kicks, and the switch stays
// kicked until it is returned.
TEST_F(OmSwitch, AKickStandsThePlayerInFrontAndTheSwitchStaysKickedUntilReturned) {
  struct Case {
    u8 body;
    f32 dist;
  };
  // The switch looks toward -x from x = 100, so body 0 ends at 100 - 120 = -20 and body 1 at 100 -
  // 160 = -60, with z unchanged.
  const Case cases[] = {{0, 120.0f}, {1, 160.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.body));
    Kick& sw = makeKick<uOm08d5>();
    uPlayer* p = player(0, c.body);
    Kick::onPressKick(&sw, 0, 0, 0, 0.0f);
    EXPECT_EQ(sw.mActionNo, Kick::kActWaitKick);
    EXPECT_EQ(sw.getSharedBits(), 0x01);
    frame();
    ASSERT_TRUE(p->isEventActionOf(&Kick::cActPlKick::DTI));
    frames(4);
    // Turned -90 degrees, the switch faces -x: the player stands there, facing +x.
    EXPECT_NEAR(p->mPos.x, 100.0f - c.dist, 1e-2f);
    EXPECT_NEAR(p->mPos.z, 200.0f, 1e-2f);
    EXPECT_NEAR(p->getAngleY(), 1.5707964f, 1e-4f);
    s32 justFrames = 0;
    // The frames are counted over the whole kick and beyond, as isJustKicked() must be true in
    // exactly one of them. A script that polls it would otherwise act more than once on a single
    // kick.
    for (s32 i = 0; i < 60; ++i) {
      frame();
      justFrames += Kick::isJustKicked(&sw);
    }
    EXPECT_EQ(sw.mActionNo, Kick::kActKicked) << "kicked until the script returns it";
    EXPECT_EQ(sw.mKickState, 1);
    EXPECT_EQ(sw.mKickerNo, 0);
    EXPECT_EQ(justFrames, 1);
    EXPECT_EQ(p->mActionNo, 0) << "the kick over";
    // This is how the switch gets returned: it leaves the kicked state by this call and not by a
    // timer, as the 60 frames above show.
    sw.cancelAction();
    EXPECT_EQ(sw.mActionNo, Kick::kActReturn);
    frame();
    EXPECT_EQ(sw.mKickState, 0);
    EXPECT_EQ(sw.mKickerNo, 255);
    EXPECT_EQ(sw.mActionNo, Kick::kActWait) << "the return motion cannot play: back at once";
  }
}

TEST_F(OmSwitch, KickRequestsOnlyTheFirstOfTwoKicksAndNothingElseTakesTheSlot) {
  Kick& sw = makeKick<uOm08d5>();
  uPlayer* p0 = player(0);
  uPlayer* p1 = player(1);
  // Again an action other than 0, so that the refusal is seen to send this player back.
  p1->requestAction(3, uPawn::kNetFlagLocal);
  frame();
  Kick::onPressKick(&sw, 0, 0, 0, 0.0f);
  Kick::onPressKick(&sw, 1, 0, 0, 0.0f);
  EXPECT_EQ(sw.mActionNo, Kick::kActWaitKick);
  EXPECT_EQ(p1->mActionNo, 0) << "the second kick is refused";
  Kick& other = makeKick<uOm0967>();
  struct Case {
    s32 slot, what;
  };
  const Case bad[] = {{0, 1}, {0, 255}, {4, 0}, {-1, 0}};
  for (const Case& c : bad) {
    other.onRequest(c.slot, c.what, 0);
    EXPECT_EQ(other.getSharedBits(), 0) << c.slot << " " << c.what;
    EXPECT_EQ(other.mActionNo, Kick::kActWait);
  }
  // A player who cannot act (down) does not kick; the switch steps alone
  // here, as the player's own step renews its status word.
  p0->requestAction(0, uPawn::kNetFlagLocal);
  frame();
  Kick::onPressKick(&other, 0, 0, 0, 0.0f);
  ASSERT_EQ(other.mActionNo, Kick::kActWaitKick);
  // The flag goes up after the kick was granted and before the event starts. The switch must look
  // at the player again at that point and go back to waiting, not hold its reservation for a kick
  // that will not come.
  p0->mStatus |= uPlayer::kStatusIsDead;
  other.moveObject();
  EXPECT_EQ(other.mActionNo, Kick::kActWait);
  EXPECT_FALSE(p0->isEventActionOf(&Kick::cActPlKick::DTI));
  p0->mStatus &= ~uPlayer::kStatusIsDead;
  // An event whose partner is no kick switch aborts.
  tSwitchTarget target;
  target.setState(cUnit::kStateActive);
  ASSERT_TRUE(p0->startEventAction(&Kick::cActPlKick::DTI, &target, 0));
  p0->stepAction();
  // Unlike the switch family's events, which finish on a wrong partner, the kick event reports an
  // abort.
  EXPECT_EQ(p0->getRunningAction()->castTo<cEventAct>()->eventMove(), cEventAct::kStateAborted);
}

}  // namespace

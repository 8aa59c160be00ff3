// The object base: its frame steps and stop rules, its routines, and its
// co-op side (requests, object events, the state records on hand-written
// bytes, ownership, the engaged players), its hit and contact sounds.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/uObjModel.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/cItAction.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/render/sNoxRender.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tests/game/ai/path/PathTestWorld.h"
#include "tests/game/object/NavMarkTestSupport.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using cooptest::Bytes;

// An object that notes what the base runs.
class tObjProbe : public uObjModel {
  ZE_DTI_DECLARE(tObjProbe)
public:
  // One shape serves all three callbacks; a damage call has no arguments and leaves the numbers at
  // 0.
  struct Call {
    char mWhat;  // 'r' request, 'e' event, 'd' damage
    s32 a, b, c;
  };
  // Each of these overrides notes its name and then runs the base version, so the journal gives
  // the order of the calls without changing what the object does.
  void frameBegin() override {
    mJournal += "begin,";
    uObjModel::frameBegin();
  }
  void moveObject() override {
    mJournal += "object,";
    uObjModel::moveObject();
  }
  void update() override {
    mJournal += "update,";
    uObjModel::update();
  }
  bool setupObject() override {
    mJournal += "setup,";
    return uObjModel::setupObject();
  }
  void stepActionHook() override {
    mJournal += "hook,";
    uObjModel::stepActionHook();
  }
  // Requests and events are noted and go no further: the base version is not called, so a test
  // sees just the delivery and its three values.
  void onRequest(s32 a, s32 b, s32 c) override { mCalls.push_back({'r', a, b, c}); }
  void onNetEvent(s32 a, s32 b, s32 c) override { mCalls.push_back({'e', a, b, c}); }
  // The true answer comes back out of updateDamage(), where the hit test looks for it.
  bool onDamage() override {
    mCalls.push_back({'d', 0, 0, 0});
    return true;
  }
  std::string mJournal;
  std::vector<Call> mCalls;
};
ZE_DTI_DEFINE(tObjProbe, uObjModel, 0, 0x06123600)

// A player of character 0 (the 16-bit id of its kind word).
class tObjMainPlayer : public uPlayer {
  ZE_DTI_DECLARE(tObjMainPlayer)
};
// Bits 8 to 23 hold the 16-bit id: 0x010000fe >> 8 & 0xffff is 0.
ZE_DTI_DEFINE(tObjMainPlayer, uPlayer, 0, 0x010000fe)

class ObjModelBase : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The resource root belongs to a singleton, so the old one is kept and put back in TearDown.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mpObject = std::make_unique<tObjProbe>();
    mpObject->setState(cUnit::kStateActive);
  }
  void TearDown() override {
    // These words are global too. A stop or hide bit left set would freeze or hide the objects of
    // later tests.
    state().mStopFlag[cNoxMainState::kStopMix] = 0;
    state().mStatusFlag = 0;
    state().mSystemFlag = 0;
    // The id goes back while the object still exists; otherwise its entry would refer to a freed
    // object.
    if (mpObject) sObjModel::get()->releaseUnitIds(mpObject.get());
    mpObject.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static cNoxMainState& state() { return *cNoxMainState::get(); }
  // The object with a work id whose entry `owner` drives.
  u16 networked(u8 owner) {
    // Offline and co-op tests both use this. Co-op tests call it after openCoop() and build the
    // headers of their hand-written records from the id it returns.
    const u16 id = sObjModel::get()->entryWorkId(mpObject.get(), 0, 1);
    sObjModel::get()->getEntryOf(mpObject.get())->mOwner = owner;
    return id;
  }
  uPlayer* player(s32 slot, s32 controlKind) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tObjMainPlayer::DTI, slot);
    p->mControlKind = controlKind;
    return p;
  }
  // The object records sent since the last clear, whole.
  std::vector<Bytes> sentObjectRecords() {
    std::vector<Bytes> out;
    for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
      const nettest::SentRecord* r = nettest::sentLog().get(i);
      // The log also takes the session's other traffic, so channel and type pick out the object
      // records and the tests can count them exactly.
      if (cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType)) out.emplace_back(r->mBytes, r->mBytes + r->mSize);
    }
    return out;
  }
  void echoSent() {
    // Returns this machine's own records to it, in the order sent. The loop works on copies, so
    // records sent during delivery do not disturb it; the forget() after it drops those as well.
    for (const Bytes& b : sentObjectRecords()) deliver(b);
    nettest::sentLog().forget();
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<tObjProbe> mpObject;
};

TEST_F(ObjModelBase, DefaultsAndTheOmFlagPropertyThatIgnoresWrites) {
  tObjProbe& o = *mpObject;
  EXPECT_EQ(o.mLife, 1);
  EXPECT_EQ(o.mLifeMax, 1);
  EXPECT_EQ(o.mSetIndex, 256u);
  EXPECT_EQ(o.mbHitSe, 1);
  EXPECT_EQ(o.mbGroundContact, 1);
  EXPECT_EQ(o.getCullRadius(), 200.0f);
  EXPECT_EQ(o.getCameraDist(), 0.0f);
  EXPECT_EQ(o.getActionCount(), 1u);
  EXPECT_EQ(o.getActionTable()[0].mpClass, &cOmAction_om_act_wait::DTI);
  // The property's writer does nothing, so the flag still reads false; it turns true when the
  // field itself is set.
  o.writeOmFlagProperty(true);
  EXPECT_FALSE(o.readOmFlagProperty());
  o.mbOmFlag = 1;
  EXPECT_TRUE(o.readOmFlagProperty());
  EXPECT_EQ(o.mHitSetGroup[1], 0x40u) << "the object group of the players' attacks";
}

// A hit file's damage shapes take the shield word (the attack shape keeps
// its own) and the object group; the draw keeps the scene's light, never the
// swap bit.
TEST_F(ObjModelBase, AHitFilesDamageShapesShieldAndTheDrawIsLitWithoutTheSwapBit) {
  tObjProbe& o = *mpObject;
  auto* hit = new rHit;
  hit->resizeNodes(3);
  // Type 1 is a damage shape and type 0 the attack shape, so the middle node is the one that must
  // keep its own word.
  const s8 types[3] = {1, 0, 1};
  for (u32 n = 0; n < 3; ++n)
    if (auto* node = hit->getNode(n)->castTo<rHit::Node>()) {
      node->mType = types[n];
      node->mShape = 0;
      node->mRadius = 10.0f;
    }
  ASSERT_TRUE(o.setResource(hit, 0));
  // The test gives up its reference once the object has the file; the nodes checked below are read
  // from the object's own mHit.
  hit->release();
  for (u32 n = 0; n < 3; ++n) {
    const cHit::Node* node = o.mHit.getNode(n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_EQ(node->mAttr2, types[n] == 1 ? 0x40000u : 0u) << n;
    if (types[n] == 1) {
      EXPECT_EQ(node->mDamageMask, 0x40u) << n;
    }
  }
  // The swap bit and a foreign light group are set first, so the checks prove that initRenderFlags
  // clears the one and overwrites the other.
  o.mFlags |= 0x200000u;
  o.mLightGroup = 3;
  o.initRenderFlags();
  // The mask 0x240000 covers both bits; 0x40000 alone may remain.
  EXPECT_EQ(o.mFlags & 0x240000u, 0x40000u);
  EXPECT_EQ(o.mLightGroup, 0x8040u) << "the objects' light group";
  // 0x24 masks out bits 2 and 5, which this check leaves open; the rest must be 1 | 2 | 8 = 0xb.
  EXPECT_EQ(o.getTransMode() & ~0x24u, 0xbu) << "the pawn's draw-pass bits otherwise";
  // The renderer's simple-culling switch reaches the model's own at init.
  sNoxRender* render = sNoxRender::get();
  ASSERT_NE(render, nullptr);
  // Tried on and then off, since init() must copy the switch both ways and not merely set the
  // flag.
  render->setOMSimpleCulling(true);
  o.init();
  EXPECT_TRUE(o.mbSimpleCulling);
  render->setOMSimpleCulling(false);
  o.init();
  EXPECT_FALSE(o.mbSimpleCulling);
}

TEST_F(ObjModelBase, APlayersViewRefusesTheObjectByItsPerPlayerWordAndTheDrawEnds) {
  std::unique_ptr<sNoxCamera> ownCameras;
  // Another part of the test world may already have made the singleton; a second one is made just
  // when there is none, and it goes away with the test.
  if (!sNoxCamera::get()) ownCameras = std::make_unique<sNoxCamera>();
  sNoxCamera& cameras = *sNoxCamera::get();
  // The view keys are shared state and are written back at the end.
  const s32 savedKeys[4] = {cameras.mViewKey[0], cameras.mViewKey[1], cameras.mViewKey[2], cameras.mViewKey[3]};
  // Viewport 0 shows player 2, viewport 1 player 0, viewport 2 nobody.
  cameras.mViewKey[0] = 2;
  cameras.mViewKey[1] = 0;
  cameras.mViewKey[2] = -1;
  tObjProbe& o = *mpObject;
  o.mLightGroup = 0x8040;
  struct Case {
    const char* mName;
    u32 mWord;  // player 2's word
    s32 mViewport;
    bool mRefused;
  };
  // The viewport leads to a player and the player to his word: viewport 0 has key 2, so
  // mPerPlayerWord[2] decides. Bit 1 refuses, and -1 contains that bit. Viewport 1 reads player
  // 0's word instead, and where no player is behind the view nothing is refused.
  const Case cases[] = {
      {"plain word", 0x1, 0, false}, {"word -1", 0xffffffffu, 0, true}, {"bit 1", 0x2, 0, true},
      {"other player's view", 0x2, 1, false}, {"view of nobody", 0x2, 2, false}, {"screen pass 6", 0x2, 6, false},
  };
  // With a model the pawn's culling runs and writes the plane mask: a
  // refused view must end the draw before it, the others must reach it.
  rModel model;
  // A plain pointer to a local model; it is set back to null below because the object outlives
  // this test body.
  o.mpModel = &model;
  // An arbitrary start value: if it is still there after the call, the culling that writes the
  // plane mask was never reached.
  constexpr s32 kUntouched = 0x5a5a;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    o.mPerPlayerWord[2] = c.mWord;
    // A refusal must leave the caller's group alone, so the 7 has to survive it.
    u32 group = 7;
    EXPECT_EQ(o.getLightGroupAt(c.mViewport, group), !c.mRefused);
    EXPECT_EQ(group, c.mRefused ? 7u : 0x8040u);
    cTrans context;
    context.mViewportNo = u32(c.mViewport);
    s32 planes = kUntouched;
    EXPECT_EQ(o.cullForDraw(&context, planes), !c.mRefused);
    EXPECT_EQ(planes != kUntouched, !c.mRefused) << "the pawn's culling reached";
  }
  // A light group of 0 is a group like any other: the object is drawn.
  o.mLightGroup = 0;
  o.mPerPlayerWord[2] = 0x1;
  u32 group = 7;
  EXPECT_TRUE(o.getLightGroupAt(0, group));
  EXPECT_EQ(group, 0u);
  cTrans context;
  s32 planes = kUntouched;
  EXPECT_TRUE(o.cullForDraw(&context, planes));
  o.mpModel = nullptr;
  EXPECT_TRUE(uObjModel::isLightViewRefused(o, 2, 4)) << "no fifth player";
  EXPECT_FALSE(uObjModel::isLightViewRefused(o, 1, 2)) << "not a player's view";
  for (u32 i = 0; i < 4; ++i) cameras.mViewKey[i] = savedKeys[i];
}

TEST_F(ObjModelBase, StepsInOrderAndObeysTheStopTable) {
  tObjProbe& o = *mpObject;
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  o.mTimer = 100.0f;
  // One of the two contact bits together with the mute bit: the frame uses up the first and keeps
  // the second.
  o.mContactSe = uObjModel::kContactSelf | uObjModel::kContactMute;
  o.move();
  EXPECT_EQ(o.mJournal, "begin,object,update,");
  EXPECT_EQ(o.mContactSe, uObjModel::kContactMute) << "the contact sound played; bit 31 stays";
  EXPECT_LT(o.mTimer, 100.0f);
  // Far less than a frame's step, so a plain subtraction would go below zero.
  o.mTimer = 0.0001f;
  o.move();
  EXPECT_EQ(o.mTimer, 0.0f) << "clamped at 0";

  struct Case {
    const char* mName;
    u32 mStop;
    u8 mExempt;
    u32 mHold;
    u32 mStatus;
    bool mStopped;
    bool mHitKept;
  };
  // Suspend bit 29 stops the object unless it is exempt. The hold word stops it through its second
  // byte: 0x100 does, 0xff does not. A stopped object loses its fresh hit, except when the status
  // word has 0x800.
  const Case cases[] = {
      {"nothing", 0, 0, 0, 0, false, true},
      {"suspend bit 29", 0x20000000, 0, 0, 0, true, false},
      {"suspend, exempt", 0x20000000, uPawn::kExemptSuspend, 0, 0, false, true},
      {"hold word's second byte", 0, 0, 0x100, 0, true, false},
      {"hold word's first byte only", 0, 0, 0xff, 0, false, true},
      {"held, status keeps the hit", 0, 0, 0x100, 0x800, true, true},
  };
  for (const Case& c : cases) {
    // isStopped() leaves its result in the object, so the flag is reset before each case.
    o.mbSuspend = 0;
    o.mExemptFlags = c.mExempt;
    o.mHoldWord = c.mHold;
    state().mStopFlag[cNoxMainState::kStopMix] = c.mStop;
    state().mStatusFlag = c.mStatus;
    // The record lives for one pass of the loop, so the object's pointer to it is cleared at the
    // end of the pass.
    DmgInfo record;
    record.Flag = true;
    o.mHit.mpDmgInfo = &record;
    EXPECT_EQ(o.isStopped(), c.mStopped) << c.mName;
    EXPECT_EQ(record.Flag, c.mHitKept) << c.mName;
    o.mHit.mpDmgInfo = nullptr;
  }
  // Suspended: the frame and the passes do nothing.
  o.mHoldWord = 0;
  o.mExemptFlags = 0;
  state().mStatusFlag = 0;
  state().mStopFlag[cNoxMainState::kStopMix] = 0x20000000;
  // Emptied here, so that an empty journal after move() proves that none of the frame's steps ran.
  o.mJournal.clear();
  o.move();
  EXPECT_EQ(o.mJournal, "");
  EXPECT_EQ(o.mbSuspend, 1);
  // The suspend mark follows the stop word at the next move(); nothing has to clear it by hand.
  state().mStopFlag[cNoxMainState::kStopMix] = 0;
  o.move();
  EXPECT_EQ(o.mbSuspend, 0);
}

TEST_F(ObjModelBase, TheHideBitHidesADrawnObjectAndShowsItAgain) {
  tObjProbe& o = *mpObject;
  // The hide bit does not stop the object: isStopped() answers false but turns the drawing off as
  // a side effect.
  state().mStopFlag[cNoxMainState::kStopMix] = 0x40000;
  EXPECT_FALSE(o.isStopped());
  EXPECT_FALSE(o.isDraw());
  // The mark remembers that the stop word did the hiding, so that lifting the bit shows again just
  // what it hid.
  EXPECT_EQ(o.mbHiddenByStop, 1);
  state().mStopFlag[cNoxMainState::kStopMix] = 0;
  o.isStopped();
  EXPECT_TRUE(o.isDraw());
  EXPECT_EQ(o.mbHiddenByStop, 0);
  o.mExemptFlags = uPawn::kExemptHide;
  state().mStopFlag[cNoxMainState::kStopMix] = 0x40000;
  o.isStopped();
  EXPECT_TRUE(o.isDraw()) << "exempt from the hide bit";
  o.mExemptFlags = 0;
  // The hide bit is still set here. Were the mark set for an object already undrawn, lifting the
  // bit would wrongly show it.
  o.setDrawEnable(false);  // not drawn: the bit leaves it alone, nothing to show later
  o.isStopped();
  EXPECT_EQ(o.mbHiddenByStop, 0);
}

TEST_F(ObjModelBase, RoutinesRunInitMainEndKill) {
  tObjProbe& o = *mpObject;
  // Any value but 0 will do: the routine must clear the word on each call.
  o.mEventWord = 7;
  // The first call moves the mode from its start to 1 and does not yet set the object up; the
  // second call does that and raises the sub mode.
  o.moveRoutine();
  EXPECT_EQ(o.getMode(), 1);
  EXPECT_EQ(o.getSubMode(), 0);
  EXPECT_EQ(o.mEventWord, 0u);
  o.moveRoutine();
  EXPECT_EQ(o.mJournal, "setup,");
  EXPECT_EQ(o.getSubMode(), 1);
  o.moveRoutine();
  EXPECT_EQ(o.getSubMode(), 2) << "one action step, then the hook";
  o.moveRoutine();
  o.moveRoutine();
  // Three calls have followed the setup but there are two hooks: one of the three went to the
  // action step.
  EXPECT_EQ(o.mJournal, "setup,hook,hook,");
  o.setMode(uObjModel::kRoutineEnd);
  o.moveRoutine();
  EXPECT_EQ(o.getMode(), 3);
  // The last call of the end routine must undo the fix as well as mark the object for removal.
  o.setFix(true);
  o.moveRoutine();
  EXPECT_FALSE(o.isFix());
  EXPECT_EQ(o.getState(), cUnit::kStateKill);
  // The end routine has just left the kill state, which would hide whether the unknown mode 9
  // changes anything.
  o.setState(cUnit::kStateActive);
  o.setMode(9);
  o.mEventWord = 3;
  o.moveRoutine();
  EXPECT_EQ(o.getState(), cUnit::kStateActive) << "another routine runs nothing";
  EXPECT_EQ(o.mEventWord, 0u);
}

TEST_F(ObjModelBase, RequestsRunOnTheHostAndEventsOnEveryMemberOnce) {
  tObjProbe& o = *mpObject;
  // Offline: at once, values above 255 intact; an event goes nowhere.
  o.request(1, 300, 2);
  ASSERT_EQ(o.mCalls.size(), 1u);
  EXPECT_EQ(o.mCalls[0].b, 300);
  // Unlike request(), which runs at once when offline, these two have no peer to send to and leave
  // no record.
  o.sendNetRequest(1, 2, 3);
  o.sendHostRequest(1, 2, 3);
  EXPECT_EQ(nettest::sentLog().num(), 0u);
  o.mCalls.clear();

  // A guest sends the request; the host gets the three low bytes.
  openCoop(kGuest);
  // The host owns the entry, and this machine is the guest, so request() must send and not run.
  const u16 id = networked(kHost);
  o.request(1, 0x1ff, 2);
  EXPECT_TRUE(o.mCalls.empty());
  auto sent = sentObjectRecords();
  ASSERT_EQ(sent.size(), 1u);
  // b is 0x1ff: its low byte 0xff goes out in its own place, and its bit 8 falls on c, giving 2 |
  // 1 = 0x03. Arguments above 255 therefore come through unharmed only without the network.
  const u8 guestRequest[12] = {0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 0x01, 0xff, 0x03, 0, 0, 0};
  EXPECT_EQ(sent[0], Bytes(guestRequest, guestRequest + 12)) << "2 | 0x1ff << 8: the b's top bit mixes into c";
  nettest::sentLog().forget();
  echoSent();
  EXPECT_TRUE(o.mCalls.empty()) << "only the host runs a request";

  // The host: its event comes back to it once; the guest runs it on arrival.
  sObjModel::get()->releaseUnitIds(mpObject.get());
  // The id is released before the session state is cleared, and the object is entered again under
  // the new host session.
  net().clearSessionState();
  openCoop(kHost);
  networked(kHost);
  nettest::sentLog().forget();
  o.request(2, 5, 6);
  ASSERT_EQ(o.mCalls.size(), 1u) << "the host runs it at once";
  EXPECT_TRUE(sentObjectRecords().empty()) << "with no host request on the wire";
  // Even on the host this call goes over the wire, unlike request() above, so it runs when the
  // record comes back.
  o.sendHostRequest(0, 7, 0);
  o.sendNetRequest(2, 8, 0);
  EXPECT_EQ(o.mCalls.size(), 1u) << "nothing inside the send";
  // Both records return in the order they were sent: the request first, then the event.
  echoSent();
  ASSERT_EQ(o.mCalls.size(), 3u);
  EXPECT_EQ(o.mCalls[1].mWhat, 'r');
  EXPECT_EQ(o.mCalls[1].b, 7);
  EXPECT_EQ(o.mCalls[2].mWhat, 'e');
  EXPECT_EQ(o.mCalls[2].b, 8);
}

TEST_F(ObjModelBase, RecordsMatchHandWrittenBytesAndSkipTheirSender) {
  openCoop(kHost);
  tObjProbe& o = *mpObject;
  const u16 id = networked(kHost);
  // The 12-bit work id is split: its low four bits go into the upper half of byte 1, the rest into
  // byte 2. Id 1 gives 0x13 and 0x00. The 0x03 and the 0x80 of byte 0 are channel 7 shifted up by
  // 7, 0x380.
  const u8 b1 = u8(0x03 | (id & 0xf) << 4), b2 = u8(id >> 4);
  o.mPlayerMask = 0x21;
  o.mLife = 1;
  o.mShared[0] = 0x11223344;
  o.mShared[1] = 2;
  // All four bytes differ, which shows how much each record carries: type 4 sends the low half, 34
  // 12, and type 5 the whole word, 34 12 cd ab.
  o.mShared[2] = 0xabcd1234;
  o.mShared[3] = 4;
  // These values have short float patterns: 1 is 0x3f800000, -2 is 0xc0000000 and 0.5 is
  // 0x3f000000, sent low byte first.
  o.mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  o.sendState();
  o.sendNetRequest(1, 2, 3);
  o.sendObjType4(2, true);
  o.sendObjType5(2);
  o.sendPosition();
  // Header: member 0, channel 7 (bits 7-11), the work id (bits 12-23), type.
  const Bytes expected[] = {
      {0x80, b1, b2, 0x02, 0x21, 0x00, 0x01, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0, 0, 0,
       0x34, 0x12, 0xcd, 0xab, 0x04, 0, 0, 0},
      {0x80, b1, b2, 0x03, 0x01, 0x02, 0x03, 0x00},
      {0x80, b1, b2, 0x04, 0x02, 0x01, 0x34, 0x12},
      {0x81, b1, b2, 0x05, 0x02, 0, 0, 0, 0x34, 0x12, 0xcd, 0xab},
      {0x80, b1, b2, 0x06, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x3f},
  };
  const auto sent = sentObjectRecords();
  ASSERT_EQ(sent.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sent[i], expected[i]) << "record " << i;
  // The ownership claim rides the existing 8-byte host request.
  EXPECT_EQ(cNetRecord::messageLength(cNetRecord::kChannelUnitId, 1), 8u);
  // Back on the sender: only the event runs.
  const u32 mask = o.mPlayerMask;
  // Set to 0 so that a state, type 4 or type 5 record wrongly applied to its sender would show as
  // a changed word.
  o.mShared[2] = 0;
  echoSent();
  EXPECT_EQ(o.mShared[2], 0u);
  EXPECT_EQ(o.mPlayerMask, mask);
  ASSERT_EQ(o.mCalls.size(), 1u);
  EXPECT_EQ(o.mCalls[0].mWhat, 'e');

  // Of the records back from this machine only the event passes the parse;
  // the same records from the peer (member 1) parse back to what they carry.
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Bytes& own = expected[i];
    const char* ownFault = cNetRecordObjModel::parseMessage(own.data(), own.size(), 16, nullptr);
    // Index 1 is the event, which runs on its sender through this return trip. The other records
    // describe state the sender already has and are refused by member.
    if (i == 1) {
      EXPECT_EQ(ownFault, nullptr) << "the event comes back";
    } else {
      EXPECT_STREQ(ownFault, cNetRecord::kFaultMember) << "record " << i;
    }
    Bytes b = own;
    // Sets the sender in the header to member 1, turning 0x80 into 0x90, so that the same bytes
    // count as the peer's.
    b[0] = u8(b[0] | 0x10);
    cNetRecordObjModel::Message m;
    ASSERT_EQ(cNetRecordObjModel::parseMessage(b.data(), b.size(), 16, &m), nullptr) << "record " << i;
    EXPECT_EQ(m.mMember, 1);
    // The longest record, the state, has 24 bytes, so 32 are enough for any of the five.
    u8 again[32];
    ASSERT_EQ(cNetRecordObjModel::writeMessage(again, sizeof again, m), b.size());
    EXPECT_EQ(Bytes(again, again + b.size()), b);
  }
}

TEST_F(ObjModelBase, ThePeersRecordsChangeTheObjectWhenTheyMay) {
  openCoop(kGuest);
  tObjProbe& o = *mpObject;
  const u16 id = networked(kHost);
  const u8 hdr0 = 0x80, hdr1 = u8(0x03 | (id << 4)), hdr2 = u8(id >> 4);
  o.mLifeMax = 100;
  // The mask is at byte 4, the 16-bit life at bytes 6 and 7, here 50, and the four shared words
  // follow from byte 8, low byte first.
  const Bytes state = {hdr0, hdr1, hdr2, 0x02, 0x0f, 0, 50, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  ASSERT_TRUE(deliver(state));
  EXPECT_EQ(o.mPlayerMask, 0x0f);
  EXPECT_EQ(o.mLife, 50);
  EXPECT_EQ(o.mShared[3], 4u);
  // Player 2 with a 0 switch: 0x0f loses bit 2 and becomes 0x0b, and the 16-bit value lands in
  // that player's shared word.
  ASSERT_TRUE(deliver({hdr0, hdr1, hdr2, 0x04, 0x02, 0x00, 0xcd, 0xab}));
  EXPECT_EQ(o.mPlayerMask, 0x0b) << "bit 2 cleared";
  // 0x40 is bit 4 + 2: the upper half of the byte has one bit per player.
  EXPECT_EQ(o.mNetPlayerBits, 0x40) << "player 2 came from the network";
  EXPECT_EQ(o.mShared[2], 0xabcdu);
  ASSERT_TRUE(deliver({0x81, hdr1, hdr2, 0x05, 0x01, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(o.mShared[1], 0x12345678u);
  o.mPos = ZeVector3(0, 0, 0);
  // The x and y here are good, but one coordinate out of range rejects the whole position, so x
  // stays 0.
  ASSERT_TRUE(deliver({hdr0, hdr1, hdr2, 0x06, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f, 0x20, 0xbc, 0xbe, 0x4c}));
  EXPECT_EQ(o.mPos.x, 0.0f) << "z at 1e8 (0x4cbebc20): ignored";
  ASSERT_TRUE(deliver({hdr0, hdr1, hdr2, 0x06, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f}));
  EXPECT_EQ(o.mPos.x, 1.0f);

  // Refused: each counted, nothing changed.
  struct Case {
    const char* mName;
    Bytes mBytes;
  };
  // Low four bits 0xf from the first byte and 0x0f from the second join to 0xff.
  const u8 far1 = 0xf3, far2 = 0x0f;  // target 0xff
  // Each record breaks one rule of its type and is otherwise in form. The counter must rise by
  // exactly one per record.
  const Case bad[] = {
      {"player 4", {hdr0, hdr1, hdr2, 0x04, 0x04, 0x01, 0, 0}},
      {"shared index 4", {0x81, hdr1, hdr2, 0x05, 0x04, 0, 0, 0, 1, 0, 0, 0}},
      {"target past the table", {hdr0, far1, far2, 0x03, 1, 2, 3, 0}},
      {"an event for player 4", {hdr0, hdr1, hdr2, 0x03, 4, 2, 3, 0}},
      {"short state", {hdr0, hdr1, hdr2, 0x02, 0x0f, 0, 50, 0}},
  };
  const u32 dropped = cNetRecordObjModel::getDroppedNum();
  for (const Case& c : bad) {
    const u32 before = cNetRecordObjModel::getDroppedNum();
    deliver(c.mBytes);
    EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), before + 1) << c.mName;
  }
  EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), dropped + std::size(bad));
  EXPECT_EQ(o.mShared[1], 0x12345678u);
  EXPECT_TRUE(o.mCalls.empty());
}

TEST_F(ObjModelBase, TheHostDropsRequestsItMayNotTake) {
  openCoop(kHost);
  tObjProbe& o = *mpObject;
  const u16 id = networked(kHost);
  // Slot 1 is the guest's: its request for slot 1 runs, one for slot 0 not.
  ASSERT_TRUE(deliver({0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 1, 9, 0, 0, 0, 0}));
  // A member may ask for his own slot only; slot 0 is the host's.
  EXPECT_FALSE(deliver({0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 0, 9, 0, 0, 0, 0}));
  // A work id naming no object.
  EXPECT_FALSE(deliver({0x90, 0x01, 0x00, 0x03, 9, 0, 1, 9, 0, 0, 0, 0}));
  // A request for a slot past the players, counted as dropped.
  const u32 dropped = cNetRecordObjModel::getDroppedNum();
  EXPECT_FALSE(deliver({0x90, 0x01, 0x00, 0x03, u8(id), u8(id >> 8), 4, 9, 0, 0, 0, 0}));
  EXPECT_EQ(cNetRecordObjModel::getDroppedNum(), dropped + 1);
  // An object event from a member that is not the host.
  EXPECT_FALSE(deliver({0x90, u8(0x03 | id << 4), u8(id >> 4), 0x03, 1, 2, 3, 0}));
  // A state from a member that does not own the entry.
  o.mLife = 1;
  EXPECT_FALSE(deliver({0x90, u8(0x03 | id << 4), u8(id >> 4), 0x02, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(o.mLife, 1);
  // Of all the records above, just the guest's request for his own slot reached the object.
  ASSERT_EQ(o.mCalls.size(), 1u);
  EXPECT_EQ(o.mCalls[0].a, 1);
}

TEST_F(ObjModelBase, OwnershipWaitsTwoSecondsThenCountsAsRefused) {
  tObjProbe& o = *mpObject;
  // Without a work id there is nothing to reserve: the poll answers 0 at once and no shared bit is
  // set.
  o.requestOwnership();
  EXPECT_EQ(o.pollOwnership(), 0) << "no work id: nothing more";
  EXPECT_FALSE(o.tryReserveShared(0));
  EXPECT_EQ(o.getSharedBits(), 0);
  networked(kHost);
  o.requestOwnership();
  EXPECT_EQ(o.pollOwnership(), 0);
  EXPECT_EQ(o.getSharedBits(), 1);
  // The first request took bit 0, so a second one finds it taken and gets 1, the same number a
  // refusal gives.
  o.requestOwnership();
  EXPECT_EQ(o.pollOwnership(), 1) << "already reserved";

  sObjModel::get()->releaseUnitIds(mpObject.get());
  openCoop(kGuest);
  networked(kHost);
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  // The guest does not own the entry, so it has to ask the host and wait; no answer is ever
  // delivered in this test.
  o.requestOwnership();
  EXPECT_EQ(o.mbWait, 1);
  EXPECT_EQ(o.mNetTimer, 2.0f);
  // -1 means still waiting. The limit of 1000 makes an endless wait fail the checks below rather
  // than hang the run.
  s32 frames = 0;
  while (o.pollOwnership() == -1 && frames < 1000) ++frames;
  // 2 s at 1/30 s are 60 frames; one either way allows for float rounding.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61) << "2 s at 30 frames a second";
  EXPECT_EQ(o.mbWait, 0);
  EXPECT_EQ(o.mNetResult, 1);

  // Reservation bits go by player number: 1 << 3 is 0x8.
  o.addReservationBit(3);
  EXPECT_EQ(o.getSharedBits(), 0x8);
  sObjModel::get()->getEntryOf(mpObject.get())->mOwner = kGuest;
  EXPECT_TRUE(o.isDrivenHere());
  // Gives up both things at once: the reservation bits are cleared and the entry is no longer
  // driven from here.
  o.returnSharedToHost();
  EXPECT_EQ(o.getSharedBits(), 0);
  EXPECT_FALSE(o.isDrivenHere());
}

TEST_F(ObjModelBase, EngagedPlayersAndTheirStates) {
  tObjProbe& o = *mpObject;
  EXPECT_EQ(o.getFirstPlayerBit(), -1);
  // The upper four bits are not players. With bits 2 and 3 added the mask is 0xfc, yet the count
  // is 2 and the first player is 2.
  o.mPlayerMask = 0xf0;
  o.setPlayerBit(2);
  o.setPlayerBit(3);
  EXPECT_EQ(o.getFirstPlayerBit(), 2);
  EXPECT_EQ(o.countPlayerBits(), 2);
  o.clearPlayerBits();
  EXPECT_EQ(o.mPlayerMask, 0xf0) << "bits 4-7 stay";
  // Two bits per player in shared word 0: player 3 has bits 6 and 7, so state 2 is stored as 0x80.
  o.setPlayerState(3, 2);
  EXPECT_EQ(o.mShared[0] >> 6, 2u);
  EXPECT_EQ(o.getPlayerState(3), 2u);
  o.clearPlayerState(3);
  EXPECT_EQ(o.mShared[0], 0u);
  EXPECT_TRUE(o.areAllPlayersEngaged()) << "offline";
  // Offline a release is a request like any other and runs at once on this object, with its code
  // in b.
  o.requestRelease(1);
  ASSERT_EQ(o.mCalls.size(), 1u);
  EXPECT_EQ(o.mCalls[0].b, 241);
  o.mCalls.clear();

  openCoop(kHost);
  networked(kHost);
  o.mPlayerMask = 0;
  // One player is present, so his bit alone decides: false before it is set, true after, though
  // the other three bits are clear.
  player(0, uPlayer::kControlPad);
  EXPECT_FALSE(o.areAllPlayersEngaged());
  o.setPlayerBit(0);
  EXPECT_TRUE(o.areAllPlayersEngaged());
  o.requestRelease(0);
  EXPECT_TRUE(o.mCalls.empty()) << "the host releases nothing itself";
  EXPECT_EQ(uObjModel::getCoopKind(), 2);
  EXPECT_EQ(uObjModel::getCoopPromptId(), 260);
  // The system flag overrules the open session: the kind falls from 2 to 1 and the prompt follows
  // it. TearDown clears the flag.
  state().mSystemFlag = uObjModel::kSystemFlagSingle;
  EXPECT_EQ(uObjModel::getCoopKind(), 1);
  EXPECT_EQ(uObjModel::getCoopPromptId(), 257);
}

TEST_F(ObjModelBase, HitAndContactSoundsByKind) {
  struct Case {
    u32 mBits;
    s32 mEntry;
  };
  // The word must have exactly one of the known bits. 3 combines two bits that each give 19 alone,
  // and still answers -1, as do 0, a full word and an unlisted bit.
  const Case cases[] = {{1, 19},  {2, 19},  {0x4000, 19}, {0x8000, 19}, {4, 10},    {8, 10},
                        {16, 10}, {32, 10}, {64, 10},     {128, 10},    {0x20000, 10}, {3, -1},
                        {0, -1},  {0x0fffffff, -1}, {0x100, -1}};
  for (const Case& c : cases) EXPECT_EQ(uObjModel::hitSeOfKind(c.mBits), c.mEntry) << std::hex << c.mBits;

  tObjProbe& o = *mpObject;
  o.mContactSe = uObjModel::kContactMute;
  // None of these four kinds leaves a contact bit; 21, used next, does.
  for (s32 kind : {17, 20, 22, 23}) o.setHavokContactSelf(kind);
  EXPECT_EQ(o.mContactSe, uObjModel::kContactMute);
  o.setHavokContactSelf(21);
  o.setHavokContact(5, ZeVector3(1, 2, 3));
  // Own contact and foreign contact have a bit each, together 3, beside the mute bit.
  EXPECT_EQ(o.mContactSe, uObjModel::kContactMute | 3u);
  o.playContactSe();
  EXPECT_EQ(o.mContactSe, uObjModel::kContactMute) << "both bits: nothing played, both cleared";
}

TEST_F(ObjModelBase, OnlyHitsFromThisMachinesAttackersCountHere) {
  openCoop(kHost);
  tObjProbe& o = *mpObject;
  networked(kHost);
  uPlayer* remote = player(1, uPlayer::kControlNetwork);
  uPlayer* local = player(0, uPlayer::kControlPad);
  DmgInfo record;
  // The record is a local, so the pointer is taken away again on the test's last line, before
  // TearDown touches the object.
  o.mHit.mpDmgInfo = &record;
  record.Flag = true;
  record.setAttacker(remote);
  EXPECT_FALSE(o.isFreshLocalHit());
  EXPECT_FALSE(o.updateDamage());
  EXPECT_TRUE(o.mCalls.empty());
  // The attacker is still the remote player. This flag is what lets the hit through, and
  // updateDamage() uses it up, so that it counts once.
  o.mbNetHitPending = 1;  // the peer's hit arrives
  EXPECT_TRUE(o.updateDamage());
  EXPECT_EQ(o.mCalls.size(), 1u);
  EXPECT_EQ(o.mbNetHitPending, 0);
  // Raised again for the next checks, since the record has already been through updateDamage().
  record.Flag = true;
  record.setAttacker(local);
  EXPECT_TRUE(o.isFreshLocalHit());
  record.setAttacker(&o);
  EXPECT_FALSE(o.isFreshLocalHit()) << "its own hit";
  record.setAttacker(local);
  o.mMutekiTimer = 1.0f;
  EXPECT_FALSE(o.isFreshLocalHit()) << "invincible";
  o.mHit.mpDmgInfo = nullptr;
}

// ---- Navigation marking

using navmarktest::facesEnteredWith;
using navmarktest::facesWithBits;
using navmarktest::navFinderWithRow;
using navmarktest::navWord;

// Each push-out shape kind, 50 below the floor, reaches the faces under it
// only raised by dy; an oriented box's half extents grow by the scale in the
// attribute form. Missing or switched-off shapes answer false and mark nothing.
TEST_F(ObjModelBase, PushOutShapesMarkTheNavigationFacesTheyMeetRaisedByDy) {
  cAIPathFinding& finder = *navFinderWithRow();
  tObjProbe& o = *mpObject;
  // Room for five shapes: the four of the table and the one that stays switched off.
  ASSERT_TRUE(o.mObjAdj.setup(&o, 5));
  struct Shape {
    u32 mKind;
    ZeVector3 mP0, mP1;
    f32 mRadius;
  };
  const Shape shapes[] = {
      {cNoxTree::kShapeSphere, {50, -50, 50}, {}, 20.0f},
      {cNoxTree::kShapeCapsule, {50, -50, 50}, {150, -50, 50}, 10.0f},
      {cNoxTree::kShapeBox, {210, -60, 10}, {290, -40, 90}, 0.0f},
      {cNoxTree::kShapeOrientedBox, {340, -60, 10}, {360, -40, 30}, 0.0f},
  };
  for (const Shape& shape : shapes) {
    cObjAdj::Node* node = o.mObjAdj.addNode(cObjAdj::Node::kTypeFixed, 5, shape.mKind);
    ASSERT_NE(node, nullptr);
    node->setOffset(0, shape.mP0);
    node->setOffset(1, shape.mP1);
    node->mRadius = node->mRadiusBase = shape.mRadius;
    // This switches the shape on; without it the marking calls below answer false.
    node->mEntry = true;
    // Run after all fields are set, so that the shape's world position and size match them when
    // the marking reads the node.
    node->update();
  }
  // Its centre is on the floor, so depth is no reason for a refusal; mEntry is simply never set.
  cObjAdj::Node* off = o.mObjAdj.addNode(cObjAdj::Node::kTypeFixed, 5, cNoxTree::kShapeSphere);
  ASSERT_NE(off, nullptr);
  off->setOffset(0, ZeVector3(50, 0, 50));
  off->update();

  // Box 3 is 20 wide about (350, 20). Scaled by 4, its half extent of 10 becomes 40 and it covers
  // x 310 to 390, which adds face 7.
  const ZeVector3 same(1, 1, 1), wide(4, 1, 4);
  // True means that the shape exists and is switched on, not that a face was met: without the lift
  // nothing is marked.
  EXPECT_TRUE(o.setNavAttrByAdj(0, 0, 0x100, true, 0.0f, same));
  EXPECT_EQ(facesWithBits(finder, 0x100), std::vector<u32>{}) << "below the floor without dy";
  struct Row {
    u32 mShape;
    ZeVector3 mScale;
    std::vector<u32> mFaces;
  };
  const Row rows[] = {{0, same, {0, 1}}, {1, same, {0, 1, 2, 3}}, {2, same, {4, 5}},
                      {3, same, {6}},     {3, wide, {6, 7}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "shape " << row.mShape << " scale " << row.mScale.x);
    EXPECT_TRUE(o.setNavAttrByAdj(row.mShape, 0, 0x100, true, 50.0f, row.mScale));
    EXPECT_EQ(facesWithBits(finder, 0x100), row.mFaces);
    EXPECT_TRUE(o.setNavAttrByAdj(row.mShape, 0, 0x100, false, 50.0f, row.mScale));
    EXPECT_EQ(facesWithBits(finder, 0x100), std::vector<u32>{}) << "cleared again";
    EXPECT_EQ(navWord(finder, 1), 0x11u) << "the face's own bits stay";
    EXPECT_TRUE(o.setNavCostByAdj(row.mShape, 7, 50.0f));
    // The cost form takes no scale, so the widened row, which expects an extra face, cannot be
    // compared with it.
    if (row.mScale.x == 1.0f) {
      EXPECT_EQ(facesEnteredWith(finder, 7), row.mFaces);
    }
    // Back to cost 1, so that the next row starts from equal faces and the count of eight at the
    // end holds.
    EXPECT_TRUE(o.setNavCostByAdj(row.mShape, 1, 50.0f));
  }
  // A missing word is no error: the call answers true and the faces keep what they had.
  EXPECT_TRUE(o.setNavAttrByAdj(0, 1, 0x100, true, 50.0f, same)) << "a word the faces lack";
  EXPECT_EQ(navWord(finder, 0), 0x10u);
  EXPECT_FALSE(o.setNavAttrByAdj(4, 0, 0x100, true, 50.0f, same)) << "switched off";
  EXPECT_FALSE(o.setNavCostByAdj(4, 0, 50.0f));
  EXPECT_FALSE(o.setNavAttrByAdj(9, 0, 0x100, true, 50.0f, same)) << "no such shape";
  EXPECT_FALSE(o.setNavCostByAdj(9, 0, 50.0f));
  EXPECT_EQ(facesWithBits(finder, 0x100), std::vector<u32>{});
  EXPECT_EQ(facesEnteredWith(finder, 1).size(), 8u) << "nothing closed";
  finder.releaseGraph();
}

// The hit form refreshes hit node n from its joint first; without a mesh it
// answers true at once.
TEST_F(ObjModelBase, HitShapesMarkAfterTheirRefreshAndAnswerTrueWithoutAMesh) {
  cAIPathFinding& finder = *navFinderWithRow();
  tObjProbe& o = *mpObject;
  ASSERT_TRUE(o.mHit.setup(&o, 2, false));
  cHit::Node* node = o.mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere);
  ASSERT_NE(node, nullptr);
  // The sphere's top is at y -10, below the floor; the lift of 30 puts its centre right on it.
  node->setOffset(0, ZeVector3(250, -30, 50));
  node->mRadius = node->mRadiusBase = 20.0f;
  node->mEntry = true;
  // No update() was called on the node, so this passes only if the call itself brings the shape
  // into place.
  EXPECT_TRUE(o.setNavAttrByHit(0, 0, 0x200, true, 30.0f));
  EXPECT_EQ(facesWithBits(finder, 0x200), (std::vector<u32>{4, 5}));
  node->mEntry = false;
  EXPECT_FALSE(o.setNavAttrByHit(0, 0, 0x200, false, 30.0f));
  // With a mesh present, a node that does not exist is refused just like one that is switched off.
  EXPECT_FALSE(o.setNavAttrByHit(1, 0, 0x200, false, 30.0f));
  // The same call answers true once the graph is gone, so the test for a mesh comes before the
  // test for the node.
  finder.releaseGraph();
  EXPECT_TRUE(o.setNavAttrByHit(1, 0, 0x200, false, 30.0f)) << "no mesh";
}

}  // namespace

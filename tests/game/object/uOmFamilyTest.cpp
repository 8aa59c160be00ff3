// The first object families on the object base: the pre-event player
// actions, the trigger areas, the bolted lid and the coin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmArea.h"
#include "game/object/uOmBolt.h"
#include "game/object/uOmCartridge.h"
#include "game/object/uOmCoin.h"
#include "game/object/uOmDive.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Fixture for these tests: each one runs in a fresh CoopWorld with the resource root moved to
// mRoot and the frame length fixed. SetUp and TearDown mirror each other, so a new override of a
// global belongs in both.
class ObjFamily : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // The frame counts expected below rest on this step: 10 s of timer at 1/30 s a frame is 300
    // frames.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    // Clears the actions of the four player slots while the world still stands; a slot that was
    // not filled gives null and is passed over.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    // The old root goes back before mRoot is destroyed with the fixture, so the resource system is
    // not left pointing at this test's directory.
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Gets the player of a slot or creates it, so tests may call it again for the same slot. The
  // action table is built only while it has no entries; the control kind and the active state are
  // set on every call.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    return p;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(ObjFamily, PreEventStandsInStepWithAWalkAndEndsOfflineAtOnce) {
  // t = 2 x frame / length, mirrored above 1; the stand starts at (1 - t) x 16.
  EXPECT_FLOAT_EQ(cOmEventPL_ActPre::standFrameAfterWalk(24.0f, 32.0f), 8.0f);
  // Here t = 2 x 8 / 32 = 0.5, so the stand starts at 0.5 x 16 = 8. Frame 24 gives t = 1.5, which
  // mirrors to 0.5 and so to the same 8.
  EXPECT_FLOAT_EQ(cOmEventPL_ActPre::standFrameAfterWalk(8.0f, 32.0f), 8.0f);
  EXPECT_FLOAT_EQ(cOmEventPL_ActPre::standFrameAfterWalk(0.0f, 32.0f), 16.0f);
  // A zero length must not reach the division; t counts as 0, which gives the full 16.
  EXPECT_FLOAT_EQ(cOmEventPL_ActPre::standFrameAfterWalk(5.0f, 0.0f), 16.0f) << "no length: frame 0 of the step";

  uPlayer* p = player(0);
  // The action is a local driven by hand through setOwner, init, start, eventMove and end, not one
  // run from the player's own table.
  cOmEventPL_ActPre act;
  act.setOwner(p);
  act.init(p, 0);
  act.start();
  EXPECT_EQ(p->mbWait, 1);
  // The ten seconds are loaded offline too; the finish in the next call comes without the timer
  // having run down.
  EXPECT_EQ(act.mHoldTimer, 10.0f);
  EXPECT_EQ(act.eventMove(), cEventAct::kStateFinished) << "offline: back to waiting at once";
  EXPECT_EQ(p->mActionNo, 0);
  // Read after the finishing call, since a later eventMove is expected to return the stored state
  // and not to finish a second time.
  const s32 state = act.mState;
  EXPECT_EQ(act.eventMove(), state) << "after its one request the state stays";
  act.end();
  EXPECT_EQ(p->mbWait, 0);

  // The no-motion form sends a player with the weapon away to the boat wait.
  cOmEventPL_ActPreNoMot noMot;
  // Overwrites the whole status word, which is why the test puts it back to 0 at its end.
  p->mStatus = cOmEventPL_ActPre::kStatusWeaponAway;
  noMot.setOwner(p);
  noMot.init(p, 0);
  noMot.start();
  noMot.eventMove();
  EXPECT_EQ(p->mActionNo, cOmEventPL_ActPreNoMot::kActBoatAirWait);
  p->mStatus = 0;
}

TEST_F(ObjFamily, PreEventHoldsTenSecondsInASession) {
  openCoop(kHost);
  uPlayer* p = player(0);
  // Without this request the player could already stand at action 0, and the last check would hold
  // whatever the event action did.
  p->requestAction(3, uPawn::kNetFlagLocal);
  cOmEventPL_ActPre act;
  act.setOwner(p);
  act.init(p, 0);
  act.start();
  s32 frames = 0;
  while (act.eventMove() != cEventAct::kStateFinished && frames < 1000) ++frames;
  // 10 s x 30 = 300 calls, with one frame of room either way for the rounding of the summed 1/30
  // steps. The cap of 1000 in the loop turns a hold that never ends into a failure instead of a
  // hang.
  EXPECT_GE(frames, 299);
  EXPECT_LE(frames, 301) << "10 s at 30 frames a second";
  EXPECT_EQ(p->mActionNo, 0);
}

TEST_F(ObjFamily, CoopAreaReleasesTwoWaitingPlayersAndRaisesItsFlag) {
  auto area = std::make_unique<uOmAreaCoop>();
  AHShapeSphere sphere;
  area->setShape(&sphere);
  EXPECT_EQ(area->mpZone, nullptr) << "only a rotated box makes the zone";
  AHShapeBoxRotate box;
  // This flag is what the zone's kZoneAngle is checked against below; a box left at its defaults
  // gives the touch area kZonePlain in a later test.
  box.AngleFlag = true;
  area->setShape(&box);
  ASSERT_NE(area->mpZone, nullptr);
  EXPECT_EQ(area->mpZone->mFlags, uOmArea::kZoneAngle);
  area->setState(cUnit::kStateActive);
  area->init();
  area->stepAction();
  const u32 prompts = sActionButton::get()->getRequestCount();
  // Must stop the test at 0: the count is unsigned, so prompts - 1 would wrap to a huge index.
  ASSERT_GE(prompts, 1u);
  const cActionButton* prompt = sActionButton::get()->getRequest(prompts - 1);
  EXPECT_EQ(prompt->mKindNo, 33);
  EXPECT_EQ(prompt->mCheckCode, 260);
  EXPECT_EQ(prompt->mMessage, 89);

  uPlayer* a = player(0);
  uPlayer* b = player(1);
  // The detection result is written by hand, one bit per player slot: 0x1 for slot 0 and 0x2 for
  // slot 1.
  area->mpZone->mResult = 0x3;  // both inside
  // The second argument is the player's slot. The player is stepped before the area each time, so
  // that the area finds the player already in the ready wait.
  uOmAreaCoop::onPrompt(area.get(), 0, 0, 0, 0.0f);
  a->stepAction();
  EXPECT_EQ(a->mActionNo, uOmAreaCoop::kPlayerReadyWait);
  area->stepAction();
  EXPECT_FALSE(area->getOmFlag()) << "one waiting player is not enough";
  uOmAreaCoop::onPrompt(area.get(), 1, 0, 0, 0.0f);
  b->stepAction();
  area->stepAction();
  EXPECT_EQ(a->mActionNo, 0);
  EXPECT_EQ(b->mActionNo, 0);
  // Both players are released in the step before; the flag and the withdrawn prompt are looked for
  // after this further step.
  area->stepAction();
  EXPECT_TRUE(area->getOmFlag());
  EXPECT_EQ(sActionButton::get()->getRequestCount(), prompts - 1) << "the prompt went with the wait";
}

// The placement record keeps its box centred on the owner's place, as stage
// 100's co-op area at (0, 0, -300): after the zone's first updates it covers
// the box about that place once, not a box moved by the place twice. The
// area is placed before its shape comes; the dive spot takes its place from
// the shape. Both zones follow their owner once.
TEST_F(ObjFamily, AZoneFollowingOnceCoversItsBoxAboutThePlaceOnce) {
  const ZeVector3 place(0, 0, -300);
  AHShapeBoxRotate box;
  const f32 half = 150.0f;
  // Corners are relative to the shape's position and run round the base in order. With half = 150,
  // height 200 and the place at z = -300 the box spans x -150 to 150, y 0 to 200 and z -450 to
  // -150.
  box.setCorner(ZeVector3(-half, 0, half), 0);
  box.setCorner(ZeVector3(half, 0, half), 1);
  box.setCorner(ZeVector3(half, 0, -half), 2);
  box.setCorner(ZeVector3(-half, 0, -half), 3);
  box.mHeight = 200.0f;
  box.setPos(place);
  auto area = std::make_unique<uOmAreaCoop>();
  area->mPos = place;
  area->setShape(&box);
  auto dive = std::make_unique<uOmDive>();
  dive->setAreaShape(&box);
  EXPECT_FLOAT_EQ(dive->mPos.z, place.z);
  struct Probe {
    ZeVector3 mPoint;
    bool mbInside;
  };
  // The inside points near an edge keep 10 units from a face, and most outside ones lie 10 beyond
  // one. The point at z = -600 is the centre of a box moved twice, which would span z -750 to
  // -450, so it must be outside.
  const Probe probes[] = {{{0, 100, -300}, true},     {{100, 100, -180}, true}, {{-140, 10, -440}, true},
                          {{0, 100, -600}, false},    {{0, 100, -460}, false},  {{0, 100, -140}, false},
                          {{160, 100, -300}, false},  {{0, 210, -300}, false}};
  for (cAreaHit* zone : {area->mpZone, dive->mpZone}) {
    ASSERT_NE(zone, nullptr);
    zone->update();
    // The repeat shows that the place does not add up from one update to the next.
    zone->update();
    for (const Probe& probe : probes)
      EXPECT_EQ(zone->isPointInside(probe.mPoint, 0.0f), probe.mbInside)
          << (zone == area->mpZone ? "area " : "dive ") << probe.mPoint.x << ", " << probe.mPoint.y << ", "
          << probe.mPoint.z;
  }
}

TEST_F(ObjFamily, PlayerTouchAreaReportsTheFirstPlayerInsideOnTheHostOnly) {
  AHShapeBoxRotate box;
  // The pass without a session has to come first, because openCoop changes the world for what
  // follows. Offline the area reports as a host does.
  for (bool guest : {false, true}) {
    if (guest) openCoop(kGuest);
    auto area = std::make_unique<uOmAreaPlHit>();
    area->setShape(&box);
    ASSERT_NE(area->mpZone, nullptr);
    EXPECT_EQ(area->mpZone->mFlags, uOmArea::kZonePlain);
    area->setState(cUnit::kStateActive);
    area->init();
    area->stepAction();
    EXPECT_EQ(area->getTouchingPlayer(), -1);
    EXPECT_FALSE(area->getOmFlag());
    player(1);
    player(2);
    // 0x6 sets the bits of slots 1 and 2, and the lower slot is the one reported. A guest has the
    // same result in its zone yet keeps -1 and no flag.
    area->mpZone->mResult = cAreaHit::kFlagPlayer | 0x6;
    area->stepAction();
    area->stepAction();
    EXPECT_EQ(area->getTouchingPlayer(), guest ? -1 : 1);
    EXPECT_EQ(area->getOmFlag(), !guest);
  }
}

TEST_F(ObjFamily, TheLidOpensForTheFirstPlayerAndRefusesTheSecond) {
  // Without its files: the table and the first action as its init makes them.
  auto lid = std::make_unique<uOm089F>();
  lid->setState(cUnit::kStateActive);
  lid->buildActionTable(lid->getActionTable(), lid->getActionCount());
  // Its zone: shape 0 of its shape file, placed like every object's zone.
  auto* shapes = new rAreaHitShape;
  auto* box = new AHShapeBoxRotate;
  // A position away from zero, so that the zone's shape at the origin further down proves the
  // offset was dropped.
  box->setPos(ZeVector3(5, 0, 0));
  box->CheckAngle = 0.5f;
  box->CheckRange = 1.0f;
  shapes->addShape(box);
  lid->mAreaHitShapeResource.set(shapes);
  // Given back only after the lid's handle has taken the resource; released earlier, the handle
  // would be set to an object that may be gone.
  shapes->release();
  // The yaw has to be set before the wait action starts, as the zone's window is worked out from
  // it: 0.5 - 0.2 = 0.3.
  lid->setAngleY(0.2f);
  lid->requestAction(uOmBolt::kActWait, uPawn::kNetFlagLocal);
  lid->stepAction();
  EXPECT_EQ(lid->mActionNo, uOmBolt::kActWait);
  const auto* wait = lid->getRunningAction()->castTo<uOmBolt::cOmBoltActWait>();
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(wait->mpZone, nullptr);
  EXPECT_EQ(wait->mpZone->mFlags, uOmArea::kZonePlain);
  EXPECT_FLOAT_EQ(wait->mpZone->mCheckAngle, 0.3f) << "the window turned against the lid's yaw";
  EXPECT_EQ(wait->mpZone->mCheckRange, 1.0f);
  EXPECT_EQ(wait->mpZone->getShape()->getPos(), ZeVector3(0, 0, 0)) << "at the lid's origin";
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  // Slot 1 starts from action 3, so the return to 0 after the second prompt is the refusal and not
  // its starting state.
  b->requestAction(3, uPawn::kNetFlagLocal);
  b->stepAction();
  uOmBolt::onPrompt(lid.get(), 0, 0, 0, 0.0f);
  EXPECT_EQ(lid->mActionNo, uOmBolt::kActOpen) << "offline: action 1 in the same frame";
  // The low four bits hold one bit per player slot; slot 0 opened the lid, and the refused slot 1
  // must not add 0x2.
  EXPECT_EQ(lid->mPlayerMask & 0xf, 0x1);
  EXPECT_TRUE(a->isEventActionOf(&cOmEventPL_ActPre::DTI));
  uOmBolt::onPrompt(lid.get(), 1, 0, 0, 0.0f);
  b->stepAction();
  b->stepAction();
  EXPECT_EQ(b->mActionNo, 0) << "refused: back to idle";
  EXPECT_EQ(lid->mPlayerMask & 0xf, 0x1);
  EXPECT_FALSE(lid->getOmFlag());

  // The opened lid hides after 3 s and is removed 5 s later.
  lid->requestAction(uOmBolt::kActOpened, uPawn::kNetFlagLocal);
  lid->stepAction();
  // Zeroing the timer skips the first wait. The same step hides the lid and loads the second wait
  // of 5 s; zeroing that one leads to the kill state.
  lid->mTimer = 0.0f;
  lid->stepAction();
  EXPECT_FALSE(lid->isDraw());
  EXPECT_EQ(lid->mTimer, 5.0f);
  lid->mTimer = 0.0f;
  lid->stepAction();
  EXPECT_EQ(lid->getState(), cUnit::kStateKill);
}

// The lid and the coin without files: their inits run whole, the render
// flags set by the resource load included.
class tFilelessLid : public uOm089F {
public:
  u32 getResourceCount() override { return 0; }
};
class tFilelessCoin : public uOm08fa {
public:
  u32 getResourceCount() override { return 0; }
};

TEST_F(ObjFamily, TheLidAndTheCoinTakeTheirOwnDrawSettingsAtInit) {
  auto lid = std::make_unique<tFilelessLid>();
  // Fixed, as every placed lid is: the resource load leaves the group alone,
  // so only the lid's own init can give it the objects' group.
  lid->mbLightGroupFixed = true;
  // The starting 8 is a bit that 0x8040 lacks, so the check also proves that init replaces the
  // group and does not merge into it.
  lid->mLightGroup = 8;
  lid->init();
  EXPECT_EQ(lid->mLightGroup, 0x8040u);
  EXPECT_EQ(lid->getTransMode(), 13u);
  auto coin = std::make_unique<tFilelessCoin>();
  coin->init();
  EXPECT_TRUE(coin->mbSimpleCulling) << "one sphere culls the coin whatever the render switch";
}

TEST_F(ObjFamily, TheCoinDiesAtItsFirstHitAndIgnoresHitsWhileDying) {
  // The heavy kind gives 128 whatever the 3 points say, while kind 0x8 passes the 3 through.
  EXPECT_EQ(uOmCoin::pointsOf(3, uOmCoin::kHeavyKind), 128);
  EXPECT_EQ(uOmCoin::pointsOf(3, 0x8), 3);
  EXPECT_FLOAT_EQ(uOmCoin::sOmegaY, 0.02f);
  EXPECT_EQ(uOmCoin::sOmegaZ, 0.0f);
  auto coin = std::make_unique<uOm08fa>();
  coin->setState(cUnit::kStateActive);
  coin->buildActionTable(coin->getActionTable(), coin->getActionCount());
  coin->requestAction(uOmCoin::kActWait, uPawn::kNetFlagLocal);
  coin->stepAction();
  EXPECT_EQ(coin->mLife, 1);
  EXPECT_EQ(coin->mActionNo, uOmCoin::kActWait);
  DmgInfo record;
  // The coin keeps only the address of this local. The record is declared after the coin and so is
  // destroyed first, which is why the pointer is cleared further down.
  coin->mHit.mpDmgInfo = &record;
  EXPECT_FALSE(coin->onDamage()) << "no hit this frame";
  record.Flag = true;
  // One point against a life of 1 is just enough to bring it to 0; the attacker's kind is kept in
  // mKillerClass.
  record.DmgPoint = 1;
  record.mAttackerKindId = 0x02012300;
  EXPECT_TRUE(coin->onDamage());
  EXPECT_EQ(coin->mLife, 0);
  EXPECT_EQ(coin->mKillerClass, 0x02012300);
  // The hit itself lowers the life; the die action is checked after this step.
  coin->stepAction();
  EXPECT_EQ(coin->mActionNo, uOmCoin::kActDie);
  EXPECT_FALSE(coin->onDamage()) << "dying: hits change nothing";
  coin->mHit.mpDmgInfo = nullptr;
  EXPECT_FALSE(coin->isDraw()) << "the die's first frame";
  coin->stepAction();
  EXPECT_EQ(coin->getState(), cUnit::kStateKill);
}

TEST_F(ObjFamily, CartridgeVariationsAndBounceSounds) {
  struct Case {
    u32 mKind;
    s32 mVariation;
    s32 mFirstEntry;
  };
  // The entries do not rise with the variation: kind 65 has variation 2 and starts at entry 10,
  // kind 66 has variation 1 and starts at 20. Kind 0x43, which is 67, falls to variation 0 and
  // entry 0.
  for (const Case& c : {Case{65, 2, 10}, Case{66, 1, 20}, Case{0x43, 0, 0}}) {
    EXPECT_EQ(uOmCartridge::variationOfKind(c.mKind), c.mVariation) << c.mKind;
    EXPECT_EQ(uOmCartridge::bounceEntry(0, c.mVariation), c.mFirstEntry) << c.mKind;
  }
  // Attributes are tried one bit at a time: the hard ones give sound 0, the soft ones 2 and the
  // single bit 4 gives 1.
  for (u32 hard : {1u, 2u, 32u, 64u, 128u, 256u, 512u}) EXPECT_EQ(uOmCartridge::bounceSeOf(hard), 0) << hard;
  for (u32 soft : {0x20000u, 0x40000u, 0x80000u, 0x200000u}) EXPECT_EQ(uOmCartridge::bounceSeOf(soft), 2) << soft;
  EXPECT_EQ(uOmCartridge::bounceSeOf(4), 1);

  uOmCartridge cartridge;
  uOmCartridge::cOmCartridgeAction_om_act_throw act;
  // Four bounces on the same surface, one more than the limit, so the count has to stop at 3.
  for (u32 attribute : {4u, 4u, 4u, 4u}) act.onBounce(cartridge, attribute);
  EXPECT_EQ(act.mPlayed, 3) << "at most three bounce sounds";
  uOmCartridge::cOmCartridgeAction_om_act_throw soft;
  soft.onBounce(cartridge, 0x20000);
  soft.onBounce(cartridge, 4);
  EXPECT_EQ(soft.mPlayed, 1) << "a soft surface's sound only as the first, then none";
  uOmCartridge::cOmCartridgeAction_om_act_throw late;
  late.onBounce(cartridge, 4);
  late.onBounce(cartridge, 0x20000);
  EXPECT_EQ(late.mPlayed, 1) << "a soft surface after a first sound plays nothing";
}

TEST_F(ObjFamily, AThrownCartridgeTakesItsPoseInRangeAndParksAfterTenSeconds) {
  auto cartridge = std::make_unique<uOmCartridge>();
  cartridge->setState(cUnit::kStateActive);
  cartridge->buildActionTable(cartridge->getActionTable(), cartridge->getActionCount());
  uPlayer* holder = player(0);
  holder->setViewportMask(0x2);
  // Kind 65 maps to variation 2, so a 1 that survives the throw shows that the throw did not set
  // it from the kind.
  cartridge->mVariation = 1;
  cartridge->throwFrom(65, holder, ZeVector3(1, 2, 3), ZeQuaternion{0, 0, 0, 1}, ZeVector3(0, 0, 0),
                       ZeVector3(0, 0, 0), 0.5f, 1);
  EXPECT_EQ(cartridge->mVariation, 1) << "kept without a montage";
  EXPECT_EQ(cartridge->mPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(cartridge->getParentWork(), holder);
  // The second throw goes through with a place out of range, and the pose of the first throw
  // stays.
  cartridge->throwFrom(65, holder, ZeVector3(1e8f, 0, 0), ZeQuaternion{0, 0, 0, 1}, ZeVector3(0, 0, 0),
                       ZeVector3(0, 0, 0), 0.5f, 1);
  EXPECT_EQ(cartridge->mPos, ZeVector3(1, 2, 3)) << "a place at 1e8 is not taken";
  // Never at rest: keep it flying.
  s32 frames = 0;
  // Parking shows as isMove turning false. The flying mark is set again before every move, so the
  // ten-second limit and not a landing ends the loop; the cap stops a cartridge that never parks.
  while (cartridge->isMove() && frames < 1000) {
    cartridge->mFlying = 1;
    cartridge->moveObject();
    if (frames == 0) {
      EXPECT_EQ(cartridge->mActionNo, uOmCartridge::kActThrow) << "the first frame starts the throw";
    }
    ++frames;
  }
  EXPECT_GE(frames, 300);
  EXPECT_LE(frames, 302) << "parked 10 s after the throw";
  EXPECT_FALSE(cartridge->isDraw());
  // The 0x2 is the viewport mask given to the holder before the throw, still in force after the
  // cartridge is parked and hidden.
  EXPECT_EQ(cartridge->getTransView(), 0x2u) << "seen in its weapon's views";
}

}  // namespace

// Dive spots: the record and row, the zone from a rotated box only (a centre
// out of range keeps the place), the prompt's art by stage, one of two
// presses granted, the turn to the dive angle and the dive motion by body,
// and the spot back to waiting after a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmDive.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Dive = uOmDive;

// Builds a box 200 by 200 in plan and 200 high, its corners given in order round the base about
// the local origin. The centre moves it and the yaw, in radians, turns it.
AHShapeBoxRotate diveBox(const ZeVector3& centre, f32 yaw, bool angleFlag) {
  AHShapeBoxRotate box;
  box.setCorner(ZeVector3(-100, 0, 100), 0);
  box.setCorner(ZeVector3(100, 0, 100), 1);
  box.setCorner(ZeVector3(100, 0, -100), 2);
  box.setCorner(ZeVector3(-100, 0, -100), 3);
  box.mHeight = 200.0f;
  box.setPos(centre);
  box.setAngle(ZeVector3(0, yaw, 0));
  box.AngleFlag = angleFlag;
  return box;
}

// Holds at most one spot at a time. Whoever drops it must first release its unit ids and clear its
// actions, as TearDown and the loops below do.
class OmDive : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // The resource root belongs to a singleton, so it is kept here and put back in TearDown;
    // otherwise later tests would load from this fixture's tree.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // A fixed step turns frame counts into times: 30 frames make one second.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    setStage(100);
  }
  void TearDown() override {
    // Players go first, while the spot is still alive: a test that stops early on an ASSERT can
    // leave one in the dive event the spot gave it.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mSpot) {
      sObjModel::get()->releaseUnitIds(mSpot.get());
      mSpot->clearActions();
      mSpot.reset();
    }
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  static void setStage(s32 stage) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage; }
  // A spot on the dock's edge diving east, placed as its record places it.
  Dive& make() {
    mSpot = std::make_unique<uOmf106_Dive>();
    mSpot->setState(cUnit::kStateActive);
    // The spot takes its position and angles from this box, so the matrices are worked out only
    // afterwards.
    AHShapeBoxRotate box = diveBox(ZeVector3(-1560, 120, -900), 0.0f, false);
    mSpot->setAreaShape(&box);
    // In degrees, unlike the yaw of the box and the players: 90 here is the 1.5707964 checked
    // after the turn.
    mSpot->mDiveAngle = 90.0f;
    mSpot->updateLocalMatrix();
    mSpot->updateWorldMatrix();
    // The entry has to exist before getEntryOf, whose result is used unchecked.
    sObjModel::get()->entryWorkId(mSpot.get(), 0, 1);
    sObjModel::get()->getEntryOf(mSpot.get())->mOwner = kHost;
    mSpot->init();
    // Set again so that the step below runs on an active unit, whatever state init left.
    mSpot->setState(cUnit::kStateActive);
    // This first step already puts the prompt up; PromptArtByStage looks for it with no further
    // frame.
    mSpot->stepAction();
    return *mSpot;
  }
  // Reuses the slot's player if there is one, so the place and angle are reset on each call: a
  // second pass would otherwise start already turned. It stands 20 from the spot's centre, well
  // within the box's half depth of 100.
  uPlayer* player(s32 slot, u8 body = 0) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mSex = body;
    p->mPos = ZeVector3(-1560, 120, -880);
    p->setAngleY(0.0f);
    return p;
  }
  // Players step before the spot, so what the spot's move changes on a player is stepped in the
  // next frame.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    if (mSpot) mSpot->moveObject();
  }
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) frame();
  }
  // Finds the first request owned by the current spot, skipping empty entries and other owners'
  // prompts; null means that the spot shows none.
  const cActionButton* prompt() const {
    sActionButton* buttons = sActionButton::get();
    for (u32 i = 0; i < buttons->getRequestCount(); ++i)
      if (const cActionButton* p = buttons->getRequest(i); p && p->mOwner.get() == mSpot.get()) return p;
    return nullptr;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<Dive> mSpot;
};

TEST_F(OmDive, TheZoneComesFromARotatedBoxOnly) {
  EXPECT_EQ(uOmf106_Dive::DTI.getId(), 0x06f10600u);
  EXPECT_EQ(uOmf106_Dive::DTI.getParent(), &uOmDive::DTI);
  uOmf106_Dive spot;
  ASSERT_EQ(spot.getResourceCount(), 1u);
  EXPECT_STREQ(spot.getResourceTable()[0].mpPath, "pawn\\om\\omf106\\motion\\omf10600");
  EXPECT_EQ(spot.getActionCount(), 2u);
  EXPECT_EQ(spot.setAreaShape(nullptr), nullptr);
  AHShapeCylinder cylinder;
  EXPECT_EQ(spot.setAreaShape(&cylinder), nullptr) << "not a rotated box";
  EXPECT_EQ(spot.mpZone, nullptr);
  struct Case {
    ZeVector3 centre;
    bool angleFlag;
    ZeVector3 place;
    u32 flags;
  };
  // The rows run in order on one spot. The third has x at 2e8, past the 1e8 limit, so it must
  // still stand at the second row's (300, 0, 40).
  const Case cases[] = {
      {{-1560, 120, -900}, false, {-1560, 120, -900}, Dive::kZonePlain},
      {{300, 0, 40}, true, {300, 0, 40}, Dive::kZoneAngle},
      {{2e8f, 0, 40}, false, {300, 0, 40}, Dive::kZonePlain},
  };
  for (const Case& c : cases) {
    AHShapeBoxRotate box = diveBox(c.centre, 0.75f, c.angleFlag);
    cAreaHit* zone = spot.setAreaShape(&box);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone, spot.mpZone) << "one zone, made once";
    EXPECT_EQ(spot.mPos, c.place) << "a centre past 1e8 keeps the place";
    EXPECT_NEAR(spot.getAngleY(), 0.75f, 1e-5f) << "the angles are taken either way";
    EXPECT_EQ(zone->mFlags, c.flags);
    EXPECT_EQ(zone->getShape()->getPos(), ZeVector3(0, 0, 0)) << "the zone follows the spot";
  }
}

TEST_F(OmDive, PromptArtByStage) {
  struct Case {
    s32 stage;
    s32 art;
  };
  const Case cases[] = {{100, 48}, {103, 10}};
  for (const Case& c : cases) {
    // The stage is set before make(), whose first step picks the art.
    setStage(c.stage);
    make();
    const cActionButton* p = prompt();
    ASSERT_NE(p, nullptr) << c.stage;
    EXPECT_EQ(p->mKindNo, 0x21);
    EXPECT_EQ(p->mCheckCode, 0x101);
    EXPECT_EQ(p->mMessage, c.art) << c.stage;
    // Slots run from 0 to 3, so 4 ties the prompt to no single player.
    EXPECT_EQ(p->mPlayer, 4);
    // Done by hand on each turn, since make() replaces the spot and would destroy the old one with
    // its ids still entered.
    sObjModel::get()->releaseUnitIds(mSpot.get());
    mSpot->clearActions();
    mSpot.reset();
  }
}

TEST_F(OmDive, OneOfTwoDivesTurnedToTheAngleAndTheSpotWaitsAgainAfterASecond) {
  // Only the diver's body varies; the second player keeps body 0.
  for (u8 body : {0, 1}) {
    SCOPED_TRACE(int(body));
    uPlayer* p0 = player(0, body);
    uPlayer* p1 = player(1);
    Dive& spot = make();
    const ZeVector3 before = p0->mPos;
    // Both presses come before any frame, so the order of the calls alone decides which is
    // granted.
    Dive::onButtonPress(&spot, 0, 0, 0, 0.0f);
    Dive::onButtonPress(&spot, 1, 0, 0, 0.0f);
    EXPECT_EQ(spot.mActionNo, Dive::kActDive);
    frame();
    EXPECT_EQ(p1->mActionNo, 0) << "the second press is refused";
    EXPECT_EQ(spot.getSharedBits(), 0) << "the slot is handed back as the dive starts";
    EXPECT_EQ(prompt(), nullptr) << "no prompt while it dives";
    ASSERT_TRUE(p0->isEventActionOf(&Dive::cActPlDive::DTI));
    // Five frames in all, about 0.17 s, by which time the turn is complete.
    frames(4);
    // The difference is wrapped, so an angle a full turn away would also match.
    EXPECT_NEAR(cSub::wrapAngle(p0->getAngleY() - 1.5707964f), 0.0f, 1e-4f);
    EXPECT_NEAR((p0->mPos - before).length(), 0.0f, 1e-3f) << "turned where it stands";
    EXPECT_EQ(p0->mbHitEnable, 1) << "it keeps taking hits";
    // 1 + 4 + 26 = 31 frames, or 1.03 s: just past the second the spot takes to return to waiting.
    frames(26);
    EXPECT_EQ(spot.mActionNo, Dive::kActWait) << "back to waiting after 1 s";
    // The wait has only been entered; its prompt is looked for after one more frame.
    frame();
    EXPECT_NE(prompt(), nullptr);
    p0->clearActions();
    p1->clearActions();
    sObjModel::get()->releaseUnitIds(mSpot.get());
    mSpot->clearActions();
    mSpot.reset();
  }
}

}  // namespace

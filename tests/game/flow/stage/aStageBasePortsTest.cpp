// The stage's answers to the managers while it runs: the enemies' army wait
// on the in-game area's player levels, the pick-ups that record their listed
// numbers and open the item-get screen, the water plane and water set, and
// the ports put back when the stage ends. Also the stage's own co-op wait
// point of its load, its stereo setting, and the camera schedule operations
// that hide the motion blur and hand viewports to motion cameras.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordGame.h"
#include "game/pawn/player/uPlayer.h"
#include "render/camera/sCamera.h"
#include "render/camera/uMotionCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uMotionBlurFilter.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"
#include "tests/game/net/RecordingSessionManager.h"

// A unit a camera schedule plays beside its camera.
class tuStagePortsTrackUnit : public cUnit {
  ZE_DTI_DECLARE(tuStagePortsTrackUnit)
public:
  tuStagePortsTrackUnit() = default;
};
ZE_DTI_DEFINE(tuStagePortsTrackUnit, cUnit, 0, 0x5D1E0A01)
// The schedule's camera: a motion camera under a class id a track can name.
class tuStagePortsCamera : public uMotionCamera {
  ZE_DTI_DECLARE(tuStagePortsCamera)
public:
  tuStagePortsCamera() = default;
};
ZE_DTI_DEFINE(tuStagePortsCamera, uMotionCamera, 0, 0x5D1E0A02)
// A link unit of player 0 that records what it is applied to.
class tuStagePortsLink : public cLinkUnit {
  ZE_DTI_DECLARE(tuStagePortsLink)
public:
  tuStagePortsLink() { addPlayer(0); }
  void apply(cUnit* unit) override { mOffered.push_back(unit); }
  std::vector<cUnit*> mOffered;
};
ZE_DTI_DEFINE(tuStagePortsLink, cLinkUnit, 0, 0)

namespace {

// A stage whose load a test may start at any step.
class tuPortsStage : public aS100 {
public:
  void skipTo(u8 step) { mLoadStep = step; }
};

class StagePorts : public gametest::GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    // The stage's and the players' model units ask for a texture.
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    startStorySession();
    area();  // the running in-game area
    sFps::get()->mDeltaSec = 0.5f;
    mStage = std::make_unique<tuPortsStage>();
  }
  void TearDown() override {
    mStage.reset();
    sPlayer::setPort(nullptr);
    GameWorld::TearDown();
  }

  // The stage number taken the way the load takes it (its first step).
  void loadStageNo(s32 stage) {
    live().mProgress.mStage = stage;
    for (int i = 0; i < 4; ++i) mStage->load();
    ASSERT_EQ(mStage->getStageNo(), stage);
  }
  uPlayer* makePlayer(s32 slot) { return sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot); }

  gametest::ModelRoot mRoot;
  std::unique_ptr<tuPortsStage> mStage;
};

TEST_F(StagePorts, ArmyWaitRunsOnTheInGameAreasPlayerLevel) {
  makePlayer(0);
  makePlayer(1);
  // A difficulty whose levels reach 9.
  live().mProgress.mDifficulty = 2;
  area().initRankPoints();
  area().setPlayerLevel(0, 3);
  area().setPlayerLevel(1, 8);
  ASSERT_EQ(area().getPlayerLevel(1), 8);
  sEnemy& enemies = *sEnemy::get();
  EXPECT_EQ(sEnemy::stagePort().getPlayerLevel(1), 0) << "no stage: the manager's default";
  mStage->start();
  EXPECT_EQ(sEnemy::stagePort().getPlayerLevel(1), 8);
  EXPECT_EQ(sActionButton::link().getPlayerLevel(1), 8);
  // Level 8: on after 20 s (the 41st half second), not after the 15 s of level 0.
  enemies.clearArmyWait();
  for (int i = 0; i < 40; ++i) enemies.move();
  EXPECT_FALSE(enemies.mArmyWaitFlag);
  enemies.move();
  EXPECT_TRUE(enemies.mArmyWaitFlag);
  mStage->end();
  EXPECT_EQ(sEnemy::stagePort().getPlayerLevel(1), 0);
  EXPECT_EQ(sActionButton::link().getPlayerLevel(1), 0);
}

TEST_F(StagePorts, PickUpsRecordListedNumbersAndOpenTheItemGetScreen) {
  // The item parts come from the port installed before the stage: the stage
  // hands on what it does not answer itself.
  playertest::RecordingPort items;
  sPlayer::setPort(&items);
  mStage->start();
  uPlayer* player = makePlayer(0);
  ASSERT_NE(player, nullptr);
  struct Case {
    u16 mId;
    bool mSetB;
    bool mItemGet;
  } cases[] = {{0x0503, false, true}, {0x0602, true, false}};
  std::vector<std::unique_ptr<tuPlayerMgrItem>> units;
  for (const Case& c : cases) {
    ASSERT_NE(sParameter::findItemInfo(c.mId), nullptr) << c.mId;
    area().mItemGetId = 0xffff;
    main().clearStatusFlag(aGame::kStatusItemGet);
    units.push_back(std::make_unique<tuPlayerMgrItem>());
    sPlayer::ItemPart part;
    part.mId = c.mId;
    part.mCount = 1;
    items.mParts[units.back().get()] = part;
    sPlayer::get()->pickUpItem(player, units.back().get());
    const cStageInfo& stage = live().mStage;
    const u8 listed = u8(c.mId & 0xff);
    EXPECT_EQ(stage.containsA(listed), !c.mSetB) << c.mId;
    EXPECT_EQ(stage.containsB(listed), c.mSetB) << c.mId;
    EXPECT_EQ(area().mItemGetId, c.mItemGet ? c.mId : 0xffffu) << c.mId;
    EXPECT_EQ((main().mStatusFlag & aGame::kStatusItemGet) != 0, c.mItemGet) << c.mId;
    EXPECT_NE(items.find("retire", units.back().get()), nullptr) << c.mId;
  }
  EXPECT_EQ(area().mItemGetSlot, 0);
  mStage->end();
  EXPECT_EQ(&sPlayer::port(), &items) << "the port installed before is back";
}

TEST_F(StagePorts, WaterPlaneAndWaterSetOfTheStage) {
  loadStageNo(407);
  sEnemy::StagePort& enemy = sEnemy::stagePort();
  sPlayer::Port& player = sPlayer::port();
  f32 height = 0;
  ASSERT_TRUE(enemy.getWaterPlane(&height));
  EXPECT_EQ(height, -624.0f);
  height = 0;
  ASSERT_TRUE(player.getWaterPlane(&height));
  EXPECT_EQ(height, -624.0f);
  // Without a water set the plane alone decides for the players; the enemies
  // are told there is no set.
  const ZeVector3 inside(0, -700, 0), outside(500, -700, 0);
  EXPECT_FALSE(enemy.hasWaterArea());
  EXPECT_TRUE(player.isInWaterArea(outside));

  auto* set = new rAreaHitShape;
  std::strcpy(set->mPath, "stage\\s407\\soft\\s407water");
  auto* sphere = new AHShapeSphere;
  sphere->mCenterPos = ZeVector3(0, -700, 0);
  sphere->mRadius = 100.0f;
  set->addShape(sphere);
  mStage->dispatchResource(set);
  ASSERT_EQ(mStage->getWaterSet(), set);
  EXPECT_TRUE(enemy.hasWaterArea());
  EXPECT_TRUE(enemy.isInWaterArea(inside));
  EXPECT_FALSE(enemy.isInWaterArea(outside));
  EXPECT_TRUE(player.isInWaterArea(inside));
  EXPECT_FALSE(player.isInWaterArea(outside));
  mStage->end();
  EXPECT_FALSE(sEnemy::stagePort().getWaterPlane(&height));
  set->release();

  // A stage without a plane.
  tuPortsStage plain;
  live().mProgress.mStage = 100;
  for (int i = 0; i < 4; ++i) plain.load();
  EXPECT_FALSE(sEnemy::stagePort().getWaterPlane(&height));
  EXPECT_FALSE(sPlayer::port().getWaterPlane(&height));
  plain.end();
}

TEST_F(StagePorts, PlacedUnitsAreHandedToTheStagesLinkUnits) {
  auto* links = new rLinkUnit;
  std::strcpy(links->mPath, "stage\\s000\\soft\\s000");
  links->addRecord(new tuStagePortsLink);
  mStage->dispatchResource(links);
  ASSERT_EQ(mStage->getLinkUnitNum(), 1u);
  auto* link = mStage->getLinkUnit(0)->castTo<tuStagePortsLink>();
  ASSERT_NE(link, nullptr);
  uPlayer* unit = makePlayer(0);
  sEnemy::stagePort().dispatchUnitToFsm(unit);
  EXPECT_TRUE(link->mOffered.empty()) << "not before the stage runs";
  mStage->start();
  sEnemy::stagePort().dispatchUnitToFsm(unit);
  sEnemy::stagePort().dispatchUnitToFsm(nullptr);
  ASSERT_EQ(link->mOffered.size(), 1u);
  EXPECT_EQ(link->mOffered[0], unit);
  mStage->end();
  links->release();
}

TEST_F(StagePorts, PortsGoBackWhenTheStageEndsOrIsDestroyed) {
  struct TestEnemyPort : sEnemy::StagePort {
  } testPort;
  sEnemy::setStagePort(&testPort);
  mStage->start();
  EXPECT_NE(&sEnemy::stagePort(), &testPort);
  // A second stage over the first takes over what the first replaced.
  {
    tuPortsStage second;
    second.start();
    EXPECT_TRUE(second.arePortsInstalled());
    EXPECT_FALSE(mStage->arePortsInstalled());
    mStage->end();  // no longer the installed one: nothing changes
    EXPECT_NE(&sEnemy::stagePort(), &testPort);
    second.end();
  }
  EXPECT_EQ(&sEnemy::stagePort(), &testPort);
  sEnemy::setStagePort(nullptr);
  sEnemy::StagePort* fallback = &sEnemy::stagePort();
  sActionButton::Link* link = &sActionButton::link();
  // A stage destroyed without its end leaves no port of its own behind.
  {
    tuPortsStage dropped;
    dropped.start();
    EXPECT_NE(&sEnemy::stagePort(), fallback);
  }
  EXPECT_EQ(&sEnemy::stagePort(), fallback);
  EXPECT_EQ(&sActionButton::link(), link);
  EXPECT_EQ(&sActionButton::link(), &sActionButton::defaultLink());
}

TEST_F(StagePorts, SpawnSetsTheStereoConvergence) {
  sRender* render = sRender::get();
  ASSERT_NE(render, nullptr);
  render->setConvergence(5.0f);
  mStage->skipTo(6);
  EXPECT_FALSE(mStage->load());
  EXPECT_EQ(render->getConvergence(), 32.0f);
  mStage->end();
}

// ---- The load's co-op wait point

class StageLoadWait : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mStage = std::make_unique<tuPortsStage>();
  }
  void TearDown() override {
    mStage.reset();
    CoopWorld::TearDown();
  }
  static constexpr s32 kWaitPoint = 3;
  std::unique_ptr<tuPortsStage> mStage;
};

TEST_F(StageLoadWait, OfflineTheWaitTakesOneFrame) {
  mStage->skipTo(4);
  EXPECT_FALSE(mStage->load());
  EXPECT_EQ(mStage->getLoadStep(), 5);
  // Offline the own mark is kept in member 0's entry.
  EXPECT_FALSE(net().hasSyncFlag(0, kWaitPoint));
  EXPECT_EQ(nettest::sentLog().num(), 0u);
}

TEST_F(StageLoadWait, OnlineTheSetUpWaitsForThePeer) {
  openCoop(kGuest);
  mStage->skipTo(4);
  // Kind 3 never times out: 20 s of frames and the stage still waits.
  for (int frame = 0; frame < 600; ++frame) {
    EXPECT_FALSE(mStage->load());
    ASSERT_EQ(mStage->getLoadStep(), 4) << frame;
    relayOwnWaits();
  }
  EXPECT_TRUE(net().hasSyncFlag(kGuest, kWaitPoint));
  EXPECT_EQ(sentWaitPoints(), 1u) << "set once";
  ASSERT_TRUE(deliver(peerWait(kWaitPoint)));
  EXPECT_FALSE(mStage->load());
  EXPECT_EQ(mStage->getLoadStep(), 5);
  EXPECT_FALSE(net().hasSyncFlag(kGuest, kWaitPoint));
  EXPECT_FALSE(net().hasSyncFlag(kHost, kWaitPoint));
  // The set-up starts on the next frame (setupBegin) and its wait runs on
  // the frame after.
  EXPECT_FALSE(mStage->load());
  EXPECT_EQ(mStage->getLoadStep(), 5);
  EXPECT_FALSE(mStage->load());
  EXPECT_EQ(mStage->getLoadStep(), 6);
}

// ---- Camera schedules

using Track = SdlWriter::Track;

class StageCameraSchedule : public StagePorts {
protected:
  // Camera schedule 2 of the stage: a motion camera and a plain unit.
  void SetUp() override {
    StagePorts::SetUp();
    SdlWriter w;
    w.frameWord = 100;
    w.tracks = {Track{2, 0, 3, "cam", tuStagePortsCamera::DTI.getId(), {}, {}},
                Track{2, 0, 3, "other", tuStagePortsTrackUnit::DTI.getId(), {}, {}}};
    mSchedule = new rScheduler;
    ASSERT_TRUE(loadBytes(*mSchedule, w.build()));
    std::strcpy(mSchedule->mPath, "stage\\s000\\camera\\cam_02");
    mStage->dispatchResource(mSchedule);
    ASSERT_EQ(mStage->getCameraSchedulerResource(2), mSchedule);
  }
  void TearDown() override {
    if (mStage) mStage->end();
    sUnit::get()->move();
    if (mSchedule) mSchedule->release();
    StagePorts::TearDown();
  }
  rScheduler* mSchedule = nullptr;
};

// A long step (several frames a move on a slow machine) can take the
// looping schedule from before its last two frames past its end, where it
// wraps to 0 within the move: it has been through its end all the same.
TEST_F(StageCameraSchedule, AScheduleThatStepsOverItsLastFramesIsDone) {
  mStage->buildSchedulerUnits();
  ASSERT_TRUE(mStage->startMotionBlur(2));
  uScheduler* unit = mStage->getCameraSchedulerUnit();
  ASSERT_NE(unit, nullptr);
  unit->mSpeed = 13.0f;  // ... 91, 104: past 98 and 99, and back to 0
  f32 last = unit->getFrameF();
  bool wrapped = false;
  for (int move = 0; move < 40 && !wrapped; ++move) {
    EXPECT_FALSE(mStage->isSchedulerDone()) << "frame " << last;
    sUnit::get()->move();
    EXPECT_FALSE(unit->getFrameF() >= 98.0f && unit->getFrameF() < 100.0f) << "the step landed on the end";
    wrapped = unit->getFrameF() < last;
    last = unit->getFrameF();
  }
  ASSERT_TRUE(wrapped);
  EXPECT_TRUE(mStage->isSchedulerDone());
  // Bound again it starts over, not done.
  mStage->stopMotionBlur();
  ASSERT_TRUE(mStage->startMotionBlur(2));
  EXPECT_FALSE(mStage->isSchedulerDone());
  mStage->stopMotionBlur();
}

TEST_F(StageCameraSchedule, MotionBlurIsHiddenWhileTheScheduleOfItsOwnPlays) {
  EXPECT_FALSE(mStage->startMotionBlur(2)) << "no camera scheduler unit yet";
  mStage->buildSchedulerUnits();
  EXPECT_FALSE(mStage->startMotionBlur(3)) << "no schedule 3";
  EXPECT_FALSE(mStage->startMotionBlur(-1));
  uScheduler* unit = mStage->getCameraSchedulerUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->mPause);

  auto* blur = new uMotionBlurFilter;
  ASSERT_TRUE(sUnit::get()->addUnit(uMotionBlurFilter::kMoveLine, blur));
  ASSERT_TRUE(mStage->startMotionBlur(2));
  EXPECT_EQ(mStage->getHiddenBlur(), blur);
  EXPECT_EQ(blur->getTransView(), 0u);
  EXPECT_EQ(unit->getScheduler(), mSchedule);
  EXPECT_FALSE(unit->mPause);
  EXPECT_FALSE(mStage->isSchedulerDone());

  mStage->stopMotionBlur();
  EXPECT_EQ(unit->getScheduler(), nullptr);
  EXPECT_TRUE(unit->mPause);
  EXPECT_EQ(blur->getTransView(), 1u);
  EXPECT_TRUE(mStage->isSchedulerDone());

  // Without a filter on the filter line nothing is hidden.
  blur->kill();
  ASSERT_TRUE(mStage->startMotionBlur(2));
  EXPECT_EQ(mStage->getHiddenBlur(), nullptr);
  mStage->stopMotionBlur();
}

TEST_F(StageCameraSchedule, SchedulerUnitsTakeTheViewportsOfTheMask) {
  EXPECT_EQ(mStage->applyToSchedulerUnits(0x5), 0u) << "no camera scheduler unit";
  mStage->buildSchedulerUnits();
  ASSERT_TRUE(mStage->startMotionBlur(2));
  uScheduler* unit = mStage->getCameraSchedulerUnit();
  unit->move();  // the tracks make their units
  cUnit* camera = unit->getUnit(0);
  cUnit* other = unit->getUnit(1);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(camera->castTo<uMotionCamera>(), nullptr);
  sCamera* cameras = sCamera::get();
  ASSERT_NE(cameras, nullptr);
  uCamera* before[sCamera::kViewportNum];
  for (u32 v = 0; v < sCamera::kViewportNum; ++v) before[v] = cameras->getViewportCamera(v);
  const u32 cameraView = camera->getTransView();

  EXPECT_EQ(mStage->applyToSchedulerUnits(0x85), 2u);
  for (u32 v = 0; v < sCamera::kViewportNum; ++v) {
    const bool set = (0x85u >> v) & 1;
    EXPECT_EQ(cameras->getViewportCamera(v), set ? static_cast<uCamera*>(camera->castTo<uMotionCamera>()) : before[v])
        << v;
  }
  EXPECT_EQ(other->getTransView(), 0x85u);
  EXPECT_EQ(camera->getTransView(), cameraView) << "a camera's own viewport byte stays";
  for (u32 v = 0; v < sCamera::kViewportNum; ++v) cameras->setViewportCamera(v, before[v]);
}

}  // namespace

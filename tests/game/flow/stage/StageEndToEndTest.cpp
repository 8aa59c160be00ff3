// The test stage end to end: the whole main system, frame by frame, boots into
// the demo area, plays a story session on stage 100 through the in-game area
// and the stage area, plays the stage's first event (its timed prompt
// answered by pad 0) and skips a replay of it, retries from the checkpoint
// and quits back to the demo area, leaving nothing of the stage behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/object/ZeProperty.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/sLoadMan.h"
#include "game/object/uOmDoor.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/light/uFlickerLight.h"
#include "game/view/light/uNoxEnvMap.h"
#include "game/view/model/uScrModel.h"
#include "render/resource/rModel.h"
#include "game/view/light/uSpotMapLight.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/sActionButton.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/collision/rCollision.h"
#include "render/light/sLight.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/device/sRender.h"
#include "render/env/uMirror.h"
#include "render/light/uLightShaft.h"
#include "render/light/uPointLight.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/shadow/uProjectionShadow.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"
#include "render/shadow/uShadow.h"
#include "geometry/collision/sCollision.h"
#include "input/sPad.h"
#include "platform/os/Clock.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/BootArchivesTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/PromptSceneTestSupport.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tests/game/flow/stage/StageEnemyTreeTestSupport.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/SdlWriter.h"
#include "tools/formats/ShaderPackageWriter.h"
#include "tools/shaderpack/SystemShaders.h"
#include "tools/formats/TexWriter.h"
#include "tools/stage/StageUnits.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light/uNoxShadow.h"
#include "render/camera/sCamera.h"
#include "tools/stage/StageLightLinks.h"
#include "tools/stage/StageWriter.h"
#include "tests/game/flow/system/LoaderWait.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuStageEndToEndPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuStageEndToEndPlayer)
public:
  tuStageEndToEndPlayer() = default;
};
ZE_DTI_DEFINE(tuStageEndToEndPlayer, uPlayer, 0, 0x0100E280)

namespace {

// The stage's first event: pad 0 is asked for a button (prompt kind 1) at
// kPromptFrame and the scene decides at kDecisionFrame; a miss jumps to
// kFailFrame. Short, so the whole run stays quick.
constexpr u32 kEventNumber = 2;
constexpr u32 kSceneFrames = 120;
constexpr u32 kPromptFrame = 20;
constexpr u32 kDecisionFrame = 50;
constexpr u32 kFailFrame = 100;

// The scene: the prompt's tracks only.
std::vector<u8> promptScene() {
  return gametest::promptSceneWriter({kSceneFrames, kPromptFrame, kDecisionFrame, kFailFrame}).build();
}

class StageEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    // Only this thread moves the time: the sound and loader threads' sleeps
    // would otherwise stretch frames by however long they happened to run,
    // and the event's prompt could open and close between two frames. Each
    // read here moves it a little, so the frame limiter's wait ends.
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(10000);
    // A small window keeps the null device's per-frame clears cheap; the
    // settings file says the program runs windowed.
    mSavedRegistryPath = ZeRegistry::get().getPath();
    const std::string config = mRoot.string() + "/config.ini";
    std::ofstream(config) << "[DISPLAY]\nFullScreen=off\n";
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, config.c_str());
    mApp.mWindowSize = {320, 180};
    mpMain = std::make_unique<sNoxMain>();
    // A real white texture in place of the root's placeholder: every model
    // unit asks for it.
    ASSERT_TRUE(ArcWriter::writeFile(mRoot.string() + "/nativePC/system/texture/NullWhite.tex", texWriter::sample()));
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    ASSERT_TRUE(gametest::writeBootArchives(mRoot.string()));
    ASSERT_TRUE(stagetool::writeStage100(mRoot.string()));
    ASSERT_TRUE(writePromptEvent());
    // The asset tree holds an archive for every player and item class the
    // program knows and the weapons' cartridge objects, as the stage tool
    // writes them.
    ASSERT_TRUE(stagetool::writePlayerSet(mRoot.string()));
    ASSERT_TRUE(gametest::writeStageEnemyTree(mRoot.string()));
    mBaseCollision = sCollision::get() ? sCollision::get()->getRegisteredNum() : 0;
    // The item arrangement before the stage is confirmed as it opens.
    uIdScreens::reset();
    uIdScreens::setScript("uIdItemBox00", [](uIdBase& screen) {
      auto& box = static_cast<uIdItemBox00&>(screen);
      box.mConfirm[0] = 1;
      box.mDone = 1;
    });
  }
  void TearDown() override {
    mpMain.reset();
    uIdScreens::reset();
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, mSavedRegistryPath.c_str());
  }


  // The stage's event archive as the stage tool writes it, its scene swapped
  // for the prompt scene.
  bool writePromptEvent() {
    std::vector<stagetool::Entry> entries = stagetool::eventEntries();
    bool swapped = false;
    for (stagetool::Entry& entry : entries)
      if (entry.mPath == stagetool::kEventScene) {
        entry.mData = promptScene();
        swapped = true;
      }
    return swapped && ArcWriter::writeFile(stagetool::archiveFile(mRoot.string(), stagetool::kEventArchive),
                                           stagetool::buildArchive(entries));
  }

  // Runs main-system frames until `done` answers true; false when `limit`
  // frames pass first. Frames while the loader works are not counted.
  template <class Done>
  bool runUntil(Done done, u32 limit) {
    loaderwait::LoaderWait wait;
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
      if (wait.uncounted()) --i;
    }
    return done();
  }
  // One frame of the main system, a sixtieth of a second after the last.
  void frame() {
    mClock.advance(os::kClockFrequency / 60);
    mpMain->move();
    std::this_thread::yield();
  }

  // Pad 0 holds `buttons` down for one frame; no device is bound to it, so
  // the pad system leaves the state as set.
  void pressForOneFrame(u32 buttons) {
    sPad::Pad& pad = padZero();
    pad.On = pad.Trg = buttons;
    frame();
    pad.On = pad.Trg = 0;
  }
  static sPad::Pad& padZero() { return sPad::get()->mPad[0]; }

  sNoxArea& areas() { return *sNoxArea::get(); }
  sEventPlayer& events() { return *sEventPlayer::get(); }
  cGameSys& session() { return *sInfoMan::env().mpGameSys; }
  cGameInfo& live() { return sInfoMan::get()->getLiveGameInfo(); }

  // The user's record brings the story's partner too (character 1, played by
  // the computer): both players' frame passes run on the job threads.
  void startStorySession() {
    gametest::startStorySession(tuStageEndToEndPlayer::DTI.getId(), stagetool::kStageNo, s32(stagetool::kProgress));
  }

  u32 countUnfixedUnits() {
    u32 count = 0;
    sUnit* units = sUnit::get();
    for (u32 line = 0; units && line < units->getLineNum(); ++line)
      for (cUnit* unit = units->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (!unit->isFix()) ++count;
    return count;
  }
  bool isStageResourceHeld(const char* path, const ZeDTI* dti = &rCollision::DTI) {
    cResource* found = sResource::get()->getResource(dti, path, sResource::kFindOnly);
    if (!found) return false;
    sResource::get()->releaseResource(found);
    return true;
  }

  static std::array<sWork*, 3> setListManagers() { return {sEnemy::get(), sObjModel::get(), sItem::get()}; }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sApp mApp;
  std::unique_ptr<sNoxMain> mpMain;
  u32 mBaseCollision = 0;
  std::string mSavedRegistryPath;
};

TEST_F(StageEndToEnd, AStorySessionPlaysStage100RetriesAndQuitsToTheDemoAreaLeavingNothingBehind) {
  // The demo area has started (its start resets the live records).
  ASSERT_TRUE(runUntil([&] { return areas().isDemoArea() && areas().isDemoArea()->mInit; }, 40));

  startStorySession();
  ASSERT_TRUE(runUntil([&] { return areas().isGameArea() && areas().isGameArea()->isPlaying(); }, 400))
      << "state " << (areas().isGameArea() ? int(areas().isGameArea()->getState()) : -1);
  aStageBase* stage = areas().getStageArea();
  ASSERT_NE(stage, nullptr);
  EXPECT_STREQ(stage->getDTI()->getName(), "aS100");
  EXPECT_TRUE(areas().isStageAreaReady());
  EXPECT_NE(sLoadMan::get()->findStageArchive(stagetool::kStageNo), nullptr);
  EXPECT_TRUE(isStageResourceHeld(stagetool::kCollisionScr));
  EXPECT_GT(sCollision::get()->getRegisteredNum(), mBaseCollision);
  EXPECT_NE(areas().isGameArea()->mpScheduler.get(), nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->getDTI(), &tuStageEndToEndPlayer::DTI);
  EXPECT_NE(sPlayer::get()->getPlayer(1), nullptr);
  // The in-game area handed the action-button art to the button system:
  // without it no prompt could be answered.
  EXPECT_TRUE(sActionButton::get()->mbResource);
  // The progress row's event came with the stage, before the event starts.
  EXPECT_TRUE(isStageResourceHeld(stagetool::kEventArchive, &rArchive::DTI));
  // The archive's placement lists are list 0 of their managers; the door
  // stands. No item class carries the list's item id yet, so no item is
  // placed.
  for (sWork* manager : setListManagers()) EXPECT_NE(manager->getSetList(0), nullptr) << manager->getDTI()->getName();
  uNoxModel* door = sObjModel::get()->findBySetNo(0, 0);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->getDTI(), &uOm1003::DTI);
  EXPECT_EQ(sEnemy::get()->findBySetNo(0, 0), nullptr);

  for (u32 i = 0; i < 600; ++i) frame();
  ASSERT_NE(areas().isGameArea(), nullptr);
  EXPECT_TRUE(areas().isGameArea()->isPlaying());
  EXPECT_EQ(areas().getStageArea(), stage);
  // The stage scheduler's sun and fill are in the game's light registry,
  // with the values their tracks hold.
  sLight* lights = sLight::get();
  ASSERT_NE(lights, nullptr);
  const uInfiniteLight* sun = nullptr;
  const uHemiSphereLight* fill = nullptr;
  for (u32 i = 0; i < lights->getLightNum(); ++i) {
    if (!sun) sun = lights->getLight(i)->castTo<uInfiniteLight>();
    if (!fill) fill = lights->getLight(i)->castTo<uHemiSphereLight>();
  }
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(sun->getMoveLine(), stagetool::kLightLine);
  EXPECT_FLOAT_EQ(sun->mDir.y, stagetool::kSunDir[1]);
  EXPECT_FLOAT_EQ(sun->mColor.y, stagetool::kSunColour[1]);
  EXPECT_FLOAT_EQ(fill->mColor.z, stagetool::kFillColour[2]);
  EXPECT_FLOAT_EQ(fill->mRevColor.x, stagetool::kFillRevColour[0]);
  // Its shadow-map unit of the sun, on the shadow line: the chooser's single
  // light-space map.
  const uShadow* shadow = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kShadowLine)->getTop(); u && !shadow; u = u->mpNext)
    shadow = u->castTo<uShadow>();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->getShadowType(), stagetool::kShadowType);
  EXPECT_EQ(shadow->getPCF(), stagetool::kShadowPcf);
  EXPECT_EQ(shadow->getMapSize(), stagetool::kShadowMapSize);
  EXPECT_EQ(shadow->mTechnique, uShadow::kTechSingleLSM);
  EXPECT_FLOAT_EQ(shadow->mShadowViewDistance, stagetool::kShadowDistance);
  EXPECT_FLOAT_EQ(shadow->mInfiniteLightDir.y, -stagetool::kSunDir[1]);

  // Stage 100's light links: walking from the yard's middle into the far
  // corner blends the corner link's fog and shadow in over its cuboid's
  // band, and its light is drawn while linking is on.
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  ASSERT_EQ(linker->getLinkNum(), stagetool::kLightLinkNum);
  EXPECT_TRUE(linker->mEnableLightLinker);
  const sLightLinker::LightLink* corner = linker->getLink(1);
  ASSERT_EQ(corner->mBoundaryNum, 1u);
  ASSERT_EQ(corner->mLightNum, 1u);
  EXPECT_TRUE(corner->mpLight[0]->mFlags & cUnit::kFlagTrans);
  const f32 band = stagetool::kCornerScale * (1.0f - stagetool::kCornerDecay) * 0.5f;  // halfway through it
  const struct {
    f32 mX, mZ, mCornerWeight;
  } walk[] = {{0.0f, 0.0f, 0.0f},
              {stagetool::kCornerCentre[0] + stagetool::kCornerScale * stagetool::kCornerDecay + band,
               stagetool::kCornerCentre[2], 0.5f},
              {stagetool::kCornerCentre[0], stagetool::kCornerCentre[2], 1.0f}};
  // The view follows player 0: the linker's point is 170 over its feet.
  // The linker stands still while the game is halted (as the headless
  // session is here): the walk runs with the halt lifted.
  cNoxMainState* mainState = cNoxMainState::get();
  ASSERT_NE(mainState, nullptr);
  const bool halted = mainState->getStatusFlag() & cNoxMainState::kStatusHalt;
  mainState->clearStatusFlag(cNoxMainState::kStatusHalt);
  auto* follow = sCamera::get()->getViewport(0)->getCamera()->castTo<uCameraCtrl>();
  ASSERT_NE(follow, nullptr);
  for (const auto& at : walk) {
    for (u32 i = 0; i < 3; ++i) {
      follow->mpTarget = player;
      // Set there, not swept there from the last spot across the yard.
      player->mPos = ZeVector3(at.mX, 0.0f, at.mZ);
      player->resetPosition();
      frame();
    }
    // The corner's weight where the player stands after the frames: the
    // level's collision may have moved him a little off the spot (stage
    // 100's pool curb stands a hundred north of the band's middle).
    const f32 reach = std::max(std::fabs(player->mPos.x - stagetool::kCornerCentre[0]),
                               std::fabs(player->mPos.z - stagetool::kCornerCentre[2]));
    const f32 inner = stagetool::kCornerScale * stagetool::kCornerDecay;
    const f32 w = std::clamp((stagetool::kCornerScale - reach) / (stagetool::kCornerScale - inner), 0.0f, 1.0f);
    EXPECT_NEAR(w, at.mCornerWeight, 0.02f) << at.mX << ": the player stands at (" << player->mPos.x << ", "
                                            << player->mPos.z << ")";
    const sCamera::Viewport* view = sCamera::get()->getViewport(0);
    EXPECT_NEAR(view->mFogStart, stagetool::kLinkFogStart[0] * (1.0f - w) + stagetool::kLinkFogStart[1] * w, 1.0f)
        << at.mX;
    linker->applyShadows(0);
    EXPECT_NEAR(linker->getShadow(0)->mShadowViewDistance,
                stagetool::kLinkShadowDistance[0] * (1.0f - w) + stagetool::kLinkShadowDistance[1] * w, 1.0f)
        << at.mX;
    EXPECT_TRUE(corner->mpLight[0]->mFlags & cUnit::kFlagTrans);
    // The corner's cool grade and vignette come in with its weight; the
    // bloom threshold and the TV look are both links'.
    const uColorCorrectFilter* grade = linker->getColorCorrect(0);
    ASSERT_NE(grade, nullptr);
    EXPECT_NEAR(grade->mCorrector[2].mFactor.x, stagetool::kCornerGradeLow[0] * w, 0.005f) << at.mX;
    EXPECT_NEAR(grade->mCorrector[2].mFactor2.z, 1.0f + (stagetool::kCornerGradeHigh[2] - 1.0f) * w, 0.005f) << at.mX;
    const uImagePlaneFilter* plane = linker->getImagePlane(0);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->getTexture(), nullptr) << at.mX;
    EXPECT_STREQ(plane->getTexture()->getPath(), stagetool::kCornerVignette);
    EXPECT_NEAR(plane->mColor.w, w, 0.02f) << at.mX;
    EXPECT_FLOAT_EQ(linker->getBloom(0)->mBloomThrethold, stagetool::kLinkBloomThreshold);
    EXPECT_FLOAT_EQ(linker->getTVNoise(0)->mScanlineAlpha, stagetool::kLinkScanlineAlpha);
    EXPECT_TRUE(linker->getTVNoise(0)->mEnableBlankScan);
  }
  if (halted) mainState->setStatusFlag(cNoxMainState::kStatusHalt);

  // Stage 100's game lights: the corridor lamp pulsing between its two
  // intensities by its own phase, the door lamp holding its pattern and the
  // inverse of its turn.
  const uFlickerLight* lamp = nullptr;
  const uSpotMapLight* doorLamp = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u; u = u->mpNext) {
    if (!lamp) lamp = u->castTo<uFlickerLight>();
    if (!doorLamp) doorLamp = u->castTo<uSpotMapLight>();
  }
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(doorLamp, nullptr);
  const f32 t = (std::sin(lamp->mPhase * 0.017453292f) + 1.0f) * 0.5f;
  const f32 intensity = (1.0f - t) * stagetool::kLampMin + t * stagetool::kLampMax;
  EXPECT_NE(lamp->mPhase, 0.0f);
  EXPECT_NEAR(lamp->mColor.x, stagetool::kLampColour[0] * intensity, 1e-4f);
  EXPECT_NEAR(lamp->mColor.z, stagetool::kLampColour[2] * intensity, 1e-4f);
  EXPECT_EQ(lamp->mWorldPos, ZeVector3(stagetool::kLampPos[0], stagetool::kLampPos[1], stagetool::kLampPos[2]));
  ASSERT_NE(doorLamp->getLightProbeMap(), nullptr);
  EXPECT_STREQ(doorLamp->getLightProbeMap()->getPath(), stagetool::kDoorLampPattern);
  // A turn about z alone: the inverse turns back.
  const ZeMatrix& map = doorLamp->getMapMatrix();
  EXPECT_NEAR(map.m[0].x, std::cos(stagetool::kDoorLampRot[2]), 1e-6f);
  EXPECT_NEAR(map.m[0].y, -std::sin(stagetool::kDoorLampRot[2]), 1e-6f);
  // The window's light shaft with its beam and its cookie from the archive.
  const uLightShaft* shaft = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u && !shaft; u = u->mpNext)
    shaft = u->castTo<uLightShaft>();
  ASSERT_NE(shaft, nullptr);
  EXPECT_EQ(shaft->mPosition, ZeVector3(stagetool::kShaftPos[0], stagetool::kShaftPos[1], stagetool::kShaftPos[2]));
  EXPECT_EQ(shaft->mLookAt, ZeVector3(stagetool::kShaftAim[0], stagetool::kShaftAim[1], stagetool::kShaftAim[2]));
  EXPECT_FLOAT_EQ(shaft->mLSFov, stagetool::kShaftFov);
  EXPECT_FLOAT_EQ(shaft->mLSFar, stagetool::kShaftFar);
  EXPECT_EQ(shaft->mNumPlane, stagetool::kShaftPlanes);
  ASSERT_NE(shaft->getCookieTexture(), nullptr);
  EXPECT_STREQ(shaft->getCookieTexture()->getPath(), stagetool::kShaftCookie);
  // A lamp over each doorway, registered with its range and colour.
  u32 doorwayLamps = 0;
  for (u32 i = 0; i < lights->getLightNum(); ++i) {
    const uLight* light = lights->getLight(i);
    if (light->getDTI() != &uPointLight::DTI) continue;
    const auto* point = static_cast<const uPointLight*>(light);
    for (const stagetool::DoorwayLamp& row : stagetool::kDoorwayLamps)
      if (point->mWorldPos == ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2])) {
        ++doorwayLamps;
        EXPECT_FLOAT_EQ(point->mStart, stagetool::kDoorwayLampStart);
        EXPECT_FLOAT_EQ(point->mEnd, stagetool::kDoorwayLampEnd);
        EXPECT_FLOAT_EQ(point->mColor.y, stagetool::kDoorwayLampColour[1]);
      }
  }
  EXPECT_EQ(doorwayLamps, std::size(stagetool::kDoorwayLamps));

  // Stage 100's environment units on the light line, with their tracks'
  // values and textures: in a frame, the grille's light-mask draw, the
  // mirror's "Mirror" pass and the environment map's face passes.
  const uProjectionShadow* grille = nullptr;
  const uMirror* mirror = nullptr;
  const uNoxEnvMap* envMap = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kLightLine)->getTop(); u; u = u->mpNext) {
    if (!grille) grille = u->castTo<uProjectionShadow>();
    if (!mirror) mirror = u->castTo<uMirror>();
    if (!envMap) envMap = u->castTo<uNoxEnvMap>();
  }
  ASSERT_NE(grille, nullptr);
  ASSERT_NE(mirror, nullptr);
  ASSERT_NE(envMap, nullptr);
  ASSERT_NE(grille->getTexture(), nullptr);
  EXPECT_STREQ(grille->getTexture()->getPath(), stagetool::kGrilleTexture);
  f32 grillePos[3], grilleDir[3];
  stagetool::grilleLight(grillePos, grilleDir);
  EXPECT_EQ(grille->mLightPos, ZeVector3(grillePos[0], grillePos[1], grillePos[2]));
  EXPECT_EQ(grille->mChannel, 3u);
  ASSERT_NE(mirror->getRTTex(), nullptr);
  EXPECT_STREQ(mirror->getRTTex()->getPath(), stagetool::kMirrorTexture);
  EXPECT_EQ(mirror->mRectSize.x, stagetool::kMirrorSize[0]);
  EXPECT_EQ(mirror->mWmat.m[3], ZeVector4(stagetool::kMirrorPos[0], stagetool::kMirrorPos[1], stagetool::kMirrorPos[2], 1));
  // The panel behind the mirror shows the mirror's texture.
  const uScrModel* panel = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kScrModelLine)->getTop(); u && !panel; u = u->mpNext)
    if (const auto* scr = u->castTo<uScrModel>(); scr && scr->mpModel &&
                                                  std::strcmp(scr->mpModel->getPath(), stagetool::kMirrorPanelModel) == 0)
      panel = scr;
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->mpModel->mMaterialNum, 1u);
  EXPECT_EQ(panel->mpModel->mMaterial[0].mpBaseMap, mirror->getRTTex());
  ASSERT_NE(envMap->getCubeMap(), nullptr) << "the baked cube";
  EXPECT_EQ(envMap->getUpdateInterval(), stagetool::kEnvMapInterval);
  {
    // The system package, which this tree lacks, so that the draws are made.
    rShader package;
    ASSERT_TRUE(loadBytes(package, shaderPackageWriter::build(systemShaders::buildPackage())));
    sRender* render = sRender::get();
    const cTrans::Technique* projection = sShader::get()->getTechnique(
        sShader::get()->getTechniqueIdByName("tQdProjectionTexture"));
    ASSERT_NE(projection, nullptr);
    // Model draws between a "Mirror" pass's begin and its end.
    u32 mirrorPasses = 0, facePasses = 0, grilleDraws = 0, mirrorDraws = 0;
    bool inMirror = false;
    for (u32 i = 0; i < stagetool::kEnvMapInterval; ++i) {
      frame();
      render->finishTranslation();
      for (u32 c = 0; c < sRender::kContextMax; ++c) {
        const cTrans* trans = render->getTrans(c);
        for (u32 t = 0; t < trans->getTagNum(); ++t) {
          const void* record = trans->getTags()[t].mpRecord;
          u32 code = 0;
          if (record) std::memcpy(&code, record, sizeof code);
          if (code == CMD_PASS) {
            const auto* pass = static_cast<const cTransPass*>(record);
            if (pass->mEnd) inMirror = false;
            if (pass->mEnd || !pass->mpName) continue;
            if (std::strcmp(pass->mpName, "Mirror") == 0) inMirror = true;
            mirrorPasses += std::strcmp(pass->mpName, "Mirror") == 0;
            facePasses += std::strcmp(pass->mpName, "EnvMapFace") == 0;
          } else if (code == CMD_DRAW || code == CMD_DRAW_INDEXED) {
            const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
            mirrorDraws += inMirror && code == CMD_DRAW_INDEXED;
            grilleDraws += draw->mpShader && draw->mpShader->mpTechnique == projection;
          }
        }
      }
    }
    EXPECT_GT(grilleDraws, 0u) << "the grille's box or screen quad";
    EXPECT_GT(mirrorPasses, 0u) << "the mirror faces the players' first view";
    EXPECT_GT(mirrorDraws, 0u) << "the level's models in the reflection";
    EXPECT_EQ(facePasses, 6u) << "one cube's faces over its interval";
    render->finishTranslation();
    package.unload();
  }

  // The stage's event, started as a stage script starts it: event mode on,
  // then the event found by stage and number.
  aGame* game = areas().isGameArea();
  sEventPlayer& ev = events();
  const s32 row = sEventPlayer::findEventEntry(stagetool::kStageNo, kEventNumber);
  ASSERT_EQ(row, stagetool::kEventRow);
  game->setEventMode(true);
  ASSERT_TRUE(ev.requestEvent(row));
  ASSERT_TRUE(runUntil([&] { return ev.getState() == sEventPlayer::kPlay; }, 60)) << int(ev.getState());
  EXPECT_EQ(game->getState(), aGame::kStateEvent);
  EXPECT_TRUE(isStageResourceHeld(stagetool::kEventArchive, &rArchive::DTI));
  EXPECT_EQ(ev.mEndFrame, s32(kSceneFrames) - 1);

  // The prompt opens at its frame; pad 0 answers it before the decision.
  ASSERT_TRUE(
      runUntil([&] { return ev.getActButton() != 0 || ev.getState() != sEventPlayer::kPlay; }, 2 * kSceneFrames));
  ASSERT_EQ(ev.getActButton(), 1u);
  EXPECT_LT(ev.getFrame(), kPromptFrame + 2);
  const cActionButton* prompt = ev.getPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(ev.getActionButton().mRequired, 1);
  EXPECT_EQ(ev.getActionButton().mSuccess, 0);
  const u32 buttons = sActionButton::getButtonInfo(sActionButton::readButtonIndex(prompt)).mMask;
  ASSERT_NE(buttons, 0u);
  // A prompt shows one update after it is enabled; only a shown one takes the press.
  ASSERT_TRUE(runUntil([&] { return prompt->mActive != 0; }, 3));
  pressForOneFrame(buttons);
  EXPECT_EQ(ev.getActionButton().mSuccess, 1);
  frame();
  EXPECT_EQ(ev.getActionButton().mFinalResult, 0);
  EXPECT_LT(ev.getFrame(), kDecisionFrame);

  // The scene plays past its decision to its end frame, one frame at a time:
  // no jump to the failure frame.
  u32 last = ev.getFrame();
  while (ev.getState() == sEventPlayer::kPlay) {
    frame();
    if (ev.getState() != sEventPlayer::kPlay) break;
    ASSERT_GE(ev.getFrame(), last);
    ASSERT_LE(ev.getFrame(), last + 1);
    last = ev.getFrame();
  }
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  EXPECT_GE(last, kSceneFrames - 3);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kIdle);
  EXPECT_EQ(ev.getPrompt(), nullptr);
  EXPECT_FALSE(sActionButton::get()->isEventMode());
  // The loading manager fetched the event's archive with the stage and keeps
  // it while the stage lasts.
  EXPECT_TRUE(isStageResourceHeld(stagetool::kEventArchive, &rArchive::DTI));
  EXPECT_EQ(sPlayer::get()->getPlayer(0), player);
  EXPECT_FALSE(player->isDead());
  // The in-game area waits in its event state until the script ends event mode.
  EXPECT_EQ(game->getState(), aGame::kStateEvent);
  game->setEventMode(false);
  ASSERT_TRUE(runUntil([&] { return game->isPlaying(); }, 100)) << "state " << int(game->getState());
  EXPECT_EQ(areas().getStageArea(), stage);

  // A replay, skipped with pad 0's Select before its prompt opens.
  game->setEventMode(true);
  ASSERT_TRUE(ev.requestEvent(row));
  ASSERT_TRUE(runUntil([&] { return ev.getState() == sEventPlayer::kPlay; }, 60)) << int(ev.getState());
  for (int i = 0; i < 5; ++i) frame();
  const u32 skippedAt = ev.getFrame();
  pressForOneFrame(sPad::kSelect);
  EXPECT_EQ(ev.getState(), sEventPlayer::kEnd);
  EXPECT_LT(skippedAt, kPromptFrame);
  frame();
  EXPECT_EQ(ev.getState(), sEventPlayer::kIdle);
  game->setEventMode(false);
  ASSERT_TRUE(runUntil([&] { return game->isPlaying(); }, 100)) << "state " << int(game->getState());
  EXPECT_EQ(ev.getActButton(), 0u);
  EXPECT_FALSE(mpMain->mStatusFlag & sEventPlayer::kStatusEvent);

  // A retry restarts the stage from its checkpoint: a new in-game area and a
  // new stage area, back in play.
  areas().isGameArea()->requestRetry();
  EXPECT_EQ(areas().isGameArea()->getState(), aGame::kStateRetry);
  ASSERT_TRUE(runUntil([&] { return areas().getStageArea() == nullptr; }, 100));
  ASSERT_TRUE(runUntil([&] { return areas().isGameArea() && areas().isGameArea()->isPlaying(); }, 400))
      << "state " << (areas().isGameArea() ? int(areas().isGameArea()->getState()) : -1);
  ASSERT_NE(areas().getStageArea(), nullptr);
  EXPECT_TRUE(areas().isStageAreaReady());
  EXPECT_EQ(live().mProgress.mStage, stagetool::kStageNo);

  areas().isGameArea()->requestQuit();
  ASSERT_TRUE(runUntil([&] { return areas().isDemoArea() && areas().isDemoArea()->mInit; }, 400))
      << "state " << (areas().isGameArea() ? int(areas().isGameArea()->getState()) : -1);
  EXPECT_EQ(areas().getStageArea(), nullptr);
  EXPECT_EQ(countUnfixedUnits(), 0u);
  EXPECT_EQ(sLoadMan::get()->findStageArchive(stagetool::kStageNo), nullptr);
  EXPECT_FALSE(isStageResourceHeld(stagetool::kCollisionScr));
  EXPECT_EQ(sCollision::get()->getRegisteredNum(), mBaseCollision);
  for (sWork* manager : setListManagers()) EXPECT_EQ(manager->getSetList(0), nullptr) << manager->getDTI()->getName();
  for (const char* list : {stagetool::kLayoutEnemies, stagetool::kLayoutObjects, stagetool::kLayoutItems})
    EXPECT_FALSE(isStageResourceHeld(list, &rLayout::DTI)) << list;
  EXPECT_FALSE(isStageResourceHeld(stagetool::kObjectArchive, &rArchive::DTI));
  EXPECT_FALSE(isStageResourceHeld(stagetool::kEventArchive, &rArchive::DTI));
  EXPECT_FALSE(sActionButton::get()->mbResource);
}

}  // namespace

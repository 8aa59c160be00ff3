// The program's whole main system in the demo tree our tools write, headless
// (null device, no sound device), played by keys on the scripted keyboard as
// a player would: the logos, the title's prompt and menu, the start-up menus
// from the top menu to the session settings, the loading screen, stage
// 601's opening and play on stage 100. Each step is reached within its own
// budget of frames on an injected clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ZeString.h"
#include "core/app/ZeRegistry.h"
#include "core/app/sApp.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmJeep.h"
#include "game/object/cActRanOver.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmHitCheck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/object/uOmMotion.h"
#include "game/object/uOmJoke.h"
#include "game/object/uOmPlCopy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "game/object/laser/uOm092e_LaserBlock.h"
#include "game/object/elevator/uOm08b3_S203Elev.h"
#include "game/object/uOm0892_Lift.h"
#include "game/object/uOm08b8_Limited.h"
#include "game/object/uOm08ed_FirePump.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm0944.h"
#include "game/object/uOm1307_Boat.h"
#include "game/object/uOmS204CrouchPoint.h"
#include "game/object/uOmS201_Rope.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/object/uOmS304_Organism.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOm090b_SteelBox.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOma005_Stairs.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/object/uOmKickSwitch.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOmSwitch3.h"
#include "game/object/uOmDoorEvents.h"
#include "game/object/uOmLock.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/stage/aS100.h"
#include "game/flow/stage/aS303.h"
#include "game/flow/stage/aStageRows.h"
#include "game/object/uOm08be.h"
#include "game/object/uOm0941.h"
#include "game/object/uOmS103ScrAdj.h"
#include "geometry/collision/sCollision.h"
#include "tools/stage/StageShaftPieces.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/pawn/player/action/cPlActionCoop.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/ai/sAI.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sound/sNoxSoundMan.h"
#include "game/view/sound/uBgmCtrl.h"
#include "game/view/sound/uSoundSeGenerator.h"
#include "game/flow/stage/aStageBase.h"
#include "tools/model/FaceModels.h"
#include "tools/model/FigureBuilder.h"
#include "tools/effect/EffectKit.h"
#include "tools/model/HeldModels.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/sound/DemoSounds.h"
#include "render/water/uFlatWater.h"
#include "render/water/uFlowingWater.h"
#include "render/water/uInteractiveWater.h"
#include "render/water/uOceanWater.h"
#include "render/water/uRefWater.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageBlastProps.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageGlassProps.h"
#include "tools/stage/StagePile.h"
#include "tools/stage/StageFallLift.h"
#include "tools/stage/StageJeep.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageWallTissue.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageMovingFloor.h"
#include "tools/stage/StageStairs.h"
#include "tools/stage/StageCollapse.h"
#include "tools/stage/StageS508.h"
#include "tools/stage/StageRides.h"
#include "tools/stage/StageRiver.h"
#include "tools/stage/StageSpikeTrap.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageWindow.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageLadder.h"
#include "tools/model/HeldModels.h"
#include "tools/sound/BootPresets.h"
#include "tools/stage/StageEffects.h"
#include "effect/particle/uProjectionEffect.h"
#include "render/shadow/uProjectionShadow.h"
#include "tools/stage/StageLightLinks.h"
#include "tools/stage/StageSound.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/object/uObjModel.h"
#include "game/object/s508/uOm095a_Jump.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/pawn/sub/cSub.h"
#include "game/object/uOmArea.h"
#include "game/object/uOmBolt.h"
#include "game/object/uOmBreak.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmPile.h"
#include "game/object/uOmRoll.h"
#include "game/object/uOmSpileTrap.h"
#include "game/object/uOmDead.h"
#include "game/flow/physics/sHavok.h"
#include "platform/physics/Physics.h"
#include "game/object/uOmChain.h"
#include "game/object/uOmCoin.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopDoor.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/object/uOmTreasureBox.h"
#include "game/object/uOmUseItem.h"
#include "game/object/uOmHourGlass.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmEvade.h"
#include "game/object/uOmFollow.h"
#include "game/object/cOmLadderEvent.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmElevator.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmLadderV.h"
#include "game/object/uOmWallStick.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOmWindow.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmLoadItem.h"
#include "game/object/uOmObjAdjust.h"
#include "game/object/uOmTest.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCartridge.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sStorage.h"
#include "game/flow/system/sTransition.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/interface/base/sId.h"
#include "input/sMouse.h"
#include "game/interface/screen/uIdBenchEd00.h"
#include "game/interface/screen/uIdBenchmark00.h"
#include "game/interface/screen/uIdChapEd00.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/interface/hud/uIdSaving00.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/interface/screen/uIdNowLoading00.h"
#include "game/interface/screen/uIdPause00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxStorage.h"
#include "game/interface/screen/uIdStartUpPages.h"
#include "game/interface/screen/uIdSkirmEd00.h"
#include "game/interface/screen/uIdStartUp20.h"
#include "game/interface/screen/uIdStartUp21.h"
#include "game/interface/screen/uIdStartUp22.h"
#include "game/interface/hud/uIdSkirm00.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/interface/screen/uIdTrial.h"
#include "game/interface/screen/uIdVersus.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/effect/sNoxEffect.h"
#include "effect/set/ElementWork.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/uEffectEmitter.h"
#include "effect/set/uEffectGenerator.h"
#include "effect/twod/uEffect2D.h"
#include "effect/particle/rEffectList.h"
#include "effect/system/sEffect.h"
#include "effect/system/sEffectVFR.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/view/effect/uLaserSight.h"
#include "game/view/camera/uMotionCameraNoise.h"
#include "game/pawn/character/uNoxModel.h"
#include "render/material/cMaterial.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/item/cItemManager.h"
#include "render/decal/uAdhesion.h"
#include "render/light/uSynchroLight.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/ZeGeomMath.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/light/uNoxShadow.h"
#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uCinemaScope.h"
#include "game/view/screen/uZoneFilter.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/pawn/player/uPlCharacters.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/model/uScrModel.h"
#include "game/view/model/uParentConnect.h"
#include "game/view/model/uNoxActorModel.h"
#include "game/view/model/uPathModel.h"
#include "render/camera/sCamera.h"
#include "render/filter/uColorAdjustFilters.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uColorFogFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uCrossFadeFilter.h"
#include "render/filter/uDOFFilter.h"
#include "render/filter/uFeedbackBlurFilter.h"
#include "render/filter/uHazeFilter.h"
#include "render/filter/uMotionBlurFilter.h"
#include "render/filter/uBlurFilter.h"
#include "render/filter/uDirectionalGlowFilter.h"
#include "render/filter/uLightScatteringFilter.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/filter/uRadialBlurFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/filter/uToneMapFilter.h"
#include "render/filter/uVolumeNoiseFilter.h"
#include "render/camera/uMotionCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/material/cMaterialStandard.h"
#include "effect/model/uActorModel.h"
#include "render/model/uFacial.h"
#include "render/model/uModelSky.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"
#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/input/Input.h"
#include "sound/rSoundCurveSet.h"
#include "sound/rSoundRequest.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "platform/online/LocalOnline.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "tests/app/LotHandgun.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tools/stage/StageTruck104.h"
#include "tests/app/SharedProgram.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tests/game/interface/base/GlyphQuadsTestSupport.h"
#include "tests/render/light/LightTestSupport.h"
#include "render/light/sLight.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uBackLight.h"
#include "render/light/uCubeMapLight.h"
#include "render/light/uGridEnvLight.h"
#include "render/light/uShadowLightKinds.h"
#include "tools/stage/StageScenario.h"
#include "tools/stage/StageCarriers.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageViewEffects.h"
#include "tools/stage/StageWriter.h"
#include "tools/effect/DemoLists.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "tools/effect/EffectKit.h"
#include "effect/system/sGpuParticle.h"
#include "platform/gpu/NullDevice.h"
#include "tools/stage/StageWeaponEffects.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/pawn/item/uItem.h"
#include "tools/stage/StageBanner.h"
#include "tools/model/BannerModel.h"
#include "render/cloth/uCloth.h"
#include "tools/stage/StageLamp.h"
#include "tools/stage/StageCrowd.h"
#include "tools/stage/StageEnemies.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/cFSMTaskCtrl.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageScripts.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/humanoid/uOmChildEm10.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"

namespace {

namespace fs = std::filesystem;

// Keyboard scan codes of the keys the player presses.
constexpr u32 kScanA = 0x1E, kScanReturn = 0x1C, kScanW = 0x11, kScanD = 0x20, kScanS = 0x1F, kScanF = 0x21;
// The demo stage's floor: level at this height, 500 each way from the origin.
constexpr f32 kFloorHeight = 0.0f;

// The cases share the process's program (tests/app/SharedProgram.h). A new
// case joins by its fixture alone: it is started again from the boot area
// for the case, and a stage the case plays (playStageOneHundred,
// playSecondStage…) is booted anew from the demo area, so what the case
// changes in the stage or the game's records goes with it. A case that
// plays from the title calls bootFresh() first (reachStage601 does). What
// it changes outside the stage and the records (a system's setting that
// SharedProgram.h does not list, an environment variable) it puts back.
class Greyward5Flow : public ::testing::Test {
protected:
  // The process's program, started again from the boot area for this case:
  // the case's frames from here run the boot, as a new program's would, on
  // the test's clock.
  void SetUp() override {
    ASSERT_TRUE(apptest::SharedProgram::get().beginCase(bootKind(), mbFreshBoot));
    mpMain = apptest::SharedProgram::get().main();
    mFolder = apptest::SharedProgram::get().folder();
  }
  void TearDown() override { apptest::SharedProgram::get().endCase(mbFreshBoot); }
  // The null device, a small window with the focus.
  virtual apptest::BootKind bootKind() const { return apptest::BootKind(); }
  // A new main system for this case, dropped after it: the cases that play
  // from the title (its prompt, the menus, a new game) see what a boot
  // finds (the saves, the settings, the profile's sign-in, the menus'
  // first visit), which a second boot keeps from the case before.
  bool bootFresh() {
    if (mbFreshBoot) return true;
    mbFreshBoot = true;
    if (!apptest::SharedProgram::get().beginCase(bootKind(), true)) return false;
    mpMain = apptest::SharedProgram::get().main();
    return true;
  }

  void frame() {
    mClock.advance(os::kClockFrequency / 60);
    mpMain->move();
    if (mAfterFrame) mAfterFrame();
  }
  // The stage's enemies leave it (gone after the next frame): tests that
  // listen for one sound keep the walking humanoids' steps and calls out.
  void removeStageEnemies() {
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* e = sEnemy::get()->getWork(n)) e->kill();
    frame();
  }
  // Frames until `done`; false when `limit` frames pass first.
  template <class Done>
  bool runUntil(Done done, u32 limit) {
    for (u32 i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // A key goes down for one frame and comes up the next.
  void press(u32 scan) {
    mInput.mKeys[scan] = 0x80;
    frame();
    mInput.mKeys[scan] = 0;
    frame();
  }
  // A gamepad goes into pad 0's socket. Absent pads are looked for again at
  // most once a second, counted from the last look, whose moment depends on
  // how long the loading before took: a press before the pad is found is
  // not seen. True once pad 0 holds it.
  bool plugPadZero() {
    mInput.plugPad(0, platform::input::kSubTypeGamepad);
    const sNoxPad* pads = sNoxPad::get();
    return runUntil([&] { return pads->mPad[0].Be_flag && pads->mPad[0].Kind != sPad::kKindNone; }, 90);
  }

  // The keys a player presses from the logos to the new game: A at the
  // title's prompt, then Return on every page until the game area is made
  // (the loading screen of stage 601); no key after that, as a key in the
  // opening could skip it. True at stage 601's first frame once loaded, in
  // its stage start: the opening's jump comes before any frame of play there.
  bool reachStage601() {
    if (!bootFresh()) return false;
    sNoxArea* areas = sNoxArea::get();
    auto title = [&]() -> uIdTitle00* {
      aDemo* demo = areas->isDemoArea();
      return demo ? demo->getTitle() : nullptr;
    };
    if (!runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000))
      return false;
    press(kScanA);
    if (!runUntil([&] { return title() && title()->mbMenuShown; }, 600)) return false;
    for (u32 i = 0; i < 200 && !areas->isGameArea(); ++i) {
      press(kScanReturn);
      runUntil([&] { return areas->isGameArea() != nullptr; }, 60);
    }
    return runUntil([&] {
      const aGame* game = areas->isGameArea();
      return game && game->mInit && game->getState() == aGame::kStateStageStart && currentStage() == 601;
    }, 6000);
  }
  // On from there: stage 601's opening plays and chains into stage 100,
  // which lets the players go. True once player 0 is free there.
  bool reachPlay() {
    if (!reachStage601()) return false;
    return runUntil([&] { return isPlaying() && currentStage() == 100 && !gameArea()->isPlayerStopped(0); }, 6000);
  }
  static s32 currentStage() { return sInfoMan::get()->getLiveGameInfo().mProgress.mStage; }
  // The game area of the moment: a stage change makes a new one.
  static aGame* gameArea() { return sNoxArea::get()->isGameArea(); }

  // Frames with a key held down, `each` after every one; the key comes up after.
  template <class Each>
  void hold(u32 scan, u32 frames, Each each) {
    mInput.mKeys[scan] = 0x80;
    for (u32 i = 0; i < frames; ++i) {
      frame();
      each(i);
    }
    mInput.mKeys[scan] = 0;
  }

  // Every record the frame's draw contexts hold, with its command code
  // (every record starts with it; only draws are draw headers).
  template <class Each>
  static void forEachRecord(Each each) {
    sRender* render = sRender::get();
    for (u32 c = 0; c < sRender::kContextMax; ++c) {
      const cTrans* trans = render->getTrans(c);
      for (u32 t = 0; t < trans->getTagNum(); ++t) {
        const void* record = trans->getTags()[t].mpRecord;
        u32 code = 0;
        if (record) std::memcpy(&code, record, sizeof code);
        each(code, record);
      }
    }
  }
  // Each record of the command code in the frame's contexts.
  template <class Each>
  static void eachRecord(u32 wanted, Each each) {
    forEachRecord([&](u32 code, const void* record) {
      if (code == wanted) each(record);
    });
  }
  // From the title to stage 601, whose fixed machine takes the opening's
  // area jump at the stage start: the jump plays its entry event (the
  // opening, row 49); true once that plays.
  void playOpeningEvent() {
    uIdScreens::reset();
    ASSERT_TRUE(reachStage601());
    sEventPlayer* events = sEventPlayer::get();
    ASSERT_NE(events, nullptr);
    const s32 row = sEventPlayer::findEventEntry(601, 0);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(runUntil([&] { return events->getState() == sEventPlayer::kPlay; }, 600)) << int(events->getState());
    ASSERT_EQ(events->getEventRow(), row);
    ASSERT_NE(gameArea(), nullptr);
    ASSERT_EQ(gameArea()->mJumpCurrent, row) << "played by the area jump";
  }
  // The first live unit of that class on the move line.
  static cUnit* liveUnitOn(const ZeDTI& dti, u32 line) {
    sUnit::MoveLine* units = sUnit::get()->getLine(line);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->getDTI() == &dti && unit->isAlive()) return unit;
    return nullptr;
  }
  // The first live unit of that class on any move line.
  static cUnit* liveUnitOnAnyLine(const ZeDTI& dti) {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      if (cUnit* unit = liveUnitOn(dti, line)) return unit;
    return nullptr;
  }
  // The lot's live item of that id (the first), or null.
  static uItem* lotItemOf(u32 id) {
    sItem* items = sItem::get();
    for (s32 n = 0; items && n < items->getWorkNum(); ++n) {
      uNoxModel* unit = items->getWork(n);
      uItem* item = unit ? unit->castTo<uItem>() : nullptr;
      if (item && item->isAlive() && item->getItemId() == id) return item;
    }
    return nullptr;
  }
  // That item is still a live item of the lot (compared by address only).
  static bool isLiveLotItem(const uItem* item) {
    sItem* items = sItem::get();
    for (s32 n = 0; items && n < items->getWorkNum(); ++n)
      if (uNoxModel* unit = items->getWork(n); unit && unit == item) return unit->isAlive();
    return false;
  }
  // Player 0 walks up to `item` from 300 short of it, facing it, a stride
  // a frame, until its prompt is offered (the first frames there let go of
  // the start's prompts; it is never offered there): the prompt, null when
  // it never was, and in `along` how far short of the item he stood.
  cActionButton* walkUpToPrompt(uPlayer* player, const uItem* item, f32* along) {
    sItem* items = sItem::get();
    const auto standShort = [&](f32 by) {
      player->mPos = ZeVector3(item->mPos.x, kFloorHeight, item->mPos.z - by);
      player->setAngleY(0.0f);
      frame();
    };
    for (u32 i = 0; i < 10; ++i) standShort(300.0f);
    EXPECT_NE(items->findPromptItem(0), item) << "offered from afar";
    for (*along = 300.0f; *along > 0.0f; *along -= 10.0f) {
      standShort(*along);
      cActionButton* prompt = items->getPromptRequest(0, 0);
      if (prompt && prompt->mActive && items->findPromptItem(0) == item) return prompt;
    }
    return nullptr;
  }
  // In the item get's first or second action.
  static bool isPickingUp(const uPlayer* player) { return player->mActionNo == 87 || player->mActionNo == 88; }
  // Player 0 takes the lot's handgun and holds it raised with the right
  // mouse button (the shot's ready loop); then shoots a humanoid held on his
  // aim line, raising the gun first unless it is up (defined by their tests).
  bool raiseTheLotsHandgun(std::string* detail);
  bool shotHurts(uEm10* target, std::string* detail);
  // Player 0 takes the lot's handgun by its prompt and F: the cell it went
  // to, or -1 with `detail` told. Then the number key of a cell pressed: true
  // once the weapon change runs (over when this returns). Then the right
  // mouse button held: true once a gun is raised (defined by their tests).
  s32 takeTheLotsHandgunByItsPrompt(uPlayer* player, std::string* detail);
  bool numberKeyChangesWeapon(uPlayer* player, s32 cell);
  bool rightButtonRaisesAGun(uPlayer* player);
  // The passes of that name begun in the frame's contexts.
  static u32 passesNamed(const char* name) {
    u32 passes = 0;
    eachRecord(CMD_PASS, [&](const void* record) {
      const auto* pass = static_cast<const cTransPass*>(record);
      passes += !pass->mEnd && pass->mpName && std::strcmp(pass->mpName, name) == 0;
    });
    return passes;
  }

  // A draw record's value of a parameter (null when its shaders take none).
  static const cTrans::Param* drawParam(const cTrans::DrawHeader* draw, u32 id) {
    const cTrans::ShaderRecord* r = draw->mpShader;
    u32 k = 0;
    for (const cTrans::Technique::Shader* s : {r->mpVertexShader, r->mpPixelShader, r->mpGeometryShader}) {
      if (!s) continue;
      for (u32 ref : s->mParameter) {
        if (cTrans::Technique::refParameter(ref) == id) return &r->params()[k];
        ++k;
      }
    }
    return nullptr;
  }

  // Stage 100 at progress 1100 started from the demo area as the in-game
  // tests start it, player 0 in Dorin's normal costume; true once it plays.
  bool playStageOneHundred() {
    uIdScreens::reset();
    sNoxArea* areas = sNoxArea::get();
    if (!runUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }, 6000)) return false;
    const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
    if (!dorin) return false;
    gametest::startStorySession(dorin->getId(), 100, 1100);
    return runUntil([&] { return isPlaying(); }, 6000);
  }
  // From the boot to play on the second stage (114) as Dorin, past the
  // title's pages: true once a play frame is reached.
  bool playSecondStage() {
    uIdScreens::reset();
    sNoxArea* areas = sNoxArea::get();
    if (!runUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }, 6000)) return false;
    const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
    if (!dorin) return false;
    gametest::startStorySession(dorin->getId(), 114, 1100);
    return runUntil([&] { return isPlaying(); }, 6000);
  }
  // A stage copy that holds a set piece (tools/stage StageSetPieces), as
  // Dorin at the story's stage progress: true once player 0 is free there.
  bool playSetPieceStage(s32 stage, s32 progress = 1100) {
    uIdScreens::reset();
    sNoxArea* areas = sNoxArea::get();
    if (!runUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }, 6000)) return false;
    const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
    if (!dorin) return false;
    gametest::startStorySession(dorin->getId(), stage, progress);
    if (!runUntil([&] { return isPlaying() && currentStage() == stage; }, 6000)) return false;
    return runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 10);
  }
  // Player 0 grabs a laser mirror at 45 degrees from behind its panel (its
  // back, +z of the mirror, faces north-east) by the keys a user presses:
  // the grab word 0x106 is the right trigger's press, on the keyboard the
  // right mouse button, held while he holds the mirror (its release is his
  // letting go); A points the stick left, the turn up. Held and turned a
  // quarter up, back in the hold with the button still held: empty, else
  // what went wrong (the button let go then).
  std::string grabAndTurnMirrorUpByKeys(uOmLaserMirror* mirror, uPlayer* player);
  // The button let go: he leaves the mirror, which waits again. Empty, else
  // what went wrong.
  std::string letGoOfMirror(uOmLaserMirror* mirror, uPlayer* player);
  // The beam of `emitter` ends on the laser block's west face; player 0,
  // stood south of the block facing it, presses F: he is set 120 short of
  // it, it falls north (side 0) and lies, and he goes back to his action
  // 0. Empty, else what went wrong.
  std::string kickLaserBlockFromItsSouth(uOmLaserSub* emitter, uOm092e_LaserBlock* block, uPlayer* player);

  // Stage 114 from the progress its partner fights at (area 2, 1360: the
  // demo raises none, so the test sets it) with player 0 free to move, the
  // partner in slot 1 holding its items of that progress (the lot's handgun
  // in hand and a pack of its rounds) and the soldier ahead of the start.
  // False, with what is missing, when any is.
  struct SecondStageFight {
    uPlayer* mpLeader = nullptr;
    uPlayer* mpPartner = nullptr;
    const cPlIntelNpcThink* mpThink = nullptr;
    uEm23* mpSoldier = nullptr;
  };
  // The plain item the story start leaves in the partner's slot 11 (311)
  // comes without rounds and is never reloaded: the partner keeps it, with
  // nothing to reload, so it never switches to it for a reload.
  static bool keepsThePlainItemWithNothingToReload(uPlayer* partner) {
    bool plain = false;
    for (s32 k = 0; k < cItemManager::kItemNum; ++k)
      if (const cItem* e = partner->mItemManager.getEntry(k); e && e->Alive && e->Id == aStageBase::kPlainItem)
        plain = e->Num == 0;
    return plain && partner->mItemManager.findReloadableSlot() == cItem::kNoSlot;
  }
  bool playSecondStageFight(SecondStageFight* out, std::string* detail) {
    if (!playSecondStage()) return *detail = "the second stage never plays", false;
    if (!runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 60)) return *detail = "player 0 is held", false;
    sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 1360;
    out->mpLeader = sPlayer::get()->getPlayer(0);
    out->mpPartner = sPlayer::get()->getPlayer(1);
    if (!out->mpLeader || !out->mpPartner) return *detail = "no players", false;
    out->mpThink = out->mpPartner->getPartnerThink();
    if (!out->mpThink) return *detail = "slot 1 is not the computer's", false;
    sEnemy* enemies = sEnemy::get();
    for (s32 n = 0; n < enemies->getWorkNum() && !out->mpSoldier; ++n)
      if (uNoxModel* unit = enemies->getWork(n)) out->mpSoldier = unit->castTo<uEm23>();
    if (!out->mpSoldier || out->mpSoldier->mLife <= 0) return *detail = "the stage placed no soldier", false;
    if (!apptest::armWithTheLotsHandgun(out->mpPartner))
      return *detail = "no handgun on the stage, or no room for its rounds", false;
    return true;
  }
  bool isPlaying() const {
    aGame* game = sNoxArea::get()->isGameArea();
    return game && game->isPlaying();
  }
  // The item box the story load opens before a chapter: "finish" (up from
  // the first entry wraps to it, past the shop) and "yes" by keys. True
  // once play goes on, with or without a box on the way.
  bool finishItemBoxByKeys() {
    auto box = [&]() -> uIdItemBox00* {
      aGame* game = sNoxArea::get()->isGameArea();
      cUnit* held = game ? game->getScreen(aGame::kScreenItemBox) : nullptr;
      return held ? held->castTo<uIdItemBox00>() : nullptr;
    };
    auto atPanelStep = [&](u8 state, u8 subStep) {
      const uIdItemBox00* b = box();
      return b && b->mPanel[0].mState == state && b->mPanel[0].mSubStep == subStep;
    };
    if (!runUntil([&] { return isPlaying() || atPanelStep(uIdItemBox00::kStateTopMenu, 10); }, 6000)) return false;
    if (isPlaying()) return true;
    constexpr u32 kScanBoxUp = 0xC8;
    press(kScanBoxUp);
    press(kScanReturn);
    if (!runUntil([&] { return atPanelStep(uIdItemBox00::kStateFinish, 1); }, 120)) return false;
    press(kScanReturn);
    return runUntil([&] { return !box() || box()->mDone; }, 300);
  }
  // Stage 100 in play with player 0 free to move.
  // The unit of the stage scheduler's track named `name`, as a T: null
  // without the track or when its unit is no T.
  template <class T>
  static T* scheduledUnit(const char* name) {
    const aStageBase* stage = aStageBase::getCurrent();
    const uScheduler* schedule = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = schedule ? schedule->findTrack(&cUnit::DTI, name) : -1;
    cUnit* unit = track >= 0 ? schedule->getUnit(u32(track)) : nullptr;
    return unit ? unit->castTo<T>() : nullptr;
  }
  bool playStageOneHundredFree() {
    if (!playStageOneHundred()) return false;
    aGame* game = sNoxArea::get()->isGameArea();
    return runUntil([&] { return !game->isPlayerStopped(0); }, 10);
  }
  // With the aim held, one click of the fire button while `onTheLine` keeps
  // the target on player 0's line of fire (before the click and every frame
  // after it), until `struck` answers true, 30 frames at most; its answer.
  template <typename OnTheLine, typename Struck>
  bool fireHolding(OnTheLine onTheLine, Struck struck) {
    onTheLine();
    frame();
    onTheLine();
    mInput.mMouse.mButtons[0] = 0x80;
    frame();
    mInput.mMouse.mButtons[0] = 0;
    for (u32 i = 0; i < 30; ++i) {
      onTheLine();
      frame();
      if (struck()) return true;
    }
    return false;
  }
  // Player 0 readies the lot's handgun 400 short of `target` along `ahead`
  // (a level unit direction), facing it, and fires once. His line of fire
  // runs level at his shoulder: each frame he is moved so that it passes
  // over the target's place 300 ahead, and the target is lifted or lowered
  // onto it, its hit centre `middle` above its place (as the other shot
  // cases hold their targets on the line), until `struck` answers true
  // (within 30 frames of the click); then the target is set down again and
  // the aim let go. False without a ready loop or a strike.
  template <typename Struck>
  bool fireOnTheLine(uNoxModel* target, const ZeVector3& ahead, f32 middle, Struck struck) {
    uPlayer* player = sPlayer::get()->getPlayer(0);
    if (!player || !target || !apptest::handTheLotsHandgun(player)) return false;
    apptest::liftStageOneHundredsCoin();
    const ZeVector3 place = target->mPos;
    const f32 yaw = std::atan2(ahead.x, ahead.z);
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(place.x - ahead.x * 400.0f, kFloorHeight, place.z - ahead.z * 400.0f);
      player->setAngle(ZeVector3(0, yaw, 0));
      frame();
    }
    mInput.mCursorX = mInput.mCursorY = 20;
    for (u32 i = 0; i < 10; ++i) frame();
    mInput.mMouse.mButtons[1] = 0x80;
    if (!runUntil([&] { return player->mActionNo == 28; }, 120)) {
      mInput.mMouse.mButtons[1] = 0;
      return false;
    }
    const auto onTheLine = [&] {
      const ZeVector3 line = player->mShotTarget - player->mShotOrigin;
      if (line.length() <= 1.0f) return;
      const ZeVector3 at = player->mShotOrigin + line * (300.0f / line.length());
      player->mPos.x += place.x - at.x;
      player->mPos.z += place.z - at.z;
      target->mPos = ZeVector3(place.x, at.y - middle, place.z);
      target->updateLocalMatrix();
      target->updateWorldMatrix();
    };
    const bool hit = fireHolding(onTheLine, struck);
    target->mPos = place;
    target->updateLocalMatrix();
    target->updateWorldMatrix();
    mInput.mMouse.mButtons[1] = 0;
    return hit;
  }
  // Player 0 calls the computer partner to a co-op box from its -x side and
  // steps back; the partner answers the call and the call closes on arrival
  // (below, beside the cases that call it).
  void expectPartnerAnswersTheCallTo(uOmCoopBox* box);
  // The loading screen is up with its layout's sprites found by name.
  static bool loadingLayoutBound() {
    sUnit* units = sUnit::get();
    if (!units || !cNoxMainState::get() || !cNoxMainState::get()->isNowLoading()) return false;
    for (cUnit* u = units->getLine(cNoxMainState::kNowLoadingLine)->getTop(); u; u = u->mpNext)
      if (const uIdNowLoading00* screen = u->castTo<uIdNowLoading00>(); screen && screen->getSprite(85)) return true;
    return false;
  }

  // The prompt of `owner` that answers with `answer` (on show, when
  // `active`; for player `player` or any player, when `player` is 0-3), or null.
  static cActionButton* promptAnswering(const cUnit* owner, cActionButton::Callback answer, bool active = true,
                                 s32 player = -1) {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; buttons && n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == owner && b->mpCallback == answer &&
                                                     (!active || b->mActive) &&
                                                     (player < 0 || b->mPlayer == player || b->mPlayer == 4))
        return b;
    return nullptr;
  }
  // Player 0 stood at `at` facing `yaw` until the prompt of `owner` that
  // answers with `answer` is offered to him, then F pressed once; false when
  // it is never offered (below, beside the control corner's case).
  bool pressPromptAt(const cUnit* owner, cActionButton::Callback answer, const ZeVector3& at, f32 yaw);
  // Player 0 moved by the mouse and the keys as a user moves him (below,
  // beside the control corner's case): turned on the spot toward `point`
  // until he faces it; or walked with W, steering as he goes, along `way`,
  // passing near each point but the last and stopping within `reach` of
  // the last over the floor. False when `frames` pass first, with where he
  // stopped told in `detail`.
  bool turnPlayerZeroToward(const ZeVector3& point, u32 frames, std::string* detail);
  bool walkPlayerZeroAlong(std::initializer_list<ZeVector3> way, f32 reach, u32 frames, std::string* detail);
  // Where he stands, turned toward `face`, the prompt of `owner` answering
  // `answer` waited for and F pressed once; false when it is never offered.
  bool pressPromptFacing(const cUnit* owner, cActionButton::Callback answer, const ZeVector3& face, std::string* detail);
  // Frames with `each` run before every one until player 0 is offered that
  // prompt (30 at most), then F pressed once; false when it is never offered.
  template <class Each>
  bool pressOnceOffered(const cUnit* owner, cActionButton::Callback answer, Each each) {
    if (!runUntil(
            [&] {
              each();
              return promptAnswering(owner, answer, true, 0) != nullptr;
            },
            30))
      return false;
    // (The prompts on show follow the offers of the frame before.)
    frame();
    press(kScanF);
    return true;
  }

  // The case's own input layer, clean for each case.
  platform::input::ScriptedInput mInput;
  platform::input::ScopedInput mScope{mInput};
  // The program's clock (every part of the program reads it) and shell.
  os::ManualClock& mClock = apptest::SharedProgram::get().clock();
  sApp& mApp = apptest::SharedProgram::get().app();
  sNoxMain* mpMain = nullptr;
  fs::path mFolder;
  std::function<void()> mAfterFrame;  // after every frame, when set
  // Set by a fixture's constructor: its cases each boot a new main system.
  bool mbFreshBoot = false;
};

// ---- What the program plays: the sound system on the capture output with
// its threads stopped, the mixer and the stream refill stepped after each
// frame by the frame's 800 output frames (the streaming step every third
// frame, 50 ms, as its thread does).
class Greyward5FlowSound : public Greyward5Flow {
protected:
  apptest::BootKind bootKind() const override {
    apptest::BootKind kind;
    kind.mbSoundCapture = true;
    return kind;
  }
  void SetUp() override {
    Greyward5Flow::SetUp();
    if (HasFatalFailure()) return;
    mpFactory = apptest::SharedProgram::get().soundOutput();
    ASSERT_NE(mpFactory, nullptr);
    // What the last case's program played is not this case's.
    if (mpFactory->getDevice()) mpFactory->getDevice()->takeCapture();
    mAfterFrame = [this] {
      sSoundN* sound = sSoundN::get();
      if (!sound || !mpFactory->getDevice()) return;
      if (mFrames++ % 3 == 0) sound->fillStreams();
      const u32 block = sound->getChannels() * sSoundN::kBlockFrames * 2;
      for (u32 i = 0; i < 48000 / 60 / sSoundN::kBlockFrames; ++i) {
        sound->mixTick();
        mpFactory->getDevice()->advance(block);
      }
    };
  }
  // The level of what was played since the last call (RMS, full scale 1).
  f64 playedLevel() {
    const std::vector<s16> played = mpFactory->getDevice()->takeCapture();
    f64 sum = 0;
    for (s16 v : played) sum += f64(v) * v;
    return played.empty() ? 0.0 : std::sqrt(sum / f64(played.size())) / 32768.0;
  }

  audio::CaptureFactory* mpFactory = nullptr;
  u32 mFrames = 0;
};

TEST_F(Greyward5FlowSound, TheTitleMusicAndThePromptsAnswerAreHeard) {
  ASSERT_TRUE(bootFresh());
  sNoxArea* areas = sNoxArea::get();
  auto title = [&]() -> uIdTitle00* {
    aDemo* demo = areas->isDemoArea();
    return demo ? demo->getTitle() : nullptr;
  };
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000))
      << "no prompt";
  ASSERT_NE(mpFactory->getDevice(), nullptr);
  // The title music plays at the prompt: a second of it is well above silence.
  playedLevel();
  runUntil([] { return false; }, 60);
  EXPECT_GT(playedLevel(), 0.02);
  const s32 playing = s32(sSoundN::kPlayPlaying);
  EXPECT_TRUE(sNoxSound::get()->getAreaSoundState(aDemo::kTitleVoiceOther) == playing ||
              sNoxSound::get()->getAreaSoundState(aDemo::kTitleVoiceRegion0) == playing);
  // The prompt's answer (system sound 67) is mixed by an effect voice.
  press(kScanA);
  ASSERT_EQ(sNoxSound::get()->mLastSystemSe, 67);
  bool answered = false;
  for (u32 i = 0; i < 10 && !answered; ++i) {
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      answered = answered || (voice.isLive() && voice.mPostedNo.load() == 67);
    }
    frame();
  }
  EXPECT_TRUE(answered);
  EXPECT_GT(playedLevel(), 0.02);
  // The mix follows the volume options: 80 gives master volume 101 (0.01 in
  // single precision, truncated) once the title's mode has settled.
  cSystemInfo& options = sInfoMan::get()->getLiveSystemInfo();
  options.mLive.mWord100[0] = options.mLive.mWord100[1] = 80;
  runUntil([] { return false; }, 30);
  EXPECT_EQ(sNoxSound::get()->getOutLevel(sSoundN::kCategorySystem), 101);
  EXPECT_EQ(sSoundN::get()->getMasterVolume(sSoundN::kCategorySystem), 101u);
  EXPECT_EQ(sSoundN::get()->getMasterVolume(sSoundN::kCategoryBgm),
            u32(sNoxSound::get()->getOutLevel(sSoundN::kCategoryBgm)));
  options.mLive.mWord100[0] = options.mLive.mWord100[1] = 100;
}

// In play the sound's listener 0 follows view 0's camera: it stands on the
// camera's near plane, on the line of sight, and faces along it.
TEST_F(Greyward5FlowSound, ListenerZeroStandsOnViewZerosCamera) {
  ASSERT_TRUE(reachPlay());
  runUntil([] { return false; }, 30);
  uCamera* camera = sCamera::get()->getViewportCamera(0);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(sNoxSound::get()->getListenerMask() & 1u, 1u);
  const f32* listener = sSoundN::get()->getListenerMatrix(0);
  const ZeVector3 eye = camera->mCameraPos, sight = camera->mTargetPos - camera->mCameraPos;
  const f32 sightLength = std::sqrt(sight.x * sight.x + sight.y * sight.y + sight.z * sight.z);
  ASSERT_GT(sightLength, 1.0f);
  const ZeVector3 at(listener[12], listener[13], listener[14]);
  const ZeVector3 off = at - eye;
  EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), camera->mNearPlane, 0.01f * sightLength)
      << at.x << " " << at.y << " " << at.z;
  const f32 facing = (listener[8] * sight.x + listener[9] * sight.y + listener[10] * sight.z) / sightLength;
  EXPECT_GT(std::fabs(facing), 0.999f);
  const f32 along = (off.x * sight.x + off.y * sight.y + off.z * sight.z) / sightLength;
  EXPECT_NEAR(std::fabs(along), camera->mNearPlane, 0.01f * sightLength);  // on the line of sight
}

// On stage 100 player 0's feet sound as he walks: each foot's contact on
// the walk motion plays the step of the floor under it (the floor's ground
// attribute picks the row of his attribute sound table) where the foot is,
// and the mixer plays it: the paving's on the yard, wood's on a crate's
// top. Standing still plays none.
TEST_F(Greyward5FlowSound, PlayerZerosFeetSoundTheFloorAsHeWalksAndStayStillWhenHeStands) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sNoxSound* sound = sNoxSound::get();
  // The steps player 0's model played in a frame (the last sound of the
  // frame read; one foot's contact a frame at most on a walk).
  struct Steps {
    u32 mNum = 0, mPaving = 0, mWood = 0, mFar = 0;
    bool mHeard = false;
  } steps;
  u32 seen = sound->mSeRequestNum;
  auto count = [&](u32) {
    const u32 now = sound->mSeRequestNum;
    const sNoxSound::SeRequest last = sound->mLastSe;
    if (now != seen && last.mpOwner == player && last.mRequest >= 100 && last.mRequest <= 102) {
      ++steps.mNum;
      steps.mPaving += last.mRequest == 100;
      steps.mWood += last.mRequest == 101;
      const f32 dx = last.mPos[0] - player->mPos.x, dz = last.mPos[2] - player->mPos.z;
      steps.mFar += std::hypot(dx, dz) > 60.0f || std::fabs(last.mPos[1] - player->mPos.y) > 40.0f;
    }
    seen = now;
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      steps.mHeard = steps.mHeard || (voice.isLive() && voice.mPostedNo.load() == 100);
    }
  };
  for (u32 i = 0; i < 60; ++i) frame();
  seen = sound->mSeRequestNum;
  for (u32 i = 0; i < 120; ++i) {
    frame();
    count(i);
  }
  EXPECT_EQ(steps.mNum, 0u) << "standing";
  steps = Steps{};
  const ZeVector3 start = player->mPos;
  hold(kScanW, 120, count);
  EXPECT_GT(std::hypot(player->mPos.x - start.x, player->mPos.z - start.z), 100.0f) << "W walks nowhere";
  EXPECT_GE(steps.mNum, 4u) << "two strides at least";
  EXPECT_EQ(steps.mPaving, steps.mNum) << "the courtyard is paved";
  EXPECT_EQ(steps.mFar, 0u) << "a step away from the feet";
  EXPECT_TRUE(steps.mHeard) << "no voice played the step";

  // Walking on the spot on the big crate's top (held at its middle).
  const ZeVector3 crate(775.0f, 150.0f, 975.0f);
  for (u32 i = 0; i < 10; ++i) {
    player->mPos = crate;
    frame();
  }
  steps = Steps{};
  seen = sound->mSeRequestNum;
  mInput.mKeys[kScanW] = 0x80;
  for (u32 i = 0; i < 120; ++i) {
    player->mPos = crate;
    frame();
    count(i);
  }
  mInput.mKeys[kScanW] = 0;
  EXPECT_GE(steps.mNum, 4u) << "on the crate";
  EXPECT_EQ(steps.mWood, steps.mNum) << "the crate is wood";
}

// Both players hold their own request sets in play; player 0's cry by view
// plays from his set (its entry for the first view), and the mixer plays it.
TEST_F(Greyward5FlowSound, EachPlayerHoldsHisOwnRequestSetAndHisCryIsMixed) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  for (u32 n = 0; n < 2; ++n) {
    const uPlayer* player = sPlayer::get()->getPlayer(n);
    ASSERT_NE(player, nullptr) << n;
    const auto* set = player->mSoundResource.get() ? player->mSoundResource.get()->castTo<rSoundRequest>() : nullptr;
    ASSERT_NE(set, nullptr) << "player " << n << " holds no request set";
    for (s64 entry : {1, 101, 301, 501}) EXPECT_NE(set->findRequest(entry), nullptr) << n << " " << entry;
  }
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sNoxSound* sound = sNoxSound::get();
  player->playSeByView(101, 501, 301, player, -1, 0);
  EXPECT_EQ(sound->mLastSe.mpResource, player->mSoundResource.get());
  EXPECT_EQ(sound->mLastSe.mRequest, 101);
  bool heard = false;
  for (u32 i = 0; i < 10 && !heard; ++i) {
    frame();
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      heard = heard || (voice.isLive() && voice.mPostedNo.load() == 101);
    }
  }
  EXPECT_TRUE(heard) << "no voice played the cry";
}

// Stage 100's sound layout in play: walking into the gate's entrance plays
// its clank at player 0 once, again only after he has left; the machine's
// hum sounds from the point of the cover wall's face nearest him, follows
// him, and drops to the wall's quarter for a listener behind the wall; the
// cover wall leaves a quarter of any sound from in front of it to him
// behind it.
TEST_F(Greyward5FlowSound, StageOneHundredsSoundLayoutPlaysTheGateTheWallsHumAndTheCoverWallMuffles) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && aStageBase::getCurrent());
  const uSoundSeGenerator* generator = aStageBase::getCurrent()->getSeGenerator();
  ASSERT_TRUE(generator && generator->getGenerator()) << "no sound layout";
  // The stage's humanoids walk and call out on their own, and a frame's last
  // sound request (all the test reads) could be theirs in place of the clank.
  removeStageEnemies();
  sNoxSound* sound = sNoxSound::get();
  const void* const triggerOwner = reinterpret_cast<const void*>(~std::uintptr_t(0));
  u32 clanks = 0, seen = sound->mSeRequestNum;
  ZeVector3 clankAt;
  auto standAt = [&](const ZeVector3& at, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      player->mPos = at;
      frame();
      const sNoxSound::SeRequest last = sound->mLastSe;
      if (sound->mSeRequestNum != seen && last.mpOwner == triggerOwner && last.mRequest == s32(stagetool::kEntranceSound)) {
        ++clanks;
        clankAt = ZeVector3(last.mPos[0], last.mPos[1], last.mPos[2]);
      }
      seen = sound->mSeRequestNum;
    }
  };
  // A step across the prism's north face (its last frame's sound, read
  // after the frame, is then the clank, not a foot set down on arrival).
  const ZeVector3 outside(0.0f, 0.0f, stagetool::kEntranceHi[1] + 10.0f);
  const ZeVector3 inside(0.0f, 0.0f, stagetool::kEntranceHi[1] - 10.0f);
  standAt(outside, 20);
  EXPECT_EQ(clanks, 0u);
  standAt(inside, 30);
  EXPECT_EQ(clanks, 1u) << "walking in, then staying";
  EXPECT_LT((clankAt - inside).length(), 20.0f) << "the clank plays at the player";
  standAt(outside, 20);
  standAt(inside, 10);
  EXPECT_EQ(clanks, 2u) << "armed again on leaving";

  // The hum: one member of the group sounds, at the point of the cover
  // wall's face nearest the player, and moves with him along it (the
  // partner held by the west wall, far from it).
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(partner, nullptr);
  ZeVector3 partnerAt(-1800.0f, 0.0f, 1400.0f);
  mAfterFrame = [partner, &partnerAt, sounds = mAfterFrame] {
    partner->mPos = partnerAt;
    sounds();
  };
  const u32 first = 4;
  auto humAt = [&]() -> ZeVector3 {
    f32 best = 1e9f;
    ZeVector3 at(0, 0, 0);
    for (u32 n = first; n < first + stagetool::kHumQuadNum; ++n) {
      const uSoundSeGenerator::EntryState* state = generator->getEntryState(n);
      if (state && state->mDistance < best) best = state->mDistance, at = state->mSoundPos;
    }
    return at;
  };
  const struct {
    f32 x, humX;
  } along[] = {{250.0f, 250.0f}, {450.0f, 450.0f}, {650.0f, 650.0f}, {1500.0f, stagetool::kHumX1}};
  for (const auto& a : along) {
    standAt(ZeVector3(a.x, 0.0f, -300.0f), 5);
    const ZeVector3 hum = humAt();
    EXPECT_NEAR(hum.x, a.humX, 1.0f) << a.x;
    EXPECT_NEAR(hum.z, stagetool::kHumZ, 1.0f) << a.x;
  }
  u32 started = 0;
  for (u32 n = first; n < first + stagetool::kHumQuadNum; ++n) started += generator->getEntryState(n)->mbStarted;
  EXPECT_EQ(started, stagetool::kHumQuadNum) << "the sounding member and the two that never start";
  // Both are the stage's own sounds, from the sound table the stage holds;
  // the hum loops: a voice still plays it long after it started.
  const cResource* own = aStageBase::getCurrent()->getStageSe();
  ASSERT_NE(own, nullptr) << "the stage holds no sound table";
  EXPECT_STREQ(own->getPath(), demoSounds::kStageSet);
  EXPECT_EQ(generator->getEntryState(first)->mpSe, own);
  const rSoundSeGenerator::LayoutInfo* entrance =
      generator->getGenerator()->castTo<rSoundSeGenerator>()->getLayoutInfo(first - 1);
  ASSERT_NE(entrance, nullptr);
  EXPECT_EQ(entrance->getSeResource(), own) << "the entrance's clank";
  // Three seconds on a voice still plays the hum (it loops); its listener
  // gain follows the listener: whole in front of the wall, the wall's
  // quarter behind it.
  auto humVoice = [&]() -> const sSoundN::SeVoice* {
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      if (voice.isLive() && voice.mPostedNo.load() == s32(stagetool::kHumSound)) return &voice;
    }
    return nullptr;
  };
  auto listenerZ = [] { return sSoundN::get()->getListenerMatrix(0)[14]; };
  standAt(ZeVector3(450.0f, 0.0f, -200.0f), 180);
  const sSoundN::SeVoice* humming = humVoice();
  ASSERT_NE(humming, nullptr) << "no voice plays the hum three seconds on";
  ASSERT_GT(listenerZ(), stagetool::kHumZ) << "the listener is not in front of the wall";
  EXPECT_FLOAT_EQ(humming->mListenerVolumes[0], 1.0f);
  standAt(ZeVector3(450.0f, 0.0f, -1000.0f), 20);
  ASSERT_LT(listenerZ(), stagetool::kCoverWallZ - 20.0f) << "the listener is not behind the cover wall";
  humming = humVoice();
  ASSERT_NE(humming, nullptr);
  EXPECT_FLOAT_EQ(humming->mListenerVolumes[0], stagetool::kCoverWallVolume) << "the wall does not muffle the hum";
  standAt(ZeVector3(450.0f, 0.0f, -200.0f), 20);
  humming = humVoice();
  ASSERT_NE(humming, nullptr);
  EXPECT_FLOAT_EQ(humming->mListenerVolumes[0], 1.0f) << "the hum stays muffled in front of the wall";

  // Behind the cover wall a sound from in front of it is muffled (for both
  // players there: the louder one's path counts).
  partnerAt = ZeVector3(500.0f, 0.0f, -900.0f);
  standAt(ZeVector3(450.0f, 0.0f, -900.0f), 5);
  f32 volume = -1.0f;
  EXPECT_TRUE(generator->computePlayerShutout(&volume, ZeVector3(450.0f, 50.0f, -500.0f)));
  EXPECT_FLOAT_EQ(volume, stagetool::kCoverWallVolume);
  standAt(ZeVector3(450.0f, 0.0f, -600.0f), 5);
  EXPECT_FALSE(generator->computePlayerShutout(&volume, ZeVector3(450.0f, 50.0f, -500.0f)));
  EXPECT_FLOAT_EQ(volume, 1.0f);
}

// The voices ask the stage's layout themselves: a sound played across the
// cover wall from view 0's listener is mixed at the wall's quarter for that
// listener, one on the listener's side of the wall at full volume.
TEST_F(Greyward5FlowSound, AVoiceAcrossTheCoverWallFromTheListenerIsMixedAtTheWallsVolume) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && aStageBase::getCurrent());
  const uSoundSeGenerator* generator = aStageBase::getCurrent()->getSeGenerator();
  ASSERT_TRUE(generator && generator->getGenerator()) << "no sound layout";
  // The hum's request set and number: any of the stage's sounds will do.
  const uSoundSeGenerator::EntryState* hum = generator->getEntryState(4);
  ASSERT_TRUE(hum && hum->mpSe);
  const ZeVector3 behind(450.0f, 0.0f, -1000.0f);
  for (u32 i = 0; i < 20; ++i) {
    player->mPos = behind;
    frame();
  }
  const f32* listener = sSoundN::get()->getListenerMatrix(0) + 12;
  const ZeVector3 at(listener[0], listener[1], listener[2]);
  const f32 wallZ = stagetool::kCoverWallZ;
  ASSERT_LT(at.z, wallZ - 20.0f) << "the listener is not behind the cover wall";
  ASSERT_TRUE(at.x > 250.0f && at.x < 650.0f) << "the listener at x " << at.x << " is beside the wall";
  // The far sound on the line from the listener through a point of the
  // wall, 40 units past it; the near one half way to the wall.
  const ZeVector3 onWall(at.x, stagetool::kCoverWallHeight * 0.6f, wallZ);
  const ZeVector3 through = onWall - at;
  const ZeVector3 across = onWall + through * (40.0f / through.length());
  const ZeVector3 near = at + through * 0.5f;
  const int farEmitter = 0, nearEmitter = 0;
  sNoxSound* sound = sNoxSound::get();
  sound->playSeAt(hum->mpSe, s32(hum->mSeNo), &farEmitter, &across.x);
  sound->playSeAt(hum->mpSe, s32(hum->mSeNo), &nearEmitter, &near.x);
  f32 farVolume = -1.0f, nearVolume = -1.0f;
  for (u32 i = 0; i < 3 && (farVolume < 0.0f || nearVolume < 0.0f); ++i) {
    player->mPos = behind;
    frame();
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      if (!voice.isLive()) continue;
      const ZeVector3 p(voice.mPosition[0], voice.mPosition[1], voice.mPosition[2]);
      if ((p - across).length() < 1.0f) farVolume = voice.mListenerVolumes[0];
      if ((p - near).length() < 1.0f) nearVolume = voice.mListenerVolumes[0];
    }
  }
  EXPECT_FLOAT_EQ(farVolume, stagetool::kCoverWallVolume) << "every edge of the wall is closed";
  EXPECT_FLOAT_EQ(nearVolume, 1.0f);
}

// The boot installs the demo's distance curves: a world sound 3000 units
// from view 0's listener is mixed at the world curve's share of one played
// 100 units from it on the same line (about an eighth), not as loud.
TEST_F(Greyward5FlowSound, AFarWorldSoundIsMixedQuieterByTheBootsDistanceCurve) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && aStageBase::getCurrent());
  cResource* curves = sSoundN::get()->getCurveSet();
  ASSERT_NE(curves, nullptr) << "the boot installed no curve set";
  EXPECT_STREQ(curves->getPath(), bootPresets::kCurvePath);
  cResource* own = aStageBase::getCurrent()->getStageSe();
  ASSERT_NE(own, nullptr);
  const ZeVector3 stand(0.0f, 0.0f, 0.0f);
  for (u32 i = 0; i < 10; ++i) {
    player->mPos = stand;
    frame();
  }
  const f32* listener = sSoundN::get()->getListenerMatrix(0) + 12;
  const ZeVector3 at(listener[0], listener[1], listener[2]);
  const ZeVector3 near = at + ZeVector3(0.0f, 0.0f, 100.0f), far = at + ZeVector3(0.0f, 0.0f, 3000.0f);
  const int farEmitter = 0, nearEmitter = 0;
  sNoxSound* sound = sNoxSound::get();
  sound->playSeAt(own, s32(demoSounds::kGateClank), &farEmitter, &far.x);
  sound->playSeAt(own, s32(demoSounds::kGateClank), &nearEmitter, &near.x);
  f32 farGain = -1.0f, nearGain = -1.0f;
  for (u32 i = 0; i < 3 && (farGain < 0.0f || nearGain < 0.0f); ++i) {
    player->mPos = stand;
    frame();
    for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      if (!voice.isLive()) continue;
      const ZeVector3 p(voice.mPosition[0], voice.mPosition[1], voice.mPosition[2]);
      f32 sum = 0.0f;
      for (f32 g : voice.mGains) sum += g;
      if ((p - far).length() < 1.0f) farGain = sum;
      if ((p - near).length() < 1.0f) nearGain = sum;
    }
  }
  ASSERT_GT(nearGain, 0.0f);
  ASSERT_GE(farGain, 0.0f);
  const rSoundCurveSet* set = curves->castTo<rSoundCurveSet>();
  ASSERT_NE(set, nullptr);
  const f32 share = set->factor(demoSounds::kWorldCurve, rSoundCurveSet::kVolume, 3000.0f) /
                    set->factor(demoSounds::kWorldCurve, rSoundCurveSet::kVolume, 100.0f);
  EXPECT_LT(share, 0.2f);
  EXPECT_NEAR(farGain / nearGain, share, 0.02f);
}

// A pad picked up mid-game on stage 100: its first press makes it the input
// and shows the pad notice (0x923) for three seconds; a hit's rumble request
// from player 0 (the damage action's list 31, from the boot's vibration
// table) drives its motors; a key press gives the input back to the
// keyboard with its own notice (0x922), and the pad stops vibrating.
// Stage 100's fixed machine in play: the arrival line in player 0's window,
// then the yard keeps two of its stock of four three seconds apart; once all
// four are down the list camera holds player 0 until he skips it, and the
// prompt it leaves gives key item 1.
constexpr u32 kScanEscape = 0x01;

TEST_F(Greyward5Flow, StageOneHundredsMachinePlaysTheLineTheYardTheCameraAndThePrompt) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  sMessage* messages = sMessage::get();
  ASSERT_TRUE(runUntil([&] { return messages->isShowingMessage(stagetool::kArrivalTable, stagetool::kArrivalList,
                                                             stagetool::kArrivalMessage, 0); },
                       30));
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  uFSMTask* task = stage->getTaskCtrl()->findTask(stagetool::kArrivalMachine);
  ASSERT_TRUE(task && task->mpOrder);
  cFSMOrder* order = task->mpOrder;
  auto state = [&] { return std::string(order->mAgent.getCurrentState()->mStateName.getText()); };
  sEnemy* enemies = sEnemy::get();
  auto yardEnemies = [&] {
    s32 n = 0;
    for (s32 i = 0; i < enemies->getWorkNum(); ++i)
      if (uNoxModel* e = enemies->getWork(i); e && e->isAlive() && e->mSetGroup == stagetool::kYardStockList) ++n;
    return n;
  };
  ASSERT_TRUE(runUntil([&] { return state() == "Yard"; }, 60 * 8));
  std::vector<f32> arrivals;
  f32 seconds = 0.0f;
  s32 seen = 0;
  for (u32 i = 0; i < 60 * 10 && arrivals.size() < 2; ++i) {
    frame();
    seconds += sFps::get()->mDeltaSec;
    if (yardEnemies() > seen) arrivals.push_back(seconds);
    seen = yardEnemies();
  }
  ASSERT_EQ(arrivals.size(), 2u) << "the yard's enemies do not come";
  EXPECT_NEAR(arrivals[1] - arrivals[0], stagetool::kYardWait, 0.1f);
  for (u32 i = 0; i < 60 * 4; ++i) frame();
  EXPECT_EQ(yardEnemies(), 2) << "kept at two";
  // The players win the fight: each of the yard's enemies falls in turn.
  for (u32 wave = 0; wave < 6 && state() == "Yard"; ++wave) {
    for (s32 i = 0; i < enemies->getWorkNum(); ++i)
      if (uNoxModel* e = enemies->getWork(i); e && e->mSetGroup == stagetool::kYardStockList) {
        enemies->setSetDone(e->mSetGroup, e->mSetNo);
        e->kill();
      }
    runUntil([&] { return state() != "Yard"; }, 60 * 4);
  }
  ASSERT_EQ(state(), "Look");
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return order->mCameraState == cFSMOrder::kCameraRunning; }, 5));
  EXPECT_TRUE(game->isPlayerStopped(0)) << "the camera holds the player";
  // The look is skippable once its first half second has passed: Escape
  // (the keyboard's cancel) ends it.
  for (u32 i = 0; i < 40; ++i) frame();
  EXPECT_EQ(state(), "Look");
  press(kScanEscape);
  ASSERT_TRUE(runUntil([&] { return state() == "Prompt"; }, 10)) << "the skipped camera does not end";
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 5)) << "the camera's stop frees the player";
  cActionButton* prompt = nullptr;
  ASSERT_TRUE(runUntil([&] {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount() && !prompt; ++n)
      if (cActionButton* b = buttons->getRequest(n); b && b->mKindNo == 35) prompt = b;
    return prompt != nullptr;
  }, 5));
  EXPECT_EQ(prompt->mPlayer, 0);
  ASSERT_TRUE(runUntil([&] { return prompt->mActive != 0; }, 10)) << "the prompt is not offered";
  prompt->execute(0);  // player 0 answers it
  ASSERT_TRUE(runUntil([&] { return state() == "Play"; }, 10));
  EXPECT_TRUE(sInfoMan::get()->getLiveGameInfo().mStage.containsA(stagetool::kYardKeyItem));
}

// Stage 100's scheduler gives both effect systems its breeze: the wind
// steps on, about the stage's base direction at speeds 4 to 8. Over two
// seconds of play each system's force is that wind, changing every frame;
// each system counts its moves. The game's effect system holds while the
// game stops its effects (the stage's start) but its wind steps on, so the
// two systems' forces are equal frame by frame, the same parameters taking
// the same steps: one breeze for the effect sets and the game's effects. The
// settings file then holds the effect volume once, whichever of the two
// registered it.
TEST_F(Greyward5Flow, StageOneHundredsBreezeMovesBothEffectSystemsForcesAlike) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  sEffectBase* const systems[2] = {sEffect::get(), sNoxEffect::get()};
  ASSERT_TRUE(systems[0] && systems[1]);
  ASSERT_NE(systems[0], systems[1]);
  for (sEffectBase* system : systems) {
    ZePropertyList list, wind;
    system->registerProperties(&list);
    list.findByName("mWind")->getObject()->registerProperties(&wind);
    ZeRangeF speeds;
    ASSERT_TRUE(wind.findByName("mSpeedParam")->getValue(&speeds, sizeof speeds));
    EXPECT_EQ(speeds.mStart, stagetool::kWindSpeedStart);
    EXPECT_EQ(speeds.mLength, stagetool::kWindSpeedLength);
  }
  const ZeVector3 base(stagetool::kWindBaseDir[0], stagetool::kWindBaseDir[1], stagetool::kWindBaseDir[2]);
  const f32 widest = std::cos(65.0f * 3.14159265f / 180.0f);
  const f32 lowest = stagetool::kWindSpeedStart, highest = stagetool::kWindSpeedStart + stagetool::kWindSpeedLength;
  ZeVector3 last[2];
  u32 moves[2];
  for (u32 s = 0; s < 2; ++s) {
    last[s] = *systems[s]->getForceVec(nullptr);
    moves[s] = systems[s]->getFrameCount();
  }
  for (u32 i = 0; i < 120 && !HasFailure(); ++i) {
    frame();
    ZeVector3 force[2];
    for (u32 s = 0; s < 2; ++s) {
      force[s] = *systems[s]->getForceVec(nullptr);
      const ZeVector3& v = force[s];
      const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      EXPECT_GE(length, lowest - 1e-3f) << "system " << s << ", frame " << i;
      EXPECT_LE(length, highest + 1e-3f) << "system " << s << ", frame " << i;
      EXPECT_GE((v.x * base.x + v.y * base.y + v.z * base.z) / length, widest) << "system " << s << ", frame " << i;
      EXPECT_FALSE(v.x == last[s].x && v.y == last[s].y && v.z == last[s].z)
          << "system " << s << " holds its force at frame " << i;
      EXPECT_EQ(systems[s]->getFrameCount(), moves[s] + 1) << "system " << s << ", frame " << i;
      last[s] = v;
      moves[s] = systems[s]->getFrameCount();
    }
    EXPECT_EQ(force[0].x, force[1].x) << "frame " << i;
    EXPECT_EQ(force[0].y, force[1].y) << "frame " << i;
    EXPECT_EQ(force[0].z, force[1].z) << "frame " << i;
  }
  ASSERT_TRUE(mApp.writeConfig());
  std::ifstream config(mFolder / "config.ini");
  u32 volumes = 0;
  for (std::string line; std::getline(config, line);) volumes += line.rfind("EffectVolume=", 0) == 0;
  EXPECT_EQ(volumes, 1u);
}

// Stage 100's brazier burns: its effect set unit has the list's two sets
// built, both elements keep live particles (the flame rising from the
// bowl's top, the smoke above it), and drawn into a context of view 0 each
// element records a sprite a particle at the brazier, the flame's added
// onto the frame and the smoke's blended over it. Each new flame starts on
// the 12-unit ring about the bowl and rises through its first 20 steps; the
// older the smoke, the further the breeze has carried it along x. Two more
// units of the same list, started together, hold the same particles at the
// same places two seconds on: their elements are seeded.
TEST_F(Greyward5Flow, StageOneHundredsBrazierBurnsWithFlameAndSmokeBillboards) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  // The stage's scheduler holds "brazier_fx", an effect set unit on its
  // move line, at the bowl's top and pointing up, playing the brazier list.
  uEffectEdit* fx = scheduledUnit<uEffectEdit>(stagetool::kBrazierFxName);
  ASSERT_NE(fx, nullptr) << "the stage schedule has no \"brazier_fx\" track with an effect set unit";
  ASSERT_TRUE(fx->isAlive());
  EXPECT_EQ(fx->getMoveLine(), stagetool::kBrazierFxLine);
  ASSERT_NE(fx->getSetDataList(), nullptr);
  EXPECT_STREQ(fx->getSetDataList()->getPath(), stagetool::kBrazierList);
  EXPECT_EQ(fx->getSetDataList()->mSetDataNum, 4u) << "the flame, the smoke, the fire light and the coals";
  EXPECT_EQ(fx->mControl & uEffectEdit::kFailMask, 0u);
  EXPECT_EQ(fx->mControl & 0xFFFFu, u32(uEffectEdit::kGeneratorFirst)) << "first move done, no mode set, no failure";
  ASSERT_EQ(fx->mElementNum, 4u);
  // The coals' set found its model.
  {
    const rEffectSetData::ResourceLinks& coals = fx->getSetDataList()->getLinks(3);
    EXPECT_EQ(coals.mMissing, 0u);
    const auto* model = dynamic_cast<const rModel*>(coals.mpPrimary);
    ASSERT_NE(model, nullptr) << "the coals have no model";
    EXPECT_STREQ(model->getPath(), stagetool::kCoalModel);
    EXPECT_GT(model->mPrimitiveNum, 0u);
  }
  EXPECT_EQ(fx->mDirectionVec, ZeVector3(0, 1, 0));
  EXPECT_NEAR(fx->mOffsetVec.y, stagetool::kBrazierPos[1] + heldModels::kBrazierRimHeight - 4.0f, 1e-4f);
  EXPECT_NEAR(fx->mOffsetVec.x, stagetool::kBrazierPos[0], 1e-4f);
  EXPECT_NEAR(fx->mOffsetVec.z, stagetool::kBrazierPos[2], 1e-4f);
  // Its time base counts steps at the set's 60 a second: one a frame.
  const u32 timerBefore = fx->mTimer;
  EXPECT_NE(fx->getTransMode() & 1u, 0u) << "drawn in view 0";
  // Each set found its animation and its sheet.
  for (u32 n = 0; n < 2; ++n) {
    const rEffectSetData::ResourceLinks& links = fx->getSetDataList()->getLinks(n);
    EXPECT_EQ(links.mMissing, 0u) << "set " << n;
    EXPECT_NE(links.mpPrimary, nullptr) << "set " << n;
    ASSERT_EQ(links.mTextureGroupNum, 1u) << "set " << n;
    EXPECT_NE(dynamic_cast<rTexture*>(links.mpTextures[0]), nullptr) << "set " << n << ": no sheet";
  }
  const f32 top = stagetool::kBrazierPos[1] + heldModels::kBrazierRimHeight - 4.0f;
  // The two repeats, from the brazier's own place and direction. Built,
  // each holds both elements in one block, their pools threaded free and
  // none live, every element running and not yet started.
  struct CountedEdit : uEffectEdit {
    u32 mBlocks = 0;
    void* allocWork(u32 size) override {
      ++mBlocks;
      return uEffectEdit::allocWork(size);
    }
  };
  CountedEdit* repeats[2] = {};
  const ZeVector3 at(stagetool::kBrazierPos[0], top, stagetool::kBrazierPos[2]), up(0, 1, 0);
  for (CountedEdit*& unit : repeats) {
    unit = new CountedEdit;
    ASSERT_NE(unit, nullptr);
    unit->setupWithSetDataList(fx->getSetDataList(), &at, &up, nullptr, 0, 0, -1, -1, -1, false);
    EXPECT_EQ(unit->mControl & uEffectEdit::kFailMask, 0u);
    EXPECT_EQ(unit->mBlocks, 1u) << "one block for the elements";
    ASSERT_EQ(unit->mElementNum, 4u);
    EXPECT_EQ(unit->getTransMode(), 1u) << "the OR of the sets' pass masks (all view 0)";
    for (u32 n = 0; n < 2; ++n) {
      const effectset::ElementWork& e = unit->mpElementWork[n];
      u32 free = 0;
      for (const effectset::Particle* p = e.mpFreeFirst; p && free <= e.mCapacity; p = p->mpNext) ++free;
      EXPECT_EQ(free, e.mCapacity) << "element " << n << ": its pool threaded free";
      EXPECT_GT(e.mCapacity, 0u) << "element " << n;
      EXPECT_EQ(e.mpLiveFirst, nullptr) << "element " << n;
      EXPECT_NE(e.mState & effectset::ElementWork::kStateRunning, 0u) << "element " << n;
      EXPECT_EQ(e.mEmitState, effectset::ElementWork::kEmitStart) << "element " << n;
    }
    ASSERT_TRUE(sUnit::get()->addUnit(stagetool::kBrazierFxLine, unit));
  }
  // The flames followed from their first step: the height each had at its
  // last look and its age then.
  struct Rising {
    const effectset::Particle* p;
    u32 age;
    f32 y;
  };
  std::vector<Rising> rising;
  u32 born = 0, followed = 0;
  f32 widest = 0;
  // The coals: how high they fly and how low they come down.
  f32 coalHigh = -1e9f, coalLow = 1e9f;
  u32 coalsSeen = 0;
  // Two seconds: past the smoke's start delay and the flames' first lives.
  for (u32 i = 0; i < 120 && !HasFailure(); ++i) {
    frame();
    const effectset::ElementWork& flame = fx->mpElementWork[0];
    std::vector<Rising> still;
    for (const effectset::Particle* p = flame.mpLiveFirst; p; p = p->mpNext) {
      const f32* pos = p->mPos[p->mBuffer & 1];
      auto was = std::find_if(rising.begin(), rising.end(), [p](const Rising& r) { return r.p == p; });
      if (was != rising.end() && p->mAge > was->age) {
        EXPECT_GT(pos[1], was->y) << "a flame sinks at age " << p->mAge;
        if (p->mAge < 20) still.push_back({p, p->mAge, pos[1]});
        else ++followed;
      } else if (p->mAge <= 1) {
        const f32 dx = pos[0] - stagetool::kBrazierPos[0], dz = pos[2] - stagetool::kBrazierPos[2];
        widest = std::max(widest, std::sqrt(dx * dx + dz * dz));
        ++born;
        still.push_back({p, p->mAge, pos[1]});
      }
    }
    rising = std::move(still);
    for (const effectset::Particle* p = fx->mpElementWork[3].mpLiveFirst; p; p = p->mpNext, ++coalsSeen) {
      coalHigh = std::max(coalHigh, p->mPos[p->mBuffer & 1][1]);
      coalLow = std::min(coalLow, p->mPos[p->mBuffer & 1][1]);
    }
    for (u32 n = 0; n < 2 && i == 0; ++n) {
      EXPECT_NE(repeats[0]->mpElementWork[n].mEmitState, effectset::ElementWork::kEmitStart)
          << "element " << n << " not started by its first move";
    }
  }
  EXPECT_NEAR(f64(fx->mTimer - timerBefore), 120.0, 1.0) << "steps in two seconds";
  EXPECT_GE(born, 40u) << "a flame a step";
  EXPECT_LE(widest, 12.5f) << "a flame starts off the ring about the bowl";
  EXPECT_GE(followed, 20u) << "flames followed through their first 20 steps";
  // Thrown above the rim, they come down to the paving and stay on it (a
  // bounce, not a fall through).
  EXPECT_GT(coalsSeen, 0u) << "no coals thrown";
  EXPECT_GT(coalHigh, top + 20.0f) << "the coals are not thrown up";
  EXPECT_LT(coalLow, 15.0f) << "the coals do not come down to the paving";
  EXPECT_GE(coalLow, -2.0f) << "a coal falls through the paving";
  // The smoke by age: the young (their first 15 steps) beside the old (40
  // steps and more), along the breeze's x.
  {
    f64 sum[2] = {}, n[2] = {};
    for (const effectset::Particle* p = fx->mpElementWork[1].mpLiveFirst; p; p = p->mpNext) {
      if (p->mAge >= 15 && p->mAge < 40) continue;
      const u32 old = p->mAge >= 40;
      sum[old] += p->mPos[p->mBuffer & 1][0] - stagetool::kBrazierPos[0];
      n[old] += 1;
    }
    ASSERT_TRUE(n[0] > 0 && n[1] > 0) << "smoke of both ages";
    EXPECT_GT(sum[1] / n[1], sum[0] / n[0] + 5.0) << "the older smoke no further downwind";
  }
  // The repeats: particle by particle, the same places.
  for (u32 n = 0; n < 2; ++n) {
    const effectset::Particle* p = repeats[0]->mpElementWork[n].mpLiveFirst;
    const effectset::Particle* q = repeats[1]->mpElementWork[n].mpLiveFirst;
    u32 same = 0;
    for (; p && q; p = p->mpNext, q = q->mpNext, ++same) {
      const f32* a = p->mPos[p->mBuffer & 1];
      const f32* b = q->mPos[q->mBuffer & 1];
      ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
          << "element " << n << ", particle " << same << ": (" << a[0] << ", " << a[1] << ", " << a[2]
          << ") beside (" << b[0] << ", " << b[1] << ", " << b[2] << ")";
    }
    EXPECT_EQ(p, nullptr) << "element " << n << ": the first repeat has more particles";
    EXPECT_EQ(q, nullptr) << "element " << n << ": the second repeat has more particles";
    EXPECT_GE(same, 8u) << "element " << n;
  }
  for (CountedEdit* unit : repeats) unit->kill();
  u32 lives[2] = {};
  for (u32 n = 0; n < 2; ++n) {
    const effectset::ElementWork& e = fx->mpElementWork[n];
    EXPECT_EQ(e.mType, effectset::kBillboard) << "element " << n;
    u32 above = 0, live = 0;
    for (const effectset::Particle* p = e.mpLiveFirst; p; p = p->mpNext, ++live) {
      const f32* at = p->mPos[p->mBuffer & 1];
      const f32 dx = at[0] - stagetool::kBrazierPos[0], dz = at[2] - stagetool::kBrazierPos[2];
      EXPECT_LT(std::sqrt(dx * dx + dz * dz), 250.0f) << "element " << n << " strays from the bowl";
      above += at[1] > top + 1.0f;
    }
    EXPECT_GE(live, 8u) << "element " << n;
    lives[n] = live;
    EXPECT_GE(above * 2, live) << "element " << n << ": most particles rise from the bowl";
  }
  // Drawn as the frame's view 0 would draw it.
  std::vector<u8> arena((1u << 18) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  sPrim::get()->beginFrame();
  sPrim::get()->getContext(0)->mViewZ = ZeVector4(0, 0, 0, 0);
  cTrans trans;
  trans.beginFrame(base, 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  cTrans::PassState state{};
  state.mViewI = ZeMatrix::identity();
  // A view along +z from the origin, a depth unit a key unit: each sprite
  // carries its element's key, the depth of the element's origin (draw
  // group 7 sorts first in view 0).
  state.mView = ZeMatrix::identity();
  state.mView.m[2].z = -1.0f;
  state.mPersScale = 1.0f;
  trans.mpState = &state;
  trans.mViewportNo = 0;
  fx->draw(&trans);
  const sPrim::Context* context = sPrim::get()->getContext(0);
  ASSERT_NE(context, nullptr);
  u32 added = 0, blended = 0;
  for (u32 i = 0; i < context->mItemNum; ++i) {
    const auto* record = static_cast<const sPrim::Record*>(context->mpItem[i].mpRecord);
    // A sprite (primitive kind 4): its corners all lie at its centre, the
    // vertex stage spreads them by their corner bytes.
    if (!record || (record->mWord0 & 31) != 4) continue;
    const sPrim::Vertex* v = record->vertices();
    const f32 cx = v[0].mPos[0] - stagetool::kBrazierPos[0];
    const f32 cz = v[0].mPos[2] - stagetool::kBrazierPos[2];
    if (std::sqrt(cx * cx + cz * cz) > 250.0f) continue;
    // Destination factor: one (added) or inverse source alpha (blended).
    const u32 dst = (record->mWord0 >> 12) & 15;
    added += dst == 1;
    blended += dst == 5;
    if (dst != 1 && dst != 5) continue;
    const effectset::ElementWork& e = fx->mpElementWork[dst == 1 ? 0 : 1];
    const u32 key = e.mDrawGroup == 7 ? 0x7FFFu : u32(std::min(32766.0f, e.mOrigin[2]));
    EXPECT_EQ((context->mpItem[i].mKey >> 8) & 0x7FFFu, key) << "element " << (dst == 1 ? 0 : 1);
  }
  EXPECT_EQ(added, lives[0]) << "one flame sprite a particle";
  EXPECT_EQ(blended, lives[1]) << "one smoke sprite a particle";
  sPrim::get()->beginFrame();
}

// Stage 100's point and polygon effects, one effect set unit each on the
// effect move line: the embers thrown from the brazier are ribbons over
// six-point trails that bounce on the paving, the wisp above it an
// eight-point curved path chain, the leaves quads falling over the yard's
// west side. Drawn as view 0 draws them, every live ember and wisp is one
// ribbon (two vertices a point) and every leaf one quad.
TEST_F(Greyward5Flow, StageOneHundredsEmbersWispAndLeavesDrawAsRibbonsAndQuads) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uEffectEdit* units[3] = {};
  for (u32 i = 0; i < 3; ++i) {
    const stagetool::StageSetUnit& row = stagetool::kStageSetUnits[i];
    units[i] = scheduledUnit<uEffectEdit>(row.mName);
    ASSERT_NE(units[i], nullptr) << "no \"" << row.mName << "\" on the stage's schedule";
    ASSERT_NE(units[i]->getSetData(), nullptr) << row.mName;
    EXPECT_STREQ(units[i]->getSetData()->getPath(), row.mSetData);
    EXPECT_EQ(units[i]->mControl & uEffectEdit::kFailMask, 0u) << row.mName;
    EXPECT_EQ(units[i]->getSetData()->getLinks().mMissing, 0u) << row.mName << ": its animation or sheet";
    ASSERT_EQ(units[i]->mElementNum, 1u) << row.mName;
  }
  uEffectEdit& embers = *units[0];
  uEffectEdit& wisp = *units[1];
  uEffectEdit& leaves = *units[2];
  EXPECT_EQ(embers.mpElementWork[0].mType, effectset::kPointChain);
  EXPECT_EQ(wisp.mpElementWork[0].mType, effectset::kPathChain);
  EXPECT_EQ(leaves.mpElementWork[0].mType, effectset::kPolygon);
  // Four seconds: embers thrown, fallen and bounced; leaves on their way down.
  u32 bounced = 0;
  f64 leafDrop = 0;
  u32 leafSteps = 0;
  std::vector<std::pair<const effectset::Particle*, f32>> lastLeafY;
  for (u32 f = 0; f < 240 && !HasFailure(); ++f) {
    frame();
    const effectset::ElementWork& e = embers.mpElementWork[0];
    for (const effectset::Particle* p = e.mpLiveFirst; p; p = p->mpNext)
      bounced += p->block<effectset::MoveRecord>(e.mRelationOffset)->mBouncesLeft < 2;
    std::vector<std::pair<const effectset::Particle*, f32>> now;
    const effectset::ElementWork& l = leaves.mpElementWork[0];
    for (const effectset::Particle* p = l.mpLiveFirst; p; p = p->mpNext) {
      const f32 y = p->mPos[p->mBuffer & 1][1];
      for (const auto& [q, was] : lastLeafY)
        if (q == p && p->mAge > 1) leafDrop += was - y, ++leafSteps;
      now.push_back({p, y});
    }
    lastLeafY = std::move(now);
  }
  EXPECT_GT(bounced, 0u) << "no ember bounced on the paving";
  ASSERT_GT(leafSteps, 100u);
  EXPECT_GT(leafDrop / leafSteps, 0.0) << "the leaves do not fall";
  // The wisp's chain: built curved, as long as its steps.
  const effectset::ElementWork& w = wisp.mpElementWork[0];
  ASSERT_NE(w.mpLiveFirst, nullptr) << "no wisp";
  effectset::PathRecord path;
  std::memcpy(&path, w.mpLiveFirst->block<u8>(w.mPointOffset) + 32u * 8, sizeof path);
  EXPECT_EQ(path.mCount, 8u);
  EXPECT_NE(path.mFlags & effectset::PathRecord::kCurved, 0u);
  EXPECT_GT(path.mTotalLength, 40.0f);
  // Every leaf inside the west side's box, give or take the breeze.
  for (const effectset::Particle* p = leaves.mpElementWork[0].mpLiveFirst; p; p = p->mpNext) {
    const f32* at = p->mPos[p->mBuffer & 1];
    EXPECT_TRUE(at[0] > -1700.0f && at[0] < -300.0f && at[1] < 460.0f) << at[0] << ", " << at[1];
  }
  // Drawn as the frame's view 0 would draw them, each unit alone.
  std::vector<u8> arena((1u << 18) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  cTrans trans;
  cTrans::PassState state{};
  state.mViewI = ZeMatrix::identity();
  state.mView = ZeMatrix::identity();
  state.mView.m[2].z = -1.0f;
  state.mPersScale = 1.0f;
  const u32 vertices[3] = {2 * 6, 2 * 8, 4};
  for (u32 i = 0; i < 3; ++i) {
    sPrim::get()->beginFrame();
    sPrim::get()->getContext(0)->mViewZ = ZeVector4(0, 0, 0, 0);
    trans.beginFrame(base, 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.mpState = &state;
    trans.mViewportNo = 0;
    units[i]->draw(&trans);
    u32 live = 0;
    for (const effectset::Particle* p = units[i]->mpElementWork[0].mpLiveFirst; p; p = p->mpNext) ++live;
    const sPrim::Context* context = sPrim::get()->getContext(0);
    u32 items = 0;
    for (u32 k = 0; k < context->mItemNum; ++k) {
      const auto* record = static_cast<const sPrim::Record*>(context->mpItem[k].mpRecord);
      if (record && record->mCount == vertices[i]) ++items;
    }
    EXPECT_GE(live, 1u) << stagetool::kStageSetUnits[i].mName;
    EXPECT_EQ(items, live) << stagetool::kStageSetUnits[i].mName << ": one item of " << vertices[i]
                           << " vertices a particle";
  }
  sPrim::get()->beginFrame();
}

// The HUD embers: "hud_embers" on the stage's scheduler is a 2D effect at
// the bottom centre of the screen playing "effect\\e2d\\ui\\embers" (its
// sheet and animation found), drawn straight into view 0's frame pass in
// the interface's sprite group, which sorts after the screen filters' pass
// (the glare and the bloom leave them alone): its live embers are additive
// screen quads in view 0's batch, over the bottom edge of the screen.
TEST_F(Greyward5Flow, StageOneHundredsHudEmbersRiseAsScreenSprites) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uEffect2D* embers = scheduledUnit<uEffect2D>(stagetool::kHudEmbersName);
  ASSERT_NE(embers, nullptr) << "the stage schedule has no \"hud_embers\" track with a 2D effect";
  ASSERT_TRUE(embers->isAlive());
  ASSERT_NE(embers->getEffect2D(), nullptr);
  EXPECT_STREQ(embers->getEffect2D()->getPath(), stagetool::kHudEmbers);
  EXPECT_EQ(embers->getEffect2D()->getRenderTargetNum(), 0u) << "drawn straight into the frame";
  EXPECT_EQ(embers->getEffect2D()->getLinks(0)->mMissing, 0u) << "sheet and animation found";
  EXPECT_EQ(embers->mControl & uEffect2D::kFailureBits, 0u);
  ASSERT_EQ(embers->getGeneratorNum(), 1u);
  EXPECT_EQ(embers->mPos.x, stagetool::kHudEmbersPos[0]);
  EXPECT_EQ(embers->mPos.y, stagetool::kHudEmbersPos[1]);
  EXPECT_NE(embers->getTransMode() & 1u, 0u) << "drawn in the frame's pass";
  u32 live = 0;
  for (auto* p = embers->getGenerator(0)->mpActiveHead; p; p = p->mpNext) ++live;
  EXPECT_GE(live, 40u) << "embers rising after the first move's 90 steps";

  std::vector<u8> arena((1u << 18) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  sPrim::get()->beginFrame();
  cTrans trans;
  trans.beginFrame(base, 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  cTrans::PassState state{};
  state.mViewI = ZeMatrix::identity();
  state.mView = ZeMatrix::identity();
  state.mPersScale = 1.0f;
  state.mPassFlags = cTrans::kPassOrdinary;
  const s32 rect[4] = {0, 0, 1280, 720};
  std::memcpy(state.mViewportRect, rect, sizeof rect);
  trans.mpState = &state;
  trans.mViewportNo = 0;
  embers->draw(&trans);
  const sPrim::Context* context = sPrim::get()->getContext(0);
  ASSERT_NE(context, nullptr);
  u32 sprites = 0, low = 0;
  for (u32 i = 0; i < context->mItemNum; ++i) {
    const auto* record = static_cast<const sPrim::Record*>(context->mpItem[i].mpRecord);
    if (!record || (record->mWord0 & 31) != 13) continue;
    ++sprites;
    const u32 group = (context->mpItem[i].mKey >> 23) & 15;
    EXPECT_EQ(group, 13u) << "the interface's sprite group";
    EXPECT_GT(group, uFilter::kPassTable[uFilter::kDefaultPass]) << "after the screen filters";
    EXPECT_EQ((record->mWord0 >> 12) & 15, 1u) << "additive";
    EXPECT_EQ(record->mWord0 >> 16, context->mTextureSetNo) << "the sheet's set";
    const sPrim::Vertex* v = record->vertices();
    low += v[0].mPos[1] > 720.0f * 0.7f;
  }
  EXPECT_GE(sprites, live) << "a sprite an ember, and the copies across the edges";
  EXPECT_GE(low * 4, sprites) << "a good share near the bottom edge";
  sPrim::get()->beginFrame();
}


// The noticeboard: "board_fx" on the stage's scheduler plays
// "effect\\e2d\\s100\\board" into its three render targets, and the board's
// scroll model on the north wall samples the first two as its base and
// normal maps. A frame records the effect's three passes in sub-scenes in
// order, each cleared (the base colour, white for the height map in the
// temporary texture, the mask's alpha), two screen quads (the parchment and
// the height map turned into normals) and each target published with its
// smaller levels.
TEST_F(Greyward5Flow, StageOneHundredsNoticeboardShowsTheSparksRenderTargets) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uEffect2D* board = scheduledUnit<uEffect2D>(stagetool::kBoardFxName);
  ASSERT_NE(board, nullptr) << "the stage schedule has no \"board_fx\" track with a 2D effect";
  const rEffect2D* effect = board->getEffect2D();
  ASSERT_NE(effect, nullptr);
  EXPECT_STREQ(effect->getPath(), stagetool::kBoardFx);
  ASSERT_EQ(effect->getRenderTargetNum(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    ASSERT_NE(effect->getRenderTarget(i), nullptr) << i;
    EXPECT_STREQ(effect->getRenderTarget(i)->getPath(), stagetool::kBoardTargets[i]) << i;
  }
  ASSERT_NE(effect->getBackground(0), nullptr) << "the parchment";
  EXPECT_EQ(board->mControl & uEffect2D::kFailureBits, 0u);
  EXPECT_NE(board->mpTempTexture, nullptr) << "the height map's temporary texture";
  u32 live = 0;
  for (auto* p = board->getGenerator(0)->mpActiveHead; p; p = p->mpNext) ++live;
  EXPECT_GE(live, 20u) << "sparks on the board";

  // The board samples the targets as its base and normal maps.
  const uScrModel* panel = scheduledUnit<uScrModel>(stagetool::kNoticeboardName);
  ASSERT_NE(panel, nullptr);
  const rModel* model = panel->mpModel;
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->mMaterialNum, 1u);
  const rModel::Material& material = model->mMaterial[0];
  ASSERT_NE(material.mpBaseMap, nullptr);
  ASSERT_NE(material.mpNormalMap, nullptr);
  EXPECT_EQ(material.mpBaseMap, effect->getRenderTarget(0));
  EXPECT_EQ(material.mpNormalMap, effect->getRenderTarget(1));

  frame();
  std::vector<lighttest::Pass> passes;
  for (u32 c = 0; c < sRender::kContextMax; ++c)
    for (const lighttest::Pass& p : lighttest::passesNamed(*sRender::get()->getTrans(c), stagetool::kBoardFx))
      passes.push_back(p);
  ASSERT_EQ(passes.size(), 3u) << "one pass a target, once a frame";
  EXPECT_EQ(passes[1].mSubScene, passes[0].mSubScene + 1) << "sub-scenes in order";
  EXPECT_EQ(passes[2].mSubScene, passes[1].mSubScene + 1);
  const u32 clears[3] = {board->mRTBaseMapColor, 0xFFFFFFFFu, (board->mRTMaskMapAlpha & 0xFFu) << 24};
  u32 quads = 0, published = 0;
  for (u32 i = 0; i < 3; ++i) {
    const lighttest::Item* clear = passes[i].first(CMD_CLEAR);
    ASSERT_NE(clear, nullptr) << i;
    EXPECT_EQ(clear->as<cTransClear>().mColour, clears[i]) << i;
    u32 mips = 0, draws = 0;
    for (const lighttest::Item& item : passes[i].mItems) {
      if (item.mCode == CMD_TARGET && (item.as<cTransTarget>().mFlags & 0x80)) ++mips;
      if (item.mCode == CMD_DRAW) ++draws;
    }
    EXPECT_EQ(mips, stagetool::kBoardTargetLevels - 1) << "pass " << i << " publishes its target's levels";
    published += mips == stagetool::kBoardTargetLevels - 1;
    quads += draws - mips;
  }
  EXPECT_EQ(published, 3u);
  EXPECT_EQ(quads, 2u) << "the parchment and the normals";
  // Every frame, whichever of the frame's contexts the board is drawn in
  // (two participants share the frame's units).
  for (u32 n = 0; n < 12; ++n) {
    frame();
    u32 seen = 0;
    for (u32 c = 0; c < sRender::kContextMax; ++c)
      seen += u32(lighttest::passesNamed(*sRender::get()->getTrans(c), stagetool::kBoardFx).size());
    EXPECT_EQ(seen, 3u) << "frame " << n;
  }
}

// Stage 100's archive holds the effect resources its effects share, loaded
// with the stage: the fire's 16 cells with its looping flicker and ending
// ignition, the ash cells with the grid the GPU particles read, the strip on
// the brazier bowl's rim and the HUD embers' animation records.
TEST_F(Greyward5Flow, StageOneHundredHoldsItsSharedEffectResources) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  auto held = [](const ZeDTI& dti, const char* path) {
    cResource* r = sResource::get()->getResource(&dti, path, sResource::kFindOnly);
    // The archive keeps its entries: this reference is not the last.
    if (r) r->release();
    return r && r->isReady() && !r->isFailed() ? r : nullptr;
  };
  auto* fire = static_cast<rEffectAnimation*>(held(rEffectAnimation::DTI, stagetool::kBrazierAnimation));
  ASSERT_NE(fire, nullptr) << "no fire animation";
  EXPECT_EQ(fire->mPatNum, 16u);
  ASSERT_EQ(fire->mSeqNum, 2u);
  EXPECT_EQ(fire->mSeqDataNum, 24u);
  ASSERT_NE(fire->getPattern(15), nullptr);
  EXPECT_EQ(fire->getPattern(15)->mLeft + fire->getPattern(15)->mWidth, 256) << "a 256-texel sheet";
  EXPECT_EQ(fire->getPattern(15)->mTop + fire->getPattern(15)->mHeight, 256);
  const rEffectAnimation::SeqData* flickerEnd = fire->getSeqData(0, 15);
  ASSERT_NE(flickerEnd, nullptr);
  EXPECT_NE(flickerEnd->mFlags & rEffectAnimation::SeqData::kJumpForward, 0) << "the flicker loops";
  EXPECT_EQ(flickerEnd->mJump, 15u);
  EXPECT_EQ(fire->getSeqStart(1), 16u);
  const rEffectAnimation::SeqData* ignitionEnd = fire->getSeqData(1, 7);
  ASSERT_NE(ignitionEnd, nullptr);
  EXPECT_NE(ignitionEnd->mFlags & rEffectAnimation::SeqData::kEnd, 0) << "the ignition ends";
  EXPECT_EQ(fire->getSeqData(1, 8), nullptr);

  auto* ash = static_cast<rEffectAnimation*>(held(rEffectAnimation::DTI, stagetool::kAshAnimation));
  ASSERT_NE(ash, nullptr) << "no ash animation";
  EXPECT_EQ(ash->mPatNum, 4u);
  EXPECT_EQ(ash->getPattern(3)->mWidth, 32);
  ASSERT_EQ(ash->mPatListNum, 1u);
  const rEffectAnimation::PatternList* grid = ash->getPatternList(0);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->mColumns, 2u);
  EXPECT_EQ(grid->mCellNum, 4u);
  EXPECT_EQ(grid->mCellSize, 32u);
  EXPECT_EQ(grid->mFirstPattern, 0u);

  auto* rim = static_cast<rEffectStrip*>(held(rEffectStrip::DTI, stagetool::kRimStrip));
  ASSERT_NE(rim, nullptr) << "no rim strip";
  ASSERT_EQ(rim->mPartsNum, 1u);
  EXPECT_EQ(rim->getPointNum(0), 8u);
  EXPECT_EQ(rim->getTriangleNum(0), 6u);
  EXPECT_EQ(rim->mJointNum, 0u);
  // Every point on the bowl's rim, in the bowl's own space.
  ZeVector3 points[8];
  EXPECT_FALSE(rim->getPartPositions(0, ZeVector3(1, 1, 1), nullptr, -1, points, 8)) << "no model: local";
  for (const ZeVector3& p : points) {
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), heldModels::kBrazierRimRadius, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, heldModels::kBrazierRimHeight);
  }

  auto* ember = static_cast<rEffectAnim*>(held(rEffectAnim::DTI, stagetool::kEmberAnim));
  ASSERT_NE(ember, nullptr) << "no HUD ember animation";
  EXPECT_EQ(ember->getDataSize(), 2 * rEffectAnim::kRecordSize + 8 * 8u) << "two records of four frames";
  rEffectAnim::Sequence row;
  ASSERT_TRUE(ember->getSequence(1, &row));
  EXPECT_EQ(row.mFrameNum, 4u);
  EXPECT_EQ(row.mOriginV, 16u);
}


TEST_F(Greyward5Flow, APadPickedUpInPlayShowsItsNoticeAndRumblesOnAHit) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  sNoxPad* pads = sNoxPad::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(pads && player);
  EXPECT_EQ(pads->getInputKind(), sNoxPad::kInputKeyboardMouse);
  platform::input::ScriptedInput::Pad& pad = mInput.mPads[0];
  ASSERT_TRUE(plugPadZero()) << "the pad picked up is not found";
  pad.mState.mButtons = platform::input::kPadA;
  frame();
  pad.mState.mButtons = 0;
  frame();
  EXPECT_EQ(pads->getInputKind(), sNoxPad::kInputPad);
  EXPECT_EQ(pads->mNoticeMessage, 0x923u);
  EXPECT_GT(pads->mNoticeTime, 2.9f);
  EXPECT_LE(pads->mNoticeTime, 3.0f);

  player->requestVibration(31, 0);
  u16 strongest = 0;
  for (u32 i = 0; i < 10; ++i) {
    frame();
    strongest = std::max(strongest, pad.mLeftMotor);
  }
  EXPECT_GT(strongest, 0x4000) << "the hit does not rumble";

  player->requestVibration(31, 0);
  frame();
  press(kScanA);
  frame();
  EXPECT_EQ(pads->getInputKind(), sNoxPad::kInputKeyboardMouse);
  EXPECT_EQ(pads->mNoticeMessage, 0x922u);
  EXPECT_EQ(pad.mLeftMotor, 0u) << "the keyboard is the input: no pad vibrates";
  EXPECT_EQ(pad.mRightMotor, 0u);
}

// The second playable stage (stage 100 keeps the ring shut): the pad's top
// button opens player 0's ring over his view, his slots filled from his
// loadout, the cursor naming the middle slot's item; a second press fades it
// out.
TEST_F(Greyward5Flow, ThePadsTopButtonOpensTheRingOnTheSecondStage) {
  ASSERT_TRUE(playSecondStage());
  ASSERT_TRUE(runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 60));
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uIdWpSlot00* ring = player->mpIdWpSlot.get();
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(ring->getSprite(uIdWpSlot00::kRoot), nullptr) << "the ring's layout is not in the demo tree";
  platform::input::ScriptedInput::Pad& pad = mInput.mPads[0];
  ASSERT_TRUE(plugPadZero());
  auto tap = [&] {
    pad.mState.mButtons = platform::input::kPadY;
    frame();
    pad.mState.mButtons = 0;
    frame();
  };
  // The ring takes presses once its start delay is over and no action holds
  // it locked; the stage's first frames of play may still hold it.
  const cOpeWepSlot* operation = player->mpOpeWepSlot;
  ASSERT_TRUE(runUntil([&] { return operation->mRno == cOpeWepSlot::kClosed && operation->mLockTime <= 0.0f; }, 120))
      << "ring operation " << int(operation->mRno);
  tap();
  EXPECT_TRUE(runUntil([&] { return ring->mShown && ring->mAlpha >= 1.0f; }, 30))
      << "ring state " << int(ring->mRno) << " operation " << int(operation->mRno);
  const cItem* middle = player->mItemManager.getSlot(4);
  const sParameter::ITEM_INFO_STRUCT* info = middle ? sParameter::findItemInfo(middle->Id) : nullptr;
  if (info) {
    EXPECT_EQ(ring->mItemName, info->mNameMsgNo);
  }
  EXPECT_TRUE(ring->getSprite(uIdWpSlot00::slotAnchor(0))->mIsDisp);
  EXPECT_TRUE(ring->getSprite(uIdWpSlot00::kCursor)->mIsDisp);
  tap();
  EXPECT_TRUE(runUntil([&] { return !ring->mShown; }, 30));
}

// Stage 100's map: the pad's right shoulder button (the map button) opens
// player 0's map over his view with the yard's picture under him, the
// partner's marker and the goal's; a second press closes it, each with its
// sound.
TEST_F(Greyward5Flow, TheRightShoulderOpensTheMapOnStageOneHundred) {
  ASSERT_TRUE(playStageOneHundredFree());
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uIdMap00* map = player->mpIdMap.get();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(runUntil([&] { return map->mRno == 1; }, 60)) << "the map's set-up waits: no map layout in the tree?";
  EXPECT_EQ(map->mFloorNum, 1u);
  EXPECT_GE(map->mGoalNum, 3u);
  platform::input::ScriptedInput::Pad& pad = mInput.mPads[0];
  ASSERT_TRUE(plugPadZero());
  ASSERT_TRUE(runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 60));
  // Held for a few frames: one press whatever number of game steps a
  // frame runs.
  auto pull = [&] {
    pad.mState.mButtons = platform::input::kPadRightShoulder;
    for (u32 i = 0; i < 3; ++i) frame();
    pad.mState.mButtons = 0;
    for (u32 i = 0; i < 3; ++i) frame();
  };
  sNoxSound* sound = sNoxSound::get();
  // What keeps the map shut when a press is not seen.
  auto why = [&] {
    return "stopped " + std::to_string(gameArea()->isPlayerStopped(0)) + " status " +
           std::to_string(player->mStatus) + " event idle " + std::to_string(player->isEventIdle()) +
           " camera shown " + std::to_string(sNoxCamera::get()->isOwnCameraShown(player->getViewKey())) +
           " toggle " + std::to_string(map->mToggle);
  };
  pull();
  ASSERT_TRUE(map->mShown) << why();
  EXPECT_EQ(sound->mLastSystemSe, 84);
  EXPECT_TRUE(map->icon(uIdMap00::kWindow)->mIsDisp);
  EXPECT_EQ(map->mLayerNum, 1u);
  // The player stands inside the yard: the picture's texels under him lie
  // in the texture's upper left quarter, left of and above the floor's
  // sprite.
  EXPECT_LT(map->mMapX, 0.0f);
  EXPECT_GT(map->mMapX, -512.0f);
  EXPECT_TRUE(map->icon(68)->mIsDisp) << "no own marker";
  const bool goal = map->icon(uIdMap00::kGoalIcon)->mIsDisp || map->icon(uIdMap00::kGoalEdge)->mIsDisp;
  EXPECT_TRUE(goal) << "no goal marker";
  pull();
  EXPECT_FALSE(map->mShown) << why();
  EXPECT_EQ(sound->mLastSystemSe, 85);
}

// A game over on the second stage: both players' lives gone, their death
// actions end and the leaving players raise the game-over flag; the screen
// asks after its 120 frames, Return takes "continue", and a new in-game
// area goes on into the stage.
TEST_F(Greyward5Flow, AGameOverAsksAndReturnContinuesIntoANewArea) {
  ASSERT_TRUE(playSecondStage());
  for (s32 slot : {0, 1}) sPlayer::get()->getPlayer(slot)->setLife(0);
  uIdGameover00* over = nullptr;
  ASSERT_TRUE(runUntil([&] {
    cUnit* held = gameArea() ? gameArea()->getScreen(aGame::kScreenGameOver) : nullptr;
    over = held ? held->castTo<uIdGameover00>() : nullptr;
    return over && over->mRno == uIdGameover00::kChoose;
  }, 600)) << "no game-over question; area state " << int(gameArea() ? gameArea()->getState() : -1)
           << "; player 0 action " << sPlayer::get()->getPlayer(0)->mActionNo << " mode "
           << int(sPlayer::get()->getPlayer(0)->getMode()) << " life " << sPlayer::get()->getPlayer(0)->mLife
           << " frame " << sPlayer::get()->getPlayer(0)->mMotion[0].mFrame << " motion state "
           << sPlayer::get()->getPlayer(0)->mMotion[0].mState << " no " << sPlayer::get()->getPlayer(0)->mMotion[0].mMotionNo << " max " << sPlayer::get()->getPlayer(0)->mMotion[0].mFrameMax
           << "; player 1 action " << sPlayer::get()->getPlayer(1)->mActionNo << " mode "
           << int(sPlayer::get()->getPlayer(1)->getMode());
  EXPECT_EQ(over->mChoice, uIdGameover00::kContinue);
  // Both animation units play by the question: the demo tree holds both
  // layouts, and the second is made after 80 frames.
  ASSERT_TRUE(runUntil([&] { return over->mRunTime >= uIdGameover00::kAnimSecondStarted; }, 200));
  for (const cUnitHandle& anim : over->mAnim) EXPECT_NE(anim.get(), nullptr) << "an animation unit is missing";
  constexpr u32 kScanRight = 0xCD, kScanLeft = 0xCB;
  press(kScanRight);
  EXPECT_EQ(over->mChoice, uIdGameover00::kQuit);
  press(kScanLeft);
  EXPECT_EQ(over->mChoice, uIdGameover00::kContinue);
  press(kScanReturn);
  EXPECT_TRUE(cNoxMainState::get()->mStatusFlag & uIdGameover00::kStatusContinue);
  // The continue makes the in-game area again (it may take the same
  // address): it leaves the game over without its screen and goes on into
  // the stage's entry (the checkpoint's area jump).
  EXPECT_TRUE(runUntil([&] {
    aGame* game = gameArea();
    return game && game->getState() != aGame::kStateGameOver && !game->getScreen(aGame::kScreenGameOver);
  }, 6000)) << "the game over did not end; state " << int(gameArea() ? gameArea()->getState() : -1);
  EXPECT_EQ(currentStage(), 114);
}

TEST_F(Greyward5Flow, KeysLeadFromTheLogosToTheFirstFrameOfStage601) {
  sNoxArea* areas = sNoxArea::get();
  uIdScreens::reset();
  auto title = [&]() -> uIdTitle00* {
    aDemo* demo = areas->isDemoArea();
    return demo ? demo->getTitle() : nullptr;
  };
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000))
      << "no prompt";
  // The keyboard's prompt of the demo tree's language, over the full title.
  for (const char* shown : {"any_l_01", "any_li_l_01", "back_l", "ti_19_l", "gw_cr_12_l", "tm"}) {
    const cSprite* sprite = title()->findNode(shown);
    ASSERT_NE(sprite, nullptr) << shown << ": the title's layout is not bound";
    EXPECT_TRUE(sprite->mIsDisp) << shown;
  }
  EXPECT_FALSE(title()->findNode("start_l")->mIsDisp);
  // The boot's sound sets: the system sounds and the area streams with the
  // title music, which has started by the prompt.
  const sNoxSound* sound = sNoxSound::get();
  ASSERT_TRUE(sound->getSystemSe() && sound->getAreaSound());
  EXPECT_TRUE(aDemo::isTitleBgmStarted());
  const auto* systemSe = sound->getSystemSe()->castTo<rSoundRequest>();
  ASSERT_NE(systemSe, nullptr);
  for (s64 request : {60, 64, 66, 67, 69, 70, 71, 74, 76, 78}) {
    const rSoundRequest::Request* r = systemSe->findRequest(request);
    EXPECT_TRUE(r && r->mpPackage) << request;
  }
  const auto* streams = sound->getAreaSound()->castTo<rSoundStreamRequest>();
  ASSERT_NE(streams, nullptr);
  EXPECT_TRUE(streams->findRequest(aDemo::kTitleVoiceRegion0) && streams->findRequest(aDemo::kTitleVoiceOther));
  EXPECT_NE(title()->findNode("any_l_01")->getTexture(), nullptr);
  // The backdrop's texture is wholly opaque (it draws unblended); the
  // letters' sheet is not.
  const rTexture* sky = title()->findNode("back_l")->getTexture();
  ASSERT_NE(sky, nullptr);
  EXPECT_TRUE(sky->mbOpaque);
  EXPECT_FALSE(title()->findNode("ti_19_l")->getTexture()->mbOpaque);
  press(kScanA);
  EXPECT_EQ(sound->mLastSystemSe, 67);  // the prompt's answer
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600)) << "no title menu";
  press(kScanReturn);
  // Each page takes Return once it listens; the loading screen shows its
  // layout on the way to play.
  bool loadingShown = false;
  // No key once the game area is made: the loading screen needs none.
  auto started = [&] {
    const aGame* game = areas->isGameArea();
    return game && game->mInit && game->getState() == aGame::kStateStageStart;
  };
  for (u32 i = 0; i < 200 && !started(); ++i) {
    runUntil([&] {
      loadingShown = loadingShown || loadingLayoutBound();
      return started();
    }, 60);
    if (!started() && !areas->isGameArea()) press(kScanReturn);
  }
  std::vector<std::string> made;
  for (const char* name : uIdScreens::madeLog()) made.push_back(name);
  ASSERT_TRUE(started());
  EXPECT_EQ(made, (std::vector<std::string>{"uIdTitle00", "uIdTopMenu00", "uIdStartUp00", "uIdStartUp01",
                                            "uIdStartUp02", "uIdStartUp04"}));
  EXPECT_TRUE(loadingShown);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mStage, 601);
  // The new game's character 0 plays slot 0 and the partner character 1 slot
  // 1, in one of their costumes; slot 0 has its HUD, and both are held for
  // the opening.
  for (s32 slot : {0, 1}) {
    const uPlayer* player = sPlayer::get()->getPlayer(slot);
    ASSERT_NE(player, nullptr) << slot;
    EXPECT_EQ(player->getDTI()->getId() & 0xFFFFFF00u, 0x01000000u | u32(slot) << 8) << slot;
    EXPECT_TRUE(player->getDTI()->isKindOf(slot == 0 ? static_cast<const ZeDTI*>(&uPl00Dorin::DTI) : &uPl01Ilse::DTI))
        << player->getDTI()->getName();
  }
  uPlayer* player = sPlayer::get()->getPlayer(0);
  aGame* game = sNoxArea::get()->isGameArea();
  EXPECT_TRUE(runUntil([&] { return game->isPlayerStopped(0) && game->isPlayerStopped(1); }, 5));
  EXPECT_NE(player->mpIdCockpit.get(), nullptr);
}

// A new game plays stage 601's opening through the stage's fixed machine:
// its "Event" order requests jump 49 (601/00) within a few frames of the
// stage's first frame, the players are held throughout, the chained
// jump 50 (601/10) plays, and the stage change loads stage 100 at the
// progress the opening's record raised. There no task of 601's machine is
// left, and every item of the stage's lot that comes in at the start
// carries its set numbers (lot 0, its own record number).
TEST_F(Greyward5Flow, ANewGamePlaysTheOpeningAndArrivesOnStageOneHundred) {
  uIdScreens::reset();
  ASSERT_TRUE(reachStage601());
  ASSERT_NE(gameArea(), nullptr);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 1000);
  const s32 opening = sEventPlayer::findEventEntry(601, 0), chained = sEventPlayer::findEventEntry(601, 10);
  ASSERT_EQ(opening, 49);
  ASSERT_EQ(chained, 50);
  // The machine's task runs from the stage start's first frame.
  u32 frames = 0;
  for (; frames < 5 && gameArea()->mJumpPending != opening && gameArea()->mJumpCurrent != opening; ++frames) frame();
  EXPECT_TRUE(gameArea()->mJumpPending == opening || gameArea()->mJumpCurrent == opening) << "after " << frames << " frames";
  // Held all the way: stopped at the stage start, the jumps' stop of the
  // units after, and no frame of play on stage 601.
  bool chainedSeen = false, playedOn601 = false;
  ASSERT_TRUE(runUntil([&] {
    chainedSeen = chainedSeen || gameArea()->mJumpCurrent == chained;
    playedOn601 = playedOn601 || (isPlaying() && currentStage() == 601);
    return currentStage() == 100 && isPlaying();
  }, 6000));
  EXPECT_TRUE(chainedSeen);
  EXPECT_FALSE(playedOn601);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, s32(FsmWriter::kOpeningSceNo));
  EXPECT_TRUE(runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 10)) << "stage 100 keeps player 0 held";
  // The chapter's title types out in player 0's view as play starts.
  cUnit* title = gameArea()->getScreen(aGame::kScreenChapterStart0);
  const uIdChapSt00* chapter = title ? title->castTo<uIdChapSt00>() : nullptr;
  ASSERT_NE(chapter, nullptr) << "no chapter title as play starts on stage 100";
  EXPECT_EQ(chapter->mLine[0], uIdChapSt00::kStoryFirst);
  u32 openingTasks = 0;
  for (u32 line = 0; line < sUnit::get()->getLineNum(); ++line)
    for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
      if (const uFSMTask* task = unit->castTo<uFSMTask>(); task && unit->isAlive() && task->mpOrder)
        openingTasks += std::strcmp(task->mpOrder->getMachineName(), "s601fix00") == 0;
  EXPECT_EQ(openingTasks, 0u);
  // The lot's items that come in at the start, by their record numbers (an
  // item held in an object comes in too, locked).
  std::vector<std::pair<u32, s32>> expected, placed;
  s32 no = 0;
  for (const stagetool::ItemRow& row : stagetool::kItemRows) {
    if (row.mStage != 100) continue;
    if (row.mSetType == stagetool::kItemSetAtStart || row.mSetType == stagetool::kItemSetHeld)
      expected.emplace_back(row.mItemId, no);
    ++no;
  }
  sItem* items = sItem::get();
  for (s32 n = 0; n < items->getWorkNum(); ++n) {
    uItem* item = items->getWork(n) ? items->getWork(n)->castTo<uItem>() : nullptr;
    if (!item || !item->isAlive() || item->mSetNo < 0) continue;
    EXPECT_EQ(item->mSetGroup, 0) << item->mSetNo;
    placed.emplace_back(item->mDropItem.mItemSetInfo.ItemId, item->mSetNo);
  }
  std::sort(placed.begin(), placed.end(), [](auto a, auto b) { return a.second < b.second; });
  EXPECT_EQ(placed, expected);
}

// The new game reaches stage 100 through the stage rows: 601's area is its
// shell row, 100's its own script. The stage's notice task, as its
// "EventTask" order calls it with no starter and no time, shows notice 1 on
// both players' cockpits for 10 seconds, and its condition holds.
TEST_F(Greyward5Flow, StageOneHundredIsItsRowsScriptAndItsNoticeTaskShowsBothCockpitsTenSeconds) {
  ASSERT_TRUE(reachStage601());
  aStageBase* opening = sNoxArea::get()->getStageArea();
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->getDTI(), aStageShell::findClass(601));
  ASSERT_TRUE(runUntil([&] { return isPlaying() && currentStage() == 100 && !gameArea()->isPlayerStopped(0); }, 6000));
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->getDTI(), aStageShell::findClass(100));
  ASSERT_NE(stage->castTo<aS100>(), nullptr);
  EXPECT_EQ(stage->buildAct(0), nullptr) << "stage 100 has no acts";
  // Its once-only steps have run in play: no enemy of the table is missing
  // with a crate waiting, so the fade distances are the stage's own.
  EXPECT_EQ(stage->mStep[0], 1u);
  EXPECT_EQ(uPawn::sTransDist.mOff, 80.0f);
  EXPECT_EQ(sEnemy::get()->mLodCtrl.mLength[0], 1000.0f);
  stage->eventTask(cFSMOrder::kNoStarter, 1, 0, 0.0f, 0.0f);
  EXPECT_TRUE(stage->checkEventTask(cFSMOrder::kNoStarter, 1, 0, 0.0f, 0.0f));
  for (s32 slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    uPlayer* player = sPlayer::get()->getPlayer(slot);
    ASSERT_NE(player, nullptr);
    uIdCockpit00* cockpit = player->mpIdCockpit.get();
    ASSERT_NE(cockpit, nullptr);
    EXPECT_EQ(cockpit->mNoticeShown, 1u);
    EXPECT_EQ(cockpit->mNoticeNo, 1);
    EXPECT_FLOAT_EQ(cockpit->mNoticeDuration, 10.0f * 30.0f);
  }
}

// ---- The screens' words: the glyphs a screen draws in a frame, read back
// from the batcher, are the cells its messages name in the message table.

// Keyboard scan code of the key that opens the pause menu.
constexpr u32 kScanBack = 0x0E;
// The title menu's entries.
constexpr s32 kTitleEntries[] = {2331, 2214, 2332, 2333};
// The top menu's prompt for keyboard players.
constexpr s32 kTopMenuKeyboardPrompt = 2305;

class Greyward5FlowTexts : public Greyward5Flow {
protected:
  // A frame whose glyphs stay in the batcher past the unit drawing (the
  // batcher then flushes nothing) and are read back.
  std::vector<glyphTest::Glyph> glyphFrame() {
    sPrim* prim = sPrim::get();
    prim->mTrans = false;
    frame();
    const sMessage::Table* table = sMessage::get()->getOpenTable(0);
    std::vector<glyphTest::Glyph> glyphs = glyphTest::readGlyphs(*prim, table ? table->getFont() : nullptr, &mLoose);
    prim->mTrans = true;
    return glyphs;
  }
  // A message the table holds is drawn whole; one it lacks draws nothing.
  bool drawn(const std::vector<glyphTest::Glyph>& glyphs, s32 message) {
    const std::vector<glyphTest::Cell> cells = glyphTest::messageCells(*sMessage::get(), 0, u32(message));
    if (cells.empty()) return true;
    ++mMessagesChecked;
    return glyphTest::findMessage(glyphs, cells) >= 0;
  }
  // Every shown message line of a screen's placed lines is drawn.
  void expectLines(const std::vector<glyphTest::Glyph>& glyphs, const uIdTextLines& lines, const char* what) {
    for (u32 i = 0; i < lines.num; ++i) {
      if (lines[i].message < 0 || !(lines[i].colour >> 24)) continue;
      EXPECT_TRUE(drawn(glyphs, lines[i].message)) << what << ": message " << lines[i].message;
    }
  }
  // Messages with glyphs checked since the last call: a screen's check
  // that found none of its messages in the table checked nothing.
  u32 takeChecked() {
    const u32 n = mMessagesChecked;
    mMessagesChecked = 0;
    return n;
  }
  template <class Screen>
  static Screen* findScreen() {
    sUnit* units = sUnit::get();
    for (u32 line = 0; units && line < units->getLineNum(); ++line)
      for (cUnit* u = units->getLine(line)->getTop(); u; u = u->mpNext)
        if (Screen* screen = u->castTo<Screen>(); screen && screen->getState() == cUnit::kStateActive) return screen;
    return nullptr;
  }
  // Frames (Return pressed every second) until the page listens with its
  // fade done.
  template <class Page>
  Page* reachPage() {
    for (u32 i = 0; i < 20; ++i) {
      if (runUntil([] {
            const Page* p = findScreen<Page>();
            return p && p->isFadeFull(0) && p->getRoutine() == uIdMenu::kRoutineInput;
          }, 60))
        return findScreen<Page>();
      press(kScanReturn);
    }
    return nullptr;
  }
  uIdTitle00* title() {
    aDemo* demo = sNoxArea::get()->isDemoArea();
    return demo ? demo->getTitle() : nullptr;
  }

  static u8 skirmRoutineInput() { return uIdMenu::kRoutineInput; }

  u32 mLoose = 0;
  u32 mMessagesChecked = 0;
};

TEST_F(Greyward5FlowTexts, TheScreensGlyphsAreTheirMessagesOfTheTable) {
  ASSERT_TRUE(bootFresh());
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  // The title menu's entries, every one in each of 40 frames recorded while
  // the render thread translates the frame before.
  ASSERT_TRUE(sRender::get()->mParallelRendering);
  for (u32 f = 0; f < 40; ++f) {
    const std::vector<glyphTest::Glyph> glyphs = glyphFrame();
    for (s32 entry : kTitleEntries) EXPECT_TRUE(drawn(glyphs, entry)) << "title entry " << entry << ", frame " << f;
    EXPECT_EQ(mLoose, 0u) << f;
  }
  EXPECT_EQ(takeChecked(), 40u * std::size(kTitleEntries));

  // A start-up page, the top menu: its keyboard prompt and button guide.
  press(kScanReturn);
  const uIdStartUp00* top = reachPage<uIdStartUp00>();
  ASSERT_NE(top, nullptr);
  std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  EXPECT_TRUE(drawn(glyphs, kTopMenuKeyboardPrompt));
  EXPECT_EQ(mLoose, 0u);
  EXPECT_GT(takeChecked(), 0u) << "top menu";
  // The main menu: every entry, the description of the one under the cursor.
  press(kScanReturn);
  const uIdStartUp01* main = reachPage<uIdStartUp01>();
  ASSERT_NE(main, nullptr);
  glyphs = glyphFrame();
  for (s32 i = 0; i < main->mCount; ++i) EXPECT_TRUE(drawn(glyphs, main->entryText(i))) << "main menu entry " << i;
  if (const s32 description = main->entryDescription(main->mCursor); description >= 0) {
    EXPECT_TRUE(drawn(glyphs, description)) << "main menu description";
  }
  EXPECT_GT(takeChecked(), 0u) << "main menu";

  // The loading screen: the demo tree loads before its texts fade in, so it
  // is shown at once; its history entries' titles and texts, the one fading
  // out too.
  bool loadingChecked = false;
  for (u32 i = 0; i < 200 && !isPlaying() && !loadingChecked; ++i) {
    runUntil([&] { return isPlaying() || findScreen<uIdNowLoading00>(); }, 60);
    uIdNowLoading00* loading = findScreen<uIdNowLoading00>();
    if (!loading) {
      if (!isPlaying()) press(kScanReturn);
      continue;
    }
    loading->mState = uIdNowLoading00::kStateShown;
    while (!loadingChecked && findScreen<uIdNowLoading00>() == loading && !isPlaying()) {
      glyphs = glyphFrame();
      if (loading->mHistAlpha <= 0) continue;
      std::vector<s32> entries{loading->mHist};
      if (loading->mPrev >= 0 && loading->mPrevAlpha >= 1) entries.push_back(loading->mPrev);
      for (s32 entry : entries)
        for (s32 message : {uIdNowLoading00::kHistoryTitle + entry, uIdNowLoading00::kHistoryText + entry})
          EXPECT_TRUE(drawn(glyphs, message)) << "loading history message " << message;
      EXPECT_EQ(mLoose, 0u);
      loadingChecked = true;
    }
  }
  // Play comes on stage 100, after stage 601's opening.
  runUntil([&] { return isPlaying(); }, 6000);
  EXPECT_TRUE(loadingChecked);
  EXPECT_GT(takeChecked(), 0u) << "loading";
  ASSERT_TRUE(isPlaying());

  // The HUD in play draws its panels as pictures: no glyph quad of the frame
  // is left over from a whole glyph.
  glyphs = glyphFrame();
  EXPECT_EQ(mLoose, 0u);

  // The pause menu: its label and entries. The stage's faded-in fade stays
  // held, and a held fade refuses the pause: it is let go.
  // Stage 100 lets the players go a few frames into play.
  ASSERT_TRUE(runUntil([&] { return !sNoxArea::get()->isGameArea()->isPlayerStopped(0); }, 60));
  for (u32 i = 0; i < 30; ++i) frame();
  sTransition::get()->clearFade();
  // A press the game does not take yet is pressed again, as a player would.
  const uIdPause00* pause = nullptr;
  for (u32 i = 0; i < 10 && !(pause && pause->mOpen && pause->getLines().num > 0); ++i) {
    press(kScanBack);
    pause = findScreen<uIdPause00>();
    runUntil([&] { return pause && pause->mOpen && pause->getLines().num > 0; }, 60);
  }
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->mOpen && pause->getLines().num > 0) << "no pause menu";
  glyphs = glyphFrame();
  expectLines(glyphs, pause->getLines(), "pause");
  EXPECT_EQ(mLoose, 0u);
  EXPECT_GT(takeChecked(), 0u) << "pause";
}

// On stage 100, where the opening brings the players, both stand on the
// floor from the first frames of play; player 0 walks ahead with W for 120
// frames, then steps aside with D for 120 more, and everyone stays at floor
// height all along.
TEST_F(Greyward5Flow, PlayersStandOnTheFloorAndWalkWithWThenD) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  // The first frame a player is off the floor, as text.
  std::string off;
  auto onFloor = [&](const char* step, u32 i) {
    for (s32 slot : {0, 1})
      if (off.empty() &&
          (std::fabs(players[slot]->mPos.y - kFloorHeight) > 0.5f || !players[slot]->mbOnGround))
        off = std::string(step) + " frame " + std::to_string(i) + ": player " + std::to_string(slot) +
              " at y " + std::to_string(players[slot]->mPos.y);
  };
  for (u32 i = 0; i < 60; ++i) {
    frame();
    onFloor("standing", i);
  }
  const ZeVector3 start = players[0]->mPos;
  hold(kScanW, 120, [&](u32 i) { onFloor("W", i); });
  const ZeVector3 ahead = players[0]->mPos - start;
  hold(kScanD, 120, [&](u32 i) { onFloor("D", i); });
  const ZeVector3 aside = players[0]->mPos - start - ahead;
  EXPECT_EQ(off, "");
  // Each key moves the player over the floor, the two ways across each other.
  const f32 aheadLength = std::hypot(ahead.x, ahead.z), asideLength = std::hypot(aside.x, aside.z);
  EXPECT_GT(aheadLength, 100.0f) << ahead.x << " " << ahead.z;
  EXPECT_GT(asideLength, 100.0f) << aside.x << " " << aside.z;
  EXPECT_LT(std::fabs(ahead.x * aside.x + ahead.z * aside.z), 0.3f * aheadLength * asideLength)
      << "W (" << ahead.x << ", " << ahead.z << ") and D (" << aside.x << ", " << aside.z << ")";
}

// From the first frame of play view 0 shows player 0's play camera: the
// shoulder camera live, its eye on the level pose behind and above the
// player, with no lag to catch up. A pad's right stick held full right
// swings the view 60 degrees round the player; let go, it springs back.
TEST_F(Greyward5Flow, ViewZeroShowsPlayerZerosShoulderCameraAndTheRightStickSwingsIt) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(sNoxCamera::get()->getViewportCamera(0), camera);
  // The layout of one local player: view 0 keyed to player 0, the others to nobody.
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(sNoxCamera::get()->mViewKey[i], i == 0 ? 0 : -1) << "view " << i;
  EXPECT_TRUE(camera->isQFPSLive());
  // The poses come from the player's first camera list, and the shoulder
  // camera points at the controller's copies of them.
  cResource* held = camera->getParamResource();
  const rAHCamera* sets = held ? held->castTo<rAHCamera>() : nullptr;
  ASSERT_NE(sets, nullptr);
  ASSERT_NE(sets->getInfo(0), nullptr);
  EXPECT_EQ(sets->getInfo(0)->getSequenceNum(), 3u);
  EXPECT_NE(camera->mQFPS.mpNormalPose[1], &uCameraQFPS::kNormalPoses[1]);
  // The eye and target in the player's frame: the level pose.
  const ZeMatrix toPlayer = ZeGeomMath::inverse(camera->mQFPS.mParentMtx);
  const ZeVector3 eye = ZeGeomMath::transformPoint(camera->mCameraPos, toPlayer);
  const ZeVector3 target = ZeGeomMath::transformPoint(camera->mTargetPos, toPlayer);
  EXPECT_NEAR(eye.x, -47.0f, 0.5f);
  EXPECT_NEAR(eye.y, 164.0f, 0.5f);
  EXPECT_NEAR(eye.z, -107.0f, 0.5f);
  EXPECT_NEAR(target.x, 0.0f, 0.5f);
  EXPECT_NEAR(target.y, 148.0f, 0.5f);
  EXPECT_NEAR(target.z, 148.0f, 0.5f);
  EXPECT_NEAR(camera->mFov, 45.0f, 1e-3f);

  // A pad in play (control type 0): its right stick full right for 20
  // frames, once the pads have found it (they look for a new pad once a
  // second of the main timer).
  sInfoMan::env().mpGameSys->setControlType(0, 0);
  mInput.mPads[0].mbConnected = true;
  mInput.mPads[0].mCaps.mSubType = platform::input::kSubTypeGamepad;
  sNoxPad* pads = sNoxPad::get();
  ASSERT_TRUE(runUntil(
      [&] {
        pads->mInputKind = sNoxPad::kInputPad;
        return pads->mPad[0].Be_flag && pads->mPad[0].Kind != sPad::kKindNone;
      },
      600))
      << "the pad is not found";
  mInput.mPads[0].mState.mThumbRX = 32767;
  const f32 levelYaw = std::atan2(-47.0f, -107.0f);
  auto eyeYaw = [&] {
    const ZeMatrix frame = ZeGeomMath::inverse(camera->mQFPS.mParentMtx);
    const ZeVector3 e = ZeGeomMath::transformPoint(camera->mCameraPos, frame);
    // The turn from the level pose's direction, in [-pi, pi).
    f32 turn = std::atan2(e.x, e.z) - levelYaw;
    while (turn >= 3.14159265f) turn -= 6.2831853f;
    while (turn < -3.14159265f) turn += 6.2831853f;
    return turn;
  };
  for (u32 i = 0; i < 20; ++i) {
    sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
    frame();
  }
  EXPECT_NEAR(camera->mQFPS.mLookYaw, -1.0471976f, 1e-4f);
  EXPECT_NEAR(eyeYaw(), -1.0471976f, 0.15f) << "swung round the player";
  mInput.mPads[0].mState.mThumbRX = 0;
  for (u32 i = 0; i < 90; ++i) {
    sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
    frame();
  }
  EXPECT_NEAR(camera->mQFPS.mLookYaw, 0.0f, 0.01f);
  EXPECT_NEAR(eyeYaw(), 0.0f, 0.05f) << "sprung back";
}

// Stage 100's level (the new story's stage holds it) in the first frames of
// play: view 0 holds player 0's controller with the keys of one local
// player, the level's two scroll models stand on the stage model line, both
// players have their costume models, and the frame recorded draws of the
// standard model technique from the vertex buffers of all four models.
TEST_F(Greyward5Flow, TheFirstPlayFrameDrawsTheLevelAndBothPlayers) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  sRender* render = sRender::get();
  ASSERT_NE(render, nullptr);
  frame();
  render->finishTranslation();
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  EXPECT_EQ(sNoxCamera::get()->getViewportCamera(0), players[0]->getCameraCtrl());
  for (s32 i = 0; i < 4; ++i) EXPECT_EQ(sNoxCamera::get()->mViewKey[i], i == 0 ? 0 : -1) << "view " << i;

  std::vector<std::pair<std::string, const rModel*>> models;
  // The stage writer's scroll models on the stage model line, 3, by their
  // models ("stage\s100\scr\scr00\s100ground" and "...wall").
  sUnit::MoveLine* line = sUnit::get()->getLine(3);
  ASSERT_NE(line, nullptr);
  for (const char* name : {"ground", "wall"}) {
    const uScrModel* found = nullptr;
    for (cUnit* unit = line->getTop(); unit && !found; unit = unit->mpNext) {
      const auto* scr = unit->isKindOf(&uScrModel::DTI) ? static_cast<uScrModel*>(unit) : nullptr;
      const std::string path = scr && scr->mpModel ? scr->mpModel->getPath() : "";
      if (path.size() > std::strlen(name) && path.compare(path.size() - std::strlen(name), std::string::npos, name) == 0)
        found = scr;
    }
    ASSERT_NE(found, nullptr) << name;
    models.emplace_back(name, found->mpModel);
  }
  // Stage 100 starts the partner 300 behind player 0, behind the view: it
  // has its model, and only player 0's draws are asked for.
  for (s32 slot : {0, 1}) {
    const rModel* model = players[slot]->mpModel;
    ASSERT_NE(model, nullptr) << "player " << slot;
    EXPECT_GT(model->mPrimitiveNum, 0u) << "player " << slot;
    if (slot == 0) models.emplace_back("player " + std::to_string(slot), model);
  }

  const cTrans::Technique* standard = sShader::get()->getTechnique(tQdMaterialStandard);
  ASSERT_NE(standard, nullptr);
  for (const auto& [name, model] : models) {
    ASSERT_NE(model->mpVertexBuffer, nullptr) << name;
    const gpu::Buffer* vertices = model->mpVertexBuffer->mpVertexBuffer;
    u32 draws = 0;
    eachRecord(CMD_DRAW_INDEXED, [&](const void* record) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      if (draw->mpShader && draw->mpShader->mpTechnique == standard && draw->mpStream &&
          draw->mpStream->mStream[0].mpBuffer == vertices)
        ++draws;
    });
    EXPECT_GT(draws, 0u) << name << ": no draw of the standard technique";
  }
}

// The level's sky in the first frame of play: a sky model unit on the stage
// model line, 3, holding the dome and both gradient maps (0.15 of the way to
// the dusk one), its dome drawn with the sky technique of its own package.
TEST_F(Greyward5Flow, TheFirstPlayFrameDrawsTheSkyWithTheSkyTechnique) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  frame();
  sRender::get()->finishTranslation();
  const uModelSky* sky = nullptr;
  for (cUnit* unit = sUnit::get()->getLine(3)->getTop(); unit && !sky; unit = unit->mpNext)
    sky = unit->castTo<uModelSky>();
  ASSERT_NE(sky, nullptr);
  ASSERT_TRUE(sky->mpModel && sky->mpModel->mpVertexBuffer);
  EXPECT_TRUE(sky->getBaseMap(0) && sky->getBaseMap(1));
  EXPECT_EQ(sky->mLerp, 0.15f);
  const cTrans::Technique* technique = sShader::get()->getTechnique(tQdMaterialSky);
  ASSERT_NE(technique, nullptr) << "the sky's package is not loaded";
  const gpu::Buffer* vertices = sky->mpModel->mpVertexBuffer->mpVertexBuffer;
  u32 draws = 0;
  eachRecord(CMD_DRAW_INDEXED, [&](const void* record) {
    const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
    draws += draw->mpShader && draw->mpShader->mpTechnique == technique && draw->mpStream &&
             draw->mpStream->mStream[0].mpBuffer == vertices;
  });
  EXPECT_GT(draws, 0u) << "no draw of the sky technique from the dome";
}

// Stage 100 started from the demo area as the in-game tests start it, with
// player 0 in Dorin's normal costume. Its lights are in the registry: the
// sun, the sky's fill and a lamp over each doorway. In a frame of play the
// ground's lit draw carries the sun's per-pixel record, the sun's shadow map
// is drawn once with casters in it (the level's walls and props among them),
// the ground is drawn again to receive it, and the window's light shaft is
// one draw.
TEST_F(Greyward5Flow, StageOneHundredIsLitAndTheGroundReceivesTheSunsShadow) {
  ASSERT_TRUE(playStageOneHundred());

  sLight* lights = sLight::get();
  ASSERT_NE(lights, nullptr);
  const uInfiniteLight* sun = nullptr;
  u32 fills = 0, lamps = 0;
  for (u32 i = 0; i < lights->getLightNum(); ++i) {
    const uLight* light = lights->getLight(i);
    if (light->getDTI() == &uInfiniteLight::DTI) sun = static_cast<const uInfiniteLight*>(light);
    fills += light->getDTI() == &uHemiSphereLight::DTI;
    lamps += light->getDTI() == &uPointLight::DTI;
  }
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(fills, 1u);
  EXPECT_EQ(lamps, 3u);  // the doorways' two and the far corner's light link

  sUnit::MoveLine* line = sUnit::get()->getLine(3);
  const rModel* ground = nullptr;
  const rModel* walls = nullptr;
  for (cUnit* unit = line->getTop(); unit; unit = unit->mpNext) {
    const auto* scr = unit->isKindOf(&uScrModel::DTI) ? static_cast<uScrModel*>(unit) : nullptr;
    const std::string path = scr && scr->mpModel ? scr->mpModel->getPath() : "";
    if (path.ends_with("ground")) ground = scr->mpModel;
    if (path.ends_with("wall")) walls = scr->mpModel;
  }
  ASSERT_TRUE(ground && ground->mpVertexBuffer);
  ASSERT_TRUE(walls && walls->mpVertexBuffer);
  const gpu::Buffer* vertices = ground->mpVertexBuffer->mpVertexBuffer;

  sRender* render = sRender::get();
  frame();
  render->finishTranslation();
  const cTrans::Technique* standard = sShader::get()->getTechnique(tQdMaterialStandard);
  const cTrans::Technique* receiver = sShader::get()->getTechnique(tQdMaterialShadowReceiver);
  const cTrans::Technique* caster = sShader::get()->getTechnique(tQdMaterialShadowCaster);
  const cTrans::Technique* shaft = sShader::get()->getTechnique(sShader::get()->getTechniqueIdByName("LightShaft"));
  ASSERT_TRUE(standard && receiver && caster && shaft);
  u32 casts = 0, lit = 0, withSun = 0, received = 0, casters = 0, wallCasters = 0, shafts = 0;
  forEachRecord([&](u32 code, const void* record) {
    if (code == CMD_PASS) {
      const auto* pass = static_cast<const cTransPass*>(record);
      casts += !pass->mEnd && pass->mpName && std::strcmp(pass->mpName, "ShadowCast") == 0;
    }
    if (code == CMD_DRAW) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      shafts += draw->mpShader && draw->mpShader->mpTechnique == shaft;
    }
    if (code != CMD_DRAW_INDEXED) return;
    const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
    casters += draw->mpShader && draw->mpShader->mpTechnique == caster;
    wallCasters += draw->mpShader && draw->mpShader->mpTechnique == caster && draw->mpStream &&
                   draw->mpStream->mStream[0].mpBuffer == walls->mpVertexBuffer->mpVertexBuffer;
    if (!draw->mpShader || !draw->mpStream || draw->mpStream->mStream[0].mpBuffer != vertices) return;
    received += draw->mpShader->mpTechnique == receiver;
    if (draw->mpShader->mpTechnique != standard) return;
    ++lit;
    // The sun's record in one of the per-pixel slots: its colour, a point
    // far along its direction, the direction towards it reversed.
    const cTrans::Param* p = drawParam(draw, gQdLightParam);
    const auto* records = p ? static_cast<const cTrans::ArrayValue*>(p->asPointer()) : nullptr;
    if (!records || !records->mpData) return;
    for (u32 r = 0; r + 4 <= (records->mCount & 0x7FFFFFFFu); r += 4) {
      const ZeVector4* v = records->mpData + r;
      withSun += v[0].x == sun->mColor.x && v[0].y == sun->mColor.y && v[0].z == sun->mColor.z &&
                 std::fabs(v[2].x + sun->mDir.x) < 1e-5f && std::fabs(v[2].y + sun->mDir.y) < 1e-5f &&
                 std::fabs(v[2].z + sun->mDir.z) < 1e-5f;
    }
  });
  EXPECT_EQ(casts, 1u);
  EXPECT_GT(casters, 0u) << "nothing drawn into the sun's map";
  EXPECT_GT(wallCasters, 0u) << "the level's walls and props cast nothing";
  EXPECT_GT(lit, 0u);
  EXPECT_EQ(withSun, lit) << "a lit draw of the ground without the sun's record";
  EXPECT_GT(received, 0u);
  EXPECT_EQ(shafts, 1u) << "the window's light shaft is one draw";
}

// With keyboard and mouse, moving the mouse up and down tilts player 0's
// view toward the up and down poses of its shoulder camera.
TEST_F(Greyward5Flow, TheMouseTiltsThePlayersViewUpAndDown) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  // The eye's height over the target in the player's frame.
  auto eyeRise = [&] {
    const ZeMatrix toPlayer = ZeGeomMath::inverse(camera->mQFPS.mParentMtx);
    return ZeGeomMath::transformPoint(camera->mCameraPos, toPlayer).y -
           ZeGeomMath::transformPoint(camera->mTargetPos, toPlayer).y;
  };
  const f32 levelRise = eyeRise();
  EXPECT_NEAR(camera->mQFPS.mLookV, 0.0f, 0.01f);
  auto move = [&](s32 dy, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      mInput.mMouse.mDy = dy;
      frame();
    }
    mInput.mMouse.mDy = 0;
  };
  move(-40, 30);
  EXPECT_NEAR(camera->mQFPS.mLookV, 1.0f, 1e-4f) << "the mouse up reaches the up pose";
  const f32 upRise = eyeRise();
  move(40, 60);
  EXPECT_NEAR(camera->mQFPS.mLookV, -1.0f, 1e-4f) << "the mouse down reaches the down pose";
  const f32 downRise = eyeRise();
  // The poses put the eye on either side of the level one (the lag follows).
  EXPECT_NE(upRise, levelRise);
  EXPECT_NE(downRise, levelRise);
  EXPECT_GT(std::fabs(upRise - downRise), 10.0f) << upRise << " " << downRise;
}

// With keyboard and mouse, the mouse moved sideways turns player 0 where he
// stands, and the heading it leaves him on is kept: a half turn stays a
// half turn over the next second, with the mouse still.
TEST_F(Greyward5Flow, TheMouseTurnsPlayerZeroRoundAndTheTurnIsKept) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  for (u32 i = 0; i < 30; ++i) frame();
  const f32 startYaw = player->getFacingYaw();
  const ZeVector3 startPos = player->mPos;
  auto turned = [&] { return cSub::wrapAngle(player->getFacingYaw() - startYaw); };
  // The mouse pushed right until the player has nearly turned half round;
  // the heading the mouse asked for leads him a little and he ends on it.
  bool half = false;
  u32 frames = 0;
  f32 turnedMost = 0.0f;
  for (; frames < 300 && !half; ++frames) {
    mInput.mMouse.mDx = 20;
    frame();
    const f32 now = std::fabs(turned());
    turnedMost = std::max(turnedMost, now);
    half = now > 2.7f;
  }
  mInput.mMouse.mDx = 0;
  ASSERT_TRUE(half) << "after " << frames << " frames the player has turned " << turned()
                    << " rad (most " << turnedMost << ")";
  // Let go: the player settles on his heading and keeps it for a second.
  for (u32 i = 0; i < 15; ++i) frame();
  const f32 settledYaw = player->getFacingYaw();
  EXPECT_GT(std::fabs(cSub::wrapAngle(settledYaw - startYaw)), 2.8f);
  f32 drift = 0.0f;
  for (u32 i = 0; i < 30; ++i) {
    frame();
    drift = std::max(drift, std::fabs(cSub::wrapAngle(player->getFacingYaw() - settledYaw)));
  }
  EXPECT_LT(drift, 0.0873f) << "the heading swings back by " << drift << " rad";
  // He turned on the spot.
  EXPECT_LT(std::hypot(player->mPos.x - startPos.x, player->mPos.z - startPos.z), 60.0f);
}

// A game shadow added to the shadow line in play draws its map every frame
// while the light linker allows shadows; with "ShadowQuality" 0 the frames
// record no shadow pass at all. (What it sets around its draw is the unit
// tests'.)
TEST_F(Greyward5Flow, AGameShadowDrawsOnlyWhileTheLinkerAllowsShadows) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  sRender* render = sRender::get();
  auto* shadow = new uNoxShadow;
  shadow->setMapSize(256);
  shadow->mShadowViewDistance = 3000.0f;
  shadow->mInfiniteLightDir = {0, -1, 0};
  constexpr u32 kShadowLine = 4;
  ASSERT_TRUE(sUnit::get()->addUnit(kShadowLine, shadow));
  // The shadow passes begun in the frame's contexts.
  const auto shadowPasses = [] { return passesNamed("ShadowCast"); };
  for (int i = 0; i < 3; ++i) frame();
  render->finishTranslation();
  EXPECT_GT(shadowPasses(), 0u);
  mpMain->setShadowQuality(0);
  EXPECT_FALSE(sLightLinker::get()->isShadowEnabled());
  for (int i = 0; i < 3; ++i) frame();
  render->finishTranslation();
  EXPECT_EQ(shadowPasses(), 0u);
  shadow->kill();
}

// Stage 100's walls and area cameras in play (the new story's stage holds
// them). Player 0 backs into the wall behind it with S: all along, the eye
// stays inside the yard, never behind a wall. Then, stood by the +x wall,
// the closer shoulder set of area 0 is in effect with the shoulder camera
// live; in the far corner the key-framed sweep of area 1 is the live camera;
// back in the middle neither area is.
TEST_F(Greyward5Flow, PlayerZerosEyeStaysInsideTheWallsAndTheStagesAreasTakeTheView) {
  uIdScreens::reset();
  ASSERT_TRUE(reachPlay());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(uCameraCtrl::getStageCameras(), nullptr) << "the stage's area camera list";
  // The courtyard's walls stand at x of +-2000 and z of +-1500: how far a
  // point is past the nearer of them (negative inside the yard).
  constexpr f32 kYardX = 2000.0f, kYardZ = 1500.0f;
  auto pastWalls = [&](const ZeVector3& p) { return std::max(std::fabs(p.x) - kYardX, std::fabs(p.z) - kYardZ); };
  auto standAt = [&](f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(x, kFloorHeight, z);
      frame();
    }
  };
  // West of the south wall's door, with nothing between the player and the
  // wall behind it.
  standAt(-400.0f, 0.0f);
  f32 farthest = -kYardZ;
  hold(kScanS, 900, [&](u32) { farthest = std::max(farthest, pastWalls(camera->mCameraPos)); });
  // The player ends against the wall, the eye a margin (18) in front of it.
  EXPECT_LE(farthest, -uCameraCtrl::sAdjust.mAdjustScr + 0.5f) << "the eye went into or behind a wall";
  EXPECT_GT(pastWalls(player->mPos), -100.0f) << "not at a wall: (" << player->mPos.x << ", " << player->mPos.z << ")";

  standAt(kYardX - 60.0f, 0.0f);
  EXPECT_EQ(camera->mAreaNo, 0) << "by the +x wall at (" << player->mPos.x << ", " << player->mPos.z << ")";
  EXPECT_TRUE(camera->mQFPS.mbNormalPoseOver);
  EXPECT_TRUE(camera->isQFPSLive());
  EXPECT_LT(camera->mCameraPos.x, kYardX);
  standAt(-kYardX + 60.0f, -kYardZ + 60.0f);
  EXPECT_EQ(camera->mAreaNo, 1) << "in the far corner at (" << player->mWorldMat.m[3].x << ", " << player->mWorldMat.m[3].y
                                << ", " << player->mWorldMat.m[3].z << ") old " << camera->mAreaOld;
  EXPECT_EQ(camera->getLiveCamera(), &camera->mAnim);
  standAt(0.0f, 0.0f);
  EXPECT_EQ(camera->mAreaNo, -1);
  EXPECT_TRUE(camera->isQFPSLive());
  EXPECT_FALSE(camera->mQFPS.mbNormalPoseOver);
}

// Stage 601's opening event, started as a stage script starts it, places its
// screen units: the radial blur and the afterimage on the filter line and the
// letterbox bars on theirs. While it plays, the frames record the blur's
// pass, the afterimage captures at its frame (30) and the bars are shown.
TEST_F(Greyward5Flow, TheOpeningEventPlacesTheBlurTheAfterimageAndTheLetterbox) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  sEventPlayer* events = sEventPlayer::get();
  const auto unitOf = liveUnitOn;
  constexpr u32 kFilterLine = 4, kLetterboxLine = 30;
  ASSERT_TRUE(runUntil([&] { return unitOf(uAfterimage::DTI, kFilterLine) != nullptr; }, 10));
  const cUnit* zone = unitOf(uZoneFilter::DTI, kFilterLine);
  auto* afterimage = static_cast<uAfterimage*>(unitOf(uAfterimage::DTI, kFilterLine));
  auto* letterbox = static_cast<uCinemaScope*>(unitOf(uCinemaScope::DTI, kLetterboxLine));
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(letterbox, nullptr);
  EXPECT_FLOAT_EQ(afterimage->mBlendRate, 0.35f);
  EXPECT_FLOAT_EQ(letterbox->mPixcelHeight, 90.0f);
  EXPECT_EQ(letterbox->mFlags & uCinemaScope::kShowBits, uCinemaScope::kShowBits);
  ASSERT_TRUE(runUntil([&] { return events->getFrame() > 32 || events->getState() != sEventPlayer::kPlay; }, 120));
  EXPECT_NE(afterimage->mpTexture, nullptr) << "the afterimage never drew into a scene";
  EXPECT_EQ(afterimage->mCaptureRequest, 0) << "the capture at frame 30 was asked and not taken";
  // The blur's marker in the frame's contexts.
  sRender::get()->finishTranslation();
  EXPECT_GT(passesNamed(uZoneFilter::kMarkerName), 0u);
}

// The opening's peep: a blur of type 1 with two rounds whose colour's alpha
// falls by its track, a fish eye whose curvature falls with it, and a
// contrast of 0.85 for the whole event; while the peep lasts the frames
// record the blur's and the contrast's passes.
TEST_F(Greyward5Flow, TheOpeningStartsAsABlurredBentPeepThatSharpens) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  sEventPlayer* events = sEventPlayer::get();
  constexpr u32 kFilterLine = 4;
  ASSERT_TRUE(runUntil([&] { return liveUnitOn(uContrastFilter::DTI, kFilterLine) != nullptr; }, 10));
  auto* blur = static_cast<uBlurFilter*>(liveUnitOn(uBlurFilter::DTI, kFilterLine));
  auto* lens = static_cast<uFishEyeFilter*>(liveUnitOn(uFishEyeFilter::DTI, kFilterLine));
  auto* contrast = static_cast<uContrastFilter*>(liveUnitOn(uContrastFilter::DTI, kFilterLine));
  ASSERT_TRUE(blur && lens && contrast);
  EXPECT_EQ(blur->mType, 1u);
  EXPECT_EQ(blur->mBlurCount, stagetool::kOpeningPeepRounds);
  EXPECT_FLOAT_EQ(contrast->mContrast, stagetool::kOpeningContrast);
  f32 firstAlpha = -1.0f, firstCurvature = -1.0f;
  u32 blurPasses = 0, contrastPasses = 0;
  for (u32 i = 0; i < 200 && events->getState() == sEventPlayer::kPlay; ++i) {
    frame();
    if (firstAlpha < 0.0f) {
      firstAlpha = blur->mColor.w;
      firstCurvature = lens->mCurvature;
    }
    sRender::get()->finishTranslation();
    blurPasses += passesNamed("BlurFilter");
    contrastPasses += passesNamed("ContrastFilter");
    if (events->getFrame() > stagetool::kOpeningPeepFrames + 2) break;
  }
  EXPECT_GT(firstAlpha, 0.5f) << "the peep starts blurred";
  EXPECT_GT(firstCurvature, 0.15f) << "and bent";
  EXPECT_EQ(blur->mColor.w, 0.0f) << "sharp after its frames";
  EXPECT_EQ(lens->mCurvature, 0.0f) << "flat after its frames";
  EXPECT_GT(blurPasses, 0u);
  EXPECT_GT(contrastPasses, 0u);
}

// The opening's lens units through the whole event, frame by frame: the
// depth of field draws every frame with its focus at the projected depth of
// its focal distance from the event's camera; the cross fade freezes the
// first frame it draws and lays it over the later ones at the opacity of
// its fade track; the feedback blur and the radial blur draw only in their
// frames, the feedback's blend quad from its second frame on.
TEST_F(Greyward5Flow, TheOpeningEventFocusesOnTheActorFadesInAndTrailsInItsFrames) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  sEventPlayer* events = sEventPlayer::get();
  constexpr u32 kFilterLine = 4;
  ASSERT_TRUE(runUntil([&] { return liveUnitOn(uRadialBlurFilter::DTI, kFilterLine) != nullptr; }, 10));
  auto* dof = static_cast<uDOFFilter*>(liveUnitOn(uDOFFilter::DTI, kFilterLine));
  auto* fade = static_cast<uCrossFadeFilter*>(liveUnitOn(uCrossFadeFilter::DTI, kFilterLine));
  auto* radial = static_cast<uRadialBlurFilter*>(liveUnitOn(uRadialBlurFilter::DTI, kFilterLine));
  ASSERT_TRUE(dof && fade && radial && liveUnitOn(uFeedbackBlurFilter::DTI, kFilterLine));
  EXPECT_FLOAT_EQ(dof->getFocal(), stagetool::kOpeningDofFocal);
  EXPECT_FLOAT_EQ(dof->getNear(), stagetool::kOpeningDofNear);
  EXPECT_FLOAT_EQ(dof->getFar(), stagetool::kOpeningDofFar);
  EXPECT_EQ(radial->mMode, u32(uRadialBlurFilter::kModeWorld));
  EXPECT_EQ(radial->getBlendOp(), stagetool::kOpeningRadialBlendOp);

  const sShader* shader = sShader::get();
  const cTrans::Technique* dofTechnique = shader->getTechnique(tQdFilterDOF);
  const cTrans::Technique* overlayTechnique = shader->getTechnique(tQdFilterImagePlane);
  const cTrans::Technique* feedbackTechnique = shader->getTechnique(tQdFilterFeedbackBlur);
  const cTrans::Technique* radialTechnique = shader->getTechnique(tQdFilterRadialBlur);
  ASSERT_TRUE(dofTechnique && overlayTechnique && feedbackTechnique && radialTechnique);
  struct Frame {
    u32 mEventFrame = 0, mDofRanges = 0, mFocusDraws = 0, mFocusOff = 0, mOverlays = 0;
    u32 mFeedbackRanges = 0, mFeedbackQuads = 0, mRadialDraws = 0;
    f32 mOverlayAlpha = -1.0f, mBlend = 0.0f;
    bool mCaptured = false;
  };
  // (The zone filter's blur marks its range with the radial blur's name:
  // the head's blur is told by its additive blend.)
  const u32 additive = uFilter::blendWordOf(stagetool::kOpeningRadialSrcBlend, stagetool::kOpeningRadialDstBlend,
                                            stagetool::kOpeningRadialBlendOp);
  // The fade froze a frame as it came; a new capture is asked here so that
  // its frame is one of those looked at.
  fade->mCapture = true;
  std::vector<Frame> frames;
  // (The event plays its frames at 30 a second.)
  for (u32 i = 0; i < 800 && events->getState() == sEventPlayer::kPlay && events->getFrame() < stagetool::kEventFrames - 1; ++i) {
    frame();
    sRender::get()->finishTranslation();
    Frame f;
    f.mEventFrame = events->getFrame();
    f.mBlend = fade->mBlend;
    f.mCaptured = !fade->mCapture;
    f.mDofRanges = passesNamed("DOFFilter");
    f.mFeedbackRanges = passesNamed("FeedbackBlurFilter");
    // The focus the event camera's clip range gives the focal distance.
    const uCamera* camera = sCamera::get()->getViewportCamera(0);
    const f32 n = camera ? camera->mNearPlane : 1.0f, fr = camera ? camera->mFarPlane : 2.0f;
    const f32 d = dof->getFocal();
    const f32 focus = fr * (d - n) / ((fr - n) * d);
    eachRecord(CMD_DRAW, [&](const void* record) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      const cTrans::Technique* t = draw->mpShader ? draw->mpShader->mpTechnique : nullptr;
      if (t == dofTechnique) {
        if (const cTrans::Param* p = drawParam(draw, gQdFocus)) {
          ++f.mFocusDraws;
          f.mFocusOff += std::fabs(p->asF32() - focus) > 1e-4f;
        }
      } else if (t == overlayTechnique && draw->mBlendWord == uCrossFadeFilter::kOverlayBlendWord) {
        ++f.mOverlays;
        const cTrans::Param* p = drawParam(draw, gQdTextureColor);
        if (const f32* c = p ? p->asFloats() : nullptr) f.mOverlayAlpha = c[3];
      } else if (t == feedbackTechnique) {
        ++f.mFeedbackQuads;
      } else if (t == radialTechnique && draw->mBlendWord == additive) {
        ++f.mRadialDraws;
      }
    });
    frames.push_back(f);
  }
  ASSERT_GT(frames.size(), 400u) << "the event ended early";
  EXPECT_GE(frames.back().mEventFrame, stagetool::kOpeningRadialFirst + 20) << "the event never reached its radial blur";

  // The fade: its first drawn frame captures and overlays nothing; the
  // next overlays at its track's opacity, gone to nothing by its end.
  size_t captured = 0;
  while (captured < frames.size() && !frames[captured].mCaptured) ++captured;
  ASSERT_LT(captured + 1, frames.size()) << "the cross fade never captured";
  EXPECT_EQ(frames[captured].mOverlays, 0u) << "the capture's own frame overlaid";
  EXPECT_GT(frames[captured + 1].mOverlays, 0u) << "no overlay on the frame after the capture";
  EXPECT_EQ(captured, 0u) << "the capture asked for came late";
  u32 overlaid = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "event frame " << f.mEventFrame);
    EXPECT_GT(f.mDofRanges, 0u) << "the depth of field did not draw";
    EXPECT_GT(f.mFocusDraws, 0u);
    EXPECT_EQ(f.mFocusOff, 0u) << "a focus other than the event camera's projected focal depth";
    if (f.mOverlays) {
      ++overlaid;
      EXPECT_NEAR(f.mOverlayAlpha, f.mBlend, 1e-6f) << "the overlay's opacity is not the fade track's";
    }
    if (f.mEventFrame >= stagetool::kOpeningFadeFrames + 1) {
      EXPECT_FLOAT_EQ(f.mBlend, 0.0f);
    }
    // A frame either side of each window: the track's key and the frame
    // the player reports may differ by one.
    const bool feedbackOut = f.mEventFrame + 1 < stagetool::kOpeningFeedbackFirst ||
                             f.mEventFrame > stagetool::kOpeningFeedbackLast + 1;
    const bool feedbackIn = f.mEventFrame > stagetool::kOpeningFeedbackFirst + 1 &&
                            f.mEventFrame + 1 < stagetool::kOpeningFeedbackLast;
    if (feedbackOut) {
      EXPECT_EQ(f.mFeedbackRanges + f.mFeedbackQuads, 0u) << "the feedback blur outside its frames";
    }
    if (feedbackIn) {
      EXPECT_GT(f.mFeedbackQuads, 0u) << "no feedback quad inside its frames";
    }
    if (f.mEventFrame + 1 < stagetool::kOpeningRadialFirst) {
      EXPECT_EQ(f.mRadialDraws, 0u) << "the head's radial blur early";
    }
    if (f.mEventFrame > stagetool::kOpeningRadialFirst + 1) {
      EXPECT_GT(f.mRadialDraws, 0u) << "no radial gather";
    }
  }
  EXPECT_GT(overlaid, 30u) << "the fade's overlay shown on too few frames";
  // The feedback's first frame drawn has no history to blend: its range
  // without the quad.
  const auto firstFeedback = std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.mFeedbackRanges > 0; });
  ASSERT_NE(firstFeedback, frames.end()) << "the feedback blur never drew";
  EXPECT_EQ(firstFeedback->mFeedbackQuads, 0u) << "a blend quad without a fresh history";
}

// Stage 601's opening event places its music unit: it takes the boot's
// stream set and starts the stage loop (request 170) on its start command,
// and a stream voice plays it under the unit's key.
TEST_F(Greyward5FlowSound, TheOpeningEventsMusicUnitStartsTheStageLoop) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  const uBgmCtrl* music = nullptr;
  auto findMusic = [&] {
    constexpr u32 kMusicLine = 4;
    sUnit::MoveLine* units = sUnit::get()->getLine(kMusicLine);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit && !music; unit = unit->mpNext)
      if (unit->isAlive()) music = unit->castTo<uBgmCtrl>();
    return music != nullptr;
  };
  ASSERT_TRUE(runUntil(findMusic, 10)) << "no music unit";
  ASSERT_TRUE(runUntil([&] { return music->getBgmState() == uBgmCtrl::kStatePlaying; }, 10))
      << int(music->getBgmState());
  EXPECT_EQ(music->getReqNo(), 170);
  ASSERT_NE(music->getSoundAst(), nullptr);
  EXPECT_STREQ(music->getSoundAst()->getPath(), "sound\\bgm\\st_bgm");
  const auto key = reinterpret_cast<std::uintptr_t>(music);
  auto loopPlays = [&] {
    for (u32 n = 0; n < sSoundN::get()->mStreamVoiceNum; ++n) {
      const sSoundN::StreamVoice& voice = sSoundN::get()->getStreamVoice(n);
      if (voice.isLive() && voice.mPostedNo.load() == 170 && voice.mOwner.load() == key) return true;
    }
    return false;
  };
  EXPECT_TRUE(runUntil(loopPlays, 30)) << "no stream voice plays the stage loop";
}

// The opening event shows the two players as its own actor models behind
// the actor: each draws its live player's model (the costume the player
// wears) with the player's montage, placed in the yard by its offset.
TEST_F(Greyward5Flow, TheOpeningsPlayersAreActorModelsOfTheirCostumes) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  constexpr u32 kModelLine = 3;
  const ZeDTI* classes[2] = {&uNoxActorPL00::DTI, &uNoxActorPL01::DTI};
  ASSERT_TRUE(runUntil([&] { return liveUnitOn(*classes[1], kModelLine) != nullptr; }, 10));
  frame();
  for (u32 p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    auto* actor = static_cast<uNoxActorModel*>(liveUnitOn(*classes[p], kModelLine));
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->mpModel, nullptr) << "the player's actor draws nothing";
    const f32* at = stagetool::kOpeningPlayerPos[p];
    EXPECT_EQ(actor->mOffsetPos.x, at[0]);
    EXPECT_EQ(actor->mOffsetPos.z, at[2]);
    EXPECT_NEAR(actor->mWorldMat[3].x, at[0], 0.01f) << "drawn at its offset";
    EXPECT_NEAR(actor->mWorldMat[3].z, at[2], 0.01f);
    // The flow plays the opening with both players live.
    uPlayer* player = sPlayer::get()->getPlayer(s32(p));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->mpModel, nullptr);
    EXPECT_EQ(actor->mpModel, player->mpModel) << "not the live player's model";
    EXPECT_EQ(static_cast<cResource*>(actor->getMontageEx()), player->getMontageResource());
  }
}

// Each of the opening's player actors wears its face: a face unit of its
// character after it on the model line, hung from the actor's head joint,
// its face id the live costume's, its model loaded once from the event's
// path format with that id (the face models are in the event's archive).
TEST_F(Greyward5Flow, TheOpeningsPlayersWearTheFacesOfTheirCostumes) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  constexpr u32 kModelLine = 3;
  const ZeDTI* actors[2] = {&uNoxActorPL00::DTI, &uNoxActorPL01::DTI};
  const ZeDTI* faces[2] = {&uNoxActorPL00Face::DTI, &uNoxActorPL01Face::DTI};
  ASSERT_TRUE(runUntil([&] { return liveUnitOn(*faces[1], kModelLine) != nullptr; }, 10));
  frame();
  for (u32 p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    auto* actor = static_cast<uNoxActorModel*>(liveUnitOn(*actors[p], kModelLine));
    auto* face = static_cast<uNoxActorPLFace*>(liveUnitOn(*faces[p], kModelLine));
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(face, nullptr);
    const s32 costume = s32(sInfoMan::get()->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[p].mVariant);
    EXPECT_EQ(face->mId, uNoxActorPLFace::faceIdOf(s32(p), costume));
    EXPECT_FALSE(face->mbLoad) << "the path did not reach the unit";
    EXPECT_STREQ(face->getModelPath(), faceModels::kFacePathFormat[p]);
    ASSERT_NE(face->mpModel, nullptr) << "no face model for face " << face->mId;
    EXPECT_EQ(faceModels::facePath(p, face->mId), face->mpModel->getPath());
    EXPECT_EQ(face->getParent(), actor);
    EXPECT_EQ(face->mParentNo, s32(figureBuild::kHeadNumber));
    // Drawn where the actor's head is, in front of the actor's feet.
    const ZeMatrix& head = actor->getJointMatrix(figureBuild::kHeadNumber);
    EXPECT_NEAR(face->mWorldMat[3].x, head[3].x, 0.01f);
    EXPECT_NEAR(face->mWorldMat[3].y, head[3].y, 0.01f);
    EXPECT_NEAR(face->mWorldMat[3].z, head[3].z, 0.01f);
    EXPECT_GT(face->mWorldMat[3].y, actor->mWorldMat[3].y + 120.0f) << "not at head height";
  }
}

// The opening event also places its actor: a figure as the actor model
// "actor00" with its montage, shape and weights, and the facial unit after it
// on the same line. While the event plays, the face turns the eyes left and
// right (each eye's forward axis swings either way about the vertical), and
// every frame blends the actor's one shape group in one "ShapeBlend" pass,
// seen through the opening's own camera.
TEST_F(Greyward5Flow, TheOpeningEventsActorTurnsItsEyesAndBlendsItsShape) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  sEventPlayer* events = sEventPlayer::get();
  constexpr u32 kModelLine = 3;
  const auto unitOf = [](const ZeDTI& dti) { return liveUnitOn(dti, kModelLine); };
  ASSERT_TRUE(runUntil([&] { return unitOf(uFacial::DTI) != nullptr; }, 10));
  auto* actor = static_cast<uActorModel*>(unitOf(uActorModel::DTI));
  auto* face = static_cast<uFacial*>(unitOf(uFacial::DTI));
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(face, nullptr);
  EXPECT_NE(actor->getMontage(), nullptr);
  EXPECT_EQ(actor->mOffsetPos.z, 300.0f) << "placed in the yard by its offset";
  EXPECT_EQ(actor->mScale.x, stagetool::kActorScale) << "the montage row's scale";
  EXPECT_EQ(actor->getLodMask(1000000), stagetool::kActorLod) << "the close-up draws the near level at any distance";
  EXPECT_EQ(face->getModel(), actor);
  EXPECT_NE(face->getPattern(), nullptr);
  ASSERT_NE(face->getAnimation(), nullptr) << "the face's animation was refused";
  EXPECT_EQ(actor->mShape.getGroupNum(), 1u);
  EXPECT_EQ(actor->mShape.getTargetNum(), 2u);
  EXPECT_TRUE(actor->mShape.getNode(0).isUsable());

  constexpr s32 kEyeRight = figureBuild::kEyeNumberR, kEyeLeft = figureBuild::kEyeNumberL;
  f32 least[2] = {1, 1}, most[2] = {-1, -1};
  u32 blendFrames = 0, frames = 0;
  u32 sceneCameraFrames = 0;
  for (; frames < 40 && events->getState() == sEventPlayer::kPlay; ++frames) {
    frame();
    uCamera* view = sCamera::get()->getViewportCamera(0);
    // Its target on the actor's face, give or take its hand-held sway.
    sceneCameraFrames += view && view->castTo<uMotionCamera>() &&
                         std::fabs(view->mTargetPos.z - stagetool::kActorPos[2]) <
                             0.01f + std::hypot(stagetool::kActorCameraSwayAmplitude[0], stagetool::kActorCameraSwayAmplitude[1]);
    sRender::get()->finishTranslation();
    const u32 blends = passesNamed("ShapeBlend");
    EXPECT_LE(blends, 1u) << "one group, one pass";
    blendFrames += blends;
    for (u32 e = 0; e < 2; ++e) {
      const uModel::Joint* eye = actor->getJoint(e ? kEyeLeft : kEyeRight);
      ASSERT_NE(eye, nullptr);
      ZeMatrix local;
      eye->getLocalMat(&local);
      least[e] = std::min(least[e], local[2].x);
      most[e] = std::max(most[e], local[2].x);
    }
  }
  ASSERT_GE(frames, 35u) << "the event ended early";
  for (u32 e = 0; e < 2; ++e) {
    EXPECT_LT(least[e], -0.3f) << "eye " << e << " never looked one way";
    EXPECT_GT(most[e], 0.3f) << "eye " << e << " never looked the other";
  }
  EXPECT_EQ(sceneCameraFrames, frames) << "view 0 shows the opening through its own camera";
  EXPECT_EQ(blendFrames, frames) << "the actor stands in the event's view: every frame blends its shape";
}

// The stage's colour area by the door (its area-effect list, read through
// the effect system): its colour is what the effect system finds there, and
// a zone over its box, tested for the players with the stage line of sight,
// reads player 0 walking in with W (slot bit 0 and the player bit 0x10)
// and nothing once it has walked on out of the box.
TEST_F(Greyward5Flow, PlayerZeroWalksThroughTheDoorsColourAreaAndAZoneOverItReadsHim) {
  ASSERT_TRUE(playStageOneHundredFree());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sNoxEffect* effects = sNoxEffect::get();
  ASSERT_NE(effects, nullptr);
  // The door stands at (300, 0, 0); its box reaches 100 either side.
  const ZeVector3 door(300.0f, 50.0f, 0.0f);
  const EffectArrayElement* entry = effects->findParamEntry(door, 1, 0);
  ASSERT_NE(entry, nullptr) << "the door's colour area";
  EXPECT_EQ(std::string(entry->Name.getText()), "door_color");
  AHEffectColor color;
  ASSERT_TRUE(effects->findAreaHitColor(door, 0, &color));
  EXPECT_EQ(color.Color, 0xFF4060A0u);
  EXPECT_FALSE(effects->findAreaHitColor(ZeVector3(300.0f, 50.0f, 400.0f), 0, &color));

  cAreaHit* zone = sAreaHit::get()->create(AreaHitShape::kBox, nullptr);
  ASSERT_NE(zone, nullptr);
  zone->setShapeFrom(entry->getShape());
  zone->mFlags = cAreaHit::kFlagPlayer | cAreaHit::kFlagSightStage;
  // The line of sight runs to the zone's centre, the middle of the box's
  // base, which the stage raises off the floor.
  auto* box = zone->getShape()->castTo<AHShapeBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_GT(box->mPosY, 0.0f) << "the base lies on the floor";
  auto standAt = [&](const ZeVector3& at) {
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(at.x, kFloorHeight, at.z);
      frame();
    }
  };
  // Which way W walks from here, then a start 250 before the box's centre
  // and a line past its side, clear of the door itself.
  standAt(ZeVector3(-400.0f, 0.0f, 0.0f));
  const ZeVector3 from = player->mPos;
  hold(kScanW, 30, [](u32) {});
  ZeVector3 way = player->mPos - from;
  way.y = 0.0f;
  ASSERT_GT(way.length(), 10.0f) << "W walks nowhere";
  way = way * (1.0f / way.length());
  const ZeVector3 side(-way.z, 0.0f, way.x);
  standAt(door - way * 250.0f + side * 60.0f);
  EXPECT_EQ(zone->mResult, 0u) << "outside the box";
  u32 seen = 0, last = 0;
  hold(kScanW, 400, [&](u32) {
    seen |= zone->mResult;
    last = zone->mResult;
  });
  // Player 0 (slot bit 0 and the player bit); the partner, following him,
  // may pass through it too (slot bit 1).
  EXPECT_EQ(seen & ~0x2u, 0x11u) << "walking through the box from (" << from.x << ", " << from.z << ") along (" << way.x << ", "
                         << way.z << ")";
  EXPECT_EQ(last, 0u) << "walked on out at (" << player->mPos.x << ", " << player->mPos.z << ")";

  // The box moved across the low cover wall (x 200-700, z -700 to -670,
  // 100 high), its centre 20 in front of the wall: inside it in front the
  // player is read, inside it behind the wall nothing is.
  const ZeVector3 corners[4] = {{350, 0, -500}, {550, 0, -500}, {550, 0, -800}, {350, 0, -800}};
  for (u32 i = 0; i < 4; ++i) box->mPos[i] = corners[i] + ZeVector3(0, box->mPosY, 0);
  struct Case {
    const char* mWhere;
    f32 mZ;
    u32 mResult;
  } const cases[] = {{"in front of the wall", -600.0f, 0x11u}, {"behind the wall", -760.0f, 0u}};
  for (const Case& c : cases) {
    standAt(ZeVector3(450.0f, 0.0f, c.mZ));
    EXPECT_TRUE(box->isInside(player->mPos + ZeVector3(0, 50, 0))) << c.mWhere;
    EXPECT_EQ(zone->mResult, c.mResult) << c.mWhere << " at (" << player->mPos.x << ", " << player->mPos.z << ")";
  }
  sAreaHit::get()->remove(zone);
}

// Stage 100's exposure and glare in play. The stage places its glare on the
// screen filters' line: the tone-map filter with its own mapping off, type 4
// applied by its event key (bloom, star and ghost bits set), our bright-pass
// thresholds and the demo tree's ghost mask. In a frame, every view that
// measures its luminance (the light linker's control, PREFILTER 100, its
// counted queries and no copy into the staging texture, which would be read
// in the same frame) also ends in the glare's final pass with all three
// effects (97). After 120 frames the queries' counts have come back without
// any wait, and viewport 0's exposure factor moved.
TEST_F(Greyward5Flow, StageOneHundredsViewsAdaptTheirExposureAndTheGlareDrawsItsThreeEffects) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  auto* glare = static_cast<uToneMapFilter*>(liveUnitOn(uToneMapFilter::DTI, stagetool::kGlareLine));
  ASSERT_NE(glare, nullptr) << "no glare on the screen filters' line";
  EXPECT_FALSE(glare->getFlag(uToneMapFilter::kToneMapping));
  EXPECT_EQ(glare->getGlareType(), stagetool::kGlareType);
  constexpr u32 kEffects = uToneMapFilter::kBloom | uToneMapFilter::kStar | uToneMapFilter::kGhost;
  EXPECT_EQ(glare->mFlags & kEffects, kEffects) << "the type's event key did not apply it";
  EXPECT_FLOAT_EQ(glare->mBloomThreshold, stagetool::kGlareBloomThreshold);
  EXPECT_FLOAT_EQ(glare->mStarThreshold, stagetool::kGlareStarThreshold);
  EXPECT_FLOAT_EQ(glare->mGhostThreshold, stagetool::kGlareGhostThreshold);
  EXPECT_FALSE(glare->mBloomLuminanceThreshold) << "the bloom thresholds by luminance, not by colour";
  EXPECT_TRUE(glare->mStarLuminanceThreshold && glare->mGhostLuminanceThreshold)
      << "the star or the ghosts threshold by colour";
  EXPECT_NE(glare->mpGhostMask, nullptr) << "the demo tree's ghost mask";

  sLightLinker* linker = sLightLinker::get();
  sCamera::Viewport* view0 = sCamera::get()->getViewport(0);
  ASSERT_TRUE(linker && view0);
  const uToneMapControl* control0 = linker->getToneMapControl(0);
  ASSERT_NE(control0, nullptr) << "view 0 has no tone-map control";
  const f32 factorBefore = view0->mToneMapFactor;

  sRender* render = sRender::get();
  frame();
  render->finishTranslation();
  const cTrans::Technique* toneMap = sShader::get()->getTechnique(tQdFilterToneMap);
  ASSERT_NE(toneMap, nullptr);
  u32 word = 0;
  ASSERT_TRUE(toneMap->getPipeline(0, 97, &word));
  ASSERT_LT(cTrans::Technique::pixelIndex(word), toneMap->mPixelShader.size());
  const cTrans::Technique::Shader* final97 = &toneMap->mPixelShader[cTrans::Technique::pixelIndex(word)];
  std::vector<u32> measured, glared;
  for (u32 c = 0; c < sRender::kContextMax; ++c) {
    const cTrans* trans = render->getTrans(c);
    const uToneMapControl* control = linker->getToneMapControl(trans->mViewportNo);
    u32 averages = 0, misplaced = 0, finals = 0, queries = 0, staged = 0;
    for (u32 t = 0; t < trans->getTagNum(); ++t) {
      const cTrans::Tag& tag = trans->getTags()[t];
      if (!tag.mpRecord) continue;
      u32 code = 0;
      std::memcpy(&code, tag.mpRecord, sizeof code);
      if (code == CMD_PASS) {
        const auto* pass = static_cast<const cTransPass*>(tag.mpRecord);
        if (pass->mEnd || !pass->mpName || std::strcmp(pass->mpName, uToneMapControl::kMarker) != 0) continue;
        ++averages;
        misplaced += ((tag.mKey >> cTrans::kKeyPhaseShift) & 15) != uToneMapControl::kMeasurePass ||
                     (tag.mKey & cTrans::kKeyOrderMask) != uToneMapControl::kMeasureOrder;
      } else if (code == CMD_DRAW) {
        const auto* draw = static_cast<const cTrans::DrawHeader*>(tag.mpRecord);
        finals += draw->mpShader && draw->mpShader->mpTechnique == toneMap && draw->mpShader->mpPixelShader == final97;
      } else if (code == CMD_QUERY) {
        ++queries;
      } else if (code == CMD_COPY) {
        staged += control && static_cast<const cTransCopy*>(tag.mpRecord)->mpDest == control->mpReadback;
      }
    }
    // (A view may have a second context, its scene's image passes among
    // them, with the glare's final pass and no measurement of its own.)
    if (finals) glared.push_back(trans->mViewportNo);
    if (averages == 0) continue;
    SCOPED_TRACE(testing::Message() << "context " << c << ", view " << trans->mViewportNo);
    EXPECT_EQ(averages, 1u);
    EXPECT_EQ(misplaced, 0u) << "the measurement outside PREFILTER 100";
    EXPECT_EQ(queries, 2u) << "the view's counted query, begun and ended";
    EXPECT_EQ(staged, 0u) << "a copy into the staging texture read back in its own frame";
    EXPECT_NE(control, nullptr) << "measured by a control that is not the light linker's";
    measured.push_back(trans->mViewportNo);
  }
  ASSERT_FALSE(measured.empty()) << "no view measured its luminance";
  std::sort(glared.begin(), glared.end());
  glared.erase(std::unique(glared.begin(), glared.end()), glared.end());
  std::sort(measured.begin(), measured.end());
  EXPECT_EQ(measured, glared) << "a measured view without the glare's final pass, or the other way";
  EXPECT_NE(std::find(measured.begin(), measured.end(), 0u), measured.end()) << "view 0 is not measured";

  const f32 measureBefore = control0->mAvgLuminance[0];
  for (u32 i = 0; i < 120; ++i) frame();
  EXPECT_NE(control0->mAvgLuminance[0], measureBefore) << "no count came back in 120 frames";
  EXPECT_TRUE(std::isfinite(view0->mToneMapFactor));
  EXPECT_NE(view0->mToneMapFactor, factorBefore) << "viewport 0's exposure never moved";
  EXPECT_EQ(view0->mToneMapFactor, control0->mToneMapFactor[0]);
}

// Stage 100's light-linked grade, bloom, vignette and television look in
// view 0's frame. In the yard: the colour correction's pass with its matrix
// only (variation 1: the links' level corrector takes the whole range), the
// bloom's pre-pass and composite markers, and the vignette's quad clear (the
// courtyard's link holds the plane at alpha 0; a plane draws whatever its
// alpha). In the far corner the plane's quad is opaque. With the start-up
// screen filter's choice 1 (monochrome) the TV noise draws its picture and
// the grade its lookup table (the choice forces the table) with corrector 10
// on; without it, neither.
TEST_F(Greyward5Flow, StageOneHundredsLinkedFiltersGradeBloomAndVignetteTheCornerAndTheTelevisionLook) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sLightLinker* linker = sLightLinker::get();
  ASSERT_TRUE(player && linker);
  const uColorCorrectFilter* grade = linker->getColorCorrect(0);
  ASSERT_NE(grade, nullptr);
  sShader* shader = sShader::get();
  sRender* render = sRender::get();
  const cTrans::Technique* gradeTechnique = shader->getTechnique(tQdFilterColorCorrect2);
  ASSERT_NE(gradeTechnique, nullptr);
  u32 word = 0;
  ASSERT_TRUE(gradeTechnique->getPipeline(0, uColorCorrectFilter::kModeMatrix, &word));
  ASSERT_LT(cTrans::Technique::pixelIndex(word), gradeTechnique->mPixelShader.size());
  const cTrans::Technique::Shader* matrixOnly = &gradeTechnique->mPixelShader[cTrans::Technique::pixelIndex(word)];
  const cTrans::Technique* planes[] = {shader->getTechnique(tQdFilterImagePlane),
                                       shader->getTechnique(tQdFilterImagePlaneLHDR)};
  ASSERT_TRUE(gradeTechnique->getPipeline(0, uColorCorrectFilter::kModeTable, &word));
  const cTrans::Technique::Shader* withTable = &gradeTechnique->mPixelShader[cTrans::Technique::pixelIndex(word)];
  const cTrans::Technique* noise = shader->getTechnique(tQdFilterTVNoise);
  ASSERT_NE(noise, nullptr);
  ASSERT_TRUE(noise->getPipeline(0, 0, &word));
  const cTrans::Technique::Shader* television = &noise->mPixelShader[cTrans::Technique::pixelIndex(word)];
  const uImagePlaneFilter* plane = linker->getImagePlane(0);
  ASSERT_NE(plane, nullptr);
  struct Seen {
    u32 mMatrixOnly = 0, mTable = 0, mPrePass = 0, mBloom = 0, mPlane = 0, mNoise = 0;
    f32 mPlaneAlpha = -1.0f;
  };
  // Frames with player 0 held at (x, z); what the last one recorded in
  // view 0's contexts.
  auto standAndLook = [&](f32 x, f32 z, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      player->mPos = ZeVector3(x, 0.0f, z);
      player->updateLocalMatrix();
      player->updateWorldMatrix();
      frame();
    }
    render->finishTranslation();
    Seen seen;
    for (u32 c = 0; c < sRender::kContextMax; ++c) {
      const cTrans* trans = render->getTrans(c);
      if (trans->mViewportNo != 0) continue;
      for (u32 t = 0; t < trans->getTagNum(); ++t) {
        const void* record = trans->getTags()[t].mpRecord;
        u32 code = 0;
        if (record) std::memcpy(&code, record, sizeof code);
        if (code == CMD_PASS) {
          const auto* pass = static_cast<const cTransPass*>(record);
          if (pass->mEnd || !pass->mpName) continue;
          seen.mPrePass += std::strcmp(pass->mpName, "BloomPrePass") == 0;
          seen.mBloom += std::strcmp(pass->mpName, "Bloom") == 0;
        } else if (code == CMD_DRAW) {
          const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
          if (!draw->mpShader) continue;
          const cTrans::Technique* t = draw->mpShader->mpTechnique;
          const cTrans::Technique::Shader* pixel = draw->mpShader->mpPixelShader;
          seen.mMatrixOnly += t == gradeTechnique && pixel == matrixOnly;
          seen.mTable += t == gradeTechnique && pixel == withTable;
          seen.mPlane += t && (t == planes[0] || t == planes[1]);
          seen.mNoise += t == noise && pixel == television;
        }
      }
    }
    seen.mPlaneAlpha = plane->mColor.w;
    return seen;
  };
  const Seen yard = standAndLook(0.0f, 0.0f, 4);
  EXPECT_EQ(yard.mMatrixOnly, 1u) << "the grade's pass is not its matrix-only variation";
  EXPECT_EQ(yard.mTable, 0u);
  EXPECT_EQ(yard.mPrePass, 1u);
  EXPECT_EQ(yard.mBloom, 1u);
  EXPECT_EQ(yard.mPlane, 1u);
  EXPECT_LT(yard.mPlaneAlpha, 0.01f) << "the vignette shows in the yard";
  EXPECT_EQ(yard.mNoise, 0u) << "the television look without the monochrome choice";
  EXPECT_FALSE(grade->mCorrector[10].mEnable);
  const Seen corner = standAndLook(stagetool::kCornerCentre[0], stagetool::kCornerCentre[2], 10);
  EXPECT_EQ(corner.mPlane, 1u) << "no vignette quad in the far corner";
  EXPECT_GT(corner.mPlaneAlpha, 0.99f) << "the vignette is not opaque in the far corner";
  EXPECT_EQ(corner.mPrePass, 1u);

  s32& choice = sInfoMan::get()->getLiveSystemInfo().mScreenFilter;
  const s32 kept = choice;
  choice = 1;
  const Seen mono = standAndLook(0.0f, 0.0f, 4);
  const bool monoCorrector = grade->mCorrector[10].mEnable;
  choice = kept;
  EXPECT_EQ(mono.mNoise, 1u) << "no TV-noise picture with the monochrome choice";
  EXPECT_TRUE(monoCorrector) << "the grade's monochrome corrector is off";
  EXPECT_EQ(mono.mTable, 1u) << "the monochrome choice's grade without its lookup table";
}

// Stage 100's light scattering and sun glow on the filter line: the
// scattering's settings are the stage's, its five vectors those of its
// settings every frame; the glow's direction points from the sun's place to
// the eye after every draw.
TEST_F(Greyward5Flow, StageOneHundredScattersTheSunlightAndGlowsFromTheSun) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  auto* scattering =
      static_cast<uLightScatteringFilter*>(liveUnitOn(uLightScatteringFilter::DTI, stagetool::kLensLine));
  auto* glow = static_cast<uDirectionalGlowFilter*>(liveUnitOn(uDirectionalGlowFilter::DTI, stagetool::kLensLine));
  ASSERT_TRUE(scattering && glow);
  EXPECT_FLOAT_EQ(scattering->mRaylieghScattering.x, stagetool::kScatterRayleigh[0]);
  EXPECT_FLOAT_EQ(scattering->mRaylieghScattering.z, stagetool::kScatterRayleigh[2]);
  EXPECT_FLOAT_EQ(scattering->mMeiScattering.y, stagetool::kScatterMie);
  EXPECT_FLOAT_EQ(scattering->mMeiDirective, stagetool::kScatterDirective);
  EXPECT_FLOAT_EQ(scattering->mSunDir.y, stagetool::kSunDir[1]);
  EXPECT_FLOAT_EQ(scattering->mSunColor.x, stagetool::kSunColour[0]);
  const uLightScatteringFilter::Factors f = scattering->factors();
  EXPECT_NEAR(f.mFactor0.z, -(6.25e-6f + 2.0892961e-7f), 1e-11f);
  EXPECT_NEAR(f.mFactor0.w, -0.6f, 1e-7f);
  for (u32 i = 0; i < 3; ++i) {
    frame();
    const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
    const ZeVector4 eye = ZeGeomMath::inverse(vp->mView).m[3];
    ZeVector3 d(eye.x - glow->mPos.x, eye.y - glow->mPos.y, eye.z - glow->mPos.z);
    const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    EXPECT_NEAR(glow->mDirection.x, d.x / len, 1e-3f) << "frame " << i;
    EXPECT_NEAR(glow->mDirection.y, d.y / len, 1e-3f) << "frame " << i;
    EXPECT_EQ(glow->mDirection.w, 0.0f);
  }
}

// A world radial-blur request at the hanging lamp, posted through the effect
// system each frame after it clears the last frame's (as an effect's
// radial-blur element posts it): the frames record the multi radial blur's
// passes; without a post they record none.
TEST_F(Greyward5Flow, APostedRadialBlurRequestAtTheLampIsDrawn) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  sEffectVFR* effects = sEffectVFR::get();
  sNoxMain* main = mpMain;
  ASSERT_TRUE(effects && main);
  struct Post {
    sEffectVFR* effects;
    uMultiRadialBlurFilter::Request request;
    u32 posted;
  } post{effects, {}, 0};
  uMultiRadialBlurFilter::Request& r = post.request;
  for (int k = 0; k < 3; ++k) r.mPos[k] = stagetool::kLampPos[k];
  for (f32& c : r.mColor) c = 1.0f;
  r.mViewMask = 0xFF;
  r.mMode = uMultiRadialBlurFilter::kModeWorld;
  r.mSamples = 12;
  r.mPriority = 1;
  r.mBlurWidth = -0.3f;
  r.mFadeFar = 20000.0f;
  r.mBrightThreshold = 0.2f;
  effects->prepareRadialBlur(0x1);
  main->setTraceHook(
      [](void* user, const char* step, const char* system) {
        auto* p = static_cast<Post*>(user);
        if (std::strcmp(step, "beginFrame") == 0 && std::strcmp(system, "sPrim") == 0)
          p->posted += p->effects->addRadialBlurEntry(&p->request);
      },
      &post);
  u32 drawn = 0;
  for (u32 i = 0; i < 5; ++i) {
    frame();
    sRender::get()->finishTranslation();
    drawn += passesNamed("MultiRadialBlurFilter");
  }
  main->setTraceHook(nullptr, nullptr);
  EXPECT_GT(post.posted, 0u) << "the effect system took no request";
  EXPECT_GT(drawn, 0u) << "the posted request drew no radial blur";
  for (u32 i = 0; i < 3; ++i) frame();
  sRender::get()->finishTranslation();
  EXPECT_EQ(passesNamed("MultiRadialBlurFilter"), 0u) << "nothing drawn once nothing is posted";
}

// Stage 100's motion blur: the stage schedule's "MotionBlurFilter" track on
// the screen filters' line. With the "MotionBlur" option on a frame records
// its filter range and the velocity map's inside it, the full-scene and
// velocity passes with their factors; with the option off nothing at all.
TEST_F(Greyward5Flow, StageOneHundredsMotionBlurDrawsItsPassesOnlyWithTheOptionOn) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  auto* blur = static_cast<uMotionBlurFilter*>(liveUnitOn(uMotionBlurFilter::DTI, stagetool::kMotionBlurLine));
  ASSERT_NE(blur, nullptr) << "no motion blur on the screen filters' line";
  const aStageBase* stage = aStageBase::getCurrent();
  const uScheduler* schedule = stage ? stage->getStageSchedulerUnit(0) : nullptr;
  ASSERT_NE(schedule, nullptr);
  const s32 track = schedule->findTrack(&uMotionBlurFilter::DTI, uMotionBlurFilter::kTrackName);
  ASSERT_GE(track, 0) << "the stage schedule has no \"MotionBlurFilter\" track";
  EXPECT_EQ(schedule->getUnit(u32(track)), blur);
  EXPECT_FLOAT_EQ(blur->mDepthLimit, stagetool::kMotionBlurDepthLimit);

  sShader* shader = sShader::get();
  const cTrans::Technique* technique = shader->getTechnique(tQdFilterMotionBlur);
  ASSERT_NE(technique, nullptr);
  const auto pixelOf = [&](u32 variation) -> const cTrans::Technique::Shader* {
    u32 word = 0;
    if (!technique->getPipeline(0, variation, &word)) return nullptr;
    const u32 at = cTrans::Technique::pixelIndex(word);
    return at < technique->mPixelShader.size() ? &technique->mPixelShader[at] : nullptr;
  };
  struct Seen {
    u32 mRanges = 0, mVelocityRanges = 0, mDraws = 0;
    u32 mPassDraws[3] = {};
    std::vector<ZeVector4> mVelocity;
  };
  const auto look = [&] {
    frame();
    sRender::get()->finishTranslation();
    Seen seen;
    seen.mRanges = passesNamed(uMotionBlurFilter::kTrackName);
    seen.mVelocityRanges = passesNamed("VelocityMap");
    eachRecord(CMD_DRAW, [&](const void* record) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      if (!draw->mpShader || draw->mpShader->mpTechnique != technique) return;
      ++seen.mDraws;
      for (u32 pass = 0; pass < 3; ++pass) seen.mPassDraws[pass] += draw->mpShader->mpPixelShader == pixelOf(pass);
      // (Only the velocity pass's shader reads the factors.)
      const cTrans::Param* p = drawParam(draw, gQdVelocityFactor);
      if (const f32* v = p ? p->asFloats() : nullptr) seen.mVelocity.push_back(ZeVector4(v[0], v[1], v[2], v[3]));
    });
    return seen;
  };
  const bool kept = shader->mMotionBlur;
  shader->mMotionBlur = false;
  const Seen off = look();
  shader->mMotionBlur = true;
  const Seen on = look();
  shader->mMotionBlur = kept;

  EXPECT_EQ(off.mRanges + off.mVelocityRanges + off.mDraws, 0u) << "the option off still blurs";
  EXPECT_GT(on.mRanges, 0u) << "no \"MotionBlurFilter\" range with the option on";
  EXPECT_EQ(on.mVelocityRanges, on.mRanges) << "a filter range without its velocity map";
  for (u32 pass = 0; pass < 3; ++pass) EXPECT_EQ(on.mPassDraws[pass], on.mRanges) << "pass " << pass << ": a quad a range";
  ASSERT_EQ(on.mVelocity.size(), on.mRanges);
  const f32 l = 1.0f / stagetool::kMotionBlurDepthLimit;
  for (const ZeVector4& f : on.mVelocity) {
    EXPECT_FLOAT_EQ(f.x, l);
    EXPECT_FLOAT_EQ(f.y, stagetool::kMotionBlurLimit);
    EXPECT_FLOAT_EQ(f.z, 4.0f * stagetool::kMotionBlurScale) << "the velocity pass's scale is four times the full scene's";
    EXPECT_FLOAT_EQ(f.w, stagetool::kMotionBlurDepthBias * l);
  }
}

// Stage 100's ambient and darkening lights as player 0 crosses the yard: the
// courtyard's probe grid makes its ambient warm at the west end and cool at
// the east end, and along the foot of the north wall the wall-foot shadow
// light leaves 0.3 of the sun on it (its intensity 0.7 within 100 of its
// segment).
TEST_F(Greyward5Flow, StageOneHundredsLightChangesWithThePlayersPlace) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";

  sLight* lights = sLight::get();
  const uInfiniteLight* sun = nullptr;
  const uGridEnvLight* grid = nullptr;
  const uPointCubeMapLight* bounce = nullptr;
  u32 backLights = 0;
  for (u32 i = 0; i < lights->getLightNum(); ++i) {
    uLight* light = lights->getLight(i);
    if (light->getDTI() == &uInfiniteLight::DTI) sun = static_cast<const uInfiniteLight*>(light);
    if (!grid) grid = light->castTo<uGridEnvLight>();
    if (!bounce) bounce = light->castTo<uPointCubeMapLight>();
    backLights += light->castTo<uBackLight>() != nullptr;
  }
  ASSERT_NE(sun, nullptr);
  ASSERT_TRUE(grid && grid->getGridEnvLight()) << "the grid light with its grid";
  ASSERT_TRUE(bounce && bounce->getCubeMap()) << "the doorway's bounce with its cube";
  EXPECT_FLOAT_EQ(bounce->mStart, 200.0f);
  EXPECT_FLOAT_EQ(bounce->mEnd, 900.0f);
  EXPECT_GT(bounce->FactorR[0].x, bounce->FactorB[0].x) << "a warm cube";
  EXPECT_EQ(backLights, 1u);
  const uCapsuleShadowLight* wallFoot = nullptr;
  for (u32 i = 0; i < lights->getShadowLightNum() && !wallFoot; ++i)
    wallFoot = lights->getShadowLight(i)->castTo<uCapsuleShadowLight>();
  ASSERT_NE(wallFoot, nullptr);
  EXPECT_FLOAT_EQ(wallFoot->mIntensity, 0.7f);
  EXPECT_EQ(wallFoot->mGroup, 0xBu);  // the level and the players on stage 100

  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && player->mpModel && player->mpModel->mpVertexBuffer);
  const gpu::Buffer* vertices = player->mpModel->mpVertexBuffer->mpVertexBuffer;
  const cTrans::Technique* standard = sShader::get()->getTechnique(tQdMaterialStandard);
  // What the player's first lit draw carries in a frame with the player
  // held at (x, z): the ambient's band-0 terms of red and blue ("gQdSHc"
  // vectors 0 and 2, lane w) and the sun's per-pixel colour.
  struct Lit {
    f32 mRed = -1, mBlue = -1;
    ZeVector3 mSun{-1, -1, -1};
  };
  auto litAt = [&](f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(x, kFloorHeight, z);
      frame();
    }
    sRender::get()->finishTranslation();
    Lit lit;
    bool found = false;
    eachRecord(CMD_DRAW_INDEXED, [&](const void* record) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      if (found || !draw->mpShader || draw->mpShader->mpTechnique != standard || !draw->mpStream ||
          draw->mpStream->mStream[0].mpBuffer != vertices)
        return;
      const cTrans::Param* sh = drawParam(draw, gQdSHc);
      const auto* shArray = sh ? static_cast<const cTrans::ArrayValue*>(sh->asPointer()) : nullptr;
      if (!shArray || !shArray->mpData) return;
      found = true;
      lit.mRed = shArray->mpData[0].w;
      lit.mBlue = shArray->mpData[2].w;
      const cTrans::Param* p = drawParam(draw, gQdLightParam);
      const auto* records = p ? static_cast<const cTrans::ArrayValue*>(p->asPointer()) : nullptr;
      for (u32 r = 0; records && records->mpData && r + 4 <= (records->mCount & 0x7FFFFFFFu); r += 4) {
        const ZeVector4* v = records->mpData + r;
        if (std::fabs(v[2].x + sun->mDir.x) < 1e-5f && std::fabs(v[2].y + sun->mDir.y) < 1e-5f &&
            std::fabs(v[2].z + sun->mDir.z) < 1e-5f)
          lit.mSun = ZeVector3(v[0].x, v[0].y, v[0].z);
      }
    });
    EXPECT_TRUE(found) << "no lit draw of the player at (" << x << ", " << z << ")";
    return lit;
  };

  // Along x, south of the doorway's reach: the grid's ends differ, warm to cool.
  std::vector<Lit> walk;
  for (f32 x : {-1800.0f, -900.0f, 0.0f, 900.0f, 1800.0f}) walk.push_back(litAt(x, -200.0f));
  const Lit& west = walk.front();
  const Lit& east = walk.back();
  EXPECT_GT(west.mRed - west.mBlue, east.mRed - east.mBlue + 0.2f)
      << "west " << west.mRed << "/" << west.mBlue << ", east " << east.mRed << "/" << east.mBlue;
  EXPECT_GT(east.mBlue, west.mBlue);
  // In the open the sun keeps its colour; by the foot of the north wall,
  // within 100 of the shadow light's segment, 0.3 of it.
  const Lit open = litAt(1000.0f, 800.0f);
  const Lit shade = litAt(1000.0f, 1400.0f);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(open.mSun[c], sun->mColor[c], 1e-5f) << "channel " << c;
    EXPECT_NEAR(shade.mSun[c], 0.3f * sun->mColor[c], 1e-5f) << "channel " << c << " at (" << player->mPos.x
                                                                << ", " << player->mPos.z << ")";
  }
}

// The far corner's link lists its point light: the game's light system
// gives player 0's draws that light only while he stands in the corner's
// region, at its colour times his weight there.
TEST_F(Greyward5Flow, StageOneHundredsCornerLightLightsThePlayerOnlyInTheCorner) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  sLightLinker* linker = sLightLinker::get();
  ASSERT_TRUE(linker && linker->mEnableLightLinker);
  const sLightLinker::LightLink* corner = linker->getLink(1);
  ASSERT_TRUE(corner && corner->mLightNum == 1);
  const auto* cornerLight = corner->mpLight[0]->castTo<uPointLight>();
  ASSERT_NE(cornerLight, nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(player && player->mpModel && player->mpModel->mpVertexBuffer);
  const gpu::Buffer* vertices = player->mpModel->mpVertexBuffer->mpVertexBuffer;
  const cTrans::Technique* standard = sShader::get()->getTechnique(tQdMaterialStandard);
  // The corner light's per-pixel colour in player 0's first lit draw with
  // him held at (x, z); (-1, -1, -1) when the draw has no record of it.
  auto cornerColourAt = [&](f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(x, kFloorHeight, z);
      frame();
    }
    sRender::get()->finishTranslation();
    ZeVector3 colour(-1, -1, -1);
    bool found = false;
    eachRecord(CMD_DRAW_INDEXED, [&](const void* record) {
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      if (found || !draw->mpShader || draw->mpShader->mpTechnique != standard || !draw->mpStream ||
          draw->mpStream->mStream[0].mpBuffer != vertices)
        return;
      const cTrans::Param* p = drawParam(draw, gQdLightParam);
      const auto* records = p ? static_cast<const cTrans::ArrayValue*>(p->asPointer()) : nullptr;
      if (!records || !records->mpData) return;
      found = true;
      for (u32 r = 0; r + 4 <= (records->mCount & 0x7FFFFFFFu); r += 4) {
        const ZeVector4* v = records->mpData + r;
        if (v[1].x == cornerLight->mWorldPos.x && v[1].y == cornerLight->mWorldPos.y &&
            v[1].z == cornerLight->mWorldPos.z)
          colour = ZeVector3(v[0].x, v[0].y, v[0].z);
      }
    });
    EXPECT_TRUE(found) << "no lit draw of the player at (" << x << ", " << z << ")";
    return colour;
  };
  const ZeVector3 centre = cornerColourAt(0.0f, 0.0f);
  EXPECT_EQ(centre, ZeVector3(-1, -1, -1)) << "the corner light stays off in the courtyard";
  const ZeVector3 inCorner = cornerColourAt(stagetool::kCornerCentre[0], stagetool::kCornerCentre[2]);
  f32 weight = -1.0f;
  ASSERT_TRUE(linker->getLightFactor(&weight, player, corner->mpLight[0], 0));
  EXPECT_GT(weight, 0.99f);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(inCorner[c], cornerLight->mColor[c] * weight, 1e-5f) << "channel " << c;
  const ZeVector3 back = cornerColourAt(0.0f, 0.0f);
  EXPECT_EQ(back, ZeVector3(-1, -1, -1)) << "and fades as he walks out";
}

// The particles alive in a group (defined with the shot effects' helpers).
u32 liveParticles(uEffectVFR::Group& group);

// The far corner's area effect: its one effect unit, made from the motes'
// list, shows in view 0 only while view 0's camera stands in the corner's
// box.
TEST_F(Greyward5Flow, StageOneHundredsCornerMotesShowWhileViewZerosCameraIsInTheCorner) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  const sLightLinker::AHEffUnit* corner = sLightLinker::get()->getAHEff(stagetool::kAreaCorner);
  ASSERT_TRUE(corner && corner->mbActive && corner->mEffNum == 1u);
  uNoxEffect* motes = corner->getEffect(0);
  ASSERT_TRUE(motes && motes->getEffectList());
  EXPECT_STREQ(motes->getEffectList()->getPath(), stagetool::kCornerMotes);
  EXPECT_EQ(motes->getMoveLine(), sLightLinker::kAHEffLine);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
  ASSERT_NE(camera, nullptr);
  // The view eases towards a forced eye: a second of frames brings it there.
  auto viewsFrom = [&](const ZeVector3& eye) {
    for (u32 i = 0; i < 60; ++i) {
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = eye + ZeVector3(-100.0f, -50.0f, -100.0f);
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame();
    }
    return motes->getTransView();
  };
  const ZeVector3 yard(0.0f, 300.0f, 0.0f);
  const ZeVector3 inCorner(-courtyard::kHalfX + 100.0f, 150.0f, -courtyard::kHalfZ + 100.0f);
  EXPECT_EQ(viewsFrom(yard) & 1u, 0u) << "not from the courtyard";
  EXPECT_NE(viewsFrom(inCorner) & 1u, 0u) << "from inside the corner";
  EXPECT_TRUE(motes->mFlags & cUnit::kFlagMove);
  // The motes: one group of the GPU batch, its records written once a
  // frame (the first of the frame's draws claims the batch), every draw
  // submitting the same count.
  ASSERT_EQ(motes->getGroupNum(), 1u);
  uEffectVFR::Group& drift = *motes->getGroup(0);

  EXPECT_EQ(drift.mDrawType, 8);
  ASSERT_NE(drift.mpGpuBatch, nullptr) << "no GPU batch for the motes";
  EXPECT_GT(liveParticles(drift), 50u);
  EXPECT_LE(liveParticles(drift), u32(effectkit::kCornerMoteNum));
  for (u32 f = 0; f < 3; ++f) {
    camera->mQFPS.mForceEye = inCorner;
    camera->mQFPS.mForceTarget = inCorner + ZeVector3(-100.0f, -50.0f, -100.0f);
    camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
    frame();
    // The frame's draws: each that submitted counted the same particles in
    // its own view record (the run itself is dropped when the frame ends).
    const GpuParticleBatch& batch = *drift.mpGpuBatch;
    std::vector<u32> counts;
    for (u32 v = 0; v < sGpuParticle::kViewNum; ++v)
      if (batch.mViewCount[v]) counts.push_back(batch.mViewCount[v]);
    ASSERT_FALSE(counts.empty()) << "no view submitted the motes";
    for (u32 c : counts) EXPECT_EQ(c, counts[0]) << "the views submitted different counts";
    EXPECT_LE(counts[0], liveParticles(drift));
    EXPECT_EQ(batch.mFillCount, 1u) << "the records not filled once in a frame of " << counts.size() << " views";
  }
  // Turned the other way in the corner (other views, other passes drawing
  // it): still one fill a frame.
  for (u32 f = 0; f < 3; ++f) {
    camera->mQFPS.mForceEye = inCorner;
    camera->mQFPS.mForceTarget = inCorner + ZeVector3(100.0f, 50.0f, 100.0f);
    camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
    frame();
    EXPECT_EQ(drift.mpGpuBatch->mFillCount, 1u);
  }
  EXPECT_EQ(viewsFrom(yard) & 1u, 0u) << "and not once the camera is out again";
  EXPECT_FALSE(motes->mFlags & cUnit::kFlagMove);
}

// Stage 100's leaf shadow: a projected effect unit on the stage's scheduler
// playing the tumbling leaves, its render target and its shadow unit filled
// from it. Every frame records one projection pass into the target, labelled
// with the list's path, in a sub-scene of its own below the frame's 31 (the
// counter counts down from there), that clears colour and depth to 0 and 1
// before the leaves' draws, the unit's scene draw on or off.
TEST_F(Greyward5Flow, StageOneHundredsLeafShadowDrawsItsProjectionPassEveryFrame) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  auto* leaves = scheduledUnit<uProjectionEffect>(stagetool::kLeafShadowName);
  ASSERT_NE(leaves, nullptr);
  ASSERT_NE(leaves->getEffectList(), nullptr);
  EXPECT_STREQ(leaves->getEffectList()->getPath(), stagetool::kLeafShadowList);
  ASSERT_NE(leaves->getRTTexture(), nullptr);
  EXPECT_STREQ(leaves->getRTTexture()->getPath(), stagetool::kLeafShadowTarget);
  EXPECT_EQ(leaves->getRTTexture()->mWidth, stagetool::kLeafShadowTargetSize);
  uProjectionShadow* shadow = leaves->getProjectionShadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->getTexture(), leaves->getRTTexture());
  EXPECT_EQ(shadow->mChannel, 3u) << "cast by the leaves' alpha";
  EXPECT_EQ(shadow->mLightDir, ZeVector3(0, -1, 0));
  ASSERT_EQ(leaves->getGroupNum(), 1u);
  EXPECT_EQ(leaves->getGroup(0)->mDrawType, 2);
  for (u32 f = 0; f < 60; ++f) frame();
  EXPECT_GT(liveParticles(*leaves->getGroup(0)), 30u) << "the leaves fall";
  for (bool inScene : {true, false}) {
    leaves->setSwitch(uProjectionEffect::kTransEffect, inScene);
    for (u32 f = 0; f < 3; ++f) {
      frame();
      std::vector<lighttest::Pass> mine, others;
      for (u32 c = 0; c < sRender::kContextMax; ++c)
        for (const lighttest::Pass& p : lighttest::passes(*sRender::get()->getTrans(c)))
          (p.mName == stagetool::kLeafShadowList ? mine : others).push_back(p);
      ASSERT_EQ(mine.size(), 1u) << "one projection pass a frame";
      const lighttest::Pass& pass = mine[0];
      EXPECT_LT(pass.mSubScene, 31u);
      EXPECT_EQ(pass.mColour, uProjectionEffect::kPassMarker);
      for (const lighttest::Pass& o : others) EXPECT_NE(o.mSubScene, pass.mSubScene) << "shared with " << o.mName;
      const lighttest::Item* clear = pass.first(CMD_CLEAR);
      ASSERT_NE(clear, nullptr);
      EXPECT_EQ(clear->as<cTransClear>().mFlags, uProjectionEffect::kClearFlags);
      EXPECT_EQ(clear->as<cTransClear>().mColour, 0u);
      EXPECT_EQ(clear->as<cTransClear>().mDepth, 1.0f);
    }
  }
  leaves->setSwitch(uProjectionEffect::kTransEffect, true);
}

// Stage 100's ash on the null device: the GPU particle system maps its
// ring once a frame; "ash_fx"'s one element holds a batch of its pool's
// 3,000 records; every draw context that draws it (view 0's only) counts
// the live flakes, and the frame's buffer holds their records in list
// order at the batch's offset: each flake's place, its size and cell.
TEST_F(Greyward5Flow, StageOneHundredsAshWritesItsRecordsIntoTheFramesBufferOnce) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uEffectEdit* ash = scheduledUnit<uEffectEdit>(stagetool::kStageSetUnits[3].mName);
  ASSERT_NE(ash, nullptr) << "no \"ash_fx\" unit";
  ASSERT_EQ(ash->mElementNum, 1u);
  EXPECT_EQ(ash->getTransMode(), 1u) << "drawn in view 0 only";
  const effectset::ElementWork& e = ash->mpElementWork[0];
  ASSERT_NE(e.mpGpuBatch, nullptr) << "the ash has no GPU batch";
  const GpuParticleBatch& batch = *e.mpGpuBatch;
  EXPECT_EQ(batch.mCapacity, u32(effectkit::kAshFlakes));
  sGpuParticle* gpu = sGpuParticle::get();
  ASSERT_NE(gpu, nullptr);
  gpu::NullControl* control = sRender::get() ? gpu::nullControl(sRender::get()->getDevice()) : nullptr;
  ASSERT_NE(control, nullptr) << "not the null device";
  for (u32 f = 0; f < 3; ++f) {
    const u32 maps = gpu->mMapCount;
    frame();
    EXPECT_EQ(gpu->mMapCount - maps, 1u) << "frame " << f << ": one map a frame";
  }
  // The draws of the last frame: each view record that drew counted every
  // live flake.
  std::vector<const effectset::Particle*> live;
  for (const effectset::Particle* p = e.mpLiveFirst; p; p = p->mpNext) live.push_back(p);
  ASSERT_GT(live.size(), 40u) << "hardly any ash after the stage's first seconds";
  ASSERT_LE(live.size(), size_t(effectkit::kAshFlakes));
  u32 views = 0;
  for (u32 v = 0; v < sGpuParticle::kViewNum; ++v) {
    if (!batch.mViewCount[v]) continue;
    ++views;
    EXPECT_EQ(batch.mViewCount[v], u32(live.size())) << "view record " << v;
    EXPECT_EQ(batch.mView[v].mpBatch, &batch);
  }
  EXPECT_GE(views, 1u) << "no draw context drew the ash";
  // The records, read back from the buffer the frame drew from.
  ASSERT_NE(gpu->getFirstBuffer(), nullptr);
  std::vector<u8> bytes;
  ASSERT_TRUE(control->readSubresource(gpu->getFirstBuffer()->mpVertexBuffer, 0, &bytes));
  ASSERT_GE(bytes.size(), (size_t(batch.mOffset) + live.size()) * sGpuParticle::kRecordBytes);
  u32 placed = 0, sized = 0, cells = 0;
  for (size_t i = 0; i < live.size(); ++i) {
    GpuParticleRecord r;
    std::memcpy(&r, bytes.data() + (batch.mOffset + i) * sGpuParticle::kRecordBytes, sizeof r);
    // The record takes the draw's state: the particle's place, or one
    // blended between its two copies.
    const f32* a = live[i]->mPos[0];
    const f32* b = live[i]->mPos[1];
    bool between = true;
    for (u32 k = 0; k < 3; ++k)
      between &= r.mPos[k] >= std::min(a[k], b[k]) - 1e-3f && r.mPos[k] <= std::max(a[k], b[k]) + 1e-3f;
    placed += between;
    sized += r.mSize > 0 && r.mSize < 256;  // sizes 0.16 to 0.28
    cells += r.mCell < 4 && r.mWords[0] == -32767 && r.mWords[1] == -32767;
  }
  EXPECT_EQ(placed, u32(live.size())) << "records not at their flakes' places";
  EXPECT_EQ(sized, u32(live.size()));
  EXPECT_EQ(cells, u32(live.size())) << "a cell past the grid's four, or the fixed words not written";
}

// Stage 100 at progress 1100 (the partner may not act freely): the players
// start where the stage's start positions put them, player 0 at the yard's
// centre and the partner 300 behind him. The partner stands through its
// start wait, then follows player 0 walking with W over the walk mesh (a
// face of it under the partner every frame), and 3 s after he stops it rests
// within its follow range (220) of him.
TEST_F(Greyward5Flow, ThePartnerStartsBehindPlayerZeroAndFollowsHim) {
  ASSERT_TRUE(playStageOneHundred());
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  ASSERT_NE(partner->getPartnerThink(), nullptr) << "slot 1 is not the computer's";
  // The stage's own record, not the table's default (partner offset (100, 0, 100)).
  const cStartPosTable::Record* start = cStartPosTable::get()->getRecord(1, 0, 0);
  ASSERT_NE(start, &cStartPosTable::get()->getDefault()) << "stage 100's start positions were not read";
  const ZeVector3 partnerStart = start->partnerPos();
  EXPECT_NEAR(leader->mPos.x, 0.0f, 0.01f);
  EXPECT_NEAR(leader->mPos.z, 0.0f, 0.01f);
  EXPECT_NEAR(partnerStart.x, 0.0f, 0.01f);
  EXPECT_NEAR(partnerStart.z, -300.0f, 0.01f);
  EXPECT_NEAR(partner->mPos.x, partnerStart.x, 0.01f);
  EXPECT_NEAR(partner->mPos.z, partnerStart.z, 0.01f);

  const cAIPathFinding* finder = sAI::get()->findPathFinding(nullptr);
  ASSERT_TRUE(finder && finder->hasGraph()) << "stage 100's walk mesh";
  EXPECT_EQ(finder->mNode.size(), finder->getGraph()->mNodeNum) << "the path trace's face list is not the mesh's";
  std::string offMesh;
  auto onMesh = [&](const char* step, u32 i) {
    if (offMesh.empty() && !finder->findNodeAt(partner->mPos + ZeVector3(0.0f, 20.0f, 0.0f), false))
      offMesh = std::string(step) + " frame " + std::to_string(i) + ": (" + std::to_string(partner->mPos.x) + ", " +
                std::to_string(partner->mPos.z) + ")";
  };
  // The start wait (1.0 s from the stage's start, some of it before play).
  for (u32 i = 0; i < 40; ++i) {
    frame();
    EXPECT_NEAR(partner->mPos.z, partnerStart.z, 0.01f) << "moved in its start wait, frame " << i;
  }
  hold(kScanW, 180, [&](u32 i) { onMesh("W", i); });
  const ZeVector3 stop = leader->mPos;
  EXPECT_GT(std::hypot(stop.x, stop.z), 300.0f) << "W walked player 0 nowhere";
  for (u32 i = 0; i < 180; ++i) {
    frame();
    onMesh("after", i);
  }
  EXPECT_EQ(offMesh, "");
  const f32 apart = std::hypot(partner->mPos.x - leader->mPos.x, partner->mPos.z - leader->mPos.z);
  EXPECT_LE(apart, 220.0f) << "the partner at (" << partner->mPos.x << ", " << partner->mPos.z << "), player 0 at ("
                           << leader->mPos.x << ", " << leader->mPos.z << ")";
  EXPECT_GT(std::hypot(partner->mPos.x - partnerStart.x, partner->mPos.z - partnerStart.z), 300.0f);
}

// Stage 100: the partner's ponytail is her chain unit (four joint records,
// both shapes). As she runs after player 0 and turns with him, its tip
// lags off its animated place by more than 3, no joint of it sinks into
// her head's sphere by more than 0.5, and it rests within 3 s of her stop.
TEST_F(Greyward5Flow, ThePartnersPonytailSwingsAsSheTurnsAndRestsWhenSheStops) {
  ASSERT_TRUE(playStageOneHundredFree());
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(partner, nullptr);
  uChainEx* chain = partner->getChain();
  ASSERT_NE(chain, nullptr) << "her chain rows made no chain unit";
  ASSERT_EQ(chain->mChainInfoNum, 1u);
  ASSERT_EQ(chain->getJointWorkNum(0), playerBuild::kHairJointNum);
  ASSERT_EQ(chain->mColInfoNum, 2u);
  EXPECT_TRUE(chain->mCollisionEnable);
  EXPECT_EQ(chain->mpColModel.get(), partner);
  const rChainCol::ColInfo& headShape = *chain->getCollisionResource()->getColInfo(0);
  const u32 tipNo = playerBuild::kHairJointNumber + playerBuild::kHairJointNum - 1;
  f32 lag = 0.0f, deepest = -1e9f;
  const auto tipAt = [&] { return chain->getJointWork(0)[playerBuild::kHairJointNum - 1].mPos; };
  const auto watch = [&](u32) {
    const ZeVector3 tip = tipAt();
    const ZeMatrix animated = chain->getAnimatedMatrix(tipNo);
    lag = std::max(lag, (tip - ZeVector3(animated[3].x, animated[3].y, animated[3].z)).length());
    const uModel::Joint* head = partner->getJoint(s32(headShape.mJointNo));
    ASSERT_NE(head, nullptr);
    const ZeMatrix& h = head->mWorldMat;
    const ZeVector3 centre = h.transformPoint(ZeVector3(headShape.mPos[0], headShape.mPos[1], headShape.mPos[2]));
    const f32 radius = headShape.mRadius * ZeVector3(h[0].x, h[0].y, h[0].z).length();
    // Every free joint of the tail, the tip among them, keeps out of it.
    for (u32 k = 1; k < playerBuild::kHairJointNum; ++k)
      deepest = std::max(deepest, radius - (chain->getJointWork(0)[k].mPos - centre).length());
  };
  // After him ahead, then round to his right.
  hold(kScanW, 150, watch);
  hold(kScanD, 150, watch);
  EXPECT_GT(lag, 3.0f) << "the tip keeps to its animated place";
  EXPECT_LT(deepest, 0.5f) << "the tail went into her head";
  // Her stop: her place still for ten frames running.
  u32 still = 0, stopped = 0;
  ZeVector3 last = partner->mPos;
  for (u32 i = 0; i < 600 && still < 10; ++i) {
    frame();
    watch(i);
    still = (partner->mPos - last).length() < 0.05f ? still + 1 : 0;
    last = partner->mPos;
    stopped = i;
  }
  ASSERT_EQ(still, 10u) << "she never stopped";
  // At rest: the tip's place about her head still for ten frames running,
  // within 3 s (180 frames) of the stop.
  const auto fromHead = [&] {
    const ZeMatrix& h = partner->getJoint(s32(headShape.mJointNo))->mWorldMat;
    return tipAt() - ZeVector3(h[3].x, h[3].y, h[3].z);
  };
  u32 calm = 0;
  ZeVector3 was = fromHead();
  for (u32 i = 0; i < 170 && calm < 10; ++i) {
    frame();
    watch(i);
    const ZeVector3 now = fromHead();
    calm = (now - was).length() < 0.1f ? calm + 1 : 0;
    was = now;
  }
  EXPECT_EQ(calm, 10u) << "the tail still swings 3 s after her stop (frame " << stopped << ")";
  EXPECT_LT(deepest, 0.5f) << "the tail went into her head at rest";
}

// Player 0 stands 200 behind the courtyard's low cover wall (x 200 to 700,
// z -700 to -670), the partner north of it: no straight way leads to him.
// The partner routes round the wall's west end, turning on the spot where
// its route bends, never stands in the wall's footprint and, within 15 s,
// rests within its follow range (220) of him, south of the wall.
TEST_F(Greyward5Flow, ThePartnerGoesRoundTheCoverWallToPlayerZeroBehindIt) {
  ASSERT_TRUE(playStageOneHundred());
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  runUntil([] { return false; }, 40);  // the start wait
  const ZeVector3 behind(450.0f, 0.0f, -900.0f);
  bool inWall = false, turned = false;
  f32 yawMin = partner->getAngle().y, yawMax = yawMin;
  u32 reached = 0;
  for (u32 i = 0; i < 450 && !reached; ++i) {
    leader->mPos = behind;
    frame();
    const ZeVector3 p = partner->mPos;
    inWall = inWall || (p.x > 200.0f && p.x < 700.0f && p.z > -700.0f && p.z < -670.0f);
    turned = turned || partner->mActionNo == 7 || partner->mActionNo == 8;
    yawMin = std::min(yawMin, partner->getAngle().y);
    yawMax = std::max(yawMax, partner->getAngle().y);
    if (std::hypot(p.x - behind.x, p.z - behind.z) <= 220.0f && p.z < -700.0f) reached = i;
  }
  EXPECT_FALSE(inWall) << "the partner stood in the wall";
  EXPECT_TRUE(reached) << "the partner at (" << partner->mPos.x << ", " << partner->mPos.z << "), yaw "
                       << partner->getAngle().y << ", action " << partner->mActionNo << ", turned " << turned;
  EXPECT_GT(yawMax - yawMin, 0.5f) << "the partner never turned";
}

// Player 0 goes down at the yard's far end, 1,700 from the partner at its
// start: with his down time still running he can be helped up, so the
// partner, the computer's, walks over to him (the leader's fall counts
// nobody out of play while his time runs) and stands within its follow
// range of him before his time is out.
TEST_F(Greyward5Flow, ThePartnerComesToPlayerZeroDownAtTheYardsFarEnd) {
  ASSERT_TRUE(playStageOneHundred());
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  runUntil([] { return false; }, 40);  // the start wait
  const ZeVector3 farEnd(-49.0f, 0.0f, 1402.0f);
  for (u32 i = 0; i < 10; ++i) {
    leader->mPos = farEnd;
    frame();
  }
  const ZeVector3 from = partner->mPos;
  ASSERT_GT(std::hypot(from.x - farEnd.x, from.z - farEnd.z), 1600.0f);
  leader->setLife(1);
  ASSERT_EQ(leader->mLife, 1);
  ASSERT_GT(leader->mDownTimer, 5.0f);
  const auto apart = [&] { return std::hypot(partner->mPos.x - leader->mPos.x, partner->mPos.z - leader->mPos.z); };
  const bool came = runUntil([&] { return apart() <= 220.0f; }, 900);
  EXPECT_TRUE(came) << "the partner at (" << partner->mPos.x << ", " << partner->mPos.z << "), "
                    << std::hypot(partner->mPos.x - from.x, partner->mPos.z - from.z) << " from its start; player 0 "
                    << (leader->isInactive() ? "counts" : "does not count") << " as out of play";
  EXPECT_EQ(leader->mLife, 1) << "his down time ran out first";
  EXPECT_GT(leader->mDownTimer, 0.0f);
}

// Player 0 goes down on stage 100; the computer partner helps him up by
// hand while his down time has enough left. A row per case: where he goes
// down (near the partner's start, or at the yard's far end), and whether he
// is down with his time as the rules give it, down with his time almost out
// (under the second the partner needs left on this stage), or dead.
struct ReviveCase {
  const char* mpName;
  ZeVector3 mAt;  // where player 0 stands when it happens
  s16 mLife;      // 1 down, 0 dead
  f32 mTimeLeft;  // his down time once down; below 0: as the rules give it
  bool mbHelped;
};
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.mpName; }
class Greyward5FlowRevive : public Greyward5Flow, public ::testing::WithParamInterface<ReviveCase> {};

// Helped: the partner comes, plays its treat (112) while he plays the
// treat's other half, and he is up at life 2 before his time runs out, with
// no treat, rescue or paired-view flag left, nobody out of play and the
// game's dying flag clear. Not helped: no treat starts; the downed one dies
// when his time runs out, the dead one stays dead, and the partner does not
// walk off.
TEST_P(Greyward5FlowRevive, ThePartnerHelpsADownedPlayerZeroUpWhileHisTimeAllows) {
  const ReviveCase& c = GetParam();
  ASSERT_TRUE(playStageOneHundred());
  // The humanoids would come for the downed player and the partner.
  removeStageEnemies();
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner && partner->getPartnerThink());
  runUntil([] { return false; }, 40);  // the start wait
  for (u32 i = 0; i < 10; ++i) {
    leader->mPos = c.mAt;
    frame();
  }
  const ZeVector3 from = partner->mPos;
  leader->setLife(c.mLife);
  ASSERT_EQ(leader->mLife, c.mLife);
  if (c.mLife == 1) {
    ASSERT_GT(leader->mDownTimer, 5.0f);
  }
  if (c.mTimeLeft >= 0.0f) leader->mDownTimer = c.mTimeLeft;
  constexpr s32 kTreat = 112;
  s32 treatAt = -1, upAt = -1;
  bool pairedHalf = false;
  for (s32 f = 0; f < 1500 && upAt < 0; ++f) {
    frame();
    if (treatAt < 0 && partner->mActionNo == kTreat) treatAt = f;
    pairedHalf = pairedHalf || leader->isEventActionOf(&cPlAction_pl_act_coop_treat_rec::DTI);
    if (leader->mLife > 1) upAt = f;
    if (!c.mbHelped && leader->mLife <= 0 && f > 300) break;
  }
  if (!c.mbHelped) {
    EXPECT_EQ(treatAt, -1) << "a treat started";
    EXPECT_FALSE(pairedHalf);
    EXPECT_LE(leader->mLife, 0);
    if (c.mLife == 0) {
      EXPECT_LT(std::hypot(partner->mPos.x - from.x, partner->mPos.z - from.z), 50.0f) << "the partner walked off";
    }
    return;
  }
  ASSERT_GE(treatAt, 0) << "no treat: the partner at (" << partner->mPos.x << ", " << partner->mPos.z << "), "
                        << std::hypot(partner->mPos.x - leader->mPos.x, partner->mPos.z - leader->mPos.z)
                        << " from player 0, think state " << partner->getPartnerThink()->mState << ", action "
                        << partner->mActionNo;
  EXPECT_TRUE(pairedHalf) << "player 0 never played the treat's other half";
  ASSERT_GE(upAt, 0) << "never up: life " << leader->mLife << ", partner action " << partner->mActionNo;
  EXPECT_EQ(leader->mLife, 2);
  EXPECT_GT(leader->mDownTimer, 0.0f) << "his time ran out first";
  // The treat's ends: both halves over, their flags down.
  const cNoxMainState* main = cNoxMainState::get();
  runUntil([&] {
    return partner->mActionNo != kTreat && !leader->isEventActionRunning() && !(main->getStatusFlag() & 0x200u);
  }, 600);
  EXPECT_NE(partner->mActionNo, kTreat);
  EXPECT_FALSE(leader->isEventActionRunning());
  EXPECT_EQ(sPlayer::get()->mFlag & 0x2u, 0u) << "the rescue flag";
  EXPECT_EQ(main->getStatusFlag() & 0x200u, 0u) << "the paired view's flag";
  EXPECT_EQ(main->getStatusFlag() & 0x20000000u, 0u) << "the dying flag";
  EXPECT_FALSE(leader->isInactive());
  EXPECT_EQ(leader->mLife, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Greyward5FlowRevive,
    ::testing::Values(ReviveCase{"NearThePartner", ZeVector3(0.0f, 0.0f, -100.0f), 1, -1.0f, true},
                      ReviveCase{"AtTheYardsFarEnd", ZeVector3(-49.0f, 0.0f, 1402.0f), 1, -1.0f, true},
                      ReviveCase{"WithHisTimeAlmostOut", ZeVector3(0.0f, 0.0f, -100.0f), 1, 0.5f, false},
                      ReviveCase{"Dead", ZeVector3(0.0f, 0.0f, -100.0f), 0, -1.0f, false}),
    [](const ::testing::TestParamInfo<ReviveCase>& info) { return std::string(info.param.mpName); });

// Stage 100's music follows its music map as the progress rises: the stage
// loop (request 170) from progress 0, the late loop (172) from 1200. What the
// capture output plays changes key with it: the stage loop's chords (D minor,
// B flat) hold F and no E over their first 3 s, the late loop's (E minor,
// C) E and no F, so the stage loop has faded out (its ending request).
TEST_F(Greyward5FlowSound, StageOneHundredsMusicChangesAsTheProgressRises) {
  ASSERT_TRUE(playStageOneHundred());
  // The humanoids' steps and calls would add to the notes the test measures.
  removeStageEnemies();
  ASSERT_NE(mpFactory->getDevice(), nullptr);
  const u32 channels = sSoundN::get()->getChannels();
  ASSERT_GT(channels, 0u);
  // The power of the three octaves of a note (from its lowest frequency) in
  // what is played over `frames` frames, the channels mixed.
  auto listen = [&](u32 frames, const f64 (&notes)[2]) {
    playedLevel();
    runUntil([] { return false; }, frames);
    const std::vector<s16> played = mpFactory->getDevice()->takeCapture();
    std::vector<f64> power;
    for (f64 low : notes) {
      f64 sum = 0;
      for (f64 hz = low; hz < low * 7.5; hz *= 2) {
        const f64 w = 2.0 * 3.14159265358979 * hz / 48000.0, c = 2.0 * std::cos(w);
        f64 s1 = 0, s2 = 0;
        for (size_t i = 0; i + channels <= played.size(); i += channels) {
          f64 x = 0;
          for (u32 k = 0; k < channels; ++k) x += played[i + k];
          const f64 s0 = x + c * s1 - s2;
          s2 = s1;
          s1 = s0;
        }
        sum += s1 * s1 + s2 * s2 - c * s1 * s2;
      }
      power.push_back(sum);
    }
    return std::pair<f64, f64>(power[0], power[1]);
  };
  constexpr f64 kEAndF[2] = {82.407, 87.307};
  ASSERT_TRUE(runUntil([] { return sNoxSoundMan::getCurrentBgm().mReqNo == 170; }, 120));
  const auto [stageE, stageF] = listen(180, kEAndF);
  EXPECT_GT(stageF, 4.0 * stageE) << "the stage loop's first bars";

  // The switch: the new loop starts two frames after the entry changes
  // (the old loop's ending, request 1, fades it meanwhile).
  auto streamPlays = [](s32 request) {
    for (u32 n = 0; n < sSoundN::get()->mStreamVoiceNum; ++n) {
      sSoundN::StreamVoice& voice = sSoundN::get()->getStreamVoice(n);
      if (voice.isLive() && voice.mPostedNo.load() == request) return true;
    }
    return false;
  };
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 1200;
  s32 switchedAt = -1, startedAt = -1;
  for (s32 f = 0; f < 30 && startedAt < 0; ++f) {
    frame();
    if (switchedAt < 0 && sNoxSoundMan::getCurrentBgm().mReqNo == 172) switchedAt = f;
    if (startedAt < 0 && streamPlays(172)) startedAt = f;
  }
  ASSERT_GE(switchedAt, 0) << "no switch to the late loop";
  EXPECT_EQ(startedAt, switchedAt + 2) << "the late loop's start";
  // The stage loop fades out over the late loop's first second.
  const auto [lateE, lateF] = listen(180, kEAndF);
  EXPECT_GT(lateE, 4.0 * lateF) << "the late loop's first bars";
}

// The players' push-out shapes come from their "oba" files. Player 0, set
// behind the partner on stage 100, walks into it with W: the partner makes
// way (it steps off ahead of a walking leader, and is pushed), never closer
// to him than their shapes allow, and he walks on past where it stood.
TEST_F(Greyward5Flow, PlayerZeroWalkingIntoThePartnerPushesItAside) {
  ASSERT_TRUE(playStageOneHundred());
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(player && partner);
  for (const uPlayer* p : {player, partner}) EXPECT_GT(p->mObjAdj.getNum(), 0u) << p->getDTI()->getName();
  // The partner settles behind player 0; he goes round it to stand 300
  // behind it (a move is swept from where a pawn stood).
  runUntil([] { return false; }, 90);
  const ZeVector3 stood = partner->mPos;
  for (const ZeVector3 at : {ZeVector3(stood.x - 200.0f, 0.0f, stood.z - 300.0f), ZeVector3(stood.x, 0.0f, stood.z - 300.0f)})
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = at;
      frame();
    }
  const ZeVector3 before = partner->mPos;
  f32 closest = 1e9f;
  hold(kScanW, 180, [&](u32) {
    closest = std::min(closest, std::hypot(player->mPos.x - partner->mPos.x, player->mPos.z - partner->mPos.z));
  });
  EXPECT_GT(closest, 30.0f) << "the players passed through each other";
  EXPECT_LT(closest, 80.0f) << "player 0 never reached the partner";
  EXPECT_GT(player->mPos.z, before.z + 100.0f) << "player 0 was stopped";
  EXPECT_GT(std::hypot(partner->mPos.x - before.x, partner->mPos.z - before.z), 50.0f) << "the partner made no way";
}

// Stage 100 keeps its goal list ("glp") for the map's goal marker: the
// goal in the back building's doorway, then the two point markers, all shown
// at the stage's progress.
TEST_F(Greyward5Flow, StageOneHundredKeepsItsGoalList) {
  ASSERT_TRUE(playStageOneHundred());
  const aStageBase* stage = aStageBase::getCurrent();
  ASSERT_NE(stage, nullptr);
  const rGoalPos* goals = stage->getGoalPos() ? stage->getGoalPos()->castTo<rGoalPos>() : nullptr;
  ASSERT_NE(goals, nullptr) << "stage 100's goal list";
  ASSERT_EQ(goals->getGoalNum(), 3u);
  const struct {
    ZeVector3 mPos;
    u8 mMark;
  } expected[] = {{{-1220, 0, 715}, 0}, {{300, 0, 0}, 1}, {{1200, 0, 600}, 1}};
  for (u32 n = 0; n < 3; ++n) {
    const cGoalPos* goal = goals->getGoal(n);
    ASSERT_NE(goal, nullptr) << n;
    EXPECT_EQ(goal->mPos, expected[n].mPos) << n;
    EXPECT_EQ(goal->mMarkType, expected[n].mMark) << n;
    EXPECT_TRUE(goal->isActive(1100)) << n;
  }
}

// Stage 100's scenario list as player 0 crosses its zones: the courtyard's
// cylinder sets game flag 2, the checkpoint's box at the far side fires its
// trigger (which writes the progress; a finished trigger leaves the list),
// and standing outside every zone does neither. (The live record's
// start-position field is taken by the rank points every frame, so the
// trigger itself is what is read.)
TEST_F(Greyward5Flow, PlayerZeroCrossingStageOneHundredsZonesSetsTheFlagAndTheCheckpoint) {
  ASSERT_TRUE(playStageOneHundred());
  aGame* game = sNoxArea::get()->isGameArea();
  ASSERT_TRUE(runUntil([&] { return !game->isPlayerStopped(0); }, 10)) << "the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cNoxMainState* nox = cNoxMainState::get();
  ASSERT_NE(nox, nullptr);
  auto standAt = [&](f32 x, f32 z) {
    for (u32 i = 0; i < 10; ++i) {
      player->mPos = ZeVector3(x, kFloorHeight, z);
      frame();
    }
  };
  ASSERT_FALSE(nox->checkGameFlag(stagetool::kCourtyardFlagNo)) << "set before the courtyard was reached";
  // The checkpoint triggers of the stage's list not yet fired.
  auto armedCheckpoints = [] {
    const SCE_AH_LIST* triggers = sScenario::get()->getAHList(0);
    u32 armed = 0;
    for (u32 n = 0; triggers && n < triggers->getEntryNum(); ++n)
      if (const cScenario* t = triggers->getAreaHit(n); t && t->getArg() && t->getArg()->castTo<cScenarioArg_CHP>())
        armed += !t->hasFired() && !t->isStatusDone();
    return armed;
  };
  ASSERT_EQ(armedCheckpoints(), 1u) << "fired before the checkpoint zone";
  // Outside every zone: beside the courtyard's circle, short of the
  // checkpoint's box.
  standAt(-600.0f, 700.0f);
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kCourtyardFlagNo)) << "outside the courtyard";
  EXPECT_EQ(armedCheckpoints(), 1u) << "outside the checkpoint";
  // Into the courtyard's circle (centre (0, 1000), radius 300).
  standAt(0.0f, 1000.0f);
  EXPECT_TRUE(nox->checkGameFlag(stagetool::kCourtyardFlagNo)) << "in the courtyard";
  EXPECT_EQ(armedCheckpoints(), 1u) << "the courtyard is no checkpoint";
  // Into the checkpoint's box (x -300 to 300, z 1300 to 1500).
  standAt(0.0f, 1400.0f);
  EXPECT_EQ(armedCheckpoints(), 0u) << "in the checkpoint at (" << player->mPos.x << ", " << player->mPos.z << ")";
}

// Stage 100's scenario prompt and machines: standing by the notice board
// offers player 0 its prompt; answered, it opens the notice in his window and
// holds him until Escape closes it. The corridor's trigger starts the stage
// task "s100_fsm01" (game flag 4), and the door's link has run "s100_fsm02"
// on its order set once the door was placed (game flag 3, then "Finish").
TEST_F(Greyward5Flow, StageOneHundredsNoticePromptOpensItsMessageAndTheCorridorAndDoorRunTheirMachines) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  aGame* game = sNoxArea::get()->isGameArea();
  sMessage* messages = sMessage::get();
  cNoxMainState* nox = cNoxMainState::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(game && messages && nox && player);
  EXPECT_TRUE(nox->checkGameFlag(FsmWriter::kDoorFlag)) << "the door's machine did not run";
  EXPECT_FALSE(nox->checkGameFlag(FsmWriter::kCorridorFlag)) << "set before the corridor";
  // The arrival line goes first.
  ASSERT_TRUE(runUntil([&] { return !messages->isMessageShown(0); }, 60 * 8));
  auto standAt = [&](f32 x, f32 z, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      player->mPos = ZeVector3(x, kFloorHeight, z);
      frame();
    }
  };
  auto noticePrompt = [] () -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n);
          b && b->mPlayer == 0 && b->mpObjectOwner && b->mpObjectOwner->castTo<cScenarioArg_Message>())
        return b;
    return nullptr;
  };
  standAt(-600.0f, 700.0f, 10);
  ASSERT_NE(noticePrompt(), nullptr) << "the notice's trigger makes no prompts";
  EXPECT_EQ(noticePrompt()->mActive, 0) << "offered away from the board";
  // By the board (the box from (-200, 200) to (200, 400)).
  standAt(0.0f, 300.0f, 1);
  ASSERT_TRUE(runUntil([&] { return noticePrompt()->mActive != 0; }, 10)) << "the notice's prompt is not offered";
  EXPECT_EQ(noticePrompt()->mKindNo, cScenarioArg_Message::kPromptPriority);
  noticePrompt()->execute(0);  // player 0 answers it
  ASSERT_TRUE(runUntil([&] { return messages->isShowingMessage(stagetool::kNoticeTable, 0, stagetool::kNoticeMessageId, 0); }, 10))
      << "the notice does not open";
  EXPECT_TRUE(game->isPlayerStopped(0)) << "the notice does not hold player 0";
  for (u32 i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(messages->isShowingMessage(stagetool::kNoticeTable, 0, stagetool::kNoticeMessageId, 0)) << "closed by itself";
  press(kScanEscape);
  ASSERT_TRUE(runUntil([&] { return !messages->isMessageShown(0) && !game->isPlayerStopped(0); }, 10))
      << "Escape does not close the notice";
  // Into the corridor's box (x 600 to 900, z -200 to 200).
  standAt(750.0f, 0.0f, 10);
  EXPECT_TRUE(nox->checkGameFlag(FsmWriter::kCorridorFlag)) << "the corridor's machine did not run";
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  EXPECT_NE(stage->getTaskCtrl()->findTask(FsmWriter::kCorridorMachine), nullptr);
}

// Stage 100's two placed humanoids three seconds into play: each alive,
// standing on the courtyard's floor within a stride of its place or of its
// way to its goto point, with its motion lists and montage loaded from the demo tree
// (every motion-list row with a path; the montage covers every number the
// humanoid draws).
TEST_F(Greyward5Flow, StageOneHundredsTwoHumanoidsStandOnTheFloorNearTheirPlaces) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  for (u32 i = 0; i < 180; ++i) frame();
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  std::vector<uEm10*> found;
  for (s32 n = 0; n < enemies->getWorkNum(); ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (uEm10* em = unit->castTo<uEm10>();
          em && (em->mSetGroup == stagetool::kStageEnemyList || em->mSetGroup == stagetool::kStageEnemyList2))
        found.push_back(em);
  // Lists 5 and 6 only: the crates' carriers wait elsewhere.
  // Enemy list 6's two humanoids stand at the yard's far corners, well
  // apart from list 5's places; they are looked at in the next test.
  ASSERT_EQ(found.size(), std::size(stagetool::kStageEnemyRows) + std::size(stagetool::kStageEnemyRows2));
  constexpr f32 kNear = 150.0f;
  for (const stagetool::StageEnemyRow& row : stagetool::kStageEnemyRows) {
    // One with a goto point may be on its way there: within a stride of
    // the line from its place to that point.
    const f32* to = row.mbGoto ? row.mGoto : row.mPos;
    const auto distanceToWay = [&](const uEm10* em) {
      const f32 dx = to[0] - row.mPos[0], dz = to[2] - row.mPos[2];
      const f32 length2 = dx * dx + dz * dz;
      const f32 t = length2 > 0.0f
                        ? std::clamp(((em->mPos.x - row.mPos[0]) * dx + (em->mPos.z - row.mPos[2]) * dz) / length2, 0.0f, 1.0f)
                        : 0.0f;
      return std::hypot(em->mPos.x - (row.mPos[0] + t * dx), em->mPos.z - (row.mPos[2] + t * dz));
    };
    const auto place = std::find_if(found.begin(), found.end(), [&](const uEm10* em) { return distanceToWay(em) < kNear; });
    ASSERT_NE(place, found.end()) << "no humanoid near (" << row.mPos[0] << ", " << row.mPos[2] << ")";
    const uEm10* em = *place;
    EXPECT_FALSE(em->isDead());
    // The list leaves the life to the class (the record's 1000 would replace it).
    EXPECT_EQ(em->mLife, 1500);
    EXPECT_EQ(em->mLifeMax, 1500);
    EXPECT_NEAR(em->mPos.y, kFloorHeight, 0.5f) << "at (" << em->mPos.x << ", " << em->mPos.z << ")";
    const uWork::ResourceRow* rows = const_cast<uEm10*>(em)->getResourceTable();
    for (u32 n = 0, list = 0; n < uEm10::kResourceNum; ++n) {
      if (rows[n].mpClass != &rMotionList::DTI) continue;
      if (rows[n].mpPath) {
        EXPECT_NE(em->mpMotionList[list], nullptr) << rows[n].mpPath;
      }
      ++list;
    }
    const rModelMontage* montage = em->mMontage.getAs<rModelMontage>();
    ASSERT_NE(montage, nullptr);
    EXPECT_EQ(montage->getMontageNum(), stagetool::kEnemyMontageNum);
    EXPECT_LT(u32(em->mMontageNo), stagetool::kEnemyMontageNum);
  }
}

// The placed humanoid standing within a stride of its row's place, or null.
uEm10* humanoidNear(const stagetool::StageEnemyRow& row) {
  sEnemy* enemies = sEnemy::get();
  for (s32 n = 0; enemies && n < enemies->getWorkNum(); ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (uEm10* em = unit->castTo<uEm10>(); em && std::hypot(em->mPos.x - row.mPos[0], em->mPos.z - row.mPos[2]) < 150.0f)
        return em;
  return nullptr;
}

// The current state of the pawn's own machine ("" without one).
std::string machineState(const uPawn* pawn) {
  const cFSMOrder* order = pawn->mpFsmOrder;
  const cAIFSM::State* state = order ? order->mAgent.getCurrentState() : nullptr;
  return state ? state->mStateName.getText() : "";
}

// The humanoid with a goto point walks there first: eight seconds into play
// it stands within a stride of it.
TEST_F(Greyward5Flow, StageOneHundredsSecondHumanoidWalksToItsGotoPoint) {
  ASSERT_TRUE(playStageOneHundredFree());
  const stagetool::StageEnemyRow& row = stagetool::kStageEnemyRows[1];
  ASSERT_TRUE(row.mbGoto);
  uEm10* walker = humanoidNear(row);
  ASSERT_NE(walker, nullptr);
  const auto toGoto = [&] { return std::hypot(walker->mPos.x - row.mGoto[0], walker->mPos.z - row.mGoto[2]); };
  const f32 start = toGoto();
  for (u32 i = 0; i < 480; ++i) frame();
  EXPECT_LT(toGoto(), 150.0f) << "from " << start << ", action " << walker->mActionNo << ", at (" << walker->mPos.x
                              << ", " << walker->mPos.z << ")";
}

// Player 0 stands in the first humanoid's search circle beside it (his
// partner following) for five seconds, once its scripted motion is done.
// Answers the humanoid, and the target player's angle off its facing.
struct SideNotice {
  uEm10* mpEnemy = nullptr;
  s32 mTarget = -1;
  f32 mFacingError = 0.0f;
};
SideNotice noticeFromTheSide(const std::function<void()>& frame) {
  SideNotice out;
  const stagetool::StageEnemyRow& row = stagetool::kStageEnemyRows[stagetool::kScriptedEnemyNo];
  uPlayer* player = sPlayer::get()->getPlayer(0);
  out.mpEnemy = humanoidNear(row);
  if (!player || !out.mpEnemy) return out;
  const ZeVector3 beside(row.mPos[0] + 0.6f * row.mSearchCircle, kFloorHeight, row.mPos[2]);
  for (u32 i = 0; i < 300; ++i) {
    player->mPos = beside;
    frame();
  }
  uEmIntel* intel = out.mpEnemy->getIntel();
  out.mTarget = intel ? intel->getTargetPlayerNo() : -1;
  if (const uPlayer* seen = out.mTarget >= 0 ? sPlayer::get()->getPlayer(out.mTarget) : nullptr) {
    const f32 toPlayer = std::atan2(seen->mPos.x - out.mpEnemy->mPos.x, seen->mPos.z - out.mpEnemy->mPos.z);
    out.mFacingError = std::fabs(cSub::wrapAngle(toPlayer - out.mpEnemy->getAngle().y));
  }
  return out;
}

TEST_F(Greyward5Flow, StageOneHundredsHumanoidNoticesAPlayerInItsSearchCircle) {
  ASSERT_TRUE(playStageOneHundredFree());
  const SideNotice seen = noticeFromTheSide([this] { frame(); });
  ASSERT_NE(seen.mpEnemy, nullptr);
  EXPECT_TRUE(seen.mTarget == 0 || seen.mTarget == 1) << "no player noticed: " << seen.mTarget;
}

// The humanoid turns by its turn motion's root movement until it faces the
// player it noticed.
TEST_F(Greyward5Flow, StageOneHundredsHumanoidTurnsToFaceThePlayerItNoticed) {
  ASSERT_TRUE(playStageOneHundredFree());
  const SideNotice seen = noticeFromTheSide([this] { frame(); });
  ASSERT_NE(seen.mpEnemy, nullptr);
  ASSERT_GE(seen.mTarget, 0);
  EXPECT_LT(seen.mFacingError, 0.6f) << "yaw " << seen.mpEnemy->getAngle().y << ", action " << seen.mpEnemy->mActionNo;
}

// Player 0 stands still a stride before the humanoid with a goto point
// once it has walked there, facing it: within twenty seconds it notices
// him, comes at him with a catch or a strike of its bare hands, and his
// life falls by what its attack nodes land (the other humanoids are
// removed, so only this one can reach him).
TEST_F(Greyward5Flow, AStageOneHundredHumanoidCatchesPlayerZeroBeforeItAndHisLifeFalls) {
  ASSERT_TRUE(playStageOneHundredFree());
  const stagetool::StageEnemyRow& row = stagetool::kStageEnemyRows[1];
  uEm10* attacker = humanoidNear(row);
  ASSERT_NE(attacker, nullptr);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* e = sEnemy::get()->getWork(n); e && e != attacker) e->kill();
  for (u32 i = 0; i < 480; ++i) frame();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const s32 life = player->mLife;
  ASSERT_GT(life, 0);
  const f32 facing = attacker->getAngle().y;
  constexpr f32 kStride = 150.0f;
  player->mPos = ZeVector3(attacker->mPos.x + kStride * std::sin(facing), kFloorHeight,
                           attacker->mPos.z + kStride * std::cos(facing));
  player->setAngleY(cSub::wrapAngle(facing + cSub::kPi));
  // The catches (151, 152) and the body strikes (43-47): the bare hands' attacks.
  const auto attacking = [&] {
    const s32 no = attacker->mActionNo;
    return no == 151 || no == 152 || (no >= 43 && no <= 47);
  };
  bool attacked = false;
  std::vector<s32> actions;
  const bool hurt = runUntil([&] {
    attacked = attacked || attacking();
    if (actions.empty() || actions.back() != attacker->mActionNo) actions.push_back(attacker->mActionNo);
    return player->mLife < life;
  }, 1200);
  std::ostringstream seen;
  for (const s32 no : actions) seen << ' ' << no;
  EXPECT_TRUE(attacked) << "its actions:" << seen.str();
  EXPECT_TRUE(hurt) << "life " << player->mLife << ", its actions:" << seen.str();
  EXPECT_GT(player->mLife, 0) << "one catch or strike does not kill him";
}

// Stage 100's second fixed machine hands the first humanoid its own
// machine: it plays list 8's walk through "Motion" on layer 0, and once the
// motion has reported its end the machine moves on to "Normal".
TEST_F(Greyward5Flow, StageOneHundredsScriptedHumanoidPlaysItsMotionAndReportsItsEnd) {
  ASSERT_TRUE(playStageOneHundredFree());
  const stagetool::StageEnemyRow& row = stagetool::kStageEnemyRows[stagetool::kScriptedEnemyNo];
  uEm10* scripted = humanoidNear(row);
  ASSERT_NE(scripted, nullptr);
  const auto stateName = [&] { return machineState(scripted); };
  const u32 walk = stagetool::kEnemyWalkList * 256 + stagetool::kEnemyWalkMotion;
  bool played = false;
  for (u32 i = 0; i < 600 && stateName() != stagetool::kScriptedDoneState; ++i) {
    frame();
    played = played || (stateName() == stagetool::kScriptedMotionState && scripted->mMotion[0].mMotionNo == walk);
  }
  ASSERT_NE(scripted->mpFsmOrder, nullptr) << "the fixed machine gave it no machine";
  EXPECT_STREQ(scripted->mpFsmOrder->getMachineName(), stagetool::kScriptedEnemyMachine);
  EXPECT_TRUE(played) << "the walk never played while the machine waited for it";
  EXPECT_EQ(stateName(), stagetool::kScriptedDoneState) << "the motion's end never reported";
}

// Stage 100's enemy list 6 three seconds into play: the humanoid placed with
// the torch holds it with its flame object on joint 13 at the flame's place,
// and the one placed with montage number 100 keeps that number, which names
// no entry of its montage: it shows the parts of keys 1 and 14 as every other
// humanoid does (a character's hundreds hide no keys).
TEST_F(Greyward5Flow, StageOneHundredsTorchBearerHasItsFlameAndMontageHundredAppliesNoEntry) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  for (u32 i = 0; i < 180; ++i) frame();
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  const auto nearest = [&](const f32* at) {
    uEm10* best = nullptr;
    f32 bestDistance = 300.0f;
    for (s32 n = 0; n < enemies->getWorkNum(); ++n) {
      uNoxModel* unit = enemies->getWork(n);
      uEm10* em = unit ? unit->castTo<uEm10>() : nullptr;
      if (!em) continue;
      const f32 distance = std::hypot(em->mPos.x - at[0], em->mPos.z - at[2]);
      if (distance < bestDistance) best = em, bestDistance = distance;
    }
    return best;
  };
  const stagetool::StageDressedEnemyRow& torchRow = stagetool::kStageEnemyRows2[0];
  const stagetool::StageDressedEnemyRow& hiddenRow = stagetool::kStageEnemyRows2[1];
  ASSERT_EQ(torchRow.mArmId, stagetool::kTorchArmId);
  ASSERT_EQ(hiddenRow.mMontageNo, 100u);
  uEm10* bearer = nearest(torchRow.mPlace.mPos);
  uEm10* hidden = nearest(hiddenRow.mPlace.mPos);
  ASSERT_TRUE(bearer && hidden) << "a humanoid of list 6 is missing";
  // The torch.
  EXPECT_EQ(bearer->mWepId, stagetool::kTorchArmId);
  ASSERT_NE(bearer->mpWeapon.get(), nullptr) << "the torch was not made";
  uPawn* flame = bearer->mpSubWeapon.get();
  ASSERT_NE(flame, nullptr) << "the torch carries no flame";
  EXPECT_TRUE(flame->isKindOf(&uOm1206::DTI));
  EXPECT_EQ(flame->getParent(), bearer);
  EXPECT_EQ(flame->mParentNo, 13);
  // The set-up's place (-3, -1, 0) in the joint's space holds: the stage's
  // push-out leaves a carried object alone.
  EXPECT_EQ(flame->mPos.x, -3.0f);
  EXPECT_EQ(flame->mPos.y, -1.0f);
  EXPECT_EQ(flame->mPos.z, 0.0f);
  EXPECT_NE(flame->getState(), cUnit::kStateKill);
  // The left-handed bearer holds the torch up in its left hand (item hand
  // 13, the hand joint's child) and the flame burns on its head.
  uPawn* torch = bearer->mpWeapon.get();
  EXPECT_EQ(torch->mParentNo, 13);
  // The stage's push-out leaves the held torch at its grip too.
  EXPECT_EQ(torch->mPos.y, 0.0f);
  const ZeMatrix& leftHand = bearer->getJointMatrix(43);
  const ZeVector3 grip(torch->mWorldMat.m[3].x, torch->mWorldMat.m[3].y, torch->mWorldMat.m[3].z);
  const ZeVector3 palm(leftHand.m[3].x, leftHand.m[3].y, leftHand.m[3].z);
  EXPECT_LT((grip - palm).length(), 12.0f) << "the torch is not in the left hand";
  const ZeVector3 shaft(torch->mWorldMat.m[2].x, torch->mWorldMat.m[2].y, torch->mWorldMat.m[2].z);
  EXPECT_GT(shaft.y, 0.8f * shaft.length()) << "the torch does not stand up";
  const ZeVector3 head = grip + shaft * (heldModels::kTorchTip / shaft.length());
  const ZeVector3 burning = flame->mWorldMat.transformPoint(
      ZeVector3(heldModels::kFlameBase[0], heldModels::kFlameBase[1], heldModels::kFlameBase[2]));
  EXPECT_LT((burning - head).length(), 4.0f) << "the flame is not on the torch's head";
  // The montage's hundreds.
  EXPECT_EQ(hidden->mMontageNo, 100);
  EXPECT_TRUE(hidden->getPartDisp(1)) << "the body itself is shown";
  EXPECT_TRUE(hidden->getPartDisp(stagetool::kEnemyKeyPart1));
  EXPECT_TRUE(hidden->getPartDisp(stagetool::kEnemyKeyPart14));
  EXPECT_TRUE(bearer->getPartDisp(stagetool::kEnemyKeyPart1));
  EXPECT_TRUE(bearer->getPartDisp(stagetool::kEnemyKeyPart14));
}

// Stage 100's banner is a scrolling model: its standard material's first UV
// offset runs at the banner's speed times each frame's delta factor.
// Stage 100's pool: the reflective water unit over the basin, and in each
// frame at the HIGH water quality its two image passes on sub-scenes of
// their own, each scene draw in them clipped to its side of the surface
// (the reflection keeps what is above the water, the refraction what is
// below it, each past the clip height), and the surface's depth draw and
// its colour draw with both images (variation 3); at LOW no image pass and
// the colour draw of variation 0.
TEST_F(Greyward5Flow, StageOneHundredsPoolDrawsItsTwoImagesAndItsSurface) {
  ASSERT_TRUE(playStageOneHundred());
  const auto* pool = static_cast<const uRefWater*>(liveUnitOnAnyLine(uRefWater::DTI));
  ASSERT_NE(pool, nullptr) << "no reflective water on the stage";
  EXPECT_EQ(pool->mPos.x, courtyard::kPoolX0);
  EXPECT_EQ(pool->mPos.y, courtyard::kPoolWater);
  EXPECT_EQ(pool->mPos.z, courtyard::kPoolZ0);
  EXPECT_EQ(pool->mSizeX, courtyard::kPoolX1 - courtyard::kPoolX0);
  EXPECT_EQ(pool->mSizeZ, courtyard::kPoolZ1 - courtyard::kPoolZ0);
  EXPECT_EQ(pool->mWaveHeight, stagetool::kPoolWaveHeight);
  ASSERT_TRUE(pool->mpNormalTex && pool->mBelow.mpTex);
  EXPECT_STREQ(pool->mpNormalTex->getPath(), stagetool::kPoolNormalMap);
  EXPECT_STREQ(pool->mBelow.mpTex->getPath(), stagetool::kPoolCaustics);
  EXPECT_TRUE(pool->mBelow.mEnable);

  const cTrans::Technique* technique = sShader::get()->getTechnique(pool->getTechniqueId());
  ASSERT_NE(technique, nullptr) << "the water's technique is not in the system package";
  const auto pixelOf = [&](u32 pass, u32 variation) -> const cTrans::Technique::Shader* {
    u32 word = 0;
    if (!technique->getPipeline(pass, variation, &word)) return nullptr;
    const u32 at = cTrans::Technique::pixelIndex(word);
    return at < technique->mPixelShader.size() ? &technique->mPixelShader[at] : nullptr;
  };
  const f32 h = pool->mPos.y, clip = pool->mClipHeight;
  struct Seen {
    u32 mReflections = 0, mRefractions = 0, mScenes[2] = {0, 0};
    u32 mAboveClipped = 0, mBelowClipped = 0, mDepth = 0, mColour[8] = {};
  };
  const auto look = [&] {
    Seen seen;
    frame();
    sRender::get()->finishTranslation();
    const gpu::Buffer* grid = pool->mpVertexBuffer ? pool->mpVertexBuffer->mpVertexBuffer : nullptr;
    forEachRecord([&](u32 code, const void* record) {
      if (code == CMD_PASS) {
        const auto* pass = static_cast<const cTransPass*>(record);
        if (pass->mEnd || !pass->mpName) return;
        if (std::strcmp(pass->mpName, uRefWater::kReflectionPassName) == 0)
          seen.mScenes[0] = pass->mSubScene, ++seen.mReflections;
        if (std::strcmp(pass->mpName, uRefWater::kRefractionPassName) == 0)
          seen.mScenes[1] = pass->mSubScene, ++seen.mRefractions;
        return;
      }
      if (code != CMD_DRAW_INDEXED) return;
      const auto* draw = static_cast<const cTrans::DrawHeader*>(record);
      if (draw->mpStream && (draw->mpStream->mClipFlags & 1)) {
        const f32* p = draw->mpStream->mClipPlane;
        seen.mAboveClipped += p[0] == 0 && p[1] == 1 && p[2] == 0 && std::fabs(p[3] - (clip - h)) < 1e-4f;
        seen.mBelowClipped += p[0] == 0 && p[1] == -1 && p[2] == 0 && std::fabs(p[3] - (h + clip)) < 1e-4f;
      }
      if (!draw->mpShader || draw->mpShader->mpTechnique != technique || !draw->mpStream ||
          draw->mpStream->mStream[0].mpBuffer != grid)
        return;
      seen.mDepth += draw->mpShader->mpPixelShader == pixelOf(uRefWater::kPassDepth, 0);
      for (u32 v = 0; v < 8; ++v) seen.mColour[v] += draw->mpShader->mpPixelShader == pixelOf(uRefWater::kPassAbove, v);
    });
    return seen;
  };

  for (u32 f = 0; f < 2; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    const Seen seen = look();
    EXPECT_EQ(seen.mReflections, 1u);
    EXPECT_EQ(seen.mRefractions, 1u);
    EXPECT_EQ(seen.mScenes[1], seen.mScenes[0] + 1) << "the images' sub-scenes";
    EXPECT_GT(seen.mAboveClipped, 0u) << "no scene draw clipped to above the water";
    EXPECT_GT(seen.mBelowClipped, 0u) << "no scene draw clipped to below the water";
    EXPECT_EQ(seen.mDepth, 1u);
    EXPECT_EQ(seen.mColour[3], 1u);
  }

  sShader* shaders = sShader::get();
  const u32 quality = shaders->getWaterQuality();
  shaders->setWaterQuality(0);
  const Seen low = look();
  shaders->setWaterQuality(quality);
  EXPECT_EQ(low.mReflections + low.mRefractions, 0u);
  EXPECT_EQ(low.mDepth, 1u);
  EXPECT_EQ(low.mColour[0], 1u);
  EXPECT_EQ(low.mColour[3], 0u);
}

// Stage 100's fountain and sea: past its first frame the interactive water
// steps its waves and renders both maps into passes of their own in every
// frame, then draws its grid as one strip of every index; the sea draws its
// grid, placed at its corner beyond the north wall.
TEST_F(Greyward5Flow, StageOneHundredsFountainStepsItsWavesAndTheSeaDraws) {
  ASSERT_TRUE(playStageOneHundred());
  const auto* fountain = static_cast<const uInteractiveWater*>(liveUnitOnAnyLine(uInteractiveWater::DTI));
  const auto* sea = static_cast<const uOceanWater*>(liveUnitOnAnyLine(uOceanWater::DTI));
  ASSERT_NE(fountain, nullptr) << "no interactive water on the stage";
  ASSERT_NE(sea, nullptr) << "no sea on the stage";
  EXPECT_FLOAT_EQ(fountain->mPos.y, courtyard::kFountainWater);
  EXPECT_FLOAT_EQ(sea->mPos.y, stagetool::kSeaLevel);
  EXPECT_FLOAT_EQ(sea->mPos.z, courtyard::kHalfZ + courtyard::kWallThick);
  // The stage sets the grid through the sea's "Divide Num": 49 x 25 vertices.
  EXPECT_STREQ(aS100::kSeaUnitName, stagetool::kSeaName);
  EXPECT_EQ(sea->mDivideX, aS100::kSeaDivideX);
  EXPECT_EQ(sea->mDivideZ, aS100::kSeaDivideZ);
  EXPECT_EQ(sea->getIndexNum(), 2398u);
  ASSERT_NE(fountain->mpMaskTexture, nullptr);
  ASSERT_NE(fountain->mpShader, nullptr);
  for (u32 f = 0; f < 2; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    frame();
    sRender::get()->finishTranslation();
    EXPECT_FALSE(fountain->isInitPending());
    u32 updates = 0, refractions = 0, reflections = 0, strips = 0, seaDraws = 0;
    const gpu::Buffer* mesh = fountain->mpMeshVertexBuffer ? fountain->mpMeshVertexBuffer->mpVertexBuffer : nullptr;
    const gpu::Buffer* grid = sea->mpMeshVertexBuffer ? sea->mpMeshVertexBuffer->mpVertexBuffer : nullptr;
    forEachRecord([&](u32 code, const void* record) {
      if (code == CMD_PASS) {
        const auto* pass = static_cast<const cTransPass*>(record);
        if (pass->mEnd || !pass->mpName) return;
        updates += std::strcmp(pass->mpName, uInteractiveWater::kUpdatePassName) == 0;
        refractions += std::strcmp(pass->mpName, uInteractiveWater::kRefractionPassName) == 0;
        reflections += std::strcmp(pass->mpName, uInteractiveWater::kReflectionPassName) == 0;
        return;
      }
      if (code != CMD_DRAW_INDEXED) return;
      const auto* draw = static_cast<const cTransDrawIndexed*>(record);
      if (!draw->mpStream) return;
      if (mesh && draw->mpStream->mStream[0].mpBuffer == mesh)
        strips += (draw->mTopologyCount >> 8) == uInteractiveWater::kMeshIndexNum;
      if (grid && draw->mpStream->mStream[0].mpBuffer == grid) ++seaDraws;
    });
    EXPECT_GE(updates, 1u);
    EXPECT_EQ(refractions, reflections);
    EXPECT_EQ(refractions, strips) << "each surface drawn comes with its two maps";
    EXPECT_GE(seaDraws + strips, 1u) << "neither the fountain nor the sea in view";
  }
}

// Stage 100's gutter: its model's eight lengths all load (none refused for
// its streams) in four runs, two pairs joined on the length before them;
// each frame the flowing water draws the model's runs that are in view,
// blended in the transparent pass, the flowing lengths (with their second
// vertex stream) in the technique's pass 0 and the drain's in pass 1.
TEST_F(Greyward5Flow, StageOneHundredsGutterLoadsItsEightLengthsInFourRuns) {
  ASSERT_TRUE(playStageOneHundred());
  const auto* gutter = static_cast<const uFlowingWater*>(liveUnitOnAnyLine(uFlowingWater::DTI));
  ASSERT_NE(gutter, nullptr) << "no flowing water on the stage";
  ASSERT_NE(gutter->mpShaderPackage, nullptr);
  ASSERT_NE(gutter->mpNormalMap, nullptr);
  const rModel* model = gutter->getModel();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->mPrimitive.size(), size_t(stagetool::kGutterLengths));
  u32 runs = 0;
  for (const rModel::Primitive& p : model->mPrimitive) {
    EXPECT_FALSE(p.mbRefused);
    runs += (p.mFlags & uFlowingWater::kJoinMask) != uFlowingWater::kJoinMask;
  }
  EXPECT_EQ(runs, 4u);
  const gpu::Buffer* vertices = model->mpVertexBuffer ? model->mpVertexBuffer->mpVertexBuffer : nullptr;
  const gpu::Buffer* second = model->mpVertexBuffer2 ? model->mpVertexBuffer2->mpVertexBuffer : nullptr;
  ASSERT_NE(vertices, nullptr);
  ASSERT_NE(second, nullptr) << "the flowing lengths' second stream is not loaded";
  const u32 drainFrom = stagetool::kGutterLengths - stagetool::kGutterDrainLengths;
  const u32 drainIndex = model->mPrimitive[drainFrom].mIndexFirst;
  const cTrans::Technique* technique = sShader::get()->getTechnique(gutter->getTechniqueId());
  ASSERT_NE(technique, nullptr) << "the flowing water's technique is not loaded";
  const auto pixelOf = [&](u32 pass) -> const cTrans::Technique::Shader* {
    u32 word = 0;
    if (!technique->getPipeline(pass, 0, &word)) return nullptr;
    const u32 at = cTrans::Technique::pixelIndex(word);
    return at < technique->mPixelShader.size() ? &technique->mPixelShader[at] : nullptr;
  };
  ASSERT_NE(pixelOf(0), pixelOf(1));
  // Player 0's camera held north-west of the gutter, looking south along it
  // to the drain.
  uCameraCtrl* camera = sPlayer::get()->getPlayer(0) ? sPlayer::get()->getPlayer(0)->getCameraCtrl() : nullptr;
  ASSERT_NE(camera, nullptr);
  using namespace stagetool;
  camera->mQFPS.mForceEye = ZeVector3(kGutterX0 - 300.0f, 300.0f, kGutterZ1 + 100.0f);
  camera->mQFPS.mForceTarget = ZeVector3(kGutterX0 + 50.0f, 0.0f, kGutterZ0 + 100.0f);
  u32 passes[2] = {};
  for (u32 f = 0; f < 3; ++f) {
    camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
    frame();
    sRender::get()->finishTranslation();
    u32 draws = 0;
    forEachRecord([&](u32 code, const void* record) {
      if (code != CMD_DRAW_INDEXED) return;
      const auto* draw = static_cast<const cTransDrawIndexed*>(record);
      if (!draw->mpStream || draw->mpStream->mStream[0].mpBuffer != vertices) return;
      ++draws;
      EXPECT_EQ(draw->mBlendWord, uFlowingWater::kBlendWord);
      const bool drain = draw->mStartIndex >= drainIndex;
      ASSERT_NE(draw->mpShader, nullptr);
      EXPECT_EQ(draw->mpShader->mpPixelShader, pixelOf(drain ? 1 : 0)) << "a length drawn in the other pass";
      // Only the flowing lengths read the second stream.
      EXPECT_EQ(draw->mpStream->mStream[1].mpBuffer == second, !drain);
      ++passes[drain ? 1 : 0];
    });
    EXPECT_LE(draws, 4u) << "a joined pair drawn apart";
  }
  camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 0;
  EXPECT_GT(passes[0], 0u) << "no flowing length drawn in pass 0";
  EXPECT_GT(passes[1], 0u) << "the drain is not drawn in pass 1";
}

// Stage 114's dock water: each frame the flat water draws its refraction
// image in a pass of its own, and its height follows the tide.
TEST_F(Greyward5Flow, TheSecondStagesDockWaterRefractsAndRisesWithTheTide) {
  ASSERT_TRUE(playSecondStage());
  auto* water = static_cast<uFlatWater*>(liveUnitOnAnyLine(uFlatWater::DTI));
  ASSERT_NE(water, nullptr) << "no flat water on the stage";
  EXPECT_FLOAT_EQ(water->mPos.y, courtyard::kDockTop + stagetool::kDockFloodDepth);
  water->mTimer = 0.0f;
  const f32 start = water->mWorld.m[3].y;
  for (u32 f = 0; f < 2; ++f) {
    frame();
    sRender::get()->finishTranslation();
    u32 refractions = 0;
    forEachRecord([&](u32 code, const void* record) {
      if (code != CMD_PASS) return;
      const auto* pass = static_cast<const cTransPass*>(record);
      if (!pass->mEnd && pass->mpName) refractions += std::strcmp(pass->mpName, uFlatWater::kRefractionPassName) == 0;
    });
    EXPECT_GE(refractions, 1u);
  }
  // A tenth of the cycle on: the surface has risen by sin(0.2 pi) of the tide.
  water->mTimer = 0.1f / stagetool::kDockTideFreq - 0.01f;
  frame();
  EXPECT_NEAR(water->mWorld.m[3].y - water->mPos.y, stagetool::kDockTideAmp * std::sin(0.2f * 3.1415927f), 0.1f);
  EXPECT_NE(water->mWorld.m[3].y, start);
}

TEST_F(Greyward5Flow, StageOneHundredsBannerScrollsItsPicture) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* banner = static_cast<uScrModelUV*>(liveUnitOnAnyLine(uScrModelUV::DTI));
  ASSERT_NE(banner, nullptr) << "no scrolling model on the stage";
  ASSERT_NE(banner->mpModel, nullptr) << "the banner has no model";
  EXPECT_FLOAT_EQ(banner->mSpeedUV0.x, stagetool::kBannerSpeedU);
  ASSERT_GT(banner->mMaterialNum, 0u);
  auto* material = banner->mpMaterial[0] ? banner->mpMaterial[0]->castTo<cMaterialStandard>() : nullptr;
  ASSERT_NE(material, nullptr);
  const f32 before = material->mUVScroll.x;
  f32 delta = 0.0f;
  for (u32 i = 0; i < 60; ++i) {
    frame();
    delta += banner->mDeltaTime;
  }
  // A second of frames: a fifth of the picture.
  EXPECT_NEAR(delta * stagetool::kBannerSpeedU, 0.2f, 0.02f);
  EXPECT_NEAR(material->mUVScroll.x - before, delta * stagetool::kBannerSpeedU, 0.01f);
  EXPECT_EQ(material->mUVScroll.y, 0.0f);
}

// Stage 100's banner is cloth: its cloth unit holds the banner and its
// definition, and the sheet's lowest joints follow the rod's sway loosely
// (their offset from the rod keeps changing) while never leaving 1.5
// column lengths of their pins, which the rod carries.
TEST_F(Greyward5Flow, StageOneHundredsBannerSwingsAsClothBelowItsSwayingRod) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* cloth = static_cast<uCloth*>(liveUnitOnAnyLine(uCloth::DTI));
  ASSERT_NE(cloth, nullptr) << "no cloth on the stage";
  auto* banner = static_cast<uScrModelUV*>(liveUnitOnAnyLine(uScrModelUV::DTI));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(cloth->getModel(), banner);
  ASSERT_NE(cloth->getInfoFile(), nullptr);
  ASSERT_EQ(cloth->getChainNum(), bannerModel::kColumns);
  using bannerModel::columnJoint;
  constexpr u32 kLowest = bannerModel::kRows - 1;
  const f32 columnLength = f32(kLowest) * (stagetool::kBannerRect[3] - stagetool::kBannerRect[2]) / bannerModel::kRows;
  const auto at = [&](u32 number) {
    const uModel::Joint* joint = banner->getJoint(s32(number));
    return joint ? ZeVector3(joint->mWorldMat[3].x, joint->mWorldMat[3].y, joint->mWorldMat[3].z) : ZeVector3();
  };
  ASSERT_NE(banner->getJoint(bannerModel::kRodJoint), nullptr);
  f32 rodLow = 1e9f, rodHigh = -1e9f;
  f32 offsetLow[bannerModel::kColumns], offsetHigh[bannerModel::kColumns];
  std::fill(std::begin(offsetLow), std::end(offsetLow), 1e9f);
  std::fill(std::begin(offsetHigh), std::end(offsetHigh), -1e9f);
  // Half a cycle of the sway (its 90 frames run at half the frame rate):
  // the rod crosses from one side to the other.
  for (u32 i = 0; i < 90 && !HasFailure(); ++i) {
    frame();
    const ZeVector3 rod = at(bannerModel::kRodJoint);
    rodLow = std::min(rodLow, rod.x);
    rodHigh = std::max(rodHigh, rod.x);
    for (u32 c = 0; c < bannerModel::kColumns; ++c) {
      const ZeVector3 pin = at(columnJoint(c, 0)), low = at(columnJoint(c, kLowest));
      ASSERT_FALSE(std::isnan(low.x) || std::isnan(low.y)) << "column " << c << ", frame " << i;
      EXPECT_LE((low - pin).length(), 1.5f * columnLength) << "column " << c << ", frame " << i;
      EXPECT_LT(low.y, pin.y) << "column " << c << " does not hang, frame " << i;
      offsetLow[c] = std::min(offsetLow[c], low.x - rod.x);
      offsetHigh[c] = std::max(offsetHigh[c], low.x - rod.x);
    }
  }
  EXPECT_GT(rodHigh - rodLow, bannerModel::kSwayAcross) << "the rod does not sway";
  for (u32 c = 0; c < bannerModel::kColumns; ++c) {
    std::cout << "column " << c << ": the lowest joint's offset from the rod across " << offsetLow[c] << " to "
              << offsetHigh[c] << "\n";
    EXPECT_GT(offsetHigh[c] - offsetLow[c], 2.0f) << "column " << c << " hangs rigidly from the rod";
  }
}

// Stage 100's crowd: the nest's actor model runs its path list's crawlers
// (path models on the written "pth" path) round the nest, each on the path
// and moving along it, the faster ones ahead; scattered (as the control's
// fragment event does), they leave the path.
TEST_F(Greyward5Flow, StageOneHundredsCrawlersRunRoundTheirNestAndScatter) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* crowd = static_cast<uNoxActorModel*>(liveUnitOnAnyLine(uNoxActorModel::DTI));
  ASSERT_NE(crowd, nullptr) << "no crowd on the stage";
  ASSERT_NE(crowd->mpModel, nullptr) << "the nest has no model";
  EXPECT_STREQ(crowd->mpModel->getPath(), stagetool::kCrowdNestModel);
  ASSERT_NE(crowd->mPathControl.getPathList(), nullptr) << "the path list did not load";
  ASSERT_EQ(crowd->mPathControl.getUnitNum(), stagetool::kCrowdNum);
  const ZeVector3 nest(stagetool::kCrowdPos[0], stagetool::kCrowdPos[1], stagetool::kCrowdPos[2]);
  std::vector<ZeVector3> before;
  for (u32 i = 0; i < stagetool::kCrowdNum; ++i) {
    SCOPED_TRACE(i);
    uPathModel* crawler = crowd->mPathControl.getUnit(i);
    ASSERT_NE(crawler, nullptr);
    ASSERT_NE(crawler->getPath(), nullptr) << "no path";
    ASSERT_NE(crawler->mpModel, nullptr) << "no crawler model";
    EXPECT_EQ(crawler->mJointNum, heldModels::kCrawlerJointNum);
    EXPECT_EQ(crawler->getParentModel(), crowd);
    before.push_back(crawler->mPos);
  }
  for (u32 n = 0; n < 30; ++n) frame();
  u32 following = 0;
  for (u32 i = 0; i < stagetool::kCrowdNum; ++i) {
    SCOPED_TRACE(i);
    uPathModel* crawler = crowd->mPathControl.getUnit(i);
    following += crawler->mRno1 == uPathModel::kStateFollow;
    const ZeVector3 head(crawler->mWorldMat[3].x, crawler->mWorldMat[3].y, crawler->mWorldMat[3].z);
    const f32 out = std::hypot(head.x - nest.x, head.z - nest.z);
    EXPECT_GT(out, 0.8f * stagetool::kCrowdRadius) << "off the path round the nest";
    EXPECT_LT(out, 1.2f * stagetool::kCrowdRadius) << "off the path round the nest";
    EXPECT_GT((crawler->mPos - before[i]).length(), 10.0f) << "the crawler does not run";
  }
  EXPECT_EQ(following, stagetool::kCrowdNum);
  EXPECT_GT(crowd->mPathControl.getUnit(stagetool::kCrowdNum - 1)->mCursor[0],
            crowd->mPathControl.getUnit(0)->mCursor[0] + 5.0f)
      << "the crawlers do not spread out by their speeds";
  crowd->mPathControl.startScatter(2.0f, 0.0f, 5.0f, 5.0f, 1.0f);
  for (u32 n = 0; n < 60; ++n) frame();
  u32 off = 0;
  for (u32 i = 0; i < stagetool::kCrowdNum; ++i)
    if (uPathModel* crawler = crowd->mPathControl.getUnit(i)) off += crawler->mRno1 != uPathModel::kStateFollow;
  EXPECT_GT(off, 0u) << "no crawler left the path";
}

// Stage 100's lamp hangs from the beam over the back building's door through
// a parent-connect unit: the unit finds the beam by its name, the lamp (its
// child) hangs under the beam's end, and hides and shows again with the beam.
TEST_F(Greyward5Flow, StageOneHundredsLampHangsFromTheBeamAndHidesWithIt) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* connect = static_cast<uParentConnect*>(liveUnitOnAnyLine(uParentConnect::DTI));
  ASSERT_NE(connect, nullptr) << "no parent-connect unit on the stage";
  // The lamp: the model unit hung on the connect unit.
  uModel* lamp = nullptr;
  for (u32 line = 0; line < sUnit::kLineNum && !lamp; ++line)
    for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit && !lamp; unit = unit->mpNext)
      if (unit->getDTI() == &uModel::DTI && static_cast<uModel*>(unit)->getParent() == connect)
        lamp = static_cast<uModel*>(unit);
  ASSERT_NE(lamp, nullptr) << "no lamp hung on the connect unit";
  ASSERT_NE(lamp->mpModel, nullptr) << "the lamp has no model";
  EXPECT_STREQ(lamp->mpModel->getPath(), stagetool::kLampModel);
  ASSERT_EQ(connect->mConnectState, uParentConnect::kConnectBound);
  uCoord* beam = connect->getParent();
  ASSERT_NE(beam, nullptr);
  ASSERT_NE(static_cast<uModel*>(beam)->mpModel, nullptr) << "the beam has no model";
  EXPECT_STREQ(static_cast<uModel*>(beam)->mpModel->getPath(), stagetool::kLampBeamModel);
  using namespace stagetool;
  const ZeVector3 hung(kLampBeamPos[0] + kLampHang[0], kLampBeamPos[1] + kLampHang[1],
                       kLampBeamPos[2] + kLampHang[2]);
  const ZeVector3 at(lamp->mWorldMat[3].x, lamp->mWorldMat[3].y, lamp->mWorldMat[3].z);
  EXPECT_LT((at - hung).length(), 0.01f) << at.x << " " << at.y << " " << at.z;
  EXPECT_TRUE(lamp->isDraw());
  beam->setDraw(false);
  frame();
  EXPECT_FALSE(lamp->isDraw()) << "the lamp stays shown under a hidden beam";
  beam->setDraw(true);
  frame();
  EXPECT_TRUE(lamp->isDraw()) << "the lamp stays hidden under a shown beam";
  // The small flame on the bulb: bound to the lamp model itself (joint 255),
  // it stands on the bulb's foot in the lamp's space every frame, and its
  // tongues rise from there.
  uEffectEdit* flame = scheduledUnit<uEffectEdit>(kLampFlameName);
  ASSERT_NE(flame, nullptr) << "no \"" << kLampFlameName << "\" on the stage's schedule";
  ASSERT_NE(flame->getSetDataList(), nullptr);
  EXPECT_STREQ(flame->getSetDataList()->getPath(), kLampFlameList);
  EXPECT_EQ(flame->mControl & uEffectEdit::kFailMask, 0u);
  EXPECT_EQ(flame->getModel(), lamp) << "not bound to the lamp";
  EXPECT_EQ(flame->mJntNo, kLampFlameJoint);
  const ZeVector3 bulb(0, -heldModels::kLampDrop, 0);
  u32 near = 0;
  for (u32 f = 0; f < 30 && !HasFailure(); ++f) {
    frame();
    const ZeVector3 want = lamp->mWorldMat.transformPoint(bulb);
    EXPECT_LT((flame->mPos - want).length(), 0.01f) << f;
    const effectset::ElementWork& e = flame->mpElementWork[0];
    for (const effectset::Particle* p = e.mpLiveFirst; p; p = p->mpNext) {
      const f32* q = p->mPos[p->mBuffer & 1];
      near += std::fabs(q[0] - want.x) < 10.0f && std::fabs(q[2] - want.z) < 10.0f && q[1] > want.y - 2.0f &&
              q[1] < want.y + 40.0f;
    }
  }
  EXPECT_GT(near, 30u) << "no tongues over the bulb";
}

// ---- Stage 100's effect beat: the soot before the lens, the goal's dust
// and the fireworks, units of a timeline of their own that plays on.

// The unit of the effect beat's track named `name`, as a T; null without
// the beat, the track, or when its unit is no T.
template <class T>
T* beatUnit(const char* name) {
  const aStageBase* stage = aStageBase::getCurrent();
  const uScheduler* schedule = stage ? stage->getStageSchedulerUnit(0) : nullptr;
  const s32 track = schedule ? schedule->findTrack(&uScheduler::DTI, stagetool::kEffectBeatName) : -1;
  cUnit* unit = track >= 0 ? schedule->getUnit(u32(track)) : nullptr;
  const uScheduler* beat = unit ? unit->castTo<uScheduler>() : nullptr;
  const s32 own = beat ? beat->findTrack(&cUnit::DTI, name) : -1;
  cUnit* found = own >= 0 ? beat->getUnit(u32(own)) : nullptr;
  return found ? found->castTo<T>() : nullptr;
}

// The beat's frames are the game's: two of the test's a frame.
constexpr u32 kFramesABeatFrame = 2;
bool asleep(const uEffectEdit* unit) { return unit->mControl & uEffectEdit::kSleep; }

// The beat's own timeline plays: it is bound, unpaused, and its frame moves
// one a frame.
TEST_F(Greyward5Flow, StageOneHundredsEffectBeatPlaysItsOwnTimeline) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* beat = scheduledUnit<uScheduler>(stagetool::kEffectBeatName);
  ASSERT_NE(beat, nullptr) << "no \"" << stagetool::kEffectBeatName << "\" on the stage's schedule";
  ASSERT_NE(beat->getScheduler(), nullptr) << "its timeline did not load";
  EXPECT_STREQ(beat->getScheduler()->getPath(), stagetool::kEffectBeat);
  EXPECT_EQ(beat->getFrameNum(), stagetool::kEffectBeatFrames);
  EXPECT_FALSE(beat->mPause);
  const u32 before = beat->getFrame(), wraps = beat->getWrapCount();
  for (u32 f = 0; f < 10; ++f) frame();
  EXPECT_EQ((beat->getFrame() + stagetool::kEffectBeatFrames * (beat->getWrapCount() - wraps)) - before,
            10u / kFramesABeatFrame);
}

// Stage 100's soot emitter holds one effect of its own list on view 0's
// camera: levelled, kSootAhead before the lens, re-placed every frame, on
// the line after the emitter's; its flakes are born round that point.
TEST_F(Greyward5Flow, StageOneHundredsSootFollowsViewZerosCamera) {
  ASSERT_TRUE(playStageOneHundredFree());
  uEffectEmitter* soot = beatUnit<uEffectEmitter>(stagetool::kSootEmitterName);
  ASSERT_NE(soot, nullptr) << "no \"" << stagetool::kSootEmitterName << "\" on the effect beat";
  ASSERT_NE(soot->getEffectList(), nullptr) << "its list did not load";
  EXPECT_EQ(soot->mControlFlag, stagetool::kSootControl);
  uEffectVFR* held = nullptr;
  u32 followed = 0, born = 0;
  for (u32 f = 0; f < 60 && !HasFailure(); ++f) {
    frame();
    held = soot->getHeldEffect();
    ASSERT_NE(held, nullptr) << "no effect held at frame " << f;
    EXPECT_EQ(held->getMoveLine(), soot->mEffectMoveLine);
    EXPECT_GT(held->getMoveLine(), soot->getMoveLine());
    const uCamera* camera = sCamera::get()->getViewportCamera(0);
    ASSERT_NE(camera, nullptr);
    ZeVector3 d = camera->mTargetPos - camera->mCameraPos;
    d.y = 0.0f;
    d = d * (1.0f / d.length());
    const ZeVector3 want = camera->mCameraPos + d * stagetool::kSootAhead;
    followed += (held->mPos - want).length() < 1.0f;
    for (u32 g = 0; g < held->getGroupNum(); ++g)
      for (const uEffectVFR::ParticleHeader* p = held->getGroup(g)->mpLiveHead; p; p = p->mpNext)
        born += p->mbAlive != 0;
  }
  EXPECT_GE(followed, 55u) << "the held effect does not stand before view 0's lens";
  EXPECT_GT(born, 0u) << "no soot flakes";
}

// The goal's dust emitter fires one puff of its list each time the beat
// raises its emit flag: over one loop of the beat, four new effects, one
// every kDustBeatFrames, each its own unit on the emitter's effect line,
// which holds one effect more than the frame before; each puff's dust is
// born at the goal.
TEST_F(Greyward5Flow, StageOneHundredsGoalDustComesEveryTwoSeconds) {
  ASSERT_TRUE(playStageOneHundredFree());
  uEffectEmitter* dust = beatUnit<uEffectEmitter>(stagetool::kDustEmitterName);
  ASSERT_NE(dust, nullptr) << "no \"" << stagetool::kDustEmitterName << "\" on the effect beat";
  ASSERT_NE(dust->getEffectList(), nullptr) << "its list did not load";
  EXPECT_EQ(dust->mControlFlag, 0u);
  auto puffs = [&](std::vector<cUnitHandle>* out) {
    u32 effects = 0;
    for (cUnit* unit = sUnit::get()->getLine(dust->mEffectMoveLine)->getTop(); unit; unit = unit->mpNext) {
      auto* effect = unit->castTo<uEffectVFR>();
      if (!effect || !effect->isAlive()) continue;
      ++effects;
      if (out && effect->getEffectList() == static_cast<cResource*>(dust->getEffectList())) out->push_back(effect);
    }
    return effects;
  };
  std::vector<cUnitHandle> seen;
  puffs(&seen);
  std::vector<u32> newAt;
  std::vector<s32> growth;
  u32 effectsBefore = puffs(nullptr);
  u32 born = 0;
  const ZeVector3 goal(stagetool::kDustPos[0], stagetool::kDustPos[1], stagetool::kDustPos[2]);
  for (u32 f = 0; f < kFramesABeatFrame * stagetool::kEffectBeatFrames && !HasFailure(); ++f) {
    frame();
    std::vector<cUnitHandle> now;
    const u32 effects = puffs(&now);
    for (const cUnitHandle& h : now) {
      if (std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
      seen.push_back(h);
      newAt.push_back(f);
      growth.push_back(s32(effects) - s32(effectsBefore));
    }
    for (const cUnitHandle& h : now) {
      auto* effect = static_cast<uEffectVFR*>(h.get());
      EXPECT_LT((effect->mPos - goal).length(), 0.01f) << "a puff away from the goal";
      for (u32 g = 0; g < effect->getGroupNum(); ++g)
        for (const uEffectVFR::ParticleHeader* p = effect->getGroup(g)->mpLiveHead; p; p = p->mpNext)
          born += p->mbAlive != 0;
    }
    effectsBefore = effects;
  }
  ASSERT_EQ(newAt.size(), stagetool::kEffectBeatFrames / stagetool::kDustBeatFrames) << "puffs in 8 s";
  for (size_t i = 1; i < newAt.size(); ++i)
    EXPECT_NEAR(f64(newAt[i] - newAt[i - 1]), f64(kFramesABeatFrame * stagetool::kDustBeatFrames), 1.0)
        << "puff " << i << " (a frame either way: the beat's frame drops its fraction as it wraps)";
  for (size_t i = 0; i < growth.size(); ++i) EXPECT_EQ(growth[i], 1) << "the effect line at puff " << i;
  EXPECT_GT(born, 0u) << "no dust";
  EXPECT_FALSE(dust->mEmitFlag) << "the raise is not lowered";
}

// Stage 100's fireworks: restarted at the beat's first frame, the generator
// starts from the walkway deck, climbs and arcs along its own path for its
// life, leaving child effect set units of its own list on the line after
// its own that burst into sparks where it was, then sleeps until the next
// restart.
TEST_F(Greyward5Flow, StageOneHundredsFireworksClimbArcAndLeaveBurstsOnTheNextLine) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* beat = scheduledUnit<uScheduler>(stagetool::kEffectBeatName);
  auto* fireworks = beatUnit<uEffectGenerator>(stagetool::kFireworksName);
  ASSERT_NE(fireworks, nullptr) << "no \"" << stagetool::kFireworksName << "\" on the effect beat";
  ASSERT_NE(fireworks->getSetDataList(), nullptr);
  EXPECT_STREQ(fireworks->getSetDataList()->getPath(), stagetool::kFireworksList);
  EXPECT_EQ(fireworks->mControl & uEffectEdit::kFailMask, 0u);
  EXPECT_EQ(fireworks->mGeneratorLifeFrame, stagetool::kFireworksLifeFrames);
  // To the restart: the beat evaluates the frame it stood on before this
  // move's step, so the key at frame 1 plays the move after it shows 1.
  ASSERT_TRUE(runUntil([&] { return beat->getFrame() == 1; }, kFramesABeatFrame * stagetool::kEffectBeatFrames + 10));
  frame();
  const ZeVector3 deck(stagetool::kFireworksPos[0], stagetool::kFireworksPos[1], stagetool::kFireworksPos[2]);
  EXPECT_LT((fireworks->mPos - deck).length(), 12.0f) << "not restarted from the deck";
  EXPECT_FALSE(asleep(fireworks));
  std::vector<cUnitHandle> children;
  u32 sparks = 0, wrongPlace = 0;
  f32 top = fireworks->mPos.y, across = 0.0f;
  ZeVector3 last = fireworks->mPos;
  f32 lastRise = 0.0f;
  for (u32 f = 0; f < stagetool::kFireworksLifeFrames + 20 && !HasFailure(); ++f) {
    frame();
    if (!asleep(fireworks)) {
      top = std::max(top, fireworks->mPos.y);
      across = std::max(across, std::hypot(fireworks->mPos.x - deck.x, fireworks->mPos.z - deck.z));
      lastRise = fireworks->mPos.y - last.y;
      last = fireworks->mPos;
    }
    sUnit::MoveLine* line = sUnit::get()->getLine(fireworks->getChildLine());
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext) {
      auto* child = unit->castTo<uEffectEdit>();
      if (!child || child->getSetDataList() != fireworks->getSetDataList() || !child->isAlive()) continue;
      if (std::find(children.begin(), children.end(), cUnitHandle(child)) == children.end()) {
        children.push_back(child);
        // Where the generator was when it left it.
        wrongPlace += (child->mPos - fireworks->mPos).length() > 12.0f && !asleep(fireworks);
      }
      for (u32 i = 0; i < child->mElementNum; ++i)
        for (const effectset::Particle* p = child->mpElementWork[i].mpLiveFirst; p; p = p->mpNext)
          sparks += p->mPos[p->mBuffer & 1][1] > deck.y;
    }
  }
  std::cout << "top " << top - deck.y << " across " << across << " bursts " << children.size() << " sparks "
            << sparks << "\n";
  EXPECT_GT(top, deck.y + 250.0f) << "it does not climb";
  EXPECT_GT(across, 40.0f) << "it climbs straight up";
  EXPECT_LT(lastRise, 0.5f) << "it does not arc over";
  EXPECT_GE(children.size(), stagetool::kFireworksLifeFrames / 8 - 2) << "too few bursts";
  EXPECT_EQ(wrongPlace, 0u) << "bursts away from the generator";
  EXPECT_GT(sparks, 200u) << "no sparks above the deck";
  EXPECT_TRUE(fireworks->isAlive());
  EXPECT_TRUE(asleep(fireworks)) << "not asleep after its life";
}

// The brazier's fire light: the third set of "brazier_fx", one point light
// unit owned by the effect, on the bowl's top, in the courtyard's light
// groups, warm (red above green above blue), its strength flickering from
// frame to frame; hidden with the effect, it is not drawn either.
TEST_F(Greyward5Flow, StageOneHundredsBrazierBurnsAFlickeringFireLight) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* fx = scheduledUnit<uEffectEdit>(stagetool::kBrazierFxName);
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->mElementNum, 4u);
  const effectset::ElementWork& e = fx->mpElementWork[2];
  EXPECT_EQ(e.mType, effectset::kLightUnit);
  auto light = [&]() -> uSynchroPointLight* {
    const effectset::Particle* p = e.mpLiveFirst;
    cUnit* unit = p ? p->block<effectset::LightUnitBody>(effectset::kBodyAt)->mpLight.get() : nullptr;
    return unit ? unit->castTo<uSynchroPointLight>() : nullptr;
  };
  ASSERT_NE(light(), nullptr) << "no light unit";
  const ZeVector3 top(stagetool::kBrazierPos[0], stagetool::kBrazierPos[1] + heldModels::kBrazierRimHeight - 4.0f,
                      stagetool::kBrazierPos[2]);
  f32 low = 1e9f, high = 0.0f;
  for (u32 f = 0; f < 60 && !HasFailure(); ++f) {
    frame();
    uSynchroPointLight* l = light();
    ASSERT_NE(l, nullptr) << f;
    EXPECT_LT((l->mPos - top).length(), 1.0f);
    EXPECT_EQ(l->mGroup, effectkit::kFireLightGroup);
    EXPECT_GT(l->mColor.x, l->mColor.y);
    EXPECT_GT(l->mColor.y, l->mColor.z);
    low = std::min(low, l->mColor.x), high = std::max(high, l->mColor.x);
  }
  std::cout << "fire light red " << low << " to " << high << "\n";
  EXPECT_GT(high - low, 0.3f * high) << "the light does not flicker";
  EXPECT_TRUE(light()->isDraw());
  fx->setDraw(false);
  frame();
  EXPECT_FALSE(light()->isDraw()) << "the light stays drawn with its effect hidden";
  fx->setDraw(true);
  frame();
  EXPECT_TRUE(light()->isDraw());
}

// Leaving stage 100 takes the beat's units and everything they started with
// it: no emitter, generator, firework burst, soot or dust effect is left on
// any line once the next stage plays.
TEST_F(Greyward5Flow, LeavingStageOneHundredLeavesNoneOfItsEffectBeat) {
  ASSERT_TRUE(playStageOneHundredFree());
  auto* beat = scheduledUnit<uScheduler>(stagetool::kEffectBeatName);
  ASSERT_NE(beat, nullptr);
  // Bursts in the air, a puff at the goal and the soot held.
  ASSERT_TRUE(runUntil([&] { return beat->getFrame() == 60; }, kFramesABeatFrame * stagetool::kEffectBeatFrames + 10));
  rEffectSetDataList* fireworksList = beatUnit<uEffectGenerator>(stagetool::kFireworksName)->getSetDataList();
  ASSERT_NE(fireworksList, nullptr);
  auto leftOver = [&](std::string* what) {
    u32 n = 0;
    for (u32 i = 0; i < sUnit::kLineNum; ++i)
      for (cUnit* unit = sUnit::get()->getLine(i)->getTop(); unit; unit = unit->mpNext) {
        if (!unit->isAlive()) continue;
        const char* name = nullptr;
        if (unit->castTo<uEffectEmitter>()) name = "an emitter";
        if (auto* set = unit->castTo<uEffectEdit>(); set && set->getSetDataList() == fireworksList)
          name = unit->castTo<uEffectGenerator>() ? "the generator" : "a burst";
        if (auto* effect = unit->castTo<uEffectVFR>(); effect && effect->getEffectList()) {
          const std::string path = effect->getEffectList()->getPath();
          if (path == stagetool::kSootList) name = "the soot";
          if (path == stagetool::kDustList) name = "a puff";
        }
        if (!name) continue;
        ++n;
        *what += std::string(name) + " on line " + std::to_string(i) + "; ";
      }
    return n;
  };
  std::string what;
  ASSERT_GT(leftOver(&what), 3u) << "the beat shows too little to leave: " << what;
  gameArea()->requestStageChange(114, 0, 0);
  ASSERT_TRUE(runUntil([&] { return isPlaying() && currentStage() == 114; }, 6000)) << "stage 114 never plays";
  frame();
  what.clear();
  EXPECT_EQ(leftOver(&what), 0u) << what;
}

// Player 0 fires ten handgun shots at the east wall of stage 100: each shot
// that meets the wall leaves a shot hole (a decal group of the shared decal
// unit, on the wall's plane) and the weapon's spark burst at the hit. The
// holes appear over 0.1 s, stay 5 s and fade over 1 s: 5.6 s after the last
// shot each stands at half its alpha of 200, and after 6.1 s all are gone.
TEST_F(Greyward5Flow, PlayerZerosShotsAtTheWallLeaveHolesThatFade) {
  ASSERT_TRUE(playStageOneHundredFree());
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sNoxEffect* effects = sNoxEffect::get();
  sNoxCollision* collision = sNoxCollision::get();
  ASSERT_TRUE(player && effects && collision);
  // The lot's handgun, lying in the yard, put in player 0's hands as a pick-up would.
  uWeapon* gun = static_cast<uWeapon*>(liveUnitOnAnyLine(*ZeDTI::findByName("uWp02", &ZeObject::DTI)));
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(gun->mAdhesionResource.get(), nullptr) << "the handgun's shot holes did not load";
  gun->setParentWork(player);
  cItem entry;
  entry.Id = 0x102;
  const ZeVector3 origin = player->mPos + ZeVector3(0, 140, 0);
  ZeVector3 wall;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  ASSERT_NE(collision->checkLine(ZeSegment(origin, origin + ZeVector3(8000, 0, 0)), &wall, &plane, &polygon, 2,
                                 sNoxCollision::kAllAttrMask, 1),
            0u);
  ASSERT_GT(wall.x, 1500.0f) << "no east wall ahead of player 0";
  const u32 before = effects->getAdhParamNum();
  u32 sparks = 0;
  for (u32 shot = 0; shot < 10; ++shot) {
    const f32 spread = (f32(shot) - 4.5f) * 20.0f;
    gun->fire(&entry, origin, ZeVector3(wall.x, origin.y + spread, wall.z + spread));
    for (u32 f = 0; f < 6; ++f) {
      frame();
      for (s32 h = 1; h <= 4096; ++h)
        if (const uNoxEffect* e = effects->findOwnerEffect(h); e && e->getMoveLine() == sNoxEffect::kCommonSetLine)
          ++sparks;
    }
  }
  const u32 groups = effects->getAdhParamNum() - before;
  EXPECT_GE(groups, 10u) << "a hole for every shot";
  uAdhesion* unit = effects->getAdhesionUnit();
  ASSERT_NE(unit, nullptr);
  u32 decals = 0;
  for (u32 n = before; n < effects->getAdhParamNum(); ++n) {
    const sNoxEffect::ADHParam* group = effects->getAdhParam(n);
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->mHitPos.x, wall.x - 5.0f) << "the hole is on the wall";
    EXPECT_GE(group->mAdhNum, 1u);
    decals += group->mAdhNum;
  }
  EXPECT_GE(decals, 10u);
  EXPECT_GT(sparks, 0u) << "no spark burst at the hits";
  // 5.6 s after the last shot: half the alpha.
  const f32 lastTimer = effects->getAdhParam(effects->getAdhParamNum() - 1)->mFadeTimer;
  runUntil([&] { return effects->getAdhParam(effects->getAdhParamNum() - 1)->mFadeTimer >= 5.6f; }, 2000);
  const sNoxEffect::ADHParam* last = effects->getAdhParam(effects->getAdhParamNum() - 1);
  ASSERT_GE(last->mFadeTimer, 5.6f) << "from " << lastTimer;
  const AdhesionRecord* record = unit->getRecord(s32(last->mAdhNo[0]));
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(f32(record->mColor >> 24), 100.0f, 8.0f);
  runUntil([&] { return effects->getAdhParamNum() == before; }, 120);
  EXPECT_EQ(effects->getAdhParamNum(), before) << "the holes outlived their fade";
}

// Player 0 raises his handgun with the right mouse button held and fires
// with the left: the fire action takes a round from the magazine, the
// weapon's next pass launches the shot from his shot origin (the muzzle
// effect and the shot counted), and the shot lands on the wall or an enemy.
TEST_F(Greyward5Flow, PlayerZeroAimsWithTheRightButtonAndFiresWithTheLeft) {
  ASSERT_TRUE(playStageOneHundredFree());
  apptest::liftStageOneHundredsCoin();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uWeapon* lotGun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(lotGun, nullptr);
  cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_TRUE(held && held->Id == 0x102) << "the handgun is not in his hand";
  uWeapon* gun = player->getSlot14Weapon();
  ASSERT_EQ(gun, lotGun);
  sNoxEffect* effects = sNoxEffect::get();
  ASSERT_NE(effects, nullptr);
  // The mouse counts only with the cursor over the picture.
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  const s32 rounds = held->Num;
  ASSERT_GT(rounds, 0);
  const u32 shotsBefore = gameArea()->getPlayerStatistic(0, aGame::kPlayerStatShot);
  const u32 holesBefore = effects->getAdhParamNum();
  // The aim: the right button held until the ready loop runs.
  mInput.mMouse.mButtons[1] = 0x80;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 28; }, 120)) << "no ready loop: action " << player->mActionNo;
  EXPECT_EQ(held->Num, rounds) << "raising the gun fired";
  // The gun raised: his gun hand (item hand 6) at his right shoulder's
  // height (joint 45), held out ahead of his chest (joint 3).
  for (u32 i = 0; i < 10; ++i) frame();
  {
    const auto placeOf = [&](s32 joint) {
      const ZeMatrix& m = player->getJointMatrix(joint);
      return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
    };
    const ZeVector3 hand = placeOf(figureBuild::kItemHandNumberR), shoulder = placeOf(45), chest = placeOf(3);
    const f32 yaw = player->getAngleY();
    const ZeVector3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
    EXPECT_NEAR(hand.y, shoulder.y, 20.0f) << "the gun hand is not at the shoulder";
    EXPECT_GT((hand - chest).dot(ahead), 35.0f) << "the gun is not held out";
  }
  // The fire: the left button pressed once while the aim is held.
  bool fired = false, muzzle = false;
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  for (u32 i = 0; i < 60; ++i) {
    fired |= player->mActionNo == 30;
    frame();
    // The shot's flash: the weapon's camera-space common effect on it.
    for (const uNoxEffect* e = effects->getEffectTop(); e; e = e->mpNext)
      muzzle |= e->getParent() == gun && (e->mEffectFlags & sNoxEffect::kCameraSpaceFlag);
  }
  mInput.mMouse.mButtons[1] = 0;
  EXPECT_TRUE(fired) << "the fire action never ran";
  EXPECT_EQ(held->Num, rounds - 1) << "one round for one press";
  EXPECT_TRUE(muzzle) << "no flash on the gun";
  EXPECT_EQ(gameArea()->getPlayerStatistic(0, aGame::kPlayerStatShot), shotsBefore + 1);
  EXPECT_GT(effects->getAdhParamNum(), holesBefore) << "the shot left no hole";
}

// The second fixed machine hands the yard's door its machine: the door is
// locked until key item 1 is held, then unlocked (the padlock is released
// and drops, and the machine's check finds the door free).
TEST_F(Greyward5Flow, StageOneHundredsDoorIsLockedUntilKeyItemOneIsHeld) {
  ASSERT_TRUE(playStageOneHundredFree());
  sObjModel* objects = sObjModel::get();
  ASSERT_NE(objects, nullptr);
  uOmDoor* door = nullptr;
  for (s32 n = 0; n < objects->getWorkNum() && !door; ++n)
    if (uNoxModel* unit = objects->getWork(n)) door = unit->castTo<uOmDoor>();
  ASSERT_NE(door, nullptr);
  const auto stateName = [&] { return machineState(door); };
  runUntil([&] { return door->mLock != 0; }, 120);
  ASSERT_NE(door->mpFsmOrder, nullptr) << "the fixed machine gave the door no machine";
  EXPECT_STREQ(door->mpFsmOrder->getMachineName(), stagetool::kDoorMachine);
  EXPECT_EQ(stateName(), stagetool::kDoorLockedState);
  EXPECT_EQ(door->mLock, 1);
  uOmLock* lock = door->getLiveLock();
  ASSERT_NE(lock, nullptr) << "no padlock mounted";
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(stateName(), stagetool::kDoorLockedState) << "unlocked without the key";
  sInfoMan::get()->addListedNo(stagetool::kDoorKeyItem);
  runUntil([&] { return stateName() == stagetool::kDoorUnlockedState; }, 60);
  EXPECT_EQ(stateName(), stagetool::kDoorUnlockedState);
  for (u32 i = 0; i < 3; ++i) frame();  // the state's orders run from the step after its entry
  EXPECT_EQ(door->mLock, 0);
  EXPECT_FALSE(door->isLocked()) << "the released padlock drops";
  EXPECT_TRUE(door->mPlayerMask & uOmDoor::kStatusLockGone);
  // It falls from the leaf onto the paving, lands and hides (a drop from
  // rest used to be set onto the paving before its segment could meet it).
  EXPECT_TRUE(runUntil([&] { return !lock->isDraw(); }, 60)) << "the released padlock never lands";
  EXPECT_NEAR(lock->getJointMatrix(-1).m[3].y, kFloorHeight, 1.0f);
  // Nothing bars the door now: its check moves the machine on.
  EXPECT_TRUE(runUntil([&] { return stateName() == stagetool::kDoorOpenState; }, 30));
}

uNoxEffect* effectPlaying(const char* path);

// The yard's door, locked by its machine: two presses at its front rattle
// it (the locked door's miss row), each rattle taking 150 from the padlock;
// the third press kicks it open and the padlock drops, lands on the paving
// with its clink (entry 20) and hides; with nobody in the doorway the door
// closes again (rows 11, then 1). The press is the door prompt's answer,
// called as the prompt calls it.
TEST_F(Greyward5Flow, StageOneHundredsLockedDoorRattlesTwiceThenKicksOpenAndItsPadlockDrops) {
  ASSERT_TRUE(playStageOneHundredFree());
  // A humanoid that wanders into the doorway holds the door open (the
  // door's area sees him), and one opens it at the start: they leave.
  removeStageEnemies();
  sObjModel* objects = sObjModel::get();
  uOmDoor* door = nullptr;
  for (s32 n = 0; n < objects->getWorkNum() && !door; ++n)
    if (uNoxModel* unit = objects->getWork(n)) door = unit->castTo<uOmDoor>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->getDTI(), &uOm1003::DTI);
  ASSERT_TRUE(runUntil([&] { return door->isLocked(); }, 120)) << "the machine mounted no padlock";
  uOmLock* lock = door->getLiveLock();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->mLife, uOmLock::kLifeMax);
  const cResource* lockSounds = lock->mSoundResource.get();
  EXPECT_NE(lockSounds, nullptr) << "the padlock has no sound set";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // The computer partner is held by the west wall, far from the door: near
  // it, he presses the door too (a rattle of his own, which takes the leaf
  // from player 0's kick).
  sNoxArea::get()->isGameArea()->setPlayerStop(1, true, false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) {
    partner->mPos = ZeVector3(-1800.0f, kFloorHeight, 1400.0f);
    partner->resetPosition();
  }
  // In front of the door (turned a quarter, its front faces +x), before the
  // middle of its leaf. Player 0 starts behind it, west of the door: he is
  // put there, not walked, so that the closed leaf does not hold him back.
  const ZeVector3 front = door->mPos + ZeVector3(90.0f, 0.0f, -65.0f);
  const auto standInFront = [&] {
    player->mPos = ZeVector3(front.x, kFloorHeight, front.z);
    player->resetPosition();
  };
  const auto press = [&](s32 row) {
    for (u32 i = 0; i < 5; ++i) {
      standInFront();
      frame();
    }
    EXPECT_FALSE(door->isBackSide(player->mPos)) << "player 0 at x " << player->mPos.x << " stands behind the door";
    uOmDoor::onButtonPress(door, 0, 0, 0, 0.0f);
    return runUntil([&] { return door->mActionNo == row; }, 10);
  };
  // The player's own door motion (list 15) carries each blow: the rattle's
  // at its shove, the kick's at its sole's frame 27, not at once.
  const auto blowFrame = [&](u32 motion) {
    EXPECT_EQ(player->mMotion[0].mMotionNo, 0xf00 | motion) << "the blow lands outside the player's door motion";
    return player->mMotion[0].mFrame;
  };
  for (s32 life : {250, 100}) {
    ASSERT_TRUE(press(uOmDoor::kRowMissBoth)) << "no rattle: row " << door->mActionNo;
    EXPECT_TRUE(runUntil([&] { return lock->mLife == life; }, 60)) << "the padlock's life " << lock->mLife;
    EXPECT_GT(blowFrame(cOmDoorEventPL::kMotionRattle), 5.0f) << "the rattle's blow lands at once";
    EXPECT_TRUE(runUntil([&] { return door->mActionNo == uOmDoor::kRowClosedWait && player->mActionNo == 0; }, 240))
        << "not rattled shut: row " << door->mActionNo;
  }
  const f32 mount = lock->getJointMatrix(-1).m[3].y;
  EXPECT_GT(mount, kFloorHeight + 40.0f) << "the padlock hangs on the paving";
  // The padlock's clink is asked of the sound system: a voice of its own
  // sound set takes entry 20.
  bool clinked = false;
  const auto listen = [&] {
    for (u32 n = 0; lockSounds && n < sSoundN::get()->mSeVoiceNum; ++n) {
      const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
      clinked = clinked || (voice.mpRequest.load() == lockSounds && voice.mPostedNo.load() == uOmLock::kSeLand);
    }
  };
  ASSERT_TRUE(press(uOmDoor::kRowKick)) << "no kick: row " << door->mActionNo;
  EXPECT_TRUE(runUntil([&] { return lock->mActionNo == uOmLock::kActDie; }, 60)) << "the kick leaves the padlock";
  EXPECT_GE(blowFrame(cOmDoorEventPL::kMotionKick), cOmDoorEventPL_ActOpenKick::kImpactFrame);
  // Its drop throws the padlock's sparks (its effect number 0).
  {
    ZeString sparks;
    sNoxEffect::makeEffectPath(sparks, sNoxEffect::EffectKey::fromClass(&uOm0014SF::DTI, 0));
    EXPECT_NE(effectPlaying(sparks.getText()), nullptr) << "no sparks off the dropping padlock";
  }
  EXPECT_TRUE(runUntil([&] { listen(); return door->mOpenState == uOmDoor::kOpenOpen; }, 240));
  EXPECT_LE(lock->mLife, 0);
  EXPECT_EQ(lock->mActionNo, uOmLock::kActDie) << "the padlock does not drop";
  EXPECT_FALSE(door->isLocked());
  EXPECT_TRUE(door->mPlayerMask & uOmDoor::kStatusLockGone);
  // The padlock has fallen off the leaf and lies on the paving, hidden.
  EXPECT_TRUE(runUntil([&] { listen(); return !lock->isDraw(); }, 60)) << "the padlock never lands";
  EXPECT_NEAR(lock->getJointMatrix(-1).m[3].y, kFloorHeight, 1.0f) << "the padlock fell from " << mount;
  EXPECT_TRUE(clinked) << "no clink on landing";
  // Player 0 steps out of the doorway: the door closes itself.
  player->mPos = ZeVector3(front.x + 400.0f, kFloorHeight, front.z);
  player->resetPosition();
  EXPECT_TRUE(runUntil([&] { return door->mActionNo == uOmDoor::kRowClose; }, 30));
  EXPECT_TRUE(runUntil([&] { return door->mActionNo == uOmDoor::kRowClosedWait; }, 240));
}

// Player 0, readied with the lot's handgun, fires once at `target` held
// on his aim line 250 out; true when the shot takes life from it within
// a second. `detail` says why not.
bool Greyward5Flow::raiseTheLotsHandgun(std::string* detail) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player || !apptest::handTheLotsHandgun(player)) return *detail = "no player or handgun", false;
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[1] = 0x80;
  if (!runUntil([&] { return player->mActionNo == 28; }, 120))
    return *detail = "no ready loop: action " + std::to_string(player->mActionNo), false;
  return true;
}

bool Greyward5Flow::shotHurts(uEm10* target, std::string* detail) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player || !target) return *detail = "no player or target", false;
  if (player->mActionNo != 28 && !raiseTheLotsHandgun(detail)) return false;
  // On the floor under the aim line, 250 out from the shot's origin.
  ZeVector3 ahead = player->mShotTarget - player->mShotOrigin;
  ahead.y = 0.0f;
  if (ahead.length() <= 1.0f) return *detail = "no aim line", false;
  EXPECT_GT(player->mShotOrigin.y, 60.0f) << "the gun hangs at his feet, not in his hand";
  const ZeVector3 stand = player->mShotOrigin + ahead * (250.0f / ahead.length());
  const auto standOnLine = [&] {
    target->mPos = ZeVector3(stand.x, kFloorHeight, stand.z);
    target->updateLocalMatrix();
    target->updateWorldMatrix();
  };
  standOnLine();
  frame();
  standOnLine();
  const s32 lifeBefore = target->mLife;
  if (lifeBefore <= 0) return *detail = "dead already", false;
  // Held on the line: the stage's machine may walk the humanoid.
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  bool hurt = false;
  for (u32 i = 0; i < 30 && !hurt; ++i) {
    standOnLine();
    frame();
    hurt = target->mLife < lifeBefore;
  }
  mInput.mMouse.mButtons[1] = 0;
  if (!hurt) {
    std::ostringstream why;
    why << "life stays " << target->mLife << "; the shot's attack mask " << player->mHitSetGroup[0]
        << ", the humanoid at (" << target->mPos.x << ", " << target->mPos.z << ") against (" << stand.x << ", "
        << stand.z << ")";
    *detail = why.str();
  }
  return hurt;
}

// The same shot with one of stage 100's humanoids stood on the aim line a
// few metres out: the shot's attack meets the humanoid's damage shapes and
// its life drops.
TEST_F(Greyward5Flow, PlayerZerosShotHurtsAHumanoidOnItsLine) {
  ASSERT_TRUE(playStageOneHundredFree());
  uEm10* target = nullptr;
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  // One the stage's machines leave alone (the first one is scripted).
  for (s32 n = 0; n < enemies->getWorkNum() && !target; ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (auto* em = unit->castTo<uEm10>(); em && !em->mpFsmOrder) target = em;
  ASSERT_NE(target, nullptr);
  std::string detail;
  const bool hurt = shotHurts(target, &detail);
  EXPECT_TRUE(hurt) << detail;
  if (hurt) {
    EXPECT_EQ(target->mLastAttacker, 0) << "the shot's hit is credited to player 0";
  }
}

// The live effect unit playing the list at `path`, newest first; null when none.
uNoxEffect* effectPlaying(const char* path) {
  uNoxEffect* found = nullptr;
  for (uNoxEffect* e = sNoxEffect::get() ? sNoxEffect::get()->getEffectTop() : nullptr; e; e = e->mpNext)
    if (e->isAlive() && e->getEffectList() && std::string(e->getEffectList()->mPath) == path) found = e;
  return found;
}

// A live effect unit of the list on any line: the children a particle's
// hit starts are not on the effect system's list.
uEffectVFR* effectUnitPlaying(const char* path) {
  for (u32 line = 0; line < sUnit::get()->getLineNum(); ++line)
    for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
      if (auto* effect = unit->castTo<uEffectVFR>();
          effect && effect->isAlive() && effect->getEffectList() && std::string(effect->getEffectList()->mPath) == path)
        return effect;
  return nullptr;
}

u32 liveParticles(uEffectVFR::Group& group) {
  u32 n = 0;
  for (auto* p = group.mpLiveHead; p; p = p->mpNext) ++n;
  return n;
}

// The vertex counts of the commands of primitive kind `kind` (4: sprites,
// 3: oriented quads, 2: ribbons) the unit records when drawn into view 0's
// context; with `alphas`, every vertex's alpha of those commands in order.
std::vector<u32> recordedCommands(uEffectVFR* unit, u32 kind, std::vector<u8>* alphas = nullptr) {
  std::vector<u8> arena((1u << 18) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  sPrim::get()->beginFrame();
  cTrans trans;
  trans.beginFrame(base, 1u << 18, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
  cTrans::PassState state{};
  state.mViewI = ZeMatrix::identity();
  state.mPassFlags = cTrans::kPassOrdinary;
  trans.mpState = &state;
  trans.mViewportNo = 0;
  unit->draw(&trans);
  std::vector<u32> counts;
  const sPrim::Context* context = sPrim::get()->getContext(0);
  for (u32 i = 0; context && i < context->mItemNum; ++i) {
    const auto* record = static_cast<const sPrim::Record*>(context->mpItem[i].mpRecord);
    if (!record || (record->mWord0 & 31) != kind) continue;
    counts.push_back(record->mCount);
    const u32 vertices = kind == 4 ? 4 * record->mCount : record->mCount;
    for (u32 v = 0; alphas && v < vertices; ++v) alphas->push_back(record->vertices()[v].mColour[3]);
  }
  sPrim::get()->beginFrame();
  return counts;
}

// The vertex counts of group `g`'s commands of kind `kind` alone: the
// unit's other groups are undrawn meanwhile.
std::vector<u32> groupCommands(uEffectVFR* unit, u32 g, u32 kind) {
  std::vector<u16> states;
  for (u32 n = 0; n < unit->getGroupNum(); ++n) {
    uEffectVFR::Group& group = *unit->getGroup(n);
    states.push_back(group.mState);
    if (n != g) group.mState = u16(group.mState & ~uEffectVFR::Group::kDrawn);
  }
  const std::vector<u32> counts = recordedCommands(unit, kind);
  for (u32 n = 0; n < unit->getGroupNum(); ++n) unit->getGroup(n)->mState = states[n];
  return counts;
}

// The commands of a primitive kind (the sprites by default).
u32 recordedSprites(uEffectVFR* unit, u32 kind = 4) { return u32(recordedCommands(unit, kind).size()); }

// The screen points of group `g`'s screen sprites (kind 13, vertex 0's x
// and y) drawn alone into a 1280 x 720 view from `eye` toward `target`.
std::vector<std::pair<f32, f32>> screenSprites(uEffectVFR* unit, u32 g, const ZeVector3& eye, const ZeVector3& target,
                                               cTrans* trans) {
  std::vector<u16> states;
  for (u32 n = 0; n < unit->getGroupNum(); ++n) {
    uEffectVFR::Group& group = *unit->getGroup(n);
    states.push_back(group.mState);
    if (n != g) group.mState = u16(group.mState & ~uEffectVFR::Group::kDrawn);
  }
  ZeMatrix view, proj;
  ZeMatrix::makeLookAt(view, eye, target, ZeVector3(0, 1, 0));
  ZeMatrix::makePerspective(proj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
  const s32 rect[4] = {0, 0, 1280, 720};
  trans->setViewProjection(view, proj, rect);
  trans->getState()->mPassFlags = cTrans::kPassOrdinary;
  sPrim::get()->beginFrame();
  unit->draw(trans);
  std::vector<std::pair<f32, f32>> out;
  const sPrim::Context* context = sPrim::get()->getContext(trans->mContextNo);
  for (u32 i = 0; context && i < context->mItemNum; ++i) {
    const auto* record = static_cast<const sPrim::Record*>(context->mpItem[i].mpRecord);
    if (record && (record->mWord0 & 31) == 13) out.emplace_back(record->vertices()[0].mPos[0], record->vertices()[0].mPos[1]);
  }
  sPrim::get()->beginFrame();
  for (u32 n = 0; n < unit->getGroupNum(); ++n) unit->getGroup(n)->mState = states[n];
  return out;
}

// The handgun's shot effects on stage 100: fired at the wall, the muzzle's
// flash and smoke and the hit's sparks and dust play their demo lists (each
// loaded whole, nothing missing), the flash's first step holds its three
// billboards at the gun, the sparks' its twelve within a unit of the hit,
// each flying off the wall at 3 to 6 a step, and each live particle draws one
// sprite (the flash's star one oriented quad); a shot into a humanoid plays
// its ten drops of blood at the hit.
TEST_F(Greyward5Flow, TheHandgunsShotShowsItsFlashSmokeSparksDustAndBlood) {
  ASSERT_TRUE(playStageOneHundredFree());
  apptest::liftStageOneHundredsCoin();
  // Into a humanoid: its ten drops of blood at it.
  uEm10* target = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum() && !target; ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n))
      if (auto* em = unit->castTo<uEm10>(); em && !em->mpFsmOrder) target = em;
  ASSERT_NE(target, nullptr);
  std::string detail;
  ASSERT_TRUE(shotHurts(target, &detail)) << detail;
  ASSERT_NE(target->mHit.getDmgInfo(), nullptr);
  const ZeVector3 hitAt = target->mHit.getDmgInfo()->DmgPos;
  uNoxEffect* blood = nullptr;
  ASSERT_TRUE(runUntil([&] { return (blood = effectPlaying(stagetool::kHumanoidBloodList)) && blood->getGroupNum() &&
                                    liveParticles(*blood->getGroup(0)); }, 30)) << "no blood";
  EXPECT_EQ(liveParticles(*blood->getGroup(0)), 10u);
  // Born in the list's sphere (radius 4) round the hit, the point the
  // damage record holds; the first step has moved each drop once.
  for (auto* p = blood->getGroup(0)->mpLiveHead; p; p = p->mpNext)
    EXPECT_LE((static_cast<uEffectVFR::ParticleRecord*>(p)->previous() - hitAt).length(), 5.0f)
        << "blood away from the hit";
  EXPECT_GT(hitAt.y, kFloorHeight + 30.0f) << "the hit is at the humanoid's feet";
  // Where the drops land, splats: one decal each, projected onto the
  // paving under it within the splat's half size.
  uEffectVFR* splat = nullptr;
  ASSERT_TRUE(runUntil([&] { return (splat = effectUnitPlaying(effectkit::kBloodSplatList)) && splat->getGroupNum() &&
                                    liveParticles(*splat->getGroup(0)); }, 120)) << "no splat where the blood fell";
  auto& decalParticle = *static_cast<uEffectVFR::DecalParticle*>(
      static_cast<uEffectVFR::ParticleRecord*>(splat->getGroup(0)->mpLiveHead));
  const ZeVector3 landed = decalParticle.current();
  frame();
  cUnit* decalUnit = decalParticle.mDecal.get();
  ASSERT_NE(decalUnit, nullptr);
  const auto* splatDecal = decalUnit->castTo<uAdhesion>();
  ASSERT_NE(splatDecal, nullptr);
  EXPECT_EQ(splatDecal->getLiveNum(), 1u);
  ASSERT_NE(splatDecal->getTriangleHead(), nullptr) << "nothing projected under the splat at " << landed.x << ", "
                                                    << landed.y << ", " << landed.z;
  for (const AdhesionTriangle* t = splatDecal->getTriangleHead(); t; t = t->mpNext)
    for (const ZeVector3& v : t->mPos) {
      EXPECT_NEAR(v.y, kFloorHeight, 1.0f) << "off the paving";
      EXPECT_LE(std::fabs(v.x - landed.x), effectkit::kBloodSplatHalfSize + 0.5f);
      EXPECT_LE(std::fabs(v.z - landed.z), effectkit::kBloodSplatHalfSize + 0.5f);
    }
  // Out of the way, and the gun raised again at the wall.
  target->mPos.y += 2000.0f;
  target->updateLocalMatrix();
  target->updateWorldMatrix();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uWeapon* gun = player->getSlot14Weapon();
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(runUntil([&] { return player->mActionNo != 28 && player->mActionNo != 30; }, 120));
  mInput.mMouse.mButtons[1] = 0x80;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 28; }, 120)) << "no ready loop";
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  uNoxEffect* flash = nullptr;
  ASSERT_TRUE(runUntil([&] { return (flash = effectPlaying(stagetool::kMuzzleFlashList)) && flash->getGroupNum() &&
                                    liveParticles(*flash->getGroup(0)); }, 30)) << "no muzzle flash";
  // The flash's frames from its first step on: it ends by itself within ten.
  u32 flashFrames = 0;
  const auto step = [&] {
    frame();
    ++flashFrames;
  };
  uEffectVFR::Group& burst = *flash->getGroup(0);
  // Thirty steps a second from a single generator: its one billboard at the
  // first step, then the generator has ended.
  EXPECT_EQ(flash->mBaseFps, 30.0f);
  EXPECT_EQ(u32(burst.mEmitMode), 1u);
  EXPECT_TRUE(burst.mState & uEffectVFR::Group::kEnded) << "a single generator ends after its particle";
  EXPECT_EQ(liveParticles(burst), 1u);
  ASSERT_NE(gun->getJoint(heldModels::kMuzzleJoint), nullptr) << "the handgun has no muzzle";
  const ZeMatrix& muzzleMat = gun->getJointMatrix(heldModels::kMuzzleJoint);
  const ZeVector3 muzzle(muzzleMat.m[3].x, muzzleMat.m[3].y, muzzleMat.m[3].z);
  EXPECT_GT((muzzle - ZeVector3(gun->mWorldMat.m[3].x, gun->mWorldMat.m[3].y, gun->mWorldMat.m[3].z)).length(), 4.0f)
      << "the muzzle at the grip: the check tells nothing";
  for (auto* p = burst.mpLiveHead; p; p = p->mpNext)
    EXPECT_LE((static_cast<uEffectVFR::ParticleRecord*>(p)->current() - muzzle).length(), 2.0f + 1e-3f);
  EXPECT_EQ(recordedSprites(flash), 1u) << "a sprite for the flash billboard";
  // The flash's star: one oriented quad on the muzzle, facing the camera.
  ASSERT_EQ(flash->getGroupNum(), effectkit::kFlashEntries);
  // The flash's lens flare: its elements' screen sprites on the line from
  // the muzzle's screen point through the view's centre (a view looking
  // past the muzzle, so that the line is not a point).
  {
    uEffectVFR::Group& flare = *flash->getGroup(effectkit::kMuzzleFlareEntry);
    EXPECT_EQ(flare.mDrawType, 7);
    ASSERT_EQ(liveParticles(flare), 1u);
    auto& source = *static_cast<uEffectVFR::ParticleRecord*>(flare.mpLiveHead);
    const ZeVector3 at = source.previous();
    std::vector<u8> arena((1u << 18) + 16);
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    alignas(16) u8 vertices[256] = {};
    u16 indices[16] = {};
    cTrans trans;
    trans.beginFrame(base, 1u << 18, nullptr, vertices, 0, sizeof vertices, nullptr, indices, 0, 16);
    trans.beginScene(0, 0);
    const ZeVector3 eye = at + ZeVector3(60, 40, 400);
    const std::vector<std::pair<f32, f32>> sprites = screenSprites(flash, effectkit::kMuzzleFlareEntry, eye,
                                                                   at + ZeVector3(80, 40, 0), &trans);
    ASSERT_EQ(sprites.size(), effectkit::kFlareElements) << "a sprite an element";
    const f32 p[3] = {at.x, at.y, at.z};
    f32 screen[4];
    trans.projectToScreen(screen, p);
    EXPECT_GT(std::fabs(screen[0] - 640.0f), 20.0f) << "the muzzle at the view's centre: the check tells nothing";
    // In the screen layout's virtual units, which the sprites' stage reads.
    const s32 rect[4] = {0, 0, 1280, 720};
    s32 virt[4];
    sPrim::get()->rectToVirtualScreen(virt, rect);
    const f32 w = f32(virt[2]), h = f32(virt[3]), sx = screen[0] * w / 1280.0f, sy = screen[1] * h / 720.0f;
    for (u32 i = 0; i < effectkit::kFlareElements; ++i) {
      const f32 t = effectkit::kFlareAlong[i];
      EXPECT_NEAR(sprites[i].first, t * (w - sx) + (1.0f - t) * sx, 1.0f) << "element " << i;
      EXPECT_NEAR(sprites[i].second, t * (h - sy) + (1.0f - t) * sy, 1.0f) << "element " << i;
    }
  }
  uEffectVFR::Group& star = *flash->getGroup(1);
  EXPECT_EQ(star.mParticleType, 2);
  ASSERT_EQ(liveParticles(star), 1u);
  EXPECT_LE((static_cast<uEffectVFR::ParticleRecord*>(star.mpLiveHead)->current() - muzzle).length(), 1e-2f);
  EXPECT_EQ(groupCommands(flash, 1, 3).size(), 1u) << "an oriented quad for the star";
  // Its shape bands on the muzzle: the cone a quad a segment and a step
  // (8 x 2), each side flame and the shock plane a quad a segment (4 x 1).
  const struct {
    u32 mGroup;
    u32 mQuads;
  } bands[] = {{effectkit::kMuzzleConeEntry, 16},
               {effectkit::kSideFlameEntry, effectkit::kSideFlameSegments},
               {effectkit::kSideFlameEntry + 1, effectkit::kSideFlameSegments},
               {effectkit::kMuzzleShockEntry, 4}};
  for (const auto& band : bands) {
    SCOPED_TRACE(band.mGroup);
    uEffectVFR::Group& group = *flash->getGroup(band.mGroup);
    EXPECT_EQ(group.mDrawType, 6);
    ASSERT_EQ(liveParticles(group), 1u);
    EXPECT_LE((static_cast<uEffectVFR::ParticleRecord*>(group.mpLiveHead)->current() - muzzle).length(), 1e-2f);
    const std::vector<u32> quads = groupCommands(flash, band.mGroup, 3);
    EXPECT_EQ(quads.size(), band.mQuads);
    EXPECT_EQ(u32(std::count(quads.begin(), quads.end(), 4u)), band.mQuads) << "not all quads";
  }
  EXPECT_EQ(u32(effectkit::kMuzzleConeSegments * effectkit::kMuzzleConeSteps), 16u);
  // The cone from radius 1 at the muzzle widening along the barrel.
  auto& cone = *static_cast<uEffectVFR::ShapeParticle*>(flash->getGroup(effectkit::kMuzzleConeEntry)->mpLiveHead);
  const u32 ck = cone.mKeySelect & 1;
  EXPECT_EQ(cone.mShapeKey[ck ^ 1][0], 1.0f) << "the cone's muzzle radius";
  EXPECT_GT(cone.mShapeKey[ck][1], cone.mShapeKey[ck][0]) << "the cone does not widen";
  EXPECT_LE(cone.mShapeKey[ck][3], -effectkit::kMuzzleConeLength) << "the cone does not run down the barrel";
  // The flash's light: a point light of the unit on the effect system's light line while the flash lasts.
  // Every live synchronised light counts: a light whose owner has gone
  // no longer names it.
  const auto flashLights = [] {
    u32 n = 0;
    sUnit::MoveLine* line = sUnit::get()->getLine(sNoxEffect::get()->getUnitMoveLine(12));
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
      if (auto* light = unit->castTo<uSynchroPointLight>(); light && light->isAlive()) ++n;
    return n;
  };
  EXPECT_EQ(flashLights(), 1u) << "no light at the muzzle";
  uNoxEffect* sparks = nullptr;
  for (u32 i = 0; i < 30 && !((sparks = effectPlaying(stagetool::kShotSparkList)) && sparks->getGroupNum() &&
                              liveParticles(*sparks->getGroup(0)));
       ++i)
    step();
  ASSERT_TRUE(sparks && sparks->getGroupNum() && liveParticles(*sparks->getGroup(0))) << "no sparks at the hit";
  uEffectVFR::Group& thrown = *sparks->getGroup(0);
  // A continuous generator's one emit phase of twelve.
  EXPECT_EQ(u32(thrown.mEmitMode), 2u);
  EXPECT_EQ(liveParticles(thrown), 12u);
  // Placed at the hit with its axis turned onto the surface's normal.
  const ZeVector3 up(sparks->mWorldMat.m[1].x, sparks->mWorldMat.m[1].y, sparks->mWorldMat.m[1].z);
  EXPECT_GT(up.dot(sparks->mPlaceDir), 0.999f * up.length()) << "the sparks' +Y is not the normal";
  const ZeVector3 hit = sparks->mPlacePos, normal = sparks->mPlaceDir;
  for (auto* p = thrown.mpLiveHead; p; p = p->mpNext) {
    auto* particle = static_cast<uEffectVFR::ParticleRecord*>(p);
    const auto& move = *reinterpret_cast<const uEffectVFR::MoveData*>(reinterpret_cast<u8*>(p) + thrown.mBlockOffset[3]);
    const f32 speed = move.mVelocity.length();
    // The first step has moved it once.
    EXPECT_LE((particle->previous() - hit).length(), 1.0f + 1e-3f);
    EXPECT_GE(speed, 3.0f - 1e-3f);
    EXPECT_LE(speed, 6.0f + 1e-3f);
    EXPECT_GE(move.mVelocity.dot(normal), 0.0f) << "a spark flies into the wall";
  }
  // Each spark a streak: a ribbon (kind 2) of its last 4 places, two
  // vertices a place.
  const std::vector<u32> streaks = recordedCommands(sparks, 2);
  EXPECT_EQ(streaks.size(), liveParticles(thrown)) << "a ribbon a spark";
  for (u32 vertices : streaks) EXPECT_EQ(vertices, 2u * 4u) << "a streak of 4 points";
  EXPECT_EQ(recordedSprites(sparks), 0u);
  // The sparks' bubble: one sphere band on the hit, 6 segments by 4 steps,
  // closed: a triangle a segment at each pole, a quad a segment between.
  ASSERT_EQ(sparks->getGroupNum(), effectkit::kSparkEntries);
  uEffectVFR::Group& bubble = *sparks->getGroup(1);
  EXPECT_EQ(bubble.mDrawType, 6);
  ASSERT_EQ(liveParticles(bubble), 1u);
  EXPECT_LE((static_cast<uEffectVFR::ParticleRecord*>(bubble.mpLiveHead)->current() - hit).length(), 1e-2f);
  const std::vector<u32> bubbleCells = recordedCommands(sparks, 3);
  const u32 poles = u32(std::count(bubbleCells.begin(), bubbleCells.end(), 3u));
  EXPECT_EQ(bubbleCells.size(), u32(effectkit::kSparkBubbleSegments * effectkit::kSparkBubbleSteps));
  EXPECT_EQ(poles, 2u * effectkit::kSparkBubbleSegments) << "not a triangle a segment at each pole";
  EXPECT_EQ(bubbleCells.size() - poles, u32(std::count(bubbleCells.begin(), bubbleCells.end(), 4u)));
  EXPECT_NE(effectPlaying(stagetool::kMuzzleSmokeList), nullptr) << "no smoke at the muzzle";
  EXPECT_NE(effectPlaying(stagetool::kShotDustList), nullptr) << "no dust at the hit";
  if (uNoxEffect* dust = effectPlaying(stagetool::kShotDustList)) {
    // The dust's ring: one shape band on the struck surface, its 12
    // segments one quad each (kind 3, four vertices), flat about the
    // normal and from radius 2 growing outward.
    runUntil([&] { return dust->getGroupNum() == 2 && liveParticles(*dust->getGroup(1)) > 0; }, 10);
    ASSERT_EQ(dust->getGroupNum(), 2u);
    uEffectVFR::Group& ring = *dust->getGroup(1);
    EXPECT_EQ(ring.mParticleType, 6);
    EXPECT_EQ(ring.mDrawType, 6);
    ASSERT_EQ(liveParticles(ring), 1u);
    auto& band = *static_cast<uEffectVFR::ShapeParticle*>(ring.mpLiveHead);
    const u32 k = band.mKeySelect & 1;
    EXPECT_GE(band.mShapeKey[k][1], effectkit::kDustRingStart);
    EXPECT_LT(band.mShapeKey[k][1], effectkit::kDustRingEnd);
    EXPECT_LT(band.mShapeKey[k][0], band.mShapeKey[k][1]) << "the ring has no hole";
    EXPECT_LE((band.current() - hit).length(), 1e-2f) << "the ring is not at the hit";
    const std::vector<u32> quads = recordedCommands(dust, 3);
    EXPECT_EQ(quads.size(), u32(effectkit::kDustRingSegments)) << "not a quad a segment";
    for (u32 vertices : quads) EXPECT_EQ(vertices, 4u);
  }
  if (uNoxEffect* smoke = effectPlaying(stagetool::kMuzzleSmokeList)) {
    runUntil([&] { return smoke->getGroupNum() && liveParticles(*smoke->getGroup(0)) > 0; }, 10);
    ASSERT_GT(smoke->getGroupNum(), 0u);
    EXPECT_EQ(recordedSprites(smoke), liveParticles(*smoke->getGroup(0))) << "a sprite a smoke puff";
    // The first puff: a sphere band of 8 segments by 6 steps, closed: a
    // triangle a segment at each pole, a quad a segment between.
    ASSERT_EQ(smoke->getGroupNum(), effectkit::kSmokeEntries);
    uEffectVFR::Group& puff = *smoke->getGroup(effectkit::kSmokePuffEntry);
    EXPECT_EQ(puff.mDrawType, 6);
    ASSERT_EQ(liveParticles(puff), 1u);
    const std::vector<u32> cells = groupCommands(smoke, effectkit::kSmokePuffEntry, 3);
    const u32 caps = u32(std::count(cells.begin(), cells.end(), 3u));
    EXPECT_EQ(cells.size(), 48u) << "not a cell a segment and a step";
    EXPECT_EQ(caps, 2u * effectkit::kSmokePuffSegments) << "not a triangle a segment at each pole";
    EXPECT_EQ(cells.size() - caps, u32(std::count(cells.begin(), cells.end(), 4u)));
  }
  for (uNoxEffect* e : {flash, sparks, effectPlaying(stagetool::kMuzzleSmokeList), effectPlaying(stagetool::kShotDustList)}) {
    const rEffectList* list = e ? e->getEffectList()->castTo<rEffectList>() : nullptr;
    ASSERT_NE(list, nullptr);
    // The flash: its sprites, its star, its light and its bands; the
    // smoke's second entry is its wisp and its third its first puff, the
    // dust's second its ring, the sparks' their bubble.
    const u32 entries = e == flash                                        ? effectkit::kFlashEntries
                        : e == effectPlaying(stagetool::kMuzzleSmokeList) ? effectkit::kSmokeEntries
                        : e == sparks                                     ? effectkit::kSparkEntries
                        : e == effectPlaying(stagetool::kShotDustList)    ? 2u
                                                                          : 1u;
    ASSERT_EQ(list->getRecordNum(), entries) << list->mPath;
    // Its groups built and bound in the unit's one block: each group, then
    // its pool.
    ASSERT_EQ(e->getGeneratorNum(), entries) << list->mPath;
    EXPECT_EQ(e->mMode & uEffectVFR::kModeFailures, 0u) << list->mPath;
    size_t bytes = 0;
    for (u32 g = 0; g < entries; ++g) {
      EXPECT_EQ(list->getRecord(g)->mMissing, 0u) << list->mPath;
      const uEffectVFR::Group& group = *e->getGroup(g);
      bytes += sizeof(uEffectVFR::Group) + uEffectVFR::getGroupPoolSize(group.mCapacity, group.mRecordSize);
    }
    EXPECT_EQ(e->getGeneratorBuffSize(), bytes) << list->mPath;
  }
  while (effectPlaying(stagetool::kMuzzleFlashList) && flashFrames < 10) step();
  EXPECT_EQ(effectPlaying(stagetool::kMuzzleFlashList), nullptr) << "the flash outlived ten frames";
  // The sparks fall onto the paving and bounce off it once, flying on.
  const auto bounced = [&] {
    uNoxEffect* live = effectPlaying(stagetool::kShotSparkList);
    if (live != sparks || !live->getGroupNum()) return false;
    uEffectVFR::Group& group = *live->getGroup(0);
    for (auto* p = group.mpLiveHead; p; p = p->mpNext) {
      const auto& move = *reinterpret_cast<const uEffectVFR::MoveData*>(reinterpret_cast<u8*>(p) + group.mBlockOffset[3]);
      if (move.mBounces == 0 && (move.mCollision & 3) == 1) return true;
    }
    return false;
  };
  EXPECT_TRUE(runUntil(bounced, 50)) << "no spark bounced";
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(flashLights(), 0u) << "the flash's light outlives it";
  // A shot of a player not drawn (a cut's hidden player, say): the flash
  // is not seen, yet it runs its frames and ends as a seen one does.
  player->setDrawEnable(false);
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  ASSERT_TRUE(runUntil([&] { return effectPlaying(stagetool::kMuzzleFlashList) != nullptr; }, 30)) << "no flash";
  flashFrames = 0;
  while (effectPlaying(stagetool::kMuzzleFlashList) && flashFrames < 10) step();
  EXPECT_EQ(effectPlaying(stagetool::kMuzzleFlashList), nullptr) << "an unseen flash outlived ten frames";
  player->setDrawEnable(true);
  mInput.mMouse.mButtons[1] = 0;
}

// The model draws of the frames in between (each particle of a model
// group one), counted as the effects draw them; the draws still go to
// the batch.
std::atomic<u32> gChipModelDraws{0};
effectdraw::ModelDraw gChipModelDrawNext = nullptr;
bool countChipModelDraw(sPrim::Context* batch, const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                        const sPrim::Param& state, u32 pattern, f32 shaderWeight, const f32 uvOffset[2]) {
  ++gChipModelDraws;
  return gChipModelDrawNext(batch, world, primitive, colour, intensity, state, pattern, shaderWeight, uvOffset);
}

// A shot at the wall: the spark list's third entry throws three chips off
// the hit (model particles of the chip model's three parts), each drawn as
// one model primitive a frame while it flies and tumbling (its angles
// change from frame to frame); the flash's radial-blur entry posts one
// request a frame about the muzzle while it lives (each such frame draws
// the multi radial blur's pass), and none once the flash is out.
TEST_F(Greyward5Flow, AShotAtTheWallThrowsThreeTumblingChipsAndItsFlashPostsOneRadialBlur) {
  ASSERT_TRUE(playStageOneHundredFree());
  apptest::liftStageOneHundredsCoin();
  std::string detail;
  ASSERT_TRUE(raiseTheLotsHandgun(&detail)) << detail;
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uWeapon* gun = player->getSlot14Weapon();
  ASSERT_NE(gun, nullptr);
  for (u32 i = 0; i < 10; ++i) frame();
  gChipModelDrawNext = effectdraw::gModelDraw;
  effectdraw::gModelDraw = countChipModelDraw;
  struct Restore {
    ~Restore() { effectdraw::gModelDraw = gChipModelDrawNext; }
  } restore;
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  // The flash's blur: one request in each frame its particle lives.
  uNoxEffect* flash = nullptr;
  ASSERT_TRUE(runUntil([&] { return (flash = effectPlaying(stagetool::kMuzzleFlashList)) != nullptr; }, 30));
  ASSERT_EQ(flash->getGroupNum(), effectkit::kFlashEntries);
  uEffectVFR::Group& blur = *flash->getGroup(effectkit::kMuzzleBlurEntry);
  EXPECT_EQ(blur.mParticleType, 9);
  u32 blurFrames = 0, blurPasses = 0, flashFrames = 0;
  uNoxEffect* sparks = nullptr;
  const auto noteBlur = [&] {
    const uMultiRadialBlurFilter* filter = sEffectVFR::get()->getRadialBlurFilter();
    const bool live = effectPlaying(stagetool::kMuzzleFlashList) == flash && blur.mpLiveHead;
    if (!live) return;
    ++blurFrames;
    sRender::get()->finishTranslation();
    blurPasses += passesNamed("MultiRadialBlurFilter");
    ASSERT_NE(filter, nullptr) << "no radial blur filter while the flash's blur lives";
    EXPECT_EQ(filter->mRadialBlurEntry, 1u) << "frame " << flashFrames;
    if (filter->mRadialBlurEntry == 0) return;
    const uMultiRadialBlurFilter::Request& r = filter->mpRadialBlurEntry[0];
    EXPECT_EQ(r.mMode, u8(uMultiRadialBlurFilter::kModeWorld));
    EXPECT_GE(r.mSamples, u8(uMultiRadialBlurFilter::kMinSamples));
    EXPECT_TRUE(uMultiRadialBlurFilter::drawable(r));
    const ZeMatrix& joint = gun->getJointMatrix(heldModels::kMuzzleJoint);
    const ZeVector3 muzzle(joint.m[3].x, joint.m[3].y, joint.m[3].z);
    EXPECT_LE((ZeVector3(r.mPos[0], r.mPos[1], r.mPos[2]) - muzzle).length(), 10.0f) << "not about the muzzle";
  };
  noteBlur();
  while (flashFrames < 30 && !((sparks = effectPlaying(stagetool::kShotSparkList)) && sparks->getGroupNum() &&
                               sparks->getGroup(effectkit::kShotChipEntry)->mpLiveHead)) {
    frame();
    ++flashFrames;
    noteBlur();
  }
  ASSERT_TRUE(sparks && sparks->getGroup(effectkit::kShotChipEntry)->mpLiveHead) << "no chips at the hit";
  ASSERT_EQ(sparks->getGroupNum(), effectkit::kSparkEntries);
  uEffectVFR::Group& chips = *sparks->getGroup(effectkit::kShotChipEntry);
  EXPECT_EQ(chips.mParticleType, 5);
  EXPECT_EQ(chips.mDrawType, 5);
  const rEffectList* list = sparks->getEffectList()->castTo<rEffectList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getRecord(effectkit::kShotChipEntry)->mMissing, 0u) << "the chip model did not load";
  const cResource* model = chips.mpResources ? chips.mpResources->mpAnimOrModel : nullptr;
  ASSERT_TRUE(model && model->isKindOf(&rModel::DTI)) << "the chips have no model";
  EXPECT_EQ(static_cast<const rModel*>(model)->mPart.size(), effectkit::kWallChipParts);
  EXPECT_EQ(static_cast<const rModel*>(model)->mPrimitive.size(), effectkit::kWallChipParts);
  const ZeVector3 hit = sparks->mPlacePos, normal = sparks->mPlaceDir;
  // Ten frames of their flight: three draws a frame, each chip a part of
  // the model, off the wall, its angles turning.
  std::vector<std::array<f32, 3>> angles;
  u32 tumbled = 0;
  for (u32 i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(liveParticles(chips), u32(effectkit::kShotChipNum)) << "a chip ended in its flight";
    std::vector<std::array<f32, 3>> now;
    for (auto* h = chips.mpLiveHead; h; h = h->mpNext) {
      auto& chip = *static_cast<uEffectVFR::ModelParticle*>(static_cast<uEffectVFR::ParticleRecord*>(h));
      EXPECT_LT(chip.mPartWord & uEffectVFR::ModelParticle::kPartMask, effectkit::kWallChipParts);
      EXPECT_GE((chip.current() - hit).dot(normal), -1.0f) << "a chip inside the wall";
      const u32 k = chip.mKeySelect & 1;
      now.push_back({chip.mAngles[k][0], chip.mAngles[k][1], chip.mAngles[k][2]});
    }
    if (!angles.empty())
      for (size_t c = 0; c < now.size() && c < angles.size(); ++c)
        tumbled += now[c] != angles[c];
    angles = now;
    gChipModelDraws = 0;
    frame();
    ++flashFrames;
    noteBlur();
    EXPECT_EQ(gChipModelDraws.load(), u32(effectkit::kShotChipNum)) << "not a model draw a chip";
  }
  EXPECT_GE(tumbled, 9u * effectkit::kShotChipNum - 3) << "the chips do not tumble";
  const u32 away = [&] {
    u32 n = 0;
    for (auto* h = chips.mpLiveHead; h; h = h->mpNext)
      n += (static_cast<uEffectVFR::ParticleRecord*>(h)->current() - hit).dot(normal) > 5.0f;
    return n;
  }();
  EXPECT_GE(away, 2u) << "the chips stay on the wall";
  // The flash out: its blur with it.
  for (u32 i = 0; i < 10 && effectPlaying(stagetool::kMuzzleFlashList) == flash; ++i) {
    frame();
    noteBlur();
  }
  EXPECT_GE(blurFrames, 2u) << "the blur lived no more than a frame";
  EXPECT_EQ(blurPasses, blurFrames) << "a frame of the blur's requests without its pass";
  EXPECT_EQ(effectPlaying(stagetool::kMuzzleFlashList), nullptr) << "the flash outlived its frames";
  frame();
  const uMultiRadialBlurFilter* after = sEffectVFR::get()->getRadialBlurFilter();
  EXPECT_TRUE(!after || after->mRadialBlurEntry == 0) << "a blur request without the flash";
  mInput.mMouse.mButtons[1] = 0;
}

// The handgun's muzzle smoke steps fifteen times a second, once every fourth
// frame, and rides the muzzle in the frames between: with player 0 turned
// by the mouse over 20 frames after a shot, each riding puff moves in such
// a frame by exactly that frame's movement of the smoke's emitter on the
// muzzle. The shot's hit on the wall rings the handgun set's metal entry
// once, where it struck, and its ricochet puts two child effects on the
// line after the hit's (19 + 1), each with its groups built, that end when
// the particles they ride land.
TEST_F(Greyward5Flow, TheMuzzleSmokeRidesATurnAndTheHitsRicochetThrowsTwoChildren) {
  ASSERT_TRUE(playStageOneHundredFree());
  apptest::liftStageOneHundredsCoin();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  std::string detail;
  ASSERT_TRUE(raiseTheLotsHandgun(&detail)) << detail;
  uWeapon* gun = player->getSlot14Weapon();
  ASSERT_NE(gun, nullptr);
  for (u32 i = 0; i < 10; ++i) frame();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  // The sound starts noted frame by frame from now (the sparks' unit ends
  // long before the last frame read here: its set and place are kept).
  std::vector<sNoxSound::SeRequest> notes;
  u32 noted = sound->mSeRequestNum;
  const auto noteRings = [&] {
    if (sound->mSeRequestNum == noted) return;
    noted = sound->mSeRequestNum;
    notes.push_back(sound->mLastSe);
  };
  uNoxEffect* sparks = nullptr;
  ASSERT_TRUE(runUntil([&] {
    sparks = effectPlaying(stagetool::kShotSparkList);
    noteRings();
    return sparks && sparks->getGroupNum();
  }, 30)) << "no sparks at the hit";
  const cResource* ringSet = sparks->getGroup(0)->mpSoundRequest;
  const ZeVector3 hitAt = sparks->mPlacePos;
  ASSERT_NE(ringSet, nullptr) << "the sparks name no sound set";
  uNoxEffect* ricochet = nullptr;
  ASSERT_TRUE(runUntil([&] {
    noteRings();
    return (ricochet = effectPlaying(stagetool::kShotRicochetList)) != nullptr;
  }, 30)) << "no ricochet at the hit";
  EXPECT_TRUE(ricochet->isUnitGenerator());
  EXPECT_EQ(ricochet->getMoveLine(), 19u);
  const auto children = [&] {
    std::vector<uEffectVFR*> out;
    for (cUnit* u = sUnit::get()->getLine(20)->getTop(); u; u = u->mpNext)
      if (auto* e = u->castTo<uEffectVFR>(); e && e->isAlive() && e->mpParentEffect.get() == ricochet) out.push_back(e);
    return out;
  };
  ASSERT_TRUE(runUntil([&] {
    noteRings();
    return children().size() == effectkit::kRicochetChildren;
  }, 10)) << "no children on line 20";
  for (uEffectVFR* child : children()) {
    EXPECT_EQ(child->getGroupNum(), effectkit::kRicochetEntries) << "a child builds its own groups";
    EXPECT_NE(child->getRideOnParticle(), nullptr);
  }
  // Each child's ribbon trail: once its history holds its points, the
  // curve's sub-steps between each pair of them, one quad each.
  {
    u32 trails = 0;
    for (u32 f = 0; f < 30 && trails < effectkit::kRicochetChildren; ++f) {
      frame();
      noteRings();
      trails = 0;
      for (uEffectVFR* child : children()) {
        uEffectVFR::Group* ribbon = child->getGroup(effectkit::kRicochetRibbonEntry);
        if (!ribbon || !ribbon->mpLiveHead) continue;
        if (ribbon->mpLiveHead->mSpare >= effectkit::kRicochetRibbonPoints) ++trails;
      }
    }
    ASSERT_EQ(trails, u32(effectkit::kRicochetChildren)) << "the trails' histories never filled";
    for (uEffectVFR* child : children()) {
      EXPECT_EQ(child->getGroup(effectkit::kRicochetRibbonEntry)->mDrawType, 15);
      const std::vector<u32> quads = groupCommands(child, effectkit::kRicochetRibbonEntry, 3);
      // Thinned points (a frame of several steps) make fewer segments.
      EXPECT_GE(quads.size(), 2u * effectkit::kRicochetRibbonSteps) << "no trail";
      EXPECT_LE(quads.size(), u32(effectkit::kRicochetRibbonPoints - 1) * effectkit::kRicochetRibbonSteps);
      EXPECT_EQ(quads.size() % effectkit::kRicochetRibbonSteps, 0u) << "not whole segments";
    }
  }

  // The turn, read in the frames without a smoke step.
  uNoxEffect* smoke = effectPlaying(stagetool::kMuzzleSmokeList);
  ASSERT_NE(smoke, nullptr) << "no smoke at the muzzle";
  ASSERT_TRUE(runUntil([&] {
    noteRings();
    return effectPlaying(stagetool::kMuzzleSmokeList) == smoke && smoke->getGroupNum() &&
           liveParticles(*smoke->getGroup(0)) >= 2;
  }, 20)) << "no puffs";
  uEffectVFR::Group& puffs = *smoke->getGroup(0);
  EXPECT_NE(puffs.mFlags & uEffectVFR::Group::kFollow, 0u) << "the smoke does not follow the muzzle";
  const auto emitter = [&] { return ZeVector3(puffs.mMatrix.m[3].x, puffs.mMatrix.m[3].y, puffs.mMatrix.m[3].z); };
  const ZeMatrix& joint = gun->getJointMatrix(heldModels::kMuzzleJoint);
  const ZeVector3 muzzleStart(joint.m[3].x, joint.m[3].y, joint.m[3].z);
  const f32 yawStart = player->getFacingYaw();
  u32 withoutStep = 0, checked = 0, wisps = 0;
  f32 worst = 0.0f, worstSegment = 0.0f;
  // The wisp: a rope of 6 points whose segments keep their rest length
  // whatever the muzzle does.
  ASSERT_EQ(smoke->getGroupNum(), effectkit::kSmokeEntries) << "no wisp";
  uEffectVFR::Group& wisp = *smoke->getGroup(1);
  const f32 rest = wisp.mParticleScale * effectkit::kWispLength / f32(effectkit::kWispPoints - 1);
  const auto measureWisp = [&] {
    for (auto* p = wisp.mpLiveHead; p; p = p->mpNext) {
      auto& particle = *static_cast<uEffectVFR::ParticleRecord*>(p);
      const ZeVector4* points = uEffectVFR::getChainPoints(wisp, particle, particle.mKeySelect & 1, effectkit::kWispPoints);
      for (u32 i = 1; i < effectkit::kWispPoints; ++i) {
        const ZeVector3 d(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y, points[i].z - points[i - 1].z);
        worstSegment = std::max(worstSegment, std::fabs(d.length() - rest));
      }
      ++wisps;
    }
  };
  // Read through the effect system's list: a unit that ended may be gone.
  const auto smoking = [&] { return effectPlaying(stagetool::kMuzzleSmokeList) == smoke; };
  for (u32 f = 0; f < 20 && smoking(); ++f) {
    const ZeVector3 before = emitter();
    std::vector<std::pair<uEffectVFR::ParticleRecord*, ZeVector3>> keys;
    for (auto* p = puffs.mpLiveHead; p; p = p->mpNext) {
      auto* particle = static_cast<uEffectVFR::ParticleRecord*>(p);
      keys.push_back({particle, particle->current()});
    }
    mInput.mMouse.mDx = 20;
    frame();
    noteRings();
    if (smoking()) measureWisp();
    if (!smoking() || smoke->getStepCount() != 0) continue;
    ++withoutStep;
    const ZeVector3 moved = emitter() - before;
    for (const auto& [particle, key] : keys) {
      if (!particle->mbAlive) continue;
      worst = std::max(worst, (particle->current() - key - moved).length());
      ++checked;
    }
  }
  mInput.mMouse.mDx = 0;
  const ZeVector3 muzzleEnd(joint.m[3].x, joint.m[3].y, joint.m[3].z);
  std::cout << "turned " << cSub::wrapAngle(player->getFacingYaw() - yawStart) << " rad, the muzzle moved "
            << (muzzleEnd - muzzleStart).length() << "; " << checked << " puff positions in " << withoutStep
            << " frames without a step, off by " << worst << " at most\n";
  EXPECT_GT((muzzleEnd - muzzleStart).length(), 1.0f) << "the turn did not move the muzzle";
  EXPECT_GE(withoutStep, 10u) << "the smoke stepped more than one frame in four";
  EXPECT_GT(checked, 0u);
  EXPECT_LE(worst, 1e-4f) << "a puff did not ride the muzzle's movement";
  EXPECT_GE(wisps, 10u) << "the wisp was not there through the turn";
  EXPECT_LE(worstSegment, 1e-3f) << "a segment of the wisp off its rest length " << rest;
  EXPECT_LE((emitter() - muzzleEnd).length(), 1e-3f) << "the smoke's emitter is not on the muzzle";

  // The children end once their particles land, and the generator after them.
  EXPECT_TRUE(runUntil([&] {
    noteRings();
    return children().empty();
  }, 240)) << "the ricochet's children outlive their particles";
  EXPECT_TRUE(runUntil([&] { return effectPlaying(stagetool::kShotRicochetList) == nullptr; }, 30))
      << "the ricochet outlives its children";
  u32 rings = 0, ringsAtHit = 0;
  for (const sNoxSound::SeRequest& note : notes) {
    if (note.mRequest != 27 || note.mpResource != ringSet) continue;
    ++rings;
    const ZeVector3 at(note.mPos[0], note.mPos[1], note.mPos[2]);
    if ((at - hitAt).length() < 1e-3f && note.mJoint < 0) ++ringsAtHit;
  }
  EXPECT_EQ(rings, 1u) << "the metal ring started once (" << notes.size() << " sound starts noted)";
  EXPECT_EQ(ringsAtHit, 1u) << "the ring is not at the hit";
  mInput.mMouse.mButtons[1] = 0;
}

// Stage 100's object-model entries after the door (the coin, the bolted lid
// and the co-op area), found in the object manager after the first play frame.
struct PlacedModels {
  uOm08fa* mpCoin = nullptr;
  uOm089F* mpLid = nullptr;
  uOmAreaCoop* mpArea = nullptr;
};
PlacedModels findPlacedModels() {
  PlacedModels out;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n)) {
      if (auto* c = unit->castTo<uOm08fa>()) out.mpCoin = c;
      if (auto* l = unit->castTo<uOm089F>()) out.mpLid = l;
      if (auto* a = unit->castTo<uOmAreaCoop>()) out.mpArea = a;
    }
  return out;
}

// The sight line's own hit test: with a humanoid stood across player 0's
// sight line (from his camera's eye along its look) the frame's line sensor
// finds its hit node, and the aim record names it, its node and a growing
// rest time; stood aside, the record empties.
TEST_F(Greyward5Flow, TheSightLinesAimRecordNamesAHumanoidOnItAndEmptiesWhenItLeaves) {
  ASSERT_TRUE(playStageOneHundredFree());
  uEm10* target = nullptr;
  sEnemy* enemies = sEnemy::get();
  for (s32 n = 0; n < enemies->getWorkNum() && !target; ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (auto* em = unit->castTo<uEm10>(); em && !em->mpFsmOrder) target = em;
  ASSERT_NE(target, nullptr);
  std::string detail;
  // The stage's coin hangs 400 ahead of the start, a hand's width off the
  // sight line: out of the way, so that the line meets the humanoid alone.
  frame();
  if (uOm08fa* coin = findPlacedModels().mpCoin) {
    coin->mPos.x += 1000.0f;
    coin->updateLocalMatrix();
    coin->updateWorldMatrix();
  }
  ASSERT_TRUE(raiseTheLotsHandgun(&detail)) << detail;
  uPlayer* player = sPlayer::get()->getPlayer(0);
  const ZeVector3 along = player->mSightFar - player->mSightOrigin;
  const f32 flat = std::sqrt(along.x * along.x + along.z * along.z);
  ASSERT_GT(flat, 1.0f) << "no sight line";
  // 400 out on the floor, where the line crosses the humanoid's body.
  const ZeVector3 onLine = player->mSightOrigin + along * (400.0f / flat);
  ASSERT_GT(onLine.y, kFloorHeight + 30.0f);
  ASSERT_LT(onLine.y, kFloorHeight + 160.0f);
  const ZeVector3 side = ZeVector3(along.z, 0.0f, -along.x) * (1.0f / flat);
  ZeVector3 stand(onLine.x, kFloorHeight, onLine.z);
  const auto standThere = [&] {
    target->mPos = stand;
    target->updateLocalMatrix();
    target->updateWorldMatrix();
  };
  const auto recordsTarget = [&] {
    standThere();
    return player->mpAimUnit.get() == target;
  };
  ASSERT_TRUE(runUntil(recordsTarget, 60)) << "the record holds "
                                           << (player->mpAimUnit.get() ? "another unit" : "nothing");
  EXPECT_GE(player->mAimPart, 0);
  EXPECT_TRUE(target->mHit.getNode(u32(player->mAimPart)) != nullptr) << "the part is none of its hit nodes";
  const f32 restStart = player->mAimTimer;
  for (u32 i = 0; i < 10; ++i) {
    standThere();
    frame();
  }
  EXPECT_EQ(player->mpAimUnit.get(), target) << "the record let go while it stood still";
  EXPECT_GT(player->mAimTimer, restStart) << "the rest time does not grow";
  // Two metres to the side: off the line.
  stand = stand + side * 200.0f;
  EXPECT_TRUE(runUntil([&] {
    standThere();
    return player->mpAimUnit.get() == nullptr;
  }, 60)) << "the record keeps the humanoid off the line";
  EXPECT_EQ(player->mAimPart, -1);
  EXPECT_EQ(player->mAimTimer, 0.0f);
  mInput.mMouse.mButtons[1] = 0;
}

// Stage 114's mist in play: the eight filters on the screen filters' line
// with the stage's values, their passes in the "FILTER" pass by priority
// (the fogs and the motes from 8, each a step after the last, the colour
// adjustments from 32 likewise, the haze at 4128) under their markers, the
// tone curve the stage's own, and the noise offsets moving from one frame
// to the next.
TEST_F(Greyward5Flow, StageOneFourteensMistDrawsItsEightFiltersInOrder) {
  ASSERT_TRUE(playSecondStage()) << "stage 114 never plays";
  const u32 line = stagetool::kMistLine;
  auto* hsv = static_cast<uHSVFilter*>(liveUnitOn(uHSVFilter::DTI, line));
  auto* curve = static_cast<uToneCurveFilter*>(liveUnitOn(uToneCurveFilter::DTI, line));
  auto* space = static_cast<uColorSpaceFilter*>(liveUnitOn(uColorSpaceFilter::DTI, line));
  auto* levels = static_cast<uLevelCorrectFilter*>(liveUnitOn(uLevelCorrectFilter::DTI, line));
  auto* fog = static_cast<uColorFogFilter*>(liveUnitOn(uColorFogFilter::DTI, line));
  auto* ground = static_cast<uNoiseFogFilter*>(liveUnitOn(uNoiseFogFilter::DTI, line));
  auto* motes = static_cast<uVolumeNoiseFilter*>(liveUnitOn(uVolumeNoiseFilter::DTI, line));
  auto* haze = static_cast<uHazeFilter*>(liveUnitOn(uHazeFilter::DTI, line));
  ASSERT_TRUE(hsv && curve && space && levels && fog && ground && motes && haze) << "a mist filter is missing";
  EXPECT_FLOAT_EQ(hsv->mShiftSaturation, stagetool::kMistSaturation);
  ASSERT_NE(curve->mpToneCurveTexture.get(), nullptr);
  EXPECT_STREQ(curve->mpToneCurveTexture.get()->getPath(), stagetool::kMistToneCurvePath);
  EXPECT_FLOAT_EQ(space->mMatrix.m[2][2], stagetool::kMistColourScale[2]) << "rebuilt by its move";
  EXPECT_FLOAT_EQ(levels->mOutBlack.x, stagetool::kMistOutputBlack);
  EXPECT_EQ(fog->mType, 0u);
  EXPECT_FLOAT_EQ(fog->mDepthEnd, stagetool::kMistFogEnd);
  EXPECT_FLOAT_EQ(ground->mHeightStart, stagetool::kMistGroundTop);
  EXPECT_FLOAT_EQ(ground->mMoveScale, 1.0f);
  EXPECT_EQ(motes->mBlendOp, 1u);
  EXPECT_EQ(motes->blendWord(), 0x2A20225u) << "source alpha onto one";
  EXPECT_TRUE(haze->mSrcZ);
  EXPECT_NE(ground->mpVolumeNoiseTexture.get(), nullptr) << "the demo tree's noise volume";

  for (u32 i = 0; i < 30; ++i) frame();
  const ZeVector3 groundBefore = ground->mUVWOffset, motesBefore = motes->mUVWOffset;
  sRender* render = sRender::get();
  frame();
  render->finishTranslation();
  EXPECT_FALSE(ground->mUVWOffset == groundBefore) << "the ground mist's noise stands still";
  EXPECT_FALSE(motes->mUVWOffset == motesBefore) << "the motes stand still";
  const std::vector<std::pair<std::string, u32>> expected = {
      {"FogFilter", 8},         {"NoiseFogFilter", 9},     {"VolumeNoiseFilter", 10}, {"ToneCurveFilter", 32},
      {"ColorSpaceFilter", 33}, {"LevelCorrectFilter", 34}, {"HSVFilter", 35}};
  const u32 filterPhase = uFilter::renderPassOf(uFilter::kDefaultPass);
  const cTrans::Technique* noise = sShader::get()->getTechnique(tQdFilterVolumeNoise);
  // View 0's items may be recorded into more than one draw context (the
  // line's units split between job threads); the translation sorts them all
  // by key, so the order is read over every context of the view.
  std::vector<std::pair<u32, std::string>> marks;  // (order, label) of the mist's markers
  u32 hazeDraws = 0;
  for (u32 c = 0; c < sRender::kContextMax; ++c) {
    const cTrans* trans = render->getTrans(c);
    if (trans->mViewportNo != 0) continue;
    for (u32 t = 0; t < trans->getTagNum(); ++t) {
      const cTrans::Tag& tag = trans->getTags()[t];
      if (!tag.mpRecord) continue;
      u32 code = 0;
      std::memcpy(&code, tag.mpRecord, sizeof code);
      const u32 phase = (tag.mKey >> cTrans::kKeyPhaseShift) & 15, order = tag.mKey & cTrans::kKeyOrderMask;
      if (code == CMD_PASS) {
        const auto* pass = static_cast<const cTransPass*>(tag.mpRecord);
        if (pass->mEnd || !pass->mpName) continue;
        for (const auto& [label, priority] : expected)
          if (label == pass->mpName) {
            EXPECT_EQ(phase, filterPhase) << label;
            marks.emplace_back(order, label);
          }
      } else if (code == CMD_DRAW && phase == filterPhase && order == uHazeFilter::kDefaultPriority) {
        const auto* draw = static_cast<const cTrans::DrawHeader*>(tag.mpRecord);
        hazeDraws += draw->mpShader && draw->mpShader->mpTechnique == noise;
      }
    }
  }
  ASSERT_FALSE(marks.empty()) << "view 0 drew none of the mist's filters";
  std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, u32>> got;
  for (const auto& [order, label] : marks) got.emplace_back(label, order);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(hazeDraws, 1u) << "the haze's noise pass, after every other mist filter";
}

// Stage 114 from the progress its partner fights at (area 2, 1360: the demo
// raises none, so the test sets it), the partner holding its items of that
// progress (the handgun in hand and a pack of its rounds): it takes the
// soldier ahead of the start as its target within a search cycle, goes to
// shoot from where it stands and raises the gun (the ready commands, then
// the ready loop) with its aim byte up, the gun in its hand pointing at
// the soldier; then it fires, its shot hurts the soldier, and its empty
// gun is reloaded from its pack. No key is pressed.
TEST_F(Greyward5Flow, OnTheSecondStageThePartnerTargetsTheSoldierAndRaisesItsGun) {
  SecondStageFight fight;
  std::string detail;
  ASSERT_TRUE(playSecondStageFight(&fight, &detail)) << detail;
  uPlayer* leader = fight.mpLeader;
  uPlayer* partner = fight.mpPartner;
  const cPlIntelNpcThink* think = fight.mpThink;
  uEm23* soldier = fight.mpSoldier;
  s32 targetFrame = -1, readyFrame = -1, loopFrame = -1;
  bool aimByte = false;
  for (s32 i = 0; i < 60 * 8 && loopFrame < 0; ++i) {
    frame();
    if (targetFrame < 0 && think->mpTarget.get() == soldier) targetFrame = i;
    if (targetFrame >= 0 && readyFrame < 0 && partner->mActionNo == 27) readyFrame = i;
    if (readyFrame >= 0 && partner->mActionNo == 28) {
      loopFrame = i;
      aimByte = partner->mbAim != 0;
    }
  }
  const auto where = [](const uPawn* p) {
    return "(" + std::to_string(p->mPos.x) + ", " + std::to_string(p->mPos.z) + ")";
  };
  ASSERT_GE(targetFrame, 0) << "never its target: the partner at " << where(partner) << ", player 0 at "
                            << where(leader) << ", the soldier at " << where(soldier) << "; state " << think->mState;
  EXPECT_LE(targetFrame, 60 * 3) << "a search runs every two seconds";
  ASSERT_GE(readyFrame, 0) << "the gun never came up; state " << think->mState << ", action " << partner->mActionNo;
  ASSERT_GE(loopFrame, 0) << "no ready loop; action " << partner->mActionNo;
  EXPECT_EQ(think->mState, 19) << "not shooting from its point";
  EXPECT_EQ(think->mpTarget.get(), soldier) << "the target changed";
  EXPECT_TRUE(aimByte) << "raised without its aim byte";
  EXPECT_EQ(partner->getSlot14ItemId(), 0x102u);
  // The gun in its hand points at the soldier: the shot line (from the
  // muzzle along its barrel) runs within 20 degrees of the line to the
  // soldier's aim point, not off to the side or up.
  frame();
  const ZeVector3 shot = partner->mShotTarget - partner->mShotOrigin;
  const ZeVector3 wanted = think->mTargetSpot - partner->mShotOrigin;
  const f32 cosine = shot.dot(wanted) / std::sqrt(shot.dot(shot) * wanted.dot(wanted));
  EXPECT_GT(cosine, std::cos(20.0f * 0.017453292f))
      << "the shot line runs (" << shot.x << ", " << shot.y << ", " << shot.z << ") for (" << wanted.x << ", "
      << wanted.y << ", " << wanted.z << ")";

  // Then it fires: its aim turns it onto the soldier, what its gun points at
  // is the soldier, it pulls the trigger (commands 30 and 110, the fire
  // action) and the shot takes the soldier's life down.
  const uPlIntel* intel = partner->mpPlIntel.get();
  ASSERT_NE(intel, nullptr);
  const cPadEx& pad = intel->mPadEx;
  // One round left in the gun, so that its first shot empties it and it
  // reloads from its pack.
  cItem* gun = partner->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(gun, nullptr);
  gun->Num = 1;
  const s32 lifeBefore = soldier->mLife;
  s32 onSoldierFrame = -1, triggerFrame = -1, fireFrame = -1, hurtFrame = -1;
  for (s32 i = 0; i < 60 * 12 && hurtFrame < 0; ++i) {
    frame();
    if (onSoldierFrame < 0 && partner->mpAimUnit.get() == soldier) onSoldierFrame = i;
    if (triggerFrame < 0 && pad.isRequest(30) && pad.isRequest(110)) triggerFrame = i;
    if (fireFrame < 0 && partner->mActionNo == 30) fireFrame = i;
    if (soldier->mLife < lifeBefore) hurtFrame = i;
  }
  ASSERT_GE(onSoldierFrame, 0) << "its gun's line never rests on the soldier; action " << partner->mActionNo;
  ASSERT_GE(triggerFrame, 0) << "no trigger pulled; aim error " << think->mAimError << ", state " << think->mState;
  ASSERT_GE(fireFrame, 0) << "the trigger brought no shot; action " << partner->mActionNo;
  ASSERT_GE(hurtFrame, 0) << "no shot reached the soldier";
  EXPECT_LT(soldier->mLife, lifeBefore);
  std::printf("the partner's line on the soldier after %d frames, the trigger after %d, the shot after %d, the "
              "soldier hurt after %d (life %d to %d)\n",
              onSoldierFrame, triggerFrame, fireFrame, hurtFrame, s32(lifeBefore), s32(soldier->mLife));
  // The empty gun asks for the reload (command 31) and the reload fills it
  // from the pack.
  s32 reloadAsked = -1, reloaded = -1;
  for (s32 i = 0; i < 60 * 6 && reloaded < 0; ++i) {
    frame();
    if (reloadAsked < 0 && pad.isRequest(31)) reloadAsked = i;
    if (reloadAsked >= 0 && gun->Num > 0) reloaded = i;
  }
  ASSERT_GE(reloadAsked, 0) << "the empty gun never asked for a reload; action " << partner->mActionNo;
  ASSERT_GE(reloaded, 0) << "the reload never filled the gun; action " << partner->mActionNo;

  // Then a run of single shots from the full gun, spaced by the timing set:
  // the fire action holds the gun up until the next trigger, pulled once
  // the shot's cool-down has run out (it is held full while the shot's
  // cancel window is shut and the line rests on the soldier).
  constexpr u32 kShots = 3;
  struct Shot {
    s32 mFrame, mSet;
  };
  std::vector<Shot> shots;
  const s32 lifeAtReload = soldier->mLife;
  s32 set = 0;  // the timing set of the last frame that chose one
  s32 rounds = gun->Num;
  for (s32 i = 0; i < 60 * 10 && shots.size() < kShots; ++i) {
    frame();
    if (think->mTimingSet != 0) set = think->mTimingSet;
    if (gun->Num < rounds) shots.push_back({i, set});
    rounds = gun->Num;
  }
  ASSERT_EQ(shots.size(), kShots) << "the partner stopped firing; action " << partner->mActionNo << ", state "
                                  << think->mState << ", rounds " << gun->Num;
  for (u32 k = 1; k < kShots; ++k) {
    const Shot& before = shots[k - 1];
    ASSERT_GE(before.mSet, 1);
    const s32 cooldown = s32(think->mTimingSets[before.mSet - 1][0] * 60.0f + 0.5f);
    const s32 gap = shots[k].mFrame - before.mFrame;
    std::printf("shot %u at frame %d, timing set %d: %d frames after the last (cool-down %d)\n", k, shots[k].mFrame,
                before.mSet, gap, cooldown);
    EXPECT_GE(gap, cooldown - 1) << "shot " << k << " came before its cool-down ran out";
    EXPECT_LE(gap, cooldown + 20) << "shot " << k << " waited for more than its cool-down";
  }
  EXPECT_LT(soldier->mLife, lifeAtReload) << "the run of shots did not hurt the soldier";
}

// Stage 100 with its enemies gone: player 0 raises the lot's handgun with
// the partner stood on his line of fire a few steps ahead. The partner steps
// aside (state 13), out of the line, and stays near him.
TEST_F(Greyward5Flow, ThePartnerStepsOutOfPlayerZerosLineOfFire) {
  ASSERT_TRUE(playStageOneHundredFree());
  removeStageEnemies();
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(leader && partner);
  const cPlIntelNpcThink* think = partner->getPartnerThink();
  ASSERT_NE(think, nullptr);
  std::string detail;
  ASSERT_TRUE(raiseTheLotsHandgun(&detail)) << detail;
  // How far the partner stands from the line (on the floor plan), and how
  // far along it.
  const auto offLine = [&](f32* along) {
    const ZeVector3 d = leader->mShotTarget - leader->mShotOrigin;
    const f32 flat = std::max(std::sqrt(d.x * d.x + d.z * d.z), 1.0f);
    const f32 dx = partner->mPos.x - leader->mShotOrigin.x, dz = partner->mPos.z - leader->mShotOrigin.z;
    if (along) *along = (dx * d.x + dz * d.z) / flat;
    return std::fabs(dx * d.z - dz * d.x) / flat;
  };
  apptest::standOnTheLineOfFire(leader, partner, 250.0f);
  partner->mPos.y = leader->mPos.y;
  ASSERT_LT(offLine(nullptr), 5.0f);
  bool aside = false;
  const bool out = runUntil([&] {
    aside = aside || think->mState == 13;
    return aside && offLine(nullptr) > 120.0f;
  }, 60 * 5);
  f32 along = 0.0f;
  const f32 off = offLine(&along);
  ASSERT_TRUE(aside) << "never stepped aside: state " << think->mState << ", action " << partner->mActionNo;
  EXPECT_TRUE(out) << "still " << off << " off the line";
  EXPECT_EQ(leader->mActionNo, 28) << "player 0 lowered his gun";
  EXPECT_GT(along, 0.0f) << "it went behind him";
  EXPECT_LT(cSub::distXZ(partner->mPos, leader->mPos), 500.0f) << "it went off";
  std::printf("the partner stepped %.0f aside of the line, %.0f along it\n", off, along);
  mInput.mMouse.mButtons[1] = 0;
}

// Stage 114 at its partner's fighting progress: player 0's emotion keys are
// his orders. The partner holds the soldier as its target; Down (stay)
// drops the target and starts its stay; Up (go ahead) sends it to the point
// 400 ahead of him, and the order ends on its arrival there.
TEST_F(Greyward5Flow, OnTheSecondStagePlayerZerosEmotionKeysOrderThePartnerToStayAndGoAhead) {
  SecondStageFight fight;
  std::string detail;
  ASSERT_TRUE(playSecondStageFight(&fight, &detail)) << detail;
  uPlayer* leader = fight.mpLeader;
  uPlayer* partner = fight.mpPartner;
  const cPlIntelNpcThink* think = fight.mpThink;
  // A partner busy with a weapon change takes no order: with its empty plain
  // item never reloaded it has nothing to change to.
  ASSERT_TRUE(keepsThePlainItemWithNothingToReload(partner));
  ASSERT_TRUE(runUntil([&] { return think->mpTarget.get() == fight.mpSoldier; }, 60 * 3))
      << "the soldier never its target; state " << think->mState;
  // An emotion key picks its order at once; the partner hears it after the
  // signal's delay. Pressed again while the game has not taken it.
  constexpr u32 kScanUp = 0xC8, kScanDown = 0xD0;
  const auto order = [&](u32 scan, s32 mode) {
    const u32 count = think->mSignalCount;
    for (u32 k = 0; k < 10 && think->mSignalCount == count; ++k) {
      press(scan);
      runUntil([&] { return think->mSignalCount != count; }, 30);
    }
    return think->mSignalCount != count && think->mLastSignal == mode;
  };
  ASSERT_TRUE(order(kScanDown, 0)) << "the stay order never reached the partner; player 0's action "
                                   << leader->mActionNo << ", signals " << think->mSignalCount;
  EXPECT_EQ(think->mpTarget.get(), nullptr) << "the stay kept its target; state " << think->mState << ", action "
                                            << partner->mActionNo;
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mPlayerWord, 0);
  EXPECT_EQ(think->mbArrivePending, 1) << "no stay started";

  // Go ahead: the point 400 in front of player 0 as he stands now.
  for (u32 i = 0; i < 30; ++i) frame();
  const f32 yaw = leader->getAngleY();
  const ZeVector3 ahead = leader->mPos + ZeVector3(std::sin(yaw) * 400.0f, 0.0f, std::cos(yaw) * 400.0f);
  ASSERT_TRUE(order(kScanUp, 1)) << "the go-ahead order never reached the partner; player 0's action "
                                 << leader->mActionNo;
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mPlayerWord, 1);
  EXPECT_EQ(think->mbStayEndOnArrive, 1);
  const bool arrived = runUntil([&] { return cSub::distXZ(partner->mPos, ahead) < 100.0f; }, 60 * 8);
  EXPECT_TRUE(arrived) << "never reached the point ahead: " << cSub::distXZ(partner->mPos, ahead)
                       << " from it; state " << think->mState;
  EXPECT_TRUE(runUntil([&] { return think->mbStayEndOnArrive == 0; }, 60 * 2)) << "the order did not end on arrival";
}

// Stage 114 at its partner's progress (area 2, 1360) with its cover spots,
// crate and lot: player 0 takes the crouch spot behind the west crate by its
// prompt and F; the partner takes the other spot (state 23), crouches
// through its prompt, stays crouched there and fires from it. With the
// enemies gone and player 0 stood up again by the stand-up prompt, the
// partner leaves cover, goes for the box of rounds south-west of the spots
// and takes it through its pick-up prompt; then, its knife back, it goes
// for the breakable crate, raises the knife at it and swings it there.
TEST_F(Greyward5Flow, OnTheSecondStageThePartnerTakesCoverBesidePlayerZeroThenGoesForTheRounds) {
  constexpr s32 kFireAction = 30, kKnifeReadyAction = 35, kKnifeStrikeAction = 39;
  constexpr u32 kKnife = 0x101;
  SecondStageFight fight;
  std::string detail;
  ASSERT_TRUE(playSecondStageFight(&fight, &detail)) << detail;
  uPlayer* leader = fight.mpLeader;
  uPlayer* partner = fight.mpPartner;
  const cPlIntelNpcThink* think = fight.mpThink;
  ASSERT_TRUE(keepsThePlainItemWithNothingToReload(partner));
  uOmCrouch* spots[2] = {};
  uOm0823* crate = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n)) {
      if (auto* c = unit->castTo<uOmCrouch>()) spots[spots[0] ? 1 : 0] = c;
      if (auto* c = unit->castTo<uOm0823>()) crate = c;
    }
  ASSERT_TRUE(spots[0] && spots[1] && crate) << "stage 114 placed no spots or crate";
  if (spots[0]->mPos.x > spots[1]->mPos.x) std::swap(spots[0], spots[1]);
  uItem* rounds = lotItemOf(stagetool::kItemAmmo);
  ASSERT_NE(rounds, nullptr);
  const auto where = [](const uPawn* p) {
    return "(" + std::to_string(p->mPos.x) + ", " + std::to_string(p->mPos.z) + ")";
  };
  const auto partnerState = [&] {
    return "state " + std::to_string(think->mState) + ", action " + std::to_string(partner->mActionNo) + ", at " +
           where(partner);
  };
  const auto promptOf = [](const uOmCrouch* spot) -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == spot) return b;
    return nullptr;
  };

  // Player 0 stands in front of the west spot (its zone) until its prompt
  // is his, and crouches there with F.
  uOmCrouch* mine = spots[0];
  uOmCrouch* theirs = spots[1];
  const f32 yaw = mine->getAngleY();
  const auto standInFront = [&] {
    leader->mPos = mine->mPos + ZeVector3(std::sin(yaw) * 60.0f, 0, std::cos(yaw) * 60.0f);
    leader->mPos.y = kFloorHeight;
    leader->setAngleY(cSub::wrapAngle(yaw + 3.14159265f));
  };
  ASSERT_TRUE(runUntil([&] {
    standInFront();
    const cActionButton* prompt = promptOf(mine);
    return prompt && prompt->mActive;
  }, 120)) << "the crouch prompt is never player 0's";
  ASSERT_TRUE(runUntil([&] {
    if (mine->mHolder == 0) return true;
    press(kScanF);
    return mine->mHolder == 0;
  }, 30)) << "F never took the spot";
  ASSERT_TRUE(runUntil([&] { return (leader->mState & uPlayer::kStateCrouch) != 0; }, 90))
      << "player 0 never crouches; action " << leader->mActionNo;

  // The partner takes the other spot and crouches there.
  s32 coverFrame = -1;
  const bool crouched = runUntil([&] {
    if (coverFrame < 0 && think->mState == 23) coverFrame = 0;
    return theirs->mHolder == 1 && (partner->mState & uPlayer::kStateCrouch) != 0;
  }, 60 * 12);
  ASSERT_GE(coverFrame, 0) << "never in cover: " << partnerState() << "; near object "
                           << (think->mpObjNear.get() ? think->mpObjNear.get()->getDTI()->getName() : "none");
  ASSERT_TRUE(crouched) << "never crouched at the other spot: " << partnerState() << ", the spot's holder "
                        << theirs->mHolder;
  EXPECT_EQ(think->mpObjNear.get(), theirs);
  EXPECT_EQ(mine->mHolder, 0) << "player 0 lost his spot";
  // The crouch takes it to the spot (as it does player 0, a little before it).
  EXPECT_TRUE(runUntil([&] { return cSub::distXZ(partner->mPos, theirs->mPos) < 100.0f; }, 60))
      << "crouching off the spot: " << partnerState();
  EXPECT_EQ(theirs->mHolder, 1);
  // Its think guards (state 12) while the crouch's entry holds it stopped,
  // and takes cover again once the entry lets it go.
  EXPECT_TRUE(runUntil([&] { return partner->mActionNo != uOmCrouch::kActCrouchOn; }, 60))
      << "the crouch's entry never ends: " << partnerState();
  frame();
  EXPECT_EQ(think->mState, 23);
  // And it stays there: crouched in cover at its spot for two seconds, never
  // standing up through the spot's prompt in between, and holding its fire
  // for the first second.
  s32 leftAt = -1, earlyShot = -1;
  for (s32 i = 0; i < 120 && leftAt < 0; ++i) {
    frame();
    if (think->mState != 23 || !(partner->mState & uPlayer::kStateCrouch) || theirs->mHolder != 1) leftAt = i;
    if (i < 60 && earlyShot < 0 && partner->mActionNo == kFireAction) earlyShot = i;
  }
  EXPECT_LT(leftAt, 0) << "left cover after " << leftAt << " frames: " << partnerState() << ", the spot's holder "
                       << theirs->mHolder;
  EXPECT_LT(earlyShot, 0) << "fired " << earlyShot << " frames after crouching";
  // Then it fires at the enemies ahead from its spot, still crouched there.
  EXPECT_TRUE(runUntil([&] { return partner->mActionNo == kFireAction; }, 60 * 8))
      << "never fired from cover: " << partnerState();
  EXPECT_EQ(think->mState, 23);
  EXPECT_TRUE(partner->mState & uPlayer::kStateCrouch) << "fired out of its crouch";
  EXPECT_EQ(theirs->mHolder, 1);

  // The enemies leave; player 0 stands up through the stand-up prompt.
  removeStageEnemies();
  ASSERT_TRUE(runUntil([&] {
    if (!(leader->mState & uPlayer::kStateCrouch)) return true;
    press(kScanF);
    return !(leader->mState & uPlayer::kStateCrouch);
  }, 120)) << "player 0 never stood up; action " << leader->mActionNo;

  // The partner leaves cover once the idle wait runs out, goes for the
  // rounds (the crate stays out of its way: the rounds are nearer) and takes
  // them through their pick-up prompt: its pack grows by the box's count in
  // one frame (a reload may take rounds out of it before) and the box is
  // gone.
  const s32 boxCount = rounds->mDropItem.mItemSetInfo.ItemNum;
  bool fetching = false;
  s32 last = partner->mItemManager.sumNum(stagetool::kItemAmmo), grown = 0;
  const bool taken = runUntil([&] {
    fetching = fetching || (think->mState == 25 && think->mpItemFar.get() == rounds);
    const s32 now = partner->mItemManager.sumNum(stagetool::kItemAmmo);
    grown = now - last;
    last = now;
    return grown > 0;
  }, 60 * 15);
  EXPECT_TRUE(fetching) << "never went for the rounds: " << partnerState();
  ASSERT_TRUE(taken) << "never took the rounds: " << partnerState() << ", the rounds at " << where(rounds);
  EXPECT_EQ(grown, boxCount);
  EXPECT_TRUE(runUntil([&] { return !isLiveLotItem(rounds); }, 30)) << "the box of rounds is still on offer";

  // Then the breakable crate south-east of the spots, in its guard range of
  // player 0 stood by his spot: the partner, its knife back in slot 9, keeps
  // the crate as its far object (its path there from where it took the
  // rounds crosses much of the yard's walk mesh), goes to it (state 24),
  // reaches it and readies its knife there to strike it.
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(partner->mItemManager.requestItemSet(kKnife, -2, 9, levels, *partner), nullptr)
      << "no knife for the partner";
  s32 workFrame = -1, kept = 0;
  const bool readied = runUntil([&] {
    if (workFrame < 0 && think->mState == 24 && think->mpObjFar.get() == crate) workFrame = 0;
    if (workFrame >= 0 && think->mpObjFar.get() == crate) ++kept;
    return workFrame >= 0 && think->mbAtObjFar && partner->mActionNo == kKnifeReadyAction;
  }, 60 * 15);
  ASSERT_GE(workFrame, 0) << "never went for the crate: " << partnerState() << ", its far object "
                          << (think->mpObjFar.get() ? think->mpObjFar.get()->getDTI()->getName() : "none");
  EXPECT_TRUE(readied) << "never readied its knife at the crate: " << partnerState() << ", at the crate "
                       << s32(think->mbAtObjFar) << ", the crate at " << where(crate);
  EXPECT_EQ(think->mpObjFar.get(), crate) << "the crate was dropped after " << kept << " frames";
  EXPECT_LT(cSub::distXZ(partner->mPos, crate->mPos), 150.0f) << partnerState();
  EXPECT_EQ(think->mState, 24);
  // There it swings the knife at the crate: the knife strike (the fire
  // action with the knife in hand) with the knife's attack flag up.
  uWeapon* knife = partner->getSlot14Weapon();
  ASSERT_TRUE(knife && knife->castTo<uWpKnife>()) << "the partner holds no knife";
  EXPECT_TRUE(runUntil([&] { return partner->mActionNo == kKnifeStrikeAction && knife->mbAttack; }, 60 * 3))
      << "never struck at the crate: " << partnerState() << ", its aim error " << think->mAimError;
  EXPECT_EQ(think->mpObjFar.get(), crate);
  // The blade breaks it: the partner's knife is the breaker.
  EXPECT_TRUE(runUntil([&] { return crate->mbBroken != 0; }, 60 * 3))
      << "the strike never broke the crate: " << partnerState() << ", the crate's action " << crate->mActionNo;
  EXPECT_EQ(crate->mKillerSlot, s32(partner->mPlayerNo));
  EXPECT_EQ(crate->mBreakerClassId, s32(knife->getKindId()));
}

// Player 0 runs low on the rounds his handgun fires while the partner holds
// a pack of them: the partner sets out to bring him rounds (state 10),
// comes to him with the rounds in its hand, its pack untouched, and hands
// them over (99, then 100): his count rises by what the partner's falls,
// his HUD tells him what he received, and the partner stops bringing.
TEST_F(Greyward5Flow, OnTheSecondStageThePartnerBringsPlayerZeroRoundsWhenHeRunsLow) {
  constexpr u32 kRounds = 513, kHandgun = 0x102;
  SecondStageFight fight;
  std::string detail;
  ASSERT_TRUE(playSecondStageFight(&fight, &detail)) << detail;
  uPlayer* leader = fight.mpLeader;
  uPlayer* partner = fight.mpPartner;
  const cPlIntelNpcThink* think = fight.mpThink;
  removeStageEnemies();
  cItemManager& his = leader->mItemManager;
  const u8 levels[cItem::kLevelNum] = {};
  // The story start leaves him no gun firing them: a handgun in his pack.
  if (!his.findWeaponUsingAmmo(kRounds, 0)) {
    const u32 free = his.findFreeSlotNo(kHandgun, false);
    ASSERT_NE(free, cItem::kNoSlot) << "no room for a handgun in player 0's pack";
    ASSERT_NE(his.requestItemSet(kHandgun, -2, s32(free), levels, *leader), nullptr);
  }
  ASSERT_NE(his.findWeaponUsingAmmo(kRounds, 0), nullptr) << "player 0 holds no gun firing the rounds";
  for (s32 k = 0; k < cItemManager::kItemNum; ++k)
    if (const cItem* e = his.getEntry(k); e && e->Alive && e->Id == kRounds) his.clearEntry(k);
  ASSERT_NE(his.addItem(kRounds, 5, 300, 0, 0, 1, levels, nullptr, -1, nullptr), nullptr);
  const s32 partnersBefore = partner->mItemManager.sumNum(kRounds);
  ASSERT_GT(partnersBefore / 2, his.sumNum(kRounds));
  const auto inHand = [&] {
    const cItem* e = partner->mItemManager.getSlot(cItemManager::kSelectEquip1);
    return e ? e->Id : 0u;
  };
  const auto partnerState = [&] {
    return "state " + std::to_string(think->mState) + ", action " + std::to_string(partner->mActionNo) +
           ", in its hand " + std::to_string(inHand()) + ", " +
           std::to_string(cSub::distXZ(partner->mPos, leader->mPos)) + " from player 0";
  };

  ASSERT_TRUE(runUntil([&] { return think->mState == 10; }, 60 * 5)) << "never set out with the rounds: " << partnerState();
  // It comes up with the rounds in its hand, its pack untouched, and hands
  // them over: the hand-over (99) reaches its second half (100).
  constexpr s32 kHandOverAction = 99, kHandOverSecondAction = 100;
  const s32 hisBefore = his.sumNum(kRounds);
  bool cameWithThem = false, reached = false, second = false;
  std::string actions;
  s32 lastAction = -1;
  const bool arrived = runUntil([&] {
    if (partner->mActionNo != lastAction) actions += " " + std::to_string(lastAction = partner->mActionNo);
    // Near: within the reach a hand-over asks for.
    const bool near = partner->isInReachOf(leader);
    if (inHand() == kRounds && near && partner->mItemManager.sumNum(kRounds) == partnersBefore)
      cameWithThem = true;
    if (partner->mActionNo == kHandOverAction) reached = true;
    if (partner->mActionNo == kHandOverSecondAction) second = true;
    return his.sumNum(kRounds) > hisBefore;
  }, 60 * 15);
  EXPECT_TRUE(cameWithThem) << "never came to him with the rounds in hand: " << partnerState();
  ASSERT_TRUE(arrived) << "the rounds never reached him: " << partnerState() << "; the partner's actions" << actions
                       << ", its motion " << partner->mMotion[0].mMotionNo << " at frame " << partner->mMotion[0].mFrame;
  EXPECT_TRUE(reached && second) << "handed without its hand-over: the partner's actions" << actions;
  const s32 given = his.sumNum(kRounds) - hisBefore;
  EXPECT_EQ(partner->mItemManager.sumNum(kRounds), partnersBefore - given) << "he gained " << given;
  // His HUD tells him what he received.
  const uIdCockpit00* hud = leader->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->mReceivedId, s32(kRounds));
  EXPECT_EQ(hud->mReceivedCount, given);
  // With his rounds the partner has nothing more to bring.
  EXPECT_TRUE(runUntil([&] { return think->mState != 10; }, 60 * 5)) << "still bringing rounds: " << partnerState();
  EXPECT_TRUE(runUntil([&] { return partner->mActionNo != kHandOverSecondAction; }, 60 * 5))
      << "the hand-over never ended: " << partnerState();
}

// The scripted humanoid is shot while its machine still waits in "Motion":
// the script holds its intel (the hit brings no reaction), not its life.
TEST_F(Greyward5Flow, TheScriptedHumanoidTakesAShotWhileItsMotionPlays) {
  ASSERT_TRUE(playStageOneHundredFree());
  uEm10* scripted = humanoidNear(stagetool::kStageEnemyRows[stagetool::kScriptedEnemyNo]);
  ASSERT_NE(scripted, nullptr);
  // The gun up first: its raise would outlast the script's one walk.
  std::string detail;
  ASSERT_TRUE(raiseTheLotsHandgun(&detail)) << detail;
  ASSERT_TRUE(runUntil([&] { return machineState(scripted) == stagetool::kScriptedMotionState; }, 120))
      << "the machine never reached its motion: " << machineState(scripted);
  EXPECT_TRUE(shotHurts(scripted, &detail)) << detail;
  EXPECT_EQ(scripted->mActionNo, uPawn::kEventAction)
      << "the script's motion was replaced; machine state " << machineState(scripted) << ", life " << scripted->mLife;
}

TEST_F(Greyward5Flow, StageOneHundredsLadderCrouchAndWallStickSpotsTakeTheirRecords) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  for (u32 i = 0; i < 30; ++i) frame();
  sObjModel* objects = sObjModel::get();
  ASSERT_NE(objects, nullptr);
  uOmLadderV* ladder = nullptr;
  uOmCrouch* crouch = nullptr;
  uOmWallStick* stick = nullptr;
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n)) {
      if (auto* l = unit->castTo<uOmLadderV>()) ladder = l;
      if (auto* c = unit->castTo<uOmCrouch>()) crouch = c;
      if (auto* w = unit->castTo<uOmWallStick>()) stick = w;
    }
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ladder->mHeight, stagetool::kStageLadderHeight);
  // Placed where their records say; the stage push-out then takes the spots
  // standing against walls a little out of them.
  constexpr f32 kNear = 60.0f;
  EXPECT_NEAR(ladder->mPos.x, stagetool::kStageObjectRows[0].mPos[0], kNear);
  EXPECT_NEAR(ladder->mPos.z, stagetool::kStageObjectRows[0].mPos[2], kNear);
  ASSERT_NE(crouch, nullptr);
  EXPECT_NEAR(crouch->mPos.z, stagetool::kStageObjectRows[1].mPos[2], kNear);
  ASSERT_NE(crouch->mpZone, nullptr);
  EXPECT_EQ(crouch->mpZone->mFlags, 0xB200C10u) << "the crouch box keeps its angle window";
  EXPECT_EQ(crouch->mCover.mUsers, stagetool::kStageSpotUsers);
  EXPECT_EQ(stick->mCover.mUsers, stagetool::kStageSpotUsers);
  ASSERT_NE(stick, nullptr);
  ASSERT_NE(stick->mpZone, nullptr);
  EXPECT_EQ(stick->mpZone->mFlags, 0xB200C10u);
  // The zone follows the spot: it reaches from the spot toward the wall.
  const f32 yaw = crouch->getAngleY();
  EXPECT_TRUE(crouch->mpZone->isPointInside(crouch->mPos + ZeVector3(0, 0, 60), yaw)) << "between spot and wall";
  EXPECT_FALSE(crouch->mpZone->isPointInside(crouch->mPos + ZeVector3(0, 0, -60), yaw)) << "behind the spot";
}

// Player 0 steps into stage 100's crouch spot's zone: the spot's crouch
// prompt shows for him, and its press crouches him at the spot, which he
// then holds.
TEST_F(Greyward5Flow, StageOneHundredsCrouchSpotCrouchesPlayerZeroThroughItsPrompt) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmCrouch* crouch = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* c = unit->castTo<uOmCrouch>()) crouch = c;
  ASSERT_NE(crouch, nullptr);
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowWait);
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == crouch) prompt = b;
  ASSERT_NE(prompt, nullptr) << "the spot offers no prompt";
  EXPECT_EQ(prompt->mMessage, uOmCrouch::kCrouchPromptAction);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // Between the spot and its wall, where the zone reaches.
  const f32 yaw = crouch->getAngleY();
  bool offered = false;
  for (u32 i = 0; i < 10 && !offered; ++i) {
    player->mPos = crouch->mPos + ZeVector3(std::sin(yaw) * 60.0f, 0, std::cos(yaw) * 60.0f);
    player->mPos.y = kFloorHeight;
    frame();
    offered = prompt->mActive != 0;
  }
  ASSERT_TRUE(offered) << "the crouch prompt is never offered in the zone";
  prompt->execute(0);
  frame();
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowCrouch) << "the spot is not held in the frame of the press";
  EXPECT_EQ(crouch->mHolder, 0);
  EXPECT_TRUE(runUntil([&] { return (player->mState & uPlayer::kStateCrouch) != 0; }, 90))
      << "player 0 never crouches; action " << player->mActionNo;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowCrouch) << "the crouching player lost the spot";
  EXPECT_NEAR(player->mPos.x, crouch->mPos.x, 60.0f);
  EXPECT_NEAR(player->mPos.z, crouch->mPos.z, 60.0f);
}

// Player 0 steps in front of stage 100's vertical ladder and answers its
// prompt: he climbs its nine rung cycles (630 high) up to the exit height
// below the back building's roof edge, and the exit lifts him onto the
// roof (y 630); the ladder waits for the next climber again.
TEST_F(Greyward5Flow, StageOneHundredsVerticalLadderTakesPlayerZeroToTheRoof) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmLadderV* ladder = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* l = unit->castTo<uOmf200>()) ladder = l;
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ladder->mActionNo, uOmLadder::kActWaitV);
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == ladder) prompt = b;
  ASSERT_NE(prompt, nullptr) << "the ladder offers no climb prompt (no zone from its shape file?)";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  bool offered = false;
  for (u32 i = 0; i < 10 && !offered; ++i) {
    player->mPos = ladder->toWorld(ZeVector3(0, 0, 60));
    player->mPos.y = kFloorHeight;
    player->setAngleY(ladder->getAngleY() + cSub::kPi);
    frame();
    offered = prompt->mActive != 0;
  }
  ASSERT_TRUE(offered) << "the climb prompt is never offered in front of the rungs";
  prompt->execute(0);
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&cOmLadderEventV_climb::DTI); }, 30))
      << "player 0 never climbs; action " << player->mActionNo;
  s32 cycles = 0;
  f32 highest = player->mPos.y;
  const bool over = runUntil(
      [&] {
        if (cAction* running = player->getRunningAction())
          if (auto* climb = running->castTo<cOmLadderEventV_climb>()) cycles = climb->mCycle;
        highest = std::max(highest, player->mPos.y);
        return !player->isEventActionOf(&cOmLadderEventV_climb::DTI);
      },
      400);
  ASSERT_TRUE(over) << "the climb never ends; cycle " << cycles << ", y " << player->mPos.y;
  EXPECT_EQ(cycles, 9);
  EXPECT_GE(highest, ladder->mPos.y + courtyard::kBuildingTop - 150.0f) << "the exit starts 150 below the top";
  for (u32 i = 0; i < 5; ++i) frame();
  EXPECT_EQ(ladder->mActionNo, uOmLadder::kActWaitV);
  EXPECT_NEAR(player->mPos.y, ladder->mPos.y + courtyard::kBuildingTop, 5.0f) << "he is not on the roof";
  EXPECT_LT(player->mPos.x, ladder->mPos.x - 15.0f) << "he did not step off the ladder over the roof's edge";
}

// Player 0 stands on the loading dock's dive spot and answers its prompt:
// he turns east (dive angle 90), dives off the dock and the spot waits
// again a second later.
TEST_F(Greyward5Flow, StageOneHundredsDiveSpotTurnsAndDivesPlayerZeroOffTheDock) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmDive* spot = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* d = unit->castTo<uOmf106_Dive>()) spot = d;
  ASSERT_NE(spot, nullptr);
  ASSERT_NE(spot->mpZone, nullptr) << "the spot has no zone from its record";
  EXPECT_EQ(spot->mDiveAngle, stagetool::kStageDiveAngle);
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == spot) prompt = b;
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->mMessage, uOmDive::kArt);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  bool offered = false;
  for (u32 i = 0; i < 10 && !offered; ++i) {
    player->mPos = spot->mPos + ZeVector3(60, 0, 0);
    player->setAngleY(0.0f);
    frame();
    offered = prompt->mActive != 0;
  }
  ASSERT_TRUE(offered) << "the dive prompt is never offered on the spot";
  const ZeVector3 start = player->mPos;
  prompt->execute(0);
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&uOmDive::cActPlDive::DTI); }, 30))
      << "player 0 never dives; action " << player->mActionNo;
  EXPECT_EQ(spot->mActionNo, uOmDive::kActDive);
  for (u32 i = 0; i < 8; ++i) frame();
  EXPECT_NEAR(cSub::wrapAngle(player->getAngleY() - 1.5707964f), 0.0f, 1e-3f) << "turned east";
  EXPECT_TRUE(runUntil([&] { return spot->mActionNo == uOmDive::kActWait; }, 60)) << "the spot never waits again";
  EXPECT_GT(player->mPos.x, start.x + 100.0f) << "the dive carries him east off the dock";
  EXPECT_LT(player->mPos.y, start.y) << "and down";
}

// Each waits in its first action; player 0 stands in the lid's press zone
// and answers its prompt: the lid opens that frame and raises its flag at
// the end of its motion.
TEST_F(Greyward5Flow, StageOneHundredsCoinLidAndCoopAreaWaitAndTheLidOpensForPlayerZero) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  const PlacedModels placed = findPlacedModels();
  uOm089F* lid = placed.mpLid;
  ASSERT_TRUE(placed.mpCoin && lid && placed.mpArea);
  EXPECT_EQ(placed.mpCoin->mActionNo, uOmCoin::kActWait);
  EXPECT_EQ(lid->mActionNo, uOmBolt::kActWait);
  EXPECT_EQ(placed.mpArea->mActionNo, uOmAreaCoop::kActWait);
  EXPECT_EQ(placed.mpCoin->mPos, ZeVector3(0, 120, 400));
  EXPECT_EQ(placed.mpArea->mPos, ZeVector3(0, 0, -300));
  ASSERT_NE(placed.mpArea->mpZone, nullptr) << "the area has no zone from its record";
  // Player 0 stands in stage 100's layout: the layout selector puts every
  // placed object in his view.
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  for (const uObjModel* shown : {static_cast<const uObjModel*>(placed.mpCoin), static_cast<const uObjModel*>(lid)})
    EXPECT_TRUE(shown->getTransView() & (1u << view)) << shown->getDTI()->getName() << " is out of player 0's view";

  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == lid) prompt = b;
  ASSERT_NE(prompt, nullptr) << "the lid offers no prompt";
  // The first place round the lid its zone holds.
  bool offered = false;
  for (const ZeVector3 offset : {ZeVector3(90, 0, 0), ZeVector3(-90, 0, 0), ZeVector3(0, 0, 90), ZeVector3(0, 0, -90)}) {
    for (u32 i = 0; i < 3; ++i) {
      player->mPos = lid->mPos + offset;
      player->mPos.y = kFloorHeight;
      frame();
    }
    if ((offered = prompt->mActive != 0)) break;
  }
  ASSERT_TRUE(offered) << "the lid's prompt is never offered round it";
  prompt->execute(0);
  frame();
  EXPECT_EQ(lid->mActionNo, uOmBolt::kActOpen) << "the lid does not open in the frame of the press";
  EXPECT_TRUE(runUntil([&] { return lid->getOmFlag(); }, 60 * 6)) << "the lid's flag is never raised";
}

// The co-op area's zone covers its box about (0, 0, -300) once; players 0
// and 1 stand in it, player 0 answers its prompt and slot 1's prompt is
// answered as the partner: both are let go and the area raises its flag.
TEST_F(Greyward5Flow, BothPlayersGatheringInStageOneHundredsCoopAreaRaiseItsFlag) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmAreaCoop* area = findPlacedModels().mpArea;
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->mpZone, nullptr);
  EXPECT_TRUE(area->mpZone->isPointInside(ZeVector3(100, 100, -180), 0.0f)) << "inside the box";
  EXPECT_TRUE(area->mpZone->isPointInside(ZeVector3(-140, 10, -440), 0.0f)) << "inside the box";
  EXPECT_FALSE(area->mpZone->isPointInside(ZeVector3(0, 100, -600), 0.0f)) << "the box moved twice";
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == area) prompt = b;
  ASSERT_NE(prompt, nullptr) << "the area offers no prompt";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  const auto standInside = [&] {
    for (s32 slot = 0; slot < 2; ++slot) {
      players[slot]->mPos = area->mPos + ZeVector3(slot == 0 ? -60.0f : 60.0f, 0, 0);
      players[slot]->mPos.y = kFloorHeight;
    }
  };
  for (u32 i = 0; i < 3; ++i) {
    standInside();
    frame();
  }
  EXPECT_EQ(area->mpZone->mResult & 0x3u, 0x3u) << "the zone does not see both players inside";
  prompt->execute(0);
  prompt->execute(1);
  const bool done = runUntil([&] {
    standInside();
    return area->getOmFlag();
  }, 60);
  EXPECT_TRUE(done) << "the area never sees both waiting: actions " << players[0]->mActionNo << ", "
                    << players[1]->mActionNo;
  EXPECT_EQ(area->mActionNo, uOmAreaCoop::kActCoop);
}

// Stage 100's co-op door: player 0 stands in side 0's zone in front of it
// and presses its kick prompt; the partner (player 1) stands in its own zone
// and answers its prompt. Both take position, kick together, the leaf swings
// down and the door stays open, both players back in their idle action.
TEST_F(Greyward5Flow, StageOneHundredsCoopDoorOpensWhenPlayerAndPartnerKickTogether) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm1010* door = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* d = unit->castTo<uOm1010>()) door = d;
  ASSERT_NE(door, nullptr) << "no co-op door placed";
  EXPECT_EQ(door->mPos, ZeVector3(300, 0, -350));
  EXPECT_EQ(door->mActionNo, uOmCoopDoor::kActWait);
  EXPECT_FALSE(door->getOmFlag());
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  // Both in front of the leaf, inside their side-0 zones, facing it.
  for (s32 slot = 0; slot < 2; ++slot) {
    ASSERT_NE(door->mPushPrompt[slot][0], nullptr) << "no kick prompt for player " << slot;
    for (u32 i = 0; i < 3; ++i) {
      players[slot]->mPos = door->mPos + ZeVector3(40.0f + 50.0f * f32(slot), 0, 50);
      players[slot]->mPos.y = kFloorHeight;
      players[slot]->setAngleY(cSub::kPi);
      frame();
    }
  }
  cActionButton* kick0 = door->mPushPrompt[0][0];
  EXPECT_TRUE(runUntil([&] { return kick0->mActive != 0; }, 30)) << "player 0's kick prompt is not offered";
  kick0->execute(0);
  frame();
  EXPECT_TRUE(runUntil([&] { return players[0]->isEventActionOf(&cOmCoopDoorAction_pl_act_push_ready::DTI); }, 10))
      << "player 0 does not take position";
  EXPECT_EQ(door->mActionNo, uOmCoopDoor::kActWait) << "one player alone kicks nothing";
  cActionButton* kick1 = door->mPushPrompt[1][0];
  ASSERT_NE(kick1, nullptr);
  for (u32 i = 0; i < 3; ++i) {
    players[1]->mPos = door->mPos + ZeVector3(90, kFloorHeight, 50);
    players[1]->setAngleY(cSub::kPi);
    frame();
  }
  EXPECT_NE(kick1->mActive, 0) << "the partner's kick prompt is not offered in its zone";
  kick1->execute(1);
  EXPECT_TRUE(runUntil([&] { return door->mActionNo == uOmCoopDoor::kActPush; }, 30)) << "the kick never starts";
  EXPECT_TRUE(runUntil([&] { return door->mActionNo == uOmCoopDoor::kActDown; }, 60 * 6)) << "the leaf never goes down";
  EXPECT_TRUE(runUntil([&] { return door->getOmFlag(); }, 10));
  EXPECT_TRUE(runUntil([&] { return players[0]->mActionNo == 0 && players[1]->mActionNo == 0; }, 30))
      << "players stay at the door: " << players[0]->mActionNo << " " << players[1]->mActionNo;
  EXPECT_EQ(door->mPushPrompt[0][0], nullptr) << "the open door offers no prompt";
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(door->mActionNo, uOmCoopDoor::kActDown) << "the door stays open";
}

// Stage 100's two-lever switch: player 0 stands in the left lever's zone
// and takes it, the partner (player 1) stands in the right lever's zone and
// answers its take prompt. Both walk to their levers and hold them; the
// pull starts, both pull, the switch opens (its flag up) and finishes, and
// both players are back in their idle action.
TEST_F(Greyward5Flow, StageOneHundredsSwitchOpensWhenPlayerAndPartnerPullBothLevers) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0939* sw = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* s = unit->castTo<uOm0939>()) sw = s;
  ASSERT_NE(sw, nullptr) << "no switch placed";
  EXPECT_EQ(sw->mPos, ZeVector3(500, 0, 600));
  EXPECT_EQ(sw->mActionNo, uOmCoopSwitch_S301::kActWait);
  EXPECT_FALSE(sw->getOmFlag());
  ASSERT_TRUE(sw->getLever(0) && sw->getLever(1)) << "no levers";
  EXPECT_NE(sw->getLever(0)->mpModel, nullptr) << "the left lever has no model";
  ASSERT_TRUE(sw->mLeverZone[0] && sw->mLeverZone[1]) << "no lever zones";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  auto standBefore = [&](s32 slot, s32 lever) {
    players[slot]->mPos = sw->mPos + ZeVector3(lever ? 80.0f : -80.0f, kFloorHeight, 90.0f);
    players[slot]->setAngleY(cSub::kPi);
  };
  // With the computer partner, player 0 first sends it to the right lever
  // from that lever's zone; only then is the left lever his to take.
  ASSERT_TRUE(players[1]->isComputerControlled()) << "a new game's partner is the computer's";
  {
    cActionButton* send1 = sw->mLeverPrompt[1][uOmCoopSwitch_S301::kPromptSend];
    ASSERT_NE(send1, nullptr);
    EXPECT_EQ(uOmCoopSwitch_S301::canTakeLever(sw, 0, 0), 0) << "a lever before the partner is sent";
    EXPECT_TRUE(runUntil([&] { standBefore(0, 1); return send1->mActive != 0; }, 30))
        << "the send prompt is not offered";
    send1->execute(0);
    EXPECT_EQ(sw->mSentLever, 1);
    EXPECT_TRUE(cNoxMainState::get()->checkGameFlag(71));
  }
  for (u32 i = 0; i < 3; ++i) {
    standBefore(0, 0);
    standBefore(1, 1);
    frame();
  }
  cActionButton* take0 = sw->mLeverPrompt[0][uOmCoopSwitch_S301::kPromptTake];
  ASSERT_NE(take0, nullptr);
  EXPECT_TRUE(runUntil([&] { return take0->mActive != 0; }, 30)) << "the left lever's take prompt is not offered";
  take0->execute(0);
  EXPECT_TRUE(runUntil([&] { return players[0]->isEventActionOf(&uOmCoopSwitch_S301::cActPlReady::DTI); }, 10))
      << "player 0 does not go to the lever";
  EXPECT_TRUE(runUntil([&] { return sw->mPlayerState[0] == uOmCoopSwitch_S301::kInPosition; }, 120))
      << "player 0 never holds the lever";
  EXPECT_EQ(sw->mActionNo, uOmCoopSwitch_S301::kActWait) << "one lever alone opens nothing";
  cActionButton* take1 = sw->mLeverPrompt[1][uOmCoopSwitch_S301::kPromptTake];
  ASSERT_NE(take1, nullptr);
  for (u32 i = 0; i < 3; ++i) {
    standBefore(1, 1);
    frame();
  }
  EXPECT_TRUE(runUntil([&] { return take1->mActive != 0; }, 30)) << "the partner's take prompt is not offered";
  take1->execute(1);
  EXPECT_TRUE(runUntil([&] { return sw->mActionNo == uOmCoopSwitch_S301::kActAnother; }, 180))
      << "the pull never starts";
  EXPECT_TRUE(runUntil([&] { return sw->mActionNo == uOmCoopSwitch_S301::kActOpened; }, 240)) << "it never opens";
  EXPECT_TRUE(runUntil([&] { return sw->getOmFlag(); }, 10));
  EXPECT_TRUE(runUntil([&] { return sw->mActionNo == uOmCoopSwitch_S301::kActFinish; }, 60 * 12))
      << "the switch never finishes";
  EXPECT_TRUE(runUntil([&] { return players[0]->mActionNo == 0 && players[1]->mActionNo == 0; }, 60 * 12))
      << "players stay at the levers: " << players[0]->mActionNo << " " << players[1]->mActionNo;
  EXPECT_TRUE(sw->getOmFlag()) << "the switch stays open";
  EXPECT_TRUE(players[0]->mbHitEnable && players[1]->mbHitEnable) << "the players take damage again";
  EXPECT_EQ(sw->mLeverPrompt[0][0], nullptr) << "the open switch offers no prompt";
}

// Stage 100's co-op gate: player 0 takes side 0's open prompt in front of
// it and braces; the partner takes side 1's behind it, and two players on
// opposite sides open nothing. The partner lets go, takes side 0's prompt
// beside player 0, and the gate opens from side 0 and stays open, both
// players back in their idle action.
TEST_F(Greyward5Flow, StageOneHundredsCoopGateOpensWhenPlayerAndPartnerPushFromOneSide) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0893* gate = apptest::findPlacedOfKind<uOm0893>();
  ASSERT_NE(gate, nullptr) << "no co-op gate placed";
  EXPECT_EQ(gate->mPos, ZeVector3(-1400, 0, 0));
  EXPECT_EQ(gate->mActionNo, uOmCoopGate::kActWait);
  EXPECT_FALSE(gate->getOmFlag());
  EXPECT_NE(gate->mpModel, nullptr) << "the gate has no model";
  EXPECT_NE(gate->getPlayerMotionList(), nullptr) << "the gate has no player motions";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  ASSERT_TRUE(players[1]->isComputerControlled()) << "a new game's partner is the computer's";
  // Side 0 is in front (+z), its pushers facing -z; side 1 behind.
  const auto standAt = [&](s32 slot, s32 side, f32 x) {
    players[slot]->mPos = gate->mPos + ZeVector3(x, kFloorHeight, side == 0 ? 85.0f : -85.0f);
    players[slot]->setAngleY(side == 0 ? cSub::kPi : 0.0f);
  };
  const auto take = [&](s32 slot, s32 side, f32 x) {
    cActionButton* open = gate->mOpenPrompt[slot][side];
    if (!open) return false;
    if (!runUntil([&] { standAt(slot, side, x); return open->mActive != 0; }, 30)) return false;
    open->execute(slot);
    return runUntil([&] { return players[slot]->isEventActionOf(&cOmCoopGateAction_pl_act_ready::DTI); }, 10);
  };
  ASSERT_TRUE(take(0, 0, -60.0f)) << "player 0 does not take side 0";
  EXPECT_TRUE(runUntil([&] { return gate->mActionNo == uOmCoopGate::kActReady && gate->mSignal; }, 120))
      << "player 0 never braces";
  ASSERT_TRUE(take(1, 1, 60.0f)) << "the partner does not take side 1";
  EXPECT_EQ(gate->countOnSide(0), 1);
  EXPECT_EQ(gate->countOnSide(1), 1);
  for (u32 i = 0; i < 60; ++i) {
    frame();
    ASSERT_EQ(gate->mActionNo, uOmCoopGate::kActReady) << "opposite sides open the gate, frame " << i;
  }
  // The partner's release prompt, offered once it braces, lets it go: its
  // think may press it itself, else the test does.
  const auto braced = [&] { return players[1]->isEventActionOf(&cOmCoopGateAction_pl_act_ready::DTI); };
  if (braced()) {
    // The action lives while the partner braces; once it lets go, no more.
    const auto* ready = static_cast<const cOmCoopGateAction_pl_act_ready*>(players[1]->getRunningAction());
    ASSERT_NE(ready->mpReleasePrompt, nullptr);
    EXPECT_TRUE(runUntil([&] { return !braced() || ready->mpReleasePrompt->mEnable != 0; }, 120));
    if (braced()) ready->mpReleasePrompt->execute(1);
  }
  EXPECT_TRUE(runUntil([&] { return players[1]->mActionNo == 0; }, 30)) << "the partner stays at the gate";
  EXPECT_EQ(gate->countOnSide(1), 0);
  ASSERT_TRUE(take(1, 0, 60.0f)) << "the partner does not take side 0";
  EXPECT_TRUE(runUntil([&] { return gate->mActionNo == uOmCoopGate::kActOpening; }, 120)) << "it never opens";
  EXPECT_EQ(gate->getOpenSide(), 0);
  EXPECT_EQ(gate->mOpenPrompt[0][0], nullptr) << "the opening gate still offers its prompts";
  EXPECT_TRUE(runUntil([&] { return gate->getOmFlag(); }, 60 * 6)) << "it never ends open";
  EXPECT_EQ(gate->mActionNo, uOmCoopGate::kActOpened);
  EXPECT_TRUE(runUntil([&] { return players[0]->mActionNo == 0 && players[1]->mActionNo == 0; }, 60 * 4))
      << "players stay at the gate: " << players[0]->mActionNo << " " << players[1]->mActionNo;
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(gate->mActionNo, uOmCoopGate::kActOpened) << "the gate stays open";
}

// Stage 100's two-player jump point: its take prompt is offered to player
// 0 standing before the spot facing it; he takes it and braces at its ready
// point. The partner, beside him, gets the jump prompt and answers it: slot
// 0 boosts and slot 1 jumps, both end back in their idle action and the
// spot offers its take prompt again.
TEST_F(Greyward5Flow, StageOneHundredsJumpPointBoostsThePartnerOverIt) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmf111* jump = apptest::findPlacedOfKind<uOmf111>();
  ASSERT_NE(jump, nullptr) << "no jump point placed";
  EXPECT_EQ(jump->mPos, ZeVector3(-1050, 0, 350));
  ASSERT_NE(jump->mJumpZone, nullptr) << "no take zone from its record";
  EXPECT_EQ(jump->mJumpZone->mFlags, uOmCoopJumpBroad::kZoneAngle);
  EXPECT_EQ(jump->mActionNo, uOmCoopJumpBroad::kActWait);
  EXPECT_NE(jump->getPlayerMotionList(0), nullptr) << "no player motions";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  const auto* wait = static_cast<const uOmCoopJumpBroad::cActWait*>(jump->getRunningAction());
  ASSERT_TRUE(wait && wait->mpTakePrompt) << "no take prompt";
  cActionButton* takePrompt = wait->mpTakePrompt;
  EXPECT_EQ(takePrompt->mMessage, uOmCoopJumpBroad::kCaptionBroad);
  // Before the spot (it faces -z; its box lies on its -z side), facing it.
  const auto standBefore = [&](s32 slot, f32 x) {
    players[slot]->mPos = jump->mPos + ZeVector3(x, kFloorHeight, -70.0f);
    players[slot]->setAngleY(0.0f);
  };
  for (u32 i = 0; i < 3; ++i) {
    standBefore(0, 0.0f);
    players[1]->mPos = jump->mPos + ZeVector3(300, kFloorHeight, 0);
    frame();
  }
  ASSERT_TRUE(runUntil([&] { standBefore(0, 0.0f); return takePrompt->mActive != 0; }, 30))
      << "the take prompt is not offered before the spot";
  takePrompt->execute(0);
  ASSERT_TRUE(runUntil([&] { return players[0]->isEventActionOf(&uOmCoopJumpBroad::cActPlJumpReady::DTI); }, 10))
      << "player 0 does not take the spot";
  EXPECT_EQ(jump->mActionNo, uOmCoopJumpBroad::kActWaitJumpReady);
  ZeVector3 readyPos, readyAngles;
  jump->getReadyPoint(&readyPos, &readyAngles);
  EXPECT_TRUE(runUntil([&] { return (players[0]->mPos - readyPos).length() < 1.0f; }, 30))
      << "player 0 never stands at the ready point";
  const auto* ready = static_cast<const uOmCoopJumpBroad::cActPlJumpReady*>(players[0]->getRunningAction());
  ASSERT_NE(ready, nullptr);
  cActionButton* jumpPrompt = ready->mpJumpPrompt[1];
  ASSERT_NE(jumpPrompt, nullptr) << "the partner gets no jump prompt";
  EXPECT_EQ(ready->mpJumpPrompt[0], nullptr) << "a jump prompt for the bracing player";
  EXPECT_TRUE(runUntil([&] {
    players[1]->mPos = players[0]->mPos + ZeVector3(60, 0, 0);
    return jumpPrompt->mActive != 0;
  }, 30)) << "the partner's jump prompt is not offered beside him";
  jumpPrompt->execute(1);
  EXPECT_TRUE(runUntil([&] { return players[0]->isEventActionOf(&uOmCoopJumpBroad::cActPlJumpSecond::DTI); }, 10))
      << "slot 0 does not boost";
  EXPECT_TRUE(players[1]->isEventActionOf(&uOmCoopJumpBroad::cActPlJump::DTI)) << "slot 1 does not jump";
  EXPECT_TRUE(runUntil([&] { return players[0]->mActionNo == 0 && players[1]->mActionNo == 0; }, 60 * 4))
      << "the jump never ends: " << players[0]->mActionNo << " " << players[1]->mActionNo;
  EXPECT_TRUE(runUntil([&] { return players[0]->mbHitEnable && players[1]->mbHitEnable; }, 5))
      << "the players take no damage after the jump";
  EXPECT_TRUE(runUntil([&] { return jump->mActionNo == uOmCoopJumpBroad::kActWait; }, 10));
  const auto* again = static_cast<const uOmCoopJumpBroad::cActWait*>(jump->getRunningAction());
  EXPECT_TRUE(again && again->mpTakePrompt) << "no take prompt after the jump";
}

// Stage 100's co-op chest: it holds the placed ammunition, which cannot be
// picked up. Player 0 stands in its zone and presses the open prompt, the
// partner (player 1) stands there too and answers it; both brace, the host
// opens it, the lid comes up and the ammunition can be picked up; once it is
// taken the chest stays open and used.
TEST_F(Greyward5Flow, StageOneHundredsCoopChestOpensForPlayerAndPartner) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm08e2* chest = apptest::findPlacedOfKind<uOm08e2>();
  ASSERT_NE(chest, nullptr) << "no chest placed";
  EXPECT_EQ(chest->mPos, ZeVector3(1300, 0, -350));
  EXPECT_EQ(chest->mActionNo, uOmCoopTreasure::kActWait);
  EXPECT_FALSE(chest->getOmFlag());
  ASSERT_NE(chest->mOpenPrompt, nullptr) << "no open prompt (no zone file?)";
  ASSERT_TRUE(chest->hasDropOwner()) << "the chest holds no placed item";
  uItem* ammo = sItem::get()->findByOwner(chest->mDropOwner.get());
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->getParent(), chest) << "the ammunition sits in the chest";
  EXPECT_FALSE(ammo->isPickUpActive()) << "pickable before the chest opens";
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  auto standBefore = [&](s32 slot) {
    players[slot]->mPos = chest->mPos + ZeVector3(slot ? 60.0f : -60.0f, kFloorHeight, -120.0f);
    players[slot]->setAngleY(0.0f);
  };
  cActionButton* open = chest->mOpenPrompt;
  EXPECT_TRUE(runUntil([&] { standBefore(0); return open->mActive != 0; }, 30)) << "the open prompt is not offered";
  open->execute(0);
  EXPECT_TRUE(runUntil([&] { return players[0]->isEventActionOf(&uOmCoopTreasure::cActPlOpening::DTI); }, 10))
      << "player 0 does not brace";
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(chest->mActionNo, uOmCoopTreasure::kActWait) << "one player alone opens nothing";
  EXPECT_TRUE(runUntil([&] { standBefore(1); return open->mActive != 0; }, 30)) << "the partner is not offered it";
  open->execute(1);
  EXPECT_TRUE(runUntil([&] { return chest->mActionNo == uOmCoopTreasure::kActOpening; }, 60)) << "it never opens";
  EXPECT_TRUE(runUntil([&] { return chest->getOmFlag(); }, 120)) << "the lid never comes up";
  EXPECT_TRUE(runUntil([&] { return ammo->isPickUpActive(); }, 10)) << "the ammunition cannot be picked up";
  EXPECT_EQ(chest->mActionNo, uOmCoopTreasure::kActOpening) << "used before its item is taken";
  EXPECT_TRUE(runUntil([&] { return players[0]->mActionNo == 0 && players[1]->mActionNo == 0; }, 120))
      << "players stay at the chest: " << players[0]->mActionNo << " " << players[1]->mActionNo;
  sItem::get()->pickUpItem(ammo->mItemSerial, true);
  EXPECT_TRUE(runUntil([&] { return chest->mActionNo == uOmCoopTreasure::kActOpened; }, 30))
      << "the emptied chest is not used";
  EXPECT_TRUE(chest->getOmFlag()) << "the chest stays open";
  EXPECT_EQ(chest->mOpenPrompt, nullptr);
}

// Stage 100's treasure box east of the start holds the lot's first-aid
// spray, seated on its seat joint and not pickable. Player 0 stands before
// its front and presses its prompt: the box opens under its camera (its
// entry at priority 8 on his camera, its eye moving to the end point), he
// is hidden in his own view, and once it ends the spray can be picked up;
// taken, the box's life goes to 0.
TEST_F(Greyward5Flow, StageOneHundredsChestOpensUnderItsCameraAndReleasesTheSpray) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm088a* box = apptest::findPlacedOfKind<uOm088a>();
  ASSERT_NE(box, nullptr) << "no treasure box placed";
  EXPECT_EQ(box->mPos, ZeVector3(900, 105, -600));
  EXPECT_EQ(box->mActionNo, uOmTreasureBox::kActWait);
  ASSERT_GE(box->mItemSerial, 0) << "the box holds no item";
  uItem* spray = sItem::get()->findBySerial(u32(box->mItemSerial));
  ASSERT_NE(spray, nullptr);
  EXPECT_EQ(uItem::getItemId(spray), 774u);
  EXPECT_EQ(spray->getParent(), box) << "the spray sits in the box";
  EXPECT_EQ(spray->mParentNo, 3);
  EXPECT_FALSE(spray->isPickUpActive()) << "pickable before the box opens";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cActionButton* open = nullptr;
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == box) open = b;
  ASSERT_NE(open, nullptr) << "the box offers no prompt";
  // Its front is its local -z, turned to +z in the stage: he stands there
  // facing the box.
  const auto standBefore = [&] {
    player->mPos = ZeVector3(box->mPos.x, kFloorHeight, box->mPos.z + 110.0f);
    player->setAngleY(3.14159265f);
  };
  EXPECT_TRUE(runUntil([&] { standBefore(); return open->mActive != 0; }, 30)) << "the prompt is not offered";
  // By keys: F, the key the prompt shows, once.
  if (uItem* near = sItem::get()->findPromptItem(0))
    ADD_FAILURE() << "item 0x" << std::hex << uItem::getItemId(near) << std::dec << " at (" << near->mPos.x << ", "
                  << near->mPos.z << ") offers its pick-up at the box";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return box->mActionNo == uOmTreasureBox::kActOpen; }, 10))
      << "one press of F does not open the box";
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(runUntil([&] { return box->mCamEntry != 0; }, 10)) << "the opening's camera never starts";
  frame();
  EXPECT_TRUE(player->isEventActionOf(&uOmTreasureBox::cEventOpen::DTI));
  EXPECT_EQ(camera->getCallbackPriority(box->mCamEntry), 8) << "the opening's camera is not on his controller";
  EXPECT_EQ(player->mbCallbackCamera, 1);
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  if (view >= 0) {
    EXPECT_FALSE(player->getTransView() & (1u << view)) << "the opener shows in his own view";
  }
  EXPECT_TRUE(runUntil([&] { return box->getOmFlag(); }, 60 * 5)) << "the opening never ends";
  EXPECT_EQ(box->mCamDone, 1) << "the camera never reached its end eye";
  EXPECT_TRUE(runUntil([&] { return box->mCamEntry == 0; }, 10)) << "the opening's camera stays";
  EXPECT_EQ(player->mbCallbackCamera, 0);
  if (view >= 0) {
    EXPECT_TRUE(runUntil([&] { return (player->getTransView() & (1u << view)) != 0; }, 10))
        << "the opener stays hidden in his own view";
  }
  EXPECT_TRUE(runUntil([&] { return spray->isPickUpActive(); }, 10)) << "the spray cannot be picked up";
  EXPECT_GT(box->mLife, 0) << "emptied before the spray is taken";
  // Its pick-up zone is where it shows, in the box, and its pick-up is
  // offered before the box.
  ZeVector3 seat;
  spray->getWorldPos(&seat, u32(-1));
  const ZeVector3 zone = spray->getPickUpCenter();
  EXPECT_LT(std::hypot(zone.x - seat.x, zone.z - seat.z), 50.0f)
      << "the spray's pick-up zone lies at (" << zone.x << ", " << zone.z << "), away from it";
  ASSERT_TRUE(runUntil([&] { standBefore(); return sItem::get()->findPromptItem(0) == spray; }, 30))
      << "standing before the open box, no pick-up of the spray is offered";
  // By keys again: F picks it up.
  const u32 serial = spray->mItemSerial;
  ASSERT_TRUE(runUntil(
      [&] {
        standBefore();
        if (box->mLife != 0) press(kScanF);
        return box->mLife == 0;
      },
      60))
      << "F at the open box does not take the spray";
  const uItem* left = sItem::get()->findBySerial(serial);
  EXPECT_TRUE(!left || left->getParent() != box) << "the spray stays in the box";
  EXPECT_TRUE(box->getOmFlag()) << "the box stays open";
}

// Stage 100's card reader beside the locked door, pressed by F once the
// stage's arrival line is closed: without the key card it tells of the
// card (its check event's message) and takes nothing; with key item 3 held
// the press takes the card from the key-item list, raises game flag 40 and
// tells that the padlock springs open (the open event, the card's use being
// the last); then the reader offers nothing, and the door's machine,
// seeing the flag, releases the padlock: it drops.
TEST_F(Greyward5Flow, StageOneHundredsCardReaderTellsOfTheCardThenTakesItAndTheDoorsPadlockDrops) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOmUseItem* reader = apptest::findPlacedOfKind<uOmUseItem>();
  ASSERT_NE(reader, nullptr) << "no card reader placed";
  EXPECT_EQ(reader->mPos, ZeVector3(450, 0, 150));
  ASSERT_NE(reader->mpZone, nullptr) << "the reader has no zone from its record";
  EXPECT_EQ(reader->mActionNo, uOmUseItem::kActNoItem);
  ASSERT_EQ(reader->mUseItems.size(), 1u);
  ASSERT_NE(reader->mUseItems[0], nullptr);
  const uOmUseItem::UseItem& card = *reader->mUseItems[0];
  EXPECT_EQ(card.mItemId, stagetool::kCardReaderItem);
  EXPECT_EQ(card.mActType, uOmUseItem::kActTypeKey);
  EXPECT_EQ(card.mFlagType, uOmUseItem::kFlagGame);
  EXPECT_EQ(card.mFlagIndex, stagetool::kCardReaderFlag);
  EXPECT_TRUE(reader->mEventOpen.mDo);
  sInfoMan* info = sInfoMan::get();
  cNoxMainState* nox = cNoxMainState::get();
  sMessage* messages = sMessage::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(info && nox && messages && player);
  const auto holdsCard = [&] { return info->getLiveGameInfo().mStage.hasListedNo(u32(stagetool::kCardReaderItem)); };
  ASSERT_FALSE(holdsCard());
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kCardReaderFlag));
  uOmDoor* door = apptest::findPlacedOfKind<uOmDoor>();
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(runUntil([&] { return door->getLiveLock() != nullptr; }, 120)) << "the door has no padlock";
  uOmLock* lock = door->getLiveLock();
  // Player 0's prompt of the reader that answers with `press`.
  const auto prompt = [&](cActionButton::Callback press) -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n);
          b && b->mOwner.get() == reader && b->mPlayer == 0 && b->mpCallback == press)
        return b;
    return nullptr;
  };
  // Its front is its local +z, -x in the stage: he stands there facing it.
  const auto pressBefore = [&](cActionButton::Callback press) {
    const bool offered = runUntil(
        [&] {
          player->mPos = ZeVector3(reader->mPos.x - 60.0f, kFloorHeight, reader->mPos.z);
          player->setAngleY(1.5707964f);
          return prompt(press) && prompt(press)->mActive != 0;
        },
        30);
    return offered;
  };
  // F, the key the prompt shows, until `done`.
  const auto pressF = [&](auto done) {
    return runUntil([&] {
      if (done()) return true;
      press(kScanF);
      return done();
    }, 30);
  };
  const auto shows = [&](u16 id) { return messages->isShowingMessage(stagetool::kCardReaderTable, 0, id, 0); };
  // Prompts wait while a message window is open: the stage's arrival line
  // is closed first (it would close by itself some 280 frames on).
  messages->closeMessage(0);
  ASSERT_TRUE(runUntil([&] { return !messages->isMessageShown(0); }, 10)) << "the arrival line stays";
  // He comes from the start by the handgun, whose pick-up is offered there.
  ASSERT_TRUE(runUntil(
      [&] {
        player->mPos = ZeVector3(180.0f, kFloorHeight, 150.0f);
        return sItem::get()->findPromptItem(0) != nullptr;
      },
      30))
      << "no pick-up offered by the handgun";
  ASSERT_TRUE(pressBefore(&uOmUseItem::onCheckPress)) << "the check prompt is not offered";
  // No pick-up prompt takes F from the reader there, not the one of the
  // item he passed: one press tells of the card.
  if (uItem* near = sItem::get()->findPromptItem(0))
    ADD_FAILURE() << "item 0x" << std::hex << uItem::getItemId(near) << std::dec << " at (" << near->mPos.x << ", "
                  << near->mPos.z << ") offers its pick-up at the reader";
  // (The prompts on show follow the offers of the frame before.)
  EXPECT_TRUE(runUntil([] { return !sActionButton::get()->getPlayerButton(0, 1); }, 2))
      << "a pick-up prompt shows at the reader";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return shows(stagetool::kCardReaderCheckMessage); }, 30))
      << "one press of F tells nothing of the card";
  EXPECT_TRUE(runUntil([&] { return reader->mbBusy == 0 && !messages->isMessageShown(0); }, 60 * 4))
      << "the check never lets go";
  EXPECT_EQ(reader->mActionNo, uOmUseItem::kActNoItem);
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kCardReaderFlag)) << "the check raised the flag";

  info->addListedNo(u8(stagetool::kCardReaderItem));
  ASSERT_TRUE(runUntil([&] { return prompt(&uOmUseItem::onUsePress) != nullptr; }, 10))
      << "the held card offers no use";
  EXPECT_EQ(reader->mActionNo, uOmUseItem::kActHaveItem);
  ASSERT_EQ(prompt(&uOmUseItem::onCheckPress), nullptr) << "the check stays offered beside the use";
  EXPECT_EQ(prompt(&uOmUseItem::onUsePress)->mMessage, s32(uOmUseItem::kDefaultArt));
  ASSERT_TRUE(pressBefore(&uOmUseItem::onUsePress)) << "the use prompt is not offered";
  ASSERT_TRUE(pressF([&] { return nox->checkGameFlag(stagetool::kCardReaderFlag); })) << "flag 40 never set";
  EXPECT_FALSE(holdsCard()) << "the card stays in the key-item list";
  EXPECT_TRUE(runUntil([&] { return shows(stagetool::kCardReaderOpenMessage); }, 30)) << "no word of the padlock";
  EXPECT_TRUE(runUntil([&] { return reader->mActionNo == uOmUseItem::kActDone; }, 30)) << "the reader still offers";
  // The door's machine sees the flag: the padlock is released and drops.
  EXPECT_TRUE(runUntil([&] { return lock->mActionNo == uOmLock::kActDie; }, 30)) << "the padlock stays on";
  EXPECT_TRUE(runUntil([&] { return !door->isLocked(); }, 30)) << "the door stays locked";
}

// The coin held on player 0's aim line 250 out: one shot by the mouse kills
// it; both of player 0's pick-up halves show the gold and the coin is gone.
// The handgun throws the shot's spent case from its port as its fire motion
// passes the case frame; the case parks once at rest (or 10 s on).
TEST_F(Greyward5Flow, PlayerZerosShotTakesStageOneHundredsCoin) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm08fa* coin = findPlacedModels().mpCoin;
  ASSERT_NE(coin, nullptr);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uWeapon* gun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(gun, nullptr);
  sObjModel::CartridgeMgr& cases = sObjModel::get()->getCartridgeMgr();
  const auto gunsCase = [&]() -> uOmCartridge* {
    for (const cUnitRef<uOmCartridge>& ref : cases.mpCase)
      if (uOmCartridge* c = ref.get(); c && c->getParentWork() == gun) return c;
    return nullptr;
  };
  ASSERT_EQ(gunsCase(), nullptr) << "a case thrown before the shot";
  cUnitHandle coinHandle(coin);
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[1] = 0x80;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 28; }, 120)) << "no ready loop";
  const auto onTheLine = [&] {
    if (coinHandle.get()) apptest::standOnTheLineOfFire(player, coin, 250.0f);
  };
  const bool dying =
      fireHolding(onTheLine, [&] { return !coinHandle.get() || coin->mActionNo == uOmCoin::kActDie; });
  mInput.mMouse.mButtons[1] = 0;
  ASSERT_TRUE(dying) << "the shot did not take the coin: life " << (coinHandle.get() ? coin->mLife : -1);
  uIdCockpit00* hud = player->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->mPickUpId[0], s32(uOmCoin::kGoldItem)) << "no gold in the first pick-up half";
  EXPECT_EQ(hud->mPickUpId[1], s32(uOmCoin::kGoldItem)) << "no gold in the second pick-up half";
  EXPECT_TRUE(runUntil([&] { return coinHandle.get() == nullptr || !coinHandle.get()->isAlive(); }, 600))
      << "the coin is not killed";
  uOmCartridge* spent = gunsCase();
  ASSERT_NE(spent, nullptr) << "the shot threw no case: the fire motion at frame " << gun->mMotion[0].mFrame;
  EXPECT_TRUE(runUntil([&] { return !spent->isMove() && !spent->isDraw(); }, 330)) << "the case never parks";
}

// Stage 100's push box and chain, found among the placed objects.
template <class T>
T* findPlacedObject() {
  return apptest::findPlacedOfKind<T>();
}

// The prompt of `owner` on button kind `kind` with check code `code`, or null.
cActionButton* promptOf(const uObjModel* owner, s32 kind, s32 code) {
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; buttons && n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n);
        b && b->mOwner.get() == owner && b->mKindNo == kind && b->mCheckCode == code)
      return b;
  return nullptr;
}

// The prompt of `owner` showing button kind `message` to player selector
// `player` (4 any), or null.
cActionButton* promptShowing(const cUnit* owner, s32 message, s32 player = 4) {
  sActionButton* buttons = sActionButton::get();
  for (u32 n = 0; buttons && n < buttons->getRequestCount(); ++n)
    if (cActionButton* b = buttons->getRequest(n);
        b && b->mOwner.get() == owner && b->mMessage == message && b->mPlayer == player)
      return b;
  return nullptr;
}

// Player 0 throws the control corner's power switch, which powers stage
// 100's goods lift; the cage's walls and roof are stage collision, which
// put him out of its back wall and leave the lift on its foundation; he
// calls the lift at its gate: it opens (0 -> 3 -> 1), its gate clanking and
// its lamp glowing, and he boards; alone aboard he waits. The partner's
// boarding prompt, answered as the partner, takes her aboard and the lift
// leaves at once (4): both ride parented to the cage as it rises, humming,
// sparks off its hoist, the screen fades, and the ride's end asks for stage
// 114's area 2, which then plays.
TEST_F(Greyward5Flow, StageOneHundredsLiftCarriesBothPlayersUpToTheNextArea) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm08b1* lift = findPlacedObject<uOm08b1>();
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->mActionNo, uOmElevator::kActClosed);
  for (s32 n = 0; n < 4; ++n) EXPECT_NE(lift->getZone(n), nullptr) << "no zone " << n << " from the lift's shapes";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(player && partner);
  // Unpowered, the lift offers nothing at its gate; the control corner's
  // power switch, thrown, powers it.
  EXPECT_EQ(lift->mbStopped, 1) << "the lift is powered before its switch is thrown";
  uOm08bc* power = findPlacedObject<uOm08bc>();
  ASSERT_NE(power, nullptr);
  sMessage::get()->closeMessage(0);
  ASSERT_TRUE(runUntil([] { return !sMessage::get()->isMessageShown(0); }, 10)) << "the arrival line stays";
  ASSERT_TRUE(pressPromptAt(power, &uOmSwitch::onPressOn, power->mPos + ZeVector3(-50, 0, 0), 1.5707964f))
      << "the power switch offers no press";
  ASSERT_TRUE(runUntil([&] { return lift->mbStopped == 0; }, 240)) << "the thrown switch does not power the lift";
  // Its cage's walls and roof are stage collision now: the lift stays on
  // its foundation (it is not pushed out of its own walls).
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(lift->mPos.y, 0.0f, 0.5f) << "the lift leaves its foundation";
  EXPECT_NEAR(lift->getCageMatrix().m[3].y, 0.0f, 0.5f) << "the cage rises off its foundation";
  EXPECT_EQ(lift->mCollStage, 1u) << "the cage's push-out boxes never came";
  for (u32 n = 0; n < 4; ++n) EXPECT_NE(lift->mCollNode[n].getShape(0), nullptr) << "no wall box " << n << " in the stage collision";
  // Player 0 put into the back wall is pushed out of it, to either side.
  const f32 wall = -heldModels::kLiftCage / 2;
  player->mPos = lift->mPos + ZeVector3(0, 0, wall);
  player->resetPosition();
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_GT(std::fabs(player->mPos.z - lift->mPos.z - wall), 20.0f) << "player 0 stays in the cage's back wall";
  EXPECT_EQ(lift->mAreaJump.mStageNo, stagetool::kGoodsLiftStage) << "the lift's machine set no jump";
  EXPECT_EQ(lift->mAreaJump.mPosNo, stagetool::kGoodsLiftPosNo);
  // The lift's motion sounds from its own set (every sound of each frame
  // read), and its move effect on show.
  sNoxSound* sound = sNoxSound::get();
  u32 seen = sound->mSeRequestNum, hums = 0, clanks = 0;
  mAfterFrame = [&] {
    for (u32 n = 0; n < sound->mSeRequestNum - seen; ++n) {
      const sNoxSound::SeRequest* se = sound->getSeRequest(n);
      if (!se || se->mpOwner != static_cast<const uModel*>(lift) || !se->mpResource ||
          se->mpResource != lift->mSoundResource.get())
        continue;
      hums += se->mRequest == demoSounds::kLiftHum;
      clanks += se->mRequest == demoSounds::kLiftClank;
    }
    seen = sound->mSeRequestNum;
  };
  const auto moveEffect = [&](u32 n) {
    ZeString path;
    sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm08b1::DTI, n));
    const uNoxEffect* e = effectPlaying(path.getText());
    return e && e->getParent() == static_cast<const uCoord*>(lift);
  };
  const auto stand = [&](uPlayer* who, const ZeVector3& local) {
    who->mPos = lift->mPos + local;
    who->mPos.y = kFloorHeight;
  };
  // The prompt of that button kind for that player selector, once offered
  // to `slot` standing at `at` in the lift's frame, answered as `slot`.
  const auto answer = [&](s32 message, s32 selector, s32 slot, const ZeVector3& at) {
    cActionButton* prompt = nullptr;
    for (u32 i = 0; i < 10; ++i) {
      prompt = promptShowing(lift, message, selector);
      if (prompt && prompt->mActive) break;
      stand(slot == 0 ? player : partner, at);
      frame();
    }
    if (!prompt || !prompt->mActive) return false;
    prompt->execute(slot);
    return true;
  };
  ASSERT_TRUE(answer(uOmElevator::kButtonCall, 4, 0, ZeVector3(0, 0, 190)))
      << "the call prompt is never offered before the gate";
  frame();
  EXPECT_EQ(lift->mActionNo, uOmElevator::kActOpen);
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOmElevator::kActOpenWait; }, 90)) << "the gate never opens";
  // The gate's leaf, along +x while shut, swung out toward +z.
  const auto gateAlong = [&] {
    const uModel::Joint* gate = lift->getJoint(heldModels::kLiftGateJoint);
    return gate ? ZeVector3(gate->mWorldMat.m[0].x, gate->mWorldMat.m[0].y, gate->mWorldMat.m[0].z) : ZeVector3();
  };
  // Held open at its last frame, the opening's marks do not come again.
  for (u32 i = 0; i < 5; ++i) frame();
  EXPECT_GT(std::fabs(gateAlong().z), 0.9f) << "the gate's leaf does not stand open";
  EXPECT_EQ(clanks, 1u) << "the gate clanks other than once standing open";
  const u32 openClanks = clanks;
  EXPECT_TRUE(moveEffect(stagetool::kLiftLampEffect)) << "the open lift's lamp does not glow";
  EXPECT_FALSE(moveEffect(stagetool::kLiftSparksEffect));
  ASSERT_TRUE(answer(uOmElevator::kButtonBoard, 4, 0, ZeVector3(0, 0, 0)))
      << "the boarding prompt is never offered in the cage";
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&uOmElevator::cActPlReady::DTI); }, 30));
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(lift->mActionNo, uOmElevator::kActOpenWait) << "left with one of two players aboard";
  const s32 second = s32(partner->mPlayerNo);
  ASSERT_NE(promptShowing(lift, uOmElevator::kButtonBoard, second), nullptr) << "no boarding prompt for the partner";
  ASSERT_TRUE(answer(uOmElevator::kButtonBoard, second, second, player->mPos - lift->mPos + ZeVector3(40, 0, 0)))
      << "the partner's boarding prompt is never offered beside player 0";
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOmElevator::kActGo; }, 30)) << "the lift never leaves";
  ASSERT_TRUE(runUntil([&] { return partner->isEventActionOf(&uOmElevator::cActPlWait::DTI); }, 120))
      << "the partner does not ride";
  EXPECT_TRUE(player->isEventActionOf(&uOmElevator::cActPlWait::DTI));
  EXPECT_EQ(static_cast<const void*>(player->getParent()), static_cast<const void*>(lift));
  // The ride motion raises the cage with its riders (a rider's place is
  // its place on the cage: its world matrix rises), and the screen fades out
  // the ride's frames / 60 less 2 s after the ride motion starts.
  ASSERT_TRUE(runUntil([&] { return lift->mMotion[0].mMotionNo == 2; }, 90)) << "the ride motion never plays";
  const f32 cage = lift->getCageMatrix().m[3].y, feet = player->mWorldMat.m[3].y;
  // The area of the moment: the jump makes a new one.
  const auto asked = [&] {
    const aGame* game = gameArea();
    return game && game->mNextStage == s32(stagetool::kGoodsLiftStage);
  };
  s32 fade = 0;
  // The ride motion's hum marks, rising every two seconds.
  u32 humMarks = 0;
  bool marked = true;
  while (fade < 400 && !sTransition::get()->isFading() && !asked()) {
    frame();
    ++fade;
    const bool mark = (lift->mMotion[0].mSequence[0] >> stagetool::kMotionSoundBit) & 1u;
    humMarks += mark && !marked;
    marked = mark;
  }
  EXPECT_NEAR(f32(fade), f32(stagetool::kLiftRideFrames) - 120.0f, 3.0f) << "the fade's start in frames of the ride";
  EXPECT_FALSE(asked()) << "the area jump came before the fade";
  EXPECT_GT(lift->getCageMatrix().m[3].y, cage + 300.0f) << "the cage does not rise";
  EXPECT_GT(player->mWorldMat.m[3].y, feet + 300.0f) << "player 0 does not rise with it";
  EXPECT_GT(partner->mWorldMat.m[3].y, feet + 300.0f) << "the partner does not rise with it";
  EXPECT_GT(clanks, openClanks) << "the gate does not clank shut";
  EXPECT_GE(hums, 1u) << "the hoist does not hum as the ride starts";
  EXPECT_GE(humMarks, 1u) << "the ride does not mark its hum again two seconds on";
  EXPECT_TRUE(moveEffect(stagetool::kLiftSparksEffect)) << "no sparks off the riding cage's hoist";
  EXPECT_FALSE(moveEffect(stagetool::kLiftLampEffect));
  mAfterFrame = nullptr;
  ASSERT_TRUE(runUntil(asked, 70)) << "the ride asks for no area a second after the fade";
  EXPECT_EQ(gameArea()->mNextArea, stagetool::kGoodsLiftPosNo);
  EXPECT_EQ(gameArea()->mFadeKind, 0);
  EXPECT_TRUE(runUntil([&] { return isPlaying() && currentStage() == s32(stagetool::kGoodsLiftStage); }, 6000))
      << "stage " << currentStage();
}

namespace {
// The mouse's sideways count a frame that turns player 0 by `error` radians
// toward a heading (a count to the right turns him right, to lower yaws),
// held to a hand's flick.
s32 mouseTurnCount(f32 error) {
  constexpr f32 kCountPerRadian = 200.0f;
  constexpr s32 kMaxCount = 120;
  return std::clamp(s32(std::lround(-error * kCountPerRadian)), -kMaxCount, kMaxCount);
}
// The heading error of player 0 toward `point`, and his distance from it, over the floor.
f32 headingErrorToward(const uPlayer* player, const ZeVector3& point) {
  return cSub::wrapAngle(std::atan2(point.x - player->mPos.x, point.z - player->mPos.z) - player->getFacingYaw());
}
f32 floorDistance(const uPlayer* player, const ZeVector3& point) {
  return std::hypot(point.x - player->mPos.x, point.z - player->mPos.z);
}
std::string whereHeStands(const uPlayer* player, const ZeVector3& point) {
  std::ostringstream out;
  out << "player 0 at (" << player->mPos.x << ", " << player->mPos.y << ", " << player->mPos.z << ") facing "
      << player->getFacingYaw() << ", " << floorDistance(player, point) << " from (" << point.x << ", " << point.z
      << "), action " << player->mActionNo;
  return out.str();
}
// Faced within that (the facing itself follows the mouse's heading only
// past 5 degrees).
constexpr f32 kFacedWithin = 0.1f;
// Turned further off than that, he turns on the spot before walking on;
// off by more than the other, he walks aslant (W with A or D walks some 0.65
// off his facing).
constexpr f32 kWalkTurnLimit = 0.8f, kWalkBendLimit = 0.3f;
// How near he passes a point on his way.
constexpr f32 kWayReach = 40.0f;
}  // namespace

bool Greyward5Flow::turnPlayerZeroToward(const ZeVector3& point, u32 frames, std::string* detail) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player) return false;
  for (u32 i = 0;; ++i) {
    const f32 error = headingErrorToward(player, point);
    if (std::fabs(error) < kFacedWithin) break;
    if (i == frames) {
      mInput.mMouse.mDx = 0;
      *detail = "never turned toward it: " + whereHeStands(player, point);
      return false;
    }
    mInput.mMouse.mDx = mouseTurnCount(error);
    frame();
  }
  mInput.mMouse.mDx = 0;
  return true;
}

bool Greyward5Flow::walkPlayerZeroAlong(std::initializer_list<ZeVector3> way, f32 reach, u32 frames,
                                        std::string* detail) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player || way.size() == 0) return false;
  const ZeVector3* point = way.begin();
  bool walking = false;
  for (u32 i = 0; i < frames && point != way.end(); ++i) {
    // Far off his way he turns on the spot by the mouse (it turns only a
    // standing player) until he faces the point; on his way W walks him
    // ahead, and A or D with it aslant to his left or right, which bends
    // his way back to the point.
    const f32 error = headingErrorToward(player, *point);
    walking = std::fabs(error) < (walking ? kWalkTurnLimit : kFacedWithin);
    mInput.mMouse.mDx = walking ? 0 : mouseTurnCount(error);
    mInput.mKeys[kScanW] = walking ? 0x80 : 0;
    mInput.mKeys[kScanA] = walking && error > kWalkBendLimit ? 0x80 : 0;
    mInput.mKeys[kScanD] = walking && error < -kWalkBendLimit ? 0x80 : 0;
    frame();
    // A point on the way is passed near; the last one is stood on.
    const bool last = point + 1 == way.end();
    if (floorDistance(player, *point) < (last ? reach : kWayReach)) ++point;
  }
  mInput.mKeys[kScanW] = mInput.mKeys[kScanA] = mInput.mKeys[kScanD] = 0;
  mInput.mMouse.mDx = 0;
  if (point == way.end()) return true;
  *detail = "never walked within " + std::to_string(point + 1 == way.end() ? reach : kWayReach) + " in " +
            std::to_string(frames) + " frames: " + whereHeStands(player, *point);
  return false;
}

bool Greyward5Flow::pressPromptFacing(const cUnit* owner, cActionButton::Callback answer, const ZeVector3& face,
                                      std::string* detail) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player || !turnPlayerZeroToward(face, 60, detail)) return false;
  if (pressOnceOffered(owner, answer, [] {})) return true;
  *detail = "no prompt: " + whereHeStands(player, face);
  return false;
}

bool Greyward5Flow::pressPromptAt(const cUnit* owner, cActionButton::Callback answer, const ZeVector3& at, f32 yaw) {
  uPlayer* player = sPlayer::get()->getPlayer(0);
  if (!player) return false;
  return pressOnceOffered(owner, answer, [&] {
    player->mPos = at;
    player->setAngleY(yaw);
    player->resetPosition();
  });
}

// Stage 100's control corner answers player 0, who walks up to each unit
// by the mouse and the keys (from the start, then on from the one before,
// up the walkway's stairs to the pulley), by F at each prompt. The power
// switch: the press places him before it, it turns on (action 4) with its
// lever standing up and stays on (the stage holds it on), and it raises
// the lift's power flag. The lever: grabbed, it holds the middle (2); the
// forward key pushes it (6) and it holds forward, its lever leaning away,
// but not with another key held; the back key pulls it through the middle
// to the near side (9); F lets go (0). The kick plate:
// kicked by player 0 (state 1, kicker 0), it lies down with its dust and
// stands up again 5 s on. The pulley: worked, its car comes (come bit), and
// the ride carries player 0 over the rail down onto the paving.
TEST_F(Greyward5Flow, StageOneHundredsSwitchLeverPlateAndPulleyAnswerPlayerZero) {
  // Each walk's frames at most, and how near he walks to where a prompt is
  // offered (its zone is 70 across).
  constexpr u32 kWalkFrames = 400;
  constexpr f32 kPromptReach = 15.0f;
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uOm08bc* power = findPlacedObject<uOm08bc>();
  uOmSwitch3* lever = findPlacedObject<uOmSwitch3>();
  uOmKickSwitch* plate = findPlacedObject<uOmKickSwitch>();
  uOm08ec* pulley = findPlacedObject<uOm08ec>();
  ASSERT_TRUE(power && lever && plate && pulley) << "the control corner is not placed";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sMessage::get()->closeMessage(0);
  ASSERT_TRUE(runUntil([] { return !sMessage::get()->isMessageShown(0); }, 10)) << "the arrival line stays";
  cNoxMainState* nox = cNoxMainState::get();
  // The motion sounds each unit of the corner played from its own set (the
  // last sound of each frame read).
  sNoxSound* sound = sNoxSound::get();
  std::map<std::pair<const void*, s32>, u32> played;
  u32 seen = sound->mSeRequestNum;
  mAfterFrame = [&] {
    const sNoxSound::SeRequest last = sound->mLastSe;
    if (sound->mSeRequestNum != seen && last.mpResource)
      for (const uPawn* unit : std::initializer_list<const uPawn*>{power, lever, plate, pulley})
        if (last.mpOwner == static_cast<const uModel*>(unit) && unit->mSoundResource.get() == last.mpResource)
          ++played[{unit, last.mRequest}];
    seen = sound->mSeRequestNum;
  };
  const auto times = [&](const uPawn* unit, s32 request) {
    const auto it = played.find({unit, request});
    return it == played.end() ? 0u : it->second;
  };
  const auto heard = [&](const uPawn* unit, s32 request) { return times(unit, request) != 0; };
  // The lever joint's up axis in the stage.
  const auto leverUp = [](const uOmSwitch& sw) {
    const uModel::Joint* j = sw.getJoint(heldModels::kSwitchLeverJoint);
    return j ? ZeVector3(j->mWorldMat.m[1].x, j->mWorldMat.m[1].y, j->mWorldMat.m[1].z) : ZeVector3();
  };

  // The power switch, its front to -x.
  EXPECT_EQ(power->mActionNo, uOmSwitch::kActWaitToOn);
  EXPECT_EQ(power->mbStayOn, 1) << "the stage does not hold the switch on";
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kLiftPowerFlag));
  EXPECT_LT(leverUp(*power).y, 0.6f) << "the off switch's lever stands up";
  std::string walk;
  // From the start round the south end of the door east of it (between it
  // and the push box), east and up before the switch.
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(230, 0, -220)}, kWayReach, kWalkFrames, &walk)) << walk;
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(990, 0, -120), power->mPos + ZeVector3(-60, 0, 0)}, kPromptReach,
                                  kWalkFrames, &walk))
      << walk;
  ASSERT_TRUE(pressPromptFacing(power, &uOmSwitch::onPressOn, power->mPos, &walk))
      << "the power switch offers no press: " << walk;
  ASSERT_TRUE(runUntil([&] { return power->mActionNo == uOmSwitch::kActSwitchWait; }, 120))
      << "the switch never turns on: action " << power->mActionNo;
  EXPECT_NEAR(player->mPos.x, power->mPos.x - 76.304f, 1.0f) << "not placed before the switch";
  EXPECT_GT(leverUp(*power).y, 0.95f) << "the thrown switch's lever does not stand up";
  for (u32 i = 0; i < 60; ++i) frame();
  EXPECT_EQ(power->mActionNo, uOmSwitch::kActSwitchWait) << "the switch does not stay on";
  EXPECT_EQ(power->getSwitchState(), 1);
  EXPECT_TRUE(nox->checkGameFlag(stagetool::kLiftPowerFlag)) << "the lift's power flag did not rise";
  EXPECT_TRUE(sObjModel::get()->isSetDestroyed(power->mSetGroup, power->mSetNo))
      << "the thrown switch's placement is not recorded as used";
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 0; }, 60));
  ASSERT_NE(power->mSoundResource.get(), nullptr) << "the switch's sound set is not loaded";
  EXPECT_STREQ(power->mSoundResource.get()->getPath(), demoSounds::kSwitchSet);
  EXPECT_TRUE(heard(power, 0)) << "the thrown switch does not clank at its stop";
  // Its lamp glows on it (the lever's box, of the same rows, has its own).
  bool lampOn = false;
  for (uNoxEffect* e = sNoxEffect::get()->getEffectTop(); e; e = e->mpNext)
    lampOn = lampOn || (e->isAlive() && e->getEffectList() && e->getParent() == static_cast<const uCoord*>(power) &&
                        std::string(e->getEffectList()->mPath) == stagetool::kSwitchLampList);
  EXPECT_TRUE(lampOn) << "the switch's lamp does not glow";

  // The lever, its front to +z: grabbed, pushed and pulled by keys, released.
  EXPECT_EQ(lever->mActionNo, uOmSwitch3::kActWait);
  ASSERT_TRUE(walkPlayerZeroAlong({lever->mPos + ZeVector3(0, 0, 70)}, kPromptReach, kWalkFrames, &walk)) << walk;
  ASSERT_TRUE(pressPromptFacing(lever, &uOmSwitch3::onPressGrab, lever->mPos, &walk))
      << "the lever offers no grab: " << walk;
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOmSwitch3::kActMidLoop; }, 120))
      << "the grab never holds the middle: action " << lever->mActionNo;
  EXPECT_EQ(lever->mPosition, uOmSwitch3::kPosMiddle);
  const auto leverPrompt = [&](cActionButton::Callback cb) { return promptAnswering(lever, cb); };
  ASSERT_TRUE(runUntil([&] { return leverPrompt(&uOmSwitch3::onPressDirection) != nullptr; }, 10));
  // The forward key with another key held moves nothing (as the stick with
  // a button held does not); the forward key alone pushes it away.
  mInput.mKeys[kScanW] = 0x80;
  mInput.mKeys[kScanD] = 0x80;
  for (u32 i = 0; i < 20; ++i) frame();
  EXPECT_EQ(lever->mActionNo, uOmSwitch3::kActMidLoop) << "forward and right held move the lever";
  mInput.mKeys[kScanW] = mInput.mKeys[kScanD] = 0;
  frame();
  mInput.mKeys[kScanW] = 0x80;
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOmSwitch3::kActPushLoop; }, 90))
      << "the forward key does not push the lever: action " << lever->mActionNo;
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(lever->mActionNo, uOmSwitch3::kActPushLoop) << "the lever does not hold forward";
  EXPECT_EQ(lever->mPosition, uOmSwitch3::kPosPushed);
  EXPECT_LT(leverUp(*lever).z, -0.4f) << "the pushed lever does not lean away from him";
  mInput.mKeys[kScanW] = 0;
  // The back key pulls it back through the middle to the near side.
  mInput.mKeys[kScanS] = 0x80;
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOmSwitch3::kActPullLoop; }, 120))
      << "the back key does not pull the lever: action " << lever->mActionNo;
  mInput.mKeys[kScanS] = 0;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(lever->mActionNo, uOmSwitch3::kActPullLoop) << "the lever does not hold near";
  EXPECT_EQ(lever->mPosition, uOmSwitch3::kPosPulled);
  EXPECT_GT(leverUp(*lever).z, 0.4f) << "the pulled lever does not lean toward him";
  ASSERT_TRUE(runUntil([&] { return leverPrompt(&uOmSwitch3::onPressRelease) != nullptr; }, 10));
  frame();
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOmSwitch3::kActWait; }, 120))
      << "the release never lets go: action " << lever->mActionNo;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 0; }, 60));
  EXPECT_GE(times(lever, 0), 2u) << "the lever does not clank pushed and back";

  // The kick plate, its front to -x.
  EXPECT_EQ(plate->mActionNo, uOmKickSwitch::kActWait);
  ASSERT_TRUE(walkPlayerZeroAlong({plate->mPos + ZeVector3(-100, 0, 0)}, kPromptReach, kWalkFrames, &walk)) << walk;
  ASSERT_TRUE(pressPromptFacing(plate, &uOmKickSwitch::onPressKick, plate->mPos, &walk))
      << "the kick plate offers no kick: " << walk;
  ASSERT_TRUE(runUntil([&] { return plate->mKickState == 1; }, 120)) << "the kick never lands: action " << plate->mActionNo;
  EXPECT_EQ(plate->mActionNo, uOmKickSwitch::kActKicked);
  EXPECT_EQ(plate->mKickState, 1);
  EXPECT_EQ(plate->mKickerNo, 0);
  EXPECT_NEAR(player->mPos.x, plate->mPos.x - uOmKickSwitch::kStandFirst, 1.0f) << "not in front of the plate";
  ZeString dust;
  sNoxEffect::makeEffectPath(dust, sNoxEffect::EffectKey::fromClass(&uOm08d5::DTI, 0));
  EXPECT_NE(effectPlaying(dust.getText()), nullptr) << "no dust at the kick";
  u32 down = 0;
  while (down < 400 && plate->mActionNo == uOmKickSwitch::kActKicked) {
    frame();
    ++down;
  }
  EXPECT_NEAR(f32(down), 300.0f, 3.0f) << "the plate does not lie 5 s";
  ASSERT_TRUE(runUntil([&] { return plate->mActionNo == uOmKickSwitch::kActWait; }, 90));
  ASSERT_NE(plate->mSoundResource.get(), nullptr);
  EXPECT_STREQ(plate->mSoundResource.get()->getPath(), demoSounds::kKickPlateSet);
  EXPECT_TRUE(heard(plate, 0)) << "the kicked plate does not thud";
  EXPECT_TRUE(heard(plate, 1)) << "the plate does not clank standing up";
  EXPECT_EQ(plate->mKickState, 0);
  EXPECT_EQ(plate->mKickerNo, uOmKickSwitch::kKickerNone);

  // The pulley on the deck: worked from north of its wheel, then ridden.
  EXPECT_EQ(pulley->mActionNo, uOmSwitchPulley::kActPulleyWaitToOn);
  EXPECT_FALSE(pulley->hasCome());
  // South of the fountain to the walkway's stairs by the east wall (they
  // rise north from z 400 to the deck at 1100), up them, and west along the
  // deck to north of the wheel.
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(700, 0, -50), ZeVector3(1100, 0, -170), ZeVector3(1500, 0, -160)},
                                  kWayReach, kWalkFrames, &walk))
      << walk;
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(1800, 0, -150), ZeVector3(1800, 0, 300)}, kWayReach, kWalkFrames, &walk))
      << walk;
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(1800, 0, 800), ZeVector3(1800, 0, 1250)}, kWayReach, kWalkFrames, &walk))
      << walk;
  EXPECT_NEAR(player->mPos.y, courtyard::kWalkwayTop, 5.0f) << "not up the stairs";
  ASSERT_TRUE(walkPlayerZeroAlong({ZeVector3(1400, 0, 1290), pulley->mPos + ZeVector3(0, 0, 160)}, kPromptReach,
                                  kWalkFrames, &walk))
      << walk;
  ASSERT_TRUE(pressPromptFacing(pulley, &uOmSwitch::onPressOn, pulley->mPos, &walk))
      << "the pulley offers no press: " << walk;
  ASSERT_TRUE(runUntil([&] { return pulley->mActionNo == uOmSwitchPulley::kActPulleyWaitToGo; }, 400))
      << "the car never comes: action " << pulley->mActionNo;
  EXPECT_TRUE(pulley->hasCome());
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 0; }, 60));
  ASSERT_TRUE(walkPlayerZeroAlong({pulley->mPos + ZeVector3(0, 0, 50)}, kPromptReach, kWalkFrames, &walk)) << walk;
  ASSERT_TRUE(pressPromptFacing(pulley, &uOmSwitchPulley::onPressGo, pulley->mPos, &walk))
      << "the come car offers no ride: " << walk;
  ASSERT_TRUE(runUntil([&] { return pulley->mActionNo == uOmSwitchPulley::kActPulleyGo; }, 30));
  ASSERT_TRUE(runUntil([&] { return pulley->mActionNo == uOmSwitchPulley::kActPulleyWaitToOn; }, 400))
      << "the ride never ends: action " << pulley->mActionNo;
  EXPECT_FALSE(pulley->hasCome()) << "the car stays come after the ride";
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(player->mPos.y, kFloorHeight, 5.0f) << "the rider is not down on the paving";
  EXPECT_NEAR(player->mPos.z, pulley->mPos.z - stagetool::kPulleyRideAhead, 20.0f) << "not beyond the rail";
  EXPECT_NEAR(player->mPos.x, pulley->mPos.x, 20.0f);
  ASSERT_NE(pulley->mSoundResource.get(), nullptr);
  EXPECT_STREQ(pulley->mSoundResource.get()->getPath(), demoSounds::kPulleySet);
  EXPECT_GE(times(pulley, 0), 3u) << "the crank's ratchet does not click";
  EXPECT_GE(times(pulley, 1), 2u) << "the car does not rattle coming and going";
  mAfterFrame = nullptr;
}

// Stage 100's parked rotor on the back building's roof (set 90 of list 1):
// placed with its model and its one life, it turns the blades on joints 1
// and 2 by 26.927938 rad/s of object time every frame while the frame
// beneath them keeps its place.
TEST_F(Greyward5Flow, StageOneHundredsRotorSpinsOnTheRoof) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uOm1316* rotor = findPlacedObject<uOm1316>();
  ASSERT_NE(rotor, nullptr) << "the rotor is not placed";
  EXPECT_EQ(rotor->mSetNo, stagetool::kDecorSetNo);
  EXPECT_NEAR(rotor->mPos.x, stagetool::kRotorRow.mPos[0], 0.01f);
  EXPECT_NEAR(rotor->mPos.y, stagetool::kRotorRow.mPos[1], 0.01f);
  EXPECT_NEAR(rotor->mPos.z, stagetool::kRotorRow.mPos[2], 0.01f);
  EXPECT_EQ(rotor->mLife, 1);
  uModel::Joint* blades[2] = {rotor->getJoint(1), rotor->getJoint(2)};
  ASSERT_TRUE(blades[0] && blades[1]) << "the rotor's model has no blade joints";
  const ZeVector3 root = rotor->mPos;
  for (s32 f = 0; f < 3; ++f) {
    const f32 before = rotor->mSpinAngle;
    frame();
    const f32 step = rotor->getObjectStep() * uOm1316::kSpinRate;
    ASSERT_GT(step, 0.0f) << "no object time passes";
    EXPECT_NEAR(cSub::angleDiff(rotor->mSpinAngle, before), step, 1e-3f) << "frame " << f;
    for (uModel::Joint* blade : blades) {
      ZeMatrix local;
      blade->getLocalMat(&local);
      EXPECT_NEAR(cSub::angleDiff(ZeMatrix::toEulerXMiddle(local).y, rotor->mSpinAngle), 0.0f, 1e-3f);
    }
  }
  EXPECT_EQ(rotor->mPos, root) << "the frame moved";
  // Its dust, its live common effect, blows out over the roof round its foot.
  uNoxEffect* dust = nullptr;
  ASSERT_TRUE(runUntil([&] { return (dust = effectPlaying(stagetool::kDecorRotorDustList)) && dust->getGroupNum() &&
                                    liveParticles(*dust->getGroup(0)) > 4; }, 60)) << "no dust under the rotor";
  for (auto* p = dust->getGroup(0)->mpLiveHead; p; p = p->mpNext) {
    const ZeVector3 at = static_cast<uEffectVFR::ParticleRecord*>(p)->current();
    EXPECT_LT((at - root).length(), 400.0f) << "dust far from the rotor";
    EXPECT_GT(at.y, root.y - 5.0f) << "dust below the roof";
  }
}

// Stage 100's loop pieces: the flag on the walkway waves from frame 12 at
// 0.75 of the lamp's pace (its name says so), the lamp sways at its own
// random speed, and the shop sign on the east wall stays still under a shot
// and drops under a blow, once; the planter stands.
TEST_F(Greyward5Flow, StageOneHundredsDecorSpinsLoopsAndDrops) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uOm0818* flag = findPlacedObject<uOm0818>();
  uOm0938_Light* lamp = findPlacedObject<uOm0938_Light>();
  uOm1315_Break* sign = findPlacedObject<uOm1315_Break>();
  ASSERT_TRUE(flag && lamp && sign) << "a loop piece is not placed";
  const stagetool::SetPieceRow* rows = stagetool::kDecorRows;
  for (const auto& [unit, row] : {std::pair<uObjModel*, const stagetool::SetPieceRow*>{flag, &rows[1]},
                                  {lamp, &rows[2]}, {sign, &rows[3]}}) {
    SCOPED_TRACE(row->mRow.mClass);
    EXPECT_EQ(unit->mSetNo, row->mSetNo);
    EXPECT_NEAR(unit->mPos.x, row->mRow.mPos[0], 0.01f);
    EXPECT_NEAR(unit->mPos.z, row->mRow.mPos[2], 0.01f);
    EXPECT_NE(unit->getJoint(1), nullptr) << "its model has no moving joint";
  }
  const uOmMotion::Loop loop = uOmMotion::loopOf(flag->mModelName.getText(), flag->getVariant());
  EXPECT_EQ(loop.mFrame, 12.0f) << "the name " << flag->mModelName.getText();
  EXPECT_EQ(loop.mSpeed, 0.75f);
  EXPECT_FLOAT_EQ(flag->mMotion[0].mSpeed, 0.75f);
  const f32 lampSpeed = lamp->mMotion[0].mSpeed;
  EXPECT_GE(lampSpeed, 0.9f);
  EXPECT_LT(lampSpeed, 1.1f);
  ASSERT_NE(flag->mMotion[0].mMotionNo, uModel::kNoMotion) << "the flag plays nothing";
  ASSERT_NE(lamp->mMotion[0].mMotionNo, uModel::kNoMotion) << "the lamp plays nothing";
  const f32 flagBefore = flag->mMotion[0].mFrame, lampBefore = lamp->mMotion[0].mFrame;
  frame();
  const f32 flagStep = flag->mMotion[0].mFrame - flagBefore, lampStep = lamp->mMotion[0].mFrame - lampBefore;
  ASSERT_GT(flagStep, 0.0f) << "the flag stands still (or looped this frame)";
  ASSERT_GT(lampStep, 0.0f);
  EXPECT_NEAR(flagStep / 0.75f, lampStep / lampSpeed, 1e-3f) << "one time base, two speeds";

  // The sign's hit set comes from its shape file; a shot's record leaves
  // it hanging, a blow's drops it, and a second blow starts nothing.
  DmgInfo* record = sign->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr) << "the sign has no hit set";
  uPlayer* shooter = sPlayer::get()->getPlayer(0);
  auto strike = [&](u32 attribute) {
    record->Flag = true;
    record->DmgPoint = 1;
    record->Attribute1 = attribute;
    record->setAttacker(shooter);
    sign->moveObject();
    record->Flag = false;
  };
  strike(0x1);
  EXPECT_FALSE(sign->isPlayed()) << "a shot drops nothing";
  strike(0x401);
  EXPECT_TRUE(sign->isPlayed());
  EXPECT_EQ(sign->mMotion[0].mMotionNo, 0);
  // Its spring sounds as the board drops: its own set's request 1, which
  // the drop's first frames mark.
  bool sprung = false;
  for (s32 f = 0; f < 30; ++f) {
    frame();
    const sNoxSound::SeRequest& last = sNoxSound::get()->mLastSe;
    sprung = sprung || (last.mpOwner == sign && last.mRequest == 1 && last.mpResource == sign->mSoundResource.get());
  }
  EXPECT_TRUE(sprung) << "the sign's spring is not heard";
  ASSERT_NE(sign->mSoundResource.get(), nullptr);
  EXPECT_STREQ(sign->mSoundResource.get()->getPath(), "sound\\se\\om\\se_om1315");
  const f32 dropped = sign->mMotion[0].mFrame;
  EXPECT_GT(dropped, 10.0f) << "the drop does not play";
  strike(0x400);
  EXPECT_EQ(sign->mMotion[0].mFrame, dropped) << "started once";

  // The planter before the building's front: a display piece of life 1.
  uOm1330* planter = findPlacedObject<uOm1330>();
  ASSERT_NE(planter, nullptr) << "the planter is not placed";
  EXPECT_EQ(planter->mSetNo, 95);
  EXPECT_EQ(planter->mLife, 1);

  // The bollard beside it stands where it is placed, its push-out shape in
  // the stage collision, its post a fixed body; player 0 walking through
  // its place from the yard is kept out of the post all the way.
  uOm08e8* bollard = findPlacedObject<uOm08e8>();
  ASSERT_NE(bollard, nullptr) << "the bollard is not placed";
  EXPECT_EQ(bollard->mSetNo, 96);
  ASSERT_NE(bollard->mHavok.getCollision(), nullptr) << "the bollard has no body";
  const ZeVector3 post = bollard->mPos;
  EXPECT_NEAR(post.x, -700.0f, 0.01f);
  EXPECT_NEAR(post.z, 640.0f, 0.01f);
  EXPECT_EQ(bollard->mbCollInUse, 1) << "its push-out shape is not in the stage collision";
  uPlayer* walker = sPlayer::get()->getPlayer(0);
  walker->mPos = ZeVector3(-700.0f, 0.0f, 480.0f);
  walker->setAngleY(0.0f);  // facing +z, the building
  frame();
  f32 nearest = 1e9f, furthest = walker->mPos.z;
  for (u32 i = 0; i < 90; ++i) {
    mInput.mKeys[kScanW] = 0x80;
    frame();
    const ZeVector3 d = walker->mPos - post;
    nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
    furthest = std::max(furthest, walker->mPos.z);
  }
  mInput.mKeys[kScanW] = 0;
  std::cout << "player 0 came within " << nearest << " of the bollard, up to z " << furthest << "\n";
  EXPECT_GT(furthest, 560.0f) << "player 0 did not walk up to the bollard";
  EXPECT_GT(nearest, heldModels::kBollardRadius) << "player 0 walked into the bollard";
  EXPECT_LT(walker->mPos.z, post.z) << "player 0 passed through the bollard";
  EXPECT_NEAR(bollard->mPos.x, post.x, 0.01f);
  EXPECT_NEAR(bollard->mPos.z, post.z, 0.01f) << "the bollard was pushed";
}

// Stage 100's joke prop: player 0 in its box presses its use prompt, is
// placed before it facing it in a tenth of a second, bows (0xf01), and the
// caption counts; the prop reads performed. Then player 0 sends the partner,
// who does the same: the count is 2.
TEST_F(Greyward5Flow, StageOneHundredsJokePropRoutineAndPartner) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uOm091e* joke = findPlacedObject<uOm091e>();
  ASSERT_NE(joke, nullptr) << "the joke prop is not placed";
  EXPECT_EQ(joke->mSetNo, 97);
  ASSERT_EQ(joke->mActionNo, uOmJoke::kActWait);
  EXPECT_NEAR(joke->mPos.z, 450.0f, 0.01f) << "the prop moved";
  ASSERT_NE(joke->mpMotionList[1], nullptr) << "the players' routine list did not load";
  ASSERT_NE(joke->mPrompts.mPress.get(), nullptr) << "no use prompt";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uOmJoke::setRoutineCount(0);
  player->mPos = ZeVector3(-1900.0f, 0.0f, 630.0f);
  player->setAngleY(cSub::kPi);
  frame();
  uOmJoke::onPressUse(joke, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&uOmJoke::cEventMove::DTI); }, 10))
      << "the routine does not start";
  ASSERT_TRUE(runUntil([&] { return player->mMotion[0].mMotionNo == uOmJoke::kPlJoke; }, 10)) << "no bow";
  EXPECT_NEAR(player->mPos.x, -1900.0f, 0.5f);
  EXPECT_NEAR(player->mPos.z, 605.0f, 0.5f);
  EXPECT_NEAR(std::fabs(cSub::wrapAngle(player->getAngleY())), cSub::kPi, 1e-3f) << "facing the prop";
  EXPECT_EQ(uOmJoke::getCaption(false, 0).mMessage, 7u);
  ASSERT_TRUE(runUntil([&] { return uOmJoke::getRoutineCount() == 1; }, 400)) << "no caption";
  EXPECT_EQ(joke->getJokeState(), 1);
  EXPECT_TRUE(joke->getOmFlag());
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 0 && joke->mActionNo == uOmJoke::kActWait; }, 200))
      << "the routine does not end";

  // The partner's turn, sent through the partner prompt's call.
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(partner && partner->isComputerControlled());
  EXPECT_EQ(uOmJoke::canSendPartner(joke, 0, 0), 1) << "the partner prompt is not usable";
  uOmJoke::onPressPartner(joke, 0, 0, 0, 0.0f);
  player->mPos = ZeVector3(-1500.0f, 0.0f, 300.0f);  // out of the partner's way
  EXPECT_TRUE(runUntil([&] { return uOmJoke::getRoutineCount() == 2; }, 1500))
      << "the partner does not perform (its request " << partner->mPartnerRequestKind << ", at "
      << partner->mPos.x << ", " << partner->mPos.z << ")";
}

// Stage 100's statue corner: the copy of player 1 starts switched off;
// player 0 walking within its zone raises game flag 43 and the corner's
// machine switches it on ("On/Off" 1): it shows player 0's model, lists and
// hand weapon's model, and drawn on again makes a fresh weapon copy. The
// pause pose carries its two weapons on joints 8 and 117.
TEST_F(Greyward5Flow, StageOneHundredsCopyShowsPlayerZerosWeapon) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uOmdd00_Pl1* copy = findPlacedObject<uOmdd00_Pl1>();
  uOmdd10_Pl1_1* pose = findPlacedObject<uOmdd10_Pl1_1>();
  ASSERT_TRUE(copy && pose) << "the statue corner is not placed";
  EXPECT_EQ(copy->mSetNo, stagetool::kCopySetNo);
  EXPECT_EQ(copy->mCopyPlayerNo, 0) << "its own variant's player";
  EXPECT_FALSE(copy->isDraw()) << "a player's copy starts hidden";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  cNoxMainState* nox = cNoxMainState::get();
  ASSERT_TRUE(player && nox);
  // Player 0 beside its zone stays unmet; within it, its flag rises and the
  // copy's machine switches it on, moving and drawn.
  const auto standOff = [&](f32 dz) {
    player->mPos = ZeVector3(copy->mPos.x, kFloorHeight, copy->mPos.z + dz);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->mPos = ZeVector3(1500.0f, kFloorHeight, -1000.0f);
  };
  for (u32 i = 0; i < 30; ++i) {
    standOff(stagetool::kCopyZoneRadius + 50.0f);
    frame();
  }
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kCopyFlag)) << "raised with player 0 away";
  // (The lot's show sets its draw flag meanwhile, but not its move: its
  // joints stay unposed until it is switched on.)
  EXPECT_FALSE(copy->isMove()) << "switched on with player 0 away";
  ASSERT_TRUE(runUntil([&] {
    standOff(stagetool::kCopyZoneRadius - 50.0f);
    return nox->checkGameFlag(stagetool::kCopyFlag);
  }, 30)) << "coming near raises no flag";
  ASSERT_TRUE(runUntil([&] { return copy->isMove(); }, 30)) << "the copy's machine does not switch it on";
  EXPECT_TRUE(copy->isDraw());
  EXPECT_EQ(copy->mpModel, player->mpModel) << "not player 0's model";
  EXPECT_EQ(copy->mpMotionList[0], player->mpMotionList[0]);
  uItem* hand = player->mItemManager.getItemUnit(uOmPlCopy::kSlotSecondWeapon);
  if (hand) {
    uOmPlCopy_Wep* weapon = copy->getSecondWeapon();
    ASSERT_NE(weapon, nullptr) << "no copy of the hand weapon";
    EXPECT_EQ(weapon->mpModel, hand->mpModel);
    EXPECT_EQ(weapon->getParent(), copy);
    copy->setDrawEnable(false);
    copy->setDrawEnable(true);
    EXPECT_NE(copy->getSecondWeapon(), weapon) << "not fresh on re-entry";
    EXPECT_NE(copy->getSecondWeapon(), nullptr);
  } else {
    ADD_FAILURE() << "player 0 holds no hand weapon at the start";
  }
  // The pose's two weapon models, the handgun's and the shotgun's (weapon
  // 0x104, of the players' default lists), each on its joint.
  ASSERT_NE(pose->getSecondWeapon(), nullptr) << "the pose's first weapon model did not load";
  EXPECT_EQ(pose->getSecondWeapon()->mParentNo, uOmPlPause::kJointSecond);
  EXPECT_EQ(pose->getSecondWeapon()->getParent(), pose);
  const uOmPlCopy_Wep* knife = pose->getFirstWeapon();
  ASSERT_NE(knife, nullptr) << "the pose's second weapon model did not load";
  EXPECT_EQ(knife->mParentNo, uOmPlPause::kJointFirst);
  EXPECT_EQ(knife->getParent(), pose);
}

// Stage 100's laser corner: the block in the beam's way stops it until
// player 0 kicks it over by F from its south side; then the emitter's beam
// strikes the mirror, which
// snapped from its placed 70 degrees to 45, and bends south onto target A,
// which lights (target B stays dark); the beam shows as stage effects on
// both legs. Player 0 grabs the mirror from behind its panel by the right
// mouse button, holds it while the button is held, and A turns it a
// quarter up to 135 degrees: the beam swings north onto target B, which
// lights, and A goes dark; the button let go, he leaves it.
TEST_F(Greyward5Flow, StageOneHundredsLaserBendsOffTheMirrorAndSwingsWhenItIsTurned) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uOm0946* emitter = findPlacedObject<uOm0946>();
  uOm092d* mirror = findPlacedObject<uOm092d>();
  uOm0945* targetA = findPlacedObject<uOm0945>();
  uOm0947* targetB = findPlacedObject<uOm0947>();
  ASSERT_TRUE(emitter && mirror && targetA && targetB) << "the laser corner is not placed";
  EXPECT_EQ(mirror->mSetNo, stagetool::kLaserMirrorSetNo);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sMessage::get()->closeMessage(0);
  constexpr f32 kDeg = 3.1415927f / 180.0f;
  EXPECT_NEAR(mirror->getAngleY(), 45.0f * kDeg, 1e-4f) << "the mirror did not snap from its placed 70 degrees";

  // The block stands in the beam's way: the beam ends on it and target A
  // stays dark. Player 0 kicks it from its south side by F: it topples
  // north out of the beam (its fall's dust), and once it lies the beam
  // reaches the mirror.
  uOm092e_LaserBlock* block = findPlacedObject<uOm092e_LaserBlock>();
  ASSERT_NE(block, nullptr) << "the block is not placed";
  EXPECT_EQ(block->mSetNo, stagetool::kLaserBlockSetNo);
  EXPECT_FALSE(targetA->isLit()) << "target A lights through the block";
  const std::string kick = kickLaserBlockFromItsSouth(emitter, block, player);
  ASSERT_TRUE(kick.empty()) << kick;

  ASSERT_TRUE(runUntil([&] { return targetA->isLit(); }, 60)) << "target A never lights";
  EXPECT_FALSE(targetB->isLit());
  ASSERT_EQ(emitter->mLaser.getSegmentNum(), 1u);
  EXPECT_NEAR(emitter->mLaser.getSegment(0).mEnd.x, mirror->mPos.x, 5.0f) << "the beam does not end on the mirror";
  ASSERT_EQ(mirror->mLaser.getSegmentNum(), 1u) << "the mirror does not bend the beam";
  const cLaser::Segment& south = mirror->mLaser.getSegment(0);
  EXPECT_NEAR(south.mEnd.z, targetA->mPos.z + heldModels::kLaserTargetHalfDepth, 1.0f);
  EXPECT_NEAR(south.mEnd.x, mirror->mPos.x, 5.0f) << "the bent leg does not start on the mirror's face";
  EXPECT_NE(emitter->mLaser.getBeamEffect(0), 0) << "no beam effect on the first leg";
  EXPECT_NE(mirror->mLaser.getBeamEffect(0), 0) << "no beam effect on the bent leg";
  sNoxEffect::EffectKey beamKey;
  beamKey.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  beamKey.mWord[sNoxEffect::EffectKey::kIdLow] = cLaser::kEffectStage;
  beamKey.mWord[sNoxEffect::EffectKey::kNo] = cLaser::kEffectBeam;
  ZeString beam;
  sNoxEffect::makeEffectPath(beam, beamKey);
  EXPECT_NE(effectPlaying(beam.getText()), nullptr) << "the beam's list is not playing";

  const std::string turn = grabAndTurnMirrorUpByKeys(mirror, player);
  ASSERT_TRUE(turn.empty()) << turn;
  EXPECT_NEAR(mirror->getAngleY(), 135.0f * kDeg, 1e-3f) << "the mirror did not turn a quarter up";
  ASSERT_TRUE(runUntil([&] { return targetB->isLit() && !targetA->isLit(); }, 60))
      << "the beam does not swing onto target B: A lit " << targetA->isLit() << ", B lit " << targetB->isLit();
  ASSERT_EQ(mirror->mLaser.getSegmentNum(), 1u);
  EXPECT_NEAR(mirror->mLaser.getSegment(0).mEnd.z, targetB->mPos.z - heldModels::kLaserTargetHalfDepth, 1.0f);
  const std::string left = letGoOfMirror(mirror, player);
  EXPECT_TRUE(left.empty()) << left;
}

// Stage 203's copy of the courtyard holds the flag lift (object list 0, set
// 30): frozen while game flag 64 is down; raised, the flag is consumed and
// the platform (joint 1) rides up the motion's 300 at half speed. Its rope
// (set 31) has a standard first material: its "UVOffset" written through the
// property, as a stage schedule writes it, reads back and is in both pairs.
// The lever lift (list 40, set 10) waits at the top while the pump (set 51)
// runs; player 0 presses its lever, pulls, and the lift rides down (its
// platform joint 300 lower at the end) and the pump stops, frozen. The S203
// lift (set 32) opens on flag 10 and rides player 0 up to the top.
TEST_F(Greyward5Flow, StageTwoHundredThreesLiftsRopeAndPumpWork) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kRidesStage)) << "stage 203 not in play, or the player stays held";
  sObjModel* objects = sObjModel::get();
  uNoxModel* placed =
      objects ? objects->findBySetNo(u8(stagetool::kRidesGroup), stagetool::kFlagLiftSetNo) : nullptr;
  uOm0892_Lift* lift = placed ? placed->castTo<uOm0892_Lift>() : nullptr;
  ASSERT_NE(lift, nullptr) << "the flag lift is not placed at its set number";
  cNoxMainState* nox = cNoxMainState::get();
  const auto platformY = [&] { return lift->getJointMatrix(heldModels::kFlagLiftPlatformJoint).m[3].y; };
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOm0892_Lift::kActWait; }, 30));
  const f32 rest = platformY();
  runUntil([] { return false; }, 20);
  EXPECT_NEAR(platformY(), rest, 0.5f) << "the lift moves without its flag";
  nox->setGameFlag(uOm0892_Lift::kMoveFlag);
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOm0892_Lift::kActMove; }, 10))
      << "the lift never starts";
  EXPECT_FALSE(nox->checkGameFlag(uOm0892_Lift::kMoveFlag)) << "the flag is not consumed";
  EXPECT_TRUE(runUntil([&] { return platformY() > rest + heldModels::kFlagLiftRise - 5.0f; }, 300))
      << "the platform stands at " << platformY() << ", from " << rest;

  uNoxModel* hung = objects->findBySetNo(u8(stagetool::kRidesGroup), stagetool::kRopeSetNo);
  uOm08cb* rope = hung ? hung->castTo<uOm08cb>() : nullptr;
  ASSERT_NE(rope, nullptr) << "the rope is not placed at its set number";
  cMaterialStandard* material = rope->getFirstStandardMaterial();
  ASSERT_NE(material, nullptr) << "the rope's first material is not a standard one";
  ZePropertyList properties;
  rope->registerProperties(&properties);
  ZeProperty* offset = properties.findByName("UVOffset");
  ASSERT_NE(offset, nullptr);
  ASSERT_TRUE(offset->set(ZeVector2{0.25f, 0.0f}));
  runUntil([] { return false; }, 2);
  ZeVector2 read{0, 0};
  ASSERT_TRUE(offset->get(&read));
  EXPECT_FLOAT_EQ(read.x, 0.25f);
  EXPECT_FLOAT_EQ(material->getUVOffset(2).x, 0.25f) << "the second pair is not written";

  uNoxModel* leverPlaced = objects->findBySetNo(u8(stagetool::kLeverLiftGroup), stagetool::kLeverLiftSetNo);
  uNoxModel* pumpPlaced = objects->findBySetNo(u8(stagetool::kRidesGroup), stagetool::kPumpSetNo);
  uOm0944* lever = leverPlaced ? leverPlaced->castTo<uOm0944>() : nullptr;
  uOm08ed_FirePump* pump = pumpPlaced ? pumpPlaced->castTo<uOm08ed_FirePump>() : nullptr;
  ASSERT_NE(lever, nullptr) << "the lever lift is not placed in list 40 at set 10";
  ASSERT_NE(pump, nullptr) << "the pump is not placed at set 51";
  const auto liftY = [&] { return lever->getJointMatrix(heldModels::kLeverPlatformJoint).m[3].y; };
  const auto pistonY = [&] { return pump->getJointMatrix(heldModels::kPumpPistonJoint).m[3].y; };
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOm0944::kActWaitToDown; }, 10))
      << "the lift is not at the top";
  EXPECT_EQ(pump->mActionNo, uOm08ed_FirePump::kActFire);
  const f32 top = liftY(), piston = pistonY();
  EXPECT_TRUE(runUntil([&] { return std::fabs(pistonY() - piston) > 5.0f; }, stagetool::kPumpStrokeFrames))
      << "the pump's piston does not move";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // Its floor at the top is stage collision (key 3): a player let go above
  // the raised platform lands on it.
  player->setPosChecked(lever->mPos + ZeVector3(0, heldModels::kLeverLiftRise + 40.0f, 60.0f));
  player->resetPosition();
  runUntil([] { return false; }, 30);
  EXPECT_NEAR(player->mPos.y, lever->mPos.y + heldModels::kLeverLiftRise + 8.0f, 3.0f)
      << "the raised platform does not hold a player";
  const f32* h = heldModels::kLeverHandleAt;
  player->mPos = lever->mPos + ZeVector3(h[0] - 60.0f, 0, h[2] + 60.0f);
  player->resetPosition();
  runUntil([] { return false; }, 2);
  uOmSwitch::onPressOn(lever, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return lever->mActionNo == uOm0944::kActLiftDown; }, 240))
      << "the pull never starts the ride (action " << lever->mActionNo << ")";
  EXPECT_TRUE(runUntil([&] { return pump->mActionNo == uOm08ed_FirePump::kActStop; }, 10))
      << "the pump runs on";
  ASSERT_TRUE(
      runUntil([&] { return lever->mActionNo == uOm0944::kActWaitToUp; }, stagetool::kLeverRideFrames + 60))
      << "the ride never ends";
  EXPECT_NEAR(liftY(), top - heldModels::kLeverLiftRise, 2.0f) << "the platform is not at the bottom";
  const f32 frozen = pistonY();
  runUntil([] { return false; }, stagetool::kPumpStrokeFrames);
  EXPECT_NEAR(pistonY(), frozen, 0.01f) << "the stopped pump still moves";
  EXPECT_EQ(player->mActionNo, 0) << "the puller is still held";

  // The S203 lift (set 32): shut until flag 10, then open; the press rides
  // player 0 from his spot at the low height to the top and lets him go.
  using S203 = uOm08b3_S203Elev;
  uNoxModel* s203Placed = objects->findBySetNo(u8(stagetool::kRidesGroup), stagetool::kS203LiftSetNo);
  S203* s203 = s203Placed ? s203Placed->castTo<S203>() : nullptr;
  ASSERT_NE(s203, nullptr) << "the S203 lift is not placed at set 32";
  EXPECT_EQ(s203->mActionNo, S203::kActWaitOpen);
  // The rides' motion sounds from their own sets (every sound of each
  // frame read): the hoist's hum and the gate's clank, of the S203 lift
  // (ride 0) and the cage (ride 1).
  using Cage = uOm08b8_Limited;
  uNoxModel* cagePlaced = objects->findBySetNo(u8(stagetool::kRidesGroup), stagetool::kCageSetNo);
  Cage* cage = cagePlaced ? cagePlaced->castTo<Cage>() : nullptr;
  ASSERT_NE(cage, nullptr) << "the cage is not placed at set 34";
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  u32 seen = sound->mSeRequestNum, hums[2] = {}, clanks[2] = {};
  mAfterFrame = [&] {
    const uObjModel* rides[2] = {s203, cage};
    for (u32 n = 0; n < sound->mSeRequestNum - seen; ++n) {
      const sNoxSound::SeRequest* se = sound->getSeRequest(n);
      for (u32 r = 0; r < 2; ++r) {
        if (!se || se->mpOwner != static_cast<const uModel*>(rides[r]) || !se->mpResource ||
            se->mpResource != rides[r]->mSoundResource.get())
          continue;
        hums[r] += se->mRequest == demoSounds::kLiftHum;
        clanks[r] += se->mRequest == demoSounds::kLiftClank;
      }
    }
    seen = sound->mSeRequestNum;
  };
  nox->setGameFlag(S203::kOpenFlag);
  ASSERT_TRUE(runUntil([&] { return s203->mActionNo == S203::kActWaitRise; }, 120)) << "the gate never opens";
  player->setPosChecked(S203::spotOf(0, courtyard::kS203Low));
  player->resetPosition();
  runUntil([] { return false; }, 2);
  uOmElevator::onPressBoard(s203, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return s203->mActionNo == S203::kActRiseEnd; }, stagetool::kS203RideFrames + 170))
      << "the ride never ends (action " << s203->mActionNo << ")";
  // At the top as the ride ends; then let go (the kit's cage has no floor
  // of its own to hold him up there after).
  player->updateLocalMatrix();
  player->updateWorldMatrix();
  EXPECT_NEAR(player->mWorldMat.m[3].y, courtyard::kS203Top, 5.0f) << "player 0 is not at the top";
  EXPECT_TRUE(runUntil([&] { return player->getParent() != s203; }, 5)) << "player 0 is still held by the lift";
  EXPECT_GT(hums[0], 0u) << "the S203 lift's rise does not hum";
  EXPECT_GT(clanks[0], 0u) << "the S203 lift's gate does not clank";

  // The closing cage (set 34) waits at stop A on its pad; player 0 on its
  // floor presses: the door shuts, and the cage carries him (he is inside
  // its floor zone, scenario list 7 entry 11) to stop B and opens there.
  ASSERT_NE(Cage::getFloorList(), nullptr) << "stage 203 has no scenario list 7";
  ASSERT_NE(Cage::getFloorList()->getShape(Cage::kFloorEntry), nullptr) << "list 7 has no floor zone at entry 11";
  EXPECT_EQ(cage->mActionNo, Cage::kActWaitA);
  const auto cageY = [&] { return cage->getJointMatrix(Cage::kCageJoint).m[3].y; };
  const f32 stopA = cageY();
  player->setPosChecked(cage->mPos + ZeVector3(0, 5.0f, 0));
  player->resetPosition();
  runUntil([] { return false; }, 2);
  Cage::onPromptPress(cage, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return cage->mActionNo == Cage::kActCloseA; }, 5)) << "the press does not shut the door";
  ASSERT_TRUE(runUntil([&] { return cage->mActionNo == Cage::kActLeaveAB; }, stagetool::kLiftGateFrames + 90))
      << "the cage never leaves (action " << cage->mActionNo << ")";
  EXPECT_TRUE(runUntil([&] { return player->getParent() == cage; }, 5)) << "the rider is not carried";
  ASSERT_TRUE(runUntil([&] { return cage->mActionNo == Cage::kActWaitB; },
                       stagetool::kCageRideFrames + stagetool::kLiftGateFrames + 30))
      << "the cage never reaches stop B";
  EXPECT_NEAR(cageY(), stopA + stagetool::kCageRise, 2.0f) << "the cage is not at stop B (from " << stopA << ")";
  // Up there as the ride ends, then let go (at stop B the cage turns its
  // own floor part off; the stop's floor parts of other slots are not in
  // the kit's stage: he drops).
  player->updateLocalMatrix();
  player->updateWorldMatrix();
  EXPECT_NEAR(player->mWorldMat.m[3].y, stopA + stagetool::kCageRise + Cage::kFloorRaise, 10.0f)
      << "the rider did not ride up with the cage (at " << player->mWorldMat.m[3].y << ")";
  EXPECT_TRUE(runUntil([&] { return player->getParent() == nullptr; }, 5)) << "the rider is not let go at the stop";
  EXPECT_GT(hums[1], 0u) << "the cage's ride does not hum";
  EXPECT_GT(clanks[1], 0u) << "the cage's door does not clank";
  mAfterFrame = nullptr;
}

// Stage 119's copy holds the tram line: player 0 starts on the platform, the
// tram (object list 0, set 1) waits with its board prompt and finds the lift
// at set 270. A press drops him onto its roof; once he has landed the car
// rides to the lift with him held on it, docks, raises its object flag and
// puts up the jump-off prompt, whose press lands him by the ledge.
TEST_F(Greyward5Flow, StageOneNineteensTramCarriesItsRiderToTheLiftAndOntoTheLedge) {
  using Tram = uOm0912_s119Tram;
  ASSERT_TRUE(playSetPieceStage(stagetool::kTramStage)) << "stage 119 not in play, or the player stays held";
  sObjModel* objects = sObjModel::get();
  uNoxModel* placed = objects ? objects->findBySetNo(u8(stagetool::kTramGroup), stagetool::kTramSetNo) : nullptr;
  Tram* tram = placed ? placed->castTo<Tram>() : nullptr;
  ASSERT_NE(tram, nullptr) << "the tram is not placed at its set number";
  ASSERT_NE(tram->findLift(), nullptr) << "no elevator at set 270";
  uPlayer* rider = sPlayer::get()->getPlayer(0);
  ASSERT_NE(rider, nullptr);
  EXPECT_NEAR(rider->mPos.y, courtyard::kTramPlatformTop, 5.0f) << "player 0 does not start on the platform";
  ASSERT_TRUE(runUntil([&] { return tram->mButton[Tram::kButtonFirst].get() != nullptr; }, 30)) << "no board prompt";
  EXPECT_FALSE(tram->getOmFlag());
  Tram::onPressFirst(tram, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return tram->mRideStep == Tram::kStepCarry && rider->getParent() == tram; }, 240))
      << "he never lands on the roof (ride step " << tram->mRideStep << ")";
  ASSERT_TRUE(runUntil([&] { return tram->getOmFlag(); }, 400)) << "the tram never docks";
  EXPECT_EQ(rider->getParent(), nullptr) << "the docked rider is still held";
  EXPECT_NE(tram->mButton[Tram::kButtonJump].get(), nullptr) << "no jump-off prompt";
  Tram::onPressJump(tram, 0, 0, 0, 0.0f);
  ASSERT_TRUE(runUntil([&] { return rider->mActionNo == 0 && !rider->getParent(); }, 240)) << "he never jumps off";
  runUntil([] { return false; }, 30);
  EXPECT_NEAR(rider->mPos.y, courtyard::kTramLedgeTop, 20.0f) << "he is not by the ledge";
  EXPECT_GT(rider->mPos.x, courtyard::kTramLedgeX0);
  EXPECT_LT(rider->mPos.x, courtyard::kTramLedgeX1);
}

// Stage 303's copy of the courtyard holds the laser puzzle as that stage
// places it (object list 0: emitter, mirror, block, targets at sets 13 and
// 14). Player 0 kicks the block out of the beam by F; the beam bends off
// the mirror onto target 13, and the stage script raises game flag 64
// while it is lit; player 0 turns the mirror a quarter up by
// the keys, the beam swings onto target 14: flag 65 up, 64 down.
TEST_F(Greyward5Flow, StageThreeHundredThreesTargetsRaiseTheirFlagsAsTheMirrorTurnsTheBeam) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kLaserStage)) << "stage 303 not in play, or the player stays held";
  removeStageEnemies();
  cNoxMainState* nox = cNoxMainState::get();
  ASSERT_NE(nox, nullptr);
  ASSERT_NE(sNoxArea::get()->getStageArea(), nullptr);
  EXPECT_NE(sNoxArea::get()->getStageArea()->castTo<aS303>(), nullptr) << "stage 303 does not run its own script";
  const auto placed = [](s16 setNo) -> uNoxModel* {
    sObjModel* objects = sObjModel::get();
    return objects ? objects->findBySetNo(u8(stagetool::kLaserStageGroup), setNo) : nullptr;
  };
  uOm0946* emitter = placed(stagetool::kLaserStageEmitterSetNo) ? placed(stagetool::kLaserStageEmitterSetNo)->castTo<uOm0946>() : nullptr;
  uOm092d* mirror = placed(stagetool::kLaserStageMirrorSetNo) ? placed(stagetool::kLaserStageMirrorSetNo)->castTo<uOm092d>() : nullptr;
  uOm0945* target13 = placed(stagetool::kLaserStageTargetASetNo) ? placed(stagetool::kLaserStageTargetASetNo)->castTo<uOm0945>() : nullptr;
  uOm0947* target14 = placed(stagetool::kLaserStageTargetBSetNo) ? placed(stagetool::kLaserStageTargetBSetNo)->castTo<uOm0947>() : nullptr;
  ASSERT_TRUE(emitter && mirror && target13 && target14) << "the puzzle is not placed at its set numbers";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sMessage::get()->closeMessage(0);
  constexpr f32 kDeg = 3.1415927f / 180.0f;
  EXPECT_NEAR(mirror->getAngleY(), 45.0f * kDeg, 1e-4f) << "the mirror did not snap from its placed 70 degrees";
  auto* block = placed(stagetool::kLaserStageBlockSetNo) ? placed(stagetool::kLaserStageBlockSetNo)->castTo<uOm092e_LaserBlock>() : nullptr;
  ASSERT_NE(block, nullptr) << "the block is not placed";
  EXPECT_FALSE(target13->isLit()) << "target 13 lights through the block";
  EXPECT_FALSE(nox->checkGameFlag(64));
  const std::string kick = kickLaserBlockFromItsSouth(emitter, block, player);
  ASSERT_TRUE(kick.empty()) << kick;
  ASSERT_TRUE(runUntil([&] { return target13->isLit() && nox->checkGameFlag(64); }, 60))
      << "target 13 lit " << target13->isLit() << ", flag 64 " << nox->checkGameFlag(64) << "; the beam ends at x "
      << (emitter->mLaser.getSegmentNum() ? emitter->mLaser.getSegment(0).mEnd.x : 0.0f);
  EXPECT_FALSE(target14->isLit());
  EXPECT_FALSE(nox->checkGameFlag(65));
  const std::string turn = grabAndTurnMirrorUpByKeys(mirror, player);
  ASSERT_TRUE(turn.empty()) << turn;
  EXPECT_TRUE(runUntil([&] { return target14->isLit() && nox->checkGameFlag(65) && !nox->checkGameFlag(64); }, 60))
      << "target 14 lit " << target14->isLit() << ", flags 64/65 " << nox->checkGameFlag(64) << nox->checkGameFlag(65);
  const std::string left = letGoOfMirror(mirror, player);
  EXPECT_TRUE(left.empty()) << left;
}

// Stage 303's falling elevator at set 6 (variant 0, flag 64): player 0
// kicks the block out of the beam, target 13 lights and the stage raises
// flag 64; the cage offers its ride prompt (word 94), player 0 boards by it
// where he stands in the cage, the partner by the prompt his boarding offers
// her, and the cage falls with both: they are held at their records on its
// floor and go down with it, its cable clanging as it goes and sparks off
// it, and it lands 300 lower with a crash and a burst of dust, and stays
// there. The journal, of the frames as they come: the falling block strikes
// (its 0x1E000D node), flag 64 rises, the cage's actions 1, 2, 3.
TEST_F(Greyward5Flow, StageThreeHundredThreesCageFallsWithBothPlayersOnceTheBeamRaisesItsFlag) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kLaserStage)) << "stage 303 not in play, or the player stays held";
  removeStageEnemies();
  cNoxMainState* nox = cNoxMainState::get();
  sObjModel* objects = sObjModel::get();
  ASSERT_TRUE(nox && objects);
  const auto placed = [&](s16 setNo) -> uNoxModel* { return objects->findBySetNo(u8(stagetool::kLaserStageGroup), setNo); };
  uNoxModel* emitterUnit = placed(stagetool::kLaserStageEmitterSetNo);
  uNoxModel* blockUnit = placed(stagetool::kLaserStageBlockSetNo);
  uNoxModel* liftUnit = placed(stagetool::kFallLiftRows[0].mSetNo);
  uOm0946* emitter = emitterUnit ? emitterUnit->castTo<uOm0946>() : nullptr;
  auto* block = blockUnit ? blockUnit->castTo<uOm092e_LaserBlock>() : nullptr;
  auto* lift = liftUnit ? liftUnit->castTo<uOm08e9_S303Elev>() : nullptr;
  ASSERT_TRUE(emitter && block && lift) << "the emitter, the block or elevator 6 is not placed";
  EXPECT_EQ(lift->mTriggerFlag, 64);
  EXPECT_EQ(lift->mFallVariant, 0);
  EXPECT_EQ(lift->mActionNo, uOm08e9_S303Elev::kActSleep);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(player && partner);
  sMessage::get()->closeMessage(0);

  // Its own sound set and the fall's effects load.
  ASSERT_NE(lift->mSoundResource.get(), nullptr) << "the cage's sound set is not loaded";
  EXPECT_STREQ(lift->mSoundResource.get()->getPath(), "sound\\se\\om\\se_om08e9");
  const auto fallEffect = [&](u32 number) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = uOm08e9_S303Elev::kEffectStage;
    key.mWord[sNoxEffect::EffectKey::kNo] = number;
    ZeString path;
    sNoxEffect::makeEffectPath(path, key);
    const uNoxEffect* e = effectPlaying(path.getText());
    return e && e->getParent() == static_cast<const uCoord*>(lift);
  };

  // The journal, and the cage's motion sounds (every sound of each frame).
  std::vector<std::string> journal;
  bool striking = false, flag = false;
  s32 action = lift->mActionNo;
  sNoxSound* sound = sNoxSound::get();
  u32 seen = sound->mSeRequestNum, clangs = 0, crashes = 0;
  mAfterFrame = [&] {
    for (u32 n = 0; n < sound->mSeRequestNum - seen; ++n) {
      const sNoxSound::SeRequest* se = sound->getSeRequest(n);
      if (!se || se->mpOwner != static_cast<const uModel*>(lift) || se->mpResource != lift->mSoundResource.get())
        continue;
      clangs += se->mRequest == demoSounds::kFallCageClang;
      crashes += se->mRequest == demoSounds::kFallCageCrash;
    }
    seen = sound->mSeRequestNum;
    const cHit::Node* node = block->mHit.getNode(0);
    const bool strikes = node && node->mActiveOld && node->getHitParamId() == s32(uOm092e_LaserBlock::kFallHitParam);
    if (strikes && !striking) journal.push_back("block strikes 0x1e000d");
    striking = strikes;
    if (nox->checkGameFlag(64) != flag) journal.push_back(std::string("flag 64 ") + (flag ? "down" : "up"));
    flag = nox->checkGameFlag(64);
    if (lift->mActionNo != action) journal.push_back("elevator action " + std::to_string(lift->mActionNo));
    action = lift->mActionNo;
  };
  const std::string kick = kickLaserBlockFromItsSouth(emitter, block, player);
  ASSERT_TRUE(kick.empty()) << kick;
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOm08e9_S303Elev::kActWaitFall; }, 90))
      << "the cage offers no ride: flag 64 " << nox->checkGameFlag(64) << ", action " << lift->mActionNo;

  // Boarding: each stands on the cage's floor (it hangs at the walkway's
  // front edge, beyond the deck) until his prompt is offered, and answers it.
  const auto stand = [&](uPlayer* who, f32 x) {
    who->mPos = lift->mPos + ZeVector3(x, 0, 0);
    who->setAngleY(3.1415927f);
    who->resetPosition();
  };
  const auto answer = [&](s32 selector, s32 slot, uPlayer* who, f32 x) {
    for (u32 i = 0; i < 20; ++i) {
      if (cActionButton* prompt = promptShowing(lift, uOm08e9_S303Elev::kRideButton, selector);
          prompt && prompt->mActive) {
        prompt->execute(slot);
        return true;
      }
      stand(who, x);
      frame();
    }
    return false;
  };
  ASSERT_TRUE(answer(4, 0, player, -40.0f)) << "no ride prompt in the cage";
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&uOmElevator::cActPlReady::DTI); }, 30))
      << "player 0 does not board: his action " << player->mActionNo;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_EQ(lift->mActionNo, uOm08e9_S303Elev::kActWaitFall) << "fell with one of two players aboard";
  const s32 second = s32(partner->mPlayerNo);
  ASSERT_TRUE(answer(second, second, partner, 40.0f)) << "no ride prompt for the partner beside player 0";
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOm08e9_S303Elev::kActFall; }, 60))
      << "the cage never falls: action " << lift->mActionNo << ", players engaged " << lift->countPlayerBits();

  // The fall: both held at their records on its floor, riding it down.
  ASSERT_TRUE(runUntil([&] { return partner->isEventActionOf(&uOmElevator::cActPlWait::DTI); }, 30))
      << "the partner is not held in the cage";
  EXPECT_TRUE(player->isEventActionOf(&uOmElevator::cActPlWait::DTI));
  EXPECT_TRUE(nox->mStatusFlag & uOmElevator::kStatusCamera) << "no status bit 0x200 in the fall";
  const f32 cageTop = lift->getCageMatrix().m[3].y, feetTop = player->mWorldMat.m[3].y;
  // Held, a rider's place is his place on the cage: the world matrix tells.
  EXPECT_NEAR(player->mWorldMat.m[3].x - lift->mPos.x, -45.0f, 1.0f) << "player 0 is not at record 0";
  EXPECT_NEAR(partner->mWorldMat.m[3].x - lift->mPos.x, 45.0f, 1.0f) << "the partner is not at record 1";
  EXPECT_NEAR(player->mWorldMat.m[3].z - lift->mPos.z, -20.0f, 1.0f);
  EXPECT_TRUE(fallEffect(uOm08e9_S303Elev::kEffectSparks)) << "no sparks off the falling cage";
  EXPECT_EQ(clangs, 1u) << "the cable does not clang once as the fall starts";
  EXPECT_EQ(crashes, 0u);
  ASSERT_TRUE(runUntil([&] { return lift->mActionNo == uOm08e9_S303Elev::kActEnd; }, 240)) << "the cage never lands";
  frame();
  EXPECT_TRUE(fallEffect(uOm08e9_S303Elev::kEffectDust)) << "no dust where the cage lands";
  EXPECT_FALSE(fallEffect(uOm08e9_S303Elev::kEffectSparks)) << "the sparks outlast the fall";
  EXPECT_EQ(crashes, 1u) << "the cage does not crash once on the yard";
  EXPECT_EQ(clangs, 1u);
  EXPECT_NEAR(cageTop - lift->getCageMatrix().m[3].y, stagetool::kFallLiftDrop, 5.0f) << "the cage did not drop 300";
  EXPECT_NEAR(feetTop - player->mWorldMat.m[3].y, stagetool::kFallLiftDrop, 10.0f) << "player 0 did not go down with it";
  EXPECT_FALSE(nox->mStatusFlag & uOmElevator::kStatusCamera) << "the status bit outlasts the landing";
  EXPECT_TRUE(runUntil([&] { return !player->isEventActionRunning() && !partner->isEventActionRunning(); }, 30))
      << "the riders are not let go";
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(cageTop - lift->getCageMatrix().m[3].y, stagetool::kFallLiftDrop, 5.0f) << "the landed cage does not stay";
  mAfterFrame = nullptr;
  const std::vector<std::string> expected = {"block strikes 0x1e000d", "flag 64 up", "elevator action 1",
                                             "elevator action 2", "elevator action 3"};
  EXPECT_EQ(journal, expected);
}

// Stage 304's copy holds its three pieces of wall tissue at their set
// numbers: the two forward pieces start their pulse at different frames,
// and over a second each flesh texture's flow goes its way (forward a
// frame's seconds at a time, the other kind back at half that), kept within
// [-1, 1].
TEST_F(Greyward5Flow, StageThreeHundredFoursTissueFlowsOnItsWalls) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kTissueStage)) << "stage 304 not in play, or the player stays held";
  uOmS304_Organism* tissue[3] = {};
  sObjModel* objects = sObjModel::get();
  for (u32 k = 0; k < 3; ++k) {
    uNoxModel* unit = objects ? objects->findBySetNo(u8(stagetool::kTissueGroup), stagetool::kTissueSetNo[k]) : nullptr;
    tissue[k] = unit ? unit->castTo<uOmS304_Organism>() : nullptr;
    ASSERT_NE(tissue[k], nullptr) << "no tissue at set " << stagetool::kTissueSetNo[k];
    EXPECT_EQ(tissue[k]->mPos.x, stagetool::kTissueRows[k].mRow.mPos[0]);
  }
  EXPECT_EQ(tissue[2]->getVariant(), 1u);
  EXPECT_NE(tissue[0]->mMotion[0].mFrame, tissue[1]->mMotion[0].mFrame) << "neighbours pulse in step";
  f32 before[3], moved[3] = {};
  for (u32 k = 0; k < 3; ++k) before[k] = tissue[k]->mFlow;
  u32 frames = 0;
  ASSERT_TRUE(runUntil([&] {
    for (u32 k = 0; k < 3; ++k) {
      f32 step = tissue[k]->mFlow - before[k];
      // Across a wrap a step reads one off.
      if (k < 2 && step < -0.5f) step += 1.0f;
      if (k == 2 && step > 0.5f) step -= 1.0f;
      moved[k] += step;
      before[k] = tissue[k]->mFlow;
      EXPECT_LE(std::fabs(tissue[k]->mFlow), 1.0f);
    }
    return ++frames >= 30;
  }, 40));
  EXPECT_GT(moved[0], 0.2f);
  EXPECT_NEAR(moved[0], moved[1], 1e-3f) << "the forward pieces flow alike";
  EXPECT_NEAR(moved[2], -0.5f * moved[0], 1e-3f) << "the other kind flows back at half speed";
}

// Stage 307's belt line: the stage's belt row lays the two plates and hands
// the belt to the shutter; run at 4, the plates move 4 a thirtieth of a
// second; the steel box in the shutter's box zone lifts the gate 30 a step
// to 160, and gone, drops it again to 0.
TEST_F(Greyward5Flow, StageThreeHundredSevensBeltRunsAndItsShutterLetsTheSteelBoxThrough) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kBeltLineStage)) << "stage 307 not in play, or the player stays held";
  sObjModel* objects = sObjModel::get();
  const auto at = [&](s16 setNo) { return objects->findBySetNo(u8(stagetool::kBeltLineGroup), setNo); };
  auto* belt = at(stagetool::kBeltSetNo) ? at(stagetool::kBeltSetNo)->castTo<uOm090a_BeltConvoyer>() : nullptr;
  auto* shutter = at(stagetool::kBeltShutterSetNo) ? at(stagetool::kBeltShutterSetNo)->castTo<uOm090c_BeltShutter>() : nullptr;
  auto* box = at(stagetool::kSteelBoxSetNo) ? at(stagetool::kSteelBoxSetNo)->castTo<uOm090b_SteelBox>() : nullptr;
  ASSERT_TRUE(belt && shutter && box) << "the belt line is not placed";
  EXPECT_EQ(belt->mPos.x, stagetool::kBeltLineRows[0].mRow.mPos[0]);
  EXPECT_EQ(shutter->mPos.x, stagetool::kBeltShutterX);
  ASSERT_TRUE(runUntil([&] { return belt->mPlateNum == 2 && shutter->mBelt.get() == belt; }, 10));
  const f32 laid[2] = {-1500.0f, -300.0f};
  for (u32 n = 0; n < 2; ++n) EXPECT_EQ(belt->getPlate(n)->mPos.x, laid[n]) << "plate " << n;

  // The stage script's part: the belt runs at 4 (reached in 2 s).
  belt->mSpeedAim = 4.0f;
  ASSERT_TRUE(runUntil([&] { return belt->mSpeed == 4.0f; }, 200));
  frame();
  EXPECT_NEAR(belt->getPlate(0)->mStepMove.x, 4.0f * 30.0f * sFps::get()->mDeltaSec, 1e-3f)
      << "4 a thirtieth of a second";
  EXPECT_GT(belt->getPlate(0)->mStepMove.x, 1.5f);

  // The belt's carry brings the box into the box zone (moved there here).
  box->mPos = ZeVector3(stagetool::kBeltShutterX - 150.0f, 20.0f, stagetool::kBeltCentre[2]);
  std::vector<f32> heights;
  const auto leaf = [&] { return shutter->getJoint(0)->mTrans.y; };
  ASSERT_TRUE(runUntil([&] {
    if (heights.empty() || heights.back() != leaf()) heights.push_back(leaf());
    return shutter->mActionNo == uOm090c_BeltShutter::kActOpen;
  }, 60));
  EXPECT_EQ(heights, (std::vector<f32>{0, 30, 60, 90, 120, 150, 160}));
  box->mPos = ZeVector3(stagetool::kBeltShutterX + 400.0f, 0.0f, stagetool::kBeltCentre[2]);
  ASSERT_TRUE(runUntil([&] { return shutter->mActionNo == uOm090c_BeltShutter::kActClosed; }, 60));
  EXPECT_EQ(leaf(), 0.0f);
}

// Stage 314's floor waits at A in group 40's list at set 32; the script's
// Move (from rest, acceleration 1, at most 0.3) slides it along the
// segment, never back, to B, where it stops.
TEST_F(Greyward5Flow, StageThreeHundredFourteensFloorSlidesFromAToB) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kMovingFloorStage)) << "stage 314 not in play, or the player stays held";
  uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kMovingFloorGroup), stagetool::kMovingFloorSetNo);
  auto* floor = unit ? unit->castTo<uOm090d_Floor>() : nullptr;
  ASSERT_NE(floor, nullptr) << "no floor at group 40, set 32";
  EXPECT_TRUE(floor->mPos == uOm090d_Floor::kPointA);
  floor->setParams(0.0f, 1.0f, 0.0f, 0.3f);
  floor->requestAction(uOm090d_Floor::kActMove, uPawn::kNetFlagLocal);
  f32 lastZ = floor->mPos.z;
  bool back = false;
  ASSERT_TRUE(runUntil([&] {
    back = back || floor->mPos.z > lastZ;
    lastZ = floor->mPos.z;
    return floor->mProgress >= 1.0f;
  }, 400));
  EXPECT_FALSE(back) << "it went back on its way";
  frame();
  EXPECT_TRUE(floor->mPos == uOm090d_Floor::kPointB);
  EXPECT_FLOAT_EQ(floor->mVelocity, 0.3f);
}

// Stage 301's colour stairs in the pit far north of the yard: the
// controller at 79/1 starts at step 0 with every box's cost written (the
// navigation mesh has faces in all thirteen boxes) and the pieces at
// 40/75-79 held at their step's pose. The players stood on the hub pull step
// 0's switch at 79/2: its opening raises the ready byte, its finish boots
// the entry piece (motion 7 at half speed, dust list 18), which sinks and
// ends. The stage script's part, the advance request, moves the stairs to
// step 1 (progress 6220), its costs rewritten; the level's own collision
// part stays under the players.
TEST_F(Greyward5Flow, StageThreeHundredOnesStairsStepOnWhenTheirLeversArePulled) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kStairsStage)) << "stage 301 not in play, or the player stays held";
  sObjModel* objects = sObjModel::get();
  uNoxModel* unit = objects->findBySetNo(u8(stagetool::kStairsControllerGroup), stagetool::kStairsControllerSetNo);
  auto* stairs = unit ? unit->castTo<uOma005_Stairs>() : nullptr;
  ASSERT_NE(stairs, nullptr) << "no stairs controller at 79/1";
  unit = objects->findBySetNo(u8(stagetool::kStairsControllerGroup), stagetool::kStairsFirstSwitchSetNo);
  auto* sw = unit ? unit->castTo<uOm0939>() : nullptr;
  ASSERT_NE(sw, nullptr) << "no switch at 79/2";
  for (s32 e = 0; e < uOma005_Stairs::kSwitchNum; ++e) EXPECT_NE(stairs->findSwitch(e), nullptr) << "switch entry " << e;
  for (s32 p = 0; p < uOma005_Stairs::kPieceNum; ++p) {
    uPawn* piece = stairs->findPiece(p);
    ASSERT_NE(piece, nullptr) << "piece " << p;
    EXPECT_EQ(piece->mSetNo, stagetool::kStairsPieceSetNo[p]);
    EXPECT_EQ(piece->mMotion[0].mMotionNo, uOma005_Stairs::sPiece[p].mMotion[0]) << "piece " << p << " not at its pose";
  }
  for (s32 z = 0; z < uOma005_Stairs::kZoneNum; ++z) EXPECT_NE(stairs->getZone(z), nullptr) << "zone " << z;
  EXPECT_EQ(stairs->getStep(), 0);
  // The navigation mesh under the boxes, and step 0's costs written.
  cAIPathFinding* finder = sAI::get() ? sAI::get()->findPathFinding(nullptr) : nullptr;
  ASSERT_TRUE(finder && finder->mbEnable && finder->getMesh()) << "no path finder on stage 301";
  for (s32 b = 0; b < uOma005_Stairs::kBoxNum; ++b) {
    const ZeAABB& box = uOma005_Stairs::sBox[b];
    u32 inside = 0;
    for (u32 n = 0; n < finder->getMesh()->getNodeNum(); ++n) {
      ZeVector3 corner[3];
      if (!finder->getGraphNodeTriangle(finder->getGraphNode(n), corner)) continue;
      const ZeVector3 c = (corner[0] + corner[1] + corner[2]) * (1.0f / 3.0f);
      inside += c.x >= box.min.x && c.x <= box.max.x && c.y >= box.min.y && c.y <= box.max.y && c.z >= box.min.z &&
                c.z <= box.max.z;
    }
    EXPECT_GT(inside, 0u) << "no face of the navigation mesh in box " << b;
    EXPECT_EQ(stairs->mCostCache[b], uOma005_Stairs::kCost[0][b]) << "box " << b;
  }
  // Both players on the hub before the switch, each taking a lever.
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(players[0] && players[1]);
  for (s32 slot = 0; slot < 2; ++slot) {
    players[slot]->setPosChecked(sw->mPos + ZeVector3(slot ? 80.0f : -80.0f, 20.0f, 120.0f));
    players[slot]->syncWarpPosition(true, true);
  }
  ASSERT_TRUE(runUntil([&] { return players[0]->mPos.y == courtyard::kStairsHighTop; }, 120))
      << "player 0 never stood on the hub: " << players[0]->mPos.y;
  for (s32 lever = 0; lever < 2; ++lever) {
    sw->mSentLever = u8(1 - lever);  // the partner was sent to the other
    sw->onRequest(lever, uOmCoopSwitch_S301::kCodeTake, lever);
  }
  ASSERT_TRUE(runUntil([&] { return stairs->mbReady != 0; }, 60 * 12)) << "the switch never opened; its action " << sw->mActionNo;
  uPawn* entry = stairs->findPiece(0);
  ASSERT_TRUE(runUntil([&] { return entry->isEventActionOf(&uOma005_Stairs::cActEvBoot::DTI); }, 60 * 12))
      << "the entry piece never boots; the switch's action " << sw->mActionNo;
  EXPECT_TRUE(runUntil([&] { return entry->mMotion[0].mMotionNo == 7; }, 2)) << "the entry does not sink";
  EXPECT_FLOAT_EQ(entry->mMotion[0].mSpeed, 0.5f);
  EXPECT_TRUE(runUntil([&] { return stairs->mPieceReady[0] != 0; }, 2 * stagetool::kStairsMotionFrames + 30))
      << "the entry's motion never ends";
  EXPECT_EQ(stairs->getStep(), 0) << "the stairs went on by themselves";
  // The stage script's cut is over: its advance request.
  stairs->mbAdvance = 1;
  ASSERT_TRUE(runUntil([&] { return stairs->getStep() == 1; }, 5));
  frame();  // the step's start runs in the frame after its request
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, uOma005_Stairs::kProgressBase);
  for (s32 b = 0; b < uOma005_Stairs::kBoxNum; ++b) EXPECT_EQ(stairs->mCostCache[b], uOma005_Stairs::kCost[1][b]) << "box " << b;
  EXPECT_EQ(aStageBase::getCurrent()->getCollisionPartEnable(0, courtyard::kStairsLevelKey), 1);
  runUntil([] { return false; }, 30);
  EXPECT_EQ(players[0]->mPos.y, courtyard::kStairsHighTop) << "the hub is gone from under player 0";
}

// Stage 301's collapse escape on its walkway course west of the stairs pit:
// the director at 79/0 with its seven zones, its records and the players'
// event lists, the 65 poles at 40/0-64 following it. Player 0, stood on the
// course's start pad, walks into the start zone with W (his partner, the computer's, keeps up by itself):
// the opening cut plays both its parts on the players' event motions; a
// leg runs while he mashes the run prompt (each press through the prompt
// the director offers him), poles topple ahead of the runners; he presses
// each button prompt, and the chain runs to the goal: progress 6210, both
// players on the end pad (start 1), alive.
class Greyward5FlowCollapse : public Greyward5Flow {
protected:
  uOma004_Collapse* mpDirector = nullptr;
  uPlayer* mpPlayer = nullptr;
  // Stage 301 at progress 6200 with the director found and player 0 walked
  // into the start zone; the opening cut under way. Empty, else what failed.
  std::string walkIntoTheStart() {
    if (!playSetPieceStage(stagetool::kCollapseStage, 6200)) return "stage 301 not in play";
    uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kCollapseDirectorGroup),
                                                    stagetool::kCollapseDirectorSetNo);
    mpDirector = unit ? unit->castTo<uOma004_Collapse>() : nullptr;
    mpPlayer = sPlayer::get()->getPlayer(0);
    if (!mpDirector || !mpPlayer) return "no director at 79/0, or no player 0";
    for (s32 z = 0; z < uOma004_Collapse::kZoneNum; ++z)
      if (!mpDirector->getZone(z)) return "no zone " + std::to_string(z);
    if (!mpDirector->getRecord(64) || !mpDirector->mpMotionList[1] || !mpDirector->mpMotionList[2])
      return "no record 64 or no player motion list";
    if (mpDirector->mActionNo != 0) return "the director is not waiting";
    // The pair's two builds (the escape puts them either side of its rail
    // and picks its failing player by them): the player setup gives every
    // player build 1.
    mpPlayer->mCharacterByte = 0;
    // On the course's start pad, before the start zone.
    mpPlayer->setPosChecked(ZeVector3(stagetool::kCollapseStart[0], stagetool::kCollapseStart[1],
                                      stagetool::kCollapseStart[2]));
    mpPlayer->setAngleY(0.0f);
    mpPlayer->syncWarpPosition(true, true);
    mInput.mKeys[kScanW] = 0x80;
    const bool in = runUntil([&] { return mpDirector->mActionNo == 1; }, 240);
    mInput.mKeys[kScanW] = 0;
    if (!in) return "the walk into the start zone never starts the cut; he stands at z " + std::to_string(mpPlayer->mPos.z);
    return {};
  }
  // The poles of group 40 that follow the director.
  std::vector<uOmCollapsePole*> poles() {
    std::vector<uOmCollapsePole*> out;
    for (s32 no = stagetool::kCollapseLeftPoles[0]; no <= stagetool::kCollapseRightPoles[1]; ++no) {
      uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kCollapsePoleGroup), s16(no));
      if (auto* pole = unit ? unit->castTo<uOmCollapsePole>() : nullptr) out.push_back(pole);
    }
    return out;
  }
};

TEST_F(Greyward5FlowCollapse, MashingAndPressingRunTheEscapeToTheGoal) {
  const std::string walked = walkIntoTheStart();
  ASSERT_TRUE(walked.empty()) << walked;
  const std::vector<uOmCollapsePole*> all = poles();
  ASSERT_EQ(all.size(), 65u) << "poles placed";
  for (const uOmCollapsePole* pole : all) EXPECT_EQ(pole->mDirector.get(), mpDirector) << "pole " << pole->mSetNo;
  // The opening cut's two parts end on their motions.
  ASSERT_TRUE(runUntil([&] { return mpDirector->mActionNo == 3; }, 300))
      << "the opening cut never ends: action " << mpDirector->mActionNo;
  frame();
  EXPECT_EQ(mpPlayer->mMotion[0].mMotionNo, 0xF02u) << "not running";
  const ZeVector3 legStart = mpDirector->mPos;
  u32 fell = 0;
  bool sawFurther = false;
  std::vector<s32> actions{3};
  for (u32 f = 0; f < 60 * 90 && mpDirector->mActionNo != uOma004_Collapse::kActGoal; ++f) {
    const s32 action = mpDirector->mActionNo;
    if (action >= 16) break;
    // A press every other frame on the prompt the director offers him: the
    // run prompt's mash in a leg, the button prompt's press at a leg's end.
    if (f % 2 == 0)
      for (cActionButton::Callback answer : {&uOma004_Collapse::runPressCallback, &uOma004_Collapse::buttonPressCallback})
        if (cActionButton* prompt = promptAnswering(mpDirector, answer, true, 0)) prompt->execute(0);
    frame();
    if (action == 3 && mpDirector->mActionNo == 3) sawFurther = sawFurther || mpDirector->getRunSum(0) > 30;
    if (mpDirector->mActionNo != actions.back()) actions.push_back(mpDirector->mActionNo);
  }
  for (const uOmCollapsePole* pole : all) fell += pole->mbDown;
  std::string seen;
  for (s32 a : actions) seen += std::to_string(a) + " ";
  ASSERT_EQ(mpDirector->mActionNo, uOma004_Collapse::kActGoal) << "the chain stopped: " << seen;
  EXPECT_EQ(actions, (std::vector<s32>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})) << seen;
  EXPECT_TRUE(sawFurther) << "the presses never counted in leg 1";
  EXPECT_GT(fell, 20u) << "too few poles fell behind the runners";
  EXPECT_GT((mpDirector->mPos - legStart).length(), 1000.0f) << "the rail never carried the director";
  ASSERT_TRUE(runUntil([&] { return (cNoxMainState::get()->getStatusFlag() & uOma004_Collapse::kStatusEvent) == 0; }, 120))
      << "the goal never ends the event";
  EXPECT_EQ(sInfoMan::getLiveProgress(), uOma004_Collapse::kProgressDone);
  for (s32 n = 0; n < 2; ++n) {
    uPlayer* p = sPlayer::get()->getPlayer(n);
    ASSERT_TRUE(p);
    EXPECT_LT(std::abs(p->mPos.x - stagetool::kCollapseGoal[0]), 200.0f) << "player " << n << " not on the end pad";
    EXPECT_LT(std::abs(p->mPos.z - stagetool::kCollapseGoal[2]), 200.0f) << "player " << n << " not on the end pad";
    EXPECT_FALSE(p->isDead()) << "player " << n;
  }
}

// Without a press, player 0 falls behind the required rate in leg 1: the
// host fails him (16), he plays his fall and dies there.
TEST_F(Greyward5FlowCollapse, WithoutPressesTheFirstLegFailsAndThePlayerDies) {
  const std::string walked = walkIntoTheStart();
  ASSERT_TRUE(walked.empty()) << walked;
  ASSERT_TRUE(runUntil([&] { return mpDirector->mActionNo == 3; }, 300))
      << "the opening cut never ends: action " << mpDirector->mActionNo;
  ASSERT_TRUE(runUntil([&] { return mpDirector->mActionNo != 3; }, 60 * 10)) << "leg 1 never ends";
  EXPECT_EQ(mpDirector->mActionNo, uOma004_Collapse::kActFailedRun0);
  EXPECT_TRUE(runUntil([&] { return mpPlayer->isDead(); }, 10)) << "player 0 lives on";
  EXPECT_EQ(mpPlayer->mMotion[0].mMotionNo, 0xF09u) << "not his fall";
  EXPECT_FALSE(sPlayer::get()->getPlayer(1)->isDead());
}

// Stage 109's copy of the courtyard: the link list starts the jeep's
// machine once it is placed, which runs the stage's acts 0 and 1: the
// opening scene (action 20), then the route (9). The jeep drives its loop,
// turning with it; joint 0 entering button zone 0 asks for prompt 6; player
// 0 presses within its 2.0 s window, the computer partner passes by
// itself, and the passed result (14) drives on into segment 1 (10) with
// the progress at 3410.
TEST_F(Greyward5Flow, StageOneHundredNineJeepDrivesItsRouteAndAsksForTheButtons) {
  uIdScreens::reset();
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(runUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }, 6000));
  const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(dorin, nullptr);
  gametest::startStorySession(dorin->getId(), stagetool::kJeepStage, 1100);
  // The jeep's actions from its first frame on (its machine starts while
  // the stage starts).
  uOmJeep* jeep = nullptr;
  std::vector<s32> actions;
  const auto watch = [&] {
    if (!jeep && currentStage() == stagetool::kJeepStage) jeep = apptest::findPlacedOfKind<uOm1304>();
    if (jeep && (actions.empty() || actions.back() != jeep->mActionNo)) actions.push_back(jeep->mActionNo);
  };
  ASSERT_TRUE(runUntil([&] { return watch(), isPlaying() && currentStage() == stagetool::kJeepStage; }, 6000));
  ASSERT_NE(jeep, nullptr) << "the jeep is not placed";
  ASSERT_EQ(jeep->mOffRoute, 0);
  ASSERT_TRUE(runUntil([&] { return watch(), jeep->mActionNo == uOmJeep::kActRouteStart; }, 600))
      << "the stage's start never asks for the route; action " << jeep->mActionNo;
  const bool intro = std::find(actions.begin(), actions.end(), s32(uOmJeep::kActEv00)) != actions.end();
  EXPECT_TRUE(intro) << "the route came without the opening scene before it";
  EXPECT_NE(jeep->mpSoundEngine, nullptr) << "the jeep's engine-sound table is not loaded";
  EXPECT_NE(jeep->mStreamRes.get(), nullptr) << "the jeep's stream set is not loaded";
  // The route's exhaust smoke (its list written for the jeep) puffs behind it.
  runUntil([] { return false; }, 2);
  const s32 exhaust = jeep->mEffect[uOmJeep::kEffectRoute];
  EXPECT_TRUE(exhaust > 0 && sNoxEffect::get()->findOwnerEffect(exhaust) != nullptr) << "no exhaust on the route";
  ZeVector3 start;
  jeep->copyPos(&start);
  ASSERT_TRUE(runUntil([&] { return jeep->mSpeed > 0.0f; }, 30)) << "the jeep stands";
  // Its nose (+x of its model) points the way it drives: how far it is off,
  // as the cosine between its nose and its move over ten frames.
  const auto noseAlongMove = [&] {
    ZeVector3 from, to;
    jeep->copyPos(&from);
    runUntil([] { return false; }, 10);
    jeep->copyPos(&to);
    const ZeVector3 move(to.x - from.x, 0.0f, to.z - from.z);
    const ZeVector3 nose(jeep->mWorldMat.m[0].x, 0.0f, jeep->mWorldMat.m[0].z);
    const f32 lengths = move.length() * nose.length();
    return lengths > 0.0f ? (move.x * nose.x + move.z * nose.z) / lengths : 0.0f;
  };
  EXPECT_GT(noseAlongMove(), 0.95f) << "the jeep drives sideways on segment 0";
  ASSERT_TRUE(runUntil([&] { return jeep->mActionNo == uOmJeep::kActBtn6; }, 900))
      << "no prompt at zone 0; action " << jeep->mActionNo;
  ZeVector3 at;
  jeep->copyPos(&at);
  EXPECT_GT((at - start).length(), 100.0f);
  ASSERT_TRUE(sPlayer::get()->getPlayer(1) && sPlayer::get()->getPlayer(1)->getPartnerThink())
      << "slot 1 is not the computer's";
  EXPECT_EQ(jeep->getAnswer(1), uOmJeep::kAnswerPressed) << "the partner does not pass by itself";
  // Prompt 6 at player 0's level asks for the use button twice (F on the
  // keyboard) within its window.
  u32 frames = 0;
  ASSERT_TRUE(runUntil([&] { return ++frames, promptAnswering(jeep, &uOmJeep::pressCallback, true, 0) != nullptr; }, 30))
      << "player 0 is not offered the prompt";
  frame();
  for (u32 i = 0; i < 6 && jeep->getAnswer(0) != uOmJeep::kAnswerPressed; ++i, frames += 2) press(kScanF);
  EXPECT_EQ(jeep->getAnswer(0), uOmJeep::kAnswerPressed) << "F pressed did not answer the prompt";
  EXPECT_LT(frames, 120u) << "the answer came after the prompt's 2.0 s window";
  ASSERT_TRUE(runUntil([&] { return jeep->mActionNo == uOmJeep::kActResult14; }, 300))
      << "no passed result; action " << jeep->mActionNo;
  ASSERT_TRUE(runUntil([&] { return jeep->mActionNo == uOmJeep::kActRoute1; }, 400))
      << "the route does not go on; action " << jeep->mActionNo;
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, 3410);
  // Segment 1 runs along the yard's north side, a quarter turn from segment 0.
  runUntil([] { return false; }, 5);
  EXPECT_GT(noseAlongMove(), 0.95f) << "the jeep drives sideways on segment 1";
}

// The score-attack map 401 parks the jeep off any route at (0, 0, 700),
// facing +x: no path models, its two guns on it and its damage node 1 on.
TEST_F(Greyward5Flow, MapFourHundredOneParksTheJeepOffTheRouteWithItsGuns) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kJeepParkedStage)) << "map 401 not in play, or the player stays held";
  uOmJeep* jeep = apptest::findPlacedOfKind<uOm1304>();
  ASSERT_NE(jeep, nullptr) << "the jeep is not parked";
  EXPECT_EQ(jeep->mOffRoute, 1);
  EXPECT_EQ(jeep->getRail(0), nullptr);
  ZeVector3 at;
  jeep->copyPos(&at);
  EXPECT_NEAR(at.x, 0.0f, 1.0f);
  EXPECT_NEAR(at.z, 700.0f, 1.0f);
  EXPECT_GT(jeep->mWorldMat.m[0].x, 0.99f) << "it does not face +x";
  for (s32 n = 0; n < 2; ++n) EXPECT_NE(jeep->getGun(n), nullptr) << "gun " << n + 1 << " is not mounted";
  runUntil([] { return false; }, 30);
  ZeVector3 later;
  jeep->copyPos(&later);
  EXPECT_LT((later - at).length(), 1.0f) << "the parked jeep drives off";
}

std::string Greyward5Flow::grabAndTurnMirrorUpByKeys(uOmLaserMirror* mirror, uPlayer* player) {
  constexpr f32 kDeg = 3.1415927f / 180.0f;
  const ZeVector3 behind = mirror->mPos + ZeVector3(std::sin(45.0f * kDeg), 0, std::cos(45.0f * kDeg)) * 200.0f;
  const auto grabPrompt = [&]() -> cActionButton* {
    sActionButton* buttons = sActionButton::get();
    for (u32 n = 0; buttons && n < buttons->getRequestCount(); ++n)
      if (cActionButton* b = buttons->getRequest(n);
          b && b->mOwner.get() == mirror && b->mpCallback == &uOmLaserMirror::onGrabPress && b->mPlayer == 0 && b->mActive)
        return b;
    return nullptr;
  };
  if (!runUntil(
          [&] {
            player->mPos = behind;
            player->setAngleY(-135.0f * kDeg);
            player->resetPosition();
            return grabPrompt() != nullptr;
          },
          30))
    return "the mirror offers no grab behind its panel";
  if (grabPrompt()->mCheckCode != uOmLaserMirror::kWordPad) return "a keyboard player's grab is not the pad's word";
  // (The prompts on show follow the offers of the frame before.)
  frame();
  mInput.mMouse.mButtons[1] = 0x80;
  const auto fail = [&](const std::string& why) {
    mInput.mMouse.mButtons[1] = 0;
    mInput.mKeys[kScanA] = 0;
    return why + ": mirror action " + std::to_string(mirror->mActionNo) + ", player's " +
           std::to_string(player->mActionNo);
  };
  if (!runUntil([&] { return mirror->mActionNo == uOmLaserMirror::kActCatch; }, 180))
    return fail("the right button never grabs the mirror");
  const auto holdPrompt = [&]() -> cActionButton* {
    cAction* running = mirror->getRunningAction();
    auto* hold = running ? running->castTo<uOmLaserMirror::cActCatch>() : nullptr;
    cActionButton* prompt = hold ? hold->mPrompt.get() : nullptr;
    return prompt && prompt->mActive ? prompt : nullptr;
  };
  if (!runUntil([&] { return holdPrompt() != nullptr; }, 30)) return fail("the hold shows no turn prompt");
  for (u32 i = 0; i < 10; ++i) frame();
  if (mirror->mActionNo != uOmLaserMirror::kActCatch) return fail("the hold let go while the button is held");
  mInput.mKeys[kScanA] = 0x80;
  const bool turning = runUntil([&] { return mirror->mActionNo == uOmLaserMirror::kActTurnUp; }, 30);
  mInput.mKeys[kScanA] = 0;
  if (!turning) return fail("A does not turn the mirror up");
  if (!runUntil([&] { return mirror->mActionNo == uOmLaserMirror::kActCatch; }, 240))
    return fail("the turn never ends in the hold");
  return "";
}

std::string Greyward5Flow::kickLaserBlockFromItsSouth(uOmLaserSub* emitter, uOm092e_LaserBlock* block,
                                                     uPlayer* player) {
  for (u32 i = 0; i < 30; ++i) frame();
  cLaser* beam = emitter->castTo<uOm0946>() ? &emitter->castTo<uOm0946>()->mLaser : nullptr;
  if (!beam || beam->getSegmentNum() != 1) return "the emitter draws no beam";
  if (std::fabs(beam->getSegment(0).mEnd.x - (block->mPos.x - heldModels::kLaserBlockHalf)) > 5.0f)
    return "the beam does not end on the block but at x " + std::to_string(beam->getSegment(0).mEnd.x);
  const ZeVector3 kickPlace(block->mPos.x, kFloorHeight, block->mPos.z - 110.0f);
  if (!pressPromptAt(block, &uOm092e_LaserBlock::onKickPress, kickPlace, 0.0f)) return "no kick prompt south of the block";
  if (!runUntil([&] { return block->mActionNo == uOm092e_LaserBlock::kActFall; }, 120))
    return "the kick never fells the block: action " + std::to_string(block->mActionNo) + ", player's " +
           std::to_string(player->mActionNo);
  if (block->mFallSide != 0) return "not kicked from its south side";
  if (std::fabs(player->mPos.z - (block->mPos.z - uOm092e_LaserBlock::kKickDistance)) > 1.0f)
    return "the kicker is not set in place";
  if (!runUntil([&] { return block->mActionNo == uOm092e_LaserBlock::kActFallen; }, 120))
    return "the block never lies: action " + std::to_string(block->mActionNo);
  if (!runUntil([&] { return player->mActionNo == 0; }, 120)) return "the kicker never goes back to his action 0";
  return "";
}

std::string Greyward5Flow::letGoOfMirror(uOmLaserMirror* mirror, uPlayer* player) {
  mInput.mMouse.mButtons[1] = 0;
  if (!runUntil([&] { return mirror->mActionNo == uOmLaserMirror::kActLeave; }, 30))
    return "letting the button go does not leave the mirror: action " + std::to_string(mirror->mActionNo);
  if (!runUntil([&] { return mirror->mActionNo == uOmLaserMirror::kActWait && !player->isEventActionRunning(); }, 240))
    return "the mirror does not wait again: action " + std::to_string(mirror->mActionNo);
  return "";
}

// Stage 100's window in the south-east yard's wall (set 70 of list 1):
// intact, with its sound set, it offers a dive on each side (button 0x30 in
// front, 10 behind). Player 0 presses F in front: the host grants the dive
// from the front (entries 0 and 1: side 0, cause 1), the diver is stood
// before it and dives; 0.3 s after the impact the glass has gone (life 0,
// the dive's burst of shards, the pane's joint scaled away and the broken
// frame's shown, the mark and the used byte) and he lands beyond the wall. The prompts are built anew
// as vaults (button 8); his F behind the window vaults him back over the
// empty frame by his action 45, and the window waits again.
TEST_F(Greyward5Flow, StageOneHundredsPlayerZeroDivesThroughTheWindowAndVaultsBack) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uOmWindow* window = findPlacedObject<uOmWindow>();
  ASSERT_NE(window, nullptr) << "the window is not placed";
  EXPECT_EQ(window->mSetNo, stagetool::kWindowSetNo);
  EXPECT_NEAR(window->mPos.x, stagetool::kWindowRow.mPos[0], 0.01f);
  EXPECT_NEAR(window->mPos.z, stagetool::kWindowRow.mPos[2], 0.01f);
  EXPECT_EQ(window->mLife, uOmWindow::kLife);
  EXPECT_FALSE(window->isBroken());
  EXPECT_EQ(window->mbFrontDrop, 0);
  EXPECT_EQ(window->mbBackDrop, 0);
  ASSERT_NE(window->mSoundResource.get(), nullptr) << "the window's sound set is not loaded";
  EXPECT_STREQ(window->mSoundResource.get()->getPath(), "sound\\se\\om\\se_om1103");
  const auto scaleOf = [&](s32 joint) {
    const uModel::Joint* j = window->getJoint(joint);
    return j ? j->mScale.x : -1.0f;
  };
  EXPECT_EQ(scaleOf(uOmWindow::kJointPane), 1.0f) << "no pane, or it is hidden";
  EXPECT_EQ(scaleOf(uOmWindow::kJointFrame), 0.0f) << "the broken frame shows on the intact window";
  ASSERT_EQ(window->mPromptNum, 2);
  EXPECT_EQ(window->mpPrompt[0]->mMessage, uOmWindow::kButtonDiveFront);
  EXPECT_EQ(window->mpPrompt[1]->mMessage, uOmWindow::kButtonDiveBack);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sMessage::get()->closeMessage(0);
  ASSERT_TRUE(runUntil([] { return !sMessage::get()->isMessageShown(0); }, 10)) << "the arrival line stays";
  const f32 wallFront = courtyard::kWindowWallZ1, wallBack = courtyard::kWindowWallZ0;

  // The dive from the front (+z), facing the window.
  const ZeVector3 front(window->mPos.x, kFloorHeight, window->mPos.z + 100.0f);
  ASSERT_TRUE(pressPromptAt(window, &uOmWindow::onDivePress, front, 3.1415927f)) << "no dive prompt in front";
  ASSERT_TRUE(runUntil([&] { return window->mActionNo == uOmWindow::kRowDive; }, 30))
      << "the dive is never granted: action " << window->mActionNo;
  EXPECT_EQ(window->getState(0), 0u) << "not dived from the front";
  EXPECT_EQ(window->getState(1), 1u);
  EXPECT_NE(window->mPlayerMask & 0x1, 0) << "player 0 is not engaged";
  ASSERT_TRUE(runUntil([&] { return window->mbImpact == 1; }, 60)) << "the diver never reaches his stand";
  EXPECT_NEAR(player->mPos.z, window->mPos.z + 120.0f, 2.0f) << "not stood 120 before the window";
  u32 frames = 0;
  while (!window->isBroken() && frames < 120) {
    frame();
    ++frames;
  }
  ASSERT_TRUE(window->isBroken()) << "the glass never breaks";
  EXPECT_NEAR(f32(frames), 18.0f, 2.0f) << "the glass does not go 0.3 s after the impact";
  EXPECT_EQ(window->mLife, 0);
  EXPECT_EQ(window->getState(1), 1u) << "the burst is not the dive's";
  // The burst of a dive (number 1 + cause 1) flies toward the far side.
  sNoxEffect::EffectKey burst;
  burst.mWord[0] = uOmWindow::kEffectKind;
  burst.mWord[1] = uOmWindow::kEffectGroup;
  burst.mWord[2] = 3;
  burst.mWord[3] = uOmWindow::kEffectBurst + 1;
  ZeString burstPath;
  sNoxEffect::makeEffectPath(burstPath, burst);
  EXPECT_NE(effectPlaying(burstPath.getText()), nullptr) << "no glass bursts at the break";
  EXPECT_EQ(window->mbUsed, 1);
  EXPECT_EQ(scaleOf(uOmWindow::kJointPane), 0.0f) << "the pane stays";
  EXPECT_EQ(scaleOf(uOmWindow::kJointFrame), 1.0f) << "the broken frame does not show";
  ASSERT_TRUE(runUntil([&] { return window->mActionNo == uOmWindow::kRowWait && player->mActionNo == 0; }, 180))
      << "the dive never ends: window " << window->mActionNo << ", player " << player->mActionNo;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_LT(player->mPos.z, wallBack) << "the diver is not beyond the wall";
  EXPECT_NEAR(player->mPos.y, kFloorHeight, 5.0f) << "the diver is not down on the paving";
  EXPECT_EQ(window->mPlayerMask, uOmWindow::kMaskBroken) << "the diver stays engaged";

  // The prompts anew: vaults both sides (nothing drops behind either).
  ASSERT_EQ(window->mPromptNum, 2);
  for (s32 n = 0; n < 2; ++n) EXPECT_EQ(window->mpPrompt[n]->mMessage, uOmWindow::kButtonVault) << n;
  const ZeVector3 back(window->mPos.x, kFloorHeight, window->mPos.z - 100.0f);
  ASSERT_TRUE(pressPromptAt(window, &uOmWindow::onVaultPress, back, 0.0f)) << "no vault prompt behind";
  ASSERT_TRUE(runUntil([&] { return window->mActionNo == uOmWindow::kRowFence; }, 30))
      << "the vault is never granted: action " << window->mActionNo;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == uOmWindow::kPlayerActVault; }, 30))
      << "player 0 never vaults: action " << player->mActionNo;
  ASSERT_TRUE(runUntil([&] { return window->mActionNo == uOmWindow::kRowWait && player->mActionNo == 0; }, 180))
      << "the vault never ends: window " << window->mActionNo << ", player " << player->mActionNo;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_GT(player->mPos.z, wallFront) << "the vault does not carry him back over the frame";
  EXPECT_NEAR(player->mPos.x, window->mPos.x, 30.0f);
  EXPECT_EQ(window->mPlayerMask, uOmWindow::kMaskBroken);
}

// Stage 100's wall spot by the back building's east wall: player 0 at its
// stick place is offered its stick prompt and F sticks him to the wall
// (his wall approach, action 17; the spot held by him); stuck, he is
// offered the release prompt, and F lets him go (action 18): the spot waits
// again and offers its stick prompt only after its 0.5 s pause.
TEST_F(Greyward5Flow, StageOneHundredsWallStickSpotTakesPlayerZeroAndLetsHimGo) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uOmWallStick* stick = findPlacedObject<uOmWallStick>();
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->mActionNo, uOmWallStick::kRowWait);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sMessage::get()->closeMessage(0);
  ASSERT_TRUE(runUntil([] { return !sMessage::get()->isMessageShown(0); }, 10)) << "the arrival line stays";
  const auto prompt = [&](cActionButton::Callback answer, bool active) { return promptAnswering(stick, answer, active); };
  const ZeVector3 place(stick->mStickPos.x, kFloorHeight, stick->mStickPos.z);
  // Facing along the wall, as the zone's angle window takes a sticker.
  ASSERT_TRUE(pressPromptAt(stick, &uOmWallStick::onStickPress, place, stick->getAngleY() + 1.5707964f))
      << "no stick prompt at the spot";
  bool approached = false;
  ASSERT_TRUE(runUntil(
      [&] {
        approached = approached || player->mActionNo == uOmWallStick::kActStickOn;
        return approached && stick->mActionNo == uOmWallStick::kRowStick;
      },
      60))
      << "the stick is never granted: spot " << stick->mActionNo << ", player " << player->mActionNo;
  EXPECT_EQ(stick->mHolder, 0);
  EXPECT_EQ(stick->mCover.mbFree, 0);
  ASSERT_TRUE(runUntil([&] { return prompt(&uOmWallStick::onReleasePress, true) != nullptr; }, 120))
      << "the stuck player is never offered the release: state " << std::hex << player->mState;
  EXPECT_NE(player->mState & uPlayer::kStateWall, 0u);
  EXPECT_NEAR(player->mPos.x, stick->mStickPos.x, 30.0f) << "not at the spot's stick place";
  EXPECT_NEAR(player->mPos.z, stick->mStickPos.z, 30.0f);
  // F while the release prompt is on show, until he leaves the wall.
  bool left = false;
  ASSERT_TRUE(runUntil(
      [&] {
        left = left || player->mActionNo == uOmWallStick::kActStickOff;
        if (!left && prompt(&uOmWallStick::onReleasePress, true)) press(kScanF);
        return left && stick->mActionNo == uOmWallStick::kRowWait;
      },
      60))
      << "the release never lets him go: spot " << stick->mActionNo << ", player " << player->mActionNo;
  EXPECT_EQ(stick->mHolder, -1);
  EXPECT_EQ(stick->mCover.mbFree, 1);
  EXPECT_GT(stick->mPromptTimer[0], 0.0f) << "no prompt pause after the release";
  u32 paused = 0;
  while (!prompt(&uOmWallStick::onStickPress, false) && paused < 90) {
    frame();
    ++paused;
  }
  EXPECT_NE(prompt(&uOmWallStick::onStickPress, false), nullptr) << "the stick prompt never comes back";
  EXPECT_GE(paused, 24u) << "the stick prompt comes back before its pause";
  EXPECT_LE(paused, 36u);
}

// Stage 100's crouch spot serves enemies too: free, it answers an enemy's
// cover question (user kind 0x2) with its free byte. A humanoid brought to
// it is granted it as its intelligence asks for it (the spot's enemy slot
// 4 taken, so that a second enemy is refused), the spot holds it (row 1) and
// the humanoid sits down behind the low wall (its action 32).
TEST_F(Greyward5Flow, StageOneHundredsAnEnemyTakesTheCrouchSpotAndSitsDown) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uOmCrouch* crouch = findPlacedObject<uOmCrouch>();
  ASSERT_NE(crouch, nullptr);
  EXPECT_EQ(crouch->getCoverValue(cCoverSpot::kKindEnemy), 1) << "the free spot does not serve enemies";
  uEm10* enemy = nullptr;
  uEm10* other = nullptr;
  sEnemy* enemies = sEnemy::get();
  for (s32 n = 0; n < enemies->getWorkNum(); ++n)
    if (uNoxModel* unit = enemies->getWork(n))
      if (auto* em = unit->castTo<uEm10>(); em && !em->mpFsmOrder && em->mLife > 0) (enemy ? other : enemy) = em;
  ASSERT_TRUE(enemy && other) << "the stage places no two free humanoids";
  enemy->mPos = crouch->mAppearPos;
  enemy->setAngleY(crouch->getAngleY());
  enemy->resetPosition();
  frame();
  ASSERT_TRUE(crouch->requestUseByEnemy(enemy)) << "the free spot refuses the enemy";
  EXPECT_FALSE(crouch->requestUseByEnemy(other)) << "a second enemy takes the held spot";
  EXPECT_EQ(crouch->getCoverValue(cCoverSpot::kKindEnemy), 0) << "the held spot still answers free";
  ASSERT_TRUE(runUntil([&] { return enemy->mActionNo == 32; }, 30))
      << "the enemy never sits down: action " << enemy->mActionNo;
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowCrouch);
  EXPECT_EQ(crouch->mHolder, -1) << "an enemy holder counts as a player";
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowCrouch) << "the sitting enemy lost the spot";
}

// Player 0 stands stage 100's free-standing ladder up from its foot (it
// turns up onto the loft's north face), climbs it onto the loft, and kicks
// it down from the top: it falls back flat, north of its foot.
TEST_F(Greyward5Flow, StageOneHundredsLadderStandsClimbsAndIsKickedDown) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm002a* ladder = findPlacedObject<uOm002a>();
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ladder->mActionNo, uOmLadder::kActWaitLying);
  // Its motions' marks play the four sounds of its own set.
  ASSERT_NE(ladder->mSoundResource.get(), nullptr) << "the ladder's sound set is not loaded";
  EXPECT_STREQ(ladder->mSoundResource.get()->getPath(), demoSounds::kFreeLadderSet);
  // Its hit tree's node 0, the attack its kick arms, along the rails.
  const cHit::Node* kick = ladder->mHit.getNode(0);
  ASSERT_NE(kick, nullptr) << "the ladder has no hit tree";
  EXPECT_TRUE(kick->isAttack());
  // The ladder's far end in the stage, along its joint.
  const auto top = [&] {
    const uModel::Joint* joint = ladder->getJoint(heldModels::kFreeLadderJoint);
    if (!joint) return ZeVector3(0, -1e6f, 0);
    const ZeMatrix& m = joint->mWorldMat;
    const f32 l = heldModels::kFreeLadderLength;
    return ZeVector3(m.m[3].x + m.m[2].x * l, m.m[3].y + m.m[2].y * l, m.m[3].z + m.m[2].z * l);
  };
  EXPECT_LT(top().y, 20.0f) << "not lying";
  EXPECT_GT(top().z, ladder->mPos.z + 300.0f) << "not lying north";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const auto answer = [&](s32 message, const ZeVector3& local, f32 yaw) {
    cActionButton* prompt = nullptr;
    for (u32 i = 0; i < 10; ++i) {
      prompt = promptShowing(ladder, message);
      if (prompt && prompt->mActive) break;
      player->mPos = ladder->toWorld(local);
      player->setAngleY(yaw);
      frame();
    }
    if (!prompt || !prompt->mActive) return false;
    prompt->execute(0);
    return true;
  };
  // By the foot, facing it (the zone takes the point ahead of him).
  ASSERT_TRUE(answer(6, ZeVector3(0, 0, -60), ladder->getAngleY())) << "no stand-up prompt by the foot";
  ASSERT_TRUE(runUntil([&] { return ladder->mActionNo == uOmLadder::kActStand; }, 10));
  ASSERT_TRUE(runUntil([&] { return ladder->mActionNo == uOmLadder::kActWaitStanding; }, 150))
      << "never stands; action " << ladder->mActionNo << ", frame " << ladder->mMotion[0].mFrame;
  EXPECT_NEAR(top().y, stagetool::kFreeLadderTop, 15.0f) << "does not reach the loft's edge";
  EXPECT_NEAR(top().z, ladder->mPos.z - stagetool::kFreeLadderTopAhead, 15.0f) << "does not lean on the loft";
  ASSERT_TRUE(runUntil([&] { return !player->isEventActionOf(&cOmLadderEvent_stand::DTI); }, 30));
  ASSERT_TRUE(answer(21, ZeVector3(0, 0, 60), ladder->getAngleY() + cSub::kPi)) << "no climb prompt before the rungs";
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&cOmLadderEvent_climb::DTI); }, 10));
  ASSERT_TRUE(runUntil([&] { return !player->isEventActionOf(&cOmLadderEvent_climb::DTI); }, 150))
      << "the climb never ends; y " << player->mPos.y;
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(player->mPos.y, courtyard::kLoftTop, 10.0f) << "not on the loft";
  EXPECT_LT(player->mPos.z, courtyard::kLoftZ1) << "not over the loft";
  // At the loft's edge behind the ladder's top, facing it.
  const ZeVector3 edge(0, courtyard::kLoftTop, -stagetool::kFreeLadderTopAhead - 40.0f);
  ASSERT_TRUE(answer(5, edge, ladder->getAngleY())) << "no kick prompt at the ladder's top";
  ASSERT_TRUE(runUntil([&] { return ladder->mActionNo == uOmLadder::kActKick; }, 10));
  // Dust rises where it lands.
  ZeString dust;
  sNoxEffect::makeEffectPath(dust,
                             sNoxEffect::EffectKey::fromClass(&uOm002a::DTI, stagetool::kFreeLadderDustEffect));
  bool dusted = false;
  ASSERT_TRUE(runUntil(
      [&] {
        dusted = dusted || effectPlaying(dust.getText()) != nullptr;
        return ladder->mActionNo == uOmLadder::kActWaitLying;
      },
      120))
      << "never falls";
  EXPECT_TRUE(dusted) << "no dust where the ladder lands";
  EXPECT_LT(top().y, 20.0f) << "not back on the ground";
  EXPECT_GT(top().z, ladder->mPos.z + 300.0f);
}

// Player 0 stands before stage 100's crank and answers its wind prompt; he
// taps the turn prompt in every 1/30-s tick: "Vol%" climbs and the shutter,
// fed it each frame by the stage, follows with joint 1 at 5 x its progress;
// with no more taps the winding stays where it is. He leaves: the crank
// runs back, the shutter falls (state 3, landing hard) once and comes to
// rest (state 0) at the bottom.
TEST_F(Greyward5Flow, StageOneHundredsCrankRaisesTheShutterWhichFallsBackWhenLetGo) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0872* crank = findPlacedObject<uOm0872>();
  uOm0875* shutter = findPlacedObject<uOm0875>();
  ASSERT_TRUE(crank && shutter) << "the winch yard is not placed";
  EXPECT_EQ(crank->mPos, ZeVector3(-650, 100, -900));
  EXPECT_EQ(shutter->mPos, ZeVector3(-650, 0, -1250));
  EXPECT_EQ(crank->getMaxVol(), 90.0f) << "motion 0 of 60 frames wound 6 times";
  EXPECT_EQ(crank->getProgressPercent(), 0.0f);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // On the winder's side (the crank's -z), in its zone.
  const f32 yaw = crank->getAngleY();
  cActionButton* wind = promptOf(crank, uOmCrank::kButtonWind, uOmCrank::kPromptWind);
  ASSERT_NE(wind, nullptr) << "the crank offers no wind prompt";
  // Behind the wheel (the crank's +z) it is not offered.
  for (u32 i = 0; i < 3; ++i) {
    player->mPos = crank->mPos + ZeVector3(std::sin(yaw) * 140.0f, 0, std::cos(yaw) * 140.0f);
    player->mPos.y = kFloorHeight;
    frame();
  }
  EXPECT_EQ(wind->mActive, 0) << "the wind prompt is offered behind the wheel";
  bool offered = false;
  for (u32 i = 0; i < 10 && !offered; ++i) {
    player->mPos = crank->mPos + ZeVector3(-std::sin(yaw) * 60.0f, 0, -std::cos(yaw) * 60.0f);
    player->mPos.y = kFloorHeight;
    frame();
    offered = wind->mActive != 0;
  }
  ASSERT_TRUE(offered) << "the wind prompt is never offered before the crank";
  wind->execute(0);
  cActionButton* turn = nullptr;
  EXPECT_TRUE(runUntil([&] { return (turn = promptOf(crank, uOmCrank::kButtonTurn, uOmCrank::kPromptTurn)) != nullptr; }, 30))
      << "no turn prompt while winding";
  ASSERT_NE(turn, nullptr);
  ASSERT_TRUE(runUntil([&] { return turn->mEnable != 0; }, 120)) << "the turn prompt is never enabled";
  // Held at the crank by its event, he is still shown its turn prompt (his
  // only way to wind by keys).
  EXPECT_TRUE(runUntil([&] { return sActionButton::get()->isShowingKind(0, uOmCrank::kButtonTurn); }, 10))
      << "the turn prompt is not shown to him at the crank";
  // Two frames a tick: a tap in every tick.
  f32 last = crank->getProgressPercent();
  u32 rises = 0;
  for (u32 i = 0; i < 60; ++i) {
    turn->execute(0);
    frame();
    frame();
    const f32 now = crank->getProgressPercent();
    EXPECT_GE(now, last) << "tick " << i;
    rises += now > last;
    last = now;
  }
  EXPECT_GT(rises, 30u) << "\"Vol%\" does not climb while he taps";
  ASSERT_GT(last, 10.0f);
  ASSERT_LT(last, 100.0f) << "wound full: the fall is not seen";
  // No taps: the speed falls as the last taps leave the history (a tick
  // each), then the winding holds where it is.
  ASSERT_TRUE(runUntil([&] { return crank->countPressedTicks() == 0; }, 2 * 24 + 4))
      << "taps stay in the history";
  frame();
  const f32 held = crank->getProgressPercent();
  ASSERT_LT(held, 100.0f) << "wound full: the fall is not seen";
  for (u32 i = 0; i < 60; ++i) frame();
  EXPECT_NEAR(crank->getProgressPercent(), held, 0.01f) << "the crank runs back while he holds it";
  EXPECT_FLOAT_EQ(shutter->mVol[0], crank->getProgressPercent()) << "the stage feeds the shutter its crank";
  EXPECT_NEAR(shutter->getProgress(), crank->getProgressPercent(), 0.01f);
  EXPECT_NEAR(shutter->getTravel(), 5.0f * shutter->getProgress(), 0.01f);
  ZeMatrix local;
  ASSERT_NE(shutter->getJoint(1), nullptr);
  shutter->getJoint(1)->getLocalMat(&local);
  EXPECT_NEAR(local.m[3].y, 5.0f * shutter->getProgress(), 0.5f) << "joint 1 at 5 x progress";

  cActionButton* leave = promptOf(crank, uOmCrank::kButtonLeave, uOmCrank::kPromptLeave);
  ASSERT_NE(leave, nullptr) << "no leave prompt while winding";
  ASSERT_TRUE(runUntil([&] { return leave->mEnable != 0; }, 30));
  EXPECT_TRUE(runUntil([&] { return sActionButton::get()->isShowingKind(0, uOmCrank::kButtonLeave); }, 10))
      << "the leave prompt is not shown to him at the crank";
  leave->execute(0);
  u32 hardLandings = 0;
  u8 was = shutter->mState;
  const bool rests = runUntil([&] {
    if (shutter->mState == uOmFollow::kStateBounceHard && was != uOmFollow::kStateBounceHard) ++hardLandings;
    was = shutter->mState;
    return crank->getProgressPercent() == 0.0f && shutter->mState == uOmFollow::kStateRest &&
           shutter->mCurrent == 0.0f;
  }, 60 * 10);
  EXPECT_TRUE(rests) << "the shutter never comes to rest; state " << int(shutter->mState) << " at "
                     << shutter->mCurrent;
  EXPECT_EQ(hardLandings, 1u) << "the shutter lands hard once";
  shutter->getJoint(1)->getLocalMat(&local);
  EXPECT_NEAR(local.m[3].y, 0.0f, 0.01f) << "the shutter is down";
  EXPECT_NE(player->mActionNo, uPawn::kEventAction) << "he is still held at the crank";
}

// Player 0 winds stage 100's crank by keys alone, as a player at the
// keyboard does: F before the crank takes hold; every tap of the turn
// prompt's left or right key (A, D) is a press of the wind button, taps in
// every tick wind it and a key held down presses once; F again lets go and
// the crank runs back to 0.
TEST_F(Greyward5Flow, StageOneHundredsCrankWindsByTheTurnKeysAndLetsGoOnTheLeaveKey) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0872* crank = findPlacedObject<uOm0872>();
  ASSERT_NE(crank, nullptr) << "the winch yard is not placed";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sActionButton* buttons = sActionButton::get();
  const f32 yaw = crank->getAngleY();
  const bool offered = runUntil([&] {
    player->mPos = crank->mPos + ZeVector3(-std::sin(yaw) * 60.0f, 0, -std::cos(yaw) * 60.0f);
    player->mPos.y = kFloorHeight;
    return buttons->isShowingKind(0, uOmCrank::kButtonWind);
  }, 20);
  ASSERT_TRUE(offered) << "the wind prompt is never shown before the crank";
  // Its words: the wind prompt's message has a text in the demo's interface table.
  const sMessage* messages = sMessage::get();
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(messages->hasText(sActionButton::kPromptTextTable,
                                sActionButton::kPromptTextFirst + u32(uOmCrank::kArtWind)))
      << "the demo table has no words for the wind prompt";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return crank->mActionNo == uOmCrank::kActWind; }, 20)) << "F does not take hold";
  ASSERT_TRUE(runUntil([&] {
    const cActionButton* turn = promptOf(crank, uOmCrank::kButtonTurn, uOmCrank::kPromptTurn);
    return turn && turn->mEnable && buttons->isShowingKind(0, uOmCrank::kButtonTurn);
  }, 120)) << "the turn prompt is never shown at the crank";
  ASSERT_EQ(crank->getProgressPercent(), 0.0f);
  // A held key: one press, however long it is down.
  mInput.mKeys[kScanD] = 0x80;
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_EQ(crank->countPressedTicks(), 1u) << "a held key presses once";
  mInput.mKeys[kScanD] = 0;
  frame();
  // Taps of A and D by turns, one in every tick.
  for (u32 i = 0; i < 24; ++i) press(i % 2 ? kScanD : kScanA);
  EXPECT_GE(crank->countPressedTicks(), 20u) << "the taps do not reach the crank's history";
  // And one key tapped alone winds too.
  for (u32 i = 0; i < 24; ++i) press(kScanA);
  const f32 wound = crank->getProgressPercent();
  EXPECT_GT(wound, 10.0f) << "\"Vol%\" does not climb while he taps";
  ASSERT_LT(wound, 100.0f) << "wound full: the letting go is not seen";
  const uOm0875* shutter = findPlacedObject<uOm0875>();
  ASSERT_NE(shutter, nullptr);
  EXPECT_NEAR(shutter->getProgress(), wound, 5.0f) << "the shutter does not rise with the crank";
  press(kScanF);
  EXPECT_TRUE(runUntil([&] { return crank->mActionNo != uOmCrank::kActWind; }, 20)) << "F does not let go";
  EXPECT_TRUE(runUntil([&] { return crank->getProgressPercent() == 0.0f && player->mActionNo != uPawn::kEventAction; },
                       60 * 5))
      << "the crank does not run back, or he stays held; at " << crank->getProgressPercent();
}

// Stage 100's training corner south of the start. Player 0 shoots the dummy
// (its board held on his line of fire): it jerks, both first angles within
// 10 degrees, for half a second, then stands still in its idle action again,
// its life untouched. He mashes the press-mash target's prompt three times
// through, walks into the post from its south (its push-out capsule keeps
// him 40 and more from its axis) and shoots it (its hit flag rises in one
// step, its life 1 falls to 0); at the marker behind it he picks up its
// hidden box of rounds twice, and each time a new hidden box takes its place.
TEST_F(Greyward5Flow, StageOneHundredsTrainingCornerAnswersShotsPressesAndPickUps) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0000Damage* dummy = findPlacedObject<uOm0000Damage>();
  uOm0000ActRenda* mash = findPlacedObject<uOm0000ActRenda>();
  uOmObjAdjust* post = findPlacedObject<uOmObjAdjust>();
  uOmHitCheck* postHits = findPlacedObject<uOmHitCheck>();
  uOmLoadItem* marker = findPlacedObject<uOmLoadItem>();
  ASSERT_TRUE(dummy && mash && post && postHits && marker) << "the training corner is not placed";
  EXPECT_EQ(dummy->mLife, uOmTest::kLife);
  EXPECT_EQ(dummy->mActionNo, uOmTest::kActWait);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const f32 delta = 1.0f / 60.0f;

  // ---- The marker: its hidden rounds picked up twice, made anew each time.
  uIdCockpit00* hud = player->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  for (u32 pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    uItem* rounds = nullptr;
    ASSERT_TRUE(runUntil([&] {
      rounds = marker->getItem();
      player->mPos = marker->mPos + ZeVector3(0.0f, 0.0f, 40.0f);
      player->mPos.y = kFloorHeight;
      return rounds && sItem::get()->findPromptItem(0) == rounds;
    }, 60)) << "the marker's rounds are not offered";
    EXPECT_EQ(rounds->getItemId(), stagetool::kTrainingRoundsItem);
    EXPECT_FALSE(rounds->isDraw()) << "the marker's item is drawn";
    cUnitHandle taken(rounds);
    // A press can go unanswered in the frames the box's prompt is taken up
    // (seen once, soon after the last pick-up): pressed again, as a player
    // would.
    bool picking = false;
    for (u32 attempt = 0; attempt < 4 && !picking; ++attempt) {
      press(kScanF);
      picking = runUntil([&] { return isPickingUp(player); }, 20);
    }
    ASSERT_TRUE(picking) << "F did not take the rounds";
    ASSERT_TRUE(runUntil([&] { return !isPickingUp(player); }, 120)) << "the pick-up never ends";
    EXPECT_TRUE(hud->mPickUpId[0] == s32(stagetool::kTrainingRoundsItem) ||
                hud->mPickUpId[1] == s32(stagetool::kTrainingRoundsItem))
        << "no notice of the rounds";
    ASSERT_TRUE(runUntil([&] {
      uItem* again = marker->getItem();
      return again && again != taken.get();
    }, 10)) << "no new box of rounds at the marker";
    EXPECT_FALSE(marker->getItem()->isDraw()) << "the new box is drawn";
  }
  // ---- The press-mash target: three inputs mashed through.
  sActionButton* buttons = sActionButton::get();
  const auto standBeforeMash = [&] {
    player->mPos = mash->mPos + ZeVector3(0.0f, 0.0f, 60.0f);
    player->mPos.y = kFloorHeight;
  };
  ASSERT_TRUE(runUntil([&] {
    standBeforeMash();
    return buttons->isShowingKind(0, 33);
  }, 30)) << "the mash prompt is not shown before its target";
  ASSERT_EQ(mash->mInputCount, 0);
  // The computer partner mashes what she is shown too: kept out of her zone.
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  const auto partnerAway = [&] {
    if (partner) partner->mPos = ZeVector3(1500.0f, kFloorHeight, 1000.0f);
  };
  // Each input is done at its fourth press (the prompt's count).
  for (u32 i = 0; i < 12; ++i) {
    standBeforeMash();
    partnerAway();
    press(kScanF);
    EXPECT_EQ(mash->mInputCount, s32(i + 1) / 4) << "after press " << i + 1;
  }
  EXPECT_EQ(mash->mInputCount, 3) << "three inputs mashed through are not counted three";

  // ---- The post: walked into from the south, then shot.
  const ZeVector3 axis = post->mPos;
  for (u32 i = 0; i < 10; ++i) {
    player->mPos = ZeVector3(axis.x, kFloorHeight, axis.z - 250.0f);
    frame();
  }
  f32 closest = 1e9f;
  hold(kScanW, 150, [&](u32) {
    closest = std::min(closest, std::hypot(player->mPos.x - axis.x, player->mPos.z - axis.z));
  });
  EXPECT_GE(closest, stagetool::kTrainingPostRadius) << "player 0 walked into the post's capsule";
  EXPECT_LT(closest, 120.0f) << "player 0 never reached the post";

  // ---- The dummy: one shot, half a second's shake, from the open ground
  // north of the corner.
  for (u32 i = 0; i < 10; ++i) {
    player->mPos = ZeVector3(-200.0f, kFloorHeight, -700.0f);
    frame();
  }
  // The rounds he took fill the slot the lot's gun is handed into.
  player->mItemManager.clearSlot(0);
  uWeapon* gun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(gun, nullptr);

  apptest::liftStageOneHundredsCoin();
  const ZeVector3 dummyPlace = dummy->mPos;
  const auto boardOnTheLine = [&](uNoxModel* unit, f32 height) {
    const ZeVector3 ahead = player->mShotTarget - player->mShotOrigin;
    if (ahead.length() <= 1.0f) return;
    unit->mPos = player->mShotOrigin + ahead * (300.0f / ahead.length()) - ZeVector3(0, height, 0);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
  };
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[1] = 0x80;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 28; }, 120)) << "no ready loop";
  boardOnTheLine(dummy, heldModels::kDummyBoardHeight);
  frame();
  boardOnTheLine(dummy, heldModels::kDummyBoardHeight);
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  const bool shaken = runUntil([&] {
    boardOnTheLine(dummy, heldModels::kDummyBoardHeight);
    return dummy->mActionNo == uOmTest::kActDamage;
  }, 30);
  mInput.mMouse.mButtons[1] = 0;
  ASSERT_TRUE(shaken) << "the shot did not reach the dummy";
  EXPECT_GT(dummy->mLastHitPoint, 0) << "the hit's points are not kept";
  u32 shakeFrames = 0;
  f32 widest = 0.0f, turned = 0.0f;
  while (dummy->mActionNo == uOmTest::kActDamage && shakeFrames < 120) {
    const ZeVector3 angle = dummy->getAngle();
    widest = std::max({widest, std::fabs(angle.x), std::fabs(angle.y)});
    turned += std::fabs(angle.x) + std::fabs(angle.y);
    EXPECT_NEAR(angle.z, 0.0f, 1e-6f);
    frame();
    ++shakeFrames;
  }
  EXPECT_EQ(dummy->mActionNo, uOmTest::kActWait) << "the shake never ends";
  EXPECT_NEAR(f32(shakeFrames) * delta, cOmTestAction_om_act_damage::kShakeSec, 3.0f * delta);
  EXPECT_LE(widest, 10.0f * 3.14159265f / 180.0f + 1e-5f) << "a shake past 10 degrees";
  EXPECT_GT(turned, 0.1f) << "the dummy did not jerk";
  EXPECT_LT(dummy->getAngle().length(), 1e-6f) << "the shake left the dummy turned";
  EXPECT_EQ(dummy->mLife, uOmTest::kLife) << "the dummy lost life by its own code";
  dummy->mPos = dummyPlace;
  dummy->updateLocalMatrix();
  dummy->updateWorldMatrix();

  // ---- The post shot.
  EXPECT_EQ(postHits->mLife, 1);
  const ZeVector3 postPlace = postHits->mPos;
  mInput.mMouse.mButtons[1] = 0x80;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 28; }, 120)) << "no ready loop at the post";
  boardOnTheLine(postHits, stagetool::kTrainingPostHitHeight);
  frame();
  boardOnTheLine(postHits, stagetool::kTrainingPostHitHeight);
  mInput.mMouse.mButtons[0] = 0x80;
  frame();
  mInput.mMouse.mButtons[0] = 0;
  u32 hitSteps = 0;
  for (u32 i = 0; i < 30; ++i) {
    boardOnTheLine(postHits, stagetool::kTrainingPostHitHeight);
    frame();
    hitSteps += postHits->mbHit;
  }
  mInput.mMouse.mButtons[1] = 0;
  EXPECT_EQ(hitSteps, 1u) << "the post's hit flag did not rise once for the one shot";
  EXPECT_EQ(postHits->mLife, 0);
  postHits->mPos = postPlace;
  postHits->updateLocalMatrix();
  postHits->updateWorldMatrix();
}

// An item lying at the crank's foot: the item's pick-up prompt (kind 29)
// comes before the crank's (kind 50) and takes the same button's group, so
// player 0 is shown the pick-up in place of the wind prompt and F takes the
// item; once it is gone the wind prompt is back and F takes hold.
TEST_F(Greyward5Flow, StageOneHundredsCrankGivesWayToAnItemAtItsFootThenTakesHoldOnF) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm0872* crank = findPlacedObject<uOm0872>();
  ASSERT_NE(crank, nullptr) << "the winch yard is not placed";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uItem* ammo = lotItemOf(stagetool::kItemAmmo);
  ASSERT_NE(ammo, nullptr) << "no ammunition in the stage's lot";
  sActionButton* buttons = sActionButton::get();
  constexpr s32 kPickUpKind = 29;  // the button kind of the item manager's pick-up prompt
  const f32 yaw = crank->getAngleY();
  const ZeVector3 spot = crank->mPos + ZeVector3(-std::sin(yaw) * 60.0f, 0, -std::cos(yaw) * 60.0f);
  ammo->mPos = ZeVector3(spot.x + 20.0f, kFloorHeight, spot.z);
  const auto stand = [&] {
    player->mPos = spot;
    player->mPos.y = kFloorHeight;
  };
  ASSERT_TRUE(runUntil([&] {
    stand();
    return buttons->isShowingKind(0, kPickUpKind) && sItem::get()->findPromptItem(0) == ammo;
  }, 20)) << "the item's pick-up prompt is not shown at the crank";
  EXPECT_FALSE(buttons->isShowingKind(0, uOmCrank::kButtonWind)) << "the wind prompt shown beside the pick-up";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return isPickingUp(player); }, 20)) << "F did not take the item";
  EXPECT_NE(crank->mActionNo, uOmCrank::kActWind);
  ASSERT_TRUE(runUntil([&] { return !isPickingUp(player); }, 120)) << "the pick-up never ends";
  ASSERT_TRUE(runUntil([&] {
    stand();
    return buttons->isShowingKind(0, uOmCrank::kButtonWind);
  }, 30)) << "the wind prompt does not come back once the item is gone";
  press(kScanF);
  EXPECT_TRUE(runUntil([&] { return crank->mActionNo == uOmCrank::kActWind; }, 20)) << "F does not take hold";
}

// Player 0 walks through stage 100's strip curtain from its -z side to
// its +z side: its strips lean away from him in steps of at most 2 degrees
// a frame, and once he is out of their reach (but still in the outer
// zone, which keeps the curtain awake: asleep it keeps its bend) they
// settle back to hang straight.
TEST_F(Greyward5Flow, StageOneHundredsCurtainStripsLeanAwayFromPlayerZero) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  frame();
  uOm08ad* curtain = findPlacedObject<uOm08ad>();
  ASSERT_NE(curtain, nullptr) << "the curtain is not placed";
  EXPECT_EQ(curtain->mPos, ZeVector3(-1810, 0, 0));
  ASSERT_EQ(curtain->getJointCount(), 9u);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const auto angles = [&](u32 strip) {
    ZeMatrix local;
    uModel::Joint* joint = curtain->getJoint(s32(strip));
    if (!joint) return ZeVector3(0, 0, 0);
    joint->getLocalMat(&local);
    return ZeMatrix::toEulerZMiddle(local);
  };
  constexpr f32 kStep = 0.034906585f + 1e-4f;
  ZeVector3 before[10];
  for (u32 s = 1; s <= 9; ++s) before[s] = angles(s);
  f32 most = 0.0f;
  for (f32 z = -150.0f; z <= 150.0f; z += 5.0f) {
    player->mPos = ZeVector3(curtain->mPos.x + 10.0f, kFloorHeight, z);
    frame();
    for (u32 s = 1; s <= 9; ++s) {
      const ZeVector3 now = angles(s);
      EXPECT_LE(std::hypot(now.x - before[s].x, now.z - before[s].z), kStep) << "strip " << s << " at z " << z;
      most = std::max(most, std::hypot(now.x, now.z));
      before[s] = now;
    }
  }
  EXPECT_GT(most, 0.2f) << "no strip leans away from him; action " << curtain->mActionNo << " outer "
                        << curtain->isOuterOccupied();
  // 450 off: past every strip's reach (200) and joint zone (400), inside
  // the outer zone (800).
  player->mPos = curtain->mPos + ZeVector3(0, 0, 450.0f);
  player->mPos.y = kFloorHeight;
  ASSERT_TRUE(curtain->isOuterOccupied()) << "the curtain sleeps with its strips bent";
  const bool straight = runUntil([&] {
    for (u32 s = 1; s <= 9; ++s)
      if (std::hypot(angles(s).x, angles(s).z) > 1e-3f) return false;
    return true;
  }, 60 * 5);
  EXPECT_TRUE(straight) << "the strips stay bent after he leaves";
}

// Player 0 walks up to side 3 of stage 100's push box (its -x face) and
// faces it: the box's push prompt for him is offered there. He takes it and
// holds the pad's push button: one stroke runs and carries the box along
// +x, away from him, by about its motion's 100; let go, he waits at the box
// and the box moves no further.
TEST_F(Greyward5Flow, PlayerZeroTakesStageOneHundredsPushBoxAndHoldingThePushButtonMovesIt) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm00031mBox* box = findPlacedObject<uOm00031mBox>();
  ASSERT_NE(box, nullptr) << "stage 100 holds no push box";
  EXPECT_EQ(box->mPos, ZeVector3(300, 0, 150));
  EXPECT_EQ(box->mActionNo, uOmCoopBox::kActWait);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cActionButton* prompt = box->mPushPrompt[0][3];
  ASSERT_NE(prompt, nullptr) << "no push prompt at side 3";
  const ZeVector3 before = box->mPos + ZeVector3(-(box->mHalfSize.x + 50.0f), 0, 0);
  for (u32 i = 0; i < 3; ++i) {
    player->mPos = before;
    player->setAngleY(cSub::kPi * 0.5f);
    frame();
  }
  EXPECT_NE(box->mSideZone[0][3]->mResult & 1u, 0u) << "player 0 is not in side 3's zone";
  EXPECT_TRUE(runUntil([&] { return prompt->mActive != 0; }, 30)) << "the push prompt is not offered before the box";
  platform::input::ScriptedInput::Pad& pad = mInput.mPads[0];
  ASSERT_TRUE(plugPadZero());
  prompt->execute(0);
  frame();
  // Taken, he holds the push button (the game pad's bit 0x8000: with the
  // pad layout the options give, the right trigger).
  pad.mState.mRightTrigger = 255;
  const ZeVector3 start = box->mPos;
  EXPECT_TRUE(runUntil([&] { return box->mActionNo == uOmCoopBox::kActPush; }, 90)) << "no stroke starts";
  EXPECT_TRUE(box->isPlayerEngaged(0));
  EXPECT_TRUE(runUntil([&] { return box->mbMoving != 0; }, 30));
  EXPECT_TRUE(runUntil([&] { return box->mbMoving == 0; }, 90)) << "the stroke never ends";
  EXPECT_NEAR(box->mPos.x - start.x, 100.0f, 25.0f) << "the stroke carries the box along +x";
  EXPECT_NEAR(box->mPos.z, start.z, 5.0f);
  pad.mState.mRightTrigger = 0;

  // Let go after the stroke, he stays at the box for another press; no
  // second stroke runs without it.
  for (u32 i = 0; i < 30 * 2; ++i) frame();
  EXPECT_TRUE(box->isPlayerEngaged(0));
  EXPECT_NEAR(box->mPos.x - start.x, 100.0f, 25.0f) << "one stroke only";
  // Left idle past ten seconds (frames are a 60th), he leaves the box, free
  // again.
  EXPECT_TRUE(runUntil([&] { return !box->isPlayerEngaged(0); }, 60 * 10)) << "he stays stuck at the box";
  EXPECT_NE(player->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(box->mActionNo, uOmCoopBox::kActWait);
}

// Player 0 calls the computer partner to a co-op box from its -x side and
// steps back: the partner's stage object answers the call (its hold ends),
// hands the partner the spot and facing of the call as move target 2, the
// partner's think takes the target (state 1) and walks there, and on arrival
// the call closes (the request idle again) and the target goes. While the
// call is answered no stage routine runs (stage 100 has none).
void Greyward5Flow::expectPartnerAnswersTheCallTo(uOmCoopBox* box) {
  uPlayer* leader = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(leader, nullptr);
  ASSERT_NE(partner, nullptr);
  ASSERT_TRUE(partner->isComputerControlled());
  const uPlIntel* intel = partner->mpPlIntel.get();
  ASSERT_TRUE(intel && intel->mpNpcStage && intel->mpNpcThink);
  const ZeVector3 spot = box->mPos + ZeVector3(-(box->mHalfSize.x + 60.0f), 0, 0);
  leader->mPos = spot;
  leader->setAngleY(cSub::kPi * 0.5f);
  frame();
  leader->callPartner(uOmCoopBox::kPartnerRequestKind, box);
  // The call waits its delay, then the stage object hands it over.
  EXPECT_TRUE(runUntil([&] { return partner->mPartnerRequestKind == uOmCoopBox::kPartnerRequestKind; }, 120))
      << "the call never reaches the partner";
  leader->mPos = spot + ZeVector3(0, 0, -500.0f);  // out of the partner's way
  EXPECT_TRUE(runUntil([&] { return partner->isRequestUsed(cPlIntelNpcStage::kStageSlot); }, 10))
      << "no move target 2";
  EXPECT_EQ(intel->mpNpcStage->mRno[0], cPlIntelNpcStage::kRnoRequestBox);
  const ZeVector3 target = partner->getRequestPos(cPlIntelNpcStage::kStageSlot);
  EXPECT_NEAR(target.x, spot.x, 1.0f);
  EXPECT_NEAR(target.z, spot.z, 1.0f);
  EXPECT_NEAR(partner->getRequestDir(cPlIntelNpcStage::kStageSlot).y, cSub::kPi * 0.5f, 0.05f)
      << "facing the box (+x) as the caller did";
  // The think takes the target (state 1) and walks it; the call closes on arrival.
  const f32 from = cSub::distXZ(partner->mPos, spot);
  bool tookIt = false;
  EXPECT_TRUE(runUntil([&] {
    tookIt = tookIt || intel->mpNpcThink->mState == 1;
    return partner->mPartnerRequestKind == 0;
  }, 60 * 20))
      << "the call never closes; the partner stands " << cSub::distXZ(partner->mPos, spot) << " from the spot ("
      << from << " at the start)";
  EXPECT_TRUE(tookIt) << "the think never took the target (state " << intel->mpNpcThink->mState << ")";
  EXPECT_LT(cSub::distXZ(partner->mPos, spot), 150.0f) << "closed away from the spot";
  EXPECT_EQ(partner->mPartnerRequestState, uPlayer::kPartnerRequestIdle);
  frame();
  EXPECT_FALSE(partner->isRequestUsed(cPlIntelNpcStage::kStageSlot)) << "the move target stays after the call";
  EXPECT_EQ(intel->mpNpcStage->mRno[0], 0);
}

// The call to stage 100's one-player push box, from its side 3.
TEST_F(Greyward5Flow, ThePartnerAnswersTheCallToStageOneHundredsPushBoxAndTheCallClosesOnArrival) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm00031mBox* box = findPlacedObject<uOm00031mBox>();
  ASSERT_NE(box, nullptr) << "stage 100 holds no push box";
  expectPartnerAnswersTheCallTo(box);
}

// The call to stage 100's two-player box (the lorry, variant 5), from
// beside its long side: the box a call to the partner is made for.
TEST_F(Greyward5Flow, ThePartnerAnswersTheCallToStageOneHundredsTwoPlayerBoxAndTheCallClosesOnArrival) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm1302Track* box = findPlacedObject<uOm1302Track>();
  ASSERT_NE(box, nullptr) << "stage 100 holds no two-player box";
  EXPECT_EQ(box->mPos, ZeVector3(1600, 0, -900));
  EXPECT_EQ(box->mHalfSize, ZeVector3(130, 150, 375));
  EXPECT_TRUE(box->isTwoPlayer());
  EXPECT_TRUE(box->isUsable());
  expectPartnerAnswersTheCallTo(box);
}

// Stage 100's chain hangs from its fixed top link. A push on its last link
// (the impulse a handgun shot hands the chain, given straight to it here)
// swings it, and the swinging chain's wait picks a rattle (its entry 25 or
// 26) within the next seconds.
TEST_F(Greyward5Flow, APushOnItsLastLinkSwingsStageOneHundredsChainAndTheSwingingChainRattles) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm0896* chain = findPlacedObject<uOm0896>();
  ASSERT_NE(chain, nullptr) << "stage 100 holds no chain";
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(chain->mHavok.getRigidBodyNum(), 8u);
  EXPECT_EQ(world->getMotionType(chain->mHavok.getRigidBody(0)), phys::kMotionFixed) << "link 0 holds the chain";
  for (u32 i = 0; i < 30; ++i) frame();
  const auto* wait = chain->getRunningAction() ? chain->getRunningAction()->castTo<cOmChainAction_wait>() : nullptr;
  ASSERT_NE(wait, nullptr) << "the chain is not waiting";
  EXPECT_EQ(wait->mLastRattle, -1) << "a still chain rattles";
  const phys::Handle end = chain->mHavok.getRigidBody(7);
  phys::Vec3 hanging;
  world->getPose(end, &hanging, nullptr);
  EXPECT_NEAR(hanging.y, 3.3f - 7 * 0.4f, 0.1f) << "the last link hangs 280 under the top";
  uWeapon* gun = apptest::handTheLotsHandgun(sPlayer::get()->getPlayer(0));
  ASSERT_NE(gun, nullptr);
  chain->onHavokImpulse(end, ZeVector3(3.0f, 0, 0), ZeVector3(0, 0, 0), gun, false);
  f32 swing = 0.0f;
  // The rattle is asked of the sound system: a voice of the chain's own
  // sound set takes entry 25 or 26.
  const cResource* bank = chain->mSoundResource.get();
  ASSERT_NE(bank, nullptr) << "the chain has no sound set";
  bool voiced = false;
  const bool rattled = runUntil(
      [&] {
        phys::Vec3 at;
        world->getPose(end, &at, nullptr);
        swing = std::max(swing, std::fabs(at.x - hanging.x));
        for (u32 n = 0; n < sSoundN::get()->mSeVoiceNum; ++n) {
          const sSoundN::SeVoice& voice = sSoundN::get()->getSeVoice(n);
          const s32 no = voice.mPostedNo.load();
          voiced = voiced || (voice.mpRequest.load() == bank &&
                              (no == uOmChain::kSeRattleHard || no == uOmChain::kSeRattleSoft));
        }
        return voiced;
      },
      30 * 3);
  EXPECT_TRUE(rattled) << "the swinging chain asks for no rattle";
  EXPECT_TRUE(wait->mLastRattle == uOmChain::kSeRattleHard || wait->mLastRattle == uOmChain::kSeRattleSoft);
  EXPECT_GT(swing, 0.2f) << "the push does not swing the chain";
  EXPECT_EQ(chain->getRunningAction(), wait) << "the chain still waits";
  // Then the swing dies down: in the twentieth second the last link strays
  // from where it hung by less than three quarters of its widest swing of
  // the first two (the links' light damping takes well over a minute to
  // hang them still).
  f32 lateStray = 0.0f;
  for (u32 i = 0; i < 60 * 20; ++i) {
    frame();
    phys::Vec3 at;
    world->getPose(end, &at, nullptr);
    const f32 stray = std::fabs(at.x - hanging.x);
    if (i < 60 * 2) swing = std::max(swing, stray);
    if (i >= 60 * 19) lateStray = std::max(lateStray, stray);
  }
  EXPECT_LT(lateStray, swing * 0.75f) << "the swing does not die down: " << lateStray << " m of " << swing;
}

// Stage 100's crate stands on its one body, waiting. A shot of player 0's
// handgun reaches it (the impulse the shot pass gives): the crate breaks
// into its three slabs, each dynamic, pushed apart and settling on the
// floor, and once the view cull takes over it removes itself.
TEST_F(Greyward5Flow, AShotBreaksStageOneHundredsCrateIntoFlyingPiecesAndItGoes) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm0823* crate = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum(); ++n)
    // The yard's own crate (list 0), not a carried one.
    if (uNoxModel* unit = objects->getWork(n); unit && unit->mSetGroup == 0 && unit->castTo<uOm0823>())
      crate = unit->castTo<uOm0823>();
  ASSERT_NE(crate, nullptr) << "stage 100 holds no crate";
  EXPECT_EQ(crate->mPos, ZeVector3(-450, 0, 300));
  EXPECT_EQ(crate->mActionNo, uOmBreak::kActWait);
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  ASSERT_NE(world, nullptr);
  // Standing, the crate is its one free body (the pieces are its model's).
  ASSERT_EQ(crate->mHavok.getRigidBodyNum(), 1u);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uWeapon* gun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(gun, nullptr);
  cUnitHandle crateHandle(crate);
  crate->onHavokImpulse(crate->mHavok.getRigidBody(0), ZeVector3(0, 0, 2.0f), ZeVector3(0, 0, 0), gun, false);
  EXPECT_EQ(crate->mActionNo, uOmBreak::kActBreak);
  EXPECT_EQ(crate->mKillerSlot, 0) << "player 0's gun broke it";
  frame();
  EXPECT_EQ(crate->mbBroken, 1);
  // Broken: its three slabs, each dynamic, flying off its place.
  const u32 pieces = crate->mHavok.getRigidBodyNum();
  ASSERT_EQ(pieces, 3u);
  std::vector<phys::Vec3> start(pieces);
  for (u32 i = 0; i < pieces; ++i) {
    const phys::Handle body = crate->mHavok.getRigidBody(i);
    EXPECT_EQ(world->getMotionType(body), phys::kMotionDynamic) << "piece " << i;
    world->getPose(body, &start[i], nullptr);
    EXPECT_NEAR(start[i].x, -4.5f, 0.6f) << "piece " << i << " starts at the crate";
  }
  // Pushed apart and spun, they settle on the stage's floor in the physics
  // world: none falls through it (the level is a fixed body there).
  for (u32 i = 0; i < 20; ++i) frame();
  for (u32 i = 0; i < pieces; ++i) {
    phys::Vec3 at;
    world->getPose(crate->mHavok.getRigidBody(i), &at, nullptr);
    EXPECT_GT(at.y, -0.05f) << "piece " << i << " falls through the floor";
    EXPECT_NEAR(at.x, start[i].x, 1.0f) << "piece " << i << " stays by the crate";
  }
  // 2 s, then 5 s with the view cull; while a camera within 700 sees it,
  // it stays.
  ASSERT_TRUE(runUntil([&] { return crate->mbViewCull != 0; }, 30 * 8)) << "no view cull";
  for (u32 i = 0; i < 30; ++i) frame();
  ASSERT_NE(crateHandle.get(), nullptr) << "seen close by, the crate stays";
  // The players walk off to the gate, their cameras with them: gone.
  const auto away = [&] {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->mPos = ZeVector3(600.0f + 60.0f * f32(slot), 0, -1300);
    return crateHandle.get() == nullptr || !crateHandle.get()->isAlive();
  };
  EXPECT_TRUE(runUntil(away, 30 * 5)) << "the broken crate stays out of sight";
}

// Stage 100's red barrel (object list 1, set 80): player 0's handgun shot
// strikes its drum and it blows: the fireball's list plays, its blast
// sounds, its blast sphere (radius 500; 5.0 in the physics world) reaches
// the drum beside it (set 81), which it pushes away, and the bottle crate
// (set 82), which breaks and goes; after 2 s the barrel is gone.
TEST_F(Greyward5Flow, StageOneHundredsBarrelBlastPushesTheDrumAndBreaksTheCrate) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  frame();
  uOm0886* barrel = findPlacedObject<uOm0886>();
  uOm0841* drum = findPlacedObject<uOm0841>();
  uOm084b* crate = findPlacedObject<uOm084b>();
  ASSERT_TRUE(barrel && drum && crate) << "the blast corner is not placed";
  EXPECT_EQ(barrel->mSetNo, stagetool::kBarrelSetNo);
  EXPECT_EQ(drum->mSetNo, stagetool::kBlastDrumSetNo);
  EXPECT_EQ(crate->mSetNo, stagetool::kBlastCrateSetNo);
  EXPECT_EQ(barrel->mPos, ZeVector3(1500, 0, 600));
  EXPECT_EQ(barrel->mActionNo, uOmExplosive::kActWait);
  EXPECT_EQ(barrel->mLife, 1);
  const cHit::Node* blast = barrel->mHit.getNode(uOmExplosive::kBlastNode);
  ASSERT_NE(blast, nullptr) << "the barrel's hit tree did not load";
  EXPECT_EQ(blast->getRadius(), 500.0f);
  // The drum and the crate stand on their bodies, at rest.
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  ASSERT_NE(world, nullptr);
  for (u32 i = 0; i < 20; ++i) frame();
  ASSERT_EQ(drum->mHavok.getRigidBodyNum(), 1u) << "the drum has no body";
  ASSERT_EQ(crate->mHavok.getRigidBodyNum(), 1u) << "the crate has no body";
  ASSERT_EQ(barrel->mHavok.getRigidBodyNum(), 1u) << "the barrel has no body";
  const ZeVector3 drumStart = drum->mPos;
  // Their bodies rest on the stage's floor in the physics world (metres).
  phys::Vec3 drumBody, crateBody;
  ASSERT_TRUE(world->getPose(drum->mHavok.getRigidBody(0), &drumBody, nullptr));
  ASSERT_TRUE(world->getPose(crate->mHavok.getRigidBody(0), &crateBody, nullptr));
  EXPECT_NEAR(drumBody.y, 0.0f, 0.03f) << "the drum does not stand on the paving";
  EXPECT_NEAR(crateBody.y, 0.0f, 0.03f) << "the crate does not stand on the paving";
  phys::Vec3 barrelBody;
  ASSERT_TRUE(world->getPose(barrel->mHavok.getRigidBody(0), &barrelBody, nullptr));
  EXPECT_NEAR(barrelBody.y, 0.0f, 0.03f) << "the barrel does not stand on the paving";
  EXPECT_EQ(crate->mActionNo, uOmRoll::kActWait);
  cUnitHandle crateHandle(crate);
  sNoxSound* sound = sNoxSound::get();
  bool heard = false;
  const auto listen = [&] {
    if (sound && sound->mLastSe.mpOwner == barrel && sound->mLastSe.mRequest == uOmExplosive::kSeBlast) heard = true;
  };
  // Player 0 shoots it from the west, 4 m off: inside the blast, which
  // throws him down and costs him life.
  uPlayer* shooter = sPlayer::get()->getPlayer(0);
  ASSERT_NE(shooter, nullptr);
  const s32 lifeBefore = shooter->mLife;
  ASSERT_TRUE(fireOnTheLine(barrel, ZeVector3(1, 0, 0), heldModels::kBarrelHeight * 0.5f, [&] {
    listen();
    return barrel->mActionNo == uOmExplosive::kActExplode;
  })) << "the shot did not set the barrel off: action " << barrel->mActionNo;
  ASSERT_TRUE(runUntil([&] {
    listen();
    return barrel->mbExploded != 0;
  }, 10)) << "the barrel does not blow";
  EXPECT_EQ(barrel->mKillerSlot, 0) << "player 0's shot set it off";
  EXPECT_NE(effectPlaying(stagetool::kBlastFireList), nullptr) << "no fireball at the blast";
  EXPECT_NE(effectPlaying(stagetool::kBlastSmokeList), nullptr) << "no smoke at the blast";
  cUnitHandle barrelHandle(barrel);
  // The blast pushes the drum (its body moves off) and breaks the crate
  // (action 1 on the frame of the push; gone the frame after).
  bool pushed = false, broken = false;
  ASSERT_TRUE(runUntil([&] {
    listen();
    phys::Vec3 velocity;
    if (world->getLinearVelocity(drum->mHavok.getRigidBody(0), &velocity))
      pushed = pushed || velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z > 0.01f;
    broken = broken || !crateHandle.get() || crate->mActionNo == uOmRoll::kActBreak;
    return pushed && broken;
  }, 10)) << "the blast did not reach them: drum pushed " << pushed << ", crate broken " << broken;
  EXPECT_TRUE(heard) << "the blast made no sound";
  for (u32 i = 0; i < 30; ++i) frame();
  EXPECT_LT(shooter->mLife, lifeBefore) << "the blast cost the shooter no life";
  EXPECT_GT(shooter->mLife, 0) << "one blast from 4 m killed him";
  EXPECT_GT((drum->mPos - drumStart).length(), 5.0f) << "the drum stays where it stood";
  EXPECT_TRUE(!crateHandle.get() || !crateHandle.get()->isAlive()) << "the broken crate stays";
  // The wreck goes 2 s after the blast.
  EXPECT_TRUE(runUntil([&] { return barrelHandle.get() == nullptr || !barrelHandle.get()->isAlive(); }, 60 * 3))
      << "the blown barrel stays";
}

// Stage 100's pile of boxes (object list 1, set 83) north of the dock:
// three boxes on their joints, fixed. Player 0's shot knocks the top one out
// (its body goes, its joint shrinks to nothing), the rest tumble, and the
// pile breaks, dropping the box of rounds placed with its numbers.
TEST_F(Greyward5Flow, StageOneHundredsPileLosesPiecesBreaksAndDropsItsRounds) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  frame();
  uOm0840* pile = findPlacedObject<uOm0840>();
  ASSERT_NE(pile, nullptr) << "the pile is not placed";
  EXPECT_EQ(pile->mSetNo, stagetool::kPileSetNo);
  ASSERT_EQ(pile->mHavok.getRigidBodyNum(), u32(heldModels::kCratePieceNum)) << "the pile's pieces have no bodies";
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->getMotionType(pile->mHavok.getRigidBody(0)), phys::kMotionFixed) << "placed fixed";
  const auto rounds = [&]() -> uItem* {
    for (const auto& ref : sItem::get()->getWorkList())
      if (uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
          item && item->getItemId() == stagetool::kItemAmmo && (item->mPos - pile->mPos).length() < 150.0f)
        return item;
    return nullptr;
  };
  ASSERT_EQ(rounds(), nullptr) << "the rounds lie out before the pile breaks";
  // From the east, at the top box (the line of fire runs through it).
  ASSERT_TRUE(fireOnTheLine(pile, ZeVector3(-1, 0, 0), 125.0f, [&] { return pile->mbBroken != 0; }))
      << "the shot did not break the pile";
  EXPECT_EQ(pile->mLife, 0);
  EXPECT_EQ(pile->mKillerSlot, 0) << "player 0's shot broke it";
  EXPECT_EQ(pile->mHavok.getRigidBodyNum(), u32(heldModels::kCratePieceNum) - 1) << "no box knocked out";
  for (u32 i = 0; i < pile->mHavok.getRigidBodyNum(); ++i)
    EXPECT_EQ(world->getMotionType(pile->mHavok.getRigidBody(i)), phys::kMotionDynamic) << "piece " << i;
  EXPECT_TRUE(runUntil([&] { return rounds() != nullptr; }, 10)) << "the pile drops no rounds";
}

// Stage 100's glass (object list 1, sets 84 and 85): player 0 shoots the
// pane in the back building's upper window and it shatters, throwing its
// shards; he shoots the display case by the building's west end, which
// held its first-aid spray out of reach: it breaks, and the spray drops to
// the paving, to be picked up.
TEST_F(Greyward5Flow, StageOneHundredsPaneAndDisplayCaseShatterAndTheSprayFalls) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  frame();
  uOm0701* pane = findPlacedObject<uOm0701>();
  uOm08da* glassCase = findPlacedObject<uOm08da>();
  ASSERT_TRUE(pane && glassCase) << "the glass is not placed";
  EXPECT_EQ(pane->mSetNo, stagetool::kGlassPaneSetNo);
  EXPECT_EQ(glassCase->mSetNo, stagetool::kDisplayCaseSetNo);
  EXPECT_EQ(pane->mPos, ZeVector3(-860, 380, 715));
  ASSERT_NE(pane->mHit.getNode(0), nullptr) << "the pane's hit tree did not load";
  ASSERT_NE(glassCase->mHit.getNode(0), nullptr) << "the case's hit tree did not load";
  ASSERT_EQ(glassCase->mItems.size(), 1u) << "the case holds no spray";
  uItem* spray = glassCase->mItems[0].get() ? glassCase->mItems[0].get()->castTo<uItem>() : nullptr;
  ASSERT_NE(spray, nullptr);
  EXPECT_EQ(spray->getItemId(), stagetool::kItemFirstAid);
  EXPECT_FALSE(spray->isPickUpActive()) << "the spray can be taken through the glass";

  // The pane, from the yard to its south.
  ASSERT_TRUE(fireOnTheLine(pane, ZeVector3(0, 0, 1), heldModels::kGlassPaneSize * 0.5f,
                            [&] { return pane->mActionNo == uOmGlass::kActBreak; }))
      << "the shot did not break the pane";
  ZeString shards;
  sNoxEffect::makeEffectPath(shards, sNoxEffect::EffectKey::fromClass(&uOm0701::DTI, uOmGlass::kShardEffect));
  EXPECT_TRUE(runUntil([&] { return effectPlaying(shards.getText()) != nullptr; }, 5)) << "no shards off the pane";
  frame();
  EXPECT_TRUE(pane->isBroken());
  EXPECT_TRUE(pane->getOmFlag());

  // The case, from the east; its spray falls once it breaks.
  cUnitHandle sprayHandle(spray);
  const f32 caseMiddle = heldModels::kCaseStandHeight + heldModels::kCaseGlassHeight * 0.5f;
  ASSERT_TRUE(fireOnTheLine(glassCase, ZeVector3(-1, 0, 0), caseMiddle,
                            [&] { return glassCase->mActionNo == uOmGlass::kActBreak; }))
      << "the shot did not break the case";
  ASSERT_TRUE(runUntil([&] { return !sprayHandle.get() || sprayHandle.get()->castTo<uItem>()->mPos.y < 5.0f; }, 90))
      << "the spray does not fall";
  ASSERT_NE(sprayHandle.get(), nullptr);
  EXPECT_TRUE(runUntil([&] { return spray->isPickUpActive(); }, 60)) << "the fallen spray cannot be picked up";
}

// Stage 100's spike trap (object list 1, set 86) on the path by the south
// wall: it stays armed while the players stand at their start places (its
// zone once sat at the stage's origin and caught them there); player 0
// steps onto its plate, the host springs it for him, its spikes come out
// after its 0.5 s wait and strike him, stay out 2 s while the plate sinks,
// and go back in. The stage's records carry no placement parameter, so it
// is not re-armed: it stays finished, raised.
TEST_F(Greyward5Flow, StageOneHundredsSpikeTrapStabsPlayerZeroOnItsPlate) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  frame();
  uOm08c6* trap = findPlacedObject<uOm08c6>();
  ASSERT_NE(trap, nullptr) << "the spike trap is not placed";
  EXPECT_EQ(trap->mSetNo, stagetool::kSpikeTrapSetNo);
  const f32* at = stagetool::kSpikeTrapRow.mPos;
  EXPECT_EQ(trap->mPos, ZeVector3(at[0], at[1], at[2]));
  EXPECT_EQ(trap->mUpWaitSec, stagetool::kSpikeTrapUpWait);
  EXPECT_EQ(trap->mDownWaitSec, stagetool::kSpikeTrapDownWait);
  ASSERT_EQ(trap->mZones.size(), 1u);
  EXPECT_EQ(trap->mZones[0]->getCenterPos(), trap->mPos) << "the zone is not over the plate";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const auto atTheStart = [&] {
    player->mPos = ZeVector3(0.0f, kFloorHeight, 0.0f);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->mPos = ZeVector3(0.0f, kFloorHeight, -300.0f);
  };
  for (u32 i = 0; i < 30; ++i) {
    atTheStart();
    frame();
  }
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActWait) << "sprung with nobody on the plate, for player "
                                                     << trap->mTriggerPlayer;
  EXPECT_EQ(trap->mZones[0]->mResult, 0u);
  const auto onThePlate = [&] {
    player->mPos = ZeVector3(trap->mPos.x, kFloorHeight, trap->mPos.z);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->mPos = ZeVector3(-1500.0f, kFloorHeight, 1000.0f);
  };
  ASSERT_TRUE(runUntil([&] {
    onThePlate();
    return trap->mActionNo == uOmSpileTrap::kActBoot;
  }, 60)) << "stepping on the plate does not spring it";
  EXPECT_EQ(trap->mTriggerPlayer, 0);
  u32 wait = 0;
  while (wait < 120 && trap->mbCamRequest == 0) {
    onThePlate();
    frame();
    ++wait;
  }
  const f32 delta = sFps::get()->mDeltaSec;
  EXPECT_NEAR(f32(wait) * delta, stagetool::kSpikeTrapUpWait, 2.5f * delta) << "the spikes do not wait 0.5 s";
  // Out, they strike him, and it costs him life.
  const s32 lifeBefore = player->mLife;
  ASSERT_TRUE(runUntil([&] {
    onThePlate();
    return trap->mHit.getVictim() == player;
  }, 30)) << "the spikes do not reach player 0";
  ASSERT_TRUE(runUntil([&] { return player->mLife < lifeBefore; }, 5)) << "the spikes cost him no life";
  EXPECT_GT(player->mLife, 0);
  ASSERT_TRUE(runUntil([&] { return trap->mActionNo == uOmSpileTrap::kActDown; }, 60)) << "the spikes stay rising";
  u32 out = 0;
  while (out < 300 && trap->mActionNo == uOmSpileTrap::kActDown) {
    frame();
    ++out;
  }
  EXPECT_NEAR(f32(out) * delta, stagetool::kSpikeTrapDownWait + f32(stagetool::kSpikeInFrames) / 30.0f, 0.6f)
      << "the spikes are not out 2 s";
  EXPECT_LT(trap->mPos.y, 0.0f) << "the plate does not sink while they are out";
  // Placed without the re-arm parameter, it stays finished, raised.
  EXPECT_EQ(trap->mActionNo, uOmSpileTrap::kActDone);
  EXPECT_EQ(trap->mbRaised, 1);
}

// Stage 100's body by the east wall (object list 1): with nobody near it
// stands propped as placed, without bodies. Player 0 coming within its
// zone raises game flag 42, its machine orders "DeadSet" 1 and the body
// goes limp: its ragdoll's limbs on the humanoid's joints fall, and come
// to rest on the paving, none through it.
TEST_F(Greyward5Flow, StageOneHundredsBodySlumpsWhenPlayerZeroComesNear) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  frame();
  uOmde94* body = findPlacedObject<uOmde94>();
  ASSERT_NE(body, nullptr) << "the body is not placed";
  EXPECT_EQ(body->mSetNo, stagetool::kCorpseSetNo);
  const f32* at = stagetool::kCorpseRow.mRow.mPos;
  EXPECT_EQ(body->mPos, ZeVector3(at[0], at[1], at[2]));
  cNoxMainState* nox = cNoxMainState::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  phys::World* world = sHavok::get() ? sHavok::get()->getWorld() : nullptr;
  ASSERT_TRUE(nox && player && world);
  // Player 0 beside the zone (2.5 m off) or inside it (1.5 m off), his
  // partner far away.
  const auto standOff = [&](f32 dx) {
    player->mPos = ZeVector3(at[0] - dx, kFloorHeight, at[2]);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->mPos = ZeVector3(-1500.0f, kFloorHeight, 1000.0f);
  };
  for (u32 i = 0; i < 30; ++i) {
    standOff(stagetool::kCorpseZoneRadius + 50.0f);
    frame();
  }
  EXPECT_FALSE(nox->checkGameFlag(stagetool::kCorpseFlag)) << "raised with nobody near";
  EXPECT_EQ(body->mActionNo, uOmDead::kActWait);
  EXPECT_EQ(body->mHavok.getRigidBodyNum(), 0u) << "limp before anyone came near";
  ASSERT_TRUE(runUntil([&] {
    standOff(stagetool::kCorpseZoneRadius - 50.0f);
    return nox->checkGameFlag(stagetool::kCorpseFlag);
  }, 30)) << "coming near raises no flag";
  ASSERT_TRUE(runUntil([&] { return body->mActionNo == uOmDead::kActRagdoll; }, 30)) << "the body does not go limp";
  EXPECT_EQ(body->mSetAction, 2) << "not \"DeadSet\" 1";
  const u32 limbs = stagetool::kCorpseLimbNum;
  ASSERT_EQ(body->mHavok.getRigidBodyNum(), limbs);
  const auto height = [&](u32 n) {
    phys::Vec3 p;
    phys::Quat q;
    return world->getPose(body->mHavok.getRigidBody(n), &p, &q) ? p.y * 100.0f : -1e9f;
  };
  constexpr u32 kHead = stagetool::kCorpseHeadLimb;
  const f32 headAtFirst = height(kHead);
  EXPECT_GT(headAtFirst, 120.0f) << "the head's body does not start at its joint";
  for (u32 n = 0; n < limbs; ++n)
    EXPECT_NE(world->getMotionType(body->mHavok.getRigidBody(n)), cHavok::kMotionFixed) << "limb " << n << " pinned";
  // Five seconds to fall and settle.
  f32 lowest = 1e9f;
  for (u32 i = 0; i < 150; ++i) {
    standOff(stagetool::kCorpseZoneRadius - 50.0f);
    frame();
    for (u32 n = 0; n < limbs; ++n) lowest = std::min(lowest, height(n));
  }
  EXPECT_LT(height(kHead), 50.0f) << "the body did not slump (head from " << headAtFirst << ")";
  EXPECT_GT(lowest, -20.0f) << "a limb fell through the paving";
  for (u32 n = 0; n < limbs; ++n) {
    phys::Vec3 velocity;
    ASSERT_TRUE(world->getLinearVelocity(body->mHavok.getRigidBody(n), &velocity));
    EXPECT_LT(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z, 0.25f)
        << "limb " << n << " still moving";
  }
  // The model follows its bodies: the head's joint lies low too.
  uModel::Joint* head = body->getJoint(stagetool::kCorpseHeadJoint);
  ASSERT_NE(head, nullptr);
  EXPECT_LT(head->mWorldMat[3].y, 60.0f);
}

// The breakable door north of the winch yard (object list 1): shots knock
// its four panels out one by one, as the shot pass hands a body's push to
// its unit (each panel's body goes, its part is hidden, the door stays
// shut); the fourth breaks the door (row 16) and, out of the players'
// sight after its pieces' 2 s and its 5 s of view cull, it is gone (row 17:
// not drawn, its bodies released).
TEST_F(Greyward5Flow, StageOneHundredsShotsKnockOutTheBreakableDoorsPanelsAndTheFourthBreaksIt) {
  ASSERT_TRUE(playStageOneHundredFree());
  frame();
  uOm100b* door = nullptr;
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; n < objects->getWorkNum() && !door; ++n)
    if (uNoxModel* unit = objects->getWork(n)) door = unit->castTo<uOm100b>();
  ASSERT_NE(door, nullptr) << "stage 100 holds no breakable door";
  EXPECT_EQ(door->mPos, ZeVector3(-650, 0, -600));
  EXPECT_TRUE(door->isBreakable());
  EXPECT_EQ(door->mActionNo, uOmDoor::kRowClosedWait);
  ASSERT_EQ(door->mHavok.getRigidBodyNum(), 4u) << "the four panels' bodies";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uWeapon* gun = apptest::handTheLotsHandgun(player);
  ASSERT_NE(gun, nullptr);
  for (u32 n = 0; n < 4; ++n) {
    const phys::Handle body = door->mHavok.getRigidBody(0);
    const s32 panel = door->mHavok.getJointNoOf(body);
    EXPECT_TRUE(panel >= 2 && panel <= 5) << "a panel's joint " << panel;
    EXPECT_TRUE(door->getPartDisp(u32(panel)));
    // Into the panel from in front (+z), in the physics' metres.
    const ZeVector3 at = (door->mPos + ZeVector3(-30.0f, 100.0f, 0.0f)) * 0.01f;
    door->onHavokImpulse(body, ZeVector3(0, 0, -2.0f), at, gun, false);
    frame();
    EXPECT_FALSE(door->getPartDisp(u32(panel))) << "panel " << panel << " still shows";
    EXPECT_NE(effectPlaying(stagetool::kDoorSplinterList), nullptr) << "no splinters off panel " << panel;
    EXPECT_EQ(door->mHavok.getRigidBodyNum(), 3u - n);
    if (n < 3) {
      EXPECT_EQ(door->mActionNo, uOmDoor::kRowClosedWait) << "broken by " << n + 1 << " panels";
    }
  }
  EXPECT_TRUE(door->isDoorDead());
  EXPECT_EQ(door->mActionNo, uOmDoor::kRowBreak);
  EXPECT_EQ(door->mBreakCause, 1) << "broken by its panels";
  {
    // The whole leaf's splinters of a break by its panels (number 4).
    ZeString shower;
    sNoxEffect::makeEffectPath(shower, sNoxEffect::EffectKey::fromClass(&uOm100b::DTI, 4));
    frame();
    EXPECT_NE(effectPlaying(shower.getText()), nullptr) << "the door breaks without splinters";
  }
  // The players step back south of it, facing it: their cameras see it from
  // further than the near distance, and the door goes to row 17 (an object
  // out of every view would be removed at once).
  cUnitHandle handle(door);
  bool gone = false;
  const auto away = [&] {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->mPos = ZeVector3(-650.0f + 60.0f * f32(slot), kFloorHeight, 400.0f);
        p->setAngleY(cSub::kPi);
        p->resetPosition();
      }
    cUnit* unit = handle.get();
    const uOmDoor* live = unit && unit->isAlive() ? unit->castTo<uOmDoor>() : nullptr;
    gone = live && live->mActionNo == uOmDoor::kRowDead && !live->isDraw() && live->mHavok.getRigidBodyNum() == 0;
    return gone || !live;
  };
  EXPECT_TRUE(runUntil(away, 60 * 8)) << "the broken door stays";
  EXPECT_TRUE(gone) << "the broken door was removed before its row 17";
}

// ---- The view units in play.

// Player 0 takes the lot's handgun (as a pick-up puts it in his hands) and
// readies it with the right mouse button, the key its fire action takes by
// default: the laser sight shows its beam from the weapon to the aim point,
// the kit's beam model on its three joints there (the start, the vanish
// point, the end); drawn in player 0's view it takes the own colour, in
// another the other one, with its two strips in their batches.
TEST_F(Greyward5Flow, ReadyingTheHandgunShowsItsLaserSightsBeamInPlayerZerosView) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  constexpr u32 kHandgun = 0x102;
  auto* gun = static_cast<uItem*>(liveUnitOnAnyLine(*ZeDTI::findByName("uWp02", &ZeObject::DTI)));
  ASSERT_NE(gun, nullptr);
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_TRUE(player->mItemManager.addItem(kHandgun, 1, 1, 0, 0, 0, levels, nullptr, -1, gun));
  ASSERT_TRUE(player->mItemManager.equip(0));
  uLaserSight* sight = player->mpLaserSight.get();
  ASSERT_NE(sight, nullptr);
  mInput.mMouse.mButtons[1] = 0x80;
  const bool shown = runUntil([&] { return player->mbLaserDisp && sight->mbVisible; }, 180);
  frame();
  mInput.mMouse.mButtons[1] = 0;
  ASSERT_TRUE(shown) << "the laser never came up";
  ASSERT_TRUE(sight->mbVisible);
  const ZeVector3 span = sight->mEnd - sight->mOrigin;
  const f32 length = std::sqrt(span.dot(span));
  ASSERT_GT(length, 10.0f) << "no beam";
  EXPECT_EQ(sight->mPlayerNo, 0);
  const ZeVector3 d = span * (1.0f / length);
  const ZeVector3 joints[3] = {sight->mOrigin, sight->mOrigin + d * std::min(length, sight->mVanishLength),
                               sight->mEnd};
  uNoxModel* beam = sight->getLayer(0);
  ASSERT_NE(beam, nullptr) << "the kit's dot list is missing: no beam models";
  ASSERT_NE(beam->mpModel, nullptr) << "the kit's beam model is missing";
  for (s32 j = 0; j < 3; ++j) {
    const ZeMatrix& m = beam->getJointMatrix(j);
    EXPECT_NEAR(m.m[3].x, joints[j].x, 0.1f) << "joint " << j;
    EXPECT_NEAR(m.m[3].y, joints[j].y, 0.1f) << "joint " << j;
    EXPECT_NEAR(m.m[3].z, joints[j].z, 0.1f) << "joint " << j;
  }
  // The sight drawn again into a context of player 0's view and of another:
  // its layer in the own colour there, in the other colour elsewhere, and
  // each time its two strips from the start to the end, alpha 0.2 and 0.186.
  const s32 own = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(own, 0);
  std::vector<u8> arena((1u << 16) + 16);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  for (const u32 view : {u32(own), u32(own + 1) % sNoxCamera::kViewNum}) {
    sPrim::get()->beginFrame();
    // A context without a view of its own: every depth key 0, none dropped
    // as behind the frame's last view.
    sPrim::get()->getContext(0)->mViewZ = ZeVector4(0, 0, 0, 0);
    cTrans trans;
    trans.beginFrame(base, 1u << 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.mViewportNo = view;
    sight->draw(&trans);
    const ZeVector4& colour = view == u32(own) ? sight->mColorOwn : sight->mColorOther;
    EXPECT_TRUE(sight->mCurrentColor == colour) << "view " << view;
    ASSERT_GT(beam->mMaterialNum, 0u);
    EXPECT_TRUE(beam->mpMaterial[0]->mBaseMapFactor == colour) << "view " << view;
    const sPrim::Context* context = sPrim::get()->getContext(0);
    ASSERT_NE(context, nullptr);
    u32 strips = 0, alphas = 0;
    for (u32 i = 0; i < context->mItemNum; ++i) {
      const auto* record = static_cast<const sPrim::Record*>(context->mpItem[i].mpRecord);
      if (!record || record->mCount != 4) continue;
      const auto* v = record->vertices();
      const ZeVector3 a = ZeVector3(v[0].mPos[0], v[0].mPos[1], v[0].mPos[2]) - sight->mOrigin;
      const ZeVector3 b = ZeVector3(v[3].mPos[0], v[3].mPos[1], v[3].mPos[2]) - sight->mEnd;
      if (a.dot(a) > 4.0f || b.dot(b) > 4.0f) continue;
      ++strips;
      alphas |= v[0].mColour[3] == 51 ? 1u : v[0].mColour[3] == 47 ? 2u : 0u;
    }
    EXPECT_EQ(strips, 2u) << "view " << view;
    EXPECT_EQ(alphas, 3u) << "view " << view;
  }
  sPrim::get()->beginFrame();
}

// Stage 100's archive holds the automatic camera rain: a rain bound to each
// view's camera, asleep from its first step; once view 0's camera stands in
// the courtyard's rain area, that view's rain wakes.
TEST_F(Greyward5Flow, TheCourtyardsRainAreaWakesViewZerosCameraRain) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  uEfCamRain* rain = nullptr;
  u32 rains = 0;
  for (u32 n = 0; n < stage->getAutoEffectNum(); ++n)
    if (auto* unit = stage->getAutoEffect(n) ? stage->getAutoEffect(n)->castTo<uEfCamRain>() : nullptr) {
      ++rains;
      if (unit->getTransView() & 1) rain = unit;
    }
  EXPECT_EQ(rains, 2u) << "one for each view";
  ASSERT_NE(rain, nullptr) << "none in view 0";
  ASSERT_NE(rain->getEffectList(), nullptr);
  EXPECT_STREQ(rain->getEffectList()->getPath(), stagetool::kCameraRainList);
  EXPECT_GT(rain->mFirstStep, 0u) << "its first step with the area effects";
  // The player in the middle of the courtyard: his camera follows him in.
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const uCamera* camera = sCamera::get()->getViewportCamera(0);
  ASSERT_NE(camera, nullptr);
  bool inYard = false;
  auto yardHoldsCamera = [&] {
    const ZeVector3 at = camera->mCameraPos - ZeVector3(0, 0, 600);
    return at.x * at.x + at.z * at.z < 380.0f * 380.0f && at.y > 0.0f && at.y < 600.0f;
  };
  for (u32 i = 0; i < 120 && !(inYard && !rain->isSleep()); ++i) {
    player->mPos = ZeVector3(0.0f, player->mPos.y, 600.0f);
    player->updateLocalMatrix();
    player->updateWorldMatrix();
    frame();
    inYard = inYard || yardHoldsCamera();
  }
  ASSERT_TRUE(inYard) << "view 0's camera never came into the yard";
  EXPECT_FALSE(rain->isSleep()) << "the area's rain did not wake it";
  EXPECT_EQ(rain->mbRunning, 1);
  const ZeVector3 at = rain->mPos - camera->mCameraPos;
  EXPECT_LT(at.dot(at), 1.0f) << "the rain stands at the camera";
  // Its drops: streaks of 4 points falling round the camera, from above it.
  ASSERT_TRUE(runUntil([&] { return rain->getGroupNum() && liveParticles(*rain->getGroup(0)) >= 36; }, 30))
      << "no drops";
  const uEffectVFR::Group& drops = *rain->getGroup(0);
  EXPECT_EQ(drops.mParticleType, 1u);
  u32 falling = 0, live = 0;
  for (auto* p = drops.mpLiveHead; p; p = p->mpNext) {
    const auto& drop = *static_cast<const uEffectVFR::ParticleRecord*>(p);
    ++live;
    falling += drop.mAge > 1 && drop.mPos[drop.mKeySelect & 1].y < drop.mPos[(drop.mKeySelect & 1) ^ 1].y;
  }
  EXPECT_GE(falling, 12u) << "no drop falls";
  const std::vector<u32> streaks = recordedCommands(rain, 2);
  EXPECT_EQ(streaks.size(), live) << "a ribbon a drop";
  for (u32 vertices : streaks) EXPECT_EQ(vertices, 2u * 4u);
}

// Stage 100's archive holds the automatic rain on player 0 too: it wakes in
// the courtyard's rain area and its streaks fall round him, drawn with his
// fade in each view: at a view fade of 0.6 every streak vertex's alpha is
// trunc(alpha x 0.6) of the same frame drawn at full fade.
TEST_F(Greyward5Flow, PlayerZerosRainFadesWithHimInViewZero) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  aStageBase* stage = sNoxArea::get()->getStageArea();
  ASSERT_NE(stage, nullptr);
  uEfPlRain* rain = nullptr;
  for (u32 n = 0; n < stage->getAutoEffectNum(); ++n)
    if (auto* unit = stage->getAutoEffect(n) ? stage->getAutoEffect(n)->castTo<uEfPlRain>() : nullptr) rain = unit;
  ASSERT_NE(rain, nullptr) << "no player rain";
  EXPECT_EQ(rain->mPlayer, 0);
  ASSERT_NE(rain->getEffectList(), nullptr);
  EXPECT_STREQ(rain->getEffectList()->getPath(), stagetool::kPlayerRainList);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  auto intoTheYard = [&] {
    player->mPos = ZeVector3(0.0f, player->mPos.y, 600.0f);
    player->updateLocalMatrix();
    player->updateWorldMatrix();
    return rain->mbRunning == 1 && !rain->isSleep() && rain->getGroupNum() &&
           liveParticles(*rain->getGroup(0)) >= 24;
  };
  ASSERT_TRUE(runUntil(intoTheYard, 30)) << "the rain area did not wake player 0's rain";
  EXPECT_EQ(rain->getParent(), player);
  EXPECT_EQ(rain->getGroup(0)->mDrawType, 1u) << "streaks";
  const f32 fade = player->mViewFade[0];
  player->mViewFade[0] = 1.0f;
  std::vector<u8> full, faded;
  const std::vector<u32> streaks = recordedCommands(rain, 2, &full);
  player->mViewFade[0] = 0.6f;
  EXPECT_EQ(recordedCommands(rain, 2, &faded), streaks);
  player->mViewFade[0] = fade;
  ASSERT_GE(streaks.size(), 12u) << "too few streaks drawn";
  ASSERT_EQ(faded.size(), full.size());
  u32 lit = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    EXPECT_EQ(faded[i], u8(f32(full[i]) * 0.6f)) << "vertex " << i;
    lit += full[i] > 100;
  }
  EXPECT_GT(lit, 0u) << "no streak vertex shows";
}

// Stage 601's opening shows itself through its hand-held camera: a noisy
// motion camera whose first record sways the view sideways and up; the
// frame's view stands off the camera's clean eye by up to the sway's reach.
TEST_F(Greyward5Flow, TheOpeningsHandHeldCameraSwaysTheView) {
  ASSERT_NO_FATAL_FAILURE(playOpeningEvent());
  sEventPlayer* events = sEventPlayer::get();
  f32 most = 0.0f;
  u32 frames = 0, noisy = 0;
  const f32 reach = std::hypot(stagetool::kActorCameraSwayAmplitude[0], stagetool::kActorCameraSwayAmplitude[1]);
  for (; frames < 60 && events->getState() == sEventPlayer::kPlay; ++frames) {
    frame();
    uCamera* view = sCamera::get()->getViewportCamera(0);
    auto* camera = view ? view->castTo<uMotionCameraNoise>() : nullptr;
    if (!camera) continue;
    ++noisy;
    EXPECT_EQ(camera->mNoise[0].mMode, stagetool::kActorCameraSwayMode);
    EXPECT_EQ(camera->mNoise[0].mAmplitude.x, stagetool::kActorCameraSwayAmplitude[0]);
    EXPECT_EQ(camera->mNoise[0].mCycle.y, stagetool::kActorCameraSwayCycle[1]);
    // The eye of the frame's view matrix (rows the turn, row 3 minus the eye turned).
    const ZeMatrix& v = sCamera::get()->getViewport(0)->mView;
    ZeVector3 seen;
    for (int j = 0; j < 3; ++j) {
      const f32 r[3] = {v.m[j].x, v.m[j].y, v.m[j].z};
      (&seen.x)[j] = -(v.m[3].x * r[0] + v.m[3].y * r[1] + v.m[3].z * r[2]);
    }
    const ZeVector3 off = seen - camera->getCleanEye();
    const f32 distance = std::sqrt(off.dot(off));
    EXPECT_LE(distance, reach + 0.01f) << "frame " << frames;
    most = std::max(most, distance);
  }
  EXPECT_GT(noisy, 30u) << "the opening's views did not show its noisy camera";
  EXPECT_GT(most, 0.5f * reach) << "the view never swayed";
}

// A chapter end on the second stage, asked of the area: the results screen
// plays its banner, the saving notice spells its letters, the labels, the
// player's name and the prompt are drawn from the message table, and Return
// presses on into the next chapter, whose first row names its own area.
TEST_F(Greyward5FlowTexts, TheChapterEndShowsTheResultsAndReturnGoesOn) {
  ASSERT_TRUE(playSecondStage());
  // The player's save is in use, as the title's load or new save leaves it:
  // the chapter's end writes it.
  sStorage::getBase()->setUserStale(sInfoMan::env().mpGameSys->getUserIndex(0), 0);
  gameArea()->requestStageEnd(114, 0);
  uIdChapEd00* results = nullptr;
  ASSERT_TRUE(runUntil([&] {
    cUnit* held = gameArea() ? gameArea()->getScreen(aGame::kScreenChapterEnd) : nullptr;
    results = held ? held->castTo<uIdChapEd00>() : nullptr;
    return results != nullptr;
  }, 3000)) << "no results; area state " << int(gameArea() ? gameArea()->getState() : -1);
  EXPECT_NE(results->findNode("haikei_00"), nullptr) << "the chapter's layout is not in the demo tree";
  EXPECT_NE(results->mIntro.mCaption.get(), nullptr) << "no banner unit";
  EXPECT_EQ(results->countColumns(), 1) << "the computer partner has no column";
  bool lettersShown = false;
  u32 saveMask = 0;
  ASSERT_TRUE(runUntil([&] {
    const uIdSaving00* saving = findScreen<uIdSaving00>();
    lettersShown = lettersShown || (saving && saving->mShownLetters > 0);
    saveMask |= results->mSaveRound.mMask;
    return results->mRno == uIdChapEd00::kInput;
  }, 900)) << "routine " << int(results->mRno);
  EXPECT_TRUE(lettersShown) << "the saving notice spelled nothing; save mask " << saveMask;
  EXPECT_TRUE(results->findNode("base_10")->mIsDisp);
  EXPECT_TRUE(results->findNode("nbase_00")->mIsDisp);
  const std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  // The keyboard is the input: the prompt's two halves show its keys.
  constexpr s32 kKeyboardCancel = 2376, kKeyboardNext = 2360;
  for (s32 message : {1732, 1733, 1734, 1735, 1789, 2316, kKeyboardCancel, kKeyboardNext,
                      uIdChapEd00::kMessageTitle + results->mChapter})
    EXPECT_TRUE(drawn(glyphs, message)) << "message " << message;
  EXPECT_GT(takeChecked(), 5u);
  press(kScanReturn);
  EXPECT_EQ(results->mStage, uIdChapEd00::kStageClosing);
  ASSERT_TRUE(finishItemBoxByKeys()) << "the item box before the next chapter did not finish";
  // A new area loads (its routine word holds load steps until then) and
  // reaches play. The end asked for 114's area 0, but chapter 1 begins on
  // 114's area 2, and the record holds the chapter's row whole.
  EXPECT_TRUE(runUntil([&] { return isPlaying() && !gameArea()->getScreen(aGame::kScreenChapterEnd); }, 6000))
      << "the chapter end did not go on; area loaded " << (gameArea() && gameArea()->mInit) << " routine 0x"
      << std::hex << (gameArea() ? gameArea()->mRno : 0u);
  EXPECT_EQ(currentStage(), 114);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mChapter, 1);
  EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mVariant, 2);
}

// The title's quick benchmark, chosen by keys, plays stage 804 under its
// overlay (the frame rate and its unit in the frame's glyphs; Space hides
// them and shows them again), then the result screen with its title, its
// average and the part's label; Escape leaves it for the title.
constexpr u32 kScanDown = 0xD0, kScanSpace = 0x39;

TEST_F(Greyward5FlowTexts, TheTitlesQuickBenchmarkPlaysUnderItsOverlayToTheResultsAndBackToTheTitle) {
  ASSERT_TRUE(bootFresh());
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  ASSERT_TRUE(title()->offers(2)) << "the demo tree holds no benchmark stages";
  for (u32 i = 0; i < 10 && title()->mCursor != 2; ++i) press(kScanDown);
  ASSERT_EQ(title()->mCursor, 2);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbSubMenuShown; }, 60));
  press(kScanDown);
  ASSERT_EQ(title()->mSubCursor, 1);
  press(kScanReturn);

  uIdBenchmark00* overlay = nullptr;
  ASSERT_TRUE(runUntil([&] {
    overlay = findScreen<uIdBenchmark00>();
    return overlay && overlay->isShowing();
  }, 6000)) << "no overlay; stage " << currentStage();
  EXPECT_EQ(currentStage(), 804);
  EXPECT_EQ(overlay->mVariant, 1);
  // The frame rate ("%1.1f", three glyphs at least) ends just left of its
  // unit, on the unit's line.
  auto rateShown = [](const std::vector<glyphTest::Glyph>& glyphs) {
    const s32 at = glyphTest::findMessage(
        glyphs, glyphTest::messageCells(*sMessage::get(), 0, u32(uIdBenchmark00::kMessageFps)));
    if (at < 0) return false;
    const glyphTest::Glyph& unit = glyphs[size_t(at)];
    return std::count_if(glyphs.begin(), glyphs.end(), [&](const glyphTest::Glyph& g) {
             return g.context == unit.context && g.y == unit.y && g.x < unit.x;
           }) >= 3;
  };
  std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  EXPECT_TRUE(drawn(glyphs, uIdBenchmark00::kMessageFps));
  EXPECT_TRUE(rateShown(glyphs));
  EXPECT_EQ(takeChecked(), 1u);
  press(kScanSpace);
  glyphs = glyphFrame();
  EXPECT_FALSE(drawn(glyphs, uIdBenchmark00::kMessageFps)) << "Space hides the overlay";
  press(kScanSpace);
  glyphs = glyphFrame();
  EXPECT_TRUE(drawn(glyphs, uIdBenchmark00::kMessageFps)) << "Space shows it again";
  takeChecked();

  // The run's 2,700 frames, its outro, then the result screen's figures.
  uIdBenchEd00* results = nullptr;
  ASSERT_TRUE(runUntil([&] {
    results = findScreen<uIdBenchEd00>();
    return results && results->mRno == uIdBenchEd00::kInput;
  }, 6000)) << "no result screen; stage " << currentStage() << ", benchmark state "
              << sNoxBenchmark::get()->getState() << " after " << sNoxBenchmark::get()->mFrameTime << " of "
              << sNoxBenchmark::get()->mMaxFrameTime << ", area state " << int(gameArea() ? gameArea()->getState() : -1);
  EXPECT_EQ(results->mVariant, 1);
  EXPECT_GT(results->mAverage, 0.0f);
  EXPECT_GE(results->mSampleNum, 2) << "the graph needs two samples";
  glyphs = glyphFrame();
  for (s32 message : {2343, 2344, 2342, 2345})
    EXPECT_TRUE(drawn(glyphs, message)) << "result message " << message;
  EXPECT_EQ(takeChecked(), 4u);
  press(kScanEscape);
  EXPECT_TRUE(results->isOver());
  EXPECT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000))
      << "no title after the results";
  // The run leaves nothing behind: a new game from there reaches play.
  EXPECT_TRUE(reachPlay()) << "no play after the benchmark; stage " << currentStage() << ", demo play "
                           << int(sInfoMan::env().mpGameSys->mDemoPlay);
}

// Stage 100's key card lies by the back building: walking up to it, player
// 0 is offered its pick-up (placed items are pickable) only close by;
// answering the prompt starts his pick-up, which takes the card: the notice
// names it ("You got the key card") over the paused game and closes after
// its time, and the pick-up ends with the player free again.
TEST_F(Greyward5FlowTexts, PlayerZeroPicksUpStageOneHundredsKeyCardAndItsNoticeNamesIt) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sItem* items = sItem::get();
  ASSERT_TRUE(player && items);
  uItem* card = lotItemOf(stagetool::kItemKeyCard);
  ASSERT_NE(card, nullptr) << "no key card in the lot";
  EXPECT_NEAR(card->mPos.x, -1100.0f, 1.0f);
  EXPECT_NEAR(card->mPos.z, 500.0f, 1.0f);
  f32 along = 0.0f;
  cActionButton* prompt = walkUpToPrompt(player, card, &along);
  const cAreaHit* zone = card->mDropItem.mpAreaHit;
  ASSERT_TRUE(prompt && prompt->mActive && items->findPromptItem(0) == card)
      << "the key card's pick-up prompt is never offered; zone " << (zone != nullptr) << " enabled "
      << (zone && zone->mbEnable) << " result " << (zone ? zone->mResult : 0u);
  EXPECT_LT(along, 250.0f) << "offered from afar";
  prompt->execute(0);
  EXPECT_TRUE(runUntil([&] { return player->mActionNo == 87; }, 30)) << "no pick-up action";
  // The notice, once it shows: "You got the " and the card's name from the
  // item table right after it, on one line.
  const auto notice = [&] { return static_cast<uIdItemGet00*>(gameArea()->getScreen(aGame::kScreenItemGet)); };
  ASSERT_TRUE(runUntil([&] { return notice() && notice()->mRno == uIdItemGet00::kShow; }, 180))
      << "no key-item notice; action " << player->mActionNo << " frame " << player->mMotion[0].mFrame;
  EXPECT_EQ(notice()->mItemId, stagetool::kItemKeyCard);
  EXPECT_FALSE(isLiveLotItem(card)) << "the card still lies in the lot";
  const std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  const std::vector<glyphTest::Cell> got = glyphTest::messageCells(*sMessage::get(), 0, u32(uIdItemGet00::kMessage));
  const u32 nameKey = sMessage::getNameMessage(stagetool::kItemKeyCard >> 8 & 0xFF, stagetool::kItemKeyCard & 0xFF);
  const std::vector<glyphTest::Cell> name = glyphTest::messageCells(*sMessage::get(), 1, nameKey);
  ASSERT_FALSE(got.empty() || name.empty()) << "the tables lack the notice's words";
  const s32 at = glyphTest::findMessage(glyphs, got);
  ASSERT_GE(at, 0) << "\"You got the\" not drawn";
  EXPECT_EQ(glyphTest::findMessage(glyphs, name, size_t(at) + got.size()), at + s32(got.size()))
      << "the card's name does not follow";
  // Its time up, it closes and the pick-up runs to its end.
  EXPECT_TRUE(runUntil([&] { return notice() == nullptr; }, 60 * 4)) << "the notice stays";
  EXPECT_TRUE(runUntil([&] { return !isPickingUp(player); }, 120))
      << "the pick-up never ends; action " << player->mActionNo << " frame " << player->mMotion[0].mFrame;
  EXPECT_FALSE(gameArea()->isPlayerStopped(0));
}

// Stage 114 keeps the ring open, but the story holds every weapon change
// back on the stages from 100 on until its progress passes 1159 (the
// fixture starts the stage at 1100, below its story row's 1300): the number
// key of the taken gun's cell posts the equip and the change waits; past
// that progress the posted equip changes to the gun, and the right mouse
// button raises it.
TEST_F(Greyward5Flow, OnTheSecondStageTheTakenHandgunComesInHandOnItsNumberKeyOnceTheStoryAllowsAChange) {
  ASSERT_TRUE(playSecondStage());
  ASSERT_TRUE(runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 60));
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cGameInfo::Progress& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  ASSERT_LE(progress.mProgress, 1159u) << "the stage plays past the change's gate";
  std::string detail;
  const s32 cell = takeTheLotsHandgunByItsPrompt(player, &detail);
  ASSERT_GE(cell, 0) << detail;
  EXPECT_FALSE(numberKeyChangesWeapon(player, cell)) << "a weapon change at progress " << progress.mProgress;
  EXPECT_EQ(player->mpOpeWepSlot->getChoice(0), cell) << "the key posted no equip";
  progress.mProgress = 1160;
  ASSERT_TRUE(runUntil([&] { return player->mActionNo == 32; }, 30)) << "the posted equip changes nothing";
  ASSERT_TRUE(runUntil([&] { return player->mActionNo != 32; }, 120));
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  EXPECT_TRUE(held && held->Id == stagetool::kItemHandgun) << "the gun is not in his hand";
  EXPECT_TRUE(rightButtonRaisesAGun(player)) << "the right button raised no gun: action " << player->mActionNo;
}

// Stage 100 keeps the ring shut, its number keys with it, at any progress:
// the gun taken there stays in its cell and the right button raises none.
TEST_F(Greyward5Flow, OnStageOneHundredTheTakenHandgunStaysInItsCellAndTheRightButtonRaisesNoGun) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 1160;  // the change's gate open
  std::string detail;
  const s32 cell = takeTheLotsHandgunByItsPrompt(player, &detail);
  ASSERT_GE(cell, 0) << detail;
  EXPECT_FALSE(numberKeyChangesWeapon(player, cell));
  EXPECT_EQ(player->mpOpeWepSlot->getChoice(0), cOpeWepSlot::kNoSelection) << "the shut ring posted an equip";
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  EXPECT_FALSE(held && held->Id == stagetool::kItemHandgun) << "the gun came in hand";
  EXPECT_FALSE(rightButtonRaisesAGun(player)) << "a gun raised with the gun in a cell";
}

// The lot's rifle, put in player 0's hands as a pick-up would, raised with
// the right button and held: he looks through its scope, and the scope
// overlay shows its frame, the cinema bars and the rifle's marks.
TEST_F(Greyward5Flow, OnStageOneHundredTheRaisedRifleShowsItsScopesFrameAndBars) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const ZeDTI* rifleClass = ZeDTI::findByName("uWp05", &ZeObject::DTI);
  ASSERT_NE(rifleClass, nullptr);
  auto* rifle = static_cast<uWeapon*>(liveUnitOnAnyLine(*rifleClass));
  ASSERT_NE(rifle, nullptr) << "no rifle in the lot";
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(player->mItemManager.requestItemSet(stagetool::kItemRifle, -2, 0, levels, *player, rifle),
            nullptr);
  sItem::get()->pickUpItem(rifle->mItemSerial, false);
  player->equipSlot(0, 1);
  for (u32 i = 0; i < 30; ++i) frame();
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_TRUE(held && held->Id == stagetool::kItemRifle) << "the rifle is not in his hand";
  uIdScope00* scope = player->mpIdScope.get();
  ASSERT_NE(scope, nullptr) << "the player has no scope overlay";
  EXPECT_FALSE(scope->mShown);
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[1] = 0x80;
  const bool looking = runUntil([&] { return player->mbScopeView != 0 && scope->mShown; }, 180);
  const auto shows = [&](const char* name) {
    const cSprite* s = scope->findNode(name);
    return s && s->mIsDisp;
  };
  EXPECT_TRUE(looking) << "no scope view: action " << player->mActionNo << " scope view "
                       << int(player->mbScopeView);
  if (looking) {
    for (const char* name : {"scope_01", "scope_06", "cinesco_01", "cinesco_02", "scope_07", "scope_11"})
      EXPECT_TRUE(shows(name)) << name;
    EXPECT_FALSE(shows("scope_51")) << "the charge rifle's frame";
  }
  mInput.mMouse.mButtons[1] = 0;
  EXPECT_TRUE(runUntil([&] { return player->mbScopeView == 0 && !scope->mShown; }, 180)) << "the scope stays";
}

// A pick-up puts the gun in a free cell, never straight in the hand (only
// an item of the carry slot is).
s32 Greyward5Flow::takeTheLotsHandgunByItsPrompt(uPlayer* player, std::string* detail) {
  uItem* gun = lotItemOf(stagetool::kItemHandgun);
  if (!gun) return *detail = "no handgun in the stage's lot", -1;
  // Beside the gun, facing it, until its prompt is player 0's.
  const bool offered = runUntil([&] {
    player->mPos.x = gun->mPos.x - 50.0f;
    player->mPos.z = gun->mPos.z;
    player->setAngleY(1.5707964f);
    return sItem::get()->findPromptItem(0) == gun;
  }, 120);
  if (!offered) return *detail = "the gun's prompt is never player 0's", -1;
  if (!runUntil([&] {
        if (!isPickingUp(player)) press(kScanF);
        return isPickingUp(player);
      }, 30))
    return *detail = "F did not answer the prompt", -1;
  if (!runUntil([&] { return !isPickingUp(player); }, 240)) return *detail = "the pick-up never ends", -1;
  const cItem* taken = player->mItemManager.findItem(stagetool::kItemHandgun);
  if (!taken || taken->SlotNo >= u32(cItemManager::kRingSlotNum)) return *detail = "the gun is in no cell", -1;
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  if (held == taken) return *detail = "the pick-up put the gun in hand", -1;
  // The item action's lock on the ring runs out.
  for (u32 i = 0; i < 60; ++i) frame();
  return s32(taken->SlotNo);
}

bool Greyward5Flow::numberKeyChangesWeapon(uPlayer* player, s32 cell) {
  constexpr u32 kScan1 = 0x02;  // the number keys' scan codes follow on from 1's
  mInput.mKeys[kScan1 + cell] = 0x80;
  const bool changed = runUntil([&] { return player->mActionNo == 32; }, 20);
  mInput.mKeys[kScan1 + cell] = 0;
  runUntil([&] { return player->mActionNo != 32; }, 120);
  return changed;
}

bool Greyward5Flow::rightButtonRaisesAGun(uPlayer* player) {
  // The mouse counts only with the cursor over the picture.
  mInput.mCursorX = mInput.mCursorY = 20;
  for (u32 i = 0; i < 10; ++i) frame();
  mInput.mMouse.mButtons[1] = 0x80;
  const bool raised = runUntil([&] { return player->mActionNo == 27 || player->mActionNo == 28; }, 120);
  mInput.mMouse.mButtons[1] = 0;
  return raised;
}

// Stage 114's handgun lies a short walk ahead of the chapter's start, where
// the players arrive with nothing in the ring's cells: player 0 walks on W
// until its prompt shows, takes it with F, and E opens the ring with the
// gun's icon and count in the cell it took (a weapon's first free odd cell,
// the top row's middle; the cursor starts on the empty middle one); the pointer moved onto that cell puts the cursor on
// it and the plate names it. The route test does the same and reads the name.
TEST_F(Greyward5FlowTexts, OnTheSecondStagePlayerZeroTakesTheHandgunAndTheRingsCursorNamesIt) {
  ASSERT_TRUE(playSecondStage());
  ASSERT_TRUE(runUntil([&] { return !gameArea()->isPlayerStopped(0); }, 60));
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  for (s32 s = 0; s < cItemManager::kRingSlotNum; ++s) ASSERT_EQ(player->mItemManager.getSlot(s), nullptr) << s;
  uItem* gun = lotItemOf(stagetool::kItemHandgun);
  ASSERT_NE(gun, nullptr) << "no handgun in stage 114's lot";
  EXPECT_GT(gun->mPos.z - player->mPos.z, 100.0f) << "not ahead of the start";
  EXPECT_NEAR(gun->mPos.x, player->mPos.x, 50.0f);
  // A few frames standing let go of the start's prompts: none for the gun yet.
  for (u32 i = 0; i < 10; ++i) frame();
  EXPECT_NE(sItem::get()->findPromptItem(0), gun) << "offered at the start";
  mInput.mKeys[kScanW] = 0x80;
  const bool offered = runUntil([&] { return sItem::get()->findPromptItem(0) == gun; }, 120);
  mInput.mKeys[kScanW] = 0;
  ASSERT_TRUE(offered) << "no prompt on the walk; player 0 at (" << player->mPos.x << ", " << player->mPos.z << ")";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return isPickingUp(player); }, 30)) << "F did not answer the prompt";
  ASSERT_TRUE(runUntil([&] { return !isPickingUp(player); }, 240)) << "the pick-up never ends";
  const cItem* held = player->mItemManager.findItem(stagetool::kItemHandgun);
  ASSERT_NE(held, nullptr) << "not taken";
  // A weapon's pick-up takes the first free odd cell: the top row's middle.
  ASSERT_EQ(held->SlotNo, 1u);

  uIdWpSlot00* ring = player->mpIdWpSlot.get();
  ASSERT_NE(ring, nullptr);
  constexpr u32 kScanE = 0x12;
  press(kScanE);
  ASSERT_TRUE(runUntil([&] { return ring->mShown && ring->mAlpha >= 1.0f; }, 30)) << "E did not open the ring";
  ASSERT_NE(player->mpOpeWepSlot, nullptr);
  EXPECT_EQ(player->mpOpeWepSlot->mCursor, 4);
  EXPECT_EQ(ring->mItemName, 0u) << "a name under the empty middle cell";
  const s32 cell = s32(held->SlotNo) + uIdWpSlot00::kPanelSlots * ring->side();
  const cSprite* icon = ring->getSprite(uIdWpSlot00::slotPart(cell, 3));
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->mIsDisp) << "no icon in the gun's cell";
  EXPECT_TRUE(ring->getSprite(uIdWpSlot00::slotDigit(cell, 0))->mIsDisp) << "no count in the gun's cell";
  // On the keyboard the ring's cursor follows the pointer (its menu keys
  // stay out while the equip function is on the right mouse button): the
  // pointer moved onto the gun's cell.
  const cSprite* anchor = ring->getSprite(uIdWpSlot00::slotAnchor(cell));
  ASSERT_NE(anchor, nullptr);
  // The pointer is in back-buffer pixels, the cell in the 1280 x 720 layout.
  const sRender::Size back = sRender::get()->mBackBufferSize;
  mInput.mCursorX = s32((anchor->mWMat.m[3].x + 10.0f) * f32(back.mWidth) / 1280.0f);
  mInput.mCursorY = s32((anchor->mWMat.m[3].y + 10.0f) * f32(back.mHeight) / 720.0f);
  mInput.mMouse.mDx = 1;
  const bool pointed = runUntil([&] { return player->mpOpeWepSlot->mCursor == s32(held->SlotNo); }, 10);
  mInput.mMouse.mDx = 0;
  ASSERT_TRUE(pointed) << "the pointer did not move the cursor; it is on " << player->mpOpeWepSlot->mCursor;
  const sParameter::ITEM_INFO_STRUCT* info = sParameter::findItemInfo(stagetool::kItemHandgun);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(runUntil([&] { return ring->mItemName == info->mNameMsgNo; }, 10)) << "the plate holds " << ring->mItemName;
  const std::vector<glyphTest::Cell> name = glyphTest::messageCells(*sMessage::get(), 1, info->mNameMsgNo);
  ASSERT_FALSE(name.empty()) << "the table lacks the gun's name";
  EXPECT_GE(glyphTest::findMessage(glyphFrame(), name), 0) << "the gun's name is not drawn";
  press(kScanE);
  EXPECT_TRUE(runUntil([&] { return !ring->mShown; }, 30));
}

// The lot's ammunition and rifle by the start (the handgun has its own
// case): each pick-up ends with the player free again, the item in his
// inventory and gone from the lot.
TEST_F(Greyward5Flow, PlayerZerosPickUpsOfTheLotsAmmunitionAndRifleEnd) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sItem* items = sItem::get();
  ASSERT_TRUE(player && items);
  for (const u32 id : {stagetool::kItemAmmo, stagetool::kItemRifle}) {
    SCOPED_TRACE(id);
    uItem* item = lotItemOf(id);
    ASSERT_NE(item, nullptr) << "not in the lot";
    f32 along = 0.0f;
    cActionButton* prompt = walkUpToPrompt(player, item, &along);
    const uItem* offered = items->findPromptItem(0);
    ASSERT_TRUE(prompt && prompt->mActive && offered == item)
        << "no prompt beside it; prompt " << (prompt && prompt->mActive) << " for "
        << (offered ? offered->getItemId() : 0u) << " at " << item->mPos.x << "," << item->mPos.z << " zone "
        << (item->mDropItem.mpAreaHit && item->mDropItem.mpAreaHit->mbEnable);
    prompt->execute(0);
    ASSERT_TRUE(runUntil([&] { return isPickingUp(player); }, 30)) << "no pick-up action";
    EXPECT_TRUE(runUntil([&] { return !isPickingUp(player); }, 240))
        << "the pick-up never ends; action " << player->mActionNo << " frame " << player->mMotion[0].mFrame;
    EXPECT_NE(player->mItemManager.findItem(id), nullptr) << "not taken";
    EXPECT_FALSE(isLiveLotItem(item)) << "still in the lot";
  }
}

// The lot's handgun lies on the paving by the start: its pick-up zone is at
// the gun (not carried off by a placement near it), player 0 (knife only)
// walking up to it gets its prompt, and the pick-up shows the gun and its
// rounds in the pick-up display and puts it in his inventory.
TEST_F(Greyward5Flow, PlayerZeroWalksOverTheLotsHandgunAndTakesIt) {
  ASSERT_TRUE(playStageOneHundredFree()) << "stage 100 not in play, or the player stays held";
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  sItem* items = sItem::get();
  ASSERT_TRUE(player && items);
  ASSERT_EQ(player->mItemManager.findItem(stagetool::kItemHandgun), nullptr) << "he starts with a handgun";
  uItem* gun = lotItemOf(stagetool::kItemHandgun);
  ASSERT_NE(gun, nullptr) << "not in the lot";
  for (u32 i = 0; i < 30; ++i) frame();
  ZeVector3 at;
  gun->getWorldPos(&at, u32(-1));
  const ZeVector3 zone = gun->getPickUpCenter();
  const uCoord* parent = gun->getParent();
  EXPECT_EQ(parent, nullptr) << "the gun follows " << (parent ? parent->getDTI()->getName() : "");
  EXPECT_NEAR(at.x, 150.0f, 1.0f);
  EXPECT_NEAR(at.z, 150.0f, 1.0f);
  EXPECT_LT(std::hypot(zone.x - at.x, zone.z - at.z), 60.0f)
      << "zone at " << zone.x << "," << zone.y << "," << zone.z << " gun at " << at.x << "," << at.y << "," << at.z;
  const s32 rounds = gun->mDropItem.mItemSetInfo.ItemNum;
  ASSERT_GT(rounds, 0);
  f32 along = 0.0f;
  cActionButton* prompt = walkUpToPrompt(player, gun, &along);
  ASSERT_TRUE(prompt && prompt->mActive && items->findPromptItem(0) == gun) << "no pick-up prompt by the handgun";
  EXPECT_LT(along, 250.0f) << "offered from afar";
  prompt->execute(0);
  ASSERT_TRUE(runUntil([&] { return isPickingUp(player); }, 30)) << "no pick-up action";
  uIdCockpit00* hud = player->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(runUntil([&] { return hud->mPickUpId[0] == s32(stagetool::kItemHandgun); }, 240))
      << "the pick-up display shows " << hud->mPickUpId[0];
  EXPECT_EQ(hud->mPickUpCount[0], rounds);
  EXPECT_TRUE(runUntil([&] { return !isPickingUp(player); }, 240)) << "the pick-up never ends";
  EXPECT_NE(player->mItemManager.findItem(stagetool::kItemHandgun), nullptr) << "not taken";
  EXPECT_FALSE(isLiveLotItem(gun)) << "still in the lot";
}

// A new game's stage 100 runs its story script: the crates ride their
// carriers' hands and one falls away as its carrier dies; the start's
// trigger shows the notice on player 0's cockpit for ten seconds; player 0
// takes the rifle by F (the key its prompt shows), walks by keys through
// the back building's doorway, the goal's trigger ends the chapter, the
// results go on at Return into stage 114's area 2.
TEST_F(Greyward5Flow, StageOneHundredsStoryRunsFromTheCratesThroughTheGoalToStageOneFourteen) {
  ASSERT_TRUE(reachPlay());
  aS100* stage = sNoxArea::get()->getStageArea() ? sNoxArea::get()->getStageArea()->castTo<aS100>() : nullptr;
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(runUntil([&] { return stage->getPair(aS100::kCarrierNum - 1).mStep == aS100::kPairRiding; }, 300))
      << "the last crate never rode: " << [&] {
           std::string why = "list " + std::to_string(sObjModel::get()->getSetCount(stagetool::kCarriedCrateList)) +
                             " class " + std::to_string(sObjModel::get()->getSetClass(stagetool::kCarriedCrateList, 0) != nullptr);
           for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
             const aS100::Carrier& row = aS100::kCarriers[n];
             why += " pair " + std::to_string(n) + " step " + std::to_string(stage->getPair(n).mStep) + " crate " +
                    std::to_string(sObjModel::get()->findBySetNo(u8(stagetool::kCarriedCrateList), s16(n)) != nullptr) +
                    " carrier " + std::to_string(sEnemy::get()->findBySetNo(row.mEnemyGroup, row.mEnemySet) != nullptr);
           }
           return why;
         }();
  for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
    SCOPED_TRACE(n);
    const aS100::Pair& pair = stage->getPair(n);
    uNoxModel* crate = pair.mpObject.get();
    uPawn* carrier = pair.mpEnemy.get();
    ASSERT_TRUE(crate && carrier);
    EXPECT_EQ(crate->mSetGroup, stagetool::kCarriedCrateList);
    EXPECT_EQ(crate->mSetNo, s32(n));
    EXPECT_EQ(carrier->mSetGroup, s32(aS100::kCarriers[n].mEnemyGroup));
    EXPECT_EQ(carrier->mSetNo, s32(aS100::kCarriers[n].mEnemySet));
    EXPECT_EQ(crate->getParent(), carrier);
    EXPECT_EQ(crate->mParentNo, aS100::kCarriers[n].mJoint);
  }
  EXPECT_STREQ(stage->getPair(5).mpEnemy.get()->getDTI()->getName(), "uEm1d");
  // The start's trigger ran the notice task: ten seconds of notice 1.
  uIdCockpit00* cockpit = sPlayer::get()->getPlayer(0)->mpIdCockpit.get();
  ASSERT_NE(cockpit, nullptr);
  EXPECT_EQ(cockpit->mNoticeNo, stagetool::kNoticeTaskNo);
  EXPECT_FLOAT_EQ(cockpit->mNoticeDuration, 10.0f * 30.0f);

  uNoxModel* crate = stage->getPair(0).mpObject.get();
  stage->getPair(0).mpEnemy.get()->kill();
  ASSERT_TRUE(runUntil([&] { return stage->getPair(0).mStep == aS100::kPairDone; }, 10));
  EXPECT_EQ(crate->getParent(), nullptr);
  EXPECT_EQ(crate->mParentNo, -1);
  EXPECT_FALSE(crate->mFlags & cUnit::kFlagTrans) << "the fallen crate is still drawn";
  EXPECT_EQ(stage->getPair(1).mStep, aS100::kPairRiding) << "the other crates ride on";

  // The walk: the enemies leave first, then player 0 turns to each point
  // and walks there on W, round the crates and into the doorway.
  removeStageEnemies();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  // First he takes the lot's rifle by the start with the key its prompt
  // shows (F): he begins the chapter with the knife alone.
  ASSERT_EQ(player->mItemManager.findItem(stagetool::kItemRifle), nullptr) << "he starts with a rifle";
  uItem* rifle = lotItemOf(stagetool::kItemRifle);
  ASSERT_NE(rifle, nullptr);
  f32 along = 0.0f;
  cActionButton* prompt = walkUpToPrompt(player, rifle, &along);
  ASSERT_TRUE(prompt && prompt->mActive && sItem::get()->findPromptItem(0) == rifle) << "no pick-up prompt by the rifle";
  press(kScanF);
  ASSERT_TRUE(runUntil([&] { return isPickingUp(player); }, 30)) << "F did not answer the prompt";
  ASSERT_TRUE(runUntil([&] { return !isPickingUp(player); }, 240)) << "the pick-up never ends";
  ASSERT_NE(player->mItemManager.findItem(stagetool::kItemRifle), nullptr) << "not taken";
  const f32 route[][2] = {{-300.0f, 500.0f}, {-1220.0f, 500.0f}, {-1220.0f, 900.0f}};
  bool chapterEnded = false;
  for (const auto& point : route) {
    mInput.mKeys[kScanW] = 0x80;
    for (u32 i = 0; i < 900 && !chapterEnded; ++i) {
      const f32 dx = point[0] - player->mPos.x, dz = point[1] - player->mPos.z;
      if (dx * dx + dz * dz < 40.0f * 40.0f) break;
      player->setAngleY(std::atan2(dx, dz));
      frame();
      chapterEnded = gameArea() && gameArea()->getState() == aGame::kStateChapterEnd;
    }
    mInput.mKeys[kScanW] = 0;
  }
  uIdChapEd00* results = nullptr;
  ASSERT_TRUE(runUntil([&] {
    cUnit* held = gameArea() ? gameArea()->getScreen(aGame::kScreenChapterEnd) : nullptr;
    results = held ? held->castTo<uIdChapEd00>() : nullptr;
    return results && results->mRno == uIdChapEd00::kInput;
  }, 3000)) << "no chapter end; player 0 at (" << player->mPos.x << ", " << player->mPos.z << ")";
  press(kScanReturn);
  ASSERT_TRUE(finishItemBoxByKeys()) << "the item box before the next chapter did not finish";
  // On into play on stage 114's area, with player 0 standing in it.
  ASSERT_TRUE(runUntil([&] { return isPlaying() && currentStage() == 114; }, 6000))
      << "stage " << currentStage() << "; area loaded " << (gameArea() && gameArea()->mInit) << " routine 0x"
      << std::hex << (gameArea() ? gameArea()->mRno : 0u);
  const cGameInfo::Progress& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  EXPECT_EQ(progress.mVariant, stagetool::kChapterStartPos);
  // The chapter end moved the story on: chapter 1 starts here at 1360.
  EXPECT_EQ(progress.mChapter, 1);
  EXPECT_EQ(progress.mProgress, 1360);
  uPlayer* arrived = sPlayer::get()->getPlayer(0);
  ASSERT_NE(arrived, nullptr);
  // The first play frame: player 0 free, standing at the area's start.
  EXPECT_FALSE(gameArea()->isPlayerStopped(0));
  EXPECT_NEAR(arrived->mPos.x, stagetool::kStartPos[0], 50.0f);
  EXPECT_NEAR(arrived->mPos.y, stagetool::kStartPos[1], 5.0f);
  EXPECT_NEAR(arrived->mPos.z, stagetool::kStartPos[2], 50.0f);
}

// Play frames on the second stage run player 0's chapter time by the
// frames' clock (a sixtieth of a second each), and the chapter's results
// show it in their time row.
TEST_F(Greyward5Flow, PlayFramesRunTheChapterTimeTheResultsShow) {
  ASSERT_TRUE(playSecondStage());
  const cGameInfo::PlayerStats& stats = sInfoMan::get()->getLiveGameInfo().mStats[0];
  const f32 start = stats.mTime;
  u32 played = 0;
  for (u32 i = 0; i < 300; ++i) {
    played += isPlaying() ? 1 : 0;
    frame();
  }
  ASSERT_GT(played, 250u);
  const f32 counted = stats.mTime - start;
  EXPECT_NEAR(counted, f32(played) / 60.0f, 0.5f) << "over " << played << " play frames";
  gameArea()->requestStageEnd(114, 0);
  uIdChapEd00* results = nullptr;
  ASSERT_TRUE(runUntil([&] {
    cUnit* held = gameArea() ? gameArea()->getScreen(aGame::kScreenChapterEnd) : nullptr;
    results = held ? held->castTo<uIdChapEd00>() : nullptr;
    return results && results->mRno == uIdChapEd00::kInput;
  }, 3000)) << "no results";
  EXPECT_GE(results->mResult[0].mTime, 4) << "the time row of " << stats.mTime << " s";
  EXPECT_EQ(results->mResult[0].mTime, uIdChapEd00::cutTime(stats.mTime));
}

// Main menu entry 3 opens the item box over the menu scene. By keys: decide
// on "arrange", across into the computer partner's grid, move his grenades
// into an own slot, put them into the stock and take them back, finish with
// yes; back at the main menu, the box opened again shows the arrangement kept.
TEST_F(Greyward5FlowTexts, MainMenuEntryThreeOpensTheItemBoxAndKeepsTheArrangement) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanRight = 0xCD, kScanLeft = 0xCB, kScanUp = 0xC8, kScanDown = 0xD0, kScanZ = 0x2C,
                kScanEscape = 0x01;
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  // The item entry comes with the first unlock of the progress.
  sInfoMan::get()->getLiveSystemInfo().mLive.mProgressFlags |= 1;
  sInfoMan::get()->getLiveSystemInfo().commit();
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  for (u32 i = 0; i < 8 && menu->mCursor != 3; ++i) press(kScanDown);
  ASSERT_EQ(menu->mCursor, 3);
  ASSERT_TRUE(menu->isOffered(3)) << "mask 0x" << std::hex << menu->mEnableMask;
  // The two players' inventories: the partner carries a machine gun, its
  // rounds and three grenades.
  cPlayerInfo::PlayerBlock& block = sInfoMan::get()->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  auto put = [&](s32 player, s32 slot, u32 id, s32 count) {
    block.mItem[player][slot] = cPlayerInfo::Item();
    block.mItem[player][slot].mId = id;
    block.mItem[player][slot].mCount = count;
    block.mItem[player][slot].mSlotNo = u32(slot);
  };
  for (auto& player : block.mItem)
    for (cPlayerInfo::Item& item : player) item = cPlayerInfo::Item();
  put(0, 1, 258, 30);
  put(1, 1, 258, 30);
  put(1, 0, 513, 31);
  put(1, 2, 266, 3);
  for (cSystemInfo::StockEntry& e : sInfoMan::get()->getLiveSystemInfo().mLive.mStock) e = cSystemInfo::StockEntry();
  press(kScanReturn);
  auto atStep = [&](u8 state, s32 subStep) {
    const uIdItemBox00* box = findScreen<uIdItemBox00>();
    return box && box->mPanel[0].mState == state && (subStep < 0 || box->mPanel[0].mSubStep == subStep);
  };
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 1200))
      << "no item box: " << (findScreen<uIdItemBox00>() != nullptr) << " made "
      << uIdScreens::madeLog().size() << " last " << uIdScreens::madeLog().back() << " panel "
      << (findScreen<uIdItemBox00>() ? int(findScreen<uIdItemBox00>()->mPanel[0].mState) : -1) << "/"
      << (findScreen<uIdItemBox00>() ? int(findScreen<uIdItemBox00>()->mPanel[0].mSubStep) : -1) << " rno "
      << (findScreen<uIdItemBox00>() ? int(findScreen<uIdItemBox00>()->mRno) : -1);
  uIdItemBox00* box = findScreen<uIdItemBox00>();
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateGrid, -1); }, 120));
  for (u32 key : {kScanRight, kScanRight, kScanUp, kScanRight, kScanRight}) press(key);
  ASSERT_EQ(box->mPanel[0].mGrid, 1);
  ASSERT_EQ(box->mPanel[0].mSlot, 2);
  press(kScanZ);
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateMove);
  for (u32 key : {kScanLeft, kScanLeft, kScanLeft, kScanReturn}) press(key);
  EXPECT_EQ(box->mItem[0][2].mId, 266);
  EXPECT_EQ(box->mItem[1][2].mId, 0);
  press(kScanReturn);
  press(kScanReturn);
  EXPECT_EQ(box->mItem[0][2].mId, 0) << "into the stock";
  EXPECT_EQ(box->mStock[0].mCount[0], 1);
  for (u32 key : {kScanDown, kScanDown, kScanDown, kScanReturn, kScanReturn}) press(key);
  EXPECT_EQ(box->mStock[0].mCount[0], 0) << "taken back";
  EXPECT_EQ(box->mItem[0][3].mId, 266);
  press(kScanEscape);
  press(kScanEscape);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 120));
  press(kScanUp);  // wraps round to "finish"
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateFinish, 1); }, 120));
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return !findScreen<uIdItemBox00>() || findScreen<uIdItemBox00>()->mDone; }, 600))
      << "the box did not finish";
  EXPECT_TRUE(box->hasChanged());
  EXPECT_EQ(block.mItem[0][3].mId, 266u) << "live after the finish";
  menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(block.mItem[0][3].mId, 266u);
  for (u32 i = 0; i < 8 && menu->mCursor != 3; ++i) press(kScanDown);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 1200)) << "no second box";
  box = findScreen<uIdItemBox00>();
  EXPECT_EQ(box->mItem[0][3].mId, 266);
  EXPECT_EQ(box->mItem[0][3].mCount, 3);
  EXPECT_EQ(box->mItem[1][2].mId, 0);
}

// The item box's shop by keys: from the main menu into the box, down to
// "shop", the first handgun bought with the points set here (the demo's
// record has none), seen in the stock; then from the stock view the sell
// key sells it back for a tenth of its price (its rounds stay in the
// stock), and the box finishes.
TEST_F(Greyward5FlowTexts, TheItemBoxsShopBuysIntoTheStockAndSellsBack) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanShopUp = 0xC8, kScanShopDown = 0xD0, kScanShopLeft = 0xCB, kScanShopEscape = 0x01,
                kScanShopC = 0x2E;
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  cSystemInfo& system = sInfoMan::get()->getLiveSystemInfo();
  system.mLive.mProgressFlags |= 1;
  system.commit();
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  for (u32 i = 0; i < 8 && menu->mCursor != 3; ++i) press(kScanShopDown);
  ASSERT_EQ(menu->mCursor, 3);
  for (cSystemInfo::StockEntry& e : system.mLive.mStock) e = cSystemInfo::StockEntry();
  system.mLive.mBalance[0] = 5000;
  press(kScanReturn);
  auto panelOf = [&]() -> const uIdItemBox00::cItemBoxPanel* {
    const uIdItemBox00* box = findScreen<uIdItemBox00>();
    return box ? &box->mPanel[0] : nullptr;
  };
  auto atStep = [&](u8 state, s32 subStep) {
    const uIdItemBox00::cItemBoxPanel* p = panelOf();
    return p && p->mState == state && (subStep < 0 || p->mSubStep == subStep);
  };
  // A page waits for input once its help is set and no timer runs.
  auto waitsWith = [&](u8 state, u8 help) {
    const uIdItemBox00::cItemBoxPanel* p = panelOf();
    return p && p->mState == state && p->mHelp == help && p->mPageTimer <= 0.0f && !p->mbBlink;
  };
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 1200));
  uIdItemBox00* box = findScreen<uIdItemBox00>();
  press(kScanShopDown);
  ASSERT_EQ(box->mPanel[0].mTopChoice, 1) << "the shop is offered";
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return waitsWith(uIdItemBox00::kStateBuy, 2); }, 120));
  ASSERT_GE(box->mPanel[0].mBuyCount, 1);
  ASSERT_EQ(box->mPanel[0].mBuy[0].mId, 258);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return waitsWith(uIdItemBox00::kStateBuy, 3); }, 120)) << "no question";
  EXPECT_EQ(box->mStock[0].mCount[0], 0);
  press(kScanReturn);  // yes
  EXPECT_EQ(box->mPanel[0].mHelp, 4) << "bought";
  EXPECT_EQ(system.mLive.mBalance[0], 3000u);
  ASSERT_EQ(box->mStock[0].mCount[0], 1) << "the stock grew";
  EXPECT_EQ(box->mStock[0].mEntry[0][0].mId, 258);
  press(kScanReturn);
  press(kScanShopEscape);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 120));
  press(kScanShopUp);
  press(kScanReturn);  // arrange
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateGrid, -1); }, 120));
  // Down out of the grid's bottom row into the stock.
  for (u32 i = 0; i < 3 && box->mPanel[0].mState != uIdItemBox00::kStateStock; ++i) press(kScanShopDown);
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateStock);
  ASSERT_EQ(box->mPanel[0].mStockCursor, 0);
  press(kScanShopC);
  ASSERT_TRUE(runUntil([&] { return waitsWith(uIdItemBox00::kStateSell, 8); }, 120)) << "no sell question";
  press(kScanShopLeft);  // yes
  press(kScanReturn);
  EXPECT_EQ(system.mLive.mBalance[0], 3200u) << "sold back at a tenth";
  // The gun came loaded: its rounds stay in the stock in its place.
  ASSERT_EQ(box->mStock[0].mCount[0], 1);
  EXPECT_NE(box->mStock[0].mEntry[0][0].mId, 258);
  // The emptied record fades, then the result waits for a key.
  ASSERT_TRUE(runUntil([&] { return waitsWith(uIdItemBox00::kStateSell, 10); }, 120)) << "no result";
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateStock, -1); }, 120));
  press(kScanShopEscape);
  press(kScanShopEscape);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateTopMenu, 10); }, 120));
  press(kScanShopUp);  // round to "finish"
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return atStep(uIdItemBox00::kStateFinish, 1); }, 120));
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return !findScreen<uIdItemBox00>() || findScreen<uIdItemBox00>()->mDone; }, 600));
}

// Main menu entry 5 opens the play settings. By keys: the settings menu's
// words are drawn; down twice to the weapon switch (a weapon unlocked),
// right and decide turn it on; the page leads back to the settings menu,
// whose way back saves the changed record (its dialog's alerts answered)
// and returns to the main menu with the record saved.
TEST_F(Greyward5FlowTexts, MainMenuEntryFiveRunsThePlaySettingsAndSavesTheChange) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanRight = 0xCD, kScanDown = 0xD0, kScanEscape = 0x01;
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  cSystemInfo& sys = sInfoMan::get()->getLiveSystemInfo();
  sys.mWeaponUnlockMask = 1u << 8;
  for (u32 i = 0; i < 8 && menu->mCursor != 5; ++i) press(kScanDown);
  ASSERT_EQ(menu->mCursor, 5);
  ASSERT_TRUE(menu->isOffered(5)) << "mask 0x" << std::hex << menu->mEnableMask;
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] {
    const uIdStartUp0c* p = findScreen<uIdStartUp0c>();
    return p && p->isFadeFull(0) && p->getRoutine() == uIdMenu::kRoutineInput;
  }, 600)) << "no settings menu";
  std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  for (s32 message : {1246, 1247, 1248, 1249, 1250}) EXPECT_TRUE(drawn(glyphs, message)) << message;
  EXPECT_GT(takeChecked(), 0u) << "settings menu";
  press(kScanDown);
  press(kScanDown);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] {
    const uIdStartUp0f* p = findScreen<uIdStartUp0f>();
    return p && p->isFadeFull(0) && p->getRoutine() == uIdMenu::kRoutineInput;
  }, 600)) << "no weapon switch";
  glyphs = glyphFrame();
  for (s32 message : {1306, 1307, 1309, 957}) EXPECT_TRUE(drawn(glyphs, message)) << message;
  press(kScanRight);
  press(kScanReturn);
  EXPECT_EQ(sys.mWeaponSwitch, 1);
  EXPECT_TRUE(sys.isChanged());
  const uIdStartUp0c* back = nullptr;
  ASSERT_TRUE(runUntil([&] {
    back = findScreen<uIdStartUp0c>();
    return back && back->isFadeFull(0) && back->getRoutine() == uIdMenu::kRoutineInput;
  }, 600)) << "the weapon switch does not lead back to the settings menu";
  EXPECT_EQ(back->mCursor, 2) << "it starts on the choice made";
  press(kScanEscape);
  // The save's dialog asks to make the file and tells it saved: answered
  // by Return until the main menu listens again.
  menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(sys.isChanged());
  EXPECT_EQ(sys.mWeaponSwitch, 1);
  const std::string folder = sNoxStorage::get()->getSaveFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(fs::path(folder) / sNoxStorage::kFileName)) << folder;
}

// Main menu entry 2 opens the online pages. By keys on one copy with no
// session open: the online menu's words; its join entry lists the sessions
// one at a time and finds none; back on the online menu, the search
// settings' confirm lists ten rows and finds none; a list's cancel steps
// back to the online menu, the online menu's to the main menu.
TEST_F(Greyward5FlowTexts, MainMenuEntryTwoSearchesBothListsByKeysAndStepsBack) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanDown = 0xD0, kScanEscape = 0x01;
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  for (u32 i = 0; i < 8 && menu->mCursor != 2; ++i) press(kScanDown);
  ASSERT_EQ(menu->mCursor, 2);
  ASSERT_TRUE(menu->isOffered(2)) << "mask 0x" << std::hex << menu->mEnableMask;
  press(kScanReturn);
  auto listening = [&](auto* page) { return page && page->isFadeFull(0) && page->getRoutine() == uIdMenu::kRoutineInput; };
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp06>()); }, 600)) << "no online menu";
  std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  for (s32 message : {1136, 1142, 1143}) EXPECT_TRUE(drawn(glyphs, message)) << message;
  EXPECT_GT(takeChecked(), 0u) << "online menu";
  // A LobbyKey that is no key: the menu says in words that the lobby
  // refused the sign-in, and says nothing once no lobby is set again.
  if (auto* local = dynamic_cast<online::LocalOnline*>(&online::get())) {
    ASSERT_EQ(local->getLobbyState(), online::Online::kLobbyNone);
    EXPECT_FALSE(local->useLobby("127.0.0.1:9", "not a key"));
    glyphs = glyphFrame();
    EXPECT_TRUE(drawn(glyphs, 1138)) << "the lobby's refusal";
    local->useLobby("", "");
    glyphs = glyphFrame();
    EXPECT_FALSE(drawn(glyphs, 1138)) << "no lobby, no refusal";
    EXPECT_GT(takeChecked(), 1u) << "the refusal's glyphs";
  } else {
    ADD_FAILURE() << "the program's online service is not the local one";
  }
  // Each list: decided from the online menu, searched, shown empty.
  const struct {
    s32 entry;
    bool settings;
  } lists[] = {{1, false}, {2, true}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.entry);
    uIdStartUp06* online = findScreen<uIdStartUp06>();
    ASSERT_NE(online, nullptr);
    for (u32 i = 0; i < 4 && online->mCursor != list.entry; ++i) press(kScanDown);
    ASSERT_EQ(online->mCursor, list.entry);
    press(kScanReturn);
    if (list.settings) {
      ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp07>()); }, 600)) << "no search settings";
      glyphs = glyphFrame();
      for (s32 message : {1166, 1182}) EXPECT_TRUE(drawn(glyphs, message)) << message;
      press(kScanReturn);
    }
    auto shownEmpty = [&] {
      const uIdStartUp08* page = list.settings ? findScreen<uIdStartUp09>() : findScreen<uIdStartUp08>();
      return page && page->getRoutine() == uIdStartUp08::kRoutineList && page->mResultCount == 0;
    };
    ASSERT_TRUE(runUntil(shownEmpty, 1200)) << "no empty list: " << [&] {
      const uIdStartUp08* page = list.settings ? findScreen<uIdStartUp09>() : findScreen<uIdStartUp08>();
      return page ? "routine " + std::to_string(page->getRoutine()) + ", results " + std::to_string(page->mResultCount)
                  : std::string("no list page");
    }();
    glyphs = glyphFrame();
    EXPECT_TRUE(drawn(glyphs, 1207)) << "the no-session text";
    EXPECT_TRUE(drawn(glyphs, list.settings ? 1226 : 1196)) << "the list's title";
    EXPECT_GT(takeChecked(), 0u);
    press(kScanEscape);
    ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp06>()); }, 600)) << "not back on the online menu";
  }
  press(kScanEscape);
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp01>()); }, 600)) << "not back on the main menu";
}


// Top menu entry 3, the hub's figure entry, figure 1 opened and left at
// once (Escape pressed from its first frame, while the scene still loads),
// then the gallery left: the three forced settings are back as they were
// and the convergence is the default.
// ... and, back at the hub, the theatre: with event 0 open its card plays
// that event in the theatre stage under the overlay with its guide bar,
// the theatre flag raised while the overlay lives; Escape ends the play
// and leads back to the extras.
TEST_F(Greyward5FlowTexts, TheFigureViewerPutsTheSettingsBackAfterLeavingMidLoadAndTheTheatrePlaysAnEvent) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanDown = 0xD0, kScanEscape = 0x01;
  uIdScreens::reset();
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  const char* before[3] = {"MEDIUM", "OFF", "OFF"};
  for (s32 k = 0; k < 3; ++k) ASSERT_TRUE(main->setConfigValue(uIdViewer02::kConfigKeys[k], before[k]));
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  uIdStartUp00* top = reachPage<uIdStartUp00>();
  ASSERT_NE(top, nullptr);
  for (u32 i = 0; i < 8 && top->mCursor != 3; ++i) press(kScanDown);
  ASSERT_EQ(top->mCursor, 3);
  sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetA, 0);
  press(kScanReturn);
  uIdViewer00* hub = reachPage<uIdViewer00>();
  ASSERT_NE(hub, nullptr);
  press(kScanDown);
  ASSERT_EQ(hub->mCursor, 1);
  press(kScanReturn);
  uIdViewer02* viewer = reachPage<uIdViewer02>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_STREQ(main->getConfigValueText("Lighting"), "HIGH");
  EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), uIdViewer02::kConvergence);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return viewer->mMode == uIdViewer02::kModeView; }, 120));
  // Escape from the view's first frame on, while the scene loads: a cancel
  // then is not taken; one once it has loaded is.
  const u8 stepAtFirstPress = viewer->getSceneStep();
  for (u32 i = 0; i < 100 && viewer->mMode != uIdViewer02::kModeGallery; ++i) press(kScanEscape);
  ASSERT_EQ(viewer->mMode, uIdViewer02::kModeGallery) << "the view did not end; scene step " << int(viewer->getSceneStep());
  EXPECT_LE(stepAtFirstPress, 1) << "the first press came while the scene loaded";
  EXPECT_FALSE(viewer->isSceneBuilt());
  frame();
  press(kScanEscape);
  ASSERT_TRUE(runUntil([&] { return findScreen<uIdViewer02>() == nullptr && findScreen<uIdViewer00>(); }, 600))
      << "not back at the hub";
  for (s32 k = 0; k < 3; ++k)
    EXPECT_STREQ(main->getConfigValueText(uIdViewer02::kConfigKeys[k]), before[k]) << uIdViewer02::kConfigKeys[k];
  EXPECT_FLOAT_EQ(sRender::get()->getConvergence(), uIdViewer02::kConvergenceDefault);

  constexpr s32 kTheatreStage = 604;
  hub = reachPage<uIdViewer00>();
  ASSERT_NE(hub, nullptr);
  for (u32 i = 0; i < 4 && hub->mCursor != 2; ++i) press(kScanDown);
  ASSERT_EQ(hub->mCursor, 2);
  sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetB, 0);
  press(kScanReturn);
  uIdViewer03* theatre = reachPage<uIdViewer03>();
  ASSERT_NE(theatre, nullptr);
  ASSERT_EQ(theatre->mFirst + theatre->mCursor, 0);
  press(kScanReturn);
  sEventPlayer* events = sEventPlayer::get();
  ASSERT_NE(events, nullptr);
  const auto overlay = [&] { return findScreen<uIdViewer04>(); };
  ASSERT_TRUE(runUntil([&] { return overlay() && events->getState() == sEventPlayer::kPlay; }, 3000))
      << "stage " << currentStage() << ", event state " << int(events->getState());
  EXPECT_EQ(currentStage(), kTheatreStage);
  EXPECT_TRUE(main->mSystemFlag & uIdViewer04::kTheatreFlag);
  EXPECT_EQ(sInfoMan::env().mpGameSys->mViewerByte, 1) << "the guide bar is hidden";
  for (u32 i = 0; i < 100 && overlay(); ++i) press(kScanEscape);
  ASSERT_EQ(overlay(), nullptr) << "the play did not end";
  EXPECT_TRUE(runUntil([&] { return !(main->mSystemFlag & uIdViewer04::kTheatreFlag); }, 10))
      << "the flag outlived the overlay";
  EXPECT_TRUE(runUntil([&] { return findScreen<uIdViewer00>() != nullptr; }, 3000)) << "not back in the extras";
}

// Figure 1's view with its scene up: V starts the figure's own theme, its
// request in the gallery's stream set of the demo tree; leaving the view
// stops it.
TEST_F(Greyward5FlowTexts, TheFigureViewPlaysTheFiguresThemeOnV) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanDown = 0xD0, kScanEscape = 0x01, kScanV = 0x2F;
  constexpr s32 kTheme = 101;  // figure 1's
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  uIdStartUp00* top = reachPage<uIdStartUp00>();
  ASSERT_NE(top, nullptr);
  for (u32 i = 0; i < 8 && top->mCursor != 3; ++i) press(kScanDown);
  ASSERT_EQ(top->mCursor, 3);
  sInfoMan::get()->getLiveSystemInfo().setBit(cSystemInfo::kSetA, 0);
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdViewer00>(), nullptr);
  press(kScanDown);
  press(kScanReturn);
  uIdViewer02* viewer = reachPage<uIdViewer02>();
  ASSERT_NE(viewer, nullptr);
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return viewer->mMode == uIdViewer02::kModeView && viewer->mSceneReady; }, 1200))
      << "scene step " << int(viewer->getSceneStep());
  cResource* themes = sResource::get()->getPresentResource(&rSoundStreamRequest::DTI, "sound\\bgm\\st_figure");
  ASSERT_NE(themes, nullptr) << "no figure themes in the demo tree";
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  // Asked for, a stream voice waits for its first block, then plays.
  const auto playing = [&] {
    const s32 state = sound->getRequestState(themes, kTheme);
    return state == sSoundN::kPlayPlaying || state == sSoundN::kPlayWaitFirstBlock;
  };
  EXPECT_FALSE(playing());
  press(kScanV);
  EXPECT_GT(viewer->mMusicGuardTime, 0.0f) << "V was not taken";
  EXPECT_TRUE(runUntil(playing, 120)) << "the theme did not start: state " << sound->getRequestState(themes, kTheme);
  for (u32 i = 0; i < 100 && viewer->mMode != uIdViewer02::kModeGallery; ++i) press(kScanEscape);
  ASSERT_EQ(viewer->mMode, uIdViewer02::kModeGallery);
  EXPECT_TRUE(runUntil([&] { return !playing(); }, 120)) << "the theme plays on";
  themes->release();
}

// Score attack on stage 0's map (400) as its setup settles it, offline,
// player 0 as Dorin: its hourglass stands ahead of the start. The test
// sets its life to 45; player 0 presses its prompt and punches it, and
// once the punch's delay for his character has run the countdown has grown
// by 45 (and only once), the glass bursts and vanishes.
TEST_F(Greyward5FlowTexts, TheHourglassAddsItsLifeToTheClockInScoreAttack) {
  uIdScreens::reset();
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(runUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }, 6000));
  const ZeDTI* dorin = ZeDTI::findByName("uPl00DorinNormal", &ZeObject::DTI);
  ASSERT_NE(dorin, nullptr);
  gametest::startStorySession(dorin->getId(), stagetool::kScoreAttackStages[0], 20000);
  cGameSys& session = *sInfoMan::env().mpGameSys;
  session.mPlayMode = cGameSys::kModeSkirm;
  session.mPlayKind = 0;
  session.mStageChoice = 0;
  session.mStageEntryKind = 2;
  session.mMatchTimeSetting = 120.0f;
  sInfoMan::get()->getLiveGameInfo().mMode = 1;
  sInfoMan::get()->getLiveGameInfo().mProgress.mStageEntry = 1;
  ASSERT_TRUE(runUntil([&] { return isPlaying(); }, 6000));
  EXPECT_EQ(currentStage(), stagetool::kScoreAttackStages[0]);
  uOm0100* glass = apptest::findPlacedOfKind<uOm0100>();
  ASSERT_NE(glass, nullptr) << "no hourglass on the map";
  EXPECT_EQ(glass->mPos, ZeVector3(0, 0, 300));
  EXPECT_EQ(glass->mLife, uOmHourGlass::kLife);
  glass->mLife = 45;
  aGame* game = gameArea();
  ASSERT_TRUE(runUntil([&] { return game->isMatchRunning() && !game->isPlayerStopped(0); }, 60 * 10))
      << "the match never runs";
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  cActionButton* prompt = nullptr;
  sActionButton* buttons = sActionButton::get();
  const bool offered = runUntil(
      [&] {
        player->mPos = ZeVector3(glass->mPos.x, kFloorHeight, glass->mPos.z - 80.0f);
        player->setAngleY(0.0f);
        prompt = nullptr;
        for (u32 n = 0; n < buttons->getRequestCount(); ++n)
          if (cActionButton* b = buttons->getRequest(n); b && b->mOwner.get() == glass) prompt = b;
        return prompt && prompt->mActive != 0;
      },
      30);
  ASSERT_TRUE(offered) << "the hourglass's prompt is not offered";
  prompt->execute(0);
  ASSERT_TRUE(runUntil([&] { return glass->mActionNo == uOmHourGlass::kActBreak; }, 10)) << "no grant";
  EXPECT_TRUE(runUntil([&] { return player->mActionNo == uOmHourGlass::kPlayerPunchAction; }, 5)) << "no punch";
  // The countdown falls a frame's time each frame until the punch lands
  // (the delay of Dorin's character id, 1, counted down by the glass's own
  // time step): then it grows once by 45.
  const f32 step = glass->mDeltaTime * sFps::get()->mDeltaSec;
  ASSERT_GT(step, 0.0f);
  const u32 delayFrames = u32(std::ceil(uOmHourGlass::getBreakDelay(1) / step));
  const u32 vanishFrames = u32(std::ceil(uOmHourGlass::kVanishSeconds / step));
  f32 last = session.mMatchTime;
  u32 landed = 0, rises = 0;
  f32 rise = 0.0f;
  for (u32 i = 1; i <= delayFrames + 10; ++i) {
    frame();
    if (session.mMatchTime > last) {
      ++rises;
      rise = session.mMatchTime - last;
      if (!landed) landed = i;
    }
    last = session.mMatchTime;
  }
  EXPECT_EQ(rises, 1u) << "the bonus came " << rises << " times";
  EXPECT_NEAR(rise, 45.0f - sFps::get()->mDeltaSec, 0.05f) << "not the glass's life";
  EXPECT_GE(landed + 2, delayFrames) << "the bonus came before the punch landed";
  EXPECT_LE(landed, delayFrames + 6) << "the bonus came late";
  const f32 after = session.mMatchTime;
  ASSERT_TRUE(runUntil([&] { return apptest::findPlacedOfKind<uOm0100>() == nullptr; }, vanishFrames + 10))
      << "the glass never vanishes";
  EXPECT_LT(session.mMatchTime, after) << "the bonus came twice";
}

// Main menu entry 6 by keys, with the mode opened and a record of stage 0
// kept: play, offline, stage 0, the first character; the match starts with
// its banner (100), scripted kills score and count a combo of ten (116),
// the score rolls in the time its jump asks, the finish banner (104) ends
// it, and the results show an A with both of stage 0's unlocks written into
// the user's words; Return takes the unlock messages and leaves.
TEST_F(Greyward5FlowTexts, MainMenuEntrySixPlaysAScoreAttackToItsResults) {
  ASSERT_TRUE(bootFresh());
  constexpr u32 kScanDown = 0xD0;
  uIdScreens::reset();
  std::vector<s32> sounds;
  mAfterFrame = [&] {
    sNoxSound* sound = sNoxSound::get();
    if (!sound || sound->mLastSystemSe < 0) return;
    sounds.push_back(sound->mLastSystemSe);
    sound->mLastSystemSe = -1;
  };
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  // The prepared record, before the main menu offers its entries: the mode
  // open (as clearing the story opens it), a best score on stage 0, no
  // stage or character opened past the first; kept as saved.
  sInfoMan* info = sInfoMan::get();
  cSystemInfo& sys = info->getLiveSystemInfo();
  // The unlock byte: the main menu's entry 6 and the mode.
  sys.mLive.mProgressFlags |= 2 | uIdStartUp20::kModeUnlockBit;
  sys.skirmStageWord() = 1;
  sys.skirmCharaWord() = 0;
  sys.playedModeWord() = 0;
  sys.mLive.mSkirm[0][0][0].mUsed = 1;
  sys.mLive.mSkirm[0][0][0].mScore = 12345;
  sys.commit();
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  for (u32 i = 0; i < 8 && menu->mCursor != 6; ++i) press(kScanDown);
  ASSERT_EQ(menu->mCursor, 6);
  ASSERT_TRUE(menu->isOffered(6));
  press(kScanReturn);
  // Play, then the offline variant.
  auto listening = [&](auto* page, u8 routine) {
    return page && page->isFadeFull(0) && page->getRoutine() == routine;
  };
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp20>(), skirmRoutineInput()); }, 600));
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp20>(), uIdStartUp20::kRoutineVariant); }, 600));
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp21>(), skirmRoutineInput()); }, 600));
  for (u32 i = 0; i < 8; ++i) frame();  // the carousel's first frames take no input
  press(kScanReturn);
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp22>(), skirmRoutineInput()); }, 600));
  press(kScanReturn);
  // The match: stage 0's map, the HUD's start banner.
  uIdSkirm00* hud = nullptr;
  ASSERT_TRUE(runUntil([&] {
    hud = findScreen<uIdSkirm00>();
    return isPlaying() && hud && hud->mStatus >= uIdSkirm00::kStatusRunning;
  }, 9000)) << "stage " << currentStage();
  EXPECT_EQ(currentStage(), 400);
  cGameSys* game = sInfoMan::env().mpGameSys;
  EXPECT_EQ(game->mPlayMode, cGameSys::kModeSkirm);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), uIdSkirm00::kSoundStart), sounds.end()) << "start banner";
  // Ten kills of 5,000 a frame apart: the tenth is a combo of ten.
  aGame* area = gameArea();
  sounds.clear();
  const s32 before = hud->mScore[0].target;
  for (s32 k = 0; k < 10; ++k) {
    area->addKillScore(0, 5000, 0);
    frame();
  }
  ASSERT_TRUE(runUntil([&] { return hud->mScore[0].target >= before + 50000; }, 10));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), uIdSkirm00::kSoundCombo10), sounds.end()) << "combo of ten";
  // The roll: a jump of at least 10,000 takes 7.5 s of frames.
  const s32 target = hud->mScore[0].target;
  const f32 step = sFps::get()->mDeltaSec;
  ASSERT_GT(step, 0.0f);
  u32 rolled = 0;
  while (hud->shownScore(0) < f32(target) && rolled < 2000) {
    frame();
    ++rolled;
  }
  EXPECT_NEAR(f32(rolled) * step, uIdSkirm00::rollSeconds(f32(target - before), false), 0.3f);
  // Time runs out: the finish banner, then the results.
  sounds.clear();
  area->mHostTime = 0.25f;
  uIdSkirmEd00* results = nullptr;
  ASSERT_TRUE(runUntil([&] {
    results = findScreen<uIdSkirmEd00>();
    return results && results->mRno >= uIdSkirmEd00::kPost;
  }, 3000));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), uIdSkirm00::kSoundFinish), sounds.end()) << "finish banner";
  ASSERT_EQ(results->mRowNum, 1);
  EXPECT_GE(results->mResult[0].mScore, 50000);
  EXPECT_EQ(results->mResult[0].mRank, 2) << "an A from 40,000";
  EXPECT_EQ(results->mUnlockBits, 0x81u);
  for (u32 i = 0; i < 30 && results->mRno != uIdSkirmEd00::kInput; ++i) {
    runUntil([&] {
      return results->mRno == uIdSkirmEd00::kInput ||
             (results->mRno == uIdSkirmEd00::kUnlock && results->mSubStep == 2);
    }, 600);
    if (results->mRno == uIdSkirmEd00::kUnlock) press(kScanReturn);
  }
  ASSERT_EQ(results->mRno, uIdSkirmEd00::kInput);
  EXPECT_EQ(sys.skirmStageWord(), 0x3u) << "stage 1 opened";
  EXPECT_EQ(sys.skirmCharaWord(), 0x40u) << "character 6 opened";
  EXPECT_EQ(sys.playedModeWord(), 0x2u);
  press(kScanReturn);
  EXPECT_TRUE(runUntil([&] { return sNoxArea::get()->isDemoArea() != nullptr; }, 3000)) << "back to the title";
  mAfterFrame = nullptr;

  // No menu leads into versus: its entry is made by its record over the
  // title, as a controller would place it, and draws both entries (play,
  // leaderboards) and its guide in the table's glyphs once faded in.
  constexpr u32 kScreenLine = 26;
  uIdBase* made = uIdScreens::create(uIdStartUp30::DTI);
  ASSERT_NE(made, nullptr);
  auto* versus = made->castTo<uIdStartUp30>();
  ASSERT_NE(versus, nullptr);
  ASSERT_TRUE(sUnit::get()->addUnit(kScreenLine, versus));
  ASSERT_TRUE(runUntil([&] { return listening(findScreen<uIdStartUp30>(), skirmRoutineInput()); }, 600));
  takeChecked();
  const std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  for (const s32 entry : {1912, 1913}) EXPECT_TRUE(drawn(glyphs, entry)) << "versus entry " << entry;
  expectLines(glyphs, versus->getGuideLines(), "versus entry guide");
  EXPECT_GE(takeChecked(), 2u) << "versus entry";
  EXPECT_EQ(mLoose, 0u);
  versus->kill();
  EXPECT_TRUE(runUntil([&] { return findScreen<uIdStartUp30>() == nullptr; }, 10));
}

// The demo edition and the show mode are bits of the main system's flag
// word, written (as the tool pages do) through its registered property.
class Greyward5FlowTrial : public Greyward5FlowTexts {
protected:
  // Both cases play from the title.
  Greyward5FlowTrial() { mbFreshBoot = true; }
  void TearDown() override {
    trial::showSetup() = trial::ShowSetup{};
    Greyward5FlowTexts::TearDown();
  }
  void setSystemFlag(u32 bits) {
    ZePropertyList list;
    mpMain->registerProperties(&list);
    ZeProperty* flags = list.findByName("mSystemFlag");
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(flags->set(flags->getU32() | bits));
  }
  static s32 liveStage() { return sInfoMan::get()->getLiveGameInfo().mProgress.mStage; }
  bool reachDemoStage(s32 stage) {
    return runUntil([&] {
      const aGame* game = sNoxArea::get()->isGameArea();
      return game && game->mInit && game->getState() == aGame::kStateStageStart && liveStage() == stage;
    }, 6000);
  }
  // Frames from now until `done`, at most `limit`; -1 when it never is.
  template <class Done>
  s32 framesUntil(Done done, u32 limit) {
    for (u32 i = 0; i <= limit; ++i) {
      if (done()) return s32(i);
      frame();
    }
    return -1;
  }
};

// With the demo edition's bit the main menu's play leads to the demo menu
// and its first entry to the stage choice of the two demo stages; the
// chosen one starts. Leaving the demo shows the advertisement for 20 s
// (pressing does nothing) and its 1 s fade, then the menus come back.
TEST_F(Greyward5FlowTrial, TheDemoEditionChoosesADemoStagePlaysItAndAdvertisesAfter) {
  constexpr u32 kScanRight = 0xCD;
  uIdScreens::reset();
  ASSERT_TRUE(runUntil([&] { return title() && title()->mRoutine == uIdTitle00::kRoutinePrompt; }, 6000));
  setSystemFlag(trial::kDemoEditionFlag);
  press(kScanA);
  ASSERT_TRUE(runUntil([&] { return title() && title()->mbMenuShown; }, 600));
  press(kScanReturn);
  ASSERT_NE(reachPage<uIdStartUp00>(), nullptr);
  EXPECT_EQ(sInfoMan::env().mpGameSys->mTopMenuMask, 0x11);
  press(kScanReturn);
  uIdStartUp01* menu = reachPage<uIdStartUp01>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->mCount, 3) << "the demo menu";
  std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  for (s32 message : {960, 961, 962, 1919}) EXPECT_TRUE(drawn(glyphs, message)) << message;
  ASSERT_EQ(menu->mCursor, trial::kDemoMenuOffline);
  press(kScanReturn);
  uIdTrial00* choice = nullptr;
  ASSERT_TRUE(runUntil([&] {
    choice = findScreen<uIdTrial00>();
    return choice && choice->mbInput;
  }, 600)) << "no demo stage choice";
  glyphs = glyphFrame();
  for (s32 message : {1091, 1092}) EXPECT_TRUE(drawn(glyphs, message)) << message;
  EXPECT_GT(takeChecked(), 0u);
  press(kScanRight);
  runUntil([&] { return choice->mCursorAnim <= 0.0f; }, 30);
  EXPECT_EQ(choice->mChoice, 1);
  press(kScanReturn);
  ASSERT_TRUE(reachDemoStage(105)) << "stage " << liveStage();
  const cGameInfo::Progress& p = sInfoMan::get()->getLiveGameInfo().mProgress;
  EXPECT_EQ(p.mChapter, 1);
  EXPECT_EQ(p.mVariant, 0);

  gameArea()->requestQuit();
  uIdTrial05* ad = nullptr;
  ASSERT_TRUE(runUntil([&] { return (ad = findScreen<uIdTrial05>()) != nullptr; }, 1200)) << "no advertisement";
  // Pressing does nothing: the page keeps its time.
  press(kScanReturn);
  // 20 s, then its fade of 1 s at the base rate of 30 frames.
  const s32 shown = framesUntil([&] { return findScreen<uIdTrial05>() == nullptr; }, 1500) + 2;
  EXPECT_GE(shown, s32(uIdTrial05::kShowSeconds * 60.0f));
  EXPECT_LE(shown, s32((uIdTrial05::kShowSeconds + uIdTrial05::kFadeSeconds) * 60.0f));
  ASSERT_TRUE(runUntil([&] { return findScreen<uIdStartUp00>() != nullptr; }, 1200)) << "not back at the menus";
}

// With the show mode's bit the language page stands in for the title and
// every page counts down by itself: 10.9 s of language, 15.9 s of pad type,
// 15.9 s of stage choice, and the stored stage starts with nobody pressing.
TEST_F(Greyward5FlowTrial, TheShowModeCountsDownFromTheLanguagePageToAStartedDemoStage) {
  frame();
  setSystemFlag(trial::kShowModeFlag);
  uIdScreens::reset();
  uIdTrial02* page = nullptr;
  ASSERT_TRUE(runUntil([&] { return (page = findScreen<uIdTrial02>()) != nullptr; }, 6000)) << "no language page";
  ASSERT_TRUE(runUntil([&] { return page->mbInput != 0; }, 300));
  const std::vector<glyphTest::Glyph> glyphs = glyphFrame();
  EXPECT_TRUE(drawn(glyphs, 1372) && drawn(glyphs, 1378)) << "the two languages";
  const struct {
    u8 input, exit;
    f32 seconds;
  } pages[] = {{uIdMenu::kRoutineInput, uIdTrial02::kRoutineLanguageExit, uIdTrial02::kLanguageSeconds},
               {uIdTrial02::kRoutinePadInput, uIdTrial02::kRoutinePadExit, uIdTrial02::kPadSeconds}};
  for (const auto& countdown : pages) {
    SCOPED_TRACE(countdown.seconds);
    ASSERT_TRUE(runUntil([&] { return page->getRoutine() == countdown.input && page->mbInput; }, 600));
    const s32 frames = framesUntil([&] { return page->getRoutine() == countdown.exit; }, 1200);
    EXPECT_NEAR(frames, countdown.seconds * 60.0f, 2.0f);
  }
  uIdTrial00* choice = nullptr;
  ASSERT_TRUE(runUntil([&] { return (choice = findScreen<uIdTrial00>()) && choice->mbInput; }, 600))
      << "no stage choice";
  const s32 frames = framesUntil([&] { return choice->mDecided != 0; }, 1200);
  EXPECT_NEAR(frames, uIdTrial00::kShowSeconds * 60.0f, 2.0f);
  ASSERT_TRUE(reachDemoStage(114)) << "stage " << liveStage();
  std::vector<std::string> made;
  for (const char* name : uIdScreens::madeLog()) made.push_back(name);
  EXPECT_EQ(std::count(made.begin(), made.end(), "uIdStartUp00"), 0) << "no main menu in the show mode";
  EXPECT_TRUE(cNoxMainState::get()->mSystemFlag & trial::kShowModeFlag);
}

// Stage 103's shaft pieces answer the stage script's requests (the case
// plays them) in the order a journal of their states records: a wall's
// unit switches its key's part on and off and keeps it at its place; the
// platform comes down (the players off it brought onto it), rises with the
// players stopped and the shaft's guard on for the first half, and comes
// to rest at the top with them free again; a barrier made breakable takes
// a shell's blast, switches its part off and is gone, the other standing.
TEST_F(Greyward5Flow, StageOneHundredThreesShaftPiecesAnswerTheScript) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kShaftStage)) << "stage 103 not in play, or the player stays held";
  removeStageEnemies();
  aStageBase* stage = aStageBase::getCurrent();
  ASSERT_TRUE(stage && stage->castTo<aS103>()) << "stage 103 does not run its own script";
  sObjModel* objects = sObjModel::get();
  const auto placed = [&](s16 setNo) { return objects->findBySetNo(u8(stagetool::kShaftGroup), setNo); };
  std::vector<std::string> journal;
  const auto note = [&](const std::string& line) { journal.push_back(line); };
  const auto part = [&](u32 key) { return stage->getCollisionPartEnable(0, key) != 0; };
  const auto partX = [&](u32 key) {
    ZeMatrix m;
    const s32 slot = stage->getCollisionSlot(0);
    return slot != -1 && sCollision::get()->getPartMatrixByKey(u32(slot), key, &m) ? m.m[3].x : -1e9f;
  };

  // Wall 1: on at its unit's place, following the unit, then off.
  uOmS103ScrAdj* wall = placed(stagetool::kShaftWallSetNo[0]) ? placed(stagetool::kShaftWallSetNo[0])->castTo<uOmS103ScrAdj>() : nullptr;
  ASSERT_NE(wall, nullptr) << "wall 1's unit is not placed at set 1";
  wall->setCollisionRequest(1);
  runUntil([] { return false; }, 2);
  if (part(courtyard::kShaftWallKeys[0]) && std::fabs(partX(courtyard::kShaftWallKeys[0]) - wall->mPos.x) < 0.5f)
    note("wall 1 on at its unit");
  wall->mPos.x += 100.0f;
  runUntil([] { return false; }, 2);
  if (std::fabs(partX(courtyard::kShaftWallKeys[0]) - wall->mPos.x) < 0.5f) note("wall 1 follows its unit");
  wall->setCollisionRequest(0);
  runUntil([] { return false; }, 2);
  if (!part(courtyard::kShaftWallKeys[0])) note("wall 1 off");

  // The platform: down, then up with the players stopped.
  uOm08be* platform = placed(stagetool::kShaftPlatformSetNo) ? placed(stagetool::kShaftPlatformSetNo)->castTo<uOm08be>() : nullptr;
  ASSERT_NE(platform, nullptr) << "the platform is not placed at set 210";
  if (platform->mActionNo == uOm08be::kActTop && !part(courtyard::kShaftGuardKey)) note("platform at the top, guard off");
  u32 lowering = 0;
  platform->requestAction(uOm08be::kActLower, 0);
  ASSERT_TRUE(runUntil([&] { return platform->mActionNo == uOm08be::kActBottom || (++lowering, false); }, 400));
  runUntil([] { return false; }, 2);
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  if (std::fabs(platform->mPos.y - uOm08be::kBottomY) < 0.5f && part(courtyard::kShaftGuardKey))
    note("platform at the foot, guard on");
  if (std::fabs(player->mPos.x + 4473.0f) < 1.0f && std::fabs(player->mPos.z - 2830.0f) < 1.0f)
    note("player 0 brought onto the platform");
  cNoxMainState* nox = cNoxMainState::get();
  const auto stopped = [&] {
    return (nox->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags) == uOm08be::kStopFlags &&
           (nox->getStatusFlag() & uOm08be::kStatusRising);
  };
  platform->requestAction(uOm08be::kActRaise, 0);
  ASSERT_TRUE(runUntil(stopped, 10)) << "the players are not stopped";
  note("rising, players stopped");
  if (part(courtyard::kShaftGuardKey)) note("guard on at the start");
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  sNoxCamera* cameras = sNoxCamera::get();
  if (camera->mbListCameraActive && cameras->getCamStack() >= 0) note("player 0's list camera shows the ride");
  // The list camera done early: the ride ends as soon as the platform is
  // up, not on the lowering's total.
  camera->stopListCamera();
  u32 raising = 0;
  ASSERT_TRUE(runUntil(
      [&] { return platform->mPos.y > 0.5f * (uOm08be::kBottomY + uOm08be::kTopY) + 20.0f || (++raising, false); }, 400))
      << "the ride freezes at " << platform->mPos.y;
  if (!part(courtyard::kShaftGuardKey)) note("guard off past half way");
  ASSERT_TRUE(runUntil([&] { return platform->mActionNo == uOm08be::kActTop || (++raising, false); }, 400));
  if (2 * raising < lowering) note("the ride ends with the camera");
  if (cameras->getCamStack() < 0 && !camera->mbListCameraActive) note("the views put back");
  runUntil([] { return false; }, 2);
  if (!stopped() && (nox->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags) == 0 &&
      std::fabs(platform->mPos.y - uOm08be::kTopY) < 0.5f)
    note("platform at the top, players free");

  // The barriers: the first blasted, the second standing.
  uOm0941* barriers[2] = {};
  for (u32 n = 0; n < 2; ++n) {
    uNoxModel* unit = placed(stagetool::kShaftBarrierSetNo[n]);
    barriers[n] = unit ? unit->castTo<uOm0941>() : nullptr;
    ASSERT_NE(barriers[n], nullptr) << "no barrier at set " << stagetool::kShaftBarrierSetNo[n];
    barriers[n]->mbBreakable = 1;
    barriers[n]->mKeyA = s32(courtyard::kShaftBarrierKeys[n]);
  }
  if (part(courtyard::kShaftBarrierKeys[0]) && part(courtyard::kShaftBarrierKeys[1])) note("both barriers block the way");
  DmgInfo* record = barriers[0]->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  record->Flag = true;
  record->mAttackerKindId = u32(uOm0941::kItemKind) << 24 | uOm0941::kShellIds[0] << 8;
  record->Attribute1 = uOm0941::kBlastFlag;
  record->DmgPoint = 1000;
  record->mpAttacker = player;
  ASSERT_TRUE(runUntil([&] { return placed(stagetool::kShaftBarrierSetNo[0]) == nullptr; }, 60)) << "the blast breaks nothing";
  if (!part(courtyard::kShaftBarrierKeys[0]) && part(courtyard::kShaftBarrierKeys[1])) note("barrier 208 gone, its way open");
  if (placed(stagetool::kShaftBarrierSetNo[1])) note("barrier 209 stands");

  const std::vector<std::string> expected = {"wall 1 on at its unit",
                                             "wall 1 follows its unit",
                                             "wall 1 off",
                                             "platform at the top, guard off",
                                             "platform at the foot, guard on",
                                             "player 0 brought onto the platform",
                                             "rising, players stopped",
                                             "guard on at the start",
                                             "player 0's list camera shows the ride",
                                             "guard off past half way",
                                             "the ride ends with the camera",
                                             "the views put back",
                                             "platform at the top, players free",
                                             "both barriers block the way",
                                             "barrier 208 gone, its way open",
                                             "barrier 209 stands"};
  EXPECT_EQ(journal, expected);
}

// Stage 508's copy: player 0 takes the kick's prompt and lets the first
// push's clock run out (its limit cut short here): he fails, and the kick
// waits again; he takes it once more and mashes, punches and strikes
// through every phase to the end. The partner steps on the cliff's edge and
// hangs from it; player 0 jumps off the ledge. Then the partner stands in
// the stampede barrier's danger zone as shots bring it down: she is marked, thrown to
// the trample floor and dies there (after the barrier's fall ends: her
// death comes 30 frames before her 60-frame motion's end, the barrier's
// fall lasts 24); player 0, outside, lives. The journal: the pieces' actions as the frames
// come, and the deaths.
TEST_F(Greyward5Flow, StageFiveOhEightsKickFailsOnItsClockThenFallsTheCliffAndTheJumpGiveWayAndTheBarrierTramples) {
  ASSERT_TRUE(playSetPieceStage(stagetool::kS508Stage)) << "stage 508 not in play, or the player stays held";
  removeStageEnemies();
  sMessage::get()->closeMessage(0);
  uOm095e_Kick* kick = apptest::findPlacedOfKind<uOm095e_Kick>();
  uOm095d_Stampede* barrier = apptest::findPlacedOfKind<uOm095d_Stampede>();
  uOm095b_Cliff* cliff = apptest::findPlacedOfKind<uOm095b_Cliff>();
  uOm095a_Jump* jump = apptest::findPlacedOfKind<uOm095a_Jump>();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(kick && barrier && cliff && jump && player && partner) << "a piece or a player is missing";
  std::vector<std::string> journal;
  s32 kickAction = kick->mActionNo, barrierAction = barrier->mActionNo, cliffAction = cliff->mActionNo,
      jumpAction = jump->mActionNo;
  bool dead[2] = {};
  mAfterFrame = [&] {
    if (kick->mActionNo != kickAction) journal.push_back("kick " + std::to_string(kick->mActionNo));
    kickAction = kick->mActionNo;
    if (barrier->mActionNo != barrierAction) journal.push_back("barrier " + std::to_string(barrier->mActionNo));
    barrierAction = barrier->mActionNo;
    if (cliff->mActionNo != cliffAction) journal.push_back("cliff " + std::to_string(cliff->mActionNo));
    cliffAction = cliff->mActionNo;
    if (jump->mActionNo != jumpAction) journal.push_back("jump " + std::to_string(jump->mActionNo));
    jumpAction = jump->mActionNo;
    uPlayer* players[2] = {player, partner};
    for (s32 slot = 0; slot < 2; ++slot)
      if (!dead[slot] && players[slot]->isDead()) {
        dead[slot] = true;
        journal.push_back("player " + std::to_string(slot) + " dies");
      }
  };
  const ZeVector3 stand(stagetool::kS508KickX, 0.0f, stagetool::kS508KickZ - stagetool::kS508KickStandOff);
  const auto takePrompt = [&]() -> bool {
    for (u32 i = 0; i < 60; ++i) {
      player->mPos = stand;
      partner->mPos = ZeVector3(1500.0f, 0.0f, 1000.0f);
      if (cActionButton* prompt = promptShowing(kick, uOm095e_Kick::kWaitButton, 0); prompt && prompt->mActive) {
        prompt->execute(0);
        return runUntil([&] { return kick->mActionNo == uOm095e_Kick::kPhasePushA; }, 10);
      }
      frame();
    }
    return false;
  };
  ASSERT_TRUE(takePrompt()) << "the kick's prompt is not offered in its zone, or does not start the push";
  ASSERT_TRUE(runUntil([&] { return player->isEventActionOf(&uOm095e_Kick::cActPlAct::DTI); }, 5))
      << "the push does not take player 0";
  EXPECT_EQ(kick->mABPoint, kick->mABPoint_PushA);
  kick->mLimitTimer = 0.2f;
  ASSERT_TRUE(runUntil([&] { return kick->mActionNo == uOm095e_Kick::kPhaseFailure; }, 30)) << "the clock never runs out";
  ASSERT_TRUE(runUntil([&] { return kick->mActionNo == uOm095e_Kick::kPhaseWait; }, 150)) << "the kick never waits again";
  ASSERT_TRUE(runUntil([&] { return !player->isEventActionRunning(); }, 150)) << "the failure keeps the player";
  ASSERT_TRUE(takePrompt()) << "the kick's prompt does not come back";
  // Each press answers the phase's prompt once it is offered (a phase's
  // prompt comes with its start).
  const auto press = [&](s32 message) -> bool {
    for (u32 i = 0; i < 10; ++i) {
      if (cActionButton* prompt = promptShowing(kick, message, 0); prompt && prompt->mActive) {
        prompt->execute(0);
        frame();
        return true;
      }
      frame();
    }
    return false;
  };
  const auto mash = [&](s32 message, s32 leaving, u32 most) {
    for (u32 n = 0; n < most && kick->mActionNo == leaving; ++n)
      if (!press(message)) return false;
    return kick->mActionNo != leaving;
  };
  ASSERT_TRUE(mash(uOm095e_Kick::kWaitButton, uOm095e_Kick::kPhasePushA, 40)) << "the first push's presses do not lead on";
  ASSERT_TRUE(mash(181, uOm095e_Kick::kPhasePushB, 100)) << "the second push's presses do not lead on";
  ASSERT_TRUE(runUntil([&] { return kick->mActionNo == uOm095e_Kick::kPhasePunch; }, 5));
  for (u32 n = 0; n < 10 && kick->mActionNo != uOm095e_Kick::kPhaseUpper; ++n)
    ASSERT_TRUE(press(183)) << "punch " << n << "'s prompt is not offered";
  ASSERT_EQ(kick->mActionNo, uOm095e_Kick::kPhaseUpper) << "the punches do not lead on";
  ASSERT_TRUE(press(182)) << "the upper's prompt is not offered";
  ASSERT_TRUE(runUntil([&] { return kick->mActionNo == uOm095e_Kick::kPhaseDone; }, 240)) << "the finish never ends";
  EXPECT_TRUE(runUntil([&] { return !player->isEventActionRunning(); }, 30)) << "the finish keeps the player";
  EXPECT_TRUE(partner->isDraw()) << "the partner stays hidden after the finish";

  // The partner steps onto the cliff's edge: it gives way, she slides to
  // its edge and hangs on there, facing back north.
  partner->mPos = ZeVector3(stagetool::kS508CliffX, 0.0f, stagetool::kS508CliffZ);
  ASSERT_TRUE(runUntil([&] { return cliff->mActionNo == uOmS508_Break::kActBreak; }, 30)) << "the edge holds";
  ASSERT_TRUE(runUntil([&] { return partner->isEventActionOf(&uOm095b_Cliff::cActPlCliff::DTI); }, 5))
      << "the edge does not take the partner";
  ASSERT_TRUE(runUntil([&] { return partner->mActionNo == uOm095b_Cliff::kPlActGraspCliff; }, 240))
      << "she never grasps the edge: her action " << partner->mActionNo;
  EXPECT_NEAR(partner->mPos.z, stagetool::kS508CliffZ - stagetool::kS508CliffEdge - 30.0f, 1.0f) << "not at the edge";
  partner->requestAction(0, 0, nullptr, -1, 0);
  // Player 0 takes off from the jump's ledge (its jump started by number):
  // the ledge crumbles away and he lands and is let go.
  ASSERT_TRUE(jump->requestAction(uOmS508_Break::kActBreak, 0, nullptr, -1, 0));
  ASSERT_TRUE(player->startEventAction(&uOm095a_Jump::cActPlJump::DTI, jump, 0, 0));
  ASSERT_TRUE(runUntil([&] { return player->mMotion[0].mMotionNo == uOm095a_Jump::kPlJump; }, 10)) << "no take-off";
  EXPECT_TRUE(runUntil([&] { return !player->isEventActionRunning(); }, 240)) << "the jump keeps player 0";
  EXPECT_TRUE(runUntil([&] { return !jump->isDraw(); }, 120)) << "the ledge never crumbles away";

  // The partner in the barrier's zone, player 0 far outside it.
  player->mPos = ZeVector3(0.0f, 0.0f, 0.0f);
  const auto standInZone = [&] { partner->mPos = ZeVector3(stagetool::kS508BreakX, 0.0f, stagetool::kS508StampedeZ - 300.0f); };
  for (s32 n = 0; n < 2; ++n) {
    standInZone();
    DmgInfo* record = barrier->mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = uOmS508_Break::kLife / 2;
    frame();
    frame();
  }
  ASSERT_TRUE(runUntil([&] { return barrier->mActionNo == uOmS508_Break::kActEnd; }, 240)) << "the barrier never falls";
  EXPECT_TRUE(barrier->testPlayerBit(1)) << "the partner in the zone is not marked";
  EXPECT_FALSE(barrier->testPlayerBit(0));
  EXPECT_TRUE(runUntil([&] { return partner->isDead(); }, 240)) << "the trampled partner lives";
  EXPECT_NEAR(partner->mPos.x, uOm095d_Stampede::kTramplePos.x, 1.0f) << "she is not on the trample floor";
  EXPECT_NEAR(partner->mPos.z, uOm095d_Stampede::kTramplePos.z, 1.0f);
  EXPECT_FALSE(player->isDead());
  mAfterFrame = nullptr;
  const std::vector<std::string> expected = {"kick 2", "kick 1", "kick 0", "kick 2", "kick 3", "kick 4", "kick 5",
                                             "kick 6", "kick 7", "kick 8", "cliff 1",  "cliff 2", "jump 1",
                                             "jump 2", "barrier 1", "barrier 2", "player 1 dies"};
  EXPECT_EQ(journal, expected);
  // The partner's death turned the views to him and holds them there: the
  // camera system outlives the case, and the next case's views would stay
  // off their players' own cameras.
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->endCameraEvent();
}

// Stage 204's river (the chapter table's stage of chapter 2-3): the boat
// waits at Start in the channel south of the yard; the test, as the stage
// script, puts a computer helmsman in slot 2 at the helm and asks for the
// legs 1, 3 and 5. A journal of every frame's leg, moving byte, root place,
// engine value and playing wake shows the route: Start to C, C to E, E to
// End, each leg up the channel and never back, the wake fast at speed and
// the waiting one at the stops, the engine idle at a stop and rising with
// the speed. The deck parts follow the hull with the helmsman aboard and
// hold a player up; player 0 rides the deck, is offered the first beam's
// prompt before it and ducks under it; standing at the second beam (the
// partner's point), he is struck: its sparks (204, 8) and his cry (107).
TEST_F(Greyward5Flow, StageTwoHundredFoursBoatRidesItsLegsWithTheHelmsmanAndTheBeamsCrouchPoints) {
  using Boat = uOm1307_Boat;
  using Point = uOmS204CrouchPoint;
  ASSERT_EQ(cGameInfo::chapterStartRow(7).mArea, stagetool::kRiverStage) << "no chapter starts stage 204";
  ASSERT_TRUE(playSetPieceStage(stagetool::kRiverStage)) << "stage 204 not in play, or the player stays held";
  removeStageEnemies();
  sObjModel* objects = sObjModel::get();
  const auto placedAs = [&]<class T>(s16 setNo, T*) {
    uNoxModel* unit = objects->findBySetNo(u8(stagetool::kRiverGroup), setNo);
    return unit ? unit->castTo<T>() : nullptr;
  };
  Boat* boat = placedAs(stagetool::kRiverBoatSetNo, static_cast<Boat*>(nullptr));
  ASSERT_NE(boat, nullptr) << "the boat is not placed at set 1";
  Point* points[2] = {placedAs(stagetool::kRiverCrouchSetNos[0], static_cast<Point*>(nullptr)),
                      placedAs(stagetool::kRiverCrouchSetNos[1], static_cast<Point*>(nullptr))};
  ASSERT_TRUE(points[0] && points[1]) << "a beam's crouch point is not placed";
  EXPECT_TRUE(points[0]->castTo<uOma011_CrouchPoint>() && points[1]->castTo<uOma012_CrouchPoint>());
  EXPECT_EQ(boat->mActionNo, Boat::kActWaitStart);
  ASSERT_NE(boat->getHelmList(), nullptr) << "the helmsman's list did not load";
  ASSERT_NE(boat->getEngineSound(), nullptr) << "no engine sound: its table did not load";
  const ZeVector3 start = boat->rootPosition();
  EXPECT_NEAR(start.z, stagetool::kRiverStartZ, 1.0f);
  EXPECT_NEAR(start.y, stagetool::kRiverRootY, 1.0f) << "the hull does not float at the water";

  // The helmsman, as the stage script places him, and player 0 on the deck.
  sPlayer* players = sPlayer::get();
  uPlayer* helm = players->createPlayerInSlot(2, 4, 0, 0);
  ASSERT_NE(helm, nullptr) << "no player made in slot 2";
  boat->setDriver(helm);
  runUntil([] { return false; }, 2);
  aStageBase* stage = cFSMOrder::getStageArea();
  ASSERT_NE(stage, nullptr);
  ZeMatrix deck;
  ASSERT_TRUE(sCollision::get()->getPartMatrixByKey(u32(stage->getCollisionSlot(0)), 1, &deck));
  EXPECT_NEAR(deck.m[3].z, boat->rootPosition().z, 0.5f) << "the deck part does not follow the hull";
  EXPECT_NEAR(deck.m[3].y, boat->rootPosition().y + Boat::kDeckRaise, 0.5f);
  uPlayer* rider = players->getPlayer(0);
  ASSERT_NE(rider, nullptr);
  rider->setPosChecked(ZeVector3(stagetool::kRiverStart[0], stagetool::kRiverStart[1] + 40.0f, stagetool::kRiverStart[2]));
  rider->setAngleY(0.0f);
  rider->resetPosition();
  runUntil([] { return false; }, 30);
  const f32 deckY = boat->rootPosition().y + heldModels::kMotorBoatDeck;
  EXPECT_NEAR(rider->mPos.y, deckY, 3.0f) << "the deck does not hold a player up";
  const auto riderAt = [&] {
    const ZeMatrix& m = rider->getJointMatrix(-1);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  };

  struct Line {
    s32 leg;
    u8 moving;
    f32 z, engine;
    s32 wake;
  };
  std::vector<Line> journal;
  // The wake variants whose lists play (a bit each; an ended one fades out
  // for a while).
  const auto wakeOf = [] {
    s32 bits = 0;
    for (u32 n = 0; n < 3; ++n) {
      ZeString path;
      sNoxEffect::EffectKey key;
      key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
      key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
      key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x07;
      key.mWord[sNoxEffect::EffectKey::kNo] = n;
      sNoxEffect::makeEffectPath(path, key);
      if (effectPlaying(path.getText())) bits |= 1 << n;
    }
    return bits;
  };
  bool prompted = false, ducked = false, sparked = false;
  s32 struckAt = -1;
  mAfterFrame = [&] {
    journal.push_back({boat->mLeg, boat->mbMoving, boat->rootPosition().z, boat->getEngineSound()->mCtrlParam, wakeOf()});
    cAction* waiting = points[0]->getAction(Point::kActWait);
    auto* wait = waiting ? waiting->castTo<Point::cActWait>() : nullptr;
    const bool offered = points[0]->mActionNo == Point::kActWait && wait && wait->mPrompt.get() &&
                         wait->mPrompt.get()->mActive;
    prompted = prompted || offered;
    // He presses some 550 short of the beam: down in 24 frames, low for
    // half a second while the beam passes at 14 a frame.
    if (offered && !ducked && riderAt().z > courtyard::kRiverBeamZ[0] - 560.0f) {
      Point::onPress(points[0], 0, 0, 0, 0.0f);
      ducked = true;
    }
    const sNoxSound* sound = sNoxSound::get();
    if (struckAt < 0 && sound && sound->mLastSystemSe == 107) {
      struckAt = s32(journal.size());
      ZeString sparks;
      sNoxEffect::EffectKey key;
      key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
      key.mWord[sNoxEffect::EffectKey::kIdLow] = Point::kSparkStage;
      key.mWord[sNoxEffect::EffectKey::kNo] = Point::kSparkNo;
      sNoxEffect::makeEffectPath(sparks, key);
      sparked = effectPlaying(sparks.getText()) != nullptr;
    }
  };
  sNoxSound::get()->mLastSystemSe = -1;
  for (const s32 leg : {Boat::kActMoveStartC, Boat::kActMoveCE, Boat::kActMoveEEnd}) {
    ASSERT_TRUE(boat->requestAction(leg, 0, nullptr, -1, 0));
    if (leg == Boat::kActMoveStartC) {
      runUntil([] { return false; }, 3);
      EXPECT_TRUE(helm->isEventActionOf(&Boat::cEventActDriving::DTI)) << "the helmsman does not drive";
      EXPECT_EQ(helm->getParent(), boat) << "the helmsman is not at the helm";
    }
    const s32 stop = leg + 1;
    ASSERT_TRUE(runUntil([&] { return leg == Boat::kActMoveEEnd ? uOmSwitch::isMotionEnded(*boat) : boat->mLeg == stop; },
                         600))
        << "leg " << leg << " never arrives (leg " << boat->mLeg << ")";
    runUntil([] { return false; }, 30);
  }
  mAfterFrame = nullptr;
  const f32 stops[4] = {stagetool::kRiverStartZ, stagetool::kRiverCZ, stagetool::kRiverEZ, stagetool::kRiverEndZ};
  EXPECT_NEAR(boat->rootPosition().z, stops[3], 2.0f) << "the boat is not at End";
  // The route's order of legs, each leg's ground gained, never back.
  std::vector<s32> legs;
  f32 top = 0.0f;
  s32 fastFrames = 0, waitWake = 0;
  for (size_t i = 0; i < journal.size(); ++i) {
    const Line& l = journal[i];
    if (legs.empty() || legs.back() != l.leg) legs.push_back(l.leg);
    if (i > 0) {
      EXPECT_GE(l.z, journal[i - 1].z - 0.01f) << "the boat went back at line " << i;
    }
    if (l.leg == 2 || l.leg == 4) {
      EXPECT_NEAR(l.engine, Boat::kEngineIdle, 1e-4f) << "line " << i;
      waitWake += (l.wake & 1) != 0;
    }
    if (l.moving) top = std::max(top, l.engine);
    fastFrames += (l.wake & 4) != 0;
  }
  std::printf("journal %zu lines, engine top %.3f, fast wake %d frames, waiting wake %d, speed %.0f-%.0f\n",
              journal.size(), top, fastFrames, waitWake, boat->mSpeedMin, boat->mSpeedMax);
  std::printf("struck at line %d, boat root z %.0f\n", struckAt, boat->rootPosition().z);
  EXPECT_EQ(legs, (std::vector<s32>{1, 2, 3, 4, 5}));
  for (const s32 stop : {2, 4}) {
    const auto at = std::find_if(journal.begin(), journal.end(), [&](const Line& l) { return l.leg == stop; });
    ASSERT_NE(at, journal.end());
    EXPECT_NEAR(at->z, stops[stop / 2], 2.0f) << "stop " << stop;
  }
  // The fastest stretch: 21 a frame, some 1270 a second, 0.67.
  EXPECT_GT(top, 0.6f) << "the engine note does not rise with the speed";
  EXPECT_LT(top, 1.0f);
  EXPECT_GT(fastFrames, 60) << "the fast wake never plays";
  EXPECT_GT(waitWake, 40) << "no waiting wake at the stops";
  EXPECT_GT(boat->mSpeedMax, 1000.0f);
  EXPECT_LT(boat->mSpeedMin, 300.0f);

  // The first beam's prompt showed before it and he ducked; the second's
  // (the partner's) struck him standing.
  EXPECT_TRUE(prompted) << "no prompt before the first beam";
  EXPECT_TRUE(ducked);
  ASSERT_GE(struckAt, 0) << "the second beam never struck the standing rider";
  const f32 struckZ = journal[size_t(struckAt) - 1].z;
  EXPECT_NEAR(struckZ, courtyard::kRiverBeamZ[1], 400.0f) << "struck away from the second beam";
  EXPECT_TRUE(sparked) << "no sparks (204, 8) at the strike";
  // Still aboard at End: on the deck, between its stern and its bow (the
  // moving floor carries him a little short of the hull's speed, so he
  // comes to stand at the stern's rail).
  std::printf("player 0 at %.0f %.0f %.0f\n", riderAt().x, riderAt().y, riderAt().z);
  EXPECT_GT(riderAt().z, boat->rootPosition().z + heldModels::kMotorBoatStern) << "player 0 did not ride the deck";
  EXPECT_LT(riderAt().z, boat->rootPosition().z + heldModels::kMotorBoatBow);
  EXPECT_NEAR(riderAt().y, boat->rootPosition().y + heldModels::kMotorBoatDeck, 5.0f);
}


// Stage 104's copy of the courtyard, each ending a play of its own and a
// journal of the truck's actions and of what it does to player 0 and the
// story, as the frames come. Player 0 steps into zone 0 across the road's
// north end and the truck drives in; standing then in the barrier zone on
// its way (z -6800), he is run over as it rams on: the run-over action,
// status bit 2, its mask bit, the game's flag 20. A hit on its tank A
// during the drive instead wrecks it at the drive's end: the crash,
// progress 2240, flag 10 down, the broken mark.
class Greyward5TruckFlow : public Greyward5Flow {
protected:
  std::vector<std::string> playTruck(bool shootTank) {
    std::vector<std::string> journal;
    if (!playSetPieceStage(stagetool::kTruckStage)) return {"stage 104 not in play"};
    auto* truck = apptest::findPlacedOfKind<uOm1303_Truck>();
    uPlayer* player = sPlayer::get()->getPlayer(0);
    if (!truck || !player) return {"no truck or no player 0"};
    s32 action = -1;
    bool ranOver = false, crashed = false;
    const auto watch = [&] {
      if (truck->mActionNo != action) journal.push_back("truck action " + std::to_string(action = truck->mActionNo));
      if (!ranOver && player->isEventActionOf(&cActRanOver::DTI)) {
        ranOver = true;
        journal.push_back("player 0 run over");
        if (player->mStatus & uOm1303_Truck::kRunOverStatus) journal.push_back("status bit 2");
        if (truck->mRanOverMask & 1) journal.push_back("mask bit 0");
        if (cNoxMainState::get()->checkGameFlag(uOm1303_Truck::kFlagRamming)) journal.push_back("flag 20 up");
      }
      if (!crashed && (truck->mFlag3 & uOm1303_Truck::kBrokenMark)) {
        crashed = true;
        journal.push_back("broken mark");
        journal.push_back("progress " + std::to_string(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress));
        if (!cNoxMainState::get()->checkGameFlag(uOm1303_Truck::kFlagDriving)) journal.push_back("flag 10 down");
      }
    };
    watch();
    runUntil([&] {
      player->mPos = ZeVector3(stagetool::kTruckX, 0.0f, -3500.0f);
      watch();
      return truck->mActionNo == uOm1303_Truck::kActMain;
    }, 30);
    if (shootTank) {
      // The hit on tank A, as the hit system records a shot on its hit set.
      runUntil([&] {
        if (uOmHitCheck* weak = truck->getWeakA())
          if (DmgInfo* record = weak->mHit.getDmgInfo()) {
            record->Flag = true;
            record->DmgPoint = 10;
            record->mpAttacker = player;
          }
        watch();
        return truck->mbWeakAHit != 0;
      }, 5);
      journal.push_back(truck->mbWeakAHit ? "tank A hit" : "tank A not hit");
    }
    const f32 standZ = shootTank ? -3200.0f : -6800.0f;
    runUntil([&] {
      player->mPos = ZeVector3(stagetool::kTruckX, 0.0f, standZ);
      watch();
      return ranOver || (crashed && truck->isMotionStop());
    }, 900);
    return journal;
  }
};

TEST_F(Greyward5TruckFlow, StageOneHundredFourTruckRunsOverAPlayerInItsWay) {
  const std::vector<std::string> expected = {"truck action 0", "truck action 1", "truck action 2", "player 0 run over",
                                             "status bit 2",   "mask bit 0",     "flag 20 up"};
  EXPECT_EQ(playTruck(false), expected);
}

TEST_F(Greyward5TruckFlow, StageOneHundredFourTruckCrashesWithAHitTank) {
  const std::vector<std::string> expected = {"truck action 0", "truck action 1", "tank A hit",   "truck action 3",
                                             "broken mark",    "progress 2240",  "flag 10 down"};
  EXPECT_EQ(playTruck(true), expected);
}

}  // namespace

// The play camera controller: creation and reset, the choice of the live
// camera, its requests through the filters, the FPS-mode table, the carrier,
// the roll record, the event controller's views and the queries.
#include <gtest/gtest.h>

#include <cmath>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "geometry/ZeGeomMath.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/CameraRequestTestSupport.h"
#include "tests/game/view/camera/PlayCameraTestSupport.h"
#include "tools/model/PlayerSetBuilder.h"

namespace cameractrltest {

constexpr f32 kFrame = 1.0f / 60.0f;

// What a callback entry asks for, and how often it ran.
using Source = cameratest::RequestSource;
using cameratest::fillRequest;

// The result is handed to addCallback by address, and the controller reads it again on later
// frames. It must stay alive while its entry is in use, and a test can change the request
// meanwhile. Tracking defaults to 0, so the lag adds no delay and only a blend keeps the view off
// its aim.
Source viewFrom(const ZeVector3& eye, const ZeVector3& target, u8 blend, f32 seconds, f32 tracking = 0.0f) {
  Source s;
  s.mRequest.mEye = eye;
  s.mRequest.mTarget = target;
  s.mRequest.mbBlend = blend;
  s.mRequest.mBlendSec = seconds;
  s.mRequest.mTracking = tracking;
  return s;
}

// A pawn that players can stand on.
class tCarrier : public uPawn {
  ZE_DTI_DECLARE(tCarrier)
};
ZE_DTI_DEFINE(tCarrier, uPawn, 0, 0)

// The player rig's world with player 0 (a local pad player) and its controller.
struct PlayController : cameratest::PlayerCamera {
  void SetUp() override {
    PlayerCamera::SetUp();
    pads()->mInputKind = sNoxPad::kInputPad;
  }
  static sNoxPad* pads() { return sNoxPad::get(); }
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) camera->update(kFrame);
  }
};

TEST(PlayControllerCreation, ANullPlayerMakesNoneAndTheResetGivesItsTable) {
  EXPECT_EQ(uCameraCtrl::create(nullptr, nullptr), nullptr);
  uCameraCtrl camera;
  // The fields get values that differ from the ones the reset must leave, so a field the reset
  // misses shows up in the table below.
  camera.mbSuspended = camera.mbFadeHold = camera.mbListCameraActive = true;
  camera.mNormalParamIndex = 4;
  camera.mAimParamIndex = 16;
  camera.mAreaNo = 5;
  camera.mPriority = 8;
  camera.mHitKind = 2;
  camera.mpLive = &camera.mCallback;
  camera.mQuake.addQuake({});
  ZeMatrix at = ZeMatrix::rotationY(0.5f);
  at.m[3] = ZeVector4(100, 0, 50, 1);
  camera.resetCameras(at, ZeVector3(0, 1, 0));
  struct Check {
    const char* what;
    bool ok;
  };
  const Check checks[] = {
      {"not suspended", !camera.mbSuspended},
      {"no fade hold", !camera.mbFadeHold},
      {"no list camera", !camera.mbListCameraActive && !camera.mbListCameraStarted && !camera.mbListCameraEnded},
      {"shoulder camera live", camera.mpLive == &camera.mQFPS && camera.mpPrevLive == &camera.mQFPS},
      {"shoulder camera base", camera.getLiveCamera() == &camera.mQFPS},
      {"normal index 0", camera.mNormalParamIndex == 0 && camera.mNormalParamIndexOld == 0},
      {"aim index 12", camera.mAimParamIndex == 12 && camera.mAimParamIndexOld == 12},
      {"no area", camera.mAreaNo == -1 && camera.mAreaOld == -1},
      {"hit kind -1", camera.mHitKind == -1},
      {"priority 0", camera.mPriority == 0},
      {"see-through", camera.mbSeeThrough[0] && camera.mbSeeThrough[1] && camera.mbRaise},
      {"no carrier", !camera.mbCarrierValid && camera.mCarrierPos == ZeVector3()},
      {"no quake", camera.mQuake.mSlot[0].mState == uCameraCtrl::QuakeFilter::kFree},
      {"initial", camera.mbInitial},
      {"rolling", camera.mbRolling},
      {"shoulder camera at the matrix", camera.mQFPS.mParentMtx.m[3].x == 100.0f},
      {"lag on its aims", camera.mLAG1.mCameraPos == camera.mQFPS.mCameraAim},
      {"blend idle on the aims", !camera.mLERP.isBlending() && camera.mLERP.mCameraPos == camera.mQFPS.mCameraAim},
  };
  for (const Check& c : checks) EXPECT_TRUE(c.ok) << c.what;
  // The first frame after the reset is a cut: no lag.
  camera.update(kFrame);
  EXPECT_EQ(camera.mCameraPos, camera.mQFPS.mCameraAim);
}

TEST(PlayControllerCreation, TrackingAndJiggleAreOneValueForAllControllers) {
  uCameraCtrl a, b;
  ZePropertyList la, lb;
  a.registerProperties(&la);
  b.registerProperties(&lb);
  for (const char* name : {"trackingParam", "jiggleParam"}) {
    const ZeProperty* pa = la.findByName(name);
    const ZeProperty* pb = lb.findByName(name);
    ASSERT_TRUE(pa && pb) << name;
    // Both controllers publish the same address, so writing through one controller's property list
    // changes the value for the other as well.
    EXPECT_EQ(pa->mpValue, pb->mpValue) << name;
  }
  EXPECT_EQ(uCameraCtrl::sTrackingParam, 0.8f);
  EXPECT_EQ(uCameraCtrl::sJiggleParam, 2.5f);
  for (const char* name : {"mLERP", "mLAG1", "mQuake", "mQFPS", "mAnim", "mWep", "mMot", "mVeh", "mCallback", "mbRolling"})
    EXPECT_NE(la.findByName(name), nullptr) << name;
}

TEST_F(PlayController, TheCreatedControllerIsThePlayersInTheCameraLine) {
  EXPECT_TRUE(camera->isFix());
  EXPECT_EQ(camera->getMoveLine(), uCameraCtrl::kMoveLine);
  EXPECT_EQ(camera->mpParent.get(), player);
  EXPECT_EQ(camera->mQFPS.mpParent.get(), player);
  EXPECT_EQ(camera->mCallback.mpParent.get(), player);
  EXPECT_EQ(camera->mWep.mpParent.get(), player);
  EXPECT_EQ(camera->getParamResource(), player->mAHCamera[0].get());
  // A local player's view shows its controller.
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_EQ(sNoxCamera::get()->getViewportCamera(u32(view)), camera);
  // The player's first camera set holds the shoulder camera's own poses.
  frames(1);
  EXPECT_EQ(camera->mQFPS.mpNormalPose[1]->mCameraOfs, ZeVector3(-47, 164, -107));
}

// By path: the camera list the tree holds there becomes the parameter
// resource; a path the tree lacks, or none, gives a controller without one,
// and a null player none at all.
TEST_F(PlayController, CreatedByPathHoldsTheListOfThatPath) {
  cResource* held = player->mAHCamera[0].get();
  ASSERT_NE(held, nullptr);
  uCameraCtrl* byPath = uCameraCtrl::createByPath(player, held->getPath());
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byPath->getParamResource(), held);
  EXPECT_EQ(byPath->mpParent.get(), player);
  EXPECT_EQ(byPath->getMoveLine(), uCameraCtrl::kMoveLine);
  uCameraCtrl* missing = uCameraCtrl::createByPath(player, "pawn\\pl\\pl00\\soft\\no_such_list");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getParamResource(), nullptr);
  uCameraCtrl* none = uCameraCtrl::createByPath(player, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getParamResource(), nullptr);
  EXPECT_EQ(uCameraCtrl::createByPath(nullptr, held->getPath()), nullptr);
  // A successful call makes a further controller beside the fixture's own, so the test releases
  // its three. The call with a null player returned nothing to release.
  for (uCameraCtrl* c : {byPath, missing, none}) c->release();
}

// ---- The camera parameter sets read from the player's camera lists

// A camera list read from bytes; null when they do not load.
rAHCamera* cameraListFrom(const std::vector<u8>& bytes) {
  std::vector<u8> copy = bytes;
  ZeMemoryStream stream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  // On success the caller owns one reference and drops it with release(); a list that failed to
  // load has been given to nobody and is deleted here.
  auto* list = new rAHCamera;
  if (list->load(&stream)) return list;
  delete list;
  return nullptr;
}

// Saving and loading again puts edited values through the stored form, so a test sees what a list
// read from bytes would give. A failed save returns no bytes.
std::vector<u8> bytesOf(rAHCamera& list) {
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}

// The comparison is exact, without a tolerance, since the values are carried over and not
// computed. A pose's mSpare holds the roll of a list point.
bool samePose(const uCameraQFPS::Pose& a, const uCameraQFPS::Pose& b) {
  return a.mCameraOfs == b.mCameraOfs && a.mTargetOfs == b.mTargetOfs && a.mSpare == b.mSpare && a.mFov == b.mFov;
}

// Hands the controller a list and lets it go: the controller's reference is
// the only one left.
void holdOnly(uCameraCtrl& camera, rAHCamera* list) {
  // The controller has to take its reference before the test drops its own; the other way round
  // the list could be destroyed while it is being handed over. A null list skips the release.
  camera.setParamResource(list);
  if (list) list->release();
}

TEST(PlayerCameraSets, TheWrittenSetHoldsTheBuiltInPosesAtTheNormalAndReadyEntries) {
  rAHCamera* list = cameraListFrom(playerBuild::cameraSet(0));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->getCameraNum(), playerBuild::kCameraEntryNum);
  for (u32 entry = 0; entry < playerBuild::kCameraEntryNum; ++entry) {
    const AHCameraInfo* info = list->getInfo(entry);
    ASSERT_NE(info, nullptr) << "entry " << entry;
    // Entries 0 to 7 hold the normal poses, 8 to 11 are empty, and from 12 on come the ready
    // poses. A null here stands for an entry without points and also keeps the loop below from
    // running.
    const uCameraQFPS::Pose* poses = entry < 8 ? uCameraQFPS::kNormalPoses : entry >= 12 ? uCameraQFPS::kReadyPoses : nullptr;
    ASSERT_EQ(info->getSequenceNum(), poses ? 3u : 0u) << "entry " << entry;
    for (u32 i = 0; poses && i < 3; ++i) {
      const CameraSequenceInfo::Values* point = info->getSequence(i);
      ASSERT_NE(point, nullptr);
      EXPECT_TRUE(samePose({point->mCamera, point->mTarget, point->mRoll, point->mFov}, poses[i]))
          << "entry " << entry << " point " << i;
    }
  }
  list->release();
}

TEST_F(PlayController, TheShoulderCameraTakesItsPosesFromTheHeldSetAndFollowsAChangedValue) {
  // A written set with one value changed: the ready set's level fov at entry
  // 12 and the normal set's level eye at entry 0.
  rAHCamera* written = cameraListFrom(playerBuild::cameraSet(0));
  ASSERT_NE(written, nullptr);
  // Entries 12 and 0 are the aim and normal indices a reset gives, so the controller reads these
  // two without further setup. getSequence returns a const point; the cast lets the test edit a
  // list that it alone holds.
  auto* level = const_cast<CameraSequenceInfo::Values*>(written->getInfo(12)->getSequence(1));
  level->mFov = 30.0f;
  auto* eye = const_cast<CameraSequenceInfo::Values*>(written->getInfo(0)->getSequence(1));
  eye->mCamera = ZeVector3(-40, 170, -120);
  eye->mRoll = 0.25f;
  rAHCamera* changed = cameraListFrom(bytesOf(*written));
  written->release();
  ASSERT_NE(changed, nullptr);
  holdOnly(*camera, changed);
  frames(1);
  EXPECT_EQ(camera->mQFPS.mpNormalPose[1]->mCameraOfs, ZeVector3(-40, 170, -120));
  EXPECT_EQ(camera->mQFPS.mpNormalPose[1]->mSpare, 0.25f);
  EXPECT_EQ(camera->mQFPS.mpReadyPose[1]->mFov, 30.0f);
  EXPECT_TRUE(samePose(*camera->mQFPS.mpNormalPose[0], uCameraQFPS::kNormalPoses[0]));
  // The level pose is the eye on screen: the player looks level.
  const ZeMatrix toPlayer = ZeGeomMath::inverse(camera->mQFPS.mParentMtx);
  // The inverse of the parent matrix takes the eye from world space back to the player's axes,
  // where it can be compared with the offset in the list whichever way the player stands.
  const ZeVector3 local = ZeGeomMath::transformPoint(camera->mQFPS.mCameraAim, toPlayer);
  EXPECT_NEAR(local.x, -40.0f, 0.5f);
  EXPECT_NEAR(local.z, -120.0f, 0.5f);
}

TEST_F(PlayController, AnEntryMissingOrOfFewerThanThreePointsKeepsTheLastSets) {
  // Entry 0 of the first list has a normal set of its own.
  rAHCamera* first = cameraListFrom(playerBuild::cameraSet(0));
  ASSERT_NE(first, nullptr);
  // 50 marks the normal set: an untouched one has 45, so later checks can tell a kept set from one
  // that was read again.
  const_cast<CameraSequenceInfo::Values*>(first->getInfo(0)->getSequence(0))->mFov = 50.0f;
  const_cast<CameraSequenceInfo::Values*>(first->getInfo(13)->getSequence(2))->mFov = 55.0f;
  holdOnly(*camera, first);
  camera->mAimParamIndex = 13;
  frames(1);
  ASSERT_EQ(camera->mQFPS.mpNormalPose[0]->mFov, 50.0f);
  ASSERT_EQ(camera->mQFPS.mpReadyPose[2]->mFov, 55.0f);

  // The second list's entry 0 has two points and its entry 13 is cut short
  // too; entries 8-11 hold none and entry 40 is past the count.
  rAHCamera* second = cameraListFrom(playerBuild::cameraSet(0));
  ASSERT_NE(second, nullptr);
  for (u32 entry : {0u, 13u}) {
    ZeArray& points = second->getInfo(entry)->Array;  // owning: the point is destroyed
    points.eraseAt(2);
  }
  rAHCamera* reloaded = cameraListFrom(bytesOf(*second));
  second->release();
  ASSERT_NE(reloaded, nullptr);
  ASSERT_EQ(reloaded->getInfo(0)->getSequenceNum(), 2u);
  // Handing the second list over releases the first: the sets the shoulder
  // camera points at are the controller's copies, never the list's points.
  holdOnly(*camera, reloaded);
  // The pairs go through the ways an entry can fail to give a set: two points instead of three, no
  // points, an index past the end of the list and a negative index. The copies with 50 and 55 must
  // stay in all four.
  const struct {
    s32 mNormal, mAim;
  } cases[] = {{0, 13}, {9, 11}, {40, 40}, {-1, -1}};
  for (const auto& c : cases) {
    camera->mNormalParamIndex = c.mNormal;
    camera->mAimParamIndex = c.mAim;
    frames(2);
    EXPECT_EQ(camera->mQFPS.mpNormalPose[0]->mFov, 50.0f) << c.mNormal;
    EXPECT_EQ(camera->mQFPS.mpReadyPose[2]->mFov, 55.0f) << c.mAim;
  }
  // A full entry of the held list is read again.
  camera->mNormalParamIndex = 1;
  // Entry 1 was not shortened and has the written fov of 45, so the normal set changes again. The
  // aim index is still the -1 of the last case.
  frames(1);
  EXPECT_EQ(camera->mQFPS.mpNormalPose[0]->mFov, 45.0f);
}

TEST_F(PlayController, ACallbackWinsOnlyAboveTheAreaPriority) {
  struct Case {
    u32 callback, area;
    bool wins;
  };
  // The callback must be strictly above the area: 8 against 8 loses and 3 against 2 wins, so a
  // callback of priority 0 cannot win. The 0xFFFFFFFF row would fail with a signed comparison,
  // where that value reads as -1.
  const Case cases[] = {{8, 8, false}, {8, 2, true}, {1, 0, true}, {0, 0, false}, {3, 2, true}, {0xFFFFFFFFu, 8, true}};
  for (const Case& c : cases)
    EXPECT_EQ(uCameraCtrl::callbackWins(c.callback, c.area), c.wins) << c.callback << " " << c.area;
  // Without a stage camera list any entry of priority 1 or more takes the view.
  Source s = viewFrom(ZeVector3(0, 500, 0), ZeVector3(0, 500, 100), 1, 0.0f);
  const uCameraCallback::Handle entry = camera->addCallback(&fillRequest, &s, 1);
  frames(1);
  EXPECT_EQ(camera->getLiveCamera(), &camera->mCallback);
  EXPECT_EQ(camera->mPriority, 1u);
  EXPECT_EQ(camera->mCameraPos, ZeVector3(0, 500, 0)) << "entering by a cut";
  camera->removeCallback(entry);
  frames(1);
  EXPECT_EQ(camera->getLiveCamera(), &camera->mQFPS);
}

TEST_F(PlayController, BlendRequestsOfNoTimeStartNothingAndCutsTellTheViews) {
  sNoxCamera* cameras = sNoxCamera::get();
  const s32 view = cameras->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  frames(2);
  // A half-second blend in.
  Source s = viewFrom(ZeVector3(0, 500, 0), ZeVector3(0, 500, 100), 1, 0.5f);
  const uCameraCallback::Handle entry = camera->addCallback(&fillRequest, &s, 8);
  frames(1);
  EXPECT_TRUE(camera->mLERP.isBlending());
  EXPECT_NE(camera->mCameraPos, ZeVector3(0, 500, 0));
  // The entry is asked again on later frames, so its wish for a blend is withdrawn once the blend
  // runs. Forty frames are about 0.67 s, longer than the half second, so the view has arrived by
  // then.
  s.mRequest.mbBlend = 0;
  frames(40);
  EXPECT_FALSE(camera->mLERP.isBlending());
  EXPECT_NEAR(camera->mCameraPos.y, 500.0f, 1e-2f);
  // No frame runs between this removal and the next entry, so the shoulder camera does not take
  // the view back in between, and the one cut counted below belongs to the new entry.
  camera->removeCallback(entry);
  // The same with no time: no blend, a cut, and the views showing it hear of it.
  const u32 cuts = cameras->mCutCount[view];
  Source cut = viewFrom(ZeVector3(0, 900, 0), ZeVector3(0, 900, 100), 1, 0.0f);
  camera->addCallback(&fillRequest, &cut, 8);
  frames(1);
  EXPECT_FALSE(camera->mLERP.isBlending());
  EXPECT_EQ(camera->mCameraPos, ZeVector3(0, 900, 0));
  EXPECT_EQ(cameras->mCutCount[view], cuts + 1);
  // takeViewCut clears what it reports: the first call tells of the cut, and a second one without
  // a frame in between finds none.
  EXPECT_TRUE(cameras->takeViewCut(u32(view)));
  EXPECT_FALSE(cameras->takeViewCut(u32(view)));
}

TEST_F(PlayController, TheAreaCameraHandsOverToACallbackWithoutABlend) {
  frames(1);
  // The area camera is made live by hand, as this test sets up no area. The request asks for a
  // blend of 0.5 s, which does start when coming from the shoulder camera; coming from mAnim it
  // has to be ignored.
  camera->mpLive = &camera->mAnim;
  Source s = viewFrom(ZeVector3(0, 500, 0), ZeVector3(0, 500, 100), 1, 0.5f);
  camera->addCallback(&fillRequest, &s, 8);
  frames(1);
  EXPECT_EQ(camera->getLiveCamera(), &camera->mCallback);
  EXPECT_FALSE(camera->mLERP.isBlending());
}

TEST_F(PlayController, FpsModeFollowsTheControlTypeTable) {
  cGameSys* game = sInfoMan::env().mpGameSys;
  ASSERT_NE(game, nullptr);
  cSystemInfo::Live& user = sInfoMan::get()->getLiveSystemInfo().mLive;
  struct Case {
    const char* name;
    u8 input;
    s32 controlType, keyboardStyle;
    s32 normalIndex;
    u8 ready;
    bool fps;
    f32 offset;
  };
  // FPS mode is on for pad types 2 and 3 and for a keyboard with mouse look. Ready mode turns it
  // off in the pad type 3 row, and the cover indices 3 and 4 turn it off for pad and keyboard.
  // Only the key look row expects a ready camera offset, -70.
  const Case cases[] = {
      {"pad type 0", sNoxPad::kInputPad, 0, 0, 0, 0, false, 0},
      {"pad type 1", sNoxPad::kInputPad, 1, 0, 0, 0, false, 0},
      {"pad type 2", sNoxPad::kInputPad, 2, 0, 0, 0, true, 0},
      {"pad type 3", sNoxPad::kInputPad, 3, 0, 0, 0, true, 0},
      {"pad type 3 aiming", sNoxPad::kInputPad, 3, 0, 0, 1, false, 0},
      {"pad type 2 cover", sNoxPad::kInputPad, 2, 0, 3, 0, false, 0},
      {"keyboard mouse look", sNoxPad::kInputKeyboardMouse, 0, 0, 0, 0, true, 0},
      {"keyboard key look", sNoxPad::kInputKeyboardMouse, 0, 1, 0, 0, false, -70},
      {"keyboard cover", sNoxPad::kInputKeyboardMouse, 0, 0, 4, 0, false, 0},
  };
  for (const Case& c : cases) {
    pads()->mInputKind = c.input;
    game->setControlType(0, c.controlType);
    user.mWordD = c.keyboardStyle;
    camera->mNormalParamIndex = c.normalIndex;
    camera->mQFPS.mbReadyMode = c.ready;
    frames(1);
    EXPECT_EQ(camera->mLAG1.mbFpsMode, c.fps) << c.name;
    EXPECT_EQ(camera->mQFPS.mbStickPlayMode != 0, c.fps) << c.name;
    EXPECT_EQ(camera->mQFPS.mReadyCameraOfsLength, c.offset) << c.name;
    EXPECT_EQ(camera->mQFPS.mbYawLimit != 0, c.normalIndex == 3 || c.normalIndex == 4) << c.name;
  }
  // The cover and aim indices drop the override sets.
  const uCameraQFPS::Pose set[3] = {};
  struct Drop {
    s32 normal, aim;
    u8 ready;
    bool normalKept, aimKept;
  };
  // Normal index 3 drops the normal set, aim index 15 or 16 the ready set. Aim index 13 drops the
  // ready set only while ready mode is on, which the last two rows tell apart.
  const Drop drops[] = {{3, 12, 0, false, true}, {0, 15, 0, true, false}, {0, 16, 0, true, false},
                        {0, 13, 1, true, false}, {0, 13, 0, true, true}};
  for (const Drop& d : drops) {
    camera->mQFPS.overrideNormalPoses(&set[0], &set[1], &set[2]);
    camera->mQFPS.overrideReadyPoses(&set[0], &set[1], &set[2]);
    camera->mNormalParamIndex = d.normal;
    camera->mAimParamIndex = d.aim;
    camera->mQFPS.mbReadyMode = d.ready;
    // 7 is a marker for the last area. Dropping either override also puts it back to -1; when both
    // are kept it stays.
    camera->mAreaOld = 7;
    frames(1);
    EXPECT_EQ(camera->mQFPS.mbNormalPoseOver != 0, d.normalKept) << d.normal << " " << d.aim;
    EXPECT_EQ(camera->mQFPS.mbReadyPoseOver != 0, d.aimKept) << d.normal << " " << d.aim;
    EXPECT_EQ(camera->mAreaOld, d.normalKept && d.aimKept ? 7 : -1) << d.normal << " " << d.aim;
  }
}

TEST_F(PlayController, ACarriersMoveCarriesTheBlendAndTheLag) {
  tCarrier carrier;
  carrier.setState(cUnit::kStateActive);
  player->setParentUnit(&carrier);
  player->mParentNo = -1;
  frames(2);
  EXPECT_TRUE(camera->mbCarrierValid);
  // A blend runs while the carrier moves 30 along x in one frame.
  Source s = viewFrom(ZeVector3(0, 500, 0), ZeVector3(0, 500, 100), 1, 1.0f);
  camera->addCallback(&fillRequest, &s, 8);
  frames(1);
  ASSERT_TRUE(camera->mLERP.isBlending());
  const ZeVector3 blendBefore = camera->mLERP.mCameraPos;
  const ZeVector3 lagBefore = camera->mLAG1.mCameraPos;
  carrier.mWorldMat.m[3].x += 30.0f;
  camera->mLAG1.setFollow(1.0f);
  s.mRequest.mbBlend = 0;
  camera->update(0.0f);  // no time: only the carrier moves them
  // Blend and lag keep their view in world space from frame to frame. Unless they are shifted by
  // the carrier's own 30, they would trail behind a moving platform even while the player stands
  // still on it.
  EXPECT_NEAR(camera->mLERP.mCameraPos.x - blendBefore.x, 30.0f, 1e-3f);
  EXPECT_NEAR(camera->mLAG1.mCameraPos.x - lagBefore.x, 30.0f, 1e-3f);
  // The carrier lives on this test's stack while the player belongs to the fixture, so it is
  // detached first, and one more frame lets the controller drop its carrier record.
  player->setParentUnit(nullptr);
  frames(1);
  EXPECT_FALSE(camera->mbCarrierValid);
}

TEST_F(PlayController, TheRollRecordTurnsTheViewUnlessRollingIsOffOrTheWeaponCameraIsLive) {
  // sRoll is static and shared by all controllers, so it is saved here and put back at the end.
  // The checks in between are EXPECTs, which do not leave the test early, so the last line is
  // reached.
  uCameraCtrl::RollRecord saved = uCameraCtrl::sRoll;
  uCameraCtrl::sRoll.mEnabled = 1;
  uCameraCtrl::sRoll.mAxis = ZeVector3(0, 0, 1);
  uCameraCtrl::sRoll.mAngle = 0.3f;
  frames(1);
  const f32 rolled = std::fabs(camera->mCameraUp.x);
  EXPECT_GT(rolled, 0.1f);
  EXPECT_NEAR(camera->mCameraUp.dot(camera->mTargetPos - camera->mCameraPos), 0.0f, 1e-2f);
  EXPECT_NE(camera->mCameraUp, camera->mQuake.mCameraUp) << "rolled after the quake filter";
  camera->mbRolling = false;
  frames(1);
  EXPECT_EQ(camera->mCameraUp, camera->mQuake.mCameraUp);
  camera->mbRolling = true;
  player->mAimRayOrigin = ZeVector3(0, 150, 0);
  player->mAimRayEnd = ZeVector3(0, 150, 3000);
  camera->mWep.startFromPlayer(0, 0);
  camera->addCallback(&uCameraWep::callback, &camera->mWep, uCameraWep::kPriority);
  // The weapon camera asks for nothing without a weapon in hand; the entry
  // still makes it live.
  frames(1);
  EXPECT_TRUE(camera->mbWeaponCameraLive);
  // Rolling is on again at this point, so the unrolled up comes from the weapon camera being live
  // and not from mbRolling.
  EXPECT_EQ(camera->mCameraUp, camera->mQuake.mCameraUp);
  uCameraCtrl::sRoll = saved;
}

TEST(PlayControllerEvents, APlayerlessControllerTakesEveryViewAndGivesThemBack) {
  sNoxCamera cameras;
  uCameraCtrl event, shown;
  cameras.setView(0, &shown, true);
  cameras.setView(1, &shown, true);
  Source s = viewFrom(ZeVector3(0, 0, 0), ZeVector3(0, 0, 100), 1, 0.0f);
  // The event controller is not given to a view by hand: adding its entry puts it in place of the
  // cameras the views had, and removing that entry restores them. getCamStack is 0 while the views
  // are taken and -1 once they are given back.
  const uCameraCallback::Handle entry = event.addCallback(&fillRequest, &s, 8);
  EXPECT_NE(entry, 0u);
  EXPECT_EQ(cameras.getCamStack(), 0);
  EXPECT_EQ(cameras.getViewportCamera(0), &event);
  EXPECT_EQ(cameras.getViewportCamera(1), &event);
  EXPECT_EQ(cameras.getViewportCamera(2), nullptr) << "a view without a camera stays empty";
  event.removeCallback(entry);
  EXPECT_EQ(cameras.getCamStack(), -1);
  EXPECT_EQ(cameras.getViewportCamera(0), &shown);
  cameras.mbLayoutHold = 1;
  event.removeCallback(event.addCallback(&fillRequest, &s, 8));
  EXPECT_EQ(cameras.getViewportCamera(0), &shown) << "held: the views stay as given back";
}

TEST_F(PlayController, TheMixStopBitHoldsTheThirdPass) {
  cNoxMainState* state = cNoxMainState::get();
  ASSERT_NE(state, nullptr);
  frames(1);
  camera->mHitKind = 3;
  const u32 word = state->getStopFlag(cNoxMainState::kStopMix);
  state->mStopFlag[cNoxMainState::kStopMix] = word | uCameraCtrl::kStopCameras;
  // A marker position: a pass that runs replaces it, a stopped one leaves it. mHitKind works the
  // same way with its 3, since a pass that runs sets it back to -1.
  camera->mCameraPos = ZeVector3(1, 2, 3);
  camera->moveLast();
  EXPECT_EQ(camera->mCameraPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(camera->mHitKind, 3);
  state->mStopFlag[cNoxMainState::kStopMix] = word;
  camera->moveLast();
  EXPECT_NE(camera->mCameraPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(camera->mHitKind, -1);
}

TEST_F(PlayController, TheQueriesReadTheLiveCameraAndItsTopEntry) {
  player->mCloseUpCamera = 6;
  Source other = viewFrom(ZeVector3(0, 0, 0), ZeVector3(0, 0, 100), 0, 0.0f);
  struct Case {
    const char* name;
    u32 priority;
    void* data;
    bool listActive;
    bool qfps, prio4, owner, fade;
    u8 mode;
  };
  // The owner query needs both priority 4 and the player as the entry's data: with &other it is
  // false, and at priority 5 it is false although the data is the player. The fade is held for an
  // active list camera or a priority 4 entry. The mode is the player's mCloseUpCamera, 6, while
  // the owner camera is live and 0 in the other rows.
  const Case cases[] = {
      {"shoulder camera", 0, nullptr, false, true, false, false, false, 0},
      {"list camera", 0, nullptr, true, true, false, false, true, 0},
      {"state camera of the player", 4, player, false, false, true, true, true, 6},
      {"state camera of another", 4, &other, false, false, true, false, true, 0},
      {"event camera", 5, player, false, false, false, false, false, 0},
  };
  // An entry whose data is the player itself; its function asks for a plain view.
  auto plain = [](void*, uCameraCallback::Request* out) {
    out->mTarget = ZeVector3(0, 0, 100);
    return s32(0);
  };
  for (const Case& c : cases) {
    uCameraCallback::Handle entry = 0;
    // fillRequest reads its data as a Source, so it is paired only with &other; an entry whose
    // data is the player gets plain, which ignores it. The + turns the lambda into a function
    // pointer, which gives both branches one type.
    if (c.priority) entry = camera->addCallback(c.data == &other ? &fillRequest : +plain, c.data, c.priority);
    camera->mbListCameraActive = c.listActive;
    frames(1);
    EXPECT_EQ(camera->isQFPSLive(), c.qfps) << c.name;
    EXPECT_EQ(camera->isCallbackPriority4Live(), c.prio4) << c.name;
    EXPECT_EQ(camera->isOwnerCameraLive(), c.owner) << c.name;
    EXPECT_EQ(camera->isFadeHeld(), c.fade) << c.name;
    EXPECT_EQ(camera->getOwnerCameraMode(), c.mode) << c.name;
    if (entry) camera->removeCallback(entry);
    camera->mbListCameraActive = false;
    // A frame without an entry or a list camera returns the view to the shoulder camera, so a case
    // does not begin with the last one's state.
    frames(1);
  }
}

}  // namespace cameractrltest

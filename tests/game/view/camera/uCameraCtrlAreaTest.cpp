// The play camera controller's area and list cameras: the search passes,
// the direction window, the entry types, the list cameras and the stage
// list's switches, on lists built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm08be.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/pad/sNoxPad.h"
#include "core/io/ZeMemoryStream.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/PlayCameraTestSupport.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageAreaCameras.h"
#include "tools/stage/StageWriter.h"

namespace cameraareatest {

// Frame time handed to update() by the tests that run the whole controller; the others call
// updateAreaCamera() or applyAreaCamera() directly, so one step can be checked alone.
constexpr f32 kFrame = cameratest::PlayerCamera::kFrame;
constexpr f32 kPi = 3.14159265f;
using Point = CameraSequenceInfo::Values;

// Eye and target share the x argument, which therefore tells the tests which point of an entry was
// applied: point(4) gives an eye at (4, 0, -100) and a target at (4, 50, 0). The target's fixed
// height of 50 also turns up in the additive check of type 5.
Point point(f32 eyeX, f32 eyeY = 0, f32 fov = 0, f32 time = 0) {
  Point p;
  p.mCamera = {eyeX, eyeY, -100};
  p.mTarget = {eyeX, 50, 0};
  p.mFov = fov;
  p.mTime = time;
  return p;
}

// Returns a bare allocation centred at height 0, where place() puts the player. Ownership passes
// to whatever takes it: makeList() through an EntryPlan, or the test itself, which then has to
// delete it.
AHShapeSphere* sphereAt(f32 x, f32 z, f32 radius) {
  auto* s = new AHShapeSphere;
  s->mCenterPos = {x, 0, z};
  s->mRadius = radius;
  return s;
}

// One entry of the list: its type, blend, flags and points, its area one
// shape (or none), numbered by its position unless `no` says otherwise.
struct EntryPlan {
  u32 type = 1;
  // Taken over by makeList(), so a plan with a shape can be built into a list only once. Null
  // leaves the area empty, for entries reached by number instead of by the search.
  AreaHitShape* shape = nullptr;
  u32 attr = 0;
  std::vector<Point> points = {point(1), point(2), point(3)};
  f32 inter = 0.0f;
  s32 no = -1;
  // One bit per player slot. The default admits slots 0 to 3, while 0x2 leaves out slot 0, the
  // player these tests move.
  u32 target = 0xF;
  bool withArea = true;
};

// Builds the list as nested heap objects, each handed to its parent, and returns it with the
// creator's reference still held; the caller has to release that one.
rAHCamera* makeList(const std::vector<EntryPlan>& plans) {
  auto* list = new rAHCamera;
  for (const EntryPlan& plan : plans) {
    auto* element = new AHCameraElement;
    auto* info = new AHCameraInfo;
    info->Id = plan.type;
    info->Inter = plan.inter;
    for (const Point& p : plan.points) {
      auto* seq = new CameraSequenceInfo;
      seq->mValues = p;
      info->Array.push(seq);
    }
    element->setInfo(info);
    if (plan.withArea) {
      auto* area = new AHCameraArea;
      // The count is read before addElement(), so it equals the index this entry is about to get.
      area->No = plan.no >= 0 ? plan.no : s32(list->getCameraNum());
      area->Attr = plan.attr;
      area->Target = plan.target;
      if (plan.shape) area->Array.push(plan.shape);
      element->setArea(area);
    } else {
      // Without an area nothing else takes the shape, so it is deleted here; deleting null does
      // nothing.
      delete plan.shape;
    }
    list->addElement(element);
  }
  return list;
}

struct AreaCameras : cameratest::PlayerCamera {
  void SetUp() override {
    PlayerCamera::SetUp();
    place(0, 0);
  }
  // The stage list belongs to the controller class, not to this fixture, so it would otherwise
  // carry over into the next test, and BadEntriesAnswerNothing starts by expecting no list.
  void TearDown() override { uCameraCtrl::releaseStageCameraList(); }
  // The list becomes the stage's; the stage list's reference is the only one.
  void useList(const std::vector<EntryPlan>& plans) {
    rAHCamera* list = makeList(plans);
    uCameraCtrl::setStageCameraList(list);
    list->release();
  }
  // Moves the player without running its update, so the translation row of the world matrix is
  // written by hand to agree with mPos.
  void place(f32 x, f32 z, f32 yaw = 0.0f) {
    player->mPos = {x, 0, z};
    player->setAngleY(ZeVector3(0, 0, 0), yaw);
    player->mWorldMat.m[3] = ZeVector4(x, 0, z, 1);
  }

};

TEST_F(AreaCameras, PriorityThenStayThenNormalPassLastMatchWinning) {
  // At x = 0 entries 0, 1, 2 and 4 all contain the player and the two priority ones outrank the
  // rest. At x = 70 the 50 sphere is left but the 100 one is not, giving entry 1. At x = 200 no
  // priority area matches; entries 0 and 3 do (3 spans 150 to 350), and 3 comes later.
  useList({{.type = 1, .shape = sphereAt(0, 0, 300)},
           {.type = 2, .shape = sphereAt(0, 0, 100), .attr = uCameraCtrl::kAttrPriority},
           {.type = 1, .shape = sphereAt(0, 0, 50), .attr = uCameraCtrl::kAttrPriority},
           {.type = 1, .shape = sphereAt(250, 0, 100)},
           {.type = 1, .shape = sphereAt(0, 0, 1000), .attr = uCameraCtrl::kAttrNoSearch}});
  EXPECT_EQ(camera->updateAreaCamera(), uCameraCtrl::kAreaPriority);
  EXPECT_EQ(camera->mAreaNo, 2) << "the later of two priority areas wins";
  place(70, 0);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 1);
  place(200, 0);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 3) << "the normal pass: the last match, an entry with 0x01 skipped";
  EXPECT_EQ(camera->mAreaOld, 1);
}

TEST_F(AreaCameras, StayingTakesEffectOneFrameAfterEnteringFromOutside) {
  // Along x the areas span -200 to 200 and 50 to 250, so x = 0 lies in area 0 alone and x = 150 in
  // both. Which one wins at 150 depends only on how many frames were spent in area 0 before.
  useList({{.type = 1, .shape = sphereAt(0, 0, 200)}, {.type = 1, .shape = sphereAt(150, 0, 100)}});
  // Straight from outside into the overlap: the normal pass, the last match.
  place(0, 0);
  camera->updateAreaCamera();
  place(150, 0);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 1) << "one frame after entering, the stay pass is not yet armed";

  // Clears the area history left by the first half, so that the next search counts as entering
  // from outside again.
  camera->resetCameras(ZeMatrix::identity(), ZeVector3(0, 1, 0));
  place(0, 0);
  camera->updateAreaCamera();
  camera->updateAreaCamera();  // a second frame inside area 0 arms the stay pass
  EXPECT_EQ(camera->mAreaOld, 0);
  place(150, 0);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 0) << "the current area keeps the player";
  // Switching the current area off releases it at the next search.
  uCameraCtrl::setListCameraOff(0, true);
  // The stay pass would have kept area 0 here; with its off bit set the search passes it over and
  // finds area 1, which also contains x = 150.
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 1);
  uCameraCtrl::setAllListCamerasOn();
  EXPECT_EQ(uCameraCtrl::getStageCameras()->getArea(0)->Attr & uCameraCtrl::kAttrOff, 0u);
}

TEST_F(AreaCameras, DirectionWindowAndTargetMask) {
  AHShapeSphere* windowed = sphereAt(0, 0, 100);
  windowed->AngleFlag = true;
  windowed->CheckAngle = 0.0f;
  // The range is the full width of the window, not the half: pi / 2 around 0 admits yaws from -pi
  // / 4 to pi / 4.
  windowed->CheckRange = kPi / 2;
  struct Case {
    f32 yaw;
    bool inside;
  };
  // The cases step 0.01 to either side of the edge, so float rounding cannot decide them. The last
  // two are more than a full turn away and must wrap: 2 pi + 0.1 counts as 0.1.
  const Case cases[] = {{0.0f, true}, {kPi / 4 - 0.01f, true}, {-kPi / 4 + 0.01f, true},
                        {kPi / 4 + 0.01f, false}, {kPi, false}, {2 * kPi + 0.1f, true}, {-2 * kPi - 0.1f, true}};
  for (const Case& c : cases)
    EXPECT_EQ(uCameraCtrl::testAreaShape(*windowed, c.yaw, ZeVector3(0, 0, 0)), c.inside) << "yaw " << c.yaw;
  delete windowed;

  useList({{.type = 1, .shape = sphereAt(0, 0, 100), .target = 0x2}});
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, -1) << "slot 0 is not in the target mask";
  uCameraCtrl::setListCameraTarget(0, 0x1);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 0);
}

TEST_F(AreaCameras, TypesSetAddOrClearTheShoulderSets) {
  // Points 0 to 2 feed the normal set and points 3 to 5 the aim set. No entry here has a shape,
  // because each is applied by number without a search.
  const std::vector<Point> six = {point(1), point(2), point(3), point(4), point(5), point(6)};
  useList({{.type = 1, .points = six},
           {.type = 3, .points = {point(7), point(8), point(9)}},
           {.type = 5, .points = six, .inter = 0.5f},
           {.type = 0},
           {.type = 7, .points = six}});
  uCameraQFPS& q = camera->mQFPS;
  camera->applyAreaCamera(0, true);
  ASSERT_TRUE(q.mbNormalPoseOver);
  EXPECT_EQ(q.mNormalPoseOver[0].mCameraOfs.x, 1.0f);
  EXPECT_EQ(q.mNormalPoseOver[2].mCameraOfs.x, 3.0f);
  EXPECT_FALSE(q.mbReadyPoseOver);
  camera->applyAreaCamera(1, true);
  EXPECT_EQ(q.mNormalPoseOver[0].mCameraOfs.x, 7.0f);
  EXPECT_FALSE(q.mbReadyPoseOver) << "type 3 without points 3-5 leaves the aim set alone";

  // Types 5 and 7 add their points to the shoulder camera's own poses, so these are fetched as the
  // reference. Pose 1 takes point(2): with the side flag set its x of 2 is subtracted, while the
  // target's height of 50 is added unchanged.
  uCameraQFPS::Pose base[3];
  q.getNormalPoses(&base[0], &base[1], &base[2]);
  player->mSideFlag = 1;
  camera->applyAreaCamera(2, true);
  EXPECT_FLOAT_EQ(q.mNormalPoseOver[1].mCameraOfs.x, base[1].mCameraOfs.x - 2.0f) << "mirrored: x negated";
  EXPECT_FLOAT_EQ(q.mNormalPoseOver[1].mCameraOfs.y, base[1].mCameraOfs.y);
  EXPECT_FLOAT_EQ(q.mNormalPoseOver[1].mTargetOfs.x, base[1].mTargetOfs.x - 2.0f);
  EXPECT_FLOAT_EQ(q.mNormalPoseOver[1].mTargetOfs.y, base[1].mTargetOfs.y + 50.0f);
  player->mSideFlag = 0;
  uCameraQFPS::Pose ready[3];
  q.getReadyPoses(&ready[0], &ready[1], &ready[2]);
  camera->applyAreaCamera(4, false);
  EXPECT_FLOAT_EQ(q.mReadyPoseOver[0].mCameraOfs.x, ready[0].mCameraOfs.x + 4.0f) << "type 7's aim set: points 3-5";

  camera->applyAreaCamera(3, true);
  EXPECT_FALSE(q.mbNormalPoseOver);
  EXPECT_FALSE(q.mbReadyPoseOver);
  EXPECT_EQ(camera->mpBaseCamera, &q);
}

TEST_F(AreaCameras, AnAnimationAreaPlaysItsKeysAtPriorityEight) {
  std::vector<Point> many;
  // Sixteen points, one more than a channel holds, so the last has to be dropped instead of
  // written past the end.
  for (u32 n = 0; n < 16; ++n) many.push_back(point(f32(n), 0, 0, f32(n)));
  useList({{.type = 4, .shape = sphereAt(0, 0, 100), .points = many},
           {.type = 4, .shape = sphereAt(500, 0, 100), .points = {point(1, 0, 0, 0), point(2, 0, 0, 1)}, .inter = 0.5f}});
  EXPECT_EQ(camera->updateAreaCamera(), uCameraCtrl::kAreaPriorityAnimation);
  EXPECT_EQ(camera->mpBaseCamera, &camera->mAnim);
  EXPECT_EQ(camera->mAnim.getKeyNum(), uCameraAnimation::kChannelKeyMax) << "the first 15 points";
  EXPECT_EQ(camera->mAnim.mRefreshFlag, 1u) << "Inter 0: a cut in";
  place(500, 0);
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAnim.mRefreshFlag, 0u) << "Inter above 0: a blend in";
  EXPECT_EQ(camera->mAnim.mInterFlag, 1u);
  EXPECT_EQ(camera->mAnim.mInterSec, 0.5f);
  // A callback of priority 8 does not take over a key-framed area.
  EXPECT_FALSE(uCameraCtrl::callbackWins(8, camera->updateAreaCamera()));
  // Outside both spheres the search still answers kAreaPriority, with the shoulder camera as base;
  // 0 is the answer when there is no list at all.
  place(2000, 0);
  EXPECT_EQ(camera->updateAreaCamera(), uCameraCtrl::kAreaPriority);
  EXPECT_EQ(camera->mpBaseCamera, &camera->mQFPS);
}

TEST_F(AreaCameras, BadEntriesAnswerNothing) {
  EXPECT_EQ(camera->updateAreaCamera(), 0u) << "no list";
  EXPECT_FALSE(camera->startListCamera(0));
  // Three faulty entries: a number that is not its index, no area, and too few points for a pose
  // set. Valid indices are 0 to 2, so 3 is the first one past the end.
  useList({{.type = 1, .shape = sphereAt(0, 0, 100), .no = 7},
           {.type = 1, .withArea = false},
           {.type = 3, .points = {point(1)}}});
  EXPECT_FALSE(camera->startListCamera(1)) << "no area";
  EXPECT_FALSE(camera->startListCamera(3)) << "out of range";
  EXPECT_FALSE(camera->startListCamera(-1));
  camera->updateAreaCamera();
  EXPECT_EQ(camera->mAreaNo, 7) << "the search takes the number as written";
  EXPECT_EQ(camera->mpBaseCamera, &camera->mQFPS) << "but a number the list lacks applies nothing";
  camera->applyAreaCamera(2, true);
  EXPECT_FALSE(camera->mQFPS.mbNormalPoseOver) << "fewer than three points: the set stays";
  uCameraCtrl::setListCameraOff(9, true);
  uCameraCtrl::setListCameraTarget(-3, 1);
  // Every start above failed, so no list camera runs and even a mask of all bits finds nothing.
  EXPECT_FALSE(camera->testListCameraAttr(~0u));
}

TEST_F(AreaCameras, ListCameraRunsWithTheSearchPausedUntilStopped) {
  // Entry 1 has no shape and is barred from the search, so only startListCamera() reaches it. The
  // 0x100 bit is there to be read back through testListCameraAttr().
  useList({{.type = 1, .shape = sphereAt(0, 0, 100)},
           {.type = 4, .attr = uCameraCtrl::kAttrNoSearch | 0x100, .points = {point(1), point(2, 0, 0, 1)}}});
  camera->update(kFrame);
  EXPECT_EQ(camera->mAreaNo, 0);
  camera->stopListCamera();
  EXPECT_FALSE(camera->mbListCameraEnded) << "no list camera runs: nothing";

  ASSERT_TRUE(camera->startListCamera(1));
  EXPECT_EQ(camera->mAreaNo, 1);
  EXPECT_EQ(camera->mSubCameraFlags & uCameraCtrl::kSubListCamera, uCameraCtrl::kSubListCamera);
  EXPECT_TRUE(camera->mbListCameraActive && camera->mbListCameraStarted);
  EXPECT_TRUE(camera->testListCameraAttr(0x100));
  EXPECT_EQ(camera->mpBaseCamera, &camera->mAnim);
  // The player still stands in area 0, so a search that was not paused would switch back to it
  // here.
  camera->update(kFrame);
  EXPECT_EQ(camera->mAreaNo, 1) << "the search is paused";
  EXPECT_EQ(camera->getLiveCamera(), &camera->mAnim);

  camera->stopListCamera();
  EXPECT_FALSE(camera->mbListCameraActive);
  EXPECT_TRUE(camera->mbListCameraEnded);
  EXPECT_EQ(camera->mAnim.mRefreshFlag, 2u) << "a cut back";
  EXPECT_EQ(camera->mAnim.mInterFlag, 2u);
  camera->update(kFrame);
  EXPECT_EQ(camera->mAreaNo, 0) << "the search starts afresh";
  EXPECT_EQ(camera->getLiveCamera(), &camera->mQFPS);

  uCameraCtrl::setListCameraOff(0, true);
  uCameraCtrl::setListCameraOff(1, true);
  rAHCamera* list = uCameraCtrl::getStageCameras();
  // The extra reference keeps the list alive after the stage lets go of it, so its attributes can
  // still be read; the release at the end drops it.
  list->addRef();
  uCameraCtrl::releaseStageCameraList();
  EXPECT_EQ(uCameraCtrl::getStageCameraList(), nullptr);
  EXPECT_EQ(list->getArea(0)->Attr & uCameraCtrl::kAttrOff, 0u) << "released with every entry on";
  EXPECT_EQ(list->getArea(1)->Attr & uCameraCtrl::kAttrOff, 0u);
  list->release();
}

TEST_F(AreaCameras, TheStageListPutsTheWallSetAndTheCornerSweepWhereThePlayerWalks) {
  std::vector<u8> bytes = stagetool::areaCameraList();
  // The stream is given a pointer into bytes, which therefore has to stay unchanged until load()
  // is done.
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  auto* list = new rAHCamera;
  ASSERT_TRUE(list->load(&stream));
  ASSERT_EQ(list->getCameraNum(), u32(stagetool::kAreaCameraNum));
  EXPECT_EQ(list->getInfo(stagetool::kAreaCameraCorner)->getSequenceNum(), stagetool::kCornerKeyNum);
  EXPECT_EQ(list->getInfo(stagetool::kAreaCameraCorner)->Inter, 0.0f);
  EXPECT_EQ(list->getArea(stagetool::kAreaCameraScript)->Attr, uCameraCtrl::kAttrNoSearch);
  // Stage 103's platform starts the shaft's entry by its number.
  static_assert(uOm08be::kListCamera == s32(stagetool::kAreaCameraShaft));
  EXPECT_EQ(list->getArea(stagetool::kAreaCameraShaft)->Attr, uCameraCtrl::kAttrNoSearch);
  uCameraCtrl::setStageCameraList(list);
  list->release();
  struct Walk {
    const char* where;
    f32 x, z;
    s32 area;
    const uCameraBase* base;
  };
  // Half extents of the courtyard; the walks below stop 50 units inside its walls.
  const f32 fx = courtyard::kHalfX, fz = courtyard::kHalfZ;
  // The order matters: each step starts from the area the one before it chose, so the last also
  // shows that leaving the corner sweep restores the shoulder camera.
  const Walk walks[] = {
      {"the middle", 0, 0, -1, &camera->mQFPS},
      {"by the +x wall", fx - 50, 0, stagetool::kAreaCameraWall, &camera->mQFPS},
      {"the far corner", -fx + 50, -fz + 50, stagetool::kAreaCameraCorner, &camera->mAnim},
      {"back to the middle", 0, 0, -1, &camera->mQFPS},
  };
  for (const Walk& w : walks) {
    place(w.x, w.z);
    camera->updateAreaCamera();
    EXPECT_EQ(camera->mAreaNo, w.area) << w.where;
    EXPECT_EQ(camera->mpBaseCamera, w.base) << w.where;
  }
  // Started from the middle, where the search finds no area, so the animation base can only come
  // from the script entry.
  EXPECT_TRUE(camera->startListCamera(stagetool::kAreaCameraScript));
  EXPECT_EQ(camera->mpBaseCamera, &camera->mAnim);
}

}  // namespace cameraareatest

// Camera units: defaults, class records, property lists, the projections of
// both cameras (zoom clamping, horizontal field of view) and the motion
// camera's view with its world offset, offsets in its own axes and roll.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "render/camera/uFreeCamera.h"
#include "render/camera/uMotionCamera.h"
#include "resource/rCameraList.h"
#include "tests/render/RenderTestSupport.h"

namespace {

constexpr f64 kCamBaseDegToRad = 3.14159265358979323846 / 180.0;

// A point through a row-vector view: (p, 1) x V.
ZeVector3 camBaseToView(const ZeMatrix& v, const ZeVector3& p) { return v.transformPoint(p); }

void camBaseExpectNear(const ZeVector3& a, const ZeVector3& b, f32 tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Names of the properties from the first marker captioned `from` on.
std::vector<std::string> camBaseNamesFrom(ZeObject& object, const char* from) {
  ZePropertyList list;
  object.registerProperties(&list);
  std::vector<std::string> names;
  bool found = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    if (!found && std::string(p->mpName) == from) found = true;
    if (found) names.emplace_back(p->mpName);
  }
  return names;
}

}  // namespace

TEST(CameraUnit, DefaultsOfTheBaseAndBothCameras) {
  uMotionCamera motion;
  uFreeCamera free;
  // Reading both cameras through the base pointer shows that neither derived constructor changes
  // the shared defaults.
  for (uCamera* c : {static_cast<uCamera*>(&motion), static_cast<uCamera*>(&free)}) {
    EXPECT_EQ(c->mFarPlane, 4000000.0f);
    EXPECT_EQ(c->mNearPlane, 16.0f);
    EXPECT_EQ(c->mAspect, 1.0f);
    EXPECT_EQ(c->mFov, 40.0f);
    EXPECT_EQ(c->mCameraPos, ZeVector3(0, 200, -700));
    EXPECT_EQ(c->mCameraUp, ZeVector3(0, 1, 0));
    EXPECT_EQ(c->mTargetPos, ZeVector3(0, 200, 0));
    EXPECT_EQ(c->mFlags, cUnit::kInitialFlags);
    ZeVector3 pos;
    EXPECT_FALSE(c->getPosition(&pos));  // a camera reports no position
  }
  EXPECT_EQ(motion.mSpeed, 1.0f);
  EXPECT_EQ(motion.mFovType, 0u);
  EXPECT_EQ(motion.getCameraResource(), nullptr);
  EXPECT_FALSE(motion.mRepeat || motion.mCutRepeat || motion.mTrackLink || motion.mShowPath);
  EXPECT_EQ(free.mParentNo, -1);
  EXPECT_EQ(free.mTargetNo, -1);
  EXPECT_EQ(free.mControlPad, -1);
  EXPECT_EQ(free.mControlSpeed, ZeVector3(1, 1, 1));
  EXPECT_EQ(free.getParent(), nullptr);
  EXPECT_EQ(free.getTarget(), nullptr);
}

// An abstract class can still be found by name but makes no instance: newInstance() returns null.
// The concrete records hand out an object that the caller owns and deletes.
TEST(CameraUnit, ClassRecordsMakeOnlyTheConcreteCameras) {
  ZeDTI* base = ZeDTI::findByName("uCamera", &cUnit::DTI);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->isAbstract());
  EXPECT_EQ(base->newInstance(), nullptr);
  for (const char* name : {"uMotionCamera", "uFreeCamera"}) {
    ZeDTI* dti = ZeDTI::findByName(name, base);
    ASSERT_NE(dti, nullptr) << name;
    ZeObject* object = dti->newInstance();
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->isKindOf(&uCamera::DTI)) << name;
    delete object;
  }
}

TEST(CameraUnit, PropertyListsInTheirOrder) {
  const std::vector<std::string> camera = {"Camera",    "mCameraPos", "mTargetPos", "mCameraUp", "mNearPlane",
                                           "mFarPlane", "mFov",       "mAspect",    ""};
  // Both derived cameras list the base properties first and then their own, so the expected lists
  // start as copies of the base list. Comparing vectors checks the order as well as the names, and
  // a property that is added, moved or renamed has to be changed here too.
  std::vector<std::string> motionNames = camera;
  for (const char* n : {"mFovType", "Offset", "mOffsetPos", "mTrackPos", "mTrackTarget", "mTrackLink",
                        "mZoom", "mRoll", "Resource", "mpCameraList", "Motion", "mCut", "mFrame", "mSpeed",
                        "mRepeat", "mCutRepeat", "mShowPath"})
    motionNames.emplace_back(n);
  std::vector<std::string> freeNames = camera;
  for (const char* n : {"Coord", "mpParent", "mParentNo", "mpTarget", "mTargetNo", "", "Control",
                        "mControlPad", "mControlSpeed"})
    freeNames.emplace_back(n);

  uMotionCamera motion;
  uFreeCamera free;
  EXPECT_EQ(camBaseNamesFrom(motion, "Camera"), motionNames);
  EXPECT_EQ(camBaseNamesFrom(free, "Camera"), freeNames);
}

// A new resource starts with one reference, held by the test, so a count of 2 means that the
// camera has taken its own. The inner block destroys the camera before the final counts are read.
TEST(CameraUnit, CameraListPropertyKeepsAReferenceAndRefusesOtherResources) {
  rCameraList* list = new rCameraList;
  cResource* other = new cResource;
  {
    uMotionCamera camera;
    ZePropertyList props;
    camera.registerProperties(&props);
    ZeProperty* p = props.findByName("mpCameraList");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->setObject(list));
    EXPECT_EQ(camera.getCameraResource(), list);
    EXPECT_EQ(p->getObject(), list);
    EXPECT_EQ(list->mRefCount, 2);
    // Must exist before the refused call, since it collects the error which that call reports.
    RenderErrorCapture errors;
    EXPECT_FALSE(p->setObject(other));  // not a camera list
    EXPECT_NE(errors.take().find("mpCameraList"), std::string::npos);
    // A refused object leaves the previous list in place, and the other resource gains no
    // reference.
    EXPECT_EQ(camera.getCameraResource(), list);
    EXPECT_EQ(other->mRefCount, 1);
  }
  EXPECT_EQ(list->mRefCount, 1);  // the camera's reference went with it
  list->release();
  other->release();
}

// The counts follow each switch: list a goes 1, 2, 2 and back to 1 when b replaces it, while b
// goes from 1 to 2 and back to 1 on null.
TEST(CameraUnit, SettingTheCameraListMovesTheReference) {
  rCameraList* a = new rCameraList;
  rCameraList* b = new rCameraList;
  {
    uMotionCamera camera;
    camera.setCameraResource(a);
    camera.setCameraResource(a);  // the same list again keeps one reference
    EXPECT_EQ(a->mRefCount, 2);
    camera.setCameraResource(b);
    EXPECT_EQ(a->mRefCount, 1);
    EXPECT_EQ(b->mRefCount, 2);
    camera.setCameraResource(nullptr);
    EXPECT_EQ(b->mRefCount, 1);
    EXPECT_EQ(camera.getCameraResource(), nullptr);
    // Set once more so that the camera holds a reference when the block ends. The count of 1
    // afterwards then tests the destructor, not the setter.
    camera.setCameraResource(b);
  }
  EXPECT_EQ(b->mRefCount, 1);
  a->release();
  b->release();
}

TEST(CameraProjection, ZoomClampAndFieldOfViewKind) {
  struct Case {
    bool freeCamera;
    f32 fov, zoom;
    u32 fovType;
    f32 aspect;
    f64 projectedFov;  // degrees
    bool horizontal;
  };
  // The motion camera adds the zoom to the field of view and keeps the sum within 0.01 to 179.99
  // degrees: 40 + 10 gives 50, 178 + 5 = 183 gives 179.99, and 40 - 45 = -5 gives 0.01. The bounds
  // keep the half angle away from 0 and 90 degrees, where the cotangent is infinite or zero.
  const Case cases[] = {
      {false, 40, 0, 0, 1.0f, 40, false},
      {false, 40, 10, 0, 2.0f, 50, false},
      {false, 178, 5, 0, 1.0f, 179.99, false},    // clamped above
      {false, 40, -45, 0, 1.0f, 0.01, false},     // clamped below
      {false, 40, 0, 1, 16.0f / 9.0f, 40, true},  // horizontal angle
      {false, 40, 0, 7, 2.0f, 40, true},          // any non-zero type
      {true, 40, 0, 0, 2.0f, 40, false},
      {true, 179.995f, 0, 0, 1.0f, 179.995, false},  // the free camera does not clamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.freeCamera ? "free" : "motion") << " fov " << c.fov << " zoom "
                                    << c.zoom << " type " << c.fovType);
    uMotionCamera motion;
    uFreeCamera free;
    uCamera* camera = c.freeCamera ? static_cast<uCamera*>(&free) : static_cast<uCamera*>(&motion);
    camera->mFov = c.fov;
    camera->mAspect = c.aspect;
    camera->mNearPlane = 10;
    camera->mFarPlane = 1000;
    // Zoom and type are set on the motion camera directly, as they are not reached through the
    // base pointer. In the free camera's cases they have no effect on the result.
    motion.mZoom = c.zoom;
    motion.mFovType = c.fovType;
    ZeMatrix p;
    EXPECT_EQ(camera->getProjectionMatrix(&p), &p);
    const f64 cot = 1.0 / std::tan(c.projectedFov * 0.5 * kCamBaseDegToRad);
    // The cotangent grows steeply for small angles: at 0.01 degrees it is about 11459, where a
    // float cannot meet a fixed 1e-5. The tolerance therefore scales with it, to about 0.023
    // there, while at 40 degrees the floor of 1e-5 applies.
    const f64 tol = std::max(1e-5, cot * 2e-6);
    // The angle sets the scale of its own axis, and the aspect ratio gives the other. A horizontal
    // angle puts the cotangent in x and multiplies it by the aspect for y; a vertical one puts it
    // in y and divides for x.
    if (c.horizontal) {
      EXPECT_NEAR(p[0][0], cot, tol);
      EXPECT_NEAR(p[1][1], cot * c.aspect, tol * c.aspect);
    } else {
      EXPECT_NEAR(p[1][1], cot, tol);
      EXPECT_NEAR(p[0][0], cot / c.aspect, tol);
    }
    // These terms map depth to 0 at the near plane and 1 at the far plane. With planes 10 and
    // 1000, a point at z = -10 gives 10.101 - 10.101 = 0, and one at z = -1000 gives 1000, divided
    // by w = 1000. The -1 below makes w equal to -z.
    EXPECT_NEAR(p[2][2], 1000.0 / (10.0 - 1000.0), 1e-6);
    EXPECT_NEAR(p[3][2], 10.0 * 1000.0 / (10.0 - 1000.0), 1e-4);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_EQ(p[3][3], 0.0f);
  }
}

// The x scale is cot 20 degrees, about 2.747, whatever the aspect. Treating the angle as vertical
// would divide it by 16/9 and give about 1.545.
TEST(CameraProjection, HorizontalFortyDegreesAtSixteenNinths) {
  uMotionCamera camera;
  camera.mFovType = 1;
  camera.mAspect = 16.0f / 9.0f;
  ZeMatrix p;
  camera.getProjectionMatrix(&p);
  EXPECT_NEAR(p[0][0], 1.0 / std::tan(20.0 * kCamBaseDegToRad), 2e-6);
}

TEST(MotionCameraView, OffsetsInWorldAndInTheCamerasAxes) {
  // The eye at (0, 0, 100) looking at the origin: the camera's x axis is world
  // +x, its y axis world +y, and it looks along world -z.
  struct Case {
    const char* what;
    ZeVector3 offset, trackPos, trackTarget;
    ZeVector3 eye, target;  // where the view's eye and target should be, in world
    bool level;             // eye and target at one height: world up stays the view's y
  };
  // The world offset moves eye and target together, while each track offset moves its own end
  // along the camera's axes. The camera's +z points backwards, so a track of 50 takes the eye from
  // z = 100 to 150. In the last row the eye is (0, 0, 100) + (1, 2, 3) + (0, 30, 0) = (1, 32,
  // 103).
  const Case cases[] = {
      {"plain", {}, {}, {}, {0, 0, 100}, {0, 0, 0}, true},
      {"world offset", {5, -3, 7}, {}, {}, {5, -3, 107}, {5, -3, 7}, true},
      {"eye along its own x", {}, {10, 0, 0}, {}, {10, 0, 100}, {0, 0, 0}, true},
      {"eye back along its own z", {}, {0, 0, 50}, {}, {0, 0, 150}, {0, 0, 0}, true},
      {"target up its own y", {}, {}, {0, 20, 0}, {0, 0, 100}, {0, 20, 0}, false},
      {"both and the offset", {1, 2, 3}, {0, 30, 0}, {0, 30, 0}, {1, 32, 103}, {1, 32, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uMotionCamera camera;
    camera.mCameraPos = {0, 0, 100};
    camera.mTargetPos = {0, 0, 0};
    camera.mOffsetPos = c.offset;
    camera.mTrackPos = c.trackPos;
    camera.mTrackTarget = c.trackTarget;
    ZeMatrix v;
    EXPECT_EQ(camera.getViewMatrix(&v), &v);
    // The view is checked by where it sends known world points, not by its elements. Eye and
    // target fix the position and the viewing direction but leave the roll open, which the up
    // check below settles.
    camBaseExpectNear(camBaseToView(v, c.eye), {0, 0, 0}, 1e-4f, "eye at the origin");
    const ZeVector3 t = camBaseToView(v, c.target);
    const f32 dist = (c.target - c.eye).length();
    camBaseExpectNear(t, {0, 0, -dist}, 1e-3f, "target straight ahead");
    // When the target is raised above the eye the view is pitched, and world up then has a part
    // along the view's z, so this check would not hold.
    if (c.level) camBaseExpectNear(camBaseToView(v, c.eye + ZeVector3(0, 1, 0)), {0, 1, 0}, 1e-4f, "up");
  }
}

TEST(MotionCameraView, RollTurnsTheAxesAboutTheViewingAxisAndKeepsTheEye) {
  struct Case {
    f32 roll;
    ZeVector3 worldUpInView;  // where eye + world up lands
  };
  // Positive roll takes world up to the view's +x, which turns the picture clockwise. The cases of
  // 90 and -90 fix the sign, which 180 alone could not show.
  const Case cases[] = {{0, {0, 1, 0}}, {90, {1, 0, 0}}, {-90, {-1, 0, 0}}, {180, {0, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll);
    uMotionCamera camera;
    // The eye is off the world's z axis on purpose: a roll about the world origin would move it
    // away from the view's origin. Eye and target both lie on the viewing axis, so their expected
    // places are the same for every roll.
    camera.mCameraPos = {3, 4, 100};
    camera.mTargetPos = {3, 4, 0};
    camera.mRoll = c.roll;
    ZeMatrix v;
    camera.getViewMatrix(&v);
    camBaseExpectNear(camBaseToView(v, {3, 4, 100}), {0, 0, 0}, 1e-4f, "eye");
    camBaseExpectNear(camBaseToView(v, {3, 4, 0}), {0, 0, -100}, 1e-3f, "target");
    camBaseExpectNear(camBaseToView(v, {3, 5, 100}), c.worldUpInView, 1e-5f, "world up");
  }
}

// The vibration system: request slots and ids, the priority selection, the
// frozen and paused clock, the fade-out, unit requests, attenuation between
// the radii, the camera shake, the shaken view and the pad system's mix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "input/rVibration.h"
#include "input/sInput.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"
#include "tests/input/InputTestRig.h"
#include "tools/vibwrite/VibWriter.h"

namespace vibsystest {

using inputtest::Rig;

// A table of `entries`, loaded; the test owns one reference.
rVibration* makeTable(const VibDesc& desc) {
  // The table goes through the real writer and loader, not filled in by hand. The byte vector has
  // to live until the load is done, since the stream reads from its memory; the cast only suits
  // the stream's constructor, as the stream is opened for reading.
  const std::vector<u8> bytes = writeVib(desc);
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  rVibration* vib = new rVibration;
  vib->setPath("test.vib");
  // A check that goes on is used because the fatal kind cannot stand in a function that returns a
  // value.
  EXPECT_TRUE(vib->load(&stream));
  return vib;
}

// Start and end are the same for each motor, so the level stays constant until the duration is
// over and a test can compare it without regard to time.
VibDesc::Entry padEntry(f32 left, f32 right, u32 duration, u32 flags = 0, f32 inner = 0, f32 outer = 0) {
  VibDesc::Entry e;
  VibDesc::Pad pad;
  pad.flags = flags;
  pad.innerRadius = inner;
  pad.outerRadius = outer;
  pad.leftStart = pad.leftEnd = left;
  pad.rightStart = pad.rightEnd = right;
  pad.leftDuration = pad.rightDuration = duration;
  e.pad = pad;
  return e;
}

VibDesc::Entry cameraEntry(u32 duration) {
  VibDesc::Entry e;
  VibDesc::Camera camera;
  // The three axes differ, so a mix-up between them changes the result.
  camera.amplitude[0] = 1.0f, camera.amplitude[1] = 2.0f, camera.amplitude[2] = 3.0f;
  camera.targetRatio = 0.5f;
  camera.period = 40, camera.duration = duration, camera.fadeOut = 20;
  e.camera = camera;
  return e;
}

// Entries: 0 pad 0.2/0.4, 1 pad 0.8/0.6, 2 camera shake, 3 a ramp 0 -> 1 over
// 100 ticks, 4 attenuated pad (radii 100 and 300), 5 neither part.
struct VibRig {
  // The tests name entries by their index, so new ones belong at the end; entry 6 must also stay
  // free for the test that asks for a number past the count.
  VibRig() {
    VibDesc desc;
    desc.baseFps = 60;
    desc.entries.push_back(padEntry(0.2f, 0.4f, 100000));
    desc.entries.push_back(padEntry(0.8f, 0.6f, 100000));
    desc.entries.push_back(cameraEntry(100000));
    VibDesc::Entry ramp = padEntry(0.0f, 0.0f, 100);
    // The end level is changed afterwards because the helper makes constant levels. Only the left
    // motor ramps; the right one stays at 0.
    ramp.pad->leftEnd = 1.0f;
    desc.entries.push_back(ramp);
    desc.entries.push_back(padEntry(1.0f, 1.0f, 100000, 0x80000000u, 100.0f, 300.0f));
    desc.entries.push_back(VibDesc::Entry());
    table = makeTable(desc);
    vib.setResource(table);
  }
  // The system is cleaned up first, while the fixture's own reference still keeps the table alive.
  ~VibRig() {
    vib.cleanup();
    table->release();
  }
  void step(u64 ms) {
    rig.main.mTimer += ms;
    vib.move();
  }
  Rig rig{5000, 60.0f};
  rVibration* table = nullptr;
  sVibration vib;
};

TEST(VibRequest, NinthIsRefusedAndIdsWrapAt31Bits) {
  VibRig r;
  r.vib.mVibrationId = 0x7FFFFFFE;
  std::vector<s32> ids;
  // The ids run 0x7FFFFFFE, 0x7FFFFFFF, 0, 1, 2, 3, 4, 5: they wrap to 0 and so stay clear of -1,
  // which means refused. The next free id is 6.
  for (u32 i = 0; i < 8; ++i) ids.push_back(r.vib.request(0, 0, 1));
  EXPECT_EQ(ids[0], 0x7FFFFFFE);
  EXPECT_EQ(ids[1], 0x7FFFFFFF);
  EXPECT_EQ(ids[2], 0);
  EXPECT_EQ(r.vib.request(0, 0, 1), -1);
  EXPECT_EQ(r.vib.mVibrationId, 6u);  // a full table spends no id
  // Stopping by id frees the slot at once, and the new request takes it with id 6, the number the
  // refused one did not use.
  r.vib.stopRequest(ids[2]);
  EXPECT_EQ(r.vib.request(0, 0, 1), 6);
  // Refused: a list number past the count, an entry with no part, no resource.
  EXPECT_EQ(r.vib.request(6, 0, 1), -1);
  // Emptying the slots makes sure that the refusals below come from the entry or the missing
  // resource.
  r.vib.stopAll();
  EXPECT_EQ(r.vib.request(5, 0, 1), -1);
  EXPECT_EQ(r.vib.request(99, 0, 1), -1);
  r.vib.setResource(nullptr);
  EXPECT_EQ(r.vib.request(0, 0, 1), -1);
}

TEST(VibRequest, PrioritySelectionDecidesWhatDrivesAndShakes) {
  struct Req {
    u32 mList, mPriority, mMasks;
  };
  struct Case {
    std::vector<Req> mReqs;
    bool mPadActive;
    f32 mLeft;
    bool mCameraActive;
  } cases[] = {
      {{{1, 1, 1}, {0, 3, 1}}, true, 0.2f, false},        // only priority 3 drives
      {{{0, 5, 1}, {2, 2, 1u << 16}}, false, 0.0f, false},  // selection ends at 2
      {{{2, 2, 1u << 16}, {0, 5, 1}}, true, 0.2f, false},   // selection 5
      {{{2, 0, 1u << 16}, {0, 0, 1}, {1, 0, 1}}, true, 0.8f, true},
  };
  // The low mask bits name pads and the bits from 16 up name cameras. Order matters: pad priority
  // 5 followed by camera priority 2 leaves both outputs off, while the reverse order drives the
  // pad with 0.2. At equal priorities pad and camera both run, and the pad levels 0.2 and 0.8 give
  // 0.8, not their sum.
  for (const Case& c : cases) {
    VibRig r;
    for (const Req& q : c.mReqs) ASSERT_GE(r.vib.request(q.mList, q.mPriority, q.mMasks), 0);
    r.step(16);
    const sVibration::PadOutput* pad = r.vib.getPadOutput(0);
    EXPECT_EQ(pad->mActive != 0, c.mPadActive) << c.mReqs.size();
    EXPECT_FLOAT_EQ(pad->mLeft, c.mLeft);
    EXPECT_EQ(r.vib.getPadOutput(1)->mActive, 0);
    EXPECT_EQ(r.vib.getCameraOutput(0)->mActive != 0, c.mCameraActive);
  }
}

TEST(VibClock, ScaleZeroFreezesAndPauseKeepsRequestsFromAgeing) {
  VibRig r;
  r.vib.move();  // the clock starts
  ASSERT_GE(r.vib.request(3, 0, 1), 0);
  r.step(50);  // elapsed 0 when evaluated: level 0, then 50 ticks
  r.step(25);  // level 0.5
  // A move evaluates first and ages the requests afterwards, so the output is one step behind:
  // this move used 50 of the 100 ticks and left the request at 75.
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.5f);
  r.vib.mDeltaTimeScale = 0.0f;
  r.step(1000);
  EXPECT_EQ(r.vib.mDeltaTime, 0u);
  r.step(1000);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.75f);
  r.step(1000);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.75f);
  EXPECT_EQ(r.vib.getRequest(0).mElapsed, 75u);
  r.vib.mDeltaTimeScale = 1.0f;
  // Pause leaves the last level on the output and only stops the ageing.
  r.rig.main.setPause(true);
  r.step(500);
  EXPECT_EQ(r.vib.getRequest(0).mElapsed, 75u);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.75f);
  r.rig.main.setPause(false);
  // The first step after the pause still evaluates at 75 ticks and then ages to 85, which the next
  // step shows as 0.85.
  r.step(10);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.75f);
  r.step(10);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.85f);
}

TEST(VibFinish, HalfASecondFadesToZeroThenFrees) {
  VibRig r;
  r.vib.move();
  // Mask 3 names both pads; the checks read pad 1 to show that the second bit counts.
  ASSERT_GE(r.vib.request(1, 0, 3), 0);
  r.step(16);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(1)->mLeft, 0.8f);
  r.vib.mVibFinishTime = 0.5f;
  ZePropertyList list;
  r.vib.registerProperties(&list);
  list.findByName("Finish")->invokeEvent();
  // The finish time is in seconds and the request stores milliseconds, so 0.5 becomes 500.
  EXPECT_EQ(r.vib.getRequest(0).mFinishLength, 500);
  // The level is scaled by the share of the fade that is left: 0.8 * 250 / 500 = 0.4. At 499 ms 1
  // / 500 remains, and at 500 ms the request is freed.
  r.step(250);
  EXPECT_NEAR(r.vib.getPadOutput(1)->mLeft, 0.4f, 1e-6f);
  r.vib.finishAll();  // already fading: not restarted
  r.step(249);
  EXPECT_NEAR(r.vib.getPadOutput(1)->mLeft, 0.8f / 500.0f, 1e-6f);
  r.step(1);
  EXPECT_EQ(r.vib.getPadOutput(1)->mActive, 0);
  EXPECT_EQ(r.vib.getRequest(0).mParts, 0);
  EXPECT_EQ(r.vib.getPadVibrationNum(), 0u);
}

TEST(VibUnit, DeadUnitsRefuseAfterUsingAnIdAndDeletedSourcesStopFollowing) {
  VibRig r;
  uCoord dead;
  dead.setState(cUnit::kStateKill);
  EXPECT_EQ(r.vib.requestOnUnit(4, 0, &dead, -1, 1), -1);
  EXPECT_EQ(r.vib.requestOnUnit(4, 0, nullptr, -1, 1), -1);
  // Each refusal on a unit has spent an id, unlike a refusal for lack of a slot, so the live unit
  // below gets id 2.
  EXPECT_EQ(r.vib.mVibrationId, 2u);
  EXPECT_EQ(r.vib.getPadVibrationNum(), 0u);

  uCoord* unit = new uCoord;
  // Row 3 of the world matrix is the position. With the listener at the origin, the factor is (300
  // - 200) / (300 - 100) = 0.5, and 250 units give 0.25.
  unit->mWorldMat[3] = ZeVector4{200.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_EQ(r.vib.requestOnUnit(4, 0, unit, -1, 1), 2);
  r.step(16);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.5f);
  unit->mWorldMat[3] = ZeVector4{250.0f, 0.0f, 0.0f, 1.0f};
  r.step(16);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.25f);
  delete unit;  // the handle reads null: the last position stays
  r.step(16);
  EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.25f);
  // Once the unit is gone the request changes to a fixed position and does not look for its source
  // again.
  EXPECT_EQ(r.vib.getRequest(0).mSourceMode, sVibration::kPosFixed);
}

// A camera at a fixed place whose view matrix the test chooses.
class VibTestCamera final : public uCamera {
public:
  // The view is handed out as set, not built from position and target, so a test can supply any
  // rotation and even a singular matrix.
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix();
    return out;
  }
  ZeMatrix mView;
};
// The camera source is a plain function pointer without a context argument, so the cameras it
// finds have to be global.
VibTestCamera* gVibCameras[sVibration::kCameraNum] = {};
uCamera* vibTestCamera(u32 viewport) { return viewport < sVibration::kCameraNum ? gVibCameras[viewport] : nullptr; }

TEST(VibAttenuation, FactorFallsLinearlyBetweenTheRadiiFromTheViewportCamera) {
  VibTestCamera camera;
  camera.mCameraPos = ZeVector3(0.0f, 0.0f, 1000.0f);
  gVibCameras[3] = &camera;
  // The source is set for the whole class, not for one system. It is taken back at the end of the
  // test, because the camera is a local object and later tests would find a dead pointer.
  sVibration::setViewportCameraSource(&vibTestCamera);
  struct Case {
    f32 mZ, mFactor;
  } cases[] = {{1000.0f, 1.0f}, {1100.0f, 1.0f}, {1200.0f, 0.5f}, {1250.0f, 0.25f}, {1300.0f, 0.0f}, {1900.0f, 0.0f}};
  for (const Case& c : cases) {
    VibRig r;
    // Pad 1 now listens at viewport 3, whose camera stands at z 1000. A source at z 1250 is 250
    // away and gives (300 - 250) / 200 = 0.25, while from pad 0's place at the origin it is far
    // beyond the outer radius.
    r.vib.setPadViewportNo(3, 1);
    ASSERT_GE(r.vib.requestAtPosition(4, 0, ZeVector3(0.0f, 0.0f, c.mZ), 3), 0);
    r.step(16);
    EXPECT_FLOAT_EQ(r.vib.getPadOutput(1)->mLeft, c.mFactor) << c.mZ;
    // Pad 0 listens at viewport 0, which has no camera: the listener stays at the origin.
    EXPECT_FLOAT_EQ(r.vib.getPadOutput(0)->mLeft, 0.0f) << c.mZ;
  }
  sVibration::setViewportCameraSource(nullptr);
  gVibCameras[3] = nullptr;
}

TEST(VibCamera, ShakeSumsIntoTheViewportAndTheShakenViewTurnsItIntoWorldAxes) {
  VibRig r;
  r.vib.move();
  ASSERT_GE(r.vib.request(2, 0, 0x05u << 16), 0);  // cameras 0 and 2
  // The first step evaluates at 0 ticks and then ages the request by 5, so a second one is needed
  // to see the wave at 5.
  r.step(5);
  r.step(5);  // evaluated at 5 ticks
  rVibration::CameraRecord rec;
  ASSERT_TRUE(r.table->getCameraRecord(2, &rec));
  const f32 v = rec.shakeWave(5);
  const sVibration::CameraOutput* out = r.vib.getCameraOutput(2);
  ASSERT_EQ(out->mActive, 1);
  // The eye takes amplitude times wave, here 2 on the y axis; the target takes the same product
  // times the ratio of 0.5.
  EXPECT_FLOAT_EQ(out->mEye.y, 2.0f * v);
  EXPECT_FLOAT_EQ(out->mTarget.z, 3.0f * v * 0.5f);
  EXPECT_EQ(r.vib.getCameraOutput(1)->mActive, 0);
  sRenderVibrationHook* hook = sRenderHooks::getVibrationHook();
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(hook->isShakeEnabled(0));
  EXPECT_FALSE(hook->isShakeEnabled(1));
  EXPECT_FALSE(hook->isShakeEnabled(8));

  VibTestCamera camera;
  camera.mCameraPos = ZeVector3(1.0f, 2.0f, 3.0f);
  camera.mTargetPos = ZeVector3(1.0f, 2.0f, 10.0f);
  struct Case {
    ZeMatrix mView, mInverse;
  } cases[] = {
      {ZeMatrix::rotationY(0.5f), ZeMatrix::rotationY(-0.5f)},
      {ZeMatrix::rotationX(1.0f), ZeMatrix::rotationX(-1.0f)},
      {[] {
         ZeMatrix zero;
         // A new matrix starts as the identity, so the rows must be cleared by hand to get one
         // without an inverse.
         for (auto& row : zero.m) row = ZeVector4{0, 0, 0, 0};
         return zero;
       }(),
       ZeMatrix()},  // singular: the identity
  };
  for (const Case& c : cases) {
    camera.mView = c.mView;
    ZeMatrix got, expected;
    hook->getShakenView(&got, 2, &camera);
    const ZeVector3 e = out->mEye, t = out->mTarget;
    // The shake is given along the camera's own axes. Multiplying it as a row vector by the
    // inverse view's upper 3x3 part turns it into world axes; position offsets in the matrix play
    // no part.
    auto turn = [&](const ZeVector3& o) {
      return ZeVector3(o.x * c.mInverse[0].x + o.y * c.mInverse[1].x + o.z * c.mInverse[2].x,
                       o.x * c.mInverse[0].y + o.y * c.mInverse[1].y + o.z * c.mInverse[2].y,
                       o.x * c.mInverse[0].z + o.y * c.mInverse[1].z + o.z * c.mInverse[2].z);
    };
    // Eye and target move by their own offsets while the up vector stays, so the expected view is
    // a plain look-at of the two moved points.
    ZeMatrix::makeLookAt(expected, camera.mCameraPos + turn(e), camera.mTargetPos + turn(t), camera.mCameraUp);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], expected[i][j], 1e-4f) << i << j;
  }
}

TEST(VibProperties, PadViewportNumbersWrapAndTheRequestEventUsesTheTemplate) {
  VibRig r;
  // Viewport numbers wrap within 0 to 7: 8 becomes 0, and one below 0 becomes 7.
  r.vib.setPadViewportNo(7 + 1, 0);
  EXPECT_EQ(r.vib.getPadViewportNo(0), 0u);
  r.vib.setPadViewportNo(0u - 1u, 1);
  EXPECT_EQ(r.vib.getPadViewportNo(1), 7u);
  r.vib.setPadViewportNo(3, 2);  // no third pad
  ZePropertyList list;
  r.vib.registerProperties(&list);
  ASSERT_NE(list.findByName("mPadViewportNo"), nullptr);
  // The event takes its list number and priority from these fields, so they must be set before it
  // is invoked.
  r.vib.mVibListNo = 1;
  r.vib.mVibPriority = 2;
  list.findByName("Request")->invokeEvent();
  EXPECT_EQ(r.vib.getRequest(0).mPriority, 2u);
  EXPECT_EQ(r.vib.getRequest(0).mPadMask, 1);
  EXPECT_EQ(r.vib.getPadVibrationNum(), 1u);
  list.findByName("Stop")->invokeEvent();
  EXPECT_EQ(r.vib.getPadVibrationNum(), 0u);
}

TEST(VibPadMix, PadSystemDrivesTheMotorsWithTheVibrationLevels) {
  VibRig r;
  r.rig.input.plugPad(0, platform::input::kSubTypeGamepad);
  sPad pads;
  r.vib.move();
  // Both systems make one move before the request, so neither meets its first frame without
  // elapsed time during the check.
  pads.move();
  ASSERT_GE(r.vib.request(0, 0, 1), 0);
  // The vibration system moves before the pads: the pad move reads the levels that are there at
  // that time. Levels from 0 to 1 are scaled to 16 bits, so 0.2 becomes 13107 and 0.4 becomes
  // 26214.
  r.step(16);
  r.rig.main.mTimer += 0;
  pads.move();
  EXPECT_EQ(r.rig.input.mPads[0].mLeftMotor, u16(0.2f * 65535.0f));
  EXPECT_EQ(r.rig.input.mPads[0].mRightMotor, u16(0.4f * 65535.0f));
}

}  // namespace vibsystest

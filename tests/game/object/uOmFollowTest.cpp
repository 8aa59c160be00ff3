// The follower: class records and constructor values, the progress and the
// volume entries, joint 1's pose on each axis, following with its sounds,
// the fall-back with its bounce, and a follower that never falls back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmFollow.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// A follower that notes the sound entries it plays ("b" marks the bounce's
// second key).
template <class T> class tFollow : public T {
public:
  void playSound(s32 entry, const void* key) override {
    mSounds.push_back(std::to_string(entry) + (key == this->bounceKey() ? "b" : ""));
  }
  std::vector<std::string> mSounds;
};

class OmFollow : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 i = 0; i < 2; ++i) {
      mJoints[i].mNo = i;
      mMap[i] = i;
    }
  }
  void TearDown() override {
    for (uOmFollow* f : mFollowers) {
      sObjModel::get()->releaseUnitIds(f);
      f->mJoint = nullptr;
      f->mJointNum = 0;
      f->mpJointNoMap = uModel::sNoJointMap;
      f->clearActions();
    }
    mOwned.clear();
    mFollowers.clear();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A follower with joints 0 and 1, its network entry driven here and its
  // first action running.
  template <class T> tFollow<T>& make() {
    auto* f = new tFollow<T>;
    mOwned.emplace_back(f);
    mFollowers.push_back(f);
    f->mJoint = mJoints;
    f->mJointNum = 2;
    f->mpJointNoMap = mMap;
    f->setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(f, 0, 1);
    sObjModel::get()->getEntryOf(f)->mOwner = kHost;
    f->init();
    f->setState(cUnit::kStateActive);
    f->stepAction();
    return *f;
  }
  void frame(uOmFollow& f) {
    f.update();
    f.stepAction();
  }
  const uModel::Joint& joint1() const { return mJoints[1]; }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  uModel::Joint mJoints[2];
  u8 mMap[256];
  std::vector<std::unique_ptr<uObjModel>> mOwned;
  std::vector<uOmFollow*> mFollowers;
};

TEST_F(OmFollow, ClassRecordsAndConstructorValues) {
  const f32 pi = 3.14159265f;
  struct Case {
    const ZeDTI* record;
    u32 kind;
    u8 type;
    f32 max, accel, restitution;
  };
  const Case cases[] = {
      {&uOm0875::DTI, 0x06087500u, 1, 500.0f, 0.5f, 0.25f}, {&uOm08a4::DTI, 0x06087501u, 5, -pi / 2, 0.5f, 0.25f},
      {&uOm08a3::DTI, 0x06087503u, 0, 400.0f, 0, 0},        {&uOm08a8::DTI, 0x06087504u, 5, pi / 2, 0.5f, 0.25f},
      {&uOm08a7::DTI, 0x06087505u, 5, 20 * pi, 0, 0},       {&uOm08ab::DTI, 0x06087506u, 1, 200.0f, 0.5f, 0.25f},
      {&uOm08ae::DTI, 0x06087507u, 3, 10 * pi, 0, 0},       {&uOm0913::DTI, 0x06087508u, 1, 200.0f, 0.5f, 0.25f},
      {&uOm08ea::DTI, 0x06087509u, 1, 200.0f, 0.5f, 0.25f}, {&uOm090f::DTI, 0x0608750bu, 2, 1000.0f, 0, 0},
      {&uOm091c::DTI, 0x0608750cu, 2, 1000.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    EXPECT_STREQ(c.record->getParent()->getName(), "uOmFollow");
    std::unique_ptr<uOmFollow> f(static_cast<uOmFollow*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mMoveType, c.type);
    EXPECT_FLOAT_EQ(f->mMax, c.max);
    EXPECT_FLOAT_EQ(f->mAccel, c.accel);
    EXPECT_FLOAT_EQ(f->mRestitution, c.restitution);
    EXPECT_EQ(f->mCurrent, 0.0f);
    EXPECT_EQ(f->mState, uOmFollow::kStateRest);
    EXPECT_EQ(f->getActionCount(), 2u);
    EXPECT_EQ(f->getActionTable()[1].mpClass, &uOmFollow::cActMove::DTI);
  }
  EXPECT_EQ(ZeDTI::findByName("uOmFollow", &uObjModel::DTI)->newInstance(), nullptr) << "the family is abstract";
}

// The properties after the object base's, in order, and the angle views.
TEST_F(OmFollow, PropertiesInOrderWithDegreeViews) {
  uOm08a4 f;
  ZePropertyList list;
  f.registerProperties(&list);
  std::vector<std::string> own;
  bool seen = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* p = list.getAt(i);
    const std::string name = p->mpName ? p->mpName : "";
    if (name == "mMoveType") seen = true;
    if (seen && !name.empty()) own.push_back(name);
  }
  EXPECT_EQ(own, (std::vector<std::string>{"mMoveType", "mCurrent", "mState", "mMax", "mMaxAngle", "mBase",
                                           "mBaseAngle", "Volume", "mVol", "Motion", "mAccel", "mRestitution"}));
  f.setMaxAngle(90.0f);
  EXPECT_FLOAT_EQ(f.mMax, 3.14159265f / 2);
  EXPECT_NEAR(f.getMaxAngle(), 90.0f, 1e-3f);
  f.setBaseAngle(-45.0f);
  EXPECT_FLOAT_EQ(f.mBase, -3.14159265f / 4);
}

TEST_F(OmFollow, ProgressIsTheLargestEntryAndAddVolumeStopsAtFull) {
  uOm0875 f;
  EXPECT_EQ(f.getProgress(), 0.0f);
  f.mVol[3] = -20.0f;
  EXPECT_EQ(f.getProgress(), 0.0f) << "never below 0";
  f.mVol[0] = 20.0f;
  f.mVol[5] = 65.0f;
  f.mVol[7] = 40.0f;
  EXPECT_EQ(f.getProgress(), 65.0f);
  EXPECT_FALSE(f.getOmFlag());
  EXPECT_TRUE(f.addVolume(7, 59.0f));
  EXPECT_FLOAT_EQ(f.mVol[7], 99.0f);
  EXPECT_FALSE(f.addVolume(7, 5.0f)) << "a sum of 100 or more stops there";
  EXPECT_EQ(f.mVol[7], 100.0f);
  EXPECT_TRUE(f.getOmFlag());
  EXPECT_EQ(f.getOmVol(), 100.0f);
  EXPECT_FALSE(f.addVolume(8, 1.0f));
  EXPECT_FALSE(f.addVolume(0xffffffffu, 1.0f));
  EXPECT_EQ(f.mVol[0], 20.0f) << "an index past the entries changes nothing";
  // A frame's seconds are the frame's length at any rate (at 60 frames a
  // second the unit system's delta is half a base frame).
  sFps::get()->mDeltaSec = 1.0f / 60.0f;
  f.mDeltaTime = 0.5f;
  EXPECT_FLOAT_EQ(f.frameSeconds(), 1.0f / 60.0f);
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  f.mDeltaTime = 1.0f;
}

// Joint 1 takes mMax x mCurrent x 0.01 + mBase on the move type's axis
// alone; entries 20, 65 and 40 put the shutter 325 up.
TEST_F(OmFollow, JointOneTakesTheTravelOnItsAxis) {
  auto& shutter = make<uOm0875>();
  shutter.mVol[0] = 20.0f;
  shutter.mVol[1] = 65.0f;
  shutter.mVol[2] = 40.0f;
  frame(shutter);  // the action follows after the pose of this frame
  EXPECT_EQ(shutter.mCurrent, 65.0f);
  frame(shutter);
  EXPECT_FLOAT_EQ(shutter.getTravel(), 325.0f);
  EXPECT_NEAR(joint1().mTrans.y, 325.0f, 1e-3f);
  EXPECT_EQ(joint1().mTrans.x, 0.0f);
  EXPECT_EQ(joint1().mTrans.z, 0.0f);

  const f32 pi = 3.14159265f;
  struct Case {
    u8 type;
    f32 max, base;
    ZeVector3 trans;
    s32 axis;  // the rotation's axis, -1 none
    f32 angle;
  };
  const Case cases[] = {
      {0, 200, 10, {110, 0, 0}, -1, 0},        {2, 200, -10, {0, 0, 90}, -1, 0},
      {3, pi, 0, {0, 0, 0}, 0, pi / 2},         {4, pi, 0.25f, {0, 0, 0}, 1, pi / 2 + 0.25f},
      {5, -pi / 2, 0, {0, 0, 0}, 2, -pi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    shutter.mMoveType = c.type;
    shutter.mMax = c.max;
    shutter.mBase = c.base;
    shutter.mCurrent = 50.0f;
    shutter.applyPose();
    EXPECT_NEAR(joint1().mTrans.x, c.trans.x, 1e-3f);
    EXPECT_NEAR(joint1().mTrans.y, c.trans.y, 1e-3f);
    EXPECT_NEAR(joint1().mTrans.z, c.trans.z, 1e-3f);
    const ZeQuaternion& q = joint1().mQuat;
    const f32 parts[3] = {q.x, q.y, q.z};
    const f32 half = std::sin(c.angle * 0.5f);
    for (s32 a = 0; a < 3; ++a) EXPECT_NEAR(std::fabs(parts[a]), a == c.axis ? std::fabs(half) : 0.0f, 1e-4f) << a;
  }
}

// A follower without joint 1 keeps its progress logic and moves nothing.
TEST_F(OmFollow, WithoutJointOneOnlyTheProgressMoves) {
  auto& f = make<uOm0875>();
  f.mJointNum = 1;
  f.mVol[0] = 50.0f;
  frame(f);
  EXPECT_EQ(f.mCurrent, 50.0f);
  EXPECT_EQ(joint1().mTrans.y, 0.0f);
}

// Rising steps move mCurrent at once with the stop then up sound; the stop
// sound follows 0.1 s after the last change; a turn down plays stop, down.
TEST_F(OmFollow, FollowingJumpsToEachStepWithItsSounds) {
  auto& f = make<uOm08a3>();
  f.mVol[0] = 10.0f;
  frame(f);
  EXPECT_EQ(f.mCurrent, 10.0f);
  EXPECT_EQ(f.mState, uOmFollow::kStateFollow);
  EXPECT_EQ(f.mSounds, (std::vector<std::string>{"9", "0"}));
  f.mVol[0] = 30.0f;
  frame(f);
  EXPECT_EQ(f.mCurrent, 30.0f);
  EXPECT_EQ(f.mSounds.size(), 2u) << "the same way on: no new sound";
  s32 frames = 0;
  while (f.mSounds.size() == 2 && frames < 10) {
    frame(f);
    ++frames;
    EXPECT_EQ(f.mState, uOmFollow::kStateRest);
  }
  EXPECT_EQ(frames, 3) << "0.1 s at 30 frames a second";
  EXPECT_EQ(f.mSounds.back(), "9");
  // mAccel 0: no fall-back, it follows the progress down at once.
  f.mSounds.clear();
  f.mVol[0] = 5.0f;
  frame(f);
  EXPECT_EQ(f.mActionNo, uOmFollow::kActWait);
  EXPECT_EQ(f.mCurrent, 5.0f);
  EXPECT_EQ(f.mSounds, (std::vector<std::string>{"9", "1"}));
  f.mVol[0] = 60.0f;
  frame(f);
  EXPECT_EQ(f.mSounds, (std::vector<std::string>{"9", "1", "9", "0"})) << "a change of way sounds again";
}

// With accel 0.5 and restitution 0.25 a drop from 100 to 0 lands in frame
// 20 at -10 a frame (state 3), bounces at 2.5, peaks at 5 and settles on
// the next landing at exactly -2 (no bounce, state 0).
TEST_F(OmFollow, FallBackBouncesOnceAndSettles) {
  auto& f = make<uOm0875>();
  f.mVol[0] = 100.0f;
  frame(f);
  ASSERT_EQ(f.mCurrent, 100.0f);
  f.mSounds.clear();
  f.mVol[0] = 0.0f;
  frame(f);  // the wait action sees the drop and asks for the fall-back
  EXPECT_EQ(f.mState, uOmFollow::kStateFall);
  ASSERT_EQ(f.mActionNo, uOmFollow::kActMove);
  auto* move = static_cast<uOmFollow::cActMove*>(f.getAction(uOmFollow::kActMove));
  ASSERT_NE(move, nullptr);
  std::vector<u8> states;
  f32 peak = 0.0f;
  s32 landing = 0;
  for (s32 n = 1; n <= 40 && f.mActionNo == uOmFollow::kActMove; ++n) {
    frame(f);
    states.push_back(f.mState);
    if (f.mState == uOmFollow::kStateBounceHard) {
      landing = n;
      EXPECT_EQ(f.mCurrent, 0.0f);
      EXPECT_FLOAT_EQ(move->mVelocity, 2.5f);
    }
    if (landing) peak = std::max(peak, f.mCurrent);
    if (f.mActionNo == uOmFollow::kActMove) continue;
    EXPECT_FLOAT_EQ(move->mVelocity, -2.0f) << "the settling landing";
  }
  EXPECT_EQ(landing, 20);
  EXPECT_FLOAT_EQ(peak, 5.0f);
  EXPECT_EQ(f.mActionNo, uOmFollow::kActWait);
  EXPECT_EQ(f.mState, uOmFollow::kStateRest);
  EXPECT_EQ(f.mCurrent, 0.0f);
  EXPECT_EQ(std::count(states.begin(), states.end(), u8(uOmFollow::kStateBounceHard)), 1);
  // The follow's running sound stops as it hands over; the fall-back's stop
  // sound plays as the follow takes over again in the next frame.
  EXPECT_EQ(f.mSounds, (std::vector<std::string>{"9", "1", "2b"}));
  frame(f);
  EXPECT_EQ(f.mSounds, (std::vector<std::string>{"9", "1", "2b", "9"}));
}

}  // namespace

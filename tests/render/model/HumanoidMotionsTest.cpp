// The humanoid figures' key-pose motions played on the costume skeleton by
// the engine's motion code: the walk and run swing the legs in turn (the
// foot on the ground behind, the other ahead) with arms opposite, the
// crouch lowers the hips over feet still on the ground, the fall ends lying
// down, the aim holds the gun hand ahead at shoulder height; cycles loop
// back onto their first pose and events fall on the frames named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "render/resource/rModel.h"
#include "tests/render/model/uModelMotionTestSupport.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

using namespace humanoidMotions;

// Joint places (relative to the hips joint's) after a motion is set at one
// frame.
class FigurePoser {
public:
  FigurePoser() {
    const auto& skeleton = figureBuild::humanoidSkeleton();
    std::vector<tMotionJointDesc> descs;
    for (const auto& j : skeleton) descs.push_back({j.number, j.parent, 255});
    mModel.mJointNum = u32(descs.size());
    mModel.mJointBase.assign(descs.size(), ZeMatrix::identity());
    mRig = std::make_unique<tMotionRig>(descs);
    for (u32 j = 0; j < descs.size(); ++j) {
      const auto& c = skeleton[j];
      const f32* parent = c.parent == 255 ? nullptr : skeleton[c.parent].at;
      const ZeVector3 o(c.at[0] - (parent ? parent[0] : 0), c.at[1] - (parent ? parent[1] : 0),
                        c.at[2] - (parent ? parent[2] : 0));
      mRig->joint(j).mOffset = mRig->joint(j).mTrans = o;
    }
    mRig->unit.mpModel = &mModel;
  }
  ~FigurePoser() { mRig->unit.mpModel = nullptr; }
  uModel& unit() { return mRig->unit; }

  bool load(const motionBuild::Clip& clip) { return load(motionBuild::build(clip)); }
  bool load(const motionWriter::Motion& motion) { return mRig->addMotions({motion}) != nullptr; }
  // Every joint's world place at `frame`, the unit kept at the origin.
  void pose(f32 frame) {
    uModel& u = mRig->unit;
    u.mPos = ZeVector3();
    ASSERT_TRUE(u.setMotion(0, 0, 0.0f, frame, 0.0f, 0));
    u.updateMotion();
    u.mPos = ZeVector3();
    u.updateLocalMatrix();
    u.updateWorldMatrix();
    u.updateJointMatrices();
  }
  ZeVector3 at(u8 index) const {
    const ZeVector4& p = mRig->unit.mJoint[index].mWorldMat[3];
    return ZeVector3(p.x, p.y, p.z);
  }
  // A joint's axis (0 x, 1 y, 2 z) in the world, unit length.
  ZeVector3 axis(u8 index, u32 a) const {
    const ZeVector4& r = mRig->unit.mJoint[index].mWorldMat[a];
    const ZeVector3 v(r.x, r.y, r.z);
    return v * (1.0f / v.length());
  }

private:
  rModel mModel;
  std::unique_ptr<tMotionRig> mRig;
};

using figureBuild::kAnkleL, figureBuild::kAnkleR, figureBuild::kHandL, figureBuild::kHandR, figureBuild::kHips,
    figureBuild::kHead, figureBuild::kChest, figureBuild::kUpperArmR;

TEST(HumanoidMotions, WalkAndRunSwingLegsInTurnWithArmsOpposite) {
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "run" : "walk");
    FigurePoser p;
    const motionBuild::Clip clip = running ? run(30, 250) : walk(30, 100);
    ASSERT_TRUE(p.load(clip));
    // Frame 0 the left foot lands ahead, frame 15 the right one.
    for (const u32 frame : {0u, 15u}) {
      SCOPED_TRACE(frame);
      p.pose(f32(frame));
      const bool left = frame == 0;
      const ZeVector3 lead = p.at(left ? kAnkleL : kAnkleR), trail = p.at(left ? kAnkleR : kAnkleL);
      EXPECT_GT(lead.z - trail.z, running ? 50.0f : 30.0f);
      // The hand on the leading foot's side swings back.
      const ZeVector3 sameHand = p.at(left ? kHandL : kHandR), otherHand = p.at(left ? kHandR : kHandL);
      EXPECT_LT(sameHand.z, otherHand.z - 10.0f);
      // The lead foot near the ground (a runner's still reaching for it).
      EXPECT_LT(lead.y, running ? 30.0f : 20.0f);
    }
    // Passing: the swinging (right) foot lifted above the planted one.
    p.pose(7.5f);
    EXPECT_GT(p.at(kAnkleR).y, p.at(kAnkleL).y + 5.0f);
  }
}

TEST(HumanoidMotions, HeldAndOneOffPosesPlaceTheBody) {
  struct Case {
    Action action;
    f32 frame;  // fraction of the motion
    const char* what;
  } cases[] = {{kCrouch, 0.0f, "hips low, feet on the ground"},
               {kAim, 0.0f, "gun hand ahead at shoulder height"},
               {kDie, 1.0f, "lying"},
               {kDown, 1.0f, "lying"},
               {kGetUp, 1.0f, "standing"},
               {kClimb, 0.0f, "a hand above the head"},
               {kThrow, 0.3f, "the throwing hand back and up"},
               {kPickUpLow, 0.5f, "the right hand down by the ground ahead"},
               {kPickUpHigh, 0.5f, "the right hand ahead at chest height"},
               {kPickUpLow, 1.0f, "standing"},
               {kCrouchSink, 1.0f, "hips low, feet on the ground"},
               {kCrouchRise, 1.0f, "standing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const u32 frames = 40;
    FigurePoser p;
    ASSERT_TRUE(p.load(action(c.action, frames)));
    p.pose(c.frame * f32(frames - 1));
    const ZeVector3 hips = p.at(kHips), head = p.at(kHead), chest = p.at(kChest);
    if (c.frame == 1.0f && (c.action == kPickUpLow || c.action == kCrouchRise)) {
      EXPECT_GT(head.y, 150.0f);
      continue;
    }
    switch (c.action) {
      case kCrouch:
      case kCrouchSink:
        EXPECT_LT(hips.y, 65.0f);
        EXPECT_LT(p.at(kAnkleL).y, 15.0f);
        EXPECT_LT(p.at(kAnkleR).y, 15.0f);
        break;
      case kAim: {
        const ZeVector3 hand = p.at(kHandR), shoulder = p.at(kUpperArmR);
        EXPECT_GT(hand.z - chest.z, 40.0f);
        EXPECT_NEAR(hand.y, shoulder.y, 15.0f);
        break;
      }
      case kDie:
      case kDown:
        EXPECT_LT(head.y, 40.0f);
        EXPECT_LT(hips.y, 30.0f);
        break;
      case kGetUp:
        EXPECT_GT(head.y, 150.0f);
        break;
      case kPickUpLow:
        EXPECT_LT(p.at(kHandR).y, 40.0f);
        EXPECT_GT(p.at(kHandR).z, hips.z + 20.0f);
        break;
      case kPickUpHigh:
        EXPECT_GT(p.at(kHandR).z - chest.z, 40.0f);
        EXPECT_NEAR(p.at(kHandR).y, chest.y, 25.0f);
        break;
      case kClimb:
        EXPECT_GT(p.at(kHandL).y, head.y);
        break;
      case kThrow:
        EXPECT_GT(p.at(kHandR).y, chest.y);
        EXPECT_LT(p.at(kHandR).z, chest.z);
        break;
      default:
        break;
    }
  }
}

// A hold by the neck puts two bodies on one place, facing each other: the
// holder's hands close round the held one's neck (between his chest and
// his head) once it has lifted him, his hips raised off the ground and his
// own hands at his neck, and their hips a reach apart, so the bodies do not
// overlap.
TEST(HumanoidMotions, AHoldByTheNeckPutsTheHoldersHandsAtTheHeldOnesNeck) {
  constexpr u32 kFrames = 100;
  FigurePoser holder, held;
  ASSERT_TRUE(holder.load(action(kNeckLift, kFrames)));
  ASSERT_TRUE(held.load(action(kHeldByNeck, kFrames)));
  holder.pose(f32(kFrames - 1));
  held.pose(0.5f * f32(kFrames));
  // The held one faces the holder: turned half round about the place.
  const auto facing = [&](u8 joint) {
    const ZeVector3 v = held.at(joint);
    return ZeVector3(-v.x, v.y, -v.z);
  };
  const ZeVector3 neck = (facing(kHead) + facing(kChest)) * 0.5f;
  for (const u8 hand : {kHandL, kHandR}) {
    SCOPED_TRACE(int(hand));
    const ZeVector3 at = holder.at(hand);
    EXPECT_LT((at - neck).length(), 30.0f);
    EXPECT_LT((held.at(hand) - (held.at(kHead) + held.at(kChest)) * 0.5f).length(), 30.0f) << "his own hands";
  }
  EXPECT_GT(held.at(kHips).y, 105.0f) << "lifted";
  EXPECT_GT((holder.at(kHips) - facing(kHips)).length(), 40.0f) << "the bodies apart";
}

// The raised weapon's layers: level, the gun hand ahead at shoulder height
// in every use's aimed pose; the up layer raises it and the down layer
// lowers it; the raise starts and the lowering ends at the stand.
TEST(HumanoidMotions, AimLayersHoldTheGunAtTheShoulderPitchedUpAndDown) {
  const f32 pitch = 0.7f;
  struct Case {
    AimUse use;
    u32 frames;
    f32 frame;  // where the aim is held
  } cases[] = {{kAimRaise, 12, 11}, {kAimLower, 12, 0}, {kAimHold, 30, 0}, {kAimFire, 10, 9}, {kAimReload, 45, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    ZeVector3 hand[3];
    const f32 pitches[3] = {-pitch, 0.0f, pitch};
    for (u32 layer = 0; layer < 3; ++layer) {
      FigurePoser p;
      ASSERT_TRUE(p.load(aimed(c.use, c.frames, pitches[layer])));
      p.pose(c.frame);
      hand[layer] = p.at(kHandR);
      if (layer == 1) {
        EXPECT_GT(hand[1].z - p.at(kChest).z, 40.0f);
        EXPECT_NEAR(hand[1].y, p.at(kUpperArmR).y, 15.0f);
        // What the gun hand holds (item hand 6, its own z ahead) points ahead.
        EXPECT_GT(p.axis(figureBuild::kHumanoidJointNum, 2).z, 0.9f);
      }
    }
    EXPECT_GT(hand[0].y, hand[1].y + 15.0f) << "aimed up";
    EXPECT_LT(hand[2].y, hand[1].y - 15.0f) << "aimed down";
  }
  for (const AimUse use : {kAimRaise, kAimLower}) {
    FigurePoser p;
    ASSERT_TRUE(p.load(aimed(use, 12, pitch)));
    p.pose(use == kAimRaise ? 0.0f : 11.0f);
    EXPECT_LT(p.at(kHandR).y, p.at(kUpperArmR).y - 40.0f) << "the arm hangs at the stand";
  }
}

// A player's list holds its raised weapon on the side its weapon is held
// (item hand 6 right, 11 for a left-handed player): that arm ahead at
// shoulder height, farther out than the other, what its item hand holds
// pointing ahead; the lowering ends with it hanging.
TEST(HumanoidMotions, APlayersRaisedWeaponIsInTheHandItsWeaponSitsIn) {
  using namespace playerBuild;
  constexpr u8 kItemHandR = figureBuild::kHumanoidJointNum, kItemHandL = figureBuild::kHumanoidJointNum + 1;
  const struct {
    u32 index;
    f32 frame;  // where the aim is held
  } held[] = {{kAimRaiseFirst + 1, f32(kAimRaiseFrames - 1)}, {kAimHoldFirst + 1, 0.0f},
              {kAimFireFirst + 1, f32(kAimFireFrames - 1)}, {kAimReloadFirst + 1, f32(kAimReloadFrames - 1)},
              {kCoverReloadNo, f32(kAimReloadFrames - 1)}};
  for (const bool leftHanded : {false, true}) {
    const std::vector<std::optional<motionWriter::Motion>> list = footMotionList(leftHanded);
    const u8 gunHand = leftHanded ? kHandL : kHandR, otherHand = leftHanded ? kHandR : kHandL;
    const u8 gunItem = leftHanded ? kItemHandL : kItemHandR;
    const u8 gunShoulder = leftHanded ? figureBuild::kUpperArmL : kUpperArmR;
    for (const auto& h : held) {
      SCOPED_TRACE(testing::Message() << (leftHanded ? "left-handed " : "right-handed ") << h.index);
      ASSERT_TRUE(h.index < list.size() && list[h.index]);
      FigurePoser p;
      ASSERT_TRUE(p.load(*list[h.index]));
      p.pose(h.frame);
      EXPECT_GT(p.at(gunHand).z - p.at(kChest).z, 40.0f);
      EXPECT_NEAR(p.at(gunHand).y, p.at(gunShoulder).y, 15.0f);
      EXPECT_GT(p.axis(gunItem, 2).z, 0.9f) << "what the gun hand holds does not point ahead";
      EXPECT_LT(p.at(otherHand).z, p.at(gunHand).z) << "the other arm is the gun arm";
    }
    FigurePoser p;
    ASSERT_TRUE(p.load(*list[kAimLowerNo]));
    p.pose(f32(kAimRaiseFrames - 1));
    EXPECT_LT(p.at(gunHand).y, p.at(gunShoulder).y - 40.0f) << "the lowering ends with the arm hanging";
  }
}

// The feet under a raised weapon (layers 3-5 beside the aimed upper body)
// name the legs alone: no hips, no travel, no turn of their own, so the aim
// layers keep the arms and the aim turns the body. The turning sets step in
// place; the still ones keep the feet where they stand.
TEST(HumanoidMotions, TheFeetUnderARaisedWeaponMoveTheLegsAlone) {
  using namespace playerBuild;
  using figureBuild::kKneeL, figureBuild::kKneeR, figureBuild::kThighL, figureBuild::kThighR;
  constexpr u32 kBank = 5;
  const std::vector<std::optional<motionWriter::Motion>> list = footMotionList();
  const auto& skeleton = figureBuild::humanoidSkeleton();
  std::vector<u8> legs;
  for (const u8 j : {kThighL, kKneeL, kAnkleL, kThighR, kKneeR, kAnkleR}) legs.push_back(skeleton[j].number);
  for (u32 index = kFootStillFirst; index <= kFootReloadFirst + 2; ++index) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(index < list.size() && list[index]);
    for (const motionWriter::Track& t : list[index]->tracks) {
      if (t.kind == 0) {
        EXPECT_NE(std::find(legs.begin(), legs.end(), t.jointNo), legs.end()) << "joint " << +t.jointNo;
      }
    }
    // The unit stays where it stands, turned as it was.
    tMotionRig rig({{1, 255}});
    ASSERT_NE(rig.addMotions(list, kBank), nullptr);
    uModel& u = rig.unit;
    ASSERT_TRUE(u.setMotion(0, kBank << 8 | index, 0.0f, 0.0f, 1.0f, 0));
    for (u32 frame = 0; frame < 2 * kMotionFrames; ++frame) u.updateMotion();
    EXPECT_LT(u.mPos.length(), 1e-3f) << "it travels";
    EXPECT_NEAR(std::fabs(u.mQuat.w), 1.0f, 1e-5f) << "it turns";
    FigurePoser p;
    ASSERT_TRUE(p.load(*list[index]));
    p.pose(0.0f);
    const ZeVector3 startL = p.at(kAnkleL), startR = p.at(kAnkleR);
    f32 moved = 0;
    for (u32 frame = 1; frame < kMotionFrames; ++frame) {
      p.pose(f32(frame));
      moved = std::max({moved, (p.at(kAnkleL) - startL).length(), (p.at(kAnkleR) - startR).length()});
    }
    const bool turning = index >= kFootTurnFirst && index < kFootTurnFirst + 6;
    if (turning) {
      EXPECT_GT(moved, 5.0f) << "the feet step round";
    } else {
      EXPECT_LT(moved, 2.0f) << "the feet stand";
    }
  }
}

TEST(HumanoidMotions, CyclesCloseTheirLoopAndEventsFallOnTheirFrames) {
  // A loop's curve comes back to its first pose, smoothly.
  for (const motionBuild::Clip& clip : {walk(30, 100), run(30, 250), idle(30), sideStep(30, 100), turn(30, 1.0f)}) {
    for (const u8 joint : {u8(47), u8(48), u8(41), u8(3)})
      for (u32 axis = 0; axis < 3; ++axis) {
        const f32 start = motionBuild::angleAt(clip, joint, axis, 0.0f);
        EXPECT_NEAR(motionBuild::angleAt(clip, joint, axis, f32(clip.frames) - 0.01f), start, 1e-2f);
        EXPECT_NEAR(motionBuild::angleAt(clip, joint, axis, 0.01f), start, 1e-2f);
      }
    u32 length = 0;
    for (const auto& [bits, frames] : clip.events) length += frames;
    EXPECT_TRUE(clip.events.empty() || length == clip.frames);
  }
  // The walk's feet: the left down for the first half, the right for the second.
  EXPECT_EQ(walk(30, 100).events,
            (std::vector<std::pair<u32, u32>>{{kLeftFootContact, 15}, {kRightFootContact, 15}}));
  // One-off actions mark their moment, one frame long.
  for (const Action a : {kFire, kMelee, kThrow}) {
    SCOPED_TRACE(a);
    const motionBuild::Clip clip = action(a, 40);
    const s32 frame = actionFrame(a, 40);
    ASSERT_GE(frame, 0);
    u32 at = 0;
    for (const auto& [bits, frames] : clip.events) {
      if (bits & kActionFrame) {
        EXPECT_EQ(at, u32(frame));
        EXPECT_EQ(frames, 1u);
      }
      at += frames;
    }
    EXPECT_EQ(at, 40u);
  }
}

// A looping turn turns the unit evenly through its loop point: the frames
// that land inside the last frame (a half frame a step) turn it by as much
// as any other, neither ahead by the track's last key nor back.
TEST(HumanoidMotions, ALoopingTurnTurnsTheUnitEvenlyThroughItsLastFrame) {
  FigurePoser poser;
  const f32 cycle = 1.5707964f;
  ASSERT_TRUE(poser.load(turn(30, cycle)));
  uModel& u = poser.unit();
  u.mQuat = ZeQuaternion{0, 0, 0, 1};
  u.mDeltaTime = 0.5f;
  ASSERT_TRUE(u.setMotion(0, 0, 0.0f, 27.0f, 1.0f, 0));
  u.updateMotion();  // binds at frame 27
  f32 last = 2.0f * std::atan2(u.mQuat.y, u.mQuat.w);
  f32 most = 0.0f, least = 10.0f;
  for (u32 i = 0; i < 12; ++i) {  // frames 27.5 to 33, across the loop at 30
    u.updateMotion();
    const f32 yaw = 2.0f * std::atan2(u.mQuat.y, u.mQuat.w);
    const f32 step = std::remainder(yaw - last, 6.2831853f);
    last = yaw;
    most = std::max(most, step);
    least = std::min(least, step);
  }
  const f32 even = cycle / 30.0f * 0.5f;
  EXPECT_NEAR(most, even, 0.1f * even);
  EXPECT_NEAR(least, even, 0.1f * even);
}

}  // namespace

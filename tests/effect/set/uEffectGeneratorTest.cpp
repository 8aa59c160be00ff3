// The effect generator: its life against its spawns, a kill from outside
// taking its children, the children's indices, places and settings, a child
// that cannot be made, its own path between steps, the loop frame setter and
// its property list.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectGenerator.h"
#include "effect/system/sEffect.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using G = uEffectGenerator;
using effectset::ElementWork;

void expectNear(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// A generator that keeps its children and can refuse the first.
struct RecordingGenerator : G {
  std::vector<uEffectEdit*> mChildren;
  bool mRefuseFirst = false;
  uEffectEdit* createChild(const ZeVector3& position, const ZeVector3* direction, uCoord* model,
                           u32 index) override {
    if (mRefuseFirst) {
      mRefuseFirst = false;
      return nullptr;
    }
    uEffectEdit* child = G::createChild(position, direction, model, index);
    mChildren.push_back(child);
    return child;
  }
};

// Two children a step from a box whose one point is (0, 0, 5); the list's
// axis code and flags as given; the path (relation block 2) Linear at 8 a
// step along +X.
struct GeneratorRig {
  sEffect effects;
  rEffectSetDataList list;  // outlives the units that hold it
  sUnit units;
  RecordingGenerator& g = *new RecordingGenerator;
  explicit GeneratorRig(u8 axis = 6, u32 flags = 0, const ZeVector3& at = ZeVector3(100, 0, 0)) {
    effectkit::SetData quiet;
    quiet.type = effectset::kValue;
    quiet.recordBytes = {{14, 1}};
    effectkit::SetList l;
    l.sets = {quiet};
    l.kind2 = effectset::kLinear;
    const f32 z = 5.0f;
    l.listBytes = {{32, 2}, {3, axis}};
    for (u32 b = 0; b < 4; ++b) {
      l.listBytes.push_back({52 + b, u8(flags >> (8 * b))});
      l.listBytes.push_back({8 + 16 + b, u8(std::bit_cast<u32>(z) >> (8 * b))});
    }
    EXPECT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l)));
    const f32 speed = 8.0f;
    std::memcpy(const_cast<u8*>(list.getRelation2()) + 16, &speed, 4);
    units.addUnit(8, &g);
    g.setState(cUnit::kStateActive);
    const ZeVector3 dir(1, 0, 0);
    g.createWithSetDataList(&dir, &list, &at, nullptr, 0, 0, -1, -1, false);
  }
};

TEST(EffectGenerator, ItsLifeEndsItBeforeTheSpawnOfItsLastMove) {
  GeneratorRig rig;
  G& g = rig.g;
  ASSERT_EQ(g.mControl & G::kFailMask, 0u);
  g.setGeneratorLifeFrame(4);
  for (u32 move = 1; move <= 3; ++move) {
    g.move();
    EXPECT_TRUE(g.isAlive()) << move;
    EXPECT_EQ(rig.g.mChildren.size(), 2 * move) << move;
  }
  g.move();
  EXPECT_FALSE(g.isAlive());
  EXPECT_EQ(rig.g.mChildren.size(), 6u) << "no spawn in the last move";
  for (uEffectEdit* child : rig.g.mChildren) EXPECT_TRUE(child->isAlive()) << "children run on";
}

// Killed by another (its scheduler as the stage ends), a generator takes its
// own live children along, not those of another generator of the same list
// on the same line.
TEST(EffectGenerator, KilledByAnotherItTakesItsOwnChildrenAlong) {
  GeneratorRig rig;
  auto& other = *new RecordingGenerator;
  rig.units.addUnit(8, &other);
  other.setState(cUnit::kStateActive);
  const ZeVector3 at(0, 0, 0), dir(1, 0, 0);
  other.createWithSetDataList(&dir, &rig.list, &at, nullptr, 0, 0, -1, -1, false);
  rig.g.move();
  other.move();
  ASSERT_EQ(rig.g.mChildren.size(), 2u);
  ASSERT_EQ(other.mChildren.size(), 2u);
  for (uEffectEdit* child : rig.g.mChildren) EXPECT_EQ(child->mOwner.get(), &rig.g);
  rig.g.kill();
  EXPECT_FALSE(rig.g.isAlive());
  for (uEffectEdit* child : rig.g.mChildren) EXPECT_FALSE(child->isAlive()) << "a child outlives its killed generator";
  for (uEffectEdit* child : other.mChildren) EXPECT_TRUE(child->isAlive()) << "another generator's child went";
}

TEST(EffectGenerator, ChildrenTakeTheirIndexTheirPlaceAndTheGeneratorsSettings) {
  // Indices: the emitted count, or the burst count with list flag 0x100.
  for (u32 flags : {0u, u32(G::kFlagBurstIndex)}) {
    GeneratorRig rig(6, flags);
    rig.g.move();
    rig.g.move();
    std::vector<s32> seeds;
    for (uEffectEdit* child : rig.g.mChildren) seeds.push_back(child->mMotionSeed);
    EXPECT_EQ(seeds, flags ? std::vector<s32>({0, 0, 1, 1}) : std::vector<s32>({0, 1, 2, 3}));
  }
  // Axis code 6: the shape point plus mPos, unturned; code 4 turns +Z onto
  // mDir (+X) first.
  const struct {
    u8 mAxis;
    ZeVector3 mAt;
  } places[] = {{6, {100, 0, 5}}, {4, {105, 0, 0}}};
  for (const auto& c : places) {
    GeneratorRig rig(c.mAxis);
    rig.g.move();
    ASSERT_FALSE(rig.g.mChildren.empty());
    expectNear(rig.g.mChildren[0]->mPos, c.mAt.x, c.mAt.y, c.mAt.z, "child place");
  }
  // The line after the generator's, and its settings.
  GeneratorRig rig;
  RecordingGenerator& g = rig.g;
  g.setTransView(0x3);
  g.setEventMode(true);
  g.mControl |= G::kDecreaseMode;
  g.setLoopFrame(5);
  g.setLifeFrame(20);
  g.mDeltaTimeCoef = 0.5f;
  g.move();
  ASSERT_FALSE(g.mChildren.empty());
  for (uEffectEdit* child : g.mChildren) {
    EXPECT_EQ(child->getMoveLine(), 9u);
    EXPECT_EQ(child->getTransView(), 0x3u);
    EXPECT_TRUE(child->getEventMode());
    EXPECT_TRUE(child->mControl & G::kDecreaseMode);
    EXPECT_EQ(child->getLoopFrame(), 5u);
    EXPECT_EQ(child->mLifeFrame, 20u);
    EXPECT_EQ(child->mLifeFrameRest, 20u);
    EXPECT_EQ(child->mDeltaTimeCoef, 0.5f);
  }
}

TEST(EffectGenerator, AChildThatCannotBeMadeIsSkippedButCounted) {
  GeneratorRig rig;
  rig.g.mRefuseFirst = true;
  rig.g.move();
  ASSERT_EQ(rig.g.mChildren.size(), 1u);
  EXPECT_EQ(rig.g.mChildren[0]->mMotionSeed, 1) << "the second index";
  EXPECT_EQ(rig.g.getSpawner()->mEmitted, 2u);
}

TEST(EffectGenerator, ItsPlaceLiesOnItsPathAtTheFrameFraction) {
  GeneratorRig rig(6, 0, ZeVector3(0, 0, 0));
  G& g = rig.g;
  // One step this move, a quarter of the way to the next.
  g.mControl = (g.mControl & ~G::kStepMask) | (1u << G::kStepShift);
  g.mTimeInterpolationRate = 0.25f;
  g.moveMotion();
  expectNear(g.mPos, 2, 0, 0, "between (0, 0, 0) and (8, 0, 0)");
  // The path may start at the list's own point instead.
  GeneratorRig from(6, G::kFlagPathStart, ZeVector3(0, 0, 0));
  std::memcpy(const_cast<u8*>(from.list.getListParam()) + G::kListPathStart, std::vector<f32>{0, 40, 0}.data(), 12);
  from.g.mControl = (from.g.mControl & ~G::kStepMask) | (1u << G::kStepShift);
  from.g.mTimeInterpolationRate = 0.0f;
  from.g.moveMotion();
  expectNear(from.g.mPos, 0, 40, 0, "the list's start");
}

TEST(EffectGenerator, TheLoopFrameAndThePropertyList) {
  G g;
  g.setGeneratorLoopFrame(0);
  EXPECT_EQ(g.getGeneratorLoopFrame(), 1u);
  g.setGeneratorLoopFrame(700);
  EXPECT_EQ(g.getGeneratorLoopFrame(), 700u) << "no upper limit";
  EXPECT_EQ(g.mGeneratorLoopFrameRest, 700u);
  ZePropertyList list;
  g.registerProperties(&list);
  std::vector<std::string> names;
  bool ours = false;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) {
    if (p->mType == ZeProperty::kGroup && std::string(p->mpName) == "Quendal Parameter") ours = true;
    if (!ours) continue;
    names.push_back(p->mType == ZeProperty::kGroup ? "[" + std::string(p->mpName)
                    : p->mType == ZeProperty::kGroupEnd ? "]"
                                                        : std::string(p->mpName));
  }
  const std::vector<std::string> want = {
      "[Quendal Parameter", "EventMode", "SchedulerMode", "Sleep", "DecreaseMode", "]", "FINISH", "RESTART",
      "CLEAR", "[Edit Resource", "mpSetDataList", "mGroupNo", "mMaterialNo", "]", "[Control Parameter", "mpModel",
      "mJntNo", "mOffsetVec", "mDirectionVec", "mDirectionFlag", "mFlagCtrlFlag", "mSynchroFlag",
      "mRelationEndType", "mModelWmatType", "mLoopFrame", "mGeneratorLoopFrame", "mLifeFrame",
      "mGeneratorLifeFrame", "mPos", "mDir", "mForceVec", "]"};
  EXPECT_EQ(names, want);
}

}  // namespace

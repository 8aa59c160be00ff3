// The particle code's call-outs as the base unit answers them, and a derived
// unit's replacements reached through the base.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "geometry/ZeGeomRecords.h"

namespace effectslotstest {

using Group = uEffectVFR::Group;
using HitInfo = uEffectVFR::HitInfo;

// The block is zero-filled before the word goes in at byte 4, so every other field of it reads as
// zero.
std::vector<u8> motionBlock(u32 word) {
  std::vector<u8> b(uEffectVFR::MotionField::kMinSize, 0);
  std::memcpy(b.data() + 4, &word, 4);
  return b;
}

// The head is copied to the front of a zeroed 64-byte buffer, so it has to fit in 64 bytes.
std::vector<u8> moveData(f32 weight) {
  uEffectVFR::MoveDataHead head;
  head.mWeight = weight;
  std::vector<u8> m(64, 0);
  std::memcpy(m.data(), &head, sizeof head);
  return m;
}

TEST(EffectSlots, WindPushesByTheParticlesWeightForKindOneOnly) {
  uEffectVFR unit;
  Group group;
  group.mWind = ZeVector3(0.5f, 0, 0);
  std::vector<u8> move = moveData(2.0f);
  // A push moves x from 3 to 3 + 0.5 x 2 = 4. Words 1 and 0x31 both push while 0x10 does not: the
  // low digit decides and the bits above it are ignored.
  const struct {
    u32 mWord;
    f32 mX;
  } cases[] = {{1, 4.0f}, {0x31, 4.0f}, {2, 3.0f}, {0, 3.0f}, {0x10, 3.0f}};
  for (const auto& c : cases) {
    std::vector<u8> block = motionBlock(c.mWord);
    // The group keeps a bare pointer, so the block has to stay alive until applyWind returns.
    group.mpMotionBlock = block.data();
    group.mMotionRoom = u32(block.size());
    ZeVector3 p(3, 0, 0);
    EXPECT_EQ(unit.applyWind(group, move.data(), p), 0u);
    EXPECT_FLOAT_EQ(p.x, c.mX) << std::hex << c.mWord;
  }
  // mMotionRoom still holds the last block's size here, so the null pointer alone has to stop the
  // push.
  group.mpMotionBlock = nullptr;
  ZeVector3 p(3, 0, 0);
  unit.applyWind(group, move.data(), p);
  EXPECT_FLOAT_EQ(p.x, 3.0f) << "no move block: no wind kind";
}

TEST(EffectSlots, BaseAnswers) {
  uEffectVFR unit;
  // The two owner words differ so that the parameter checks below show which one is returned: the
  // second.
  unit.mOwnerWord[0] = 11;
  unit.mOwnerWord[1] = 22;
  Group group;
  HitInfo* none = nullptr;
  EXPECT_EQ(unit.onParticleBounce(nullptr, none, none), 0u);
  EXPECT_EQ(unit.onParticleHit(nullptr, none, none), 0u);
  EXPECT_EQ(unit.getBounceEffectParam(none), 22u);
  EXPECT_EQ(unit.getHitEffectParam(none), 22u);
  EXPECT_EQ(unit.adjustSpawnValue(group, ZeVector3(1, 2, 3), 0.75f), 0.75f);
  u32 colour = 0x12345678u;
  ZeVector3 pos(1, 2, 3);
  unit.onParticleUpdated(group, &colour, 1, nullptr, &pos);
  EXPECT_EQ(colour, 0x12345678u);
  u8 record[16] = {};
  EXPECT_EQ(unit.updatePointsDefault(group, record, 4, 9), record);
  // Without a hit record to fill (or a stage collision) nothing is found.
  u8 flags = 0;
  // Both tests get a null hit record, and the flags byte has to stay untouched as well.
  EXPECT_EQ(unit.testSegment(nullptr, &flags, ZeSegment(), nullptr), nullptr);
  EXPECT_EQ(unit.testSphereSweep(nullptr, &flags, ZeVector3(0, 0, 0), ZeVector3(0, 1, 0), 0.5f, nullptr), nullptr);
  EXPECT_EQ(flags, 0);
}

TEST(EffectSlots, UserAreaFollowsTheMoveDataWhenTheUnitReservesBytes) {
  uEffectVFR unit;
  Group group;
  std::vector<u8> block = motionBlock(0);
  group.mpMotionBlock = block.data();
  group.mMotionKind = 1;
  u8 record[512] = {};
  EXPECT_EQ(unit.getParticleUserArea(group, record), nullptr) << "no user bytes";
  // The reserved size is what turns the null answer into an address, the first byte behind the
  // move data of motion kind 1.
  unit.setParticleDataSize(4);
  EXPECT_EQ(unit.getParticleUserArea(group, record), record + uEffectVFR::getMotionBlockSize(1));
}

// A derived unit's replacements of slots 40, 41, 47 and 48.
class uSlotEffect : public uEffectVFR {
public:
  // Returns 7, which the base unit's 0 cannot be mistaken for.
  u32 applyWind(Group& group, u8* moveData, ZeVector3& position) override {
    mCalls.push_back(40);
    return 7;
  }
  HitInfo* testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment, const u8* childParam) override {
    mCalls.push_back(41);
    return hit;
  }
  void onParticleUpdated(Group& group, u32* colours, u32 colourNum, void* key, ZeVector3* position) override {
    mCalls.push_back(47);
  }
  f32 adjustSpawnValue(Group& group, const ZeVector3& position, f32 value) override {
    mCalls.push_back(48);
    return value * 2;
  }
  std::vector<u32> mCalls;
};

TEST(EffectSlots, DerivedReplacementsAreTheOnesCalled) {
  uSlotEffect derived;
  // The calls go through a base reference, so an override is reached only if its slot is virtual
  // and the signatures match.
  uEffectVFR& unit = derived;
  Group group;
  ZeVector3 p(0, 0, 0);
  EXPECT_EQ(unit.applyWind(group, nullptr, p), 7u);
  // The marker is just a recognisable address; it is compared and never read through.
  HitInfo* marker = reinterpret_cast<HitInfo*>(&group);
  EXPECT_EQ(unit.testSegment(marker, nullptr, ZeSegment(), nullptr), marker);
  unit.onParticleUpdated(group, nullptr, 1, nullptr, &p);
  EXPECT_EQ(unit.adjustSpawnValue(group, p, 1.5f), 3.0f);
  // Comparing the whole list checks the order and that each replacement ran exactly once.
  EXPECT_EQ(derived.mCalls, (std::vector<u32>{40, 41, 47, 48}));
}

}  // namespace effectslotstest

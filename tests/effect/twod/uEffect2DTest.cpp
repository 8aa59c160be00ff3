// The 2D effect unit: construction and properties, entry selection and the
// one block, the draw targets, the time base and its endings, and the
// entries a build refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/object/ZePropertyList.h"
#include "tests/effect/twod/Effect2DRig.h"

namespace {

using namespace effect2dtest;
using E2 = uEffect2D;

// Each test gets a newly constructed fixture, so mUnit starts from its constructor's values and
// nothing set in one test reaches the next.
class Effect2DUnit : public Rig {};

TEST_F(Effect2DUnit, TheConstructorsDefaultsAndThePropertiesInTheirOrder) {
  EXPECT_EQ(mUnit.mControl, E2::kFirstMove);
  EXPECT_EQ(mUnit.mPrimGroup, 8u);
  EXPECT_EQ(mUnit.mStepNum, 1u);
  EXPECT_EQ(mUnit.mTimeInterpolationRate, 1.0f);
  EXPECT_EQ(mUnit.mTimeRestorationRate, 0.1f);
  EXPECT_EQ(mUnit.mLoopFrame, 1u);
  EXPECT_EQ(mUnit.mGroup, 0xFFFFFFFFu);
  EXPECT_EQ(mUnit.mMaterial, 0xFFFFFFFFu);
  EXPECT_EQ(mUnit.mPassNum, 1u);
  // The counter pointer aims into the unit itself by default, so a unit that is given no other
  // counter draws from its own.
  EXPECT_EQ(mUnit.mpRandomCounter, &mUnit.mRandomCounter);
  EXPECT_EQ(mUnit.getState(), u32(cUnit::kStateInit));
  EXPECT_EQ(mUnit.getMoveLine(), cUnit::kNoLine);
  EXPECT_EQ(mUnit.getTransMode(), 0u);
  EXPECT_EQ(mUnit.getTransView(), 15u);
  EXPECT_STREQ(mUnit.getName(), "uEffect2D");
  ZePropertyList list;
  mUnit.registerProperties(&list);
  const struct {
    const char* name;
    u16 attribute;
  } expected[] = {{"mPos", 0x600},
                  {"Mode", 6},
                  {"SleepMode", 0x80},
                  {"SchedulerMode", 0x80},
                  {"EventMode", 0x80},
                  {"TimerControlMode", 0x80},
                  {"", 2},
                  {"Flag", 6},
                  {"RestartFlag", 0x80},
                  {"", 2},
                  {"Control", 6},
                  {"mDeltaTimeCoef", 0x80},
                  {"mBaseFps", 1},
                  {"mTimeRestorationRate", 0x80},
                  {"mTimeInterpolationRate", 1},
                  {"mTimer", 0x80},
                  {"mLoopFrame", 0x80},
                  {"mLifeFrame", 0x80},
                  {"mWaitFrame", 0x80},
                  {"Finish", 10},
                  {"Restart", 10},
                  {"Clear", 10},
                  {"mKillNo", 0x80},
                  {"", 2},
                  {"Resource", 6},
                  {"mpEffect2D", 0x80},
                  {"", 2},
                  {"ResourceFlag", 2},
                  {"Group", 0xA0},
                  {"Material", 0xA0},
                  {"", 2},
                  {"Generator", 6},
                  {"mGeneratorNum", 0x81},
                  {"mGeneratorMoveNum", 0x81},
                  {"mGeneratorBuffSize", 0x81},
                  {"", 2},
                  {"RenderTarget", 6},
                  {"mRTBaseMapColor", 0},
                  {"mRTMaskMapAlpha", 0x80},
                  {"", 2},
                  {"mpTempTexture", 1}};
  // The unit's own properties follow the base's.
  ZePropertyList base;
  // The qualified call passes by the override and registers only the base's properties. Their
  // count is the index of the unit's first own property, so the table above holds when the base
  // gains or loses some.
  mUnit.cUnit::registerProperties(&base);
  const u32 first = base.count();
  // This has to be an ASSERT: the loop below indexes the list by the table's length and would read
  // past the end of a shorter list.
  ASSERT_EQ(list.count(), first + std::size(expected));
  for (u32 i = 0; i < std::size(expected); ++i) {
    const ZeProperty* p = list.getAt(first + i);
    EXPECT_EQ(std::string(p->mpName), expected[i].name) << i;
    // Only the low 12 bits are compared; the bits above them may differ without failing the test.
    // The index is printed with the name check because several names are empty.
    EXPECT_EQ(p->mAttribute & 0xFFF, expected[i].attribute) << expected[i].name;
  }
  // "mTimer" keeps its value unless the timer is controlled from outside;
  // "mLifeFrame" sets the life left with it.
  mUnit.setTimer(9);
  EXPECT_EQ(mUnit.mTimer, 0u);
  mUnit.setControlBit<E2::kTimerControlMode>(true);
  mUnit.setTimer(9);
  EXPECT_EQ(mUnit.mTimer, 9u);
  mUnit.setLifeFrame(12);
  EXPECT_EQ(mUnit.mLifeFrameRest, 12u);
}

TEST_F(Effect2DUnit, GroupBitsSelectTheEntriesAndOneBlockHoldsGeneratorsThenPools) {
  E2dGenerator a, b, c;
  // Against the unit's mask 0x2, 0x1 has no common bit, 0xA and 0x6 each have one. One shared bit
  // is enough; the other bits of an entry don't matter.
  a.group = 0x1, b.group = 0x2 | 0x8, c.group = 0x6;
  a.poolSize = 5, b.poolSize = 7, c.poolSize = 3;
  E2dEntry plain = entry(a, steadyParticle());
  E2dEntry withLife = entry(b, steadyParticle());
  withLife.blocks[2] = effectkit::buildE2dEnvelope({});
  withLife.kinds[2] = 1;
  E2dEntry polar = entry(c, steadyParticle());
  polar.blocks[3] = effectkit::buildE2dMotion({});
  polar.kinds[3] = 1;
  load({plain, withLife, polar});
  // The mask has to be set before the resource, since the build runs inside setEffect2D and picks
  // its entries there.
  mUnit.mGroup = 0x2;
  mUnit.setEffect2D(&mEffect);
  ASSERT_EQ(mUnit.getGeneratorNum(), 2u) << "entries 1 and 2 hold bit 1";
  EXPECT_EQ(gen(0).mEntry, 1u);
  EXPECT_EQ(gen(1).mEntry, 2u);
  EXPECT_EQ(gen(0).mCapacity, 7u);
  EXPECT_EQ(gen(1).mCapacity, 3u);
  EXPECT_NE(gen(0).mLifeArea, 0u);
  EXPECT_EQ(gen(1).mLifeArea, 0u);
  // One block: the records, then each pool in entry order.
  const u8* block = mUnit.mGeneratorBlock;
  // A free list's head is the start of its pool only while no particle has been taken, so the
  // addresses are read before any move.
  const u8* pool0 = reinterpret_cast<const u8*>(gen(0).mpFreeHead);
  const u8* pool1 = reinterpret_cast<const u8*>(gen(1).mpFreeHead);
  // Adding 15 and clearing the low four bits rounds up to a multiple of 16: 100 bytes would take
  // 112. It keeps the first pool aligned whatever the size of two records.
  EXPECT_EQ(pool0, block + ((2 * sizeof(E2::Generator) + 15) & ~size_t(15)));
  EXPECT_EQ(pool1, pool0 + ((7 * gen(0).mStride + 15) & ~size_t(15)));
  // The last pool's tail is rounded up too, so the reported size is the whole block and not just
  // the bytes in use.
  EXPECT_EQ(mUnit.getGeneratorBuffSize(), u32(pool1 - block) + ((3 * gen(1).mStride + 15) & ~u32(15)));
}

TEST_F(Effect2DUnit, WithoutRenderTargetsTheScreenBytesPickModeGroupAndPass) {
  E2dScreen screen;
  screen.transMode = 3;
  screen.primGroup = 1;
  screen.baseColor = 0x11223344u;
  screen.maskAlpha = 0x5A;
  load({entry({}, steadyParticle())}, screen);
  mUnit.setEffect2D(&mEffect);
  EXPECT_EQ(mUnit.getTransMode(), 3u);
  // The file's byte is translated and not stored as it is: 1 gives group 13, while 0 and 7 below
  // both give 8.
  EXPECT_EQ(mUnit.mPrimGroup, 13u);
  EXPECT_EQ(mUnit.mPassNum, 1u);
  EXPECT_EQ(mUnit.mRTBaseMapColor, 0x11223344u);
  EXPECT_EQ(mUnit.mRTMaskMapAlpha, 0x5Au);
  for (const auto& [byte, group] : {std::pair<u8, u32>{0, 8}, {7, 8}}) {
    screen.primGroup = byte;
    load({entry({}, steadyParticle())}, screen);
    // The attachment above left 13 here. Putting 8 back keeps that value from leaking into the
    // cases whose expected group is 8.
    mUnit.mPrimGroup = 8;
    mUnit.setEffect2D(&mEffect);
    EXPECT_EQ(mUnit.mPrimGroup, group) << int(byte);
  }
}

TEST_F(Effect2DUnit, TheTimeBaseStepsAtTheFilesRate) {
  // 30 frames a second against 60: half a step a move.
  load({entry({}, steadyParticle())}, {}, 30.0f);
  // The first move takes its step count from mLoopFrame and not from the rate, so 4 steps are
  // expected although the file runs at half speed.
  mUnit.mLoopFrame = 4;
  mUnit.setEffect2D(&mEffect);
  mUnit.move();
  EXPECT_EQ(mUnit.mStepNum, 4u);
  EXPECT_FALSE(mUnit.mBuilt & E2::kBuiltFraction);
  // Each move adds 30 / 60 = 0.5. The first reaches 0.5 and steps nothing, the second reaches 1.0,
  // steps once and leaves 0.0, and then the pair repeats. The fraction bit is set just on the
  // moves without a step.
  const u32 steps[] = {0, 1, 0, 1};
  for (u32 i = 0; i < 4; ++i) {
    mUnit.move();
    EXPECT_EQ(mUnit.mStepNum, steps[i]) << i;
    EXPECT_EQ(mUnit.mTimeInterpolationRate, steps[i] ? 0.0f : 0.5f) << i;
    EXPECT_EQ(bool(mUnit.mBuilt & E2::kBuiltFraction), steps[i] == 0) << i;
  }
  // The first move's step count is 8 bits wide.
  mUnit.mLoopFrame = 260;
  // The restart makes the next move a first move again, which is the one that reads mLoopFrame. Of
  // 260 only 260 - 256 = 4 remains.
  mUnit.restart();
  mUnit.move();
  EXPECT_EQ(mUnit.mStepNum, 4u);
}

TEST_F(Effect2DUnit, LifeKillNumberAndSchedulerModeEndTheUnit) {
  load({entry({}, steadyParticle())});
  mUnit.setLifeFrame(6);
  mUnit.setEffect2D(&mEffect);
  for (u32 move = 1; move <= 5; ++move) {
    mUnit.move();
    EXPECT_EQ(mUnit.getState(), u32(cUnit::kStateInit)) << move;
  }
  // The generator's frame is noted ahead of the last move. Finding it unchanged afterwards shows
  // that the life check comes before the generators are stepped.
  const u32 timer = gen().mFrame;
  mUnit.move();
  EXPECT_EQ(mUnit.getState(), u32(cUnit::kStateKill)) << "the sixth move ends it";
  EXPECT_EQ(gen().mFrame, timer) << "before its steps";

  // A kill number in the system's range ends the next move; attaching a
  // resource clears the number.
  uEffect2D killed;
  // The range belongs to the system and stays set for the rest of the test. The scheduled unit
  // below is not hit by it, because its kill number is 0.
  mEffects.mKillNoMin = 2, mEffects.mKillNoMax = 6;
  killed.setKillNo(4);
  killed.setEffect2D(&mEffect);
  EXPECT_EQ(killed.getKillNo(), 0u);
  killed.move();
  EXPECT_EQ(killed.getState(), u32(cUnit::kStateInit));
  // The number has to be set again after the attachment, which reset it to 0; that is also why the
  // move before this one left the unit running.
  killed.setKillNo(4);
  killed.move();
  EXPECT_EQ(killed.getState(), u32(cUnit::kStateKill));

  // Under SchedulerMode the build waits for the first move, the end sleeps,
  // and Restart wakes the unit.
  uEffect2D scheduled;
  // The mode bit must be set before the resource is attached, since setEffect2D decides there
  // whether to build at once.
  scheduled.setControlBit<E2::kSchedulerMode>(true);
  scheduled.setLifeFrame(2);
  scheduled.setEffect2D(&mEffect);
  EXPECT_EQ(scheduled.getGeneratorNum(), 0u) << "no build at attachment";
  scheduled.move();
  EXPECT_EQ(scheduled.getGeneratorNum(), 1u);
  scheduled.move();
  EXPECT_TRUE(scheduled.isSleep());
  // The state must not become kStateKill here: a sleeping unit is kept for reuse, and restart can
  // bring it back.
  EXPECT_EQ(scheduled.getState(), u32(cUnit::kStateInit));
  scheduled.restart();
  EXPECT_FALSE(scheduled.isSleep());
  scheduled.move();
  EXPECT_FALSE(scheduled.isSleep());
  // Detaching ends a scheduler-mode unit by sleep.
  scheduled.setEffect2D(nullptr);
  // Detaching alone is not checked; the unit goes to sleep in the move that follows.
  scheduled.move();
  EXPECT_TRUE(scheduled.isSleep());
}

TEST_F(Effect2DUnit, ABuildRefusesEntriesThatReadOutsideTheirData) {
  // Each case damages one entry; the build fails with the bit named.
  const auto withCurve = [](std::vector<u8> curve) {
    // Everything except the alpha curve stays as in an entry that builds, so a refusal can only
    // come from the curve.
    E2dParticle p = steadyParticle();
    p.alphaCurve = std::move(curve);
    return entry({}, p);
  };
  // A null patch means that the entry is already bad when built. The others alter the finished
  // bytes, at offsets counted from the start of the block; a change to the layout that
  // buildE2dBlock writes has to be followed here.
  struct Case {
    const char* name;
    E2dEntry entry;
    void (*patch)(std::vector<u8>& block);
    u16 bit;
  } cases[] = {
      {"generator reference 0", entry({}, steadyParticle()),
       [](std::vector<u8>& b) {
         std::memset(&b[416], 0, 1);
         std::memset(&b[417], 0, 3);
       },
       E2::kNoEntry},
      {"particle block past the data", entry({}, steadyParticle()),
       [](std::vector<u8>& b) {
         // The offset sits in the upper 24 bits, above the kind in the low byte. It points 100
         // bytes before the end, so the block starts inside the data and only its tail runs out: a
         // check of the start alone would accept it.
         const u32 far = u32(b.size() - 100) << 8;
         std::memcpy(&b[420], &far, 4);
       },
       E2::kNoEntry},
      {"particle kind 1", entry({}, steadyParticle()), [](std::vector<u8>& b) { b[420] = 1; }, E2::kNoEntry},
      {"cubic curve of 3 keys",
       withCurve(effectkit::buildFloatCurve({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}, 2, false)), nullptr,
       E2::kNoEntry},
      {"curve keys past the data", withCurve(effectkit::buildFloatCurve({{0, 1, 0}, {1, 2, 0}}, 0, false)),
       [](std::vector<u8>& b) { b[b.size() - 28] = 200; }, E2::kNoEntry},
      {"animation number past the records",
       [] {
         E2dParticle p = steadyParticle();
         p.anim = 1;
         return entry({}, p);
       }(),
       nullptr, E2::kNoEntry},
      {"pool bytes past the cap",
       [] {
         // The entry itself is well formed; 0x10000 = 65536 particles are too many bytes for the
         // pool. Hence the different bit, kAllocFailed.
         E2dGenerator g;
         g.poolSize = 0x10000;
         return entry(g, steadyParticle());
       }(),
       nullptr, E2::kAllocFailed},
  };
  for (Case& c : cases) {
    std::vector<u8> block = effectkit::buildE2dBlock({}, {c.entry});
    if (c.patch) c.patch(block);
    std::vector<u8> file = effectkit::buildE2d({}, {c.entry});
    // Only the first 32 bytes of the intact file are kept, and the patched block is put behind
    // them. The patches never change the block's length.
    file.resize(32);
    file.insert(file.end(), block.begin(), block.end());
    unlink();
    ASSERT_TRUE(effecttest::loadBytes(mEffect, file)) << c.name;
    // The links are filled by hand so that a missing animation can't be what stops the build; that
    // case has its own bit and is tested after the loop.
    mEffect.getLinks(0)->mMissing = 0;
    mEffect.getLinks(0)->mpAnim = &mAnim;
    // A new unit for each case keeps the failure bits of the previous one out of the check.
    uEffect2D unit;
    unit.setEffect2D(&mEffect);
    EXPECT_EQ(unit.getGeneratorNum(), 0u) << c.name;
    EXPECT_TRUE(unit.mControl & c.bit) << c.name;
    unit.move();
    EXPECT_EQ(unit.getState(), u32(cUnit::kStateKill)) << c.name << ": a failed build ends the unit";
  }
  // A missing resource of the entry fails its set-up.
  load({entry({}, steadyParticle())});
  mEffect.getLinks(0)->mMissing = rEffect2D::EntryLinks::kNoAnimPath;
  mUnit.setEffect2D(&mEffect);
  EXPECT_TRUE(mUnit.mControl & E2::kSetupFailed);
  EXPECT_EQ(mUnit.getGeneratorNum(), 0u);
}

TEST_F(Effect2DUnit, TheSameResourceAttachedAgainKeepsPlaying) {
  // The scheduler sets its resource track every frame.
  load({entry({}, steadyParticle())});
  mUnit.setEffect2D(&mEffect);
  // One move first clears kFirstMove and puts a particle into the pool. Without it a rebuild would
  // leave no trace in the particle count or the bit.
  mUnit.move();
  const u8* block = mUnit.mGeneratorBlock;
  mUnit.setEffect2D(&mEffect);
  EXPECT_EQ(mUnit.mGeneratorBlock, block);
  EXPECT_EQ(live(), 1u);
  EXPECT_EQ(mUnit.mControl & E2::kFirstMove, 0u) << "no new build";
}

TEST_F(Effect2DUnit, AThreadWithoutAJobNumberBuildsInTheSliceBeyondTheEight) {
  load({entry({}, steadyParticle())});
  // The test's thread has no job-thread number: its slice is the ninth.
  mEffects.setViewBufferSize(64);
  mUnit.setEffect2D(&mEffect);
  EXPECT_EQ(mUnit.getGeneratorNum(), 1u);
  mEffects.setViewBufferSize(0);
  // A second unit is needed: mUnit already holds this resource, and attaching it again would not
  // build anything.
  uEffect2D starved;
  starved.setEffect2D(&mEffect);
  EXPECT_TRUE(starved.mControl & E2::kNoEntry) << "no scratch";
}

}  // namespace

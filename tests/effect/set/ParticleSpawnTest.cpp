// A particle's spawn: its life block, its place (shape, strip source and
// element frame), its relation block by kind with the draws each takes (the
// element's counter is the fixture that shows a misplaced draw), the hit
// fields, and the placements on an orbit, a point path and a strip path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/resource/rEffectStrip.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;
using effectset::Particle;

// `v` must point at three floats or more; positions, velocities and raw block data all go through
// here.
void near3(const f32* v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v[0], x, 1e-4f) << what;
  EXPECT_NEAR(v[1], y, 1e-4f) << what;
  EXPECT_NEAR(v[2], z, 1e-4f) << what;
}
// Writes sizeof(T) bytes at a byte offset, whatever its alignment. Integer literals need an
// explicit type: a plain 4 would be written as a four-byte int and overwrite the 16-bit field
// after it.
template <class T>
void putAt(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

// One element with a 320-byte record, its life block at 96 and its
// relation block at 128, the known random tables, counter 0.
struct SpawnFixture {
  // The tables are static pointers shared by all units. A second fixture takes them over while it
  // lives, and destroying either one puts the built-in tables back.
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{2, 320};
  std::vector<u8> param = std::vector<u8>(400, 0), life = std::vector<u8>(16, 0),
                  relation = std::vector<u8>(320, 0), hit = std::vector<u8>(24, 0);
  f32 spawnOffsets[3] = {0, 0, 0};
  U unit;
  // Bound to the pool's element, so `pool` must stay declared before it.
  ElementWork& e = pool.element;
  Particle* p;
  SpawnFixture(u8 kind, u8 lifeMode = 0) {
    // The element gets bare pointers into these vectors. Tests change bytes in place and must not
    // resize them.
    e.mpParam = param.data();
    e.mpLifeParam = life.data();
    e.mpRelationParam = relation.data();
    e.mpSpawnOffsets = reinterpret_cast<const u8*>(spawnOffsets);
    // The emit record starts 16 bytes into the parameter bytes, so a test sets up a spawn shape by
    // writing at param[16].
    e.mpEmitRecord = param.data() + 16;
    e.mLifeOffset = 96;
    e.mRelationOffset = 128;
    e.mRelationKind = kind;
    e.mLifeMode = lifeMode;
    e.mType = effectset::kBillboard;
    e.mEmitBytes[0] = 9;  // no spawn shape: the zero offset, no draw
    // Order 6 leaves offsets unrotated, so expected places can be worked out by plain addition.
    relation[U::kRotOrder] = 6;
    // Sends the unit's draws to the element's counter, the one draws() reports. Without this they
    // would go to the unit's own counter and draws() would stay 0.
    unit.mpRandomCounter = &e.mRandomCounter;
    p = U::takeParticle(&e);
  }
  u32 draws() const { return e.mRandomCounter; }
  // Views the relation block as T. Nothing checks the type, so T has to match the relation kind
  // given to the constructor.
  template <class T>
  T& move() {
    return *p->block<T>(e.mRelationOffset);
  }
};

TEST(ParticleSpawn, TheLifeBlockStartsInItsPhase) {
  // The first phase that has frames is entered: state 0 fades in, counting up from 0, while 1
  // holds and 2 fades out, both counting down. An enabled hold word without hold frames starts the
  // hold at 1, not at the word's 7. With all values 0 the particle starts on the last frame of a
  // fade-out, so its next life update kills it.
  struct Case {
    const char* what;
    u16 fadeIn, hold, holdOn, holdWord, fadeOut;
    u8 state;
    s16 counter;
    f32 factor;
  } cases[] = {
      {"all zero: fade-out, counter 1", 0, 0, 0, 0, 0, 2, 1, 1.0f},
      {"a hold word without hold frames", 0, 0, 1, 7, 4, 1, 1, 1.0f},
      {"a fade-in starts at 0", 2, 3, 0, 0, 2, 0, 0, 0.0f},
      {"hold frames", 0, 3, 0, 0, 2, 1, 3, 1.0f},
      {"only a fade-out", 0, 0, 0, 0, 4, 2, 4, 1.0f},
      {"a hold word off is not read", 0, 0, 0, 7, 4, 2, 4, 1.0f},
  };
  for (const Case& c : cases) {
    SpawnFixture f(effectset::kFixed, effectset::kLifeFrameColour);
    putAt(f.life, 0, c.fadeIn);
    putAt(f.life, 4, c.hold);
    putAt(f.life, 8, c.fadeOut);
    putAt(f.life, 12, c.holdOn);
    putAt(f.life, 14, c.holdWord);
    f.e.mMode |= ElementWork::kModeHold;
    EXPECT_EQ(f.unit.initLifeFrames(&f.e, f.p), c.factor) << c.what;
    const auto& l = *f.p->block<effectset::LifeRecord>(96);
    EXPECT_EQ(l.mState, c.state) << c.what;
    EXPECT_EQ(l.mCounter, c.counter) << c.what;
    // Expected in every row, including those whose hold word is off; the element's hold bit is set
    // for all of them.
    EXPECT_EQ(l.mHoldFlag, 1) << c.what;
    EXPECT_EQ(f.draws(), 0u) << "ranges of 0 draw nothing";
  }
  SpawnFixture f(effectset::kFixed, effectset::kLifeFrameAlpha);
  putAt<u16>(f.life, 8, 4);
  putAt<u16>(f.life, 10, 9);  // fade-out 4 + word 3 mod 10
  // The next draw steps the counter to 3 and reads word 3. The range of 9 is inclusive, hence the
  // modulus 10: 4 + 3 = 7.
  f.e.mRandomCounter = 2;
  f.unit.initLifeFrames(&f.e, f.p);
  EXPECT_EQ(f.p->block<effectset::LifeRecord>(96)->mFadeOut, 7);
  EXPECT_EQ(f.draws(), 3u);

  SpawnFixture k(effectset::kFixed, effectset::kLifeKeyColour);
  EXPECT_EQ(k.unit.initLifeKey(&k.e, k.p), 0.0f) << "no life track";
  EXPECT_EQ(k.draws(), 0u);
  const std::vector<u8> table = effectkit::buildKeyTable(
      20, {{effectset::kLifeKeySlot, effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(0.5f, 0.25f)}})}});
  k.e.mpKeyTableA = table.data();
  // The draw steps to entry 2048, which is 0.5. As a signed value that is 2 x 0.5 - 1 = 0, so the
  // spread of 0.25 adds nothing to the centre. The block keeps the draw itself in mRandom.
  k.e.mRandomCounter = 2047;  // the draw is 0.5: the centre
  EXPECT_FLOAT_EQ(k.unit.initLifeKey(&k.e, k.p), 0.5f);
  EXPECT_FLOAT_EQ(k.p->block<effectset::LifeKeyRecord>(96)->mRandom, 0.5f);
}

TEST(ParticleSpawn, LinearAndDampedBlocksDrawInTheirOrder) {
  // Every centre 0 and spread 1: each value is 2 (its draw) - 1, so a
  // value shows which draw it took.
  auto unitAt = [](u32 i) { return 2.0f * f32(i) / 4096.0f - 1.0f; };
  // `firstValueDraw` is the table entry the speed must have used. With three angle draws first,
  // the speed takes entry 4 and the other three values take 5, 6 and 7; with the direction
  // supplied by the spawn they start at entry 1.
  struct Case {
    const char* what;
    u8 kind;
    u32 spawnFlags;
    u32 firstValueDraw, draws;
  } cases[] = {
      {"Linear: three angles, speed, acceleration, gravity, wind", effectset::kLinear, 0, 4, 7},
      {"Linear with the spawn's direction: no angle draws", effectset::kLinear, U::kSpawnDirection, 1, 4},
      {"Damped: angles, speed, damping, fall acceleration, wind", effectset::kDamped, 0, 4, 7},
  };
  for (const Case& c : cases) {
    SpawnFixture f(c.kind);
    // These are the angle ranges. They must not be 0, because an integer range of 0 takes no draw
    // and would shift every later value.
    for (u32 at : {2u, 6u, 10u}) putAt<u16>(f.relation, at, 1);
    // The float spreads of the four values in draw order. The speed, for example, has its centre
    // at byte 16 and its spread at 20.
    for (u32 at : {20u, 28u, 36u, 44u}) putAt(f.relation, at, 1.0f);
    const ZeVector3 d(0, 1, 0);
    // Both functions hand back the spawn flags they were given.
    EXPECT_EQ(c.kind == effectset::kLinear ? f.unit.initMoveLinear(&f.e, f.p, d, c.spawnFlags)
                                           : f.unit.initMoveDamped(&f.e, f.p, d, c.spawnFlags),
              c.spawnFlags);
    EXPECT_EQ(f.draws(), c.draws) << c.what;
    const u32 v = c.firstValueDraw;
    if (c.kind == effectset::kLinear) {
      const auto& m = f.move<effectset::LinearMove>();
      EXPECT_FLOAT_EQ(m.mSpeed, unitAt(v)) << c.what;
      EXPECT_FLOAT_EQ(m.mAccel, unitAt(v + 1)) << c.what;
      EXPECT_FLOAT_EQ(m.mGravity, unitAt(v + 2)) << c.what;
      EXPECT_FLOAT_EQ(m.mWindRate, unitAt(v + 3)) << c.what;
    } else {
      const auto& m = f.move<effectset::DampedMove>();
      EXPECT_FLOAT_EQ(m.mSpeed, unitAt(v)) << c.what;
      EXPECT_FLOAT_EQ(m.mDamping, unitAt(v + 1)) << c.what;
      EXPECT_FLOAT_EQ(m.mFallAccel, unitAt(v + 2)) << c.what;
      EXPECT_FLOAT_EQ(m.mWindRate, unitAt(v + 3)) << c.what;
      EXPECT_EQ(m.mFall, 0.0f);
    }
    EXPECT_EQ(f.move<effectset::MoveRecord>().mHitState, effectset::MoveRecord::kHitFree) << "no hit block";
  }
}

TEST(ParticleSpawn, MovementValuesFollowTheDirectionAndTheTracks) {
  {
    SpawnFixture f(effectset::kLinear);
    f.relation[U::kRotAxis] = 2;  // +Y for a spawn without a direction
    // Bytes 16 and 32 hold the centres of speed and gravity. The spreads stay 0, so the values
    // come out exact although each still costs a draw.
    putAt(f.relation, 16, 5.0f);
    putAt(f.relation, 32, 1.0f);
    f.unit.initMoveLinear(&f.e, f.p, ZeVector3(0, 0, 0), 0);
    const auto& m = f.move<effectset::LinearMove>();
    near3(m.mVelocity, 0, 5, 0, "speed 5 along +Y");
    near3(m.mAcceleration, 0, -1, 0, "gravity 1 off Y");
    EXPECT_EQ(f.draws(), 4u) << "float spreads always draw";
  }
  {
    SpawnFixture f(effectset::kDamped);
    f.relation[U::kRotAxis] = 0;
    putAt(f.relation, 16, 10.0f);
    // The same bytes mean something else for this kind: 24 is the damping and 32 the fall
    // acceleration, where Linear keeps its acceleration and gravity.
    putAt(f.relation, 24, 0.8f);
    putAt(f.relation, 32, 0.5f);
    f.unit.initMoveDamped(&f.e, f.p, ZeVector3(0, 0, 0), 0);
    const auto& m = f.move<effectset::DampedMove>();
    near3(m.mVelocity, 10, 0, 0, "Damped along +X");
    EXPECT_FLOAT_EQ(m.mDamping, 0.8f);
    EXPECT_FLOAT_EQ(m.mFallAccel, 0.5f);
  }
  {
    // A speed track: no acceleration and no acceleration draw.
    SpawnFixture f(effectset::kLinear);
    // An acceleration centre of 3 that would show in mAccel if the speed track did not take its
    // place.
    putAt(f.relation, 24, 3.0f);
    const std::vector<u8> table =
        effectkit::buildKeyTable(20, {{13, effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(7.0f, 0)}})}});
    f.e.mpKeyTableA = table.data();
    std::memcpy(f.e.mKeySlots, effectset::kElementKeySlots, 8);
    f.e.mKeyFlags = 0x2;
    f.unit.initMoveLinear(&f.e, f.p, ZeVector3(0, 0, 0), 0);
    const auto& m = f.move<effectset::LinearMove>();
    EXPECT_FLOAT_EQ(m.mSpeed, 7.0f);
    EXPECT_EQ(m.mAccel, 0.0f) << "whatever the acceleration range says";
    EXPECT_TRUE(m.mChannels & effectset::MoveRecord::kChannelSpeed) << "not spawn-only: followed every step";
    EXPECT_FALSE(m.mChannels & effectset::MoveRecord::kChannelAcceleration);
    EXPECT_EQ(f.draws(), 3u) << "the track's draw, gravity, wind";
  }
}

TEST(ParticleSpawn, TheHitRecordDrawsLast) {
  SpawnFixture f(effectset::kLinearHit);
  f.e.mpHitParam = f.hit.data();
  f.hit[0] = 1;
  putAt<u16>(f.hit, 8, 6);
  // The bounce count is 2 plus a draw from the inclusive range 4. Word 5 mod 5 is 0, so the count
  // stays 2.
  putAt<u16>(f.hit, 12, 2);
  putAt<u16>(f.hit, 14, 4);
  putAt(f.hit, 16, 0.6f);
  putAt(f.hit, 20, 0.0f);
  f.unit.initMoveLinear(&f.e, f.p, ZeVector3(0, 1, 0), 0);
  const auto& m = f.move<effectset::MoveRecord>();
  EXPECT_EQ(m.mHitState, effectset::MoveRecord::kHitOn);
  EXPECT_EQ(m.mHitWait, 6);
  EXPECT_EQ(m.mBouncesLeft, 2 + 5 % 5) << "word 5: after speed, acceleration, gravity and wind";
  EXPECT_FLOAT_EQ(m.mBounceFactor, 0.6f);
  // Four draws for the movement, one for the bounce count and one for the bounce factor, whose
  // spread of 0 still draws.
  EXPECT_EQ(f.draws(), 6u);
  // With this byte 0 neither the count nor the factor draws. `m` refers to the block itself, so it
  // shows what the second call wrote.
  f.hit[0] = 0;
  f.e.mRandomCounter = 0;
  f.unit.initHitRecord(&f.e, f.p);
  EXPECT_EQ(m.mBouncesLeft, 0);
  EXPECT_EQ(f.draws(), 0u) << "no bounces asked: no draw";
}

TEST(ParticleSpawn, AnOrbitTakesItsAnglePairsAndPlacesFromThePosition) {
  SpawnFixture f(effectset::kOrbit);
  // A base angle and its range, in steps of 4096 to a turn. The range reaches to both sides, so 3
  // gives seven outcomes from -3 to +3, unlike randomRange, which only adds. Here 100 + 6 - 3 =
  // 103 steps, about 0.158 radians.
  putAt<s16>(f.relation, 0, 100);
  putAt<u16>(f.relation, 2, 3);
  f.tables.words[1] = 1000;  // 1000 mod 7 = 6: base + 6 - 3
  // The orbit is placed around the unit's position: (1, 2, 3) plus the offset (4, 0, 0) gives x 5
  // and y 2.
  f.unit.mPos = ZeVector3(1, 2, 3);
  ZeVector3 out;
  f.unit.initMoveOrbit(ZeVector3(4, 0, 0), &f.e, f.p, &out);
  const auto& m = f.move<effectset::OrbitMove>();
  EXPECT_NEAR(m.mAngles[0], 103 * 0.0015339808f, 1e-6f);
  EXPECT_NEAR(m.mAngles[0], 0.158f, 1e-3f);
  EXPECT_EQ(f.draws(), 1u) << "the pairs of range 0 and the countdown of range 0 draw nothing";
  EXPECT_NEAR(out.x, 5, 1e-5f) << "order 6: the offset as it is, from mPos";
  EXPECT_NEAR(out.y, 2, 1e-5f);
}

TEST(ParticleSpawn, APointPathPlacesAlongItsSegments) {
  SpawnFixture f(effectset::kPointPath);
  f.relation[29] = 3;
  // Leaves 48 bytes for each point after the header. The positions, four floats each, go in 16 x 3
  // bytes past it, and the rest stays 0.
  std::vector<u8> buffer(effectset::kPathRecordSize + 48 * 3, 0);
  effectset::PathRecord path{};
  path.mTotalLength = 10;
  path.mCount = 3;
  std::memcpy(buffer.data(), &path, sizeof path);
  // Segments of 4 along x and 6 along y, matching the total of 10. Distance 7 uses up the first
  // and goes 3 into the second, giving (4, 3, 0), and the origin of 1 on each axis makes that (5,
  // 4, 1). Reaching the full length reports the path end.
  const f32 points[3][4] = {{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 6, 0, 0}};
  std::memcpy(&buffer[effectset::kPathRecordSize + 16 * 3], points, sizeof points);
  f.e.mpRelationBuffer = buffer.data();
  f.e.mOrigin[0] = f.e.mOrigin[1] = f.e.mOrigin[2] = 1;
  struct Case {
    f32 distance;
    ZeVector3 at;
    u32 flags;
  } cases[] = {{2, {3, 1, 1}, 0}, {7, {5, 4, 1}, 0}, {10, {5, 7, 1}, U::kSpawnPathEnd}, {0, {1, 1, 1}, 0}};
  for (const Case& c : cases) {
    // For this kind byte 16 is the centre of the distance, not of the speed. Its spread is 0, so
    // the distance is exact.
    putAt(f.relation, 16, c.distance);
    // Each row starts from the same counter, so draws() counts one placement.
    f.e.mRandomCounter = 0;
    ZeVector3 out;
    EXPECT_EQ(f.unit.initMovePointPath(ZeVector3(0, 0, 0), &f.e, f.p, &out), c.flags) << c.distance;
    EXPECT_NEAR(out.x, c.at.x, 1e-5f) << c.distance;
    EXPECT_NEAR(out.y, c.at.y, 1e-5f) << c.distance;
    EXPECT_EQ(f.draws(), 3u) << "speed, acceleration, distance";
  }
}

TEST(ParticleSpawn, AStripPathWithoutLengthPlacesOnTheFirstPoint) {
  effectkit::Strip s;
  s.parts.resize(1);
  s.parts[0].points.resize(3);
  s.parts[0].points[0].pos[0] = 2;
  s.parts[0].points[1].pos[0] = 5;
  s.parts[0].points[2].pos[0] = 9;
  rEffectStrip strip;
  ASSERT_TRUE(effecttest::loadBytes(strip, effectkit::buildStrip(s)));
  rEffectSetData::ResourceLinks links;
  links.mpRelationStrip = &strip;
  SpawnFixture f(effectset::kStripPath);
  f.e.mpLinks = &links;
  f.relation[113] = 1;  // linear
  // Running lengths at the end of each segment. With zeros the path has no length, so the distance
  // of 1.5 set below still lands on the first point, and no path end is reported.
  f32 table[2] = {0, 0};
  f.e.mpRelationBuffer = reinterpret_cast<u8*>(table);
  putAt(f.relation, 32, 1.5f);
  ZeVector3 out;
  EXPECT_EQ(f.unit.initMoveStripPath(ZeVector3(0, 0, 0), &f.e, f.p, &out), 0u);
  EXPECT_NEAR(out.x, 2, 1e-5f) << "the first point";
  EXPECT_EQ(f.draws(), 4u) << "speed, acceleration, distance, hint";
  // With length: 3 along the path of segments 3 and 4 is the second point
  // and a half of the next.
  table[0] = 3;
  // Segments of 3 and 4 end at 3 and 7. Distance 5 is therefore 2 into the second segment, which
  // starts at x 5, so x is 7.
  table[1] = 7;
  putAt(f.relation, 32, 5.0f);
  f.e.mRandomCounter = 0;
  f.unit.initMoveStripPath(ZeVector3(0, 0, 0), &f.e, f.p, &out);
  EXPECT_NEAR(out.x, 7, 1e-5f);
  // Beyond the total of 7, so the place is held at the last point and the path end is reported.
  putAt(f.relation, 32, 8.0f);
  f.e.mRandomCounter = 0;
  EXPECT_EQ(f.unit.initMoveStripPath(ZeVector3(0, 0, 0), &f.e, f.p, &out), U::kSpawnPathEnd);
  EXPECT_NEAR(out.x, 9, 1e-5f) << "past the end: the last point";
  strip.unload();
}

TEST(ParticleSpawn, TheSpawnPlacesThroughTheElementFrame) {
  SpawnFixture f(effectset::kFixed);
  f.e.mType = effectset::kValue;
  putAt(f.param, 192, 2.5f);
  // Replaces the fixture's shapeless spawn, so the emit record at param[16] is now read.
  f.e.mEmitBytes[0] = 0;  // box, every range 0: the centres
  f.e.mEmitWord = 1;      // even spacing: K is no draw
  // Centres alternate with ranges, so the box collapses to the point (1, 2, 3).
  const f32 centres[6] = {1, 0, 2, 0, 3, 0};
  std::memcpy(&f.param[16], centres, sizeof centres);
  f.e.mOffset[0] = 10;
  f.spawnOffsets[2] = 5;
  f.e.mWorldMatrix[12] = 100;
  // World x is 1 + 10 + 100 = 111 and z is 3 + 5 = 8; y gets no offset and stays 2.
  EXPECT_EQ(f.unit.spawnParticle(&f.e, f.p), 0u);
  near3(f.p->mPos[0], 111, 2, 8, "matrix x (shape + element offset + first spawn offset)");
  near3(f.p->mPos[1], 111, 2, 8, "both slots");
  // The stored point includes the element offset, 1 + 10, but neither the spawn offset nor the
  // matrix. That is why z is 3 here and 8 in mPos.
  near3(f.p->block<f32>(128), 11, 2, 3, "the spawn record: the local point");
  EXPECT_EQ(f.p->mValue, 2.5f) << "a value element takes the record's value";
  EXPECT_EQ(f.draws(), 2u) << "the shape's two draws";

  // An element with a strip asks its source; without a point the element's
  // frame places the particle and the element's direction stands in.
  rEffectStrip strip;
  rEffectSetData::ResourceLinks links;
  // This strip is never loaded, so it has no point to give.
  links.mpStrip = &strip;
  SpawnFixture g(effectset::kLinear);
  g.e.mpLinks = &links;
  g.e.mWorldMatrix[13] = 4;
  g.e.mDirection[0] = 1;
  g.e.mDirection[2] = 0;
  putAt(g.relation, 16, 2.0f);
  EXPECT_EQ(g.unit.spawnParticle(&g.e, g.p), 0u) << "no source point, no direction";
  near3(g.p->mPos[0], 0, 4, 0, "the frame's origin");
  // Speed 2 times the element's direction (1, 0, 0).
  near3(g.move<effectset::LinearMove>().mVelocity, 2, 0, 0, "along the element direction");
}

}  // namespace

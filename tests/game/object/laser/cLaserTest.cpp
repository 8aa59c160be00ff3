// The beam: the trace's axis snap, candidates, marks and reflections, the
// chain limits, the attack capsules and the effects along the segments.
#include <cmath>

#include "game/flow/script/resource/rHit.h"

#include "tests/game/object/laser/LaserTestSupport.h"

namespace {

constexpr f32 kLaserPi = 3.14159265f;
constexpr f32 kDeg = kLaserPi / 180.0f;

// Fixture for the beam tests. A test places pieces with hit shapes, calls trace() on a beam and
// reads the segments it recorded. Segments pile up in a beam until updateEffects() empties it, so
// tests end each round with that call.
class LaserBeam : public lasertest::World {
protected:
  // The emitter at (0, 100, 0) facing +x.
  uOmLaserIllume& emitter() {
    // Made on the first call and kept, so every call in a test returns the same emitter and the
    // same mLaser.
    if (!mEmitter) mEmitter = &make<uOmLaserIllume_Ins>(ZeVector3(0, 100, 0), kLaserPi / 2);
    return *mEmitter;
  }
  // Returns segment 0 after checking that it is the sole one. The check does not stop the test,
  // because ASSERT cannot be used in a function that returns a value.
  const cLaser::Segment& only(const cLaser& beam) {
    EXPECT_EQ(beam.getSegmentNum(), 1u);
    return beam.getSegment(0);
  }
  uOmLaserIllume* mEmitter = nullptr;
};

TEST_F(LaserBeam, DirectionsNearAnAxisRunAlongIt) {
  struct Case {
    f32 degrees;
    bool snapped;
  };
  // The limit lies between 0.55 and 0.6 degrees, on either side of the axis. Over the beam's 3100
  // units, 0.6 degrees drifts about 32.5 in z, while 0.55 would drift about 29.8 but must give
  // exactly 0.
  const Case cases[] = {{0.55f, true}, {0.6f, false}, {-0.55f, true}, {0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    cLaser& beam = emitter().mLaser;
    // The direction has length 2 on purpose: a trace that scaled by it would give a segment twice
    // too long.
    const ZeVector3 d(2.0f * std::cos(c.degrees * kDeg), 0.0f, 2.0f * std::sin(c.degrees * kDeg));
    beam.trace(ZeVector3(0, 100, 0), d, &emitter(), 0, true);
    const cLaser::Segment& s = only(beam);
    EXPECT_NEAR((s.mEnd - s.mStart).length(), cLaser::kLength, 1e-2f) << "the full length, whatever the direction's";
    if (c.snapped)
      EXPECT_EQ(s.mEnd.z, 0.0f);
    else
      EXPECT_NEAR(s.mEnd.z, cLaser::kLength * std::sin(c.degrees * kDeg), 1e-2f);
    // Empties the beam; without this the second case would find two segments.
    beam.updateEffects();
  }
}

// What stops the beam, what it marks, and what it passes through.
TEST_F(LaserBeam, CandidatesMarksAndWhatThePiecesShade) {
  enum Kind { kTarget, kWall };
  // One piece at x 1000 for each case. endX is 950 where its sphere of radius 50 stops the beam
  // (1000 - 50) and 3100 where the beam runs its full length.
  struct Case {
    const char* label;
    Kind kind;
    s32 nodeType;
    u32 state;
    bool moveBit, suspended, owner;
    f32 endX;
    bool marked;
  };
  constexpr s32 kDamage = cHit::Node::kTypeDamage, kAttack = cHit::Node::kTypeAttack,
                kThird = cHit::Node::kTypeSensor;
  const Case cases[] = {
      {"a target stops it and is marked", kTarget, kDamage, cUnit::kStateActive, true, false, false, 950, true},
      {"a third-kind node of a target: still marked", kTarget, kThird, cUnit::kStateActive, true, false, false, 950,
       true},
      {"attack nodes are no obstacle", kTarget, kAttack, cUnit::kStateActive, true, false, false, 3100, false},
      {"not active", kTarget, kDamage, cUnit::kStateInit, true, false, false, 3100, false},
      {"no move bit", kTarget, kDamage, cUnit::kStateActive, false, false, false, 3100, false},
      {"a suspended hit set", kTarget, kDamage, cUnit::kStateActive, true, true, false, 3100, false},
      {"the beam's own holder", kTarget, kDamage, cUnit::kStateActive, true, false, true, 3100, false},
      {"an object that is no laser piece stops it", kWall, kDamage, cUnit::kStateActive, true, false, false, 950,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    uObjModel& piece = c.kind == kTarget ? static_cast<uObjModel&>(make<tLaserTarget>(ZeVector3(1000, 100, 0)))
                                         : static_cast<uObjModel&>(make<tLaserWall>(ZeVector3(1000, 100, 0)));
    addSphere(piece, ZeVector3(1000, 100, 0), 50.0f, c.nodeType);
    piece.setState(c.state);
    piece.setMove(c.moveBit);
    piece.mHit.mSleep = c.suspended;
    // Built for every case but traced only when the owner field is set. For the wall the cast
    // gives null, so that beam has no holder.
    cLaser own(piece.castTo<uOmLaserSub>());
    cLaser& beam = c.owner ? own : emitter().mLaser;
    // The emitter passed in is the same for both beams. In the holder case the target is passed
    // through because it holds the beam, not because it is the emitter.
    beam.trace(ZeVector3(0, 100, 0), ZeVector3(1, 0, 0), &emitter(), 0, true);
    EXPECT_NEAR(only(beam).mEnd.x, c.endX, 1e-2f);
    // A wall is no laser piece and has no mark to check, so the cast gives null and the check is
    // skipped.
    if (uOmLaserSub* sub = piece.castTo<uOmLaserSub>()) {
      EXPECT_EQ(sub->mIsHit, c.marked);
    }
    beam.updateEffects();
    // Pieces of all cases share one place. Removed, this one is no longer active and cannot stop
    // the beam in a later case that expects 3100.
    piece.setState(cUnit::kStateRemoved);
  }
}

// A beam along +x on a mirror: the reflection by the mirror's yaw, the
// back of the mirror, and a third-kind node.
TEST_F(LaserBeam, MirrorsReflectByTheirYawAndStopAtTheirBacks) {
  // With yaw a the normal is (-sin a, 0, -cos a), and a beam d leaves along d - 2(d.n)n. At 45
  // degrees n is (-0.707, 0, -0.707), d.n is -0.707 and (1, 0, 0) becomes (0, 0, -1). At -135
  // degrees d.n is +0.707, so the beam meets the back.
  struct Case {
    const char* label;
    f32 yawDeg;
    s32 nodeType;
    bool marked;
    bool reflected;
    ZeVector3 out;
  };
  const Case cases[] = {
      {"45 degrees: off along -z", 45, cHit::Node::kTypeDamage, true, true, {0, 0, -1}},
      {"135 degrees: off along +z", 135, cHit::Node::kTypeDamage, true, true, {0, 0, 1}},
      {"-135 degrees: its back, marked, no reflection", -135, cHit::Node::kTypeDamage, true, false, {}},
      {"a third-kind node stops it unmarked", 45, cHit::Node::kTypeSensor, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tLaserMirror& mirror = make<tLaserMirror>(ZeVector3(1000, 100, 0));
    mirror.setAngleY(c.yawDeg * kDeg);
    // Radius 20 around x 1000, so the beam ends at 980, and a reflected segment starts there.
    addSphere(mirror, ZeVector3(1000, 100, 0), 20.0f, c.nodeType);
    const ZeVector3 n = mirror.getMirrorNormal();
    EXPECT_NEAR(n.x, -std::sin(c.yawDeg * kDeg), 1e-5f);
    EXPECT_NEAR(n.z, -std::cos(c.yawDeg * kDeg), 1e-5f);
    emitter().mLaser.trace(ZeVector3(0, 100, 0), ZeVector3(1, 0, 0), &emitter(), 0, true);
    EXPECT_NEAR(only(emitter().mLaser).mEnd.x, 980.0f, 1e-2f);
    EXPECT_EQ(mirror.mIsHit, c.marked);
    // The reflected segment is recorded in the mirror's own beam, not in the emitter's, which
    // still holds one segment.
    ASSERT_EQ(mirror.mLaser.getSegmentNum(), c.reflected ? 1u : 0u);
    if (c.reflected) {
      const cLaser::Segment& s = mirror.mLaser.getSegment(0);
      EXPECT_NEAR(s.mStart.x, 980.0f, 1e-2f);
      // Divided by the full length rather than normalized, so a reflected segment that came out
      // shorter would fail the direction checks too.
      const ZeVector3 d = (s.mEnd - s.mStart) * (1.0f / cLaser::kLength);
      EXPECT_NEAR(d.x, c.out.x, 1e-4f);
      EXPECT_NEAR(d.z, c.out.z, 1e-4f);
      // The trace began at depth 0 and each reflection adds one.
      EXPECT_EQ(s.mDepth, 1);
      EXPECT_EQ(s.mpEmitter.get(), &emitter()) << "the reflected segment keeps the emitter";
    }
    emitter().mLaser.updateEffects();
    // Both beams recorded segments, and each update empties just its own.
    mirror.mLaser.updateEffects();
    mirror.setState(cUnit::kStateRemoved);
  }
}

// Two mirrors facing each other bounce the beam until depth 128, which is
// not recorded; each beam keeps 16 segments and drops the rest.
TEST_F(LaserBeam, FacingMirrorsEndAtDepth128WithSixteenSegmentsEach) {
  // Yaw -90 degrees gives the normal +x and yaw +90 gives -x, so the two mirrors look at each
  // other across x 520 to 980.
  tLaserMirror& left = make<tLaserMirror>(ZeVector3(500, 100, 0), -kLaserPi / 2);
  tLaserMirror& right = make<tLaserMirror>(ZeVector3(1000, 100, 0), kLaserPi / 2);
  addSphere(left, ZeVector3(500, 100, 0), 20.0f);
  addSphere(right, ZeVector3(1000, 100, 0), 20.0f);
  // Starts midway in the left mirror's own beam, so depth 0 belongs to the left, depth 1 to the
  // right, and so on by turns. Depths 0 to 127 make 64 segments for each mirror, of which 16 are
  // kept.
  left.mLaser.trace(ZeVector3(750, 100, 0), ZeVector3(1, 0, 0), &emitter(), 0, true);
  for (const cLaser* beam : {&left.mLaser, &right.mLaser}) {
    ASSERT_EQ(beam->getSegmentNum(), cLaser::kSegmentMax);
    for (u32 i = 0; i < cLaser::kSegmentMax; ++i) EXPECT_LT(beam->getSegment(i).mDepth, cLaser::kDepthMax);
  }
  // The chain unwinds from its deep end: the first kept segments are the
  // deepest, 127 (odd depths run in the right mirror's beam).
  EXPECT_EQ(right.mLaser.getSegment(0).mDepth, 127);
  // Even depths belong to the left mirror: it keeps 126, 124 and so on down to 96. The opening
  // stretch at depth 0 is recorded last and dropped.
  EXPECT_EQ(left.mLaser.getSegment(0).mDepth, 126);
  left.mLaser.updateEffects();
  right.mLaser.updateEffects();
}

// Capsules: the hit set grows once to r + 16 nodes and is reused; a segment
// of 600 gets a capsule set in 50 at both ends; 110 gets one, 109 none.
TEST_F(LaserBeam, AttackCapsulesAlongTheSegments) {
  uOmLaserIllume& e = emitter();
  tLaserWall& wall = make<tLaserWall>(ZeVector3(600, 100, 0));
  addBox(wall, ZeVector3(600, 0, -100), ZeVector3(700, 200, 100));
  tLaserWall& near = make<tLaserWall>(ZeVector3(0, 100, 600));
  cHit::Node* nearBox = addBox(near, ZeVector3(-100, 0, 110), ZeVector3(100, 200, 200));
  // emit() records the segment along +x, 600 long up to the wall. The trace after it adds a second
  // one along +z, 110 long up to the near box, to the same list.
  e.emit();
  e.mLaser.trace(ZeVector3(0, 100, 0), ZeVector3(0, 0, 1), &e, 0, true);
  ASSERT_EQ(e.mLaser.getSegmentNum(), 2u);
  // Hits are updated before effects, because updateEffects() empties the list the capsules are
  // made from.
  e.mLaser.updateHits();
  EXPECT_EQ(e.mLaser.getRebuildCount(), 1u);
  ASSERT_EQ(e.mHit.mNum, cLaser::kSegmentMax) << "no hit resource: the 16 beam nodes alone";
  const cHit::Node* first = e.mHit.getNode(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->mEntry);
  EXPECT_TRUE(first->isAttack());
  EXPECT_EQ(first->mShape, u32(cNoxTree::kShapeCapsule));
  const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(first->getShape(0))->mCapsule;
  // The segment runs from x 0 to 600, so the capsule's end points lie at 0 + 50 and 600 - 50.
  EXPECT_NEAR(c.p0.x, 50.0f, 1e-3f);
  EXPECT_NEAR(c.p1.x, 550.0f, 1e-3f);
  EXPECT_FLOAT_EQ(c.r, 30.0f);
  EXPECT_EQ(first->mAttackMask, 0xFFFF09FFu);
  EXPECT_EQ(first->mDamageMask, 32u);
  EXPECT_EQ(first->getHitParamId(), 0x1E0019);
  EXPECT_EQ(first->getSource(), &e);
  const u32 serial = first->mAttackSerial;
  const cHit::Node* second = e.mHit.getNode(1);
  EXPECT_TRUE(second->mEntry) << "110 long: a capsule 10 long";
  // 110 less 50 at either end leaves 10, the shortest capsule this test sees.
  const ZeCapsule& c2 = static_cast<const ZeGeomCapsule*>(second->getShape(0))->mCapsule;
  EXPECT_NEAR((c2.p1 - c2.p0).length(), 10.0f, 1e-3f);
  // Nodes without a segment stay in the set but are switched off.
  for (u32 i = 2; i < cLaser::kSegmentMax; ++i) EXPECT_FALSE(e.mHit.getNode(i)->mEntry) << i;
  e.mLaser.updateEffects();

  // One shorter: no capsule; the set is not rebuilt and the serial is new.
  nearBox->setOffset(0, ZeVector3(-100, 0, 109));
  const ZeVector3 lo(-100, 0, 109), hi(100, 200, 200);
  // Moves the box's front face from z 110 to 109, which shortens the second segment by one.
  nearBox->setShapeFromPoints(0.0f, &lo, &hi);
  // The first round's segments went with updateEffects(), so both have to be recorded again.
  e.emit();
  e.mLaser.trace(ZeVector3(0, 100, 0), ZeVector3(0, 0, 1), &e, 0, true);
  e.mLaser.updateHits();
  EXPECT_EQ(e.mLaser.getRebuildCount(), 1u);
  EXPECT_NE(e.mHit.getNode(0)->mAttackSerial, serial);
  // 109 less 100 would still leave 9, so the limit is on the segment's length and not on whether
  // anything remains. The node used in the first round must be switched off again.
  EXPECT_FALSE(e.mHit.getNode(1)->mEntry) << "109 long: none";
  e.mLaser.updateEffects();
}

// A piece with a hit file: the rebuilt set keeps the file's nodes (enabled,
// with the piece's value words and the shield word its damage shapes had)
// ahead of the 16 beam nodes.
TEST_F(LaserBeam, ARebuildKeepsTheHitFilesNodesAhead) {
  tLaserTarget& piece = make<tLaserTarget>(ZeVector3(0, 100, 0));
  rHit* file = new rHit;
  // Two spheres of radius 40, the damage node first and the attack node second; the checks below
  // rely on that order.
  for (s8 type : {s8(cHit::Node::kTypeDamage), s8(cHit::Node::kTypeAttack)}) {
    auto* record = new rHit::Node;
    record->mType = type;
    record->mShape = s8(cNoxTree::kShapeSphere);
    record->mRadius = 40.0f;
    file->addNode(record);
  }
  ASSERT_TRUE(piece.setResource(file, 0));
  file->release();
  // Read before the rebuild, to be compared with the rebuilt node's word.
  const u32 shield = piece.mHit.getNode(0)->mAttr2;
  EXPECT_NE(shield, 0u) << "an object's damage shapes shield what is behind them";
  // A beam of the test's own with the piece as holder. It starts inside the piece's damage sphere,
  // which does not stop it because a beam ignores its holder.
  cLaser beam(&piece);
  beam.trace(ZeVector3(0, 100, 0), ZeVector3(1, 0, 0), &piece, 0, true);
  beam.updateHits();
  EXPECT_EQ(beam.getRebuildCount(), 1u);
  // The file's two nodes and the 16 of the beam: 18 in all, with the beam's nodes from index 2 on.
  ASSERT_EQ(piece.mHit.mNum, 2u + cLaser::kSegmentMax);
  // Fetched after updateHits(), so these are nodes of the rebuilt set.
  const cHit::Node* damage = piece.mHit.getNode(0);
  const cHit::Node* attack = piece.mHit.getNode(1);
  ASSERT_TRUE(damage && attack);
  EXPECT_TRUE(damage->isDamage());
  EXPECT_TRUE(damage->mEntry);
  EXPECT_EQ(damage->mAttr2, shield);
  EXPECT_EQ(damage->mAttackMask, cLaser::kAttackValue);
  EXPECT_EQ(damage->mDamageMask, cLaser::kDamageValue);
  EXPECT_TRUE(attack->isAttack());
  EXPECT_TRUE(piece.mHit.getNode(2)->mEntry) << "the beam's first capsule follows the file's nodes";
  // A second update finds the set already large enough and must not build it again.
  beam.updateHits();
  EXPECT_EQ(beam.getRebuildCount(), 1u);
  beam.updateEffects();
}

// Effects: pairs spawned as segments appear, placed along them, killed the
// frame the count drops; the holder's drawn state reaches every pair.
TEST_F(LaserBeam, EffectPairsFollowTheSegments) {
  uOmLaserIllume& e = emitter();
  cLaser& beam = e.mLaser;
  // Three parallel beams at z 0, 300 and 600, recorded in one list without an update between them.
  for (s32 i = 0; i < 3; ++i) beam.trace(ZeVector3(0, 100, f32(i) * 300), ZeVector3(1, 0, 0), &e, 0, true);
  beam.updateEffects();
  EXPECT_EQ(listed(cLaser::kEffectBeam), 3u);
  EXPECT_EQ(listed(cLaser::kEffectMark), 3u);
  EXPECT_EQ(beam.getSegmentNum(), 0u) << "the update empties the list";

  tLaserWall& wall = make<tLaserWall>(ZeVector3(600, 100, 0));
  addBox(wall, ZeVector3(600, 0, -100), ZeVector3(700, 200, 100));
  // The list is empty after the update, so this is now the sole segment, cut to 600 by the wall.
  beam.trace(ZeVector3(0, 100, 0), ZeVector3(1, 0, 0), &e, 0, true);
  beam.updateEffects();
  EXPECT_EQ(listed(cLaser::kEffectBeam), 1u) << "3 to 1: two pairs killed at once";
  EXPECT_EQ(listed(cLaser::kEffectMark), 1u);
  sNoxEffect* effects = sNoxEffect::get();
  // The beam keeps a handle for each effect of a pair; the effect itself is looked up from it and
  // can be missing, hence the ASSERT before use.
  uNoxEffect* strip = effects->findOwnerEffect(beam.getBeamEffect(0));
  uNoxEffect* mark = effects->findOwnerEffect(beam.getMarkEffect(0));
  ASSERT_TRUE(strip && mark);
  EXPECT_EQ(strip->mPos, ZeVector3(0, 100, 0));
  const ZeVector3 angles = strip->getAngle();
  // pi/2 + pi/2 is pi, which may come back as +pi or -pi, so the sign is dropped.
  EXPECT_NEAR(std::fabs(angles.y), kLaserPi, 1e-4f) << "yaw to +x (pi/2) and a quarter turn";
  EXPECT_NEAR(angles.x, 0.0f, 1e-5f);
  // The strip's x scale is the length divided by 100: 600 gives 6.
  EXPECT_NEAR(strip->mScale.x, 6.0f, 1e-4f) << "600 long";
  EXPECT_FLOAT_EQ(strip->mScale.y, 1.0f);
  // The mark sits at the segment's far end, the strip at its start.
  EXPECT_NEAR(mark->mPos.x, 600.0f, 1e-3f);

  // The holder hidden: both effects of every pair stop drawing.
  EXPECT_TRUE(strip->mFlags & cUnit::kFlagTrans);
  // The beam is traced again while hidden, because an update without a segment would kill the
  // pair. With the count still at 1 the same strip and mark stay in use.
  e.setDraw(false);
  beam.trace(ZeVector3(0, 100, 0), ZeVector3(1, 0, 0), &e, 0, true);
  beam.updateEffects();
  EXPECT_FALSE(strip->mFlags & cUnit::kFlagTrans);
  EXPECT_FALSE(mark->mFlags & cUnit::kFlagTrans);
  e.setDraw(true);
  beam.updateEffects();
  EXPECT_EQ(listed(cLaser::kEffectBeam), 0u) << "no segment this frame: the last pair goes";
}

}  // namespace

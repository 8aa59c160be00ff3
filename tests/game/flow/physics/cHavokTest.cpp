// Body sets: the joint-number rule, builds from collision resources (filters,
// rebuilds, shared shapes, constraints and ragdoll filter words), rigid-body
// info, the owner's pose, the character proxy, properties and weak owners.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "game/object/uOmHavok.h"
#include "geometry/ZeGeomRecords.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tools/physics/PhysFixtures.h"

namespace {

// A small file of named boxes and constraints between file indices.
struct BodySetFileSpec {
  // Each name becomes one body, and its place here is the file index that mConstraints refers to.
  // The joint number the set gives the body comes out of the name, so {"a_1", "b_1"} is two bodies
  // with the same joint.
  std::vector<std::string> mNames;
  std::vector<std::pair<u32, u32>> mConstraints;  // (A, B); B may be kNone
};

// Builds the file in memory with no bytes parsed. Every body starts on shape 0, a box with half
// extents of 0.1, weighs 2 kg and keeps the record defaults for the rest, so tests that need other
// shapes change the returned records.
cHkxPackfile bodySetFile(const BodySetFileSpec& spec) {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = 0.1f;
  file.mShapes.push_back(box);
  for (u32 i = 0; i < spec.mNames.size(); ++i) {
    cHkxPackfile::Body body;
    // The offset must be read before the name is appended. For "a_1" and "b_1" it gives 0 and 4,
    // since each name takes its letters plus the closing zero pushed below.
    body.mNameOffset = u32(file.mNames.size());
    body.mName = spec.mNames[i];
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    // Boxes 0.2 wide stand 0.5 apart along x, so neighbours do not touch. Body 0 stands at the
    // origin.
    body.mPosition[0] = 0.5f * f32(i);
    body.mMass = 2.0f;
    file.mBodies.push_back(body);
  }
  for (auto [a, b] : spec.mConstraints) {
    cHkxPackfile::Constraint joint;
    joint.mBodyA = a;
    joint.mBodyB = b;
    file.mConstraints.push_back(joint);
  }
  // One system spans everything: first body, body count, first constraint, constraint count. It
  // has to come after both loops because it reads their final sizes.
  file.mSystems.push_back({0, u32(file.mBodies.size()), 0, u32(file.mConstraints.size())});
  return file;
}

// A loaded collision resource; one reference, released by the test.
rHkCollision* bodySetResource(const cHkxPackfile& file) {
  auto* resource = new rHkCollision;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. The
  // packfile is checked apart from the load, since a load can succeed on bytes that do not parse.
  EXPECT_TRUE(physLoad(*resource, file.write()));
  EXPECT_NE(resource->getPackfile(), nullptr);
  return resource;
}

// Gives each test its own physics system and world. The sets are locals of the test body, so they
// are destroyed before the mHavok member and can still take their bodies out of its world.
class BodySet : public testing::Test {
protected:
  void SetUp() override {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mHavok.init();
  }
  void TearDown() override {
    // Muting is global state that outlives the fixture, so every id is turned back on here for the
    // tests that run later.
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, false);
  }
  phys::World& world() { return *mHavok.getWorld(); }
  // Returns the position in the world's units, which are a hundredth of the model units used by
  // uCoord. The null says the rotation is not wanted.
  phys::Vec3 position(phys::Handle body) {
    phys::Vec3 at;
    world().getPose(body, &at, nullptr);
    return at;
  }
  // The sets are not handed this object, yet their bodies turn up in its world. It therefore has
  // to be initialised before the first build.
  sHavok mHavok;
};

// The number is the run of digits right after the first underscore. "a_12b" stops at the letter
// and gives 12, while "a_b_7" meets a letter at once and gives 0. A name that starts with "null"
// and has no number gives 255, the mark of a free body, but "null_1" is joint 1.
TEST(BodySetJointNo, NameRuleTable) {
  struct Case {
    const char* mName;
    s32 mJoint;
  } cases[] = {
      {"crate_3", 3},
      {"null_1", 1},
      {"nullcap", 255},
      {"box", 0},
      {"part_ab", 0},
      {"a_12b", 12},
      {"a_b_7", 0},
      {"x_", 0},
      {"x_2147483647", INT_MAX},
      {"x_4294967340", INT_MAX},  // saturates, never wraps to 44
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(cHavok::getJointNoFromName(c.mName), c.mJoint) << c.mName;
  // A null pointer differs from an empty name: it gives -2, which is no joint number, where ""
  // gives the valid joint 0.
  EXPECT_EQ(cHavok::getJointNoFromName(nullptr), -2);
  // Valid joint numbers are 0 to 255. A name can yield more than that, up to the saturated
  // INT_MAX, so a number read from a name still has to pass this check.
  for (s32 no : {-2, -1, 256, INT_MAX}) EXPECT_FALSE(cHavok::isJointNo(no)) << no;
  for (s32 no : {0, 255}) EXPECT_TRUE(cHavok::isJointNo(no)) << no;
}

TEST_F(BodySet, JointFilterBuildsOnlyFreeBodiesOrOnlyTheOthers) {
  rHkCollision* resource = bodySetResource(physfixtures::breakable());
  cHavok set;
  // The three flags are the joint filter, the thin radius and the ragdoll filter words, in that
  // order. With the joint filter off, the free body (joint 255) is left out and the jointed ones
  // are built.
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  ASSERT_EQ(set.getRigidBodyNum(), 3u);
  // Links keep the order of the file's bodies, so link 0 is joint 1, link 1 is joint 2 and link 2
  // is joint 3.
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(set.getLink(i)->mJointNo, s32(i + 1));
  ASSERT_TRUE(set.createFromResource(resource, nullptr, true, false, false));
  ASSERT_EQ(set.getRigidBodyNum(), 1u);
  EXPECT_EQ(set.getLink(0)->mJointNo, 255);
  EXPECT_EQ(world().bodyCount(), 1u);  // the rebuild emptied the set first
  // An index past the last link is answered with null, or with the none handle below, so callers
  // may probe without checking the count first.
  EXPECT_EQ(set.getLink(1), nullptr);
  EXPECT_TRUE(set.getRigidBody(1).isNone());
  // Clearing takes the bodies out of the world and also lets go of the resource, which is why
  // getCollision reads null afterwards.
  set.clear();
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(set.getCollision(), nullptr);
  resource->release();
}

TEST_F(BodySet, BuildsWithTheSetsConstructionValuesAndOwner) {
  rHkCollision* resource = bodySetResource(physfixtures::breakable());  // templates are fixed
  uCoord owner;
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, &owner, false, false, false));
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) {
    phys::Handle body = set.getRigidBody(i);
    // The bodies come out dynamic although the file records them as fixed: the motion type and the
    // filter word are the set's choice, not the file's.
    EXPECT_EQ(world().getMotionType(body), phys::kMotionDynamic);
    EXPECT_EQ(world().getFilterInfo(body), mHavok.getBodyFilterInfo());
    EXPECT_FLOAT_EQ(world().getMass(body), 5.0f);
    EXPECT_EQ(cHavok::getBodyOwner(body), &owner);
  }
  EXPECT_EQ(set.getCollision(), resource);
  // The test gives up its one reference while the set is still built, so the packfile read below
  // stays alive through the set's reference alone.
  resource->release();
  EXPECT_NE(set.getCollision()->getPackfile(), nullptr);  // the set keeps its own reference
}

TEST_F(BodySet, TwoSetsFromOneResourceShareShapesNotBodies) {
  rHkCollision* resource = bodySetResource(physfixtures::crate());
  phys::Shape* shape = resource->getShape(0);
  // The count is taken as a baseline rather than assumed, since the resource holds references of
  // its own.
  const u32 refsBefore = phys::shapeRefCount(shape);
  cHavok first, second;
  ASSERT_TRUE(first.createFromResource(resource, nullptr, false, false, false));
  ASSERT_TRUE(second.createFromResource(resource, nullptr, false, false, false));
  ASSERT_EQ(first.getRigidBodyNum(), 1u);
  ASSERT_EQ(second.getRigidBodyNum(), 1u);
  EXPECT_NE(first.getRigidBody(0), second.getRigidBody(0));
  // One reference for each of the two crate bodies. A copied shape would have left this count
  // unchanged.
  EXPECT_EQ(phys::shapeRefCount(shape), refsBefore + 2);
  EXPECT_EQ(world().bodyCount(), 2u);
  resource->release();
}

TEST_F(BodySet, NullOrUnparsedResourceLeavesTheSetEmpty) {
  rHkCollision* good = bodySetResource(physfixtures::crate());
  auto* bad = new rHkCollision;
  std::vector<u8> junk(100, 0xAB);
  // Loading succeeds even on junk bytes, so the refusal tested here has to come from the build.
  ASSERT_TRUE(physLoad(*bad, junk));
  cHavok set;
  // The set is filled first so that the failed build has something to empty. A failed rebuild does
  // not bring the previous bodies back: the set ends with no bodies, no resource and nothing in
  // the world.
  ASSERT_TRUE(set.createFromResource(good, nullptr, false, false, false));
  PhysErrorCapture capture;
  EXPECT_FALSE(set.createFromResource(bad, nullptr, false, false, false));
  EXPECT_EQ(set.getRigidBodyNum(), 0u);
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(set.getCollision(), nullptr);
  EXPECT_FALSE(set.createFromResource(nullptr, nullptr, false, false, false));
  bad->release();
  good->release();
}

// Both "a_1" and "b_1" carry joint 1: the constraint end takes the last, b_1.
// Removing a body takes its constraints out and the set forgets them.
TEST_F(BodySet, ConstraintEndTakesTheLastLinkAndGoesWithItsBody) {
  // The constraint is written as c_2 to a_1 by file index, but the set looks its ends up by joint
  // number. Index 0 means joint 1, and the last link with joint 1 is b_1, so the built constraint
  // joins c_2 and b_1.
  rHkCollision* resource = bodySetResource(bodySetFile({{"a_1", "b_1", "c_2"}, {{2, 0}}}));
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  ASSERT_EQ(set.getConstraintNum(), 1u);
  // If the end had been bound to a_1 as the file index suggests, the constraint would be gone
  // after this call.
  set.removeRigidBody(set.getRigidBody(0));  // a_1: not in the constraint
  EXPECT_EQ(set.getConstraintNum(), 1u);
  EXPECT_EQ(world().constraintCount(), 1u);
  ASSERT_EQ(set.getRigidBodyNum(), 2u);
  // Links close up after a removal, so b_1 has moved from index 1 to index 0. Indices and link
  // pointers taken before a removal must not be used after it.
  EXPECT_EQ(set.getLink(0)->mJointNo, 1);
  // The same expression as before now names b_1, the body the constraint does hold, and the
  // constraint leaves both the set and the world with it.
  set.removeRigidBody(set.getRigidBody(0));  // b_1
  EXPECT_EQ(set.getConstraintNum(), 0u);
  EXPECT_EQ(world().constraintCount(), 0u);
  // c_2 stays behind: losing a constraint does not remove the body at its other end.
  EXPECT_EQ(world().bodyCount(), 1u);
  resource->release();
}

// The free body is left out with the joint filter off: a constraint without
// its first body is skipped and counted, one without its second holds to the world.
TEST_F(BodySet, MissingConstraintEnds) {
  // "nullx" is joint 255 and is not built. The first constraint has it as end A and is dropped;
  // the second has p_1 as end A and the left-out body as end B, so p_1 is held to the world.
  rHkCollision* resource = bodySetResource(bodySetFile({{"p_1", "nullx"}, {{1, 0}, {0, 1}}}));
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, true));
  EXPECT_EQ(set.getSkippedConstraintNum(), 1u);
  EXPECT_EQ(set.getConstraintNum(), 1u);
  EXPECT_EQ(world().constraintCount(), 1u);
  // With the ragdoll flag on, a body tied to another link would carry both link numbers in its
  // word. There is no second link here, so only layer 1 remains.
  EXPECT_EQ(world().getFilterInfo(set.getRigidBody(0)), 1u);  // hung on the world: the bare layer word
  resource->release();
}

// Each constraint writes the filter words of both its links, and a later one overwrites an earlier
// one. Link 3 is named by the constraint to link 2 and then by the one to link 4, so it ends up
// paired with 4. Link 7 is named once, with 6.
TEST_F(BodySet, RagdollFilterWordsKeepTheLastConstraints) {
  rHkCollision* resource = bodySetResource(physfixtures::ragdollChain());  // link i hangs on link i - 1
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, true));
  ASSERT_EQ(set.getRigidBodyNum(), 8u);
  EXPECT_EQ(set.getConstraintNum(), 7u);
  for (u32 j = 0; j < 8; ++j) {
    const u32 other = j == 7 ? 6 : j + 1;  // the last constraint naming link j
    // The layer sits in bits 0 to 4, the link's own number from bit 5, its partner from bit 10 and
    // the 2 from bit 16. For link 3 with partner 4 that is 1 + 96 + 4096 + 131072 = 135265.
    const u32 expected = 1u | j << 5 | other << 10 | 2u << 16;
    EXPECT_EQ(world().getFilterInfo(set.getRigidBody(j)), expected) << j;
    // makeInfo takes its arguments in a different order from the bits: the 2 comes second in the
    // call but highest in the word.
    EXPECT_EQ(expected, phys::LayerFilter::makeInfo(1, 2, j, other));
  }
  // Rebuilding the same set with the flag off must leave no ragdoll word behind; the bodies are
  // back on the common filter word.
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  for (u32 j = 0; j < 8; ++j)
    EXPECT_EQ(world().getFilterInfo(set.getRigidBody(j)), mHavok.getBodyFilterInfo());
  resource->release();
}

TEST_F(BodySet, RigidBodyInfoByFirstEntryOfTheJointNumber) {
  // The joints are 1, 2, INT_MAX, 3 and 5, so the body index and the joint number part ways from
  // the third body on. 4294967340 is 2 to the 32nd plus 44, which is why a wrapped number would
  // find the entry for 44.
  rHkCollision* resource = bodySetResource(bodySetFile({{"p_1", "p_2", "q_4294967340", "r_3", "s_5"}, {}}));
  auto* list = new rHkRBInfoList;
  // The assertion inside returns from the lambda alone, which is allowed because it returns
  // nothing. The test does not delete an entry once added; it releases just the list.
  auto entry = [&](u8 index, f32 mass) {
    auto* info = new rHkRBInfoList::rbInfo;
    info->m_index = index;
    info->m_mass = mass;
    ASSERT_TRUE(list->add(info));
  };
  const f32 nan = std::nanf("");
  entry(1, 7.0f);
  entry(1, 9.0f);   // a later entry for joint 1: not taken
  entry(44, 6.0f);  // joint 4294967340 must not wrap onto it
  entry(3, 0.0f);   // refused masses
  entry(5, nan);
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  // p_2 has no entry in the list, and its fixed motion type must still be there after the list is
  // applied.
  world().setMotionType(set.getRigidBody(1), phys::kMotionFixed);
  PhysErrorCapture capture;
  set.applyRigidBodyInfo(list);
  // One line for each refused mass, the zero of joint 3 and the NaN of joint 5. Joints without an
  // entry, p_2 and the saturated one, are not errors.
  EXPECT_EQ(capture.lines().size(), 2u);
  EXPECT_FLOAT_EQ(world().getMass(set.getRigidBody(0)), 7.0f);
  EXPECT_EQ(world().getMotionType(set.getRigidBody(1)), phys::kMotionFixed);  // restored
  // Starts at 2 because bodies 0 and 1 are covered above. These three keep the file's 2 kg: one
  // has no matching entry and two had their mass refused.
  for (u32 i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(world().getMass(set.getRigidBody(i)), 2.0f) << i;
  EXPECT_EQ(set.getRBInfoList(), list);
  cHavok empty;  // no bodies: the list is not taken
  empty.applyRigidBodyInfo(list);
  EXPECT_EQ(empty.getRBInfoList(), nullptr);
  // The test's reference goes while the set still holds the list; clearing the set then lets go of
  // it.
  list->release();
  set.clear();
  EXPECT_EQ(set.getRBInfoList(), nullptr);
  resource->release();
}

TEST_F(BodySet, PlaceAndApplyTheFirstBody) {
  rHkCollision* resource = bodySetResource(physfixtures::crate());
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  phys::Handle body = set.getRigidBody(0);
  uCoord unit;
  // Model units are a hundred to one physics unit, so this is expected at (3, 0.5, -2) in the
  // world.
  unit.mPos = {300.0f, 50.0f, -200.0f};
  unit.setAngleY(1.0f);
  // The matrices do not follow mPos and the angle by themselves; they are brought up to date
  // before the unit is used for placing.
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  // A velocity is given first so that the zero read after the placement shows that placing stops
  // the body.
  world().setLinearVelocity(body, {1, 2, 3});
  set.placeBodiesAtModel(&unit, 4);  // not a mode: nothing
  EXPECT_FLOAT_EQ(position(body).y, 0.5f);
  set.placeBodiesAtModel(&unit, 0);
  phys::Vec3 at = position(body), velocity;
  EXPECT_NEAR(at.x, 3.0f, 1e-4f);
  EXPECT_NEAR(at.z, -2.0f, 1e-4f);
  world().getLinearVelocity(body, &velocity);
  EXPECT_FLOAT_EQ(velocity.y, 0.0f);
  uCoord follower;
  // The way back: the first body's pose is written to the model, with 3.0 becoming 300 again. The
  // tolerance of 1e-2 in model units equals the 1e-4 used above in physics units.
  set.applyBodiesToModel(&follower, 0);
  EXPECT_NEAR(follower.mPos.x, 300.0f, 1e-2f);
  // The turn is about y alone, so y and w carry it: for 1 radian they are sin 0.5, about 0.479,
  // and cos 0.5, about 0.878.
  EXPECT_NEAR(follower.mQuat.y, unit.mQuat.y, 1e-4f);
  EXPECT_NEAR(follower.mQuat.w, unit.mQuat.w, 1e-4f);

  // A keyframed body is stopped at once: a step leaves it where it went.
  world().setMotionType(body, phys::kMotionKeyframed);
  unit.mPos = {0.0f, 100.0f, 0.0f};
  unit.updateWorldMatrix();
  set.placeBodiesAtModel(&unit, 0);
  // Read before the step, so the check compares the body with where it was really put. A keyframed
  // body follows its velocity and ignores gravity, so any velocity left over from the placement
  // would show as movement.
  const phys::Vec3 placed = position(body);
  world().step(1.0f / 30.0f);
  EXPECT_NEAR(position(body).x, placed.x, 1e-5f);
  EXPECT_NEAR(position(body).y, placed.y, 1e-5f);
  resource->release();
}

TEST_F(BodySet, CharacterProxyConstructionAndSteps) {
  cHavok set;
  const ZeCapsule capsule({0, 30, 0}, {0, 150, 0}, 30);
  // Capsule and position are in model units and are scaled by a hundredth: the top at 150 becomes
  // 1.5, the radius 30 becomes 0.3. The filter word 3 and the strength 150 are passed on unscaled.
  ASSERT_TRUE(set.createCharacterProxy(capsule, {100, 0, 200}, 3, 150.0f));
  phys::CharacterDesc* proxy = world().characterParameters(set.getCharacterProxy());
  ASSERT_NE(proxy, nullptr);
  EXPECT_FLOAT_EQ(proxy->mCapsuleB.y, 1.5f);
  EXPECT_FLOAT_EQ(proxy->mRadius, 0.3f);
  EXPECT_FLOAT_EQ(proxy->mPosition.z, 2.0f);
  EXPECT_EQ(proxy->mFilterInfo, 3u);
  EXPECT_FLOAT_EQ(proxy->mUp.y, 1.0f);
  EXPECT_FLOAT_EQ(proxy->mDynamicFriction, 1.0f);
  EXPECT_FLOAT_EQ(proxy->mCharacterStrength, 150.0f);
  // A cosine of 0 is a slope limit of 90 degrees.
  EXPECT_NEAR(proxy->mMaxSlopeCosine, 0.0f, 1e-6f);
  EXPECT_EQ(proxy->mMaxCastIterations, 10);
  // Kept to show below that the old handle turns invalid once the proxy is replaced, rather than
  // quietly naming the new one.
  const phys::Handle first = set.getCharacterProxy();

  // A second proxy replaces the first.
  ASSERT_TRUE(set.createCharacterProxy(capsule, {0, 0, 0}, 3, 30.0f));
  EXPECT_FALSE(world().isValid(first));
  // The proxy counts as a body in the world, so a first one left behind would make this 2.
  EXPECT_EQ(world().bodyCount(), 1u);

  // The world counts the values it refuses. An unchanged count shows that a zero time step is held
  // back before it reaches the world.
  const u64 refusedBefore = world().stats().mRefusedValues;
  set.moveCharacterProxy(0.0f, {500, 1000, 0});  // placed only: no step of no time
  EXPECT_EQ(world().stats().mRefusedValues, refusedBefore);
  EXPECT_FLOAT_EQ(position(set.getCharacterProxy()).y, 10.0f);
  // The proxy is put at the given point first and moves from there: 10 - 9.8 x 0.3 x 0.1 = 9.706.
  set.moveCharacterProxy(0.1f, {500, 1000, 0});  // falls by gravity x 3dt x dt
  EXPECT_NEAR(position(set.getCharacterProxy()).y, 10.0f - 9.8f * 0.3f * 0.1f, 1e-3f);

  set.removeCharacterProxy();
  EXPECT_EQ(world().bodyCount(), 0u);
  set.moveCharacterProxy(0.1f, {0, 0, 0});  // nothing without a proxy
}

// Counts the properties between the CharacterProxy group mark and the next group mark or group
// end; the marks themselves are not counted. There is a single flag and no depth, so another group
// opening inside would end the count.
u32 bodySetGroupSize(ZePropertyList& list) {
  u32 count = 0;
  bool inside = false;
  for (u32 n = 0; n < list.count(); ++n) {
    ZeProperty* property = list.getAt(n);
    if (property->mType == ZeProperty::kGroup)
      inside = std::strcmp(property->mpName, "CharacterProxy") == 0;
    else if (property->mType == ZeProperty::kGroupEnd)
      inside = false;
    else if (inside)
      ++count;
  }
  return count;
}

TEST_F(BodySet, PropertiesListTheProxyAndRebuildFromAWrittenResource) {
  cHavok set;
  {
    ZePropertyList list;
    set.registerProperties(&list);
    // Without a proxy the group has no entries, as there are no parameters to point at.
    EXPECT_EQ(bodySetGroupSize(list), 0u);
  }
  ASSERT_TRUE(set.createCharacterProxy(ZeCapsule({0, 30, 0}, {0, 150, 0}, 30), {}, 3, 100.0f));
  ZePropertyList list;
  set.registerProperties(&list);
  EXPECT_EQ(bodySetGroupSize(list), 15u);
  ZeProperty* strength = list.findByName("characterStrength");
  ASSERT_NE(strength, nullptr);
  // The property writes straight into the live proxy, so the value read back from the world
  // changes with no rebuild.
  EXPECT_TRUE(strength->setF32(42.0f));
  EXPECT_FLOAT_EQ(world().characterParameters(set.getCharacterProxy())->mCharacterStrength, 42.0f);

  // The written resource rebuilds with the last build's owner and flags.
  rHkCollision* resource = bodySetResource(physfixtures::breakable());
  uCoord owner;
  // The owner and the joint filter given here are what the set must remember, since setting the
  // property further down passes neither.
  ASSERT_TRUE(set.createFromResource(resource, &owner, true, false, false));
  ZePropertyList after;
  set.registerProperties(&after);
  ZeProperty* collision = after.findByName("rHkCollision");
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->getObject(), resource);
  rHkCollision* other = bodySetResource(physfixtures::breakable());
  // Writing the resource property is a full build, not a pointer swap. One body afterwards shows
  // that the joint filter was kept; with it off there would be three.
  EXPECT_TRUE(collision->setObject(other));
  EXPECT_EQ(set.getCollision(), other);
  ASSERT_EQ(set.getRigidBodyNum(), 1u);  // joint filter still on: the free body
  EXPECT_EQ(cHavok::getBodyOwner(set.getRigidBody(0)), &owner);
  other->release();
  resource->release();
}

TEST_F(BodySet, DeletedOwnerReadsNull) {
  rHkCollision* resource = bodySetResource(physfixtures::crate());
  cHavok set;
  {
    uCoord owner;
    ASSERT_TRUE(set.createFromResource(resource, &owner, false, false, false));
    EXPECT_EQ(cHavok::getBodyOwner(set.getRigidBody(0)), &owner);
  }
  // The body outlives its owner and stays in the set. The link back is weak, so it reads null once
  // the owner is destroyed instead of pointing at freed memory.
  EXPECT_EQ(cHavok::getBodyOwner(set.getRigidBody(0)), nullptr);
  EXPECT_EQ(set.getOwner(), nullptr);
  EXPECT_EQ(cHavok::getBodyOwner(phys::kMinusOneHandle), nullptr);
  resource->release();
}

TEST_F(BodySet, PhysicsObjectBuildsFromCollisionOnlyAndPlacesByParameter) {
  rHkCollision* resource = bodySetResource(physfixtures::crate());
  auto* notCollision = new cResource;
  uOmHavok object;
  // The object accepts a collision resource and nothing else: a resource of another type and null
  // both return false.
  EXPECT_FALSE(object.setHavokResource(notCollision));
  EXPECT_FALSE(object.setHavokResource(nullptr));
  ASSERT_TRUE(object.setHavokResource(resource));
  ASSERT_EQ(object.mHavok.getRigidBodyNum(), 1u);
  phys::Handle body = object.mHavok.getRigidBody(0);
  // The object passes itself as the owner, so a body met in the world leads back to it.
  EXPECT_EQ(cHavok::getBodyOwner(body), &object);
  // The placing mode is read when the object starts, so it has to be set before startObject.
  object.mSetArg = uOmHavok::kPlaceFixed;
  object.startObject();
  EXPECT_EQ(world().getMotionType(body), phys::kMotionFixed);
  // An impulse on a fixed body turns it dynamic first, as a fixed body could not take up the
  // velocity.
  object.onHavokImpulse(body, {0, 20, 0}, {}, nullptr, false);
  EXPECT_EQ(world().getMotionType(body), phys::kMotionDynamic);
  phys::Vec3 velocity;
  world().getLinearVelocity(body, &velocity);
  EXPECT_NEAR(velocity.y, 1.0f, 1e-4f);  // 20 over the crate's 20 kg
  ZePropertyList list;
  object.registerProperties(&list);
  EXPECT_NE(list.findByName("mCameraDist"), nullptr);
  notCollision->release();
  resource->release();
}

TEST_F(BodySet, PhysicsObjectBaseDefaultsRowsAndLightViews) {
  uOmHavok object;
  EXPECT_EQ(object.mLightViewMask, 15u);
  EXPECT_EQ(object.mBreakerClassId, -1);
  EXPECT_EQ(object.getCameraDist(), 100.0f);
  EXPECT_EQ(object.mSetArg, 0);
  EXPECT_EQ(uOmHavok::DTI.newInstance(), nullptr) << "abstract: only families are placed";
  ASSERT_EQ(object.getActionCount(), 5u);
  const uPawn::ActionRow* rows = object.getActionTable();
  EXPECT_EQ(rows[0].mpClass, &cOmHavokAction_wait::DTI);
  for (u32 i = 1; i < 5; ++i) EXPECT_EQ(rows[i].mpClass, &cOmHavokAction_dummy::DTI) << i;
  ZePropertyList list;
  object.registerProperties(&list);
  const ZeProperty* group = list.findByName("uOmHavok");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->mType, ZeProperty::kGroup);
  ASSERT_NE(list.findByName("mHavok"), nullptr);
  EXPECT_EQ(list.findByName("mHavok")->mType, ZeProperty::kClass);
  EXPECT_NE(list.findByName("mCameraDist"), nullptr);
  // A mask without bit 2: no light group in view 2, the others as the base.
  object.mLightViewMask = 0xb;
  u32 light = 0;
  EXPECT_TRUE(object.getLightGroupAt(1, light));
  EXPECT_FALSE(object.getLightGroupAt(2, light));
  EXPECT_FALSE(object.getLightGroupAt(4, light));
}

TEST_F(BodySet, PhysicsObjectModesRigidBodyRowsAndShots) {
  // "null" is joint 255 and left out, so the links are b_12 at index 0 and c_3 at index 1, one
  // less than their file indices.
  rHkCollision* resource = bodySetResource(bodySetFile({{"null", "b_12", "c_3"}, {}}));
  struct Case {
    s32 mMode;
    u8 mB12, mC3;
  };
  // Mode 0 makes every body dynamic and mode 1 makes every body fixed. Mode 2 and the unknown -1
  // leave each body with the motion type it had.
  const Case cases[] = {
      {0, phys::kMotionDynamic, phys::kMotionDynamic},
      {1, phys::kMotionFixed, phys::kMotionFixed},
      {2, phys::kMotionKeyframed, phys::kMotionFixed},
      {-1, phys::kMotionKeyframed, phys::kMotionFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mMode);
    uOmHavok object;
    ASSERT_TRUE(object.setResource(resource, 0));
    ASSERT_EQ(object.mHavok.getRigidBodyNum(), 2u) << "the body named \"null\" is left out";
    EXPECT_EQ(object.mHavok.getLink(0)->mJointNo, 12);
    EXPECT_EQ(object.mHavok.getLink(1)->mJointNo, 3);
    // The motion types the set stands in before the start.
    world().setMotionType(object.mHavok.getRigidBody(0), phys::kMotionKeyframed);
    // The two bodies get different types before the start, so a mode that leaves them alone can be
    // told from one that sets both to the same type.
    world().setMotionType(object.mHavok.getRigidBody(1), phys::kMotionFixed);
    object.mSetArg = c.mMode;
    object.startObject();
    EXPECT_EQ(world().getMotionType(object.mHavok.getRigidBody(0)), c.mB12);
    EXPECT_EQ(world().getMotionType(object.mHavok.getRigidBody(1)), c.mC3);
  }

  // A rigid-body row after the collision row: joint 12's entry sets body
  // b_12's mass; c_3 has no entry and keeps its own.
  auto* info = new rHkRBInfoList;
  auto* entry = new rHkRBInfoList::rbInfo;
  entry->m_index = 12;
  entry->m_mass = 6.0f;
  entry->m_friction = 0.25f;
  entry->m_inertiaTensor = ZeMatrix();
  ASSERT_TRUE(info->add(entry));
  uOmHavok object;
  ASSERT_TRUE(object.setResource(resource, 0));
  // The same call takes either kind of resource and tells them apart by type. The collision comes
  // first because a set with no bodies does not take a list.
  ASSERT_TRUE(object.setResource(info, 0));
  object.startObject();
  const phys::Handle b12 = object.mHavok.getRigidBody(0), c3 = object.mHavok.getRigidBody(1);
  EXPECT_FLOAT_EQ(world().getMass(b12), 6.0f);
  EXPECT_FLOAT_EQ(world().getMass(c3), 2.0f);

  // Shots: a fixed body turns dynamic and moves; at a point it also spins,
  // through the centre of mass it does not.
  world().setMotionType(c3, phys::kMotionFixed);
  world().setMotionType(b12, phys::kMotionFixed);
  phys::Vec3 centre;
  ASSERT_TRUE(world().getCenterOfMass(c3, &centre));
  // The last argument says whether the point counts. Pushing up by 4 at 0.1 along x from the
  // centre gives a turning impulse of 0.4 about z, and 4 over 2 kg gives the speed of 2.
  object.onHavokImpulse(c3, {0, 4, 0}, {centre.x + 0.1f, centre.y, centre.z}, nullptr, true);
  // With the flag off the point far out at x = 100 is ignored and the push goes through the
  // centre: 12 over the 6 kg from the list is again 2, with no spin.
  object.onHavokImpulse(b12, {0, 12, 0}, {100, 0, 0}, nullptr, false);
  phys::Vec3 move, spin;
  EXPECT_EQ(world().getMotionType(c3), phys::kMotionDynamic);
  world().getLinearVelocity(c3, &move);
  world().getAngularVelocity(c3, &spin);
  EXPECT_NEAR(move.y, 2.0f, 1e-4f);
  EXPECT_GT(std::fabs(spin.z), 1e-3f);
  EXPECT_EQ(world().getMotionType(b12), phys::kMotionDynamic);
  world().getLinearVelocity(b12, &move);
  world().getAngularVelocity(b12, &spin);
  EXPECT_NEAR(move.y, 2.0f, 1e-4f);
  // The sum of squares covers all three axes at once; 1e-8 allows a spin of at most 1e-4.
  EXPECT_NEAR(spin.x * spin.x + spin.y * spin.y + spin.z * spin.z, 0.0f, 1e-8f);
  info->release();
  resource->release();
}

}  // namespace

namespace {

TEST_F(BodySet, RigidBodyInfoSetsInertiaOnlyWithAPositiveDiagonal) {
  rHkCollision* resource = bodySetResource(bodySetFile({{"p_1", "p_2", "p_3"}, {}}));
  auto* list = new rHkRBInfoList;
  auto entry = [&](u8 index, f32 x, f32 y, f32 z) {
    auto* info = new rHkRBInfoList::rbInfo;
    info->m_index = index;
    info->m_mass = 6.0f;
    info->m_friction = 0.25f;
    info->m_inertiaTensor = ZeMatrix();
    info->m_inertiaTensor[0][0] = x, info->m_inertiaTensor[1][1] = y, info->m_inertiaTensor[2][2] = z;
    ASSERT_TRUE(list->add(info));
  };
  entry(1, 2.0f, 3.0f, 4.0f);
  // One bad axis is enough to refuse the whole tensor, whether it is zero here or negative in the
  // next entry. The 4 given for z is dropped as well, so z reads 3 like the other axes.
  entry(2, 0.0f, 3.0f, 4.0f);
  entry(3, 2.0f, -3.0f, 4.0f);
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  set.applyRigidBodyInfo(list);
  const phys::Vec3 expected[3] = {{2, 3, 4}, {3, 3, 3}, {3, 3, 3}};  // else the built inertia times 6 / 2 kg
  for (u32 i = 0; i < 3; ++i) {
    phys::Vec3 inertia;
    ASSERT_TRUE(world().getInertia(set.getRigidBody(i), &inertia));
    EXPECT_FLOAT_EQ(inertia.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(inertia.y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(inertia.z, expected[i].z) << i;
    // The mass is taken even where the tensor is refused; the two are judged separately.
    EXPECT_FLOAT_EQ(world().getMass(set.getRigidBody(i)), 6.0f) << i;
  }
  // The tensor turns the body: an impulse about y spins it by 1 / 3.
  world().applyAngularImpulse(set.getRigidBody(0), {0, 1, 0});
  phys::Vec3 spin;
  world().getAngularVelocity(set.getRigidBody(0), &spin);
  EXPECT_NEAR(spin.y, 1.0f / 3.0f, 1e-5f);
  list->release();
  resource->release();
}

TEST_F(BodySet, ThinRadiusSetsTheSharedShellsOnce) {
  cHkxPackfile file = bodySetFile({{"box_1", "hull_2", "ground_3"}, {}});
  file.mShapes[0].mConvexRadius = 0.05f;
  cHkxPackfile::Shape hull;
  hull.mKind = cHkxPackfile::kHull;
  hull.mConvexRadius = 0.05f;
  hull.mFirst = 0;
  hull.mCount = 4;
  // Four corners of a small tetrahedron for the hull. The mesh below uses the first three of them
  // again, as hulls and meshes index one vertex list.
  file.mVertices = {0, 0, 0, 0.2f, 0, 0, 0, 0.2f, 0, 0, 0, 0.2f};
  file.mShapes.push_back(hull);
  cHkxPackfile::Shape ground;
  ground.mKind = cHkxPackfile::kMesh;
  ground.mFirst = 0;
  ground.mCount = 1;
  file.mTriangles = {0, 1, 2};
  file.mShapes.push_back(ground);
  file.mBodies[1].mShape = 1;
  file.mBodies[2].mShape = 2;
  // Moves the mesh well away from the box, so the ray cast at the end meets nothing but the box.
  file.mBodies[2].mPosition[0] = 10.0f;
  rHkCollision* resource = bodySetResource(file);
  EXPECT_FLOAT_EQ(phys::convexRadius(resource->getShape(0)), 0.05f);
  cHavok plain, thin;
  ASSERT_TRUE(plain.createFromResource(resource, nullptr, false, false, false));
  EXPECT_FLOAT_EQ(phys::convexRadius(resource->getShape(0)), 0.05f);  // thin radius off: untouched
  // The radius is changed on the resource's own shapes, so the bodies of the plain set, built
  // earlier with the flag off, get the thin shell too.
  ASSERT_TRUE(thin.createFromResource(resource, nullptr, false, true, false));
  EXPECT_FLOAT_EQ(phys::convexRadius(resource->getShape(0)), 0.01f);
  EXPECT_FLOAT_EQ(phys::convexRadius(resource->getShape(1)), 0.01f);
  EXPECT_EQ(phys::shapeKind(resource->getShape(2)), phys::ShapeKind::kMesh);
  // The shell lies outside the half extents: the box's top is 0.1 + 0.01 above its centre.
  plain.clear();
  const phys::Handle box = thin.getRigidBody(0);
  world().setMotionType(box, phys::kMotionFixed);
  world().setPosition(box, {0, 0, 0});
  phys::RayHit hit;
  ASSERT_TRUE(world().castRayClosest({0, 1, 0}, {0, -1, 0}, 0, &hit));
  // The ray runs from y = 1 down to y = -1, so the height hit is 1 minus twice the fraction; 0.11
  // is a fraction of 0.445. The old radius would give 0.15.
  EXPECT_NEAR(1.0f - 2.0f * hit.mFraction, 0.11f, 1e-3f);
  resource->release();
}

TEST_F(BodySet, BodyParamIsTheAllowedPenetration) {
  rHkCollision* resource = bodySetResource(physfixtures::breakable());
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  // -1 is what a body reads while no depth has been set. It is not accepted as an input, so
  // setBodyParam(-1) does not bring that state back.
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) EXPECT_EQ(world().getAllowedPenetration(set.getRigidBody(i)), -1.0f);
  set.setBodyParam(0.1f);
  set.setBodyParam(-1.0f);  // refused: the last depth stays
  set.setBodyParam(std::nanf(""));
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i)
    EXPECT_FLOAT_EQ(world().getAllowedPenetration(set.getRigidBody(i)), 0.1f) << i;
  set.setQualityType(phys::kQualityContinuous);
  // A depth far larger than the bodies is stored as given, without being clamped.
  set.setBodyParam(10.0f);
  EXPECT_FLOAT_EQ(world().getAllowedPenetration(set.getRigidBody(0)), 10.0f);
  resource->release();
}

TEST_F(BodySet, JointNumberOfABody) {
  rHkCollision* resource = bodySetResource(physfixtures::breakable());
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  for (u32 i = 0; i < set.getRigidBodyNum(); ++i) EXPECT_EQ(set.getJointNoOf(set.getRigidBody(i)), s32(i + 1));
  // A handle that belongs to no link gives kNoBody, so the result must be compared with it before
  // it is used as a joint number.
  EXPECT_EQ(set.getJointNoOf(phys::kNoHandle), cHavok::kNoBody);
  resource->release();
}

}  // namespace

namespace {

// State behind the edit key source: whether a job run is going on, and a number that rises with
// each edit to give the queued edits their order.
struct BodySetRun {
  bool mInRun = false;
  u32 mSequence = 0;
};
// The world asks this for a key on each edit. False means there is no run and the edit takes
// effect at once; true supplies a key, and the edit is queued under it.
bool bodySetRunKey(phys::EditKey* key, void* user) {
  auto* run = static_cast<BodySetRun*>(user);
  if (!run->mInRun) return false;
  *key = phys::EditKey{1, 0, run->mSequence++};
  return true;
}

TEST_F(BodySet, InertiaAndPenetrationSetInsideAJobRunWaitForTheRunsEnd) {
  rHkCollision* resource = bodySetResource(bodySetFile({{"p_1"}, {}}));
  auto* list = new rHkRBInfoList;
  auto* info = new rHkRBInfoList::rbInfo;
  info->m_index = 1;
  info->m_mass = 2.0f;
  info->m_inertiaTensor = ZeMatrix();
  info->m_inertiaTensor[0][0] = 5.0f, info->m_inertiaTensor[1][1] = 6.0f, info->m_inertiaTensor[2][2] = 7.0f;
  ASSERT_TRUE(list->add(info));
  cHavok set;
  ASSERT_TRUE(set.createFromResource(resource, nullptr, false, false, false));
  BodySetRun run;
  world().setEditKeySource(bodySetRunKey, &run);
  // Turned on after the build, so the bodies already exist and just the edits below are queued.
  run.mInRun = true;
  set.applyRigidBodyInfo(list);
  set.setBodyParam(0.3f);
  EXPECT_GT(world().pendingEdits(), 0u);
  // Nothing flushes the queue by hand. The first read outside the run, getInertia below, applies
  // the waiting edits, and the pending count is zero after it.
  run.mInRun = false;
  phys::Vec3 inertia;
  ASSERT_TRUE(world().getInertia(set.getRigidBody(0), &inertia));
  EXPECT_EQ(world().pendingEdits(), 0u);
  EXPECT_FLOAT_EQ(inertia.x, 5.0f);
  EXPECT_FLOAT_EQ(inertia.y, 6.0f);
  EXPECT_FLOAT_EQ(inertia.z, 7.0f);
  EXPECT_FLOAT_EQ(world().getAllowedPenetration(set.getRigidBody(0)), 0.3f);
  // The world holds a plain pointer to the local run, so the source has to be taken off before run
  // goes out of scope.
  world().setEditKeySource(nullptr, nullptr);
  list->release();
  resource->release();
}

}  // namespace

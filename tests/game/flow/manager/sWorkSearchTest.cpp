// The work-list unit search: every flag, the 256-candidate store, stable
// ordering, the walk that ends on a requester-only flag, and the aim point.
#include "tests/game/flow/manager/sWorkTestWorld.h"

#include <cmath>
#include <random>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace {

// Tests place units, call settle() to make them candidates, then search. The results depend on the
// order of the list, which is the order of the place() calls.
struct WorkSearch : WorkWorld {
  // Makes a unit of the class at (x, y, z), activated by one unit-manager pass.
  template <class T>
  T* place(f32 x, f32 z, f32 y = 0.0f, const ZeDTI* dti = &T::DTI) {
    // The class made comes from dti and the cast from T, so dti must be T's own or a derived
    // class's, as in place<uEnemy> with uEm10::DTI.
    T* unit = static_cast<T*>(mWork.create(dti, sWorkTestMan::kMoveLine, true, 0));
    unit->mPos = ZeVector3(x, y, z);
    return unit;
  }
  // Both steps are needed, in this order: the unit-manager pass makes new units active, and
  // update() takes them into the work list.
  void settle() {
    stepUnits(1);
    mWork.update();
  }
  // Each search made with this parameter overwrites mCount, so the count has to be read before the
  // next search.
  sWork::SearchParam param(u32 flags) {
    sWork::SearchParam p;
    p.mFlags = flags;
    p.mpCount = &mCount;
    return p;
  }
  sWorkTestMan mWork;
  // No search can give -1, so a count that was never written shows up.
  s32 mCount = -1;
};

TEST_F(WorkSearch, NearestAndFarthestKeepListOrderOnTies) {
  // On the ground plane a is 5 away, b and c are both 3, d and e both 8. The earlier of each pair,
  // b and d, must win its tie.
  auto* a = place<uWorkTestUnit>(5, 0);
  auto* b = place<uWorkTestUnit>(0, 3);
  auto* c = place<uWorkTestUnit>(3, 0, 40.0f);  // height does not count in the distance
  auto* d = place<uWorkTestUnit>(0, -8);
  auto* e = place<uWorkTestUnit>(-8, 0);
  settle();
  EXPECT_EQ(mWork.search(param(sWork::kSearchNearest)), b);
  EXPECT_EQ(mCount, 5);
  EXPECT_EQ(mWork.search(param(sWork::kSearchFarthest)), d);
  EXPECT_EQ(mWork.search(param(sWork::kSearchNearest | sWork::kSearchFarthest)), d) << "the descending pass last";
  // Makes the test manager report this unit as hidden, so the search has to fall back to the other
  // unit of the tie.
  mWork.mpBlocked = b;
  EXPECT_EQ(mWork.search(param(sWork::kSearchNearest | sWork::kSearchVisible)), c);
  mWork.mpBlocked = d;
  EXPECT_EQ(mWork.search(param(sWork::kSearchFarthest | sWork::kSearchVisible)), e);
  mWork.mpBlocked = nullptr;
  // The candidates are still gathered and counted; without a result flag none is picked.
  EXPECT_EQ(mWork.search(param(0)), nullptr) << "no result flag";
  EXPECT_EQ(mCount, 5);
  (void)a;
}

// Flag 0x100 asks the stage collision: a wall between the reference and the
// nearest unit's aim point passes the search on to the next one.
TEST_F(WorkSearch, VisibleSkipsUnitsBehindStageCollision) {
  auto* behind = place<uWorkTestUnit>(150, 0, 50.0f);  // past the wall at x = 100
  auto* open = place<uWorkTestUnit>(-200, 0, 50.0f);
  settle();
  sWork::SearchParam p = param(sWork::kSearchNearest | sWork::kSearchVisible);
  // The eye is at the height of both units, so the lines of sight run level and the wall alone
  // decides.
  p.mPos = ZeVector3(0, 50, 0);
  EXPECT_EQ(mWork.search(p), behind) << "no stage collision: nothing blocks";
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::wall(100.0f));
  EXPECT_EQ(mWork.search(p), open);
  // From x = 120 the unit at 150 is 30 away and the wall at 100 lies behind the eye, so the
  // nearest unit is in view again.
  p.mPos = ZeVector3(120, 50, 0);  // on the unit's side of the wall
  EXPECT_EQ(mWork.search(p), behind);
}

// A unit lying on the floor (an item's aim point is its place there) is in
// view from above: the floor it rests on is hit only at the aim point.
TEST_F(WorkSearch, TheFloorAUnitLiesOnDoesNotHideIt) {
  auto* lying = place<uWorkTestUnit>(400, 300, 0.0f);
  settle();
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::floor(1000.0f));
  // The eyes look down at different slopes and from different distances, since the hit on the
  // floor falls at a slightly different point of the line each time.
  for (const ZeVector3& eye : {ZeVector3(0, 130, 0), ZeVector3(100, 89, 30), ZeVector3(390, 20, 290)})
    EXPECT_FALSE(mWork.isViewBlocked(lying, eye)) << eye.x << " " << eye.y << " " << eye.z;
  // The wall at x = 200 stands between the eye at x = 0 and the unit at x = 400, which shows that
  // leaving out the floor's own hit does not let everything through.
  stage.add(SbcTestMeshes::wall(200.0f));
  EXPECT_TRUE(mWork.isViewBlocked(lying, ZeVector3(0, 130, 0))) << "a wall between";
}

TEST_F(WorkSearch, RangeAloneGivesNullWithTheCountFilled) {
  place<uWorkTestUnit>(1, 0);
  place<uWorkTestUnit>(2, 0, 3.0f);   // above the height
  place<uWorkTestUnit>(0, 2, -1.5f);  // within it, below
  place<uWorkTestUnit>(0, 4);         // past the radius
  settle();
  // The range flag filters but picks nothing, so the answer is null. Of the four units, (1, 0) and
  // the one 1.5 below pass; one is 3 above a height limit of 2 and one is 4 away with a radius of
  // 3.
  sWork::SearchParam p = param(sWork::kSearchRange);
  p.mRadius = 3.0f;
  p.mHeight = 2.0f;
  EXPECT_EQ(mWork.search(p), nullptr);
  EXPECT_EQ(mCount, 2);
  p.mRadius = 0.0f;
  mWork.search(p);
  EXPECT_EQ(mCount, 0) << "a zero radius passes nothing";
}

TEST_F(WorkSearch, FirstIndexKindListAndRange) {
  auto* u0 = place<uWorkTestUnit>(1, 0);
  auto* p1 = place<uWorkTestPawn>(2, 0);
  auto* u2 = place<uWorkTestUnit>(3, 0);
  auto* p3 = place<uWorkTestPawn>(4, 0);
  settle();
  sWork::SearchParam p = param(sWork::kSearchIndex);
  // Indexes count from 0, so 2 is the third unit placed and 4 is one past the end. The count still
  // covers all four candidates.
  p.mIndex = 2;
  EXPECT_EQ(mWork.search(p), u2);
  p.mIndex = 4;
  EXPECT_EQ(mWork.search(p), nullptr);
  EXPECT_EQ(mCount, 4);

  struct Case {
    u32 id, variant;
    uNoxModel* first;
  };
  // 0xffff stands for any id and 0xff for any variant. The plain test unit answers to id 0x12
  // variant 3 and the pawn to id 0x20 variant 0, so asking for variant 0 of any id passes over u0
  // and gives p1.
  const Case cases[] = {{0xffff, 0xff, u0}, {0x20, 0xff, p1}, {0x12, 3, u0}, {0x12, 4, nullptr}, {0xffff, 0, p1}};
  for (const Case& c : cases) {
    sWork::SearchParam f = param(sWork::kSearchFirst);
    f.mId = c.id;
    f.mVariant = c.variant;
    f.mpExclude = u0;  // the first flag answers before the exclusion
    EXPECT_EQ(mWork.search(f), c.first) << std::hex << c.id << " " << c.variant;
  }

  const sWork::SearchKind kinds[] = {{0x20, 0xff, 0}};
  p = param(sWork::kSearchKindList | sWork::kSearchFarthest);
  p.mpKinds = kinds;
  p.mKindNum = 1;
  EXPECT_EQ(mWork.search(p), p3);
  EXPECT_EQ(mCount, 2);

  p = param(sWork::kSearchNearest);
  // The range takes in the first index and leaves out the last: 1 to 3 covers p1 and u2. With the
  // last index clamped to 4 it covers three units.
  p.mFirst = 1;
  p.mLast = 3;
  EXPECT_EQ(mWork.search(p), p1);
  EXPECT_EQ(mCount, 2);
  p.mLast = 1000;
  mWork.search(p);
  EXPECT_EQ(mCount, 3) << "last clamped to the count";
}

// A search for a kind no unit of the list has is empty; the first unit of
// that kind is found once the update step takes it in, also after the lists
// were dropped and filled again.
TEST_F(WorkSearch, AKindIsFoundFromTheUpdateThatTakesItsFirstUnitIn) {
  place<uWorkTestUnit>(1, 0);
  settle();
  const sWork::SearchKind pawns[] = {{0x20, 0xff, 0}};
  sWork::SearchParam p = param(sWork::kSearchKindList | sWork::kSearchNearest);
  p.mpKinds = pawns;
  p.mKindNum = 1;
  // This search runs before any pawn exists, so an empty answer for the kind must not be kept once
  // a pawn has joined.
  EXPECT_EQ(mWork.search(p), nullptr);
  EXPECT_EQ(mCount, 0);
  auto* pawn = place<uWorkTestPawn>(2, 0);
  EXPECT_EQ(mWork.search(p), nullptr) << "not yet taken in";
  settle();
  EXPECT_EQ(mWork.search(p), pawn);
  EXPECT_EQ(mCount, 1);
  // After the lists are emptied, the search must neither return the old pawn nor miss the next
  // one.
  mWork.destroyAll();
  settle();
  EXPECT_EQ(mWork.search(p), nullptr);
  auto* again = place<uWorkTestPawn>(3, 0);
  settle();
  EXPECT_EQ(mWork.search(p), again);
  // The id filter applies on top of the kind list, so a unit has to pass both.
  p.mId = 0x21;
  EXPECT_EQ(mWork.search(p), nullptr) << "the list's kind, but not the id asked";
  EXPECT_EQ(mCount, 0);
}

TEST_F(WorkSearch, ExcludedUnitSkippedUnlessDemoPlay) {
  auto* near = place<uWorkTestUnit>(1, 0);
  auto* far = place<uWorkTestUnit>(2, 0);
  settle();
  sWork::SearchParam p = param(sWork::kSearchNearest);
  p.mpExclude = near;
  EXPECT_EQ(mWork.search(p), far);
  // In demo play the exclusion is ignored, and the nearer unit is found although it is still named
  // in mpExclude.
  mGameSys.mDemoPlay = 1;
  EXPECT_EQ(mWork.search(p), near);
}

TEST_F(WorkSearch, InactiveOrStillUnitsAreNotCandidates) {
  auto* still = place<uWorkTestUnit>(1, 0);
  auto* moving = place<uWorkTestUnit>(2, 0);
  auto* fresh = place<uWorkTestUnit>(0.5f, 0);
  // update() runs here without settle(), so the states stay as they are and can be set by hand,
  // one unit at a time.
  mWork.update();  // live, but no unit-manager pass has made them active
  still->setState(cUnit::kStateActive);
  moving->setState(cUnit::kStateActive);
  still->setMove(false);
  // The two nearer units each fail one condition: fresh, at 0.5, was never made active, and still,
  // at 1, has its move flag off. That leaves the unit at 2 as the one candidate.
  EXPECT_EQ(mWork.search(param(sWork::kSearchNearest)), moving);
  EXPECT_EQ(mCount, 1);
  (void)fresh;
}

// A ranged search passes a unit whose distance's root is the radius to the
// last bit, and not one a bit beyond; a still unit in reach is no candidate.
TEST_F(WorkSearch, ReachIsTheRootedDistanceToTheLastBit) {
  auto* unit = place<uWorkTestUnit>(0, 0);
  auto* still = place<uWorkTestUnit>(0, 0);
  settle();
  still->setMove(false);
  // The seed is fixed, so a failing point comes up again on the next run.
  std::mt19937 random(0x7ea4);
  std::uniform_real_distribution<f32> coord(-3000.0f, 3000.0f);
  sWork::SearchParam p = param(sWork::kSearchRange | sWork::kSearchNearest);
  p.mHeight = 10.0f;
  for (s32 i = 0; i < 200; ++i) {
    const f32 x = coord(random);
    const f32 z = coord(random);
    unit->mPos = ZeVector3(x, 0, z);
    // Half as far out and thus well inside the radius, so it would win the search if its move flag
    // were not looked at.
    still->mPos = ZeVector3(x * 0.5f, 0, z * 0.5f);
    // The radius is the rooted distance itself, so the unit sits exactly on the edge and must
    // still pass.
    p.mRadius = std::sqrt(x * x + z * z);
    EXPECT_EQ(mWork.search(p), unit) << x << ", " << z;
    EXPECT_EQ(mCount, 1) << x << ", " << z;
    // One float step shorter, the smallest change there is, and the unit must drop out.
    p.mRadius = std::nextafter(p.mRadius, 0.0f);
    EXPECT_EQ(mWork.search(p), nullptr) << x << ", " << z;
  }
}

// Two distances whose squares differ but whose roots are one number are a
// tie: the first of the list wins, whether it lies a hair nearer or farther.
TEST_F(WorkSearch, SquaresOfOneRootAreATie) {
  // A point, and one a few bits farther out whose squared distance is
  // another number with the same root.
  std::mt19937 random(0x51e);
  std::uniform_real_distribution<f32> coord(100.0f, 3000.0f);
  const f32 x = coord(random);
  const f32 z = coord(random);
  const ZeVector3 nearer(x, 0, z);
  ZeVector3 farther = nearer;
  const f32 square = x * x + z * z;
  bool found = false;
  // Steps z up one float at a time, by a thousandth at most. A step is skipped when the square has
  // not changed, as there is nothing to tell apart, or when the root has changed, as there is no
  // tie.
  for (f32 far = std::nextafter(z, 1e9f); !found && far < z * 1.001f; far = std::nextafter(far, 1e9f)) {
    const f32 farSquare = x * x + far * far;
    if (farSquare == square || std::sqrt(farSquare) != std::sqrt(square)) continue;
    farther.z = far;
    found = true;
  }
  ASSERT_TRUE(found);
  auto* first = place<uWorkTestUnit>(0, 0);
  auto* second = place<uWorkTestUnit>(0, 0);
  settle();
  struct Case {
    const char* mName;
    u32 mFlags;
    // In each case the first unit is the one that would lose if the squares were compared, so it
    // wins only if the roots decide.
    ZeVector3 mFirst, mSecond;
  } cases[] = {
      {"nearest, the first a hair farther", sWork::kSearchNearest, farther, nearer},
      {"farthest, the first a hair nearer", sWork::kSearchFarthest, nearer, farther},
  };
  for (const Case& c : cases) {
    first->mPos = c.mFirst;
    second->mPos = c.mSecond;
    EXPECT_EQ(mWork.search(param(c.mFlags)), first) << c.mName;
    sWork::SearchParam ranged = param(c.mFlags | sWork::kSearchRange);
    // The coordinates stay near 3000 at most, so the distance is about 4243 at most and the radius
    // cuts off neither unit. The ranged search has to settle the tie in the same way.
    ranged.mRadius = 5000.0f;
    ranged.mHeight = 10.0f;
    EXPECT_EQ(mWork.search(ranged), first) << c.mName;
  }
}

TEST_F(WorkSearch, YawRangeSeenFromTheReference) {
  auto* ahead = place<uWorkTestUnit>(0, 5);
  auto* right = place<uWorkTestUnit>(5, 0);
  auto* behind = place<uWorkTestUnit>(0.5f, -5);
  settle();
  sWork::SearchParam p = param(sWork::kSearchYaw | sWork::kSearchNearest);
  // A yaw of 0 looks along +z and a quarter turn along +x, so ahead lies at 0 and right at about
  // 1.57.
  p.mYaw = 0.0f;
  p.mYawRange = 0.5f;
  EXPECT_EQ(mWork.search(p), ahead);
  EXPECT_EQ(mCount, 1);
  p.mYaw = 1.5707963f;
  EXPECT_EQ(mWork.search(p), right);
  // The unit at (0.5, -5) lies at a yaw of about 3.04. The plain difference from -3.0 is 6.04, but
  // the short way round is about 0.24, which is inside the range.
  p.mYaw = -3.0f;  // across the +-pi seam
  EXPECT_EQ(mWork.search(p), behind);
}

TEST_F(WorkSearch, AtMost256CandidatesAreKept) {
  // Placed from far to near: unit 0 is at 300 and unit 299 at 1. The nearest of all is past the
  // store, so the answer is the last one kept, unit 255 at a distance of 45.
  for (s32 i = 0; i < 300; ++i) place<uWorkTestUnit>(f32(300 - i), 0);
  settle();
  EXPECT_EQ(mWork.search(param(sWork::kSearchNearest)), mWork.getWork(255)) << "units past 256 are counted only";
  EXPECT_EQ(mCount, 300);
}

TEST_F(WorkSearch, ARequesterOnlyFlagEndsTheWalkWithoutARequester) {
  auto* a = place<uEnemy>(1, 0, 0.0f, &uEm10::DTI);
  place<uEnemy>(2, 0, 0.0f, &uEm10::DTI);
  settle();
  // Gives slot 0 a byte that the not-one test accepts, so a search that took slot 0 for want of a
  // requester would find this enemy.
  a->mPerPlayerByte[0] = 2;
  const u32 requesterFlags[] = {sWork::kSearchEmGrabbing, sWork::kSearchEmGrabLink, sWork::kSearchItemAccept,
                                sWork::kSearchEmPlayerOn,  sWork::kSearchEmPlayerSpecial,
                                sWork::kSearchEmPlayerNotOne, sWork::kSearchMarked};
  for (u32 flag : requesterFlags) {
    // The enemies would be candidates for a plain nearest search; a count of 0 shows the walk
    // ended before it counted the first one.
    EXPECT_EQ(mWork.search(param(flag | sWork::kSearchNearest)), nullptr) << std::hex << flag;
    EXPECT_EQ(mCount, 0) << std::hex << flag;
  }
}

// The per-requester tests with a requesting player in slot 1.
// A think whose pick-up filter answers as the test sets it.
struct tiWantThink : cPlIntelNpcThink {
  bool canOwnerTake(uPlayer*, cUnit*) const override { return mbWantItems; }
  bool mbWantItems = true;
};

// Gives searches a requesting player and installs a think query that knows just serial 7. Changing
// the player's serial is therefore enough to leave it without a think object.
struct WorkSearchRequester : WorkSearch {
  WorkSearchRequester() {
    mPlayer.mPlayerNo = 1;
    mPlayer.mSerial = 7;
    // The query takes a lambda without captures, which can reach sThink because that is static.
    sWork::setThinkQuery([](uPlayer* player) -> cPlIntelNpcThink* { return player->mSerial == 7 ? &sThink : nullptr; });
  }
  ~WorkSearchRequester() override { sWork::setThinkQuery(nullptr); }
  uNoxModel* nearest(u32 flags) {
    sWork::SearchParam p = param(flags | sWork::kSearchNearest);
    p.mpRequester = &mPlayer;
    return mWork.search(p);
  }
  uPlayer mPlayer;
  // Shared by the tests of this fixture, so a test that changes mbWantItems has to set it back.
  static inline tiWantThink sThink;
};

TEST_F(WorkSearchRequester, EnemyPerPlayerFlags) {
  struct Row {
    u8 byte;
    u32 word;
    bool on, special, notOne;
  };
  // The byte is looked at first and the word refines it: byte 1 counts as on, byte 2 with word
  // 0x4e as special, but byte 2 with word 0x4f as on. The not-one answer depends on the byte alone
  // and is false just for 1.
  const Row rows[] = {
      {0, 0, false, false, true}, {1, 0, true, false, false}, {2, 0x4e, false, true, true},
      {3, 0x55, false, true, true}, {2, 0x4f, true, false, true},
  };
  for (const Row& r : rows) {
    // A new manager for each row, so the enemies of earlier rows are not in the list that is
    // searched.
    sWorkTestMan work;
    uEnemy* enemy = static_cast<uEnemy*>(work.create(&uEm10::DTI, sWorkTestMan::kMoveLine, true, 0));
    enemy->mPerPlayerByte[1] = r.byte;
    enemy->mPerPlayerWord[1] = r.word;
    enemy->mPerPlayerByte[0] = 1;  // another slot's byte is not read
    stepUnits(1);
    work.update();
    sWork::SearchParam p = param(sWork::kSearchFirst);
    p.mpRequester = &mPlayer;
    for (auto [flag, expect] : {std::pair{sWork::kSearchEmPlayerOn, r.on}, std::pair{sWork::kSearchEmPlayerSpecial, r.special},
                                std::pair{sWork::kSearchEmPlayerNotOne, r.notOne}}) {
      p.mFlags = flag | sWork::kSearchNearest;
      EXPECT_EQ(work.search(p) == enemy, expect) << std::hex << flag << " byte " << int(r.byte) << " word " << r.word;
    }
  }
}

TEST_F(WorkSearchRequester, GrabFlags) {
  auto* linked = place<uEnemy>(1, 0, 0.0f, &uEm10::DTI);
  auto* grabber = place<uEm10>(2, 0);
  auto* other = place<uEm10>(3, 0);
  settle();
  // The link flag looks at this field alone; the two others have not been set up yet.
  linked->mGrabLink = 1;
  EXPECT_EQ(nearest(sWork::kSearchEmGrabLink), linked);
  EXPECT_EQ(mCount, 1);
  for (uEm10* em : {grabber, other}) {
    em->mStateWord = 15;
    em->mbLink = 1;
    em->mpTarget = &mPlayer;
  }
  // other now differs from grabber in this one field, which is enough to shut it out of the
  // grabbing test.
  other->mLinkWord2 = 1;
  EXPECT_EQ(nearest(sWork::kSearchEmGrabbing), grabber);
  EXPECT_EQ(mCount, 1);
  // With the link and the target unchanged, the state word alone ends the match.
  grabber->mStateWord = 13;
  EXPECT_EQ(nearest(sWork::kSearchEmGrabbing), nullptr);
}

TEST_F(WorkSearchRequester, ItemAcceptAsksTheThinkObject) {
  auto* item = place<uItem>(1, 0);
  settle();
  // The think object would accept the item at this point, so the refusal comes from the missing
  // zone.
  EXPECT_EQ(nearest(sWork::kSearchItemAccept), nullptr) << "no pick-up zone: inactive";
  EXPECT_EQ(mCount, 0);
  EXPECT_EQ(nearest(sWork::kSearchRootPawn), item) << "an item with no active zone counts as lying free";

  cAreaHit zone;
  zone.mbEnable = true;
  item->mDropItem.mpAreaHit = &zone;
  EXPECT_EQ(nearest(sWork::kSearchItemAccept), item);
  EXPECT_EQ(nearest(sWork::kSearchRootPawn), nullptr) << "an item in its active zone is not lying free";
  // The zone is still active, so the drop mark by itself makes the item count as lying free.
  item->mDropMark = 1;
  EXPECT_EQ(nearest(sWork::kSearchRootPawn), item) << "...unless it was dropped";
  sThink.mbWantItems = false;
  EXPECT_EQ(nearest(sWork::kSearchItemAccept), nullptr) << "the think object refuses";
  // Set back before the next check, so that the refusal there comes from the missing think object;
  // it also leaves the shared object as other tests expect it.
  sThink.mbWantItems = true;
  mPlayer.mSerial = 8;
  EXPECT_EQ(nearest(sWork::kSearchItemAccept), nullptr) << "a player without a think object";
  // The zone is a local that ends with this test, while the item lives on until the fixture is
  // destroyed.
  item->mDropItem.mpAreaHit = nullptr;
}

TEST_F(WorkSearchRequester, MarkThenMarkedAndAccept) {
  auto* a = place<uWorkTestPawn>(1, 0);
  auto* b = place<uWorkTestPawn>(2, 0);
  auto* plain = place<uWorkTestUnit>(3, 0);
  settle();
  // A value other than zero, so that the mark search can be seen to reset the timer.
  a->mPlayerTimer[1] = 4.0f;
  // Marking is a side effect on each unit that passes the range: a at 1 is inside the radius of
  // 1.5, b at 2 is not. No unit is returned, and the marks stay for the later search that asks for
  // them.
  sWork::SearchParam p = param(sWork::kSearchMark | sWork::kSearchRange);
  p.mpRequester = &mPlayer;
  p.mRadius = 1.5f;
  p.mHeight = 1.0f;
  mWork.search(p);
  EXPECT_EQ(a->mPlayerMark[1], 1u);
  EXPECT_EQ(a->mPlayerTimer[1], 0.0f);
  EXPECT_EQ(b->mPlayerMark[1], 0u) << "not a candidate";
  EXPECT_EQ(a->mPlayerMark[0], 0u) << "another slot";
  EXPECT_EQ(nearest(sWork::kSearchMarked), a);
  EXPECT_EQ(mCount, 1);
  a->mbAccept = false;
  EXPECT_EQ(nearest(sWork::kSearchAccept), b);
  // a, the nearest, refuses, which leaves b and the plain unit as candidates.
  EXPECT_EQ(mCount, 2) << "a unit that is not a pawn passes the acceptance test";
  (void)plain;
}

TEST_F(WorkSearchRequester, TargetableAndRootPawn) {
  auto* alive = place<uWorkTestPawn>(1, 0);
  auto* dead = place<uWorkTestPawn>(0.5f, 0);
  auto* hidden = place<uWorkTestPawn>(0.7f, 0);
  auto* child = place<uWorkTestPawn>(0.2f, 0);
  place<uWorkTestUnit>(0.1f, 0);
  settle();
  // dead keeps the life it was created with, while the other three pawns get 10.
  alive->mLife = child->mLife = hidden->mLife = 10;
  hidden->setVisible(false);
  child->setParentUnit(alive);
  // child at 0.2 and alive at 1 pass. dead and hidden fail although they are nearer than alive,
  // and the unit at 0.1 is no pawn.
  EXPECT_EQ(nearest(sWork::kSearchTargetable), child);
  EXPECT_EQ(mCount, 2);
  // This test looks at neither life nor visibility but shuts out a unit with a parent. dead at
  // 0.5, hidden and alive remain, so dead is the nearest.
  EXPECT_EQ(nearest(sWork::kSearchRootPawn), dead);
  EXPECT_EQ(mCount, 3);
}

TEST_F(WorkSearch, FindInBoxTestsPositionSpheresAgainstTheCarriedBox) {
  // Mind the argument order x, z, y: this unit is at (10, 1, 3.5), touching at (10, 1, 6) and the
  // pawn at (13, 1, 0).
  auto* inside = place<uWorkTestUnit>(10, 3.5f, 1.0f);
  auto* touching = place<uWorkTestUnit>(10, 6.0f, 1.0f);
  auto* pawn = place<uWorkTestPawn>(13, 0, 1.0f);
  settle();
  // Made on its own and not through the manager, so it is not in the list and cannot be its own
  // result.
  uWorkTestUnit reference;
  reference.mPos = ZeVector3(10, 0, 0);
  const ZeVector3 half(1, 1, 1);
  const ZeVector3 local(0, 0, 2);  // centre (10, 1, 3) unturned
  const ZeVector3 none(0, 0, 0);
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 0, &reference, half, local, none, 0, 100), nullptr) << "bit 0 off";
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 1, nullptr, half, local, none, 0, 100), nullptr);
  // The box reaches from z = 2 to 4, so the unit at 3.5 lies inside it.
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 1, &reference, half, local, none, 0, 100), inside);
  // Starting at index 1 leaves out the unit inside, and the next one, at z = 6, has no radius yet.
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 1, &reference, half, local, none, 1, 100), nullptr);
  // The w of a position serves as the radius of its sphere, and 2.1 just bridges the gap of 2.
  touching->mPos.w = 2.1f;  // 2 from the box's far face
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 1, &reference, half, local, none, 1, 100), touching);
  EXPECT_EQ(mWork.findInBox(0xffff, 0xff, 1, &reference, half, local, none, 1, 1), nullptr) << "empty range";
  // A quarter turn of the reference carries the centre to (13, 1, 0).
  reference.setAngleY(1.5707963f);
  EXPECT_EQ(mWork.findInBox(0x20, 0xff, 1, &reference, half, local, none, 0, 100), pawn);
  // The id filter still holds in the turned box: the pawn is the unit inside it, but its id is not
  // 0x12.
  EXPECT_EQ(mWork.findInBox(0x12, 0xff, 1, &reference, half, local, none, 0, 100), nullptr);
  reference.setAngleY(0.0f);
  // The reference is turned back first, so the quarter turn comes from the offset alone and
  // carries the box to the same place.
  EXPECT_EQ(mWork.findInBox(0x20, 0xff, 1, &reference, half, local, ZeVector3(0, 1.5707963f, 0), 0, 100), pawn)
      << "the angle offset turns the carry";
}

TEST(WorkAimPoint, IsThePositionWithoutALookJoint) {
  uWorkTestUnit unit;
  unit.mPos = ZeVector3(1, 2, 3);
  EXPECT_EQ(sWork::getAimPoint(&unit), ZeVector3(1, 2, 3));
  // A null unit gives a default vector instead of being read.
  EXPECT_EQ(sWork::getAimPoint(nullptr), ZeVector3());
}

}  // namespace

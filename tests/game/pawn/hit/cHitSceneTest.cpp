// Seeded scenes of the hit sets against a double-precision reference of the
// same rules over every pair, two frames (the second one under the repeat
// guard); and the pair step on 1, 2, 4 and 8 job threads, which must leave
// the same records as the frame thread alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/app/sMain.h"
#include "game/pawn/hit/cHit.h"
#include "geometry/collision/sCollisionCollider.h"
#include "tests/game/pawn/hit/HitScene.h"

namespace {

using hittest::Scene;
using hittest::SceneNode;
using hittest::SceneOutcome;
using hittest::SceneSpec;

// Works out the hit pass a second time, in doubles and by brute force, and compares it frame by
// frame with what the game leaves on the same seeded scene. Reference copies the scene from a
// SceneSpec; its frame() resets, tests the pairs and only then resolves, the same three stages as
// HitStage::frame(). SceneOutcome::read() collects the game's results and compare() walks both
// sides in scene node order. The reference also tracks how close its geometric decisions came to a
// tie, so a badly placed seed is told from a real difference. The last test needs no reference: it
// holds threaded runs against a run on the frame thread.
struct D3 {
  double x = 0, y = 0, z = 0;
  D3() = default;
  D3(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit D3(const ZeVector3& v) : x(v.x), y(v.y), z(v.z) {}
  D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  D3 operator*(double s) const { return {x * s, y * s, z * s}; }
  double dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
  double length() const { return std::sqrt(dot(*this)); }
};

// Nearest point to p on the segment from a to b. The clamp keeps it between the ends: for a
// segment from x 0 to 10 and p at x 15 the factor 1.5 becomes 1, which gives b.
D3 closest(const D3& p, const D3& a, const D3& b) {
  const D3 ab = b - a;
  const double sq = ab.dot(ab);
  // A segment of almost no length counts as its start point, which also avoids dividing by zero.
  if (sq <= 1.1920929e-7) return a;
  return a + ab * std::clamp((p - a).dot(ab) / sq, 0.0, 1.0);
}

// The point at distance r from c in the direction of `from`. When the two coincide there is no
// direction, and straight up is used.
D3 toward(const D3& from, double r, const D3& c) {
  const D3 d = from - c;
  const double l = d.length();
  return l > 0 ? c + d * (r / l) : c + D3(0, 1, 0) * r;
}

// The wall: plane x = 100, 0 <= y <= 400, |z| <= 500, one-sided, facing -x.
// True when the segment enters it from the front, with the crossing.
bool crossesWall(const D3& a, const D3& b, D3* at = nullptr) {
  const double da = a.x - hittest::kWallX, db = b.x - hittest::kWallX;
  // Both ends have to be strictly off the plane, so a segment that ends exactly on the wall, such
  // as a capsule already cut there, does not cross it again.
  if (!(da < 0 && db > 0)) return false;
  // da / (da - db) is the fraction of the way to the plane: with da -50 and db 150 it is 0.25.
  const D3 p = a + (b - a) * (da / (da - db));
  if (p.y < 0 || p.y > 400 || std::fabs(p.z) > 500) return false;
  if (at) *at = p;
  return true;
}

// The reference world: every rule of the hit pass restated in doubles.
class Reference {
public:
  // Serves attack and damage nodes alike; each uses its own half of the fields. Everything but the
  // spec, index, parameters and limit is set anew at the frame start.
  struct Node {
    const SceneNode* mpSpec = nullptr;
    u32 mIndex = 0;  // scene node index
    D3 mP0, mP1;
    double mR = 0;
    HIT_PARAM mParam;
    // attack
    struct Target {
      D3 mPos;
      s32 mNode = -1;
      // Stands for "no distance yet": any real contact is nearer, and an empty record sorts last.
      double mDist = 1e300;
    };
    // A single-target attack uses only the first two.
    std::array<Target, 16> mTargets;
    u32 mNum = 0;
    double mStageDist = 1e300;
    D3 mSegStart;
    // Negative is unlimited and 0 is spent. It is not reset between frames, so what the first
    // frame uses up is missing in the second.
    s32 mLimit = -1;
    std::vector<u32> mPending;  // victim pawns
    // damage
    u32 mHitNum = 0;
    s32 mKeptAttack = -1;
    s32 mKeptPoints = 0;
    D3 mKeptPos;
  };
  struct Pawn {
    D3 mPos;
    std::vector<u32> mNodes;
    bool mFlag = false;
    s32 mDmgPoint = 0, mRecordPoint = 0, mAttacker = -1, mNodeNo = 0;
    D3 mDmgPos;
    // The attackers whose points were counted this frame, which is not the same as the contacts
    // below: a guarded contact is entered there without adding points.
    s32 mAttackers[3] = {-1, -1, -1};
    // The attackers in contact this frame and in the frame before; the second list is what the
    // repeat guard looks at.
    s32 mEntry[3] = {-1, -1, -1}, mOld[3] = {-1, -1, -1};
  };

  explicit Reference(const SceneSpec& spec) {
    mPawns.resize(spec.mPawnPos.size());
    for (size_t i = 0; i < spec.mPawnPos.size(); ++i) mPawns[i].mPos = D3(spec.mPawnPos[i]);
    for (size_t i = 0; i < spec.mNodes.size(); ++i) {
      Node node;
      // Points into the spec, which therefore has to outlive the reference.
      node.mpSpec = &spec.mNodes[i];
      node.mIndex = u32(i);
      node.mLimit = spec.mNodes[i].mLimit;
      if (spec.mNodes[i].mType == cHitTree::Node::kTypeAttack) {
        // row() counts from 0, while the nodes hold numbers of the hit table that start at
        // kRowBase.
        const HIT_PARAM row = SceneSpec::row(spec.mNodes[i].mRow - SceneSpec::kRowBase);
        node.mParam = HIT_PARAM(row.AtckPoint, row.MutekiTimer, row.CriticalRatio, row.Attribute1, row.Attribute2,
                                row.Attribute3);
      }
      mPawns[spec.mNodes[i].mPawn].mNodes.push_back(u32(i));
      mNodes.push_back(node);
    }
  }
  // Starts from the spec's positions each time, so a second call would not move the pawns further.
  void step(const SceneSpec& spec) {
    for (size_t i = 0; i < mPawns.size(); ++i) mPawns[i].mPos = D3(spec.mPawnPos[i] + spec.mPawnMove[i]);
  }

  void frame() {
    // All pairs are gathered before anything resolves, because a record can still be replaced by a
    // nearer contact. Resolving goes pawn by pawn, and that order matters: of two attacks with
    // equal points the first one stays.
    beginFrame();
    for (Node& a : mNodes)
      if (isAttack(a))
        for (Pawn& victimPawn : mPawns)
          for (u32 d : victimPawn.mNodes)
            if (!isAttack(mNodes[d])) pair(a, mNodes[d]);
    for (Pawn& pawn : mPawns)
      for (u32 i : pawn.mNodes)
        if (isAttack(mNodes[i])) resolve(mNodes[i]);
  }

  // Smallest gap to a decision the float side could take the other way.
  double mMargin = 1e300;
  std::vector<Node> mNodes;
  std::vector<Pawn> mPawns;

private:
  static bool isAttack(const Node& n) { return n.mpSpec->mType == cHitTree::Node::kTypeAttack; }
  // The sign is dropped, since a decision can be close from either side.
  void note(double gap) { mMargin = std::min(mMargin, std::fabs(gap)); }
  Pawn& owner(const Node& n) { return mPawns[n.mpSpec->mPawn]; }

  void beginFrame() {
    for (Pawn& p : mPawns) {
      p.mFlag = false;
      for (u32 s = 0; s < 3; ++s) {
        p.mAttackers[s] = -1;
        // The copy has to come before the clear, or the guard would forget the contacts of the
        // last frame.
        p.mOld[s] = p.mEntry[s];
        p.mEntry[s] = -1;
      }
    }
    for (Node& n : mNodes) {
      const D3 at = owner(n).mPos;
      n.mP0 = at + D3(n.mpSpec->mP0);
      n.mP1 = at + D3(n.mpSpec->mP1);
      n.mR = n.mpSpec->mRadius;
      n.mHitNum = 0;
      n.mNum = 0;
      n.mTargets = {};
      n.mStageDist = 1e300;
      n.mSegStart = D3();
      n.mPending.clear();
      // Only a capsule is cut by the wall and has a segment start. A sphere attack keeps the zero
      // start, so its distances are measured from the world origin.
      if (isAttack(n) && n.mpSpec->mShape == cNoxTree::kShapeCapsule) {
        n.mSegStart = n.mP0;
        D3 cut;
        if (crossesWall(n.mP0, n.mP1, &cut)) {
          n.mStageDist = (cut - n.mP0).length();
          // Shortens the capsule itself, so the pair tests cannot reach past the wall.
          n.mP1 = cut;
          note(n.mP0.x - hittest::kWallX);
        }
      }
    }
  }

  bool lastFrame(const Pawn& victim, s32 attacker) const {
    return std::find(std::begin(victim.mOld), std::end(victim.mOld), attacker) != std::end(victim.mOld);
  }

  void pair(Node& a, Node& d) {
    if (a.mpSpec->mPawn == d.mpSpec->mPawn || !(a.mpSpec->mMask & d.mpSpec->mMask)) return;
    const bool capsule = a.mpSpec->mShape == cNoxTree::kShapeCapsule;
    const D3 c = capsule ? closest(d.mP0, a.mP0, a.mP1) : a.mP0;
    const double s = a.mR + d.mR;
    const double gap = (c - d.mP0).length() - s;
    note(gap);
    // Shapes that just touch count as a contact.
    if (gap > 0) return;
    const u32 attacker = a.mpSpec->mPawn, victim = d.mpSpec->mPawn;
    if (lastFrame(mPawns[victim], s32(attacker))) {
      // The guarded contact deals nothing but is still entered for this frame. Without that the
      // guard would lapse after one frame and the hit would come every other frame.
      addPending(a, victim);
      return;
    }
    D3 from = c;
    // Steps back from the closest point towards the capsule's start to where a sphere moving along
    // it would first touch. With radii summing to 30 and the axis 18 from the damage centre, the
    // step is sqrt(900 - 324) = 24.
    if (capsule && (a.mP0 - c).length() > 1e-6) from = toward(a.mP0, std::sqrt(s * s - (c - d.mP0).dot(c - d.mP0)), c);
    // The contact lies on the surface of the damage sphere, on the side facing the attack.
    const D3 h = toward(from, d.mR, d.mP0);
    const double dist = (h - a.mSegStart).length();
    const bool taken = (a.mParam.Attribute1 & 0x10) ? multi(a, d, h, dist) : single(a, d, h, dist);
    // A contact that the wall refuses is not entered, so it cannot set off the guard for the next
    // frame.
    if (taken) addPending(a, victim);
  }
  static void addPending(Node& a, u32 victim) {
    if (std::find(a.mPending.begin(), a.mPending.end(), victim) == a.mPending.end()) a.mPending.push_back(victim);
  }
  bool second(s32 node) const { return node >= 0 && (mNodes[node].mpSpec->mAttr2 & 0x10000); }

  // Returns false only for a contact at or beyond the wall cut. One that merely loses to nearer
  // targets returns true and still counts for the repeat guard.
  bool single(Node& a, const Node& d, const D3& h, double dist) {
    note(dist - a.mStageDist);
    if (dist >= a.mStageDist) return false;
    Node::Target fresh{h, s32(d.mIndex), dist};
    Node::Target &r0 = a.mTargets[0], &r1 = a.mTargets[1];
    const bool dSecond = second(s32(d.mIndex));
    note(dist - r0.mDist);
    const bool nearer = dist < r0.mDist;
    if (a.mNum == 0) {
      r0 = fresh;
      a.mNum = 1;
      return true;
    }
    if (a.mNum == 1) {
      if (nearer) {
        // The old nearest has to move to record 1 before record 0 is overwritten.
        if (dSecond) r1 = r0;
        r0 = fresh;
        a.mNum = dSecond ? 2 : 1;
      } else if (second(r0.mNode)) {
        r1 = fresh;
        a.mNum = 2;
      }
      return true;
    }
    note(dist - r1.mDist);
    if (nearer) {
      if (dSecond) r1 = r0;
      r0 = fresh;
      a.mNum = dSecond ? 2 : 1;
    } else if (dist < r1.mDist) {
      r1 = fresh;
      a.mNum = 2;
    }
    return true;
  }

  bool multi(Node& a, const Node& d, const D3& h, double dist) {
    Node::Target* t = nullptr;
    for (u32 k = 0; k < a.mNum && !t; ++k)
      if (a.mTargets[k].mNode >= 0 && mNodes[a.mTargets[k].mNode].mpSpec->mPawn == d.mpSpec->mPawn) t = &a.mTargets[k];
    // The count grows before the line test below, so a blocked contact leaves an empty record with
    // node -1. Both resolve() and compare() allow for that.
    if (!t && a.mNum < 16) t = &a.mTargets[a.mNum++];
    if (!t) {
      // With all 16 records taken, the farthest one is the candidate to be replaced, and only by a
      // nearer contact.
      t = &a.mTargets[0];
      for (Node::Target& other : a.mTargets)
        if (other.mDist > t->mDist) t = &other;
    }
    const bool shieldHeld = t->mNode >= 0 && (mNodes[t->mNode].mpSpec->mAttr2 & 0x40000);
    note(dist - t->mDist);
    // A record that holds a shield is never replaced, not even by a nearer node of the same pawn;
    // this makes the result depend on the order of contacts.
    if (shieldHeld || !(dist < t->mDist)) return true;
    if (!((a.mParam.Attribute2 | d.mpSpec->mAttr2) & 0x20000)) {
      // The line starts 100 above the attacker's position. Bit 0x20000 on either side skips the
      // test.
      const D3 from = owner(a).mPos + D3(0, 100, 0);
      if (crossesWall(from, h)) return false;
      note(from.x - hittest::kWallX);
      note(h.x - hittest::kWallX);
    }
    *t = {h, s32(d.mIndex), dist};
    return true;
  }

  void resolve(Node& a) {
    const s32 attacker = s32(a.mpSpec->mPawn);
    // The contacts are entered before the limit is looked at, so a spent attack still keeps its
    // guard up. A victim remembers three attackers; a fourth finds no free slot and is not guarded
    // against.
    for (u32 victim : a.mPending) {
      s32* slots = mPawns[victim].mEntry;
      for (u32 s = 0; s < 3; ++s) {
        if (slots[s] == attacker) break;
        if (slots[s] < 0) {
          slots[s] = attacker;
          break;
        }
      }
    }
    const u32 n = a.mNum;
    if (a.mLimit == 0) return;
    const bool limited = a.mLimit > 0;
    bool hasShield = false;
    double shield = 1e300;
    for (u32 k = 0; k < n; ++k)
      if (a.mTargets[k].mNode >= 0 && (mNodes[a.mTargets[k].mNode].mpSpec->mAttr2 & 0x40000)) {
        hasShield = true;
        shield = std::min(shield, a.mTargets[k].mDist);
      }
    double threshold = 1e300;
    if (limited && n > 0) {
      std::vector<double> sorted;
      for (u32 k = 0; k < n; ++k) sorted.push_back(a.mTargets[k].mDist);
      std::sort(sorted.begin(), sorted.end());
      // The distance of the last target the limit allows: with distances 300, 200 and 100 and a
      // limit of 2 it is 200.
      threshold = sorted[std::min<u32>(n, u32(a.mLimit)) - 1];
    }
    for (u32 k = 0; k < n; ++k) {
      const Node::Target& t = a.mTargets[k];
      if (hasShield) {
        if (limited) a.mLimit = 0;
        // The shield itself and anything nearer still get hit.
        if (t.mDist > shield) continue;
      }
      if (limited) {
        if (t.mDist > threshold) continue;
        // The check stops the count at 0. A shield may have zeroed it already, or equal distances
        // may let more targets through than the limit, and a negative value would mean unlimited.
        if (a.mLimit > 0) --a.mLimit;
      }
      if (t.mNode >= 0) hit(a, mNodes[t.mNode], t.mPos);
    }
  }

  void hit(Node& a, Node& d, const D3& at) {
    // Only strictly more points replace the kept attack; the first hit is kept whatever its
    // points.
    if (d.mHitNum == 0 || a.mParam.AtckPoint > d.mKeptPoints) {
      d.mKeptAttack = s32(a.mIndex);
      d.mKeptPoints = a.mParam.AtckPoint;
      d.mKeptPos = at;
    }
    ++d.mHitNum;
    // The default damage callback: no part tables, the kept attack's points.
    Pawn& w = owner(d);
    const s32 attacker = s32(a.mpSpec->mPawn);
    // Points of the strongest attack on this node so far, not of the one resolving now. Attacks of
    // 10 and then 25 points by two pawns add up to 35, but 25 and then 10 add up to 50.
    const s32 points = d.mKeptPoints;
    if (!w.mFlag) w.mDmgPoint = w.mRecordPoint = 0;
    for (s32& slot : w.mAttackers) {
      // An attacker already counted this frame adds nothing more. If the loop runs out of slots,
      // the points are counted without storing the attacker.
      if (slot == attacker) return;
      if (slot < 0) {
        slot = attacker;
        break;
      }
    }
    w.mDmgPoint += points;
    if (w.mFlag && w.mRecordPoint >= points) return;
    w.mFlag = true;
    w.mRecordPoint = points;
    w.mAttacker = attacker;
    w.mDmgPos = d.mKeptPos;
    // The number counts within the pawn's own nodes, attack nodes included.
    w.mNodeNo = s32(std::find(w.mNodes.begin(), w.mNodes.end(), d.mIndex) - w.mNodes.begin());
  }
};

void expectNear(const ZeVector3& got, const D3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

void compare(const SceneOutcome& out, const Reference& ref) {
  // The outcome keeps attacks and damage nodes in separate lists while the reference has one mixed
  // list, so each index advances only past nodes of its own type.
  u32 damage = 0, attack = 0, hits = 0;
  for (const Reference::Node& n : ref.mNodes) {
    SCOPED_TRACE(n.mIndex);
    if (n.mpSpec->mType != cHitTree::Node::kTypeAttack) continue;
    const SceneOutcome::Attack& a = out.mAttack[attack++];
    // Has to be fatal, because the loop below reads as many targets as the reference holds.
    ASSERT_EQ(a.mHitNum, n.mNum);
    EXPECT_EQ(a.mLimit, n.mLimit);
    for (u32 k = 0; k < n.mNum; ++k) {
      EXPECT_EQ(a.mTargets[k].first, n.mTargets[k].mNode);
      if (n.mTargets[k].mNode >= 0) {
        EXPECT_NEAR(a.mTargets[k].second, n.mTargets[k].mDist, 1e-3);
      }
    }
  }
  for (const Reference::Node& n : ref.mNodes) {
    SCOPED_TRACE(n.mIndex);
    if (n.mpSpec->mType == cHitTree::Node::kTypeAttack) continue;
    const SceneOutcome::Damage& d = out.mDamage[damage++];
    ASSERT_EQ(d.mHitNum, n.mHitNum);
    hits += n.mHitNum;
    if (n.mHitNum) {
      EXPECT_EQ(d.mAttackNode, n.mKeptAttack);
      expectNear(d.mPos, n.mKeptPos, "kept position");
    }
  }
  EXPECT_GT(hits, 15u);  // the scene is not empty
  for (size_t i = 0; i < ref.mPawns.size(); ++i) {
    SCOPED_TRACE(i);
    const SceneOutcome::Record& r = out.mRecord[i];
    const Reference::Pawn& p = ref.mPawns[i];
    ASSERT_EQ(r.mFlag, p.mFlag);
    // Checked even without a recorded hit, since a guarded contact leaves an entry but no flag.
    for (u32 s = 0; s < 3; ++s) EXPECT_EQ(r.mEntries[s], p.mEntry[s]);
    if (!p.mFlag) continue;
    EXPECT_EQ(r.mDmgPoint, p.mDmgPoint);
    EXPECT_EQ(r.mRecordPoint, p.mRecordPoint);
    EXPECT_EQ(r.mAttacker, p.mAttacker);
    EXPECT_EQ(r.mNodeNo, p.mNodeNo);
    expectNear(r.mPos, p.mDmgPos, "record position");
  }
}

// Seeds whose decisions all lie at least 0.01 from the other outcome.
constexpr u32 kSeeds[] = {4, 10, 12, 14, 16};

TEST(HitScene, SeededScenesEqualTheDoubleReference) {
  for (u32 seed : kSeeds) {
    SCOPED_TRACE(seed);
    hittest::HitStage stage;
    // Contacts in the order the bodies were entered (the hit list's own way),
    // as the reference takes them: a shield already held keeps a multi-target
    // record, so the order of contacts can change which node of a unit is kept.
    stage.system().getCollider()->getList(0)->setTree(false);
    const SceneSpec spec(seed);
    Scene scene(spec);
    Reference ref(spec);
    for (u32 f = 0; f < 2; ++f) {
      SCOPED_TRACE(f);
      if (f == 1) {
        scene.step();
        ref.step(spec);
      }
      stage.frame(scene.pawns());
      ref.frame();
      // Comes before the comparison, so a near tie is reported as a bad seed instead of a
      // mismatch. The margin is the smallest over all frames so far.
      ASSERT_GT(ref.mMargin, 1e-2) << "seed too near a tie";
      compare(SceneOutcome::read(scene), ref);
    }
  }
}

// Uses exact equality, with no tolerance: the same float code runs on both sides, and the thread
// count must not change a single value.
bool same(const SceneOutcome& a, const SceneOutcome& b) {
  if (a.mDamage.size() != b.mDamage.size() || a.mAttack.size() != b.mAttack.size()) return false;
  for (size_t i = 0; i < a.mDamage.size(); ++i)
    if (a.mDamage[i].mHitNum != b.mDamage[i].mHitNum || a.mDamage[i].mAttackNode != b.mDamage[i].mAttackNode ||
        !(a.mDamage[i].mPos == b.mDamage[i].mPos))
      return false;
  for (size_t i = 0; i < a.mAttack.size(); ++i)
    if (a.mAttack[i].mTargets != b.mAttack[i].mTargets || a.mAttack[i].mLimit != b.mAttack[i].mLimit) return false;
  for (size_t i = 0; i < a.mRecord.size(); ++i) {
    const SceneOutcome::Record &x = a.mRecord[i], &y = b.mRecord[i];
    if (x.mFlag != y.mFlag || x.mDmgPoint != y.mDmgPoint || x.mAttacker != y.mAttacker || !(x.mPos == y.mPos) ||
        !std::equal(std::begin(x.mEntries), std::end(x.mEntries), std::begin(y.mEntries)))
      return false;
  }
  return true;
}

// Two frames of a scene with the pair step on `threads` job threads (0: the
// frame thread alone, no main system).
std::vector<SceneOutcome> runOnThreads(const SceneSpec& spec, u32 threads) {
  // Declared before the stage, so the job threads outlast the collision system that uses them.
  std::unique_ptr<sMain> main;
  if (threads) {
    main = std::make_unique<sMain>();
    main->mCPULogicalProcessorNum = 8;
    main->setJobThreadNum(threads);
    main->move();
  }
  // The hit list keeps its default search here, unlike in the reference test, because both runs
  // being compared use the same one.
  hittest::HitStage stage;
  // 1 hands the pair step to the job threads, 0 keeps it on the calling thread.
  stage.system().getCollider()->mContact = threads ? 1 : 0;
  Scene scene(spec);
  std::vector<SceneOutcome> out;
  for (u32 f = 0; f < 2; ++f) {
    if (f == 1) scene.step();
    stage.frame(scene.pawns());
    // Read after each frame, because the next frame start resets the records.
    out.push_back(SceneOutcome::read(scene));
  }
  return out;
}

TEST(HitScene, PairStepOnJobThreadsLeavesTheSameRecords) {
  const SceneSpec spec(kSeeds[0]);
  const std::vector<SceneOutcome> alone = runOnThreads(spec, 0);
  // One job thread is a case of its own: it takes the job path without any work in parallel, which
  // tells an error in that path from one of ordering between threads.
  for (u32 threads : {1u, 2u, 4u, 8u}) {
    SCOPED_TRACE(threads);
    const std::vector<SceneOutcome> jobs = runOnThreads(spec, threads);
    for (size_t f = 0; f < alone.size(); ++f) EXPECT_TRUE(same(alone[f], jobs[f])) << "frame " << f;
  }
}

}  // namespace

// A seeded scene of the hit sets, shared by the reference test and the hit
// benchmark: 64 pawns of 8 damage spheres each around a wall, 200 attack
// nodes (spheres and capsules, single- and multi-target, with and without
// line tests, limited and unlimited) against shields and second targets.
// The outcome of a frame is read back into plain records. No test framework.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "tests/game/pawn/hit/HitTestSupport.h"

namespace hittest {

// One drawn node, in the pawn's frame.
struct SceneNode {
  // Index into the spec's pawn positions, and later into the scene's pawns, which are built in the
  // same order.
  u32 mPawn = 0;
  s32 mType = cHitTree::Node::kTypeDamage;
  u32 mShape = cNoxTree::kShapeSphere;
  // The two ends of a capsule; a sphere has both at its centre.
  ZeVector3 mP0, mP1;
  f32 mRadius = 0;
  u32 mMask = 1;
  u32 mAttr2 = 0;      // damage nodes: shield, second target
  u32 mRow = 0;        // attack nodes: HIT_PARAM row
  s8 mLimit = cAtkParam::kLimitNone;
};

// Holds the drawn scene as plain data, so several scenes can be built from one spec and start out
// alike. The node list has 64 * 8 = 512 damage nodes followed by 200 attack nodes.
struct SceneSpec {
  static constexpr u32 kPawnNum = 64, kDamagePerPawn = 8, kAttackNum = 200;
  // HIT_PARAM rows of the attacks: single or multi target, line tests or not,
  // points, priorities by row.
  static constexpr u32 kRowBase = 40, kRowNum = 6;
  // Valid for i below kRowNum. Row 2, for example, has 19 points, 0.2, 1.5 and the attributes 0x10
  // and 0.
  static HIT_PARAM row(u32 i) {
    constexpr u32 kAttr1[kRowNum] = {0, 0, 0x10, 0x10, 0x10, 0};
    constexpr u32 kAttr2[kRowNum] = {0, 0, 0, 0x20000, 0x20000, 0x20000};
    return HIT_PARAM(s32(5 + 7 * i), 0.1f * f32(i), 1.0f + 0.25f * f32(i), kAttr1[i], kAttr2[i], 0);
  }

  std::vector<ZeVector3> mPawnPos;
  std::vector<ZeVector3> mPawnMove;  // the second frame's step
  std::vector<SceneNode> mNodes;

  explicit SceneSpec(u32 seed) {
    // The same seed repeats the scene with the same standard library. The engine's numbers are
    // fixed by the standard, but those of the distributions are not, so another library may give
    // another scene.
    std::mt19937 random(seed);
    std::uniform_real_distribution<f32> px(-420.0f, 320.0f), pz(-420.0f, 420.0f), step(-12.0f, 12.0f);
    std::uniform_real_distribution<f32> off(-28.0f, 28.0f), high(45.0f, 135.0f), small(8.0f, 24.0f);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f), angle(0.0f, 6.2831853f), reach(60.0f, 240.0f);
    std::uniform_real_distribution<f32> tilt(-0.4f, 0.4f), thin(4.0f, 18.0f), ball(10.0f, 40.0f);
    std::uniform_int_distribution<u32> rowPick(0, kRowNum - 1), limitPick(1, 4), maskPick(1, 3);
    for (u32 i = 0; i < kPawnNum; ++i) {
      // Each draw has its own statement because C++ doesn't fix the order in which function
      // arguments are evaluated. Reordering these lines changes the scene for a given seed.
      const f32 x = px(random);
      const f32 z = pz(random);
      const f32 dx = step(random);
      const f32 dz = step(random);
      mPawnPos.emplace_back(x, 0, z);
      mPawnMove.emplace_back(dx, 0, dz);
      for (u32 k = 0; k < kDamagePerPawn; ++k) {
        SceneNode node;
        node.mPawn = i;
        const f32 ox = off(random);
        const f32 oy = high(random);
        const f32 oz = off(random);
        const f32 r = small(random);
        const f32 kind = unit(random);
        // Draws of 2 and 3 both give mask 2 and a draw of 1 gives mask 1, so a damage node has
        // exactly one bit, and bit 2 about twice as often.
        const u32 mask = maskPick(random) & 2 ? 2 : 1;
        node.mP0 = node.mP1 = ZeVector3(ox, oy, oz);
        node.mRadius = r;
        node.mMask = mask;
        // About a tenth of the nodes get the first attribute, the next 15 percent the second, and
        // the rest none. No node gets both.
        node.mAttr2 = kind < 0.1f ? 0x40000 : kind < 0.25f ? 0x10000 : 0;
        mNodes.push_back(node);
      }
    }
    for (u32 j = 0; j < kAttackNum; ++j) {
      SceneNode node;
      node.mType = cHitTree::Node::kTypeAttack;
      // Dealt out in turn: 200 = 3 * 64 + 8, so the first 8 pawns carry four attacks and the
      // others three.
      node.mPawn = j % kPawnNum;
      const bool capsule = unit(random) < 0.6f;
      const f32 oy = high(random);
      const f32 a = angle(random);
      const f32 up = tilt(random);
      const f32 length = reach(random);
      const f32 r = capsule ? thin(random) : ball(random);
      const u32 row = rowPick(random);
      const bool limited = unit(random) < 0.3f;
      // Drawn even when the node turns out unlimited, so the flag doesn't shift the draws that
      // follow.
      const u32 limit = limitPick(random);
      const u32 mask = maskPick(random);
      node.mShape = capsule ? cNoxTree::kShapeCapsule : cNoxTree::kShapeSphere;
      // Not a unit vector: a tilt is added to a horizontal direction of length 1. At the largest
      // tilt of 0.4 a reach of 240 becomes about 258.
      const ZeVector3 dir(std::cos(a), up, std::sin(a));
      node.mP0 = ZeVector3(0, oy, 0);
      node.mP1 = capsule ? node.mP0 + dir * length : node.mP0 + dir * (0.3f * length);
      // The sphere's centre is moved out along the direction first, and then both ends are made
      // equal. Doing this before mP1 is set would leave the sphere at the pawn's axis.
      if (!capsule) node.mP0 = node.mP1;
      // Heights are held between 35 and 150. From 135 with tilt 0.4 and length 200 the end would
      // be at 215 and is put at 150, which flattens the capsule but keeps its horizontal reach.
      node.mP1.y = std::min(std::max(node.mP1.y, 35.0f), 150.0f);
      node.mP0.y = std::min(std::max(node.mP0.y, 35.0f), 150.0f);
      node.mRadius = r;
      node.mRow = kRowBase + row;
      node.mLimit = limited ? s8(limit) : cAtkParam::kLimitNone;
      node.mMask = mask;
      mNodes.push_back(node);
    }
  }
};

// The scene's pawns built from a spec.
class Scene {
public:
  // The spec is kept by reference and read again by step(), so it must outlive the scene.
  explicit Scene(const SceneSpec& spec) : mSpec(spec) {
    for (u32 i = 0; i < SceneSpec::kRowNum; ++i)
      mRows.push_back(std::make_unique<ScopedHitParam>(SceneSpec::kRowBase + i, SceneSpec::row(i)));
    // buildHit needs the number of nodes before any is added, so they are counted first. Pawn 0
    // gets 8 damage and 4 attack nodes, 12 in all.
    std::vector<u32> perPawn(spec.mPawnPos.size(), 0);
    for (const SceneNode& node : spec.mNodes) ++perPawn[node.mPawn];
    for (size_t i = 0; i < spec.mPawnPos.size(); ++i) {
      mPawns.push_back(std::make_unique<TestPawn>());
      mPawns.back()->place(spec.mPawnPos[i]);
      mPawns.back()->buildHit(perPawn[i]);
    }
    for (const SceneNode& node : spec.mNodes) {
      TestPawn& pawn = *mPawns[node.mPawn];
      cHitTree::Node* made = node.mType == cHitTree::Node::kTypeAttack
                                 ? pawn.addAttack(node.mP0, node.mP1, node.mRadius, s32(node.mRow), node.mMask,
                                                  node.mShape)
                                 : pawn.addDamage(node.mP0, node.mRadius, node.mMask);
      if (made && made->isAttack()) made->getAtkParam()->mLimit = node.mLimit;
      if (made && made->isDamage()) made->mAttr2 = node.mAttr2;
      // Stored even when null, so that index i means the same node here and in the spec.
      mMade.push_back(made);
    }
  }
  // The second frame's places.
  void step() {
    // Places are worked out from the spec's start positions, not from where the pawns are now, so
    // a second call changes nothing.
    for (size_t i = 0; i < mPawns.size(); ++i) mPawns[i]->place(mSpec.mPawnPos[i] + mSpec.mPawnMove[i]);
  }
  std::vector<std::unique_ptr<TestPawn>>& pawns() { return mPawns; }
  cHitTree::Node* node(size_t i) const { return mMade[i]; }
  size_t nodeNum() const { return mMade.size(); }
  // A null unit or one from outside the scene gives -1.
  s32 pawnIndex(const cUnit* unit) const {
    for (size_t i = 0; i < mPawns.size(); ++i)
      if (mPawns[i].get() == unit) return s32(i);
    return -1;
  }
  s32 nodeIndex(const cHitTree::Node* node) const {
    for (size_t i = 0; i < mMade.size(); ++i)
      if (mMade[i] == node) return s32(i);
    return -1;
  }

private:
  const SceneSpec& mSpec;
  // Declared before the pawns and so destroyed after them: the parameter rows stay in place as
  // long as a pawn can refer to them.
  std::vector<std::unique_ptr<ScopedHitParam>> mRows;
  std::vector<std::unique_ptr<TestPawn>> mPawns;
  // Borrowed pointers to nodes that belong to the pawns' hit trees.
  std::vector<cHitTree::Node*> mMade;
};

// What a frame left in the scene's records, by scene node and pawn index.
struct SceneOutcome {
  // Nodes and pawns are recorded as indices, so outcomes of two separately built scenes can be
  // compared although their addresses differ.
  struct Damage {
    u32 mHitNum = 0;
    s32 mHitParamId = -1;
    s32 mAttackNode = -1;
    ZeVector3 mPos;
  };
  struct Attack {
    u32 mHitNum = 0;
    s32 mLimit = -1;
    f32 mStageDist = 0;
    std::vector<std::pair<s32, f32>> mTargets;  // node and distance of each record in use
  };
  struct Record {
    bool mFlag = false;
    s32 mDmgPoint = 0;
    s32 mRecordPoint = 0;
    s32 mAttacker = -1;
    s32 mNodeNo = 0;
    ZeVector3 mPos;
    s32 mEntries[DmgInfo::kSlotNum] = {};  // attacking pawn index by entry word, -1 for none
  };
  std::vector<Damage> mDamage;
  std::vector<Attack> mAttack;
  std::vector<Record> mRecord;

  static SceneOutcome read(Scene& scene) {
    SceneOutcome out;
    for (size_t i = 0; i < scene.nodeNum(); ++i) {
      const cHitTree::Node* node = scene.node(i);
      if (const cDmgParam* q = node ? node->getDmgParam() : nullptr) {
        Damage d;
        d.mHitNum = q->mHitNum;
        // The details are read only after a hit; without one the defaults stay, and values left in
        // the parameter can't make two outcomes differ.
        if (q->mHitNum) {
          d.mHitParamId = q->mHitParamId;
          d.mAttackNode = scene.nodeIndex(q->mpHitNode);
          d.mPos = q->mPos;
        }
        out.mDamage.push_back(d);
      } else if (const cAtkParam* p = node ? node->getAtkParam() : nullptr) {
        Attack a;
        a.mHitNum = p->mHitNum;
        a.mLimit = p->mLimit;
        a.mStageDist = p->mStageDist;
        // The hit count is also checked against the size of the record array, so a count above it
        // can't read past the end.
        for (u32 k = 0; k < p->mHitNum && k < cAtkParam::kHitUnitNum; ++k)
          a.mTargets.emplace_back(scene.nodeIndex(p->mHitUnit[k].mpNode), p->mHitUnit[k].mDist);
        out.mAttack.push_back(a);
      }
    }
    for (auto& pawn : scene.pawns()) {
      const DmgInfo& w = *pawn->mHit.getDmgInfo();
      Record r;
      r.mFlag = w.Flag;
      if (w.Flag) {
        r.mDmgPoint = w.DmgPoint;
        r.mRecordPoint = w.mRecordPoint;
        r.mAttacker = scene.pawnIndex(w.mpAttacker.get());
        r.mNodeNo = w.NodeNo;
        r.mPos = w.DmgPos;
      }
      for (u32 s = 0; s < DmgInfo::kSlotNum; ++s) {
        r.mEntries[s] = -1;
        // Entry words are turned back into pawn indices by comparing them with the word of each
        // pawn. A word of 0 is an empty slot and stays at -1.
        for (size_t k = 0; k < scene.pawns().size(); ++k)
          if (w.mAttackEntry[s] && w.mAttackEntry[s] == cHit::getEntryWord(scene.pawns()[k].get())) r.mEntries[s] = s32(k);
      }
      out.mRecord.push_back(r);
    }
    return out;
  }
};

}  // namespace hittest

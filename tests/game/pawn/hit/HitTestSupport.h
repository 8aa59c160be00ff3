// Shared pieces of the hit tests and the hit benchmark: a HIT_PARAM row set
// for the length of a test, pawns whose manager entry words differ and that
// build hit nodes in code, a flat stage with a wall, and the frame order of
// the hit sets. No test framework here.
#pragma once

#include <memory>
#include <vector>

#include "game/flow/param/sParameter.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace hittest {

// Row `row` of the built-in hit table holds `value` until the scope ends.
class ScopedHitParam {
public:
  ScopedHitParam(u32 row, const HIT_PARAM& value) : mRow(row), mSaved(sParameter::sHitTable0[row]) {
    copy(sParameter::sHitTable0[row], value);
  }
  ~ScopedHitParam() { copy(sParameter::sHitTable0[mRow], mSaved); }
  ScopedHitParam(const ScopedHitParam&) = delete;
  ScopedHitParam& operator=(const ScopedHitParam&) = delete;

private:
  static void copy(HIT_PARAM& to, const HIT_PARAM& from) {
    to.AtckPoint = from.AtckPoint;
    to.MutekiTimer = from.MutekiTimer;
    to.CriticalRatio = from.CriticalRatio;
    to.Attribute1 = from.Attribute1;
    to.Attribute2 = from.Attribute2;
    to.Attribute3 = from.Attribute3;
  }
  u32 mRow;
  HIT_PARAM mSaved;
};

// A pawn that a manager made: its entry word is its own address plus one,
// so no two pawns share one and none is 0.
class TestPawn : public uPawn {
public:
  using Node = cHitTree::Node;
  TestPawn() {
    mpManagerEntry = reinterpret_cast<const char*>(this) + 1;
    setState(kStateActive);
  }
  void place(const ZeVector3& p) {
    mPos = p;
    mPosBeforeMotion = p;
    mWorldMat.m[3] = ZeVector4{p.x, p.y, p.z, 1};
  }
  // A hit set of n nodes with a damage record.
  void buildHit(u32 n) { mHit.setup(this, n, true); }
  // A damage sphere around the offset from the pawn's position.
  Node* addDamage(const ZeVector3& offset, f32 radius, u32 mask = 1) {
    Node* node = addShape(Node::kTypeDamage, cNoxTree::kShapeSphere, offset, offset, radius);
    if (!node) return nullptr;
    node->mDamageMask = mask;
    node->mEntry = true;
    return node;
  }
  // An attack node between two offsets (a capsule, or a sphere at the
  // first), enabled with the hit record.
  Node* addAttack(const ZeVector3& p0, const ZeVector3& p1, f32 radius, s32 hitParamId, u32 mask = 1,
                  u32 shape = cNoxTree::kShapeCapsule) {
    Node* node = addShape(Node::kTypeAttack, shape, p0, p1, radius);
    if (!node) return nullptr;
    mHit.enableAttackNode(u32(mHit.indexOfNode(node)), true, mask, hitParamId);
    return node;
  }

private:
  Node* addShape(s32 type, u32 shape, const ZeVector3& p0, const ZeVector3& p1, f32 radius) {
    Node* node = mHit.addNode(type, shape);
    if (!node) return nullptr;
    node->setJnt0(cNoxTree::Node::kJointWorld);
    node->setJnt1(cNoxTree::Node::kJointWorld);
    node->setOffset(0, p0);
    node->setOffset(1, p1);
    node->mRadius = radius;
    node->mpSource = this;
    node->mpHit = &mHit;
    node->mpDmgInfo = mHit.getDmgInfo();
    node->mpAttackCallback = &cHit::onAttackHit;
    node->mpDamageCallback = &cHit::onDamageHit;
    return node;
  }
};

// Triangle filter word of the stage: bit 8.
constexpr u32 kStageAttr = 0x100;
constexpr u32 kStageType = 3;
constexpr f32 kWallX = 100.0f;

// The game collision system over a floor and a wall in the plane x = 100.
class HitStage {
public:
  HitStage() : mpSystem(new sNoxCollision()) {
    add(SbcTestMeshes::floor(2000.0f, 0.0f));
    mWall = add(SbcTestMeshes::wall(kWallX, 500.0f, 400.0f));
  }
  ~HitStage() { delete mpSystem; }
  HitStage(const HitStage&) = delete;
  HitStage& operator=(const HitStage&) = delete;

  sNoxCollision& system() { return *mpSystem; }
  // The filter word of every wall triangle.
  void setWallFilter(u32 filter) {
    rCollision& mesh = *mMeshes[mWall];
    for (u32 i = 0; i < mesh.getTriangleNum(); ++i) mesh.mpTriangles[i].mAttr = filter;
  }
  // The frame of the hit sets: every set's frame start, the pair step, then
  // every set's hit pass, in the order given.
  template <class Pawns>
  void frame(Pawns& pawns) {
    mpSystem->beginFrame();
    for (auto& pawn : pawns) pawn->mHit.beginFrame();
    mpSystem->move();
    for (auto& pawn : pawns) pawn->mHit.resolve();
  }

private:
  u32 add(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kStageAttr;
    auto collision = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *collision);
    mpSystem->registerSbc(collision.get(), kStageType, true, 0);
    mMeshes.push_back(std::move(collision));
    return u32(mMeshes.size() - 1);
  }

  sNoxCollision* mpSystem;
  std::vector<std::unique_ptr<rCollision>> mMeshes;
  u32 mWall = 0;
};

}  // namespace hittest

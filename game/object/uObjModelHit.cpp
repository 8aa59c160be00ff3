// The object's damage (only hits from attackers this machine drives count
// here; the others arrive as the peer's hit), its hit sounds by weapon kind,
// the contact sounds the physics listener records, and its push-out or hit
// shapes written into the default path finder's navigation mesh (a passage
// value on the links into every face a shape meets, or attribute bits of
// those faces).
#include <cmath>
#include <type_traits>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/param/sParameter.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"

namespace {
constexpr s32 kHitSeLight = 19, kHitSeHeavy = 10;
}  // namespace

// Handles up to two hits in one call, this machine's own and then the peer's, so onDamage can run
// twice. Answers true when at least one of those runs did.
bool uObjModel::updateDamage() {
  // Counted down before isFreshLocalHit tests mMutekiTimer, so the test sees this step's time.
  countDownMuteki(getObjectStep());
  bool result = false;
  if (isFreshLocalHit()) {
    // Sent before onDamage, which may change the object's state.
    sendHitNet();
    result = onDamage();
  }
  // A peer's hit is not tested against mMutekiTimer here; resolveLastHit has to run before
  // onDamage handles it.
  if (mbNetHitPending) {
    resolveLastHit();
    mbNetHitPending = 0;
    // onDamage stands left of the || so that it still runs when the local hit already gave true.
    result = onDamage() || result;
  }
  return result;
}

bool uObjModel::isFreshLocalHit() {
  if (mMutekiTimer > 0.0f) return false;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  const cUnit* attacker = cHit::getAttackerRoot(record);
  // A hit whose root attacker is the object itself does not count.
  if (!attacker || attacker == this) return false;
  // With work id 0 a remote unit's hit counts here as well. With any other id it is refused,
  // because it comes in through mbNetHitPending and would be counted twice.
  return mWorkId == 0 || !sNoxNetwork::isRemoteUnit(attacker);
}

s32 uObjModel::hitSeOfKind(u32 bits) {
  // The whole word is compared, not single bits: 0x4 gives 10, but 0x5, two kinds at once, gives
  // -1.
  switch (bits) {
    case 0x1: case 0x2: case 0x4000: case 0x8000:
      return kHitSeLight;
    case 0x4: case 0x8: case 0x10: case 0x20: case 0x40: case 0x80: case 0x20000:
      return kHitSeHeavy;
    default:
      return -1;
  }
}

void uObjModel::playHitSe(u32 attackerClassId, const ZeVector3& position) {
  // The class id is first turned into weapon-kind bits by the parameter lookup; a kind without an
  // entry stays silent.
  const s32 entry = hitSeOfKind(sParameter::getDropItemOf(attackerClassId));
  if (entry >= 0) playSeAt(entry, position);
}

void uObjModel::playContactSe() {
  const u32 pending = mContactSe & ~kContactMute;
  if (pending == kContactSelf) playSeAt(mContactSeNo, mPos);
  else if (pending == kContactAtPos) playSeAt(mContactSeNo, mContactPos);
  // Requests are dropped once handled, so a contact sounds at most once, while the mute bit stays.
  // move() returns early for a stopped object, so its request waits here until it runs again.
  mContactSe &= kContactMute;
}

uObjModel::ImpulseSource uObjModel::classifyImpulseSource(const cUnit* source) {
  ImpulseSource out;
  if (!source) return out;
  if (source->isKindOf(&uWeapon::DTI)) {
    const auto* weapon = static_cast<const uWeapon*>(source);
    const cUnit* work = weapon->getParentWork();
    const uCoord* linked = weapon->getParent();
    // Either link to a launcher is enough: the parent work or the parent coordinate.
    if ((work && work->isKindOf(&uWpLauncher::DTI)) || (linked && linked->isKindOf(&uWpLauncher::DTI))) {
      out.mKind = ImpulseSource::kLauncher;
    } else {
      out.mKind = ImpulseSource::kWeapon;
      // Filled for kWeapon only; the other kinds leave mDrop at 0.
      out.mDrop = sParameter::getDropItemOfUnit(weapon);
    }
  } else {
    out.mKind = source->isKindOf(&uOmExplosive::DTI) ? ImpulseSource::kExplosive : ImpulseSource::kOther;
  }
  return out;
}

ZeVector3 uObjModel::capImpulse(const ZeVector3& impulse, f32 maxHundredths) {
  ZeVector3 hundredths = impulse * 100.0f;
  const f32 length = std::sqrt(hundredths.x * hundredths.x + hundredths.y * hundredths.y + hundredths.z * hundredths.z);
  // Scales all three axes alike, so the direction is kept: (3, 4, 0) metres with a limit of 250 is
  // 500 long, is halved, and returns (1.5, 2, 0). The second test prevents a division by zero when
  // the limit is negative.
  if (length > maxHundredths && length > 0.0f) hundredths = hundredths * (maxHundredths / length);
  return hundredths * 0.01f;
}

// ---- Navigation marking

namespace objmodelnav {

cAIPathFinding* defaultPathFinder() {
  const sAI* ai = sAI::get();
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}

// The node's own shape, raised by dy; an oriented box's half extents scaled
// per axis. `mark` takes the shape in world space (sphere, capsule, box or
// oriented box); false for a node without a shape of those kinds.
template <class Mark>
bool markShape(const cNoxTree::Node* node, f32 dy, const ZeVector3& scale, Mark mark) {
  // Only the node's first shape is used; further ones are ignored.
  if (!node || node->getShapeNum() == 0) return false;
  ZeGeometry* geometry = node->getShape(0);
  if (!geometry) return false;
  const ZeVector3 up(0, dy, 0);
  if (const auto* sphere = geometry->castTo<ZeGeomSphere>()) {
    mark(ZeSphere(sphere->mSphere.c + up, sphere->mSphere.radius()));
  } else if (const auto* capsule = geometry->castTo<ZeGeomCapsule>()) {
    const ZeCapsule& c = capsule->mCapsule;
    mark(ZeCapsule(c.p0 + up, c.p1 + up, c.r));
  } else if (const auto* box = geometry->castTo<ZeGeomAABB>()) {
    mark(ZeAABB(box->mAABB.min + up, box->mAABB.max + up));
  } else if (const auto* obb = geometry->castTo<ZeGeomOBB>()) {
    // Works on a copy, so the node's own box keeps its height and size. Row 3 of the matrix is the
    // position, so dy raises along world y however the box is turned.
    ZeOBB raised = obb->mOBB;
    raised.m.m[3].y += dy;
    raised.h = ZeVector3(raised.h.x * scale.x, raised.h.y * scale.y, raised.h.z * scale.z);
    mark(raised);
  } else {
    return false;
  }
  return true;
}

// One path-finder action in its four shape forms (the shape first, the
// matrix last), and the form that a shape's kind calls.
template <class... Args>
struct FinderAction {
  void (cAIPathFinding::*mSphere)(const ZeSphere&, Args..., const ZeMatrix*);
  void (cAIPathFinding::*mCapsule)(const ZeCapsule&, Args..., const ZeMatrix*);
  void (cAIPathFinding::*mAabb)(const ZeAABB&, Args..., const ZeMatrix*);
  void (cAIPathFinding::*mObb)(const ZeOBB&, Args..., const ZeMatrix*);
};

constexpr FinderAction<u8> kNavCostAction{&cAIPathFinding::setCostInSphere, &cAIPathFinding::setCostInCapsule,
                                          &cAIPathFinding::setCostInAabb, &cAIPathFinding::setCostInObb};
constexpr FinderAction<u32, u32, bool> kNavAttrAction{&cAIPathFinding::setAttrInSphere,
                                                      &cAIPathFinding::setAttrInCapsule,
                                                      &cAIPathFinding::setAttrInAabb, &cAIPathFinding::setAttrInObb};

// std::type_identity_t keeps the trailing values out of template deduction: Args comes from the
// action alone and the values convert to it.
template <class Shape, class... Args>
void applyFinderAction(cAIPathFinding* finder, const Shape& shape, const FinderAction<Args...>& action,
                       std::type_identity_t<Args>... args) {
  // Without a path finder nothing is marked, yet markShape still answers true for a usable shape.
  if (!finder) return;
  // The matrix is null because markShape hands over shapes already in world space.
  if constexpr (std::is_same_v<Shape, ZeSphere>) (finder->*action.mSphere)(shape, args..., nullptr);
  else if constexpr (std::is_same_v<Shape, ZeCapsule>) (finder->*action.mCapsule)(shape, args..., nullptr);
  else if constexpr (std::is_same_v<Shape, ZeAABB>) (finder->*action.mAabb)(shape, args..., nullptr);
  else (finder->*action.mObb)(shape, args..., nullptr);
}

// Push-out shape n, when it exists and is switched on.
const cNoxTree::Node* enabledAdjNode(const cObjAdj& adj, u32 n) {
  const cObjAdj::Node* node = adj.getNode(n);
  return node && node->mEntry ? node : nullptr;
}

}  // namespace objmodelnav

bool uObjModel::setNavCostByAdj(u32 n, u8 value, f32 dy) {
  using namespace objmodelnav;
  cAIPathFinding* finder = defaultPathFinder();
  // The shape is read where its last update left it; move() places the push-out shapes each frame
  // the object runs.
  return markShape(enabledAdjNode(mObjAdj, n), dy, ZeVector3(1, 1, 1),
                   [&](const auto& shape) { applyFinderAction(finder, shape, kNavCostAction, value); });
}

void uObjModel::setNavCostAround(const ZeMatrix& m, f32 radius, u8 value) {
  cAIPathFinding* finder = objmodelnav::defaultPathFinder();
  // The sphere is centred on the local origin and the matrix carries it to its place.
  if (finder && finder->getNavigationMesh()) finder->setCostInSphere(ZeSphere(ZeVector3(0, 0, 0), radius), value, &m);
}

bool uObjModel::markNavAttr(const cNoxTree::Node* node, u32 word, u32 bits, bool set, f32 dy,
                            const ZeVector3& scale) {
  using namespace objmodelnav;
  cAIPathFinding* finder = defaultPathFinder();
  return markShape(node, dy, scale,
                   [&](const auto& shape) { applyFinderAction(finder, shape, kNavAttrAction, word, bits, set); });
}

bool uObjModel::setNavAttrByAdj(u32 n, u32 word, u32 bits, bool set, f32 dy, const ZeVector3& scale) {
  return markNavAttr(objmodelnav::enabledAdjNode(mObjAdj, n), word, bits, set, dy, scale);
}

bool uObjModel::setNavAttrByHit(u32 n, u32 word, u32 bits, bool set, f32 dy) {
  const cAIPathFinding* finder = objmodelnav::defaultPathFinder();
  // Tested before the node, so without a mesh even a missing shape n answers true.
  if (!finder || !finder->getMesh()) return true;
  cHit::Node* node = mHit.getNode(n);
  if (!node || !node->mEntry) return false;
  // Brings the hit shape to its current place before it is read.
  node->update();
  return markNavAttr(node, word, bits, set, dy, ZeVector3(1, 1, 1));
}

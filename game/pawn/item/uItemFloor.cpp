// The item unit's first frame (init), its push-out from units and stage, its
// following of moving floors in the third pass and its draw settings.
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"

namespace item_floor {

// The floor follow's segment reaches 50 above and below the item.
constexpr f32 kFloorReach = 50.0f;
constexpr u32 kFloorFilter = 0x3FFFFF00;
// Stage push-out of the frame: probe top, probe bottom, sweep drop.
constexpr f32 kProbeTop = 30.0f, kProbeBottom = -15.0f, kSweepDrop = -15.0f;
constexpr u32 kPushOutNodeKind = 2;

ZeVector3 positionOf(const ZeMatrix& m) { return ZeVector3{m.m[3].x, m.m[3].y, m.m[3].z}; }

}  // namespace item_floor

void uItem::init() {
  uPawn::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  setupOnce();
  mbScrAdjOn = 1;
  mScrAdj.mbSleep = false;
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdj::Node* node = mObjAdj.getNode(n)) node->mType = item_floor::kPushOutNodeKind;
  if (mbFallAtStart) startHitFall();
  const u32 id = getItemId();
  if (id >> 8 == 4) mbPartFlag = true;
  if (id >> 8 == 7 || id == 0x12F) mbUnitFlag = true;
}

// ---- Push-out

void uItem::applyMove() {
  using namespace item_floor;
  // A held item (a holder's, on one of its joints) has its place in that
  // joint's space, where the push-out would move it as if it stood in the
  // stage: it keeps the place its holder gave it.
  if (getParentWork() && getParent()) {
    mMoveDelta = ZeVector3(0, 0, 0);
    return;
  }
  const ZeVector3 saved = mPos;
  mObjAdj.applyAdjust(mPos, ZeVector3(0, 0, 0), false, true);
  mScrAdj.adjust(mPos, mQuat, ZeMatrix(), kProbeTop, kProbeBottom, kSweepDrop);
  if (mbKeepHeight == 1) mPos.y = saved.y;
  if (mParabola.mbStayInPlace) {
    mParabola.mbStayInPlace = 0;
    mPos = saved;
  }
  mMoveDelta = mPos - saved;
  shiftModel(mMoveDelta);
}

// ---- Third pass and hit pass

void uItem::moveLast() {
  if (mbFrozen) return;
  uPawn::moveLast();
  if (mbFollowFloor) followGround();
}

void uItem::moveAfter() {
  if (mbFrozen) return;
  mHit.resolve();
}

// ---- Moving floors

void uItem::followGround() {
  using namespace item_floor;
  sCollision* collision = sCollision::get();
  if (!collision) return;
  ZeVector3 here;
  getWorldPos(&here, u32(-1));
  const ZeSegment segment(ZeVector3{here.x, here.y + kFloorReach, here.z},
                          ZeVector3{here.x, here.y - kFloorReach, here.z});
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mAttrMask = kFloorFilter;
  sCollision::HitInfo hit;
  if (!collision->findSegment(segment, 0, &hit, &query)) return;
  const s32 part = s32(hit.mPart);
  aStageBase* current = aStageBase::getCurrent();
  if (part != mGroundPart) {
    cUnit* parent = nullptr;
    s32 joint = -1;
    // The stage knows the carrier of a polygon's attribute, not of a part.
    if (current) current->getCollisionAttrParam(current->getSlotPolygon(hit.mHandle, hit.mpTriangle), &parent, &joint);
    if (parent)
      attachToFloor(parent, joint);
    else if (mbOnMovingFloor)
      detachFromFloor();
  }
  mGroundPart = part;
  ZeVector3 delta;
  if (mGroundPart >= 0 && !getParent() && current && current->getMoveScrDelta(mGroundPart, &delta))
    setPosLimited(mPos + delta);
}

// A floor carrier killed under the item: the item stays where it was last
// seen in the world rather than jumping by the carrier's lost transform.
void uItem::keepPoseOfLostFloor() {
  if (!mbOnMovingFloor) return;
  uCoord* carrier = getParent();
  if (carrier && carrier->isAlive()) return;
  detachFromFloor();
}

void uItem::attachToFloor(cUnit* parent, s32 joint) {
  uCoord* carrier = parent->castTo<uCoord>();
  if (!carrier) return;
  const ZeMatrix relative = mWorldMat * ZeGeomMath::inverse(carrier->getJointMatrix(joint));
  if (!isInLimit(item_floor::positionOf(relative))) return;
  mPos = item_floor::positionOf(relative);
  setAngle(ZeMatrix::toEulerXMiddle(relative));
  setParent(carrier, joint);
  mbOnMovingFloor = true;
}

void uItem::detachFromFloor() {
  const ZeVector3 world = item_floor::positionOf(mWorldMat);
  if (isInLimit(world)) {
    mPos = world;
    setAngle(ZeMatrix::toEulerXMiddle(mWorldMat));
  }
  setParent(nullptr, -1);
  mbOnMovingFloor = false;
}

// ---- Draw settings

void uItem::initRenderFlags() {
  uPawn::initRenderFlags();
  if (!mbHeld) {
    setTransMode(getTransMode() & ~0xCu);
    mDrawWord = kDrawWordLying;
    mDrawOption = 0;
    return;
  }
  initHeldRenderFlags();
}

void uItem::initHeldRenderFlags() {
  uCoord* parent = getParent();
  mDrawWord = parent && parent->isKindOf(&uEnemy::DTI) ? kDrawWordHeldEnemy : kDrawWordHeld;
  if (parent) mDrawOption = 1;
  setTransMode(kDrawPassHeld);
  mDrawOptionWord[0] = 3;
  mDrawOptionWord[1] = 1;
}

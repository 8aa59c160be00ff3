// A unit's push-out set: node table, the frame's entry into the collision
// system, and the push worked out from the contacts the pair step delivered.
#include "game/pawn/adjust/cObjAdj.h"

#include <cmath>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/sCollisionCollider.h"

// Keeps a table of push-out nodes for one unit and turns their contacts into a single correction
// vector. Setup fills the table, either from a resource or node by node. Each frame, frameBegin
// clears the last result and enters the enabled nodes into the collision system, whose callback
// stores contacts on the nodes. Later applyAdjust runs calcAdjust, which weighs each contact by
// getShare, sums pushes from fixed obstacles and from units separately, then blends them with
// pushes remembered from earlier calculations. The order matters: contacts must have been
// delivered between frameBegin and applyAdjust.
ZE_DTI_DEFINE(cObjAdj, ZeObject, 0, 0)

namespace {

constexpr f32 kShort = 1.1920929e-7f;  // 2^-23
constexpr u32 kTableAlignment = 32;

// The push scale by the number of unit contacts: 5/6, 1/2, 2/5, 1/3, 2/7, then 1/4.
f32 crowdScale(u32 n) {
  constexpr f32 scales[] = {0.8333333f, 0.5f, 0.4f, 0.3333333f, 0.2857143f};
  // Zero and anything above five both fall through to 0.25; three contacts give 0.4.
  return n >= 1 && n <= 5 ? scales[n - 1] : 0.25f;
}

ZeVector3 withLength(const ZeVector3& v, f32 length) {
  const f32 l = v.length();
  // A zero vector has no direction to scale, so it comes back unchanged instead of dividing by
  // zero.
  return l > 0 ? v * (length / l) : v;
}

// A sum pushed no farther than its longest single push.
void clampSum(ZeVector3& sum, f32 longest) {
  // Pushes of 3 and 4 in the same direction sum to 7 and are cut to 4, so several contacts with
  // one obstacle do not add up to an overshoot.
  if (sum.length() > longest && longest > kShort) sum = withLength(sum, longest);
}

// The node table is allocated and freed through this one heap; both ends must keep using it.
ZeAllocator* unitHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

}  // namespace

cObjAdj::~cObjAdj() { clearNodes(); }

void cObjAdj::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  constexpr u16 kReadOnly = ZeProperty::kAttrReadOnly;
  list->addMarker(this, ZeProperty::kGroup, "ObjAdj");
  list->addMember(this, "mbTravelNode", ZeProperty::kBool, &mbTravelNode);
  list->addMember(this, "mInitCalc", ZeProperty::kBool, &mInitCalc);
  list->addMember(this, "mbSleep", ZeProperty::kBool, &mbSleep);
  list->addAccessor<&cObjAdj::getNum, &cObjAdj::setNum>(this, "mNum", ZeProperty::kU32);
  list->addMember(this, "mUseNum", ZeProperty::kU32, &mUseNum, kReadOnly);
  list->addMarker(this, ZeProperty::kGroup, "Node");
  // setNodeProperty ignores nodes until a table exists, so the count has to be set before the
  // elements.
  if (ZeProperty* nodes = list->addArrayAccessor<&cObjAdj::getNodeProperty, &cObjAdj::setNodeProperty,
                                                 &cObjAdj::getNodeCount, &cObjAdj::setNum>(this, "mppNode",
                                                                                           ZeProperty::kClassRef))
    nodes->mpClass = &Node::DTI;
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mAdjVec", ZeProperty::kVector3, &mAdjVec, kReadOnly);
  list->addMember(this, "mAdjNum", ZeProperty::kU32, &mAdjNum, kReadOnly);
  list->addAccessor<&cObjAdj::getAdjUnitProperty, &cObjAdj::setAdjUnitProperty>(this, "mpAdjUnit",
                                                                                ZeProperty::kClassRef);
  list->addAccessor<&cObjAdj::getUnitProperty, &cObjAdj::setUnitProperty>(this, "mpUnit", ZeProperty::kClassRef);
  list->addCustomAccessor<&cObjAdj::getResProperty, &cObjAdj::setResProperty>(this, "mpRes",
                                                                           cResource::kPropertyTypeName);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// ---- table ----

bool cObjAdj::allocTable(u32 count) {
  // Overwrites mppNode without freeing it, so callers clear the old table or check that there is
  // none. A count of zero succeeds but leaves no table, and addNode then returns null.
  if (count == 0) return true;
  void* block = unitHeap()->alloc(count * u32(sizeof(Node*)), kTableAlignment);
  if (!block) return false;
  mppNode = static_cast<Node**>(block);
  for (u32 i = 0; i < count; ++i) mppNode[i] = nullptr;
  mNum = count;
  return true;
}

// The table takes ownership of the node and deletes the one it replaces. Filling a slot past the
// used range raises mUseNum to cover it, which may leave null slots below.
void cObjAdj::setNodeProperty(Node* node, u32 n) {
  if (!mppNode || n >= mNum || mppNode[n] == node) return;
  delete mppNode[n];
  mppNode[n] = node;
  if (node && n >= mUseNum) mUseNum = n + 1;
}

bool cObjAdj::buildFromResource(cUnit* unit, rObjAdj* resource) {
  mpRes.set(nullptr);
  clearNodes();
  if (!resource) return false;
  const u32 count = resource->getNodeNum();
  // The extra slot leaves room for a later addTravelNode; with three records the table holds four.
  if (!setup(unit, count + 1)) return false;
  mpRes.set(resource);
  for (u32 i = 0; i < count; ++i) {
    const rObjAdj::Node* record = resource->getNode(i) ? resource->getNode(i)->castTo<rObjAdj::Node>() : nullptr;
    if (!record) continue;
    if (Node* node = addNode(u32(s32(record->mType)), Node::kDefaultPri, u32(s32(record->mShape))))
      record->fillCollisionNode(node);
  }
  return true;
}

void cObjAdj::setNum(u32 n) {
  // An existing table is never resized here; only setup replaces one.
  if (!mppNode) allocTable(n);
}

bool cObjAdj::setup(cUnit* unit, u32 count) {
  clearNodes();
  mpUnit = unit;
  return allocTable(count);
}

void cObjAdj::clearNodes() {
  if (mppNode) {
    for (u32 i = 0; i < mNum; ++i) delete mppNode[i];
    unitHeap()->free(mppNode);
  }
  mppNode = nullptr;
  mNum = mUseNum = 0;
  // The travel node is also a table entry and was deleted in the loop, so this pointer is only
  // dropped.
  mpTravelNode = nullptr;
}

cObjAdj::Node* cObjAdj::createNode(u32 type, u32 priority, u32 shape) {
  sNoxCollision* system = sNoxCollision::get();
  cNoxTree* tree = system ? system->getTree(sNoxCollision::kTreeObjAdj) : nullptr;
  cNoxTree::Node* made = tree ? tree->createShapeNode(mpUnit.get(), shape) : nullptr;
  Node* node = made ? made->castTo<Node>() : nullptr;
  if (!node) {
    // The tree may yield no node or one of another class; the latter is deleted here because
    // nobody else would own it.
    delete made;
    return nullptr;
  }
  node->mType = type;
  node->mAdjPri = priority;
  return node;
}

cObjAdj::Node* cObjAdj::addNode(u32 type, u32 priority, u32 shape) {
  if (!mppNode || mUseNum >= mNum) return nullptr;
  Node* node = createNode(type, priority, shape);
  // The slot is consumed even for a null node, which is why loops over the table test each entry.
  mppNode[mUseNum++] = node;
  return node;
}

void cObjAdj::addTravelNode(f32 length) {
  Node* node = addNode(Node::kTypeActive, Node::kDefaultPri, cNoxTree::kShapeCapsule);
  mpTravelNode = node;
  if (!node) return;
  node->mAttr1 = Node::kAttrTravel;
  mTravelLength = length;
  if (mbTravelNode) node->mEntry = true;
}

void cObjAdj::setNodeEnable(u32 n, bool on) {
  if (!mppNode || n >= mUseNum || !mppNode[n]) return;
  mppNode[n]->mEntry = on;
}

void cObjAdj::enableAll() {
  for (u32 i = 0; i < mUseNum; ++i)
    if (mppNode[i]) mppNode[i]->mEntry = true;
}

void cObjAdj::setNodeAttrAll(u32 attribute) {
  // Replaces the whole word, so a bit set earlier, such as kAttrTravel from addTravelNode,
  // survives only if the argument contains it.
  for (u32 i = 0; i < mNum; ++i)
    if (mppNode[i]) mppNode[i]->mAttr1 = attribute;
}

void cObjAdj::scaleNodes(f32 factor) {
  for (u32 i = 0; i < mUseNum; ++i) {
    if (!mppNode[i]) continue;
    mppNode[i]->mRadius *= factor;
    mppNode[i]->mRadiusTimeNow = 0;
  }
}

// ---- frame ----

void cObjAdj::updateTravelNode(const ZeVector3& from, const ZeVector3& to, const ZeVector3& facing) {
  Node* node = mpTravelNode;
  if (!node) return;
  if (isOff() || !mbTravelNode) {
    node->mEntry = false;
    return;
  }
  node->mEntry = true;
  const ZeVector3 d = to - from;
  const f32 sq = d.lengthSq();
  // A step shorter than about 0.00035 has no usable direction; the node stays enabled with its
  // previous shape.
  if (sq < kShort) return;
  const f32 length = std::sqrt(sq);
  const ZeVector3 unit = d * (1.0f / length);
  const f32 across = unit.dot(facing);
  // For a unit-length facing, this turns the node off when the step lies 60 to 120 degrees from
  // it, that is, mostly sideways.
  if (across >= -0.5f && across <= 0.5f) {
    node->mEntry = false;
    return;
  }
  node->mShape = cNoxTree::kShapeCapsule;
  node->setOffset(0, from);
  if (length > mTravelLength) {
    // Caps the segment at mTravelLength: for a step of 50 and a limit of 30, the end is pulled
    // back 20 and lies 30 from the start.
    node->setOffset(1, to - unit * (length - mTravelLength));
    node->mRadius = length;
  } else {
    node->setOffset(1, to);
    node->mRadius = mTravelLength;
  }
  node->mRadiusTimeNow = 0;
}

void cObjAdj::frameBegin(bool withGroup) {
  mAdjVec = ZeVector3();
  mAdjNum = 0;
  mpAdjUnit.clear();
  if (mUseNum == 0) return;
  // The first call that finds nodes only sets the flag and enters nothing; entry starts with the
  // next call.
  if (!mInitCalc) {
    mInitCalc = true;
    return;
  }
  for (u32 i = 0; i < mUseNum; ++i)
    if (Node* node = mppNode[i]) enterNode(node, withGroup);
}

void cObjAdj::enterNode(Node* node, bool withGroup) {
  if (isOff() || !node->mEntry) {
    // Clearing mActiveOld makes calcAdjust skip this node, so contacts from an earlier frame
    // cannot push again.
    node->resetResult();
    node->mActiveOld = false;
    return;
  }
  node->update();
  node->mActiveOld = true;
  node->mGroup = withGroup ? reinterpret_cast<std::uintptr_t>(node->getUnit()) : 0;
  // Old contacts must go before the request is posted, or they would be counted with the new ones.
  node->clearContacts();
  if (node->mType != Node::kTypeActive && node->mType != Node::kTypeFixed) return;
  sCollision* system = sCollision::get();
  if (!system) return;
  system->registerNode(node, kAdjListMask);
  // Fixed nodes are registered so others can hit them, but only active nodes ask for contacts of
  // their own.
  if (node->mType == Node::kTypeActive)
    system->getCollider()->postRequest(node, kAdjListMask, this, &cObjAdj::onContact, 0, 1);
}

void cObjAdj::onContact(ZeObject* user, u32 code, sCollision::Node* node, sCollision::Node* other,
                        ZeContact* contact, u32, u32, u32, u32) {
  if (code != sCollision::ContactRequest::kCodeContact || !user || !contact) return;
  Node* own = node ? node->castTo<Node>() : nullptr;
  Node* found = other ? other->castTo<Node>() : nullptr;
  // Contacts are only collected here; calcAdjust turns them into a push later.
  if (own && found) own->addContact(found, *contact);
}

// ---- push ----

f32 cObjAdj::getShare(const Node* a, const Node* b) {
  // Tests run from strongest to weakest: fixed type, unpushable attribute, priority, then weight.
  // A share of 0 and a negative one both end as no push in calcAdjust.
  if (!a || !b || !a->getUnit() || !b->getUnit() || a->mType == Node::kTypeFixed) return -1.0f;
  if (b->mType == Node::kTypeFixed) return 1.0f;
  const bool aLocked = a->mAttr1 & Node::kAttrUnpushable, bLocked = b->mAttr1 & Node::kAttrUnpushable;
  if (aLocked) return bLocked ? -1.0f : 0.0f;
  if (bLocked) return 1.0f;
  // Priorities compare as signed bytes.
  const s8 pa = s8(a->mAdjPri), pb = s8(b->mAdjPri);
  if (pa < pb) return 1.0f;
  if (pa > pb) return 0.0f;
  if (a->mType != Node::kTypeActive) return 0.5f;
  const f32 s = a->mWeight + b->mWeight;
  if (s < kShort) return 0.5f;
  // The lighter node yields more. Weights 2 and 3 give l = 0.6 and a share of 0.7 for the first,
  // 0.4 and 0.3 for the second, so the shares add up to 1. Beyond a 3 to 1 ratio the lighter one
  // takes everything.
  const f32 l = 1.0f - a->mWeight / s;
  if (l > 0.75f) return 1.0f;
  if (l < 0.25f) return 0.0f;
  return (l - 0.25f) * 2.0f;
}

void cObjAdj::calcAdjust(const ZeVector3& move) {
  mAdjVec = ZeVector3();
  if (mUseNum == 0) return;
  ZeVector3 fixedSum, unitSum, travelSum;
  f32 maxF = 0, maxU = 0, maxT = 0;
  u32 nF = 0, nU = 0;
  for (u32 i = 0; i < mUseNum; ++i) {
    Node* node = mppNode[i];
    if (!node || !node->mActiveOld) continue;
    for (u32 c = 0; c < node->mAdjNum && c < Node::kContactMax; ++c) {
      Node::AdjUnit& contact = node->mAdjUnit[c];
      // Counts every contact, even one that pushes nothing, and adds to the value that frameBegin
      // zeroed.
      ++mAdjNum;
      mpAdjUnit = contact.mpUnit;
      const Node* other = contact.getOther();
      const f32 g = getShare(node, other);
      const ZeVector3 d = contact.mDir;
      // Replaces the stored direction with the scaled push, so this calculation must run only once
      // on a given set of contacts.
      contact.mDir = g > 0 && d.length() > kShort ? d * (contact.mDepth * g) : ZeVector3();
      // Another set's travel node never pushes, and this set's own travel node counts only against
      // fixed nodes.
      if (!other || other->isTravel()) continue;
      const ZeVector3& p = contact.mDir;
      const f32 l = p.length();
      const bool fixed = other->mType == Node::kTypeFixed;
      if (!node->isTravel()) {
        ZeVector3& sum = fixed ? fixedSum : unitSum;
        f32& longest = fixed ? maxF : maxU;
        sum += p;
        if (l > longest) longest = l;
        ++(fixed ? nF : nU);
      } else if (fixed) {
        travelSum += p;
        if (l > maxT) maxT = l;
      }
    }
  }
  clampSum(travelSum, maxT);
  clampSum(fixedSum, maxF);
  clampSum(unitSum, maxU);
  if (nU > 0 && !(unitSum == ZeVector3())) adjustUnitPush(unitSum, nU, nF, move);
  // Must be copied before keepPushes overwrites it with this calculation's push.
  const ZeVector3 lastFixed = mLastFixAdj;
  keepPushes(unitSum, fixedSum);
  // Smooths obstacle pushes over two calculations. With no unit push, a new steady push of 10
  // gives 7, then 10, and 3 in the calculation after contact ends.
  ZeVector3 blend = fixedSum * 0.7f + lastFixed * 0.3f;
  f32 blendLength = fixedSum.length();
  // A travel push replaces the smoothed obstacle push entirely.
  if (travelSum.length() > 0) {
    blend = travelSum;
    blendLength = travelSum.length();
  }
  const f32 unitLength = unitSum.length();
  if (unitLength > 0 && blendLength > 0) {
    f32 l0 = unitLength;
    if (unitSum.dot(blend) < 0) {
      ZeVector3 reflected;
      cSub::reflectAway(reflected, unitSum, blend);
      unitSum = reflected * 2.0f;
      l0 = 2.0f * unitLength;
    }
    // The combined push is as long as the larger of the two parts, not their sum: opposed pushes
    // with unit length 4 and obstacle length 10 give max(8, 10) = 10.
    mAdjVec = withLength(unitSum + blend, std::max(l0, blendLength));
  } else {
    mAdjVec = unitSum + blend;
  }
  // Touching a fixed node together with any other counted contact discards the unit push and takes
  // back a tenth of the move.
  if (nF > 0 && nU + nF > 1) mAdjVec = blend - move * 0.1f;
  mLastAdj = mAdjVec;
}

void cObjAdj::adjustUnitPush(ZeVector3& unitSum, u32 nU, u32 nF, const ZeVector3& move) {
  const f32 l = unitSum.length();
  // A unit that lately leaned on a fixed obstacle backs off half its step
  // instead of being shoved sideways by a crowd.
  const bool leanedLast = nF == 0 && mLastFixLen > 0 && 0.3f * mLastFixLen * l >= mLastFixAdj.dot(unitSum);
  // Both tests hold when the unit push is at least about 73 degrees away from the remembered
  // obstacle push (cosine 0.3 or less). The held one also applies while an obstacle is being
  // touched.
  const bool leanedHeld = !leanedLast && mHoldFixLen > 0 && 0.3f * mHoldFixLen * l >= mHoldFixAdj.dot(unitSum);
  // Otherwise, a push more than 120 degrees away from the previous unit push is dropped.
  // keepPushes then stores zero, so the same push passes this test next time and back-and-forth
  // shoving is damped.
  if (leanedLast || leanedHeld)
    unitSum = move * -0.5f;
  else if (unitSum.dot(mLastUnitAdj) < -0.5f * mLastUnitLen * l)
    unitSum = ZeVector3();
  else
    unitSum *= crowdScale(nU);
}

void cObjAdj::keepPushes(const ZeVector3& unitSum, const ZeVector3& fixedSum) {
  mLastUnitAdj = unitSum;
  mLastUnitLen = unitSum.length();
  mLastFixAdj = fixedSum;
  mLastFixLen = fixedSum.length();
  if (mLastFixLen > kShort) {
    mHoldFixAdj = fixedSum;
    mHoldFixLen = mLastFixLen;
    // Each calculation with a real obstacle push restarts the hold; the fifth one in a row without
    // it clears the held push at its end.
    mHoldCount = kFixedHold;
  } else if (--mHoldCount <= 0) {
    mHoldFixAdj = ZeVector3();
    mHoldFixLen = 0;
  }
}

bool cObjAdj::applyAdjust(ZeVector3& position, const ZeVector3& old, bool useOld, bool applyY) {
  // Runs even when the set is off, so the remembered pushes stay current. Without useOld the move
  // is zero, and the terms that back off along it vanish.
  calcAdjust(useOld ? position - old : ZeVector3());
  if (isOff() || mAdjNum == 0) return false;
  position.x += mAdjVec.x;
  position.z += mAdjVec.z;
  if (applyY) position.y += mAdjVec.y;
  // True means there was contact, even if the resulting push is zero.
  return true;
}

// Parent-connect units: the name search, the binding and the shown-state mirror.
#include "game/view/model/uParentConnect.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"

// Drives a two-part cycle from move(): while mConnectState is not bound, findUnit looks the parent
// up and setParent links it; once bound, checkParent watches it and drops back to searching when
// it goes. mParentShown holds the shown state last passed on, so the children are touched just
// when it changes. mChildList is refilled by collectChildren right before it is used and can be
// out of date between changes.
ZE_DTI_DEFINE(uParentConnect, uCoord, 0, 0)

uParentConnect::~uParentConnect() { mChildList.clear(); }

void uParentConnect::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  // cUnit's list is taken directly, past uCoord's; the coordinate members are registered by hand
  // below.
  cUnit::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord");
  list->addMember(this, "mPos", P::kVector3, &mPos);
  // getAngle is overloaded; the typed pointer picks the version that fills a caller's vector.
  constexpr ZeVector3* (uCoord::*angleGetter)(ZeVector3*) const = &uCoord::getAngle;
  list->addAccessor<angleGetter, &uCoord::setAngle>(this, "mAngle", P::kVector3);
  list->addMember(this, "mScale", P::kVector3, &mScale);
  list->addMember(this, "mQuat", P::kQuaternion, &mQuat);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "ParentConnect");
  list->addMember(this, "mGrandMoveLine", P::kU32, &mGrandMoveLine);
  list->addMember(this, "mGrand", P::kString, &mGrand);
  list->addMember(this, "mParentMoveLine", P::kU32, &mParentMoveLine);
  list->addMember(this, "mParent", P::kString, &mParent);
  list->addMember(this, "mParentNo", P::kS32, &mParentNo);
  list->addMember(this, "mChildMoveLine", P::kU32, &mChildMoveLine);
  list->addAccessor<&uParentConnect::getNowParent, &uParentConnect::setNowParent>(
      this, "NowParent", P::kClassRef, P::kAttrReference);
  list->addMarker(this, P::kGroupEnd, "");
}

cUnit* uParentConnect::findUnit(const ZeString& name, u32 lineMask) {
  sUnit* units = sUnit::get();
  if (!units || lineMask == 0) return nullptr;
  const char* wanted = name.getText();
  for (u32 n = 0; n < sUnit::kLineNum; ++n) {
    if (!(lineMask >> n & 1u)) continue;
    const sUnit::MoveLine* line = units->getLine(n);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext) {
      // A unit without a name counts as the empty string, since strcmp must not get null.
      const char* own = unit->getName();
      if (std::strcmp(own ? own : "", wanted) == 0) return unit;
    }
  }
  return nullptr;
}

void uParentConnect::collectChildren(u32 lineMask) {
  mChildList.clear();
  sUnit* units = sUnit::get();
  if (!units) return;
  for (u32 n = 0; n < sUnit::kLineNum; ++n) {
    if (!(lineMask >> n & 1u)) continue;
    const sUnit::MoveLine* line = units->getLine(n);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext) {
      const uCoord* coord = unit->castTo<uCoord>();
      if (coord && coord->getParent() == this) mChildList.push(unit);
    }
  }
}

void uParentConnect::move() {
  // Made before the search, so a parent bound in this call enters these updates on the next one.
  updateLocalMatrix();
  updateWorldMatrix();
  if (mConnectState == kConnectNew || mConnectState == kConnectSearching) {
    cUnit* found = findUnit(mParent, mParentMoveLine);
    if (!found) return;
    uCoord* parent = found->castTo<uCoord>();
    if (!parent) return;  // not a coordinate unit: searched again next frame
    setParent(parent, mParentNo);
    // Recorded without touching the children: their draw bits stay as they are until the parent's
    // shown state next changes.
    mParentShown = isShown(parent);
    mConnectState = kConnectBound;
  }
  if (mConnectState == kConnectBound) checkParent();
}

void uParentConnect::checkParent() {
  uCoord* parent = getParent();
  // A lost parent reads as removed, so the test below also covers null and returns before isShown
  // uses the pointer.
  const u32 state = parent ? parent->getState() : cUnit::kStateRemoved;
  if (state != cUnit::kStateInit && state != cUnit::kStateActive) {
    setParent(nullptr, mParentNo);
    mConnectState = kConnectSearching;
    return;
  }
  const bool shown = isShown(parent);
  if (shown == mParentShown) return;
  collectChildren(mChildMoveLine);
  for (u32 i = 0; i < mChildList.mLength; ++i) {
    cUnit* child = mChildList.at(i) ? mChildList.at(i)->castTo<cUnit>() : nullptr;
    if (child) child->mFlags = shown ? (child->mFlags | cUnit::kFlagTrans) : (child->mFlags & ~u32(cUnit::kFlagTrans));
  }
  mParentShown = shown;
}

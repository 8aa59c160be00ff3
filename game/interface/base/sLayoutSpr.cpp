// Layout slots: binding a layout resource makes the slot's layout unit, and
// every slot operation reaches that unit's layout.
#include "game/interface/base/sLayoutSpr.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "render/prim/sPrim.h"

// Keeps the table of numbered layout slots. bindSlot puts a new record in a slot and the record
// creates a unit, hands it the resource and adds it to the unit system; from then on the record
// reaches the unit only through a handle. Slot calls go from the number to the record, then to its
// unit and that unit's layout, and a gap at any step turns the call into a no-op or a null, zero,
// false or -1 result. move drops units that died elsewhere but keeps their records, so a bound
// slot can be without a unit.
ZE_DTI_DEFINE(sLayoutSpr, cSystem, 0, 0)
ZE_DTI_DEFINE(sLayoutSpr::LSPInfo, ZeObject, 0, 0)

sLayoutSpr* sLayoutSpr::spInstance = nullptr;

namespace {

// Only the low byte of the display word switches drawing. The record keeps the whole word, so
// 0x100 is stored as given but hides the unit, while 0x101 shows it.
constexpr u8 kLayoutDrawByteMask = 0xFF;

// Kills a slot's unit: kill requests from elsewhere are ignored while the
// slot holds its 0x2000 bit.
void layoutKillUnit(uLayoutSpr* unit) {
  // The fix bit has to go first, because a kill made while it is set would be ignored. Null is
  // accepted so that releaseUnit can pass on an empty handle.
  if (!unit) return;
  unit->setFix(false);
  unit->kill();
}

// A unit in any other state counts as gone, even while its handle still resolves.
bool layoutUnitAlive(const uLayoutSpr* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

}  // namespace

// ---- Slot records

sLayoutSpr::LSPInfo::~LSPInfo() {
  // Does nothing after releaseUnit, which has already cleared the handle. It matters when a record
  // is deleted while it still holds a live unit.
  uLayoutSpr* unit = getUnit();
  if (layoutUnitAlive(unit)) layoutKillUnit(unit);
}

void sLayoutSpr::LSPInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&LSPInfo::getUnitDisp, &LSPInfo::setUnitDisp>(this, "mUnitDisp", ZeProperty::kBool);
  list->addAccessor<&LSPInfo::getUnitObject>(this, "mpuLayoutSpr", ZeProperty::kClassRef,
                                             ZeProperty::kAttrNotStored);
}

void sLayoutSpr::LSPInfo::bindResource(rLayoutSpr* resource) {
  // The old unit goes before the null test, so binding null simply empties the record.
  releaseUnit();
  if (!resource) return;
  auto* unit = new uLayoutSpr;
  if (!unit) return;
  unit->setResource(resource);
  sUnit* units = sUnit::get();
  // Until the unit system accepts the unit this function owns it and deletes it itself. The handle
  // and the fix bit are set only after that, so a refused unit leaves the record empty.
  if (!units || !units->addUnit(kUnitLine, unit)) {
    delete unit;
    return;
  }
  unit->setFix(true);
  mpuLayoutSpr = unit;
}

void sLayoutSpr::LSPInfo::releaseUnit() {
  // The kill needs the handle, so clearing comes second. Calling this twice is harmless, as the
  // second call finds a null unit.
  layoutKillUnit(getUnit());
  mpuLayoutSpr.clear();
}

uLayoutSpr* sLayoutSpr::LSPInfo::getUnit() const { return mpuLayoutSpr.get(); }

// This is the layout stored inside the unit, whereas getSlotLayout asks the unit's getLayout. The
// record's own sprite calls and resetMatrixFlags use this one.
cLayoutSprite* sLayoutSpr::LSPInfo::getOwnLayout() const {
  uLayoutSpr* unit = getUnit();
  return unit ? &unit->mLayoutSpr : nullptr;
}

void sLayoutSpr::LSPInfo::draw(cTrans* context, const void* owner) {
  cLayoutSprite* layout = getOwnLayout();
  if (!layout) return;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i)
    if (cSprite* s = layout->getSprite(s32(i))) s->draw(context, owner);
}

cSprite* sLayoutSpr::LSPInfo::getSprite(s32 i) const {
  const cLayoutSprite* layout = getOwnLayout();
  return layout ? layout->getSprite(i) : nullptr;
}

u32 sLayoutSpr::LSPInfo::getSpriteNum() const {
  const cLayoutSprite* layout = getOwnLayout();
  return layout ? layout->getSpriteNum() : 0;
}

void sLayoutSpr::LSPInfo::setSprite(cSprite* sprite, s32 i) {
  if (cLayoutSprite* layout = getOwnLayout()) layout->setSprite(sprite, i);
}

cSprite* sLayoutSpr::LSPInfo::findSprite(const ZeString& name) const {
  const cLayoutSprite* layout = getOwnLayout();
  return layout ? layout->findSprite(name) : nullptr;
}

s32 sLayoutSpr::LSPInfo::findSpriteIndex(const ZeString& name) const {
  const cLayoutSprite* layout = getOwnLayout();
  // -1 stands for a record without a unit; findSlotNode relies on a negative index to mean not
  // found.
  return layout ? layout->findSpriteIndex(name) : -1;
}

void sLayoutSpr::LSPInfo::setUnitDraw(bool on) {
  if (uLayoutSpr* unit = getUnit()) unit->setDraw(on);
}

bool sLayoutSpr::LSPInfo::isUnitShown() const {
  const uLayoutSpr* unit = getUnit();
  return unit && unit->isDraw();
}

void sLayoutSpr::LSPInfo::setViewportMask(u8 mask) {
  if (uLayoutSpr* unit = getUnit()) unit->setTransView(mask);
}

u8 sLayoutSpr::LSPInfo::getViewportMask() const {
  const uLayoutSpr* unit = getUnit();
  // 0 is returned both for an empty mask and for a record without a unit.
  return unit ? u8(unit->getTransView()) : 0;
}

// ---- System

sLayoutSpr::sLayoutSpr() {
  spInstance = this;
  // The mode is set only if the primitive system already exists at this point; nothing later in
  // this class sets it.
  if (sPrim* prim = sPrim::get()) prim->mScreenLayout = kScreenLayout;
}

sLayoutSpr::~sLayoutSpr() {
  // The slots are emptied while get() still returns this system. The pointer is then cleared only
  // if it is ours, so a newer instance keeps its registration.
  clear();
  if (spInstance == this) spInstance = nullptr;
}

void sLayoutSpr::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  if (ZeProperty* p = list->addArray(this, "mLSPInfos", ZeProperty::kClassRef, mLSPInfos,
                                     u16(ZeProperty::kAttrNotStored | ZeProperty::kAttrArray)))
    p->mpClass = &LSPInfo::DTI;
}

void sLayoutSpr::cleanup() {
  for (LSPInfo*& info : mLSPInfos) {
    if (!info) continue;
    info->releaseUnit();
    delete info;
    info = nullptr;
  }
}

void sLayoutSpr::clear() { cleanup(); }

void sLayoutSpr::move() {
  for (LSPInfo* info : mLSPInfos) {
    if (!info) continue;
    // Two cases end in an empty handle: a unit that still resolves but has left the init and
    // active states, and one that no longer resolves. The display word and user data stay with the
    // record.
    uLayoutSpr* unit = info->getUnit();
    // A unit killed elsewhere is forgotten; the record stays until released.
    if (unit && !layoutUnitAlive(unit)) info->releaseUnit();
    else if (!unit) info->mpuLayoutSpr.clear();
  }
}

void sLayoutSpr::resetMatrixFlags() {
  for (LSPInfo* info : mLSPInfos) {
    if (!info || !layoutUnitAlive(info->getUnit())) continue;
    // getOwnLayout cannot be null here, since layoutUnitAlive has just accepted the same unit.
    info->getOwnLayout()->setMatrixDone(0);
  }
}

bool sLayoutSpr::bindSlot(rLayoutSpr* resource, s32 n, void* userData) {
  if (!resource || n < 0 || n >= kSlotNum) return false;
  // A slot bound already lets go of its record and unit first.
  releaseSlot(n);
  auto* info = new LSPInfo;
  if (!info) return false;
  mLSPInfos[n] = info;
  // The record is already in its slot by now, so a true result means that the record exists. If
  // the unit was refused, getSlotUnit still returns null.
  info->bindResource(resource);
  info->mpUserData = userData;
  return true;
}

void sLayoutSpr::releaseSlot(s32 n) {
  LSPInfo* info = getSlot(n);
  if (!info) return;
  info->releaseUnit();
  delete info;
  mLSPInfos[n] = nullptr;
}

// The range test for the slot calls: kNoSlot equals kSlotNum, so 91 gives null here and callers
// may pass it without a check of their own.
sLayoutSpr::LSPInfo* sLayoutSpr::getSlot(s32 n) const { return n >= 0 && n < kSlotNum ? mLSPInfos[n] : nullptr; }

uLayoutSpr* sLayoutSpr::getSlotUnit(s32 n) const {
  const LSPInfo* info = getSlot(n);
  return info ? info->getUnit() : nullptr;
}

cLayoutSprite* sLayoutSpr::getSlotLayout(s32 n) const {
  uLayoutSpr* unit = getSlotUnit(n);
  return unit ? unit->getLayout() : nullptr;
}

void sLayoutSpr::setSlotDraw(u32 word, s32 n) {
  LSPInfo* info = getSlot(n);
  if (!info) return;
  info->mUnitDisp = word;
  info->setUnitDraw((word & kLayoutDrawByteMask) != 0);
}

void sLayoutSpr::setSlotUnitDraw(s32 n, bool on) {
  if (LSPInfo* info = getSlot(n)) info->setUnitDraw(on);
}

bool sLayoutSpr::isSlotShown(s32 n) const {
  const LSPInfo* info = getSlot(n);
  return info && info->isUnitShown();
}

void sLayoutSpr::setSlotViewportMask(s32 n, u8 mask) {
  if (LSPInfo* info = getSlot(n)) info->setViewportMask(mask);
}

u8 sLayoutSpr::getSlotViewportMask(s32 n) const {
  const LSPInfo* info = getSlot(n);
  return info ? info->getViewportMask() : 0;
}

void sLayoutSpr::setSlotPause(bool on, s32 n) {
  if (uLayoutSpr* unit = getSlotUnit(n)) unit->mPause = on;
}

void sLayoutSpr::setSlotStop(bool on, s32 n) {
  if (uLayoutSpr* unit = getSlotUnit(n)) unit->mStop = on;
}

void sLayoutSpr::setSlotRefResource(bool on, s32 n) {
  if (uLayoutSpr* unit = getSlotUnit(n)) unit->mRefResource = on;
}

void sLayoutSpr::setSlotFrame(f32 frame, s32 n) {
  // The unit gets whole frames, cut toward zero: 12.7 becomes 12. applySlotFrame instead passes
  // the fraction on, straight to the layout.
  if (uLayoutSpr* unit = getSlotUnit(n)) unit->mFrame = std::trunc(frame);
}

void sLayoutSpr::applySlotFrame(f32 frame, s32 n) {
  if (cLayoutSprite* layout = getSlotLayout(n)) layout->setFrame(frame);
}

u32 sLayoutSpr::calcSlotMatrices(s32 n) {
  cLayoutSprite* layout = getSlotLayout(n);
  return layout ? layout->calcWorldMatrices() : 0;
}

void sLayoutSpr::calcSlotPriColors(s32 n) {
  if (cLayoutSprite* layout = getSlotLayout(n)) layout->calcWorldPriColors();
}

cSprite* sLayoutSpr::findSlotNode(const ZeString& name, s32 n) const {
  // The callee's reference keeps the name's body alive while it searches.
  const ZeString held(name);
  const cLayoutSprite* layout = getSlotLayout(n);
  return layout ? layout->findSprite(held) : nullptr;
}

cSprite* sLayoutSpr::findSlotNode(const char* name, s32 n) const {
  const cLayoutSprite* layout = getSlotLayout(n);
  const s32 i = layout ? layout->findSpriteIndex(name) : -1;
  // The index is tested before the layout is used. A missing layout has given -1, so it is never
  // dereferenced.
  return i < 0 ? nullptr : layout->getSprite(i);
}

s32 sLayoutSpr::findSlotNodeIndex(const ZeString& name, s32 n) const {
  const ZeString held(name);
  const cLayoutSprite* layout = getSlotLayout(n);
  return layout ? layout->findSpriteIndex(held) : -1;
}

cSprite* sLayoutSpr::getSlotSprite(s32 n, s32 i) const {
  const LSPInfo* info = getSlot(n);
  return info ? info->getSprite(i) : nullptr;
}

void sLayoutSpr::setSlotSprite(s32 n, s32 i, cSprite* sprite) {
  if (LSPInfo* info = getSlot(n)) info->setSprite(sprite, i);
}

cSprite* sLayoutSpr::setSpriteDisp(bool disp, s32 n, s32 i) {
  cSprite* sprite = getSlotSprite(n, i);
  if (sprite) sprite->mIsDisp = disp;
  // The sprite is handed back so that the caller can tell a missing slot or sprite (null) from a
  // changed one.
  return sprite;
}

void sLayoutSpr::drawSprite(cTrans* context, const void* owner, cSprite* sprite) {
  if (context && owner && sprite) sprite->draw(context, owner);
}

void sLayoutSpr::drawLayout(cTrans* context, const void* owner, cLayoutSprite* layout) {
  if (context && owner && layout) layout->draw(context, owner);
}

// The effect control system: settings, serials and the radial-blur filter
// unit's life (made on demand, ended at the first frame without entries).
#include "effect/system/sEffectVFR.h"

#include <cmath>
#include <cstring>

#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/light/SynchroLink.h"

// Registers the class with sEffectBase as its parent, and the property list below likewise ends
// with the parent's own entries.
ZE_DTI_DEFINE(sEffectVFR, sEffectBase, 0, 0)

sEffectVFR* sEffectVFR::spInstance = nullptr;

namespace {
constexpr f32 kEffectBandStart = 2000.0f;
constexpr f32 kEffectBandEnd = 5000.0f;
// One distance for each cull group, group 0 reaching farthest: its units are culled beyond 20000,
// those of group 7 beyond 1000.
constexpr f32 kEffectCullDefaults[sEffectVFR::kCullGroupNum] = {20000, 15000, 10000, 5000, 4000, 3000, 2000, 1000};
constexpr u16 kEffectFilterPass = 5;
// The kill numbers are stored as u16, and the setters refuse anything larger before they cast.
constexpr u32 kEffectKillNoMax = 65535;
// Near, middle and far levels of level-of-detail types 0 to 5.
constexpr u8 kEffectLodLevels[sEffectVFR::kBandNum][3] = {{0, 1, 3}, {0, 1, 1}, {0, 0, 1},
                                                           {3, 1, 0}, {1, 1, 0}, {1, 0, 0}};
constexpr const char* kEffectBandNames[sEffectVFR::kBandNum] = {"mHMLDist", "mHMMDist", "mHHMDist",
                                                                 "mLMHDist", "mMMHDist", "mMHHDist"};
}  // namespace

// Bands, cull distances, the default level-of-detail type and the excluded traits are set here
// because the resets in this class's cleanup do not touch them.
sEffectVFR::sEffectVFR() {
  spInstance = this;
  SynchroLink::setApplier(&sEffectVFR::applySynchroParams);
  setEventRandomSeed(kEventRandomSeed);
  for (Band& b : mBand) b = Band{kEffectBandStart, kEffectBandEnd};
  for (u32 i = 0; i < kCullGroupNum; ++i) mCullDist[i] = CullDist{kEffectCullDefaults[i], kEffectCullDefaults[i] * kEffectCullDefaults[i]};
  mDefaultLODType = 0;
  mExclusionTrait = 0;
  sEffectVFR::cleanup();
  mEnableTIR = true;
}

// The filter unit is left to the unit system.
sEffectVFR::~sEffectVFR() {
  // A newer instance may have taken over the pointer and the link rule; both are then left to it.
  if (spInstance == this) {
    spInstance = nullptr;
    SynchroLink::setApplier(nullptr);
  }
}

void sEffectVFR::applySynchroParams(const SynchroLink& link, cUnit* unit) {
  cUnit* owner = link.mOwner.get();
  // With its owner gone, the unit keeps the settings it last received.
  if (!owner) return;
  unit->setDraw(owner->isDraw());
  unit->setTransMode(owner->getTransMode());
  u32 mask = owner->getTransView();
  if (link.mDistanceCull) {
    sCamera* cameras = sCamera::get();
    for (u32 n = 0; cameras && n < sCamera::kViewportNum; ++n) {
      const uCamera* camera = cameras->getViewportCamera(n);
      // Squared lengths are compared, so no root is taken. Viewport 2 out of range clears bit 2
      // (value 4); a viewport without a camera keeps its bit.
      if (camera && (camera->mCameraPos - link.mPos).lengthSq() > link.mCullRangeSq) mask &= ~(1u << n);
    }
  }
  unit->setTransView(mask);
}

// Values that must be limited, converted or passed on to a live filter go through accessors. The
// ones listed by address take an edit unchecked.
void sEffectVFR::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mEnableTIR", ZeProperty::kBool, &mEnableTIR);
  list->addMarker(this, ZeProperty::kGroup, "Effect Control", 6);
  list->addAccessor<&sEffectVFR::getKillNoMin, &sEffectVFR::setKillNoMin>(this, "mKillNoMin", ZeProperty::kU32);
  list->addAccessor<&sEffectVFR::getKillNoMax, &sEffectVFR::setKillNoMax>(this, "mKillNoMax", ZeProperty::kU32);
  list->addAccessor<&sEffectVFR::getMRBFilterNum, &sEffectVFR::setMRBFilterNum>(this, "mMRBFilterNum",
                                                                                ZeProperty::kU32);
  list->addAccessor<&sEffectVFR::getMRBFilterTransPriority, &sEffectVFR::setMRBFilterTransPriority>(
      this, "mMRBFilterTransPriority", ZeProperty::kU32);
  list->addMember(this, "mExclusionTrait", ZeProperty::kU32, &mExclusionTrait);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "Effect LOD", 2);
  list->addAccessor<&sEffectVFR::getBand<0>, &sEffectVFR::setBand<0>>(this, kEffectBandNames[0], ZeProperty::kRangeF);
  list->addAccessor<&sEffectVFR::getBand<1>, &sEffectVFR::setBand<1>>(this, kEffectBandNames[1], ZeProperty::kRangeF);
  list->addAccessor<&sEffectVFR::getBand<2>, &sEffectVFR::setBand<2>>(this, kEffectBandNames[2], ZeProperty::kRangeF);
  list->addAccessor<&sEffectVFR::getBand<3>, &sEffectVFR::setBand<3>>(this, kEffectBandNames[3], ZeProperty::kRangeF);
  list->addAccessor<&sEffectVFR::getBand<4>, &sEffectVFR::setBand<4>>(this, kEffectBandNames[4], ZeProperty::kRangeF);
  list->addAccessor<&sEffectVFR::getBand<5>, &sEffectVFR::setBand<5>>(this, kEffectBandNames[5], ZeProperty::kRangeF);
  list->addMember(this, "mDefaultLODType", ZeProperty::kU32, &mDefaultLODType);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  list->addMarker(this, ZeProperty::kGroup, "Effect Culling", 2);
  list->addArrayAccessor<&sEffectVFR::getCullDist, &sEffectVFR::setCullDist, &sEffectVFR::getCullDistNum,
                         &sEffectVFR::setCullDistNum>(this, "mCullDist", ZeProperty::kF32);
  list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  sEffectBase::registerProperties(list);
}

void sEffectVFR::cleanup() {
  sEffectBase::cleanup();
  // With the range 1 to 1, kill number 1 alone counts as killed; isKilled exempts 0.
  mKillNoMin = mKillNoMax = 1;
  mEffectSerial = 0;
  mpMRBFilter.clear();  // forgotten, not killed
  mMRBFilterNum = kDefaultMRBFilterNum;
  mMRBFilterTransPriority = kDefaultMRBFilterTransPriority;
  mEffect2DViewport = 0;
}

// ---- Settings

void sEffectVFR::setKillNoMin(u32 v) {
  // Zero and values above 65535 are ignored. A minimum above the maximum drags the maximum along,
  // so the range does not turn over: 1 to 1 with a new minimum of 5 becomes 5 to 5.
  if (v < 1 || v > kEffectKillNoMax) return;
  mKillNoMin = u16(v);
  if (mKillNoMax < v) mKillNoMax = u16(v);
}

void sEffectVFR::setKillNoMax(u32 v) {
  if (v < 1 || v > kEffectKillNoMax) return;
  mKillNoMax = u16(v);
  // The mirror case: 5 to 9 with a new maximum of 3 becomes 3 to 3.
  if (mKillNoMin > v) mKillNoMin = u16(v);
}

const ZeRangeF* sEffectVFR::readBand(u32 i, ZeRangeF* buffer) const {
  const Band& b = mBand[i % kBandNum];
  // Reversed ends are read out in order: start 5000 and end 2000 give start 2000 and length 3000.
  // The result lives in the caller's buffer.
  buffer->mStart = b.mStart < b.mEnd ? b.mStart : b.mEnd;
  buffer->mLength = std::fabs(b.mEnd - b.mStart);
  return buffer;
}

void sEffectVFR::writeBand(u32 i, const ZeRangeF& range) {
  Band& b = mBand[i % kBandNum];
  b.mStart = range.mStart;
  b.mEnd = range.mStart + range.mLength;
}

void sEffectVFR::setCullDist(f32 d, u32 i) {
  if (i >= kCullGroupNum) return;
  // isCulled tests only the square, so both are written together: 3000 is stored with 9000000.
  mCullDist[i] = CullDist{d, d * d};
}

u32 sEffectVFR::getLodLevel(u32 lodType, f32 distance) const {
  if (lodType >= kBandNum) return 0;
  const Band& b = mBand[lodType];
  // The start belongs to the middle level and the end to the far one. With 2000 to 5000, type 0
  // gives level 0 at 1999, level 1 at 2000 and level 3 at 5000, while type 3 gives 3, 1 and 0.
  const u32 column = distance < b.mStart ? 0 : distance < b.mEnd ? 1 : 2;
  return kEffectLodLevels[lodType][column];
}

// The handle can still lead to a unit that was killed, so settings and entries go through this
// test first.
uMultiRadialBlurFilter* sEffectVFR::liveFilter() const {
  uMultiRadialBlurFilter* unit = mpMRBFilter.get();
  return unit && unit->isAlive() ? unit : nullptr;
}

uMultiRadialBlurFilter* sEffectVFR::getRadialBlurFilter() const { return mpMRBFilter.get(); }

void sEffectVFR::setMRBFilterNum(u32 n) {
  mMRBFilterNum = n;
  if (uMultiRadialBlurFilter* unit = liveFilter()) unit->setRequestCapacity(n);
}

void sEffectVFR::setMRBFilterTransPriority(u32 p) {
  mMRBFilterTransPriority = p;
  if (uMultiRadialBlurFilter* unit = liveFilter()) unit->mPriority = p;
}

// ---- Serials and radial blurs

u32 sEffectVFR::nextSerial() {
  // The lock makes reading and counting up one step, so two threads do not draw the same serial.
  Lock guard = lock();
  return mEffectSerial++;
}

void sEffectVFR::prepareRadialBlur(u32 viewMask) {
  Lock guard = lock();
  // The mask reaches only a unit made by this call; one already alive keeps its own.
  ensureRadialBlurFilter(viewMask);
}

bool sEffectVFR::addRadialBlurEntry(const void* entry) {
  Lock guard = lock();
  if (!entry || !ensureRadialBlurFilter(kKeepViewMask)) return false;
  uMultiRadialBlurFilter* unit = mpMRBFilter.get();
  // The entry count is also the index of the next free slot. A full or missing table drops the
  // entry.
  if (unit->mRadialBlurEntry >= unit->mRadialBlurNum || !unit->mpRadialBlurEntry) return false;
  std::memcpy(&unit->mpRadialBlurEntry[unit->mRadialBlurEntry], entry, uMultiRadialBlurFilter::kEntryBytes);
  ++unit->mRadialBlurEntry;
  return true;
}

bool sEffectVFR::ensureRadialBlurFilter(u32 viewMask) {
  if (mpMRBFilter.get()) {
    if (liveFilter()) return true;
    mpMRBFilter.clear();
  }
  sUnit* units = sUnit::get();
  if (!units) return false;  // a unit cannot live without the unit system
  auto* unit = new uMultiRadialBlurFilter;
  if (!unit) return false;
  if (viewMask != kKeepViewMask) unit->setTransView(viewMask);
  // The unit belongs to this method until addUnit accepts it, so a refusal deletes it. After that
  // it may only be ended with kill.
  if (!units->addUnit(getUnitMoveLine(kFilterMoveLineSlot), unit)) {
    delete unit;
    return false;
  }
  mpMRBFilter = unit;
  unit->setRequestCapacity(mMRBFilterNum);
  // A table without room for one entry could take no blur, so the unit is ended at once and the
  // caller is told.
  if (unit->mRadialBlurNum == 0) {
    unit->kill();
    mpMRBFilter.clear();
    return false;
  }
  unit->setDraw(true);
  unit->mPass = kEffectFilterPass;
  unit->mPriority = mMRBFilterTransPriority;
  return true;
}

// Entries posted since the last call earn the unit another round: the count returns to 0, and a
// later call that still finds 0 kills it. While the game is paused nothing changes, so the last
// entries stay.
void sEffectVFR::moveExtra() {
  const sMain* main = sMain::get();
  if (main && main->isPaused()) return;
  if (!mpMRBFilter.get()) {
    mpMRBFilter.clear();
    return;
  }
  uMultiRadialBlurFilter* unit = liveFilter();
  if (unit && unit->mRadialBlurEntry != 0) {
    unit->mRadialBlurEntry = 0;
    return;
  }
  if (unit) unit->kill();
  mpMRBFilter.clear();
}

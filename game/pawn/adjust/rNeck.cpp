// The look-at tuning: defaults, property list, binary document.
#include "game/pawn/adjust/rNeck.h"

#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/adjust/cNeck.h"

// Holds the look-at tuning as plain values that load from a binary document and are handed to a
// controller by applyTo. unload doubles as the source of defaults for the constructor and for
// load. A new value has to be added to unload, registerProperties, copyValues and, if the
// controller needs it, applyTo.
ZE_DTI_DEFINE(rNeck, cResource, 0, 0)

namespace {
constexpr u32 kNeckAttr = 22;
}  // namespace

rNeck::rNeck() {
  mAttr = kNeckAttr;
  // The fields have no initialisers, so this call is what gives them their first values.
  unload();
}

void rNeck::unload() {
  // Angles are in radians: 5 * pi / 180 = 0.0872665.
  mEyeLimitAngUp = 0.0872665f;      // 5 degrees
  mEyeLimitAngBottom = 0.1396263f;  // 8 degrees
  mEyeLimitAngWidth = 0.2617994f;   // 15 degrees
  mRangeNear = 100.0f;
  mRangeFar = 300.0f;
  mRateFast = 0.8f;
  mRateSlow = 0.65f;
  mbInfinitySearch = false;
  mbUseBodyInterp = false;
}

void rNeck::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mEyeLimitAngUp", ZeProperty::kF32, &mEyeLimitAngUp);
  list->addMember(this, "mEyeLimitAngBottom", ZeProperty::kF32, &mEyeLimitAngBottom);
  list->addMember(this, "mEyeLimitAngWidth", ZeProperty::kF32, &mEyeLimitAngWidth);
  list->addMember(this, "mRangeNear", ZeProperty::kF32, &mRangeNear);
  list->addMember(this, "mRangeFar", ZeProperty::kF32, &mRangeFar);
  list->addMember(this, "mRateFast", ZeProperty::kF32, &mRateFast);
  list->addMember(this, "mRateSlow", ZeProperty::kF32, &mRateSlow);
  list->addMember(this, "mbInfinitySearch", ZeProperty::kBool, &mbInfinitySearch);
  list->addMember(this, "mbUseBodyInterp", ZeProperty::kBool, &mbUseBodyInterp);
}

bool rNeck::load(ZeStream* stream) {
  // Starting from the defaults keeps values of an earlier load out; the second unload below
  // discards whatever a failed read had already set.
  unload();
  ZeObjectSerializer serializer;
  if (stream && serializer.loadBinary(stream, kTag, this) == this) return true;
  unload();
  return false;
}

bool rNeck::save(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene);
}

// Copies the tuning and not the base resource's state, such as mAttr. The XML form converts
// through this, so a value left out here would be saved as its default.
void rNeck::copyValues(const rNeck& o) {
  mEyeLimitAngUp = o.mEyeLimitAngUp;
  mEyeLimitAngBottom = o.mEyeLimitAngBottom;
  mEyeLimitAngWidth = o.mEyeLimitAngWidth;
  mRangeNear = o.mRangeNear;
  mRangeFar = o.mRangeFar;
  mRateFast = o.mRateFast;
  mRateSlow = o.mRateSlow;
  mbInfinitySearch = o.mbInfinitySearch;
  mbUseBodyInterp = o.mbUseBodyInterp;
}

void rNeck::applyTo(cNeck* neck) const {
  if (!neck) return;
  neck->mEyeLimitUp = {mEyeLimitAngUp, mEyeLimitAngWidth, 0.0f};
  neck->mEyeLimitBottom = {mEyeLimitAngBottom, mEyeLimitAngWidth, 0.0f};
  neck->mRangeFar = mRangeFar;
  neck->mRangeNear = mRangeNear;
  neck->FastRate = mRateFast;
  neck->SlowRate = mRateSlow;
  neck->mbInfiniteSearch = mbInfinitySearch;
  neck->mbBodySmoothing = mbUseBodyInterp;
}

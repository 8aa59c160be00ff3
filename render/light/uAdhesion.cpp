// The decal unit's record pool.
#include "render/light/uAdhesion.h"

// Hands out indices into a fixed array of records. A caller gets one from newAdhesion, which gives
// none until createPools has run, and passes it to the setters; these look it up through
// useRecord, so an index that is out of range or free is ignored.
ZE_DTI_DEFINE(uAdhesion, cUnit, 0, 0)

bool uAdhesion::createPools() {
  mbPools = true;
  return true;
}

s32 uAdhesion::newAdhesion() {
  if (!mbPools) return -1;
  for (s32 i = 0; i < kRecordNum; ++i)
    if (!mRecord[i].mbInUse) {
      // Resetting the whole record keeps the last decal's colour, textures and fade out of the new
      // one. The flag must be set afterwards, since the reset clears it.
      mRecord[i] = Record();
      mRecord[i].mbInUse = true;
      return i;
    }
  return -1;
}

uAdhesion::Record* uAdhesion::useRecord(s32 n) { return isRecord(n) && mRecord[n].mbInUse ? &mRecord[n] : nullptr; }

void uAdhesion::releaseRecord(s32 n) {
  if (isRecord(n)) mRecord[n].mbInUse = false;
}

void uAdhesion::setDecalUV(s32 n, const ZeVector4& uv) {
  if (Record* r = useRecord(n)) r->mUV = uv;
}

void uAdhesion::setTextures(s32 n, cResource* base, cResource* normal, cResource* mask) {
  if (Record* r = useRecord(n)) {
    r->mpTexture[0] = base;
    r->mpTexture[1] = normal;
    r->mpTexture[2] = mask;
  }
}

void uAdhesion::setDecalColor(s32 n, u32 color) {
  if (Record* r = useRecord(n)) r->mColor = color;
}

void uAdhesion::setDecalTexIndex(s32 n, s32 index) {
  if (Record* r = useRecord(n)) r->mTexIndex = index;
}

void uAdhesion::setParams(s32 n, const ZeMatrix& transform, f32 texScale, const f32 (&fade)[kFadeViewNum]) {
  Record* r = useRecord(n);
  if (!r) return;
  r->mTransform = transform;
  r->mTexScale = texScale;
  for (u32 v = 0; v < kFadeViewNum; ++v) r->mFade[v] = fade[v];
}

s32 uAdhesion::getUsedNum() const {
  s32 n = 0;
  for (const Record& r : mRecord) n += r.mbInUse ? 1 : 0;
  return n;
}

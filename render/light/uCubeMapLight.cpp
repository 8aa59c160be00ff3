// The cube-map lights: the held texture, the factor blocks and the three
// volume kinds.
#include "render/light/uCubeMapLight.h"

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"

// Adds ambient SH taken from three factor blocks, which setCubeMap fills once from the texture, so
// later edits to the factors take effect. At each set-up the volume kinds turn the query position
// into a strength and pass it to evaluateScaled, which multiplies the factors by strength and
// colour. The base kind uses a strength of 1.
ZE_DTI_DEFINE(uCubeMapLight, uLight, 0, 0)
ZE_DTI_DEFINE(uPointCubeMapLight, uCubeMapLight, 0, 0)
ZE_DTI_DEFINE(uCapsuleCubeMapLight, uCubeMapLight, 0, 0)
ZE_DTI_DEFINE(uCuboidCubeMapLight, uCubeMapLight, 0, 0)

uCubeMapLight::uCubeMapLight() {
  // Must not be kKindPoint, even for the sphere kind: the set-up casts lights of that kind to
  // uPointLight.
  mLightKind = kKindNone;
  mAttr = kAttrSH;
}

uCubeMapLight::~uCubeMapLight() { setCubeMap(nullptr); }

void uCubeMapLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uLight::registerProperties(list);
  list->addCustomAccessor<&uCubeMapLight::getCubeMap, &uCubeMapLight::setCubeMap>(this, "mpCubeMap", "resource",
                                                                                  0x80);
  list->addMarker(this, P::kGroup, "SH Factor", 0x02);
  list->addArray(this, "FactorR", P::kVector4, FactorR, 3u, 0x21);
  list->addArray(this, "FactorG", P::kVector4, FactorG, 3u, 0x21);
  list->addArray(this, "FactorB", P::kVector4, FactorB, 3u, 0x21);
  list->addMarker(this, P::kGroupEnd, "", 0x02);
}

void uCubeMapLight::setCubeMap(rTexture* texture) {
  // Setting the held texture again leaves edited factors alone and avoids releasing what may be
  // its last reference.
  if (texture == mpCubeMap) return;
  if (mpCubeMap) {
    mpCubeMap->release();
    mpCubeMap = nullptr;
  }
  mpCubeMap = texture;
  if (!texture) return;
  texture->addRef();
  ZeVector4* blocks[3] = {FactorR, FactorG, FactorB};
  for (u32 c = 0; c < 3; ++c) {
    f32* f = &blocks[c][0].x;
    // The texture packs nine floats per channel, while a block has room for twelve. For green (c =
    // 1), k = 4 reads mCubeBlock[13] and writes FactorG[1].x.
    for (u32 k = 0; k < 9; ++k) f[k] = texture->mCubeBlock[c * 9 + k];
  }
}

bool uCubeMapLight::evaluateSH(const ZeVector3&, f32* sample) { return evaluateScaled(1.0f, sample); }

bool uCubeMapLight::evaluateScaled(f32 strength, f32* sample) {
  if (!mpCubeMap) return false;
  const ZeVector4* blocks[3] = {FactorR, FactorG, FactorB};
  const f32 lanes[3] = {mColor.x * strength, mColor.y * strength, mColor.z * strength};
  for (u32 c = 0; c < 3; ++c) {
    const f32* f = &blocks[c][0].x;
    f32* out = sample + c * sLight::kShBlock;
    // Copies all twelve floats, though the set-up sums only the first nine of each block.
    for (u32 k = 0; k < sLight::kShBlock; ++k) out[k] = f[k] * lanes[c];
  }
  return true;
}

// ---- Sphere

void uPointCubeMapLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uCubeMapLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPos", P::kVector3, &mPos);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

// The fourth component carries the radius.
bool uPointCubeMapLight::getPosition(ZeVector3* sphere) {
  *sphere = ZeVector3(mPos.x, mPos.y, mPos.z, mEnd);
  return true;
}

bool uPointCubeMapLight::evaluateSH(const ZeVector3& point, f32* sample) {
  const f32 d = (mPos - point).length();
  // The set-up runs the volume tests only for lights with kAttrBounded, and never for point
  // queries, so the range has to be checked here too.
  if (d > mEnd) return false;
  return evaluateScaled(rangeStrength(d, mStart, mEnd), sample);
}

bool uPointCubeMapLight::intersectsBox(const ZeAABB& box) { return cLightVolume::rangeCubeTouchesBox(mPos, mEnd, box); }

bool uPointCubeMapLight::containsPoint(const ZeSphere& sphere) {
  return cLightVolume::rangeTouchesSphere(mPos, mEnd, sphere);
}

// ---- Capsule

void uCapsuleCubeMapLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uCubeMapLight::registerProperties(list);
  list->addMarker(this, P::kGroup, "Coord", 0x06);
  list->addMember(this, "mPosA", P::kVector3, &mPosA);
  list->addMember(this, "mPosB", P::kVector3, &mPosB);
  list->addMarker(this, P::kGroup, "Attenuation", 0x06);
  list->addMember(this, "mStart", P::kF32, &mStart);
  list->addMember(this, "mEnd", P::kF32, &mEnd);
}

bool uCapsuleCubeMapLight::getPosition(ZeVector3* sphere) {
  *sphere = cLightVolume::capsuleSphere(mPosA, mPosB, mEnd);
  return true;
}

bool uCapsuleCubeMapLight::evaluateSH(const ZeVector3& point, f32* sample) {
  f32 a;
  // On false the strength is not read, and the light adds nothing to the draw.
  if (!cLightVolume::capsuleStrength(mPosA, mPosB, mStart, mEnd, point, &a)) return false;
  return evaluateScaled(a, sample);
}

// ---- Box

void uCuboidCubeMapLight::registerProperties(ZePropertyList* list) {
  uCubeMapLight::registerProperties(list);
  registerBoxProperties(this, list);
}

bool uCuboidCubeMapLight::getPosition(ZeVector3* sphere) {
  *sphere = boxSphere();
  return true;
}

bool uCuboidCubeMapLight::evaluateSH(const ZeVector3& point, f32* sample) {
  // No early exit, unlike the sphere and capsule: a point outside costs a full evaluation at
  // strength 0.
  return evaluateScaled(boxStrength(point), sample);
}

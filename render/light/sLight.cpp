// The light registry: registration, the per-draw lighting set-up and the SH
// packing.
#include "render/light/sLight.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "render/light/sLightSetup.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "render/light/uSpotLight.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

// Keeps the tables of lights and shadow lights and turns them into shader parameters for a draw.
// Registration changes a table and its count together under the lock. A set-up asked for by box,
// sphere or point becomes one query with a kind and a centre, which lightsetup::run answers from
// the registry. The lightsetup functions here pack a light into a fixed record and upload the
// collected records with their enable flags. The spherical-harmonics packing stands apart and uses
// no registered light.
ZE_DTI_DEFINE(sLight, cSystem, 0, 0)

sLight* sLight::spInstance = nullptr;
std::atomic<u32> sLight::sUnregisteredNum{0};

namespace {

constexpr f32 kLightDegToRad = 0.017453292f;
// The infinite light's "position": far enough along its direction that every
// scene point sees it from that direction.
constexpr f32 kLightInfiniteDistance = 5.0e9f;
// One bit for each of the 16 groups. darkestOf uses the bit number as an index, so the mask also
// keeps it within 16 channels.
constexpr u32 kLightShadowChannels = 0xFFFF;

// √π, from the single-precision π, once at start-up.
const f32 kLightSqrtPi = std::sqrt(3.1415927f);

const sLight::GroupName kLightGroupNames[sLight::kGroupCount] = {
    {"GROUP_0", 1u << 0},   {"GROUP_1", 1u << 1},   {"GROUP_2", 1u << 2},   {"GROUP_3", 1u << 3},
    {"GROUP_4", 1u << 4},   {"GROUP_5", 1u << 5},   {"GROUP_6", 1u << 6},   {"GROUP_7", 1u << 7},
    {"GROUP_8", 1u << 8},   {"GROUP_9", 1u << 9},   {"GROUP_10", 1u << 10}, {"GROUP_11", 1u << 11},
    {"GROUP_12", 1u << 12}, {"GROUP_13", 1u << 13}, {"GROUP_14", 1u << 14}, {"GROUP_15", 1u << 15},
};

// These are the addresses of the ids, so an id is read when the flag is written and not when this
// table is built.
const u32* const kLightEnableIds[sLight::kSlotMax] = {&gQdLightEnable0, &gQdLightEnable1, &gQdLightEnable2,
                                                      &gQdLightEnable3};
const u32* const kLightSimpleEnableIds[sLight::kSlotMax] = {&gQdSimpleLightEnable0, &gQdSimpleLightEnable1,
                                                            &gQdSimpleLightEnable2, &gQdSimpleLightEnable3};

// The cone's edge factor: 1 / (cos inner half angle - cos outer half angle).
// A cone without a soft edge gets a steep finite slope: a hard edge.
f32 lightConeReciprocal(f32 outerCos, f32 innerCos) {
  constexpr f32 kHardEdge = 1.0e6f;
  const f32 width = innerCos - outerCos;
  // Multiplying first avoids a division by 0. A 60 degree cone with a spread of 10 has cosines
  // 0.8660 and 0.9063, so the factor is about 24.8; a spread of 0 gives the steep 1.0e6.
  return std::fabs(width) * kHardEdge > 1.0f ? 1.0f / width : kHardEdge;
}

}  // namespace

namespace lightsetup {

f32 darkestOf(const f32* shadow, u32 group) {
  f32 e = 0.0f;
  // Each round clears the lowest set bit, so only the group's channels are visited: 0b1010 reads
  // channels 1 and 3. A larger value is darker, and a group without channels gives 0.
  for (u32 bits = group & kLightShadowChannels; bits; bits &= bits - 1) {
    const f32 s = shadow[std::countr_zero(bits)];
    if (s > e) e = s;
  }
  return e;
}

// Fills 16 floats, four vectors: colour and range start, position and range reciprocal, direction,
// then the cone terms with the diffuse value. The colour comes from the caller rather than from
// the light. For a kind with no such record it returns false and leaves `out` as it was.
bool perPixelRecord(const uLight& light, const ZeVector3& c, f32* out, bool spotMapIsSpot) {
  const f32 diffuse = light.mColor.w;
  switch (light.mLightKind) {
    case uLight::kKindInfinite: {
      const ZeVector3& d = static_cast<const uInfiniteLight&>(light).mDir;
      put(out, c.x, c.y, c.z, 0.0f);
      // At 5.0e9 units a scene point 10000 units off turns the direction by only about 0.000002
      // radians. The range start and reciprocal are both 0, as this light has no range.
      put(out + 4, d.x * kLightInfiniteDistance, d.y * kLightInfiniteDistance, d.z * kLightInfiniteDistance, 0.0f);
      put(out + 8, -d.x, -d.y, -d.z, 0.0f);
      // The last component is 1 for the kinds without a cone, here and for the point light, and 0
      // for a spot.
      put(out + 12, 0.0f, 0.0f, diffuse, 1.0f);
      return true;
    }
    case uLight::kKindPoint: {
      const auto& p = static_cast<const uPointLight&>(light);
      put(out, c.x, c.y, c.z, p.mStart);
      put(out + 4, p.mWorldPos.x, p.mWorldPos.y, p.mWorldPos.z, uLight::rangeReciprocal(p.mStart, p.mEnd));
      put(out + 8, 0.0f, 0.0f, 0.0f, 1.0f);
      put(out + 12, 0.0f, 0.0f, diffuse, 1.0f);
      return true;
    }
    case uLight::kKindSpotMap:
      // A spot map takes the plain spot record only when the caller asks for it; the shared case
      // then reads it as a uSpotLight, so that kind must derive from it.
      if (!spotMapIsSpot) return false;
      [[fallthrough]];
    case uLight::kKindSpot: {
      const auto& s = static_cast<const uSpotLight&>(light);
      // mCone is the full angle in degrees, hence the half. mSpread is taken off the full angle
      // too, so a spread of 10 moves the inner edge in by 5 degrees.
      const f32 outer = std::cos(s.mCone * kLightDegToRad * 0.5f);
      const f32 inner = std::cos((s.mCone - s.mSpread) * kLightDegToRad * 0.5f);
      put(out, c.x, c.y, c.z, s.mStart);
      put(out + 4, s.mWorldPos.x, s.mWorldPos.y, s.mWorldPos.z, uLight::rangeReciprocal(s.mStart, s.mEnd));
      put(out + 8, s.mWorldDir.x, s.mWorldDir.y, s.mWorldDir.z, 1.0f);
      put(out + 12, outer, lightConeReciprocal(outer, inner), diffuse, 0.0f);
      return true;
    }
    default:
      return false;
  }
}

void writePerPixel(cTrans* context, const Records& r) {
  // Every slot's flag is written, including the unused ones, so that a light enabled for an
  // earlier draw does not stay on. Two records give 1, 1, 0, 0.
  for (u32 n = 0; n < sLight::kSlotMax; ++n)
    context->setParam(*kLightEnableIds[n], cTrans::Param::ofU32(n < r.mPerPixelNum));
  if (r.mPerPixelNum) {
    // Four vectors for each record, the layout perPixelRecord fills. With no records the old array
    // contents may stay, since all the flags are off.
    context->setArray(gQdLightParam, r.mPerPixel, 4 * r.mPerPixelNum);
    context->setArray(gQdPerPixelLightMaskEffect, r.mPerPixelMask, r.mPerPixelNum);
  }
}

void writeSimple(cTrans* context, const Records& r) {
  for (u32 n = 0; n < sLight::kSlotMax; ++n)
    context->setParam(*kLightSimpleEnableIds[n], cTrans::Param::ofU32(n < r.mSimpleNum));
  if (r.mSimpleNum) {
    // A simple record is two vectors long, so the count differs from the per-pixel upload.
    context->setArray(gQdLightSimple, r.mSimple, 2 * r.mSimpleNum);
    context->setArray(gQdSimpleLightMaskEffect, r.mSimpleMask, r.mSimpleNum);
  }
}

}  // namespace lightsetup

sLight::sLight() { spInstance = this; }

sLight::~sLight() {
  // The registry does not own the lights: it drops its pointers and deletes nothing.
  std::memset(mpLight, 0, sizeof mpLight);
  mLightNum = 0;
  // A newer registry may have taken over spInstance in its constructor; destroying the older one
  // must not clear that.
  if (spInstance == this) spInstance = nullptr;
}

// ---- Registration

namespace {

// The table is not searched first, so a unit added twice takes two places and needs two removals.
template <class T>
bool lightTableAdd(T** table, u32& count, T* unit, std::atomic<u32>& refused) {
  if (count >= sLight::kLightMax) {
    // Relaxed order is enough because the number is a tally that guards no other data.
    refused.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  table[count++] = unit;
  return true;
}

template <class T>
bool lightTableRemove(T** table, u32& count, T* unit) {
  for (u32 i = 0; i < count; ++i) {
    if (table[i] != unit) continue;
    // The last entry fills the gap, so removal does not keep the order: taking B from A, B, C, D
    // leaves A, D, C. If the unit is itself the last, it is copied onto itself and then cleared.
    table[i] = table[--count];
    table[count] = nullptr;
    return true;
  }
  // A unit the full table refused ends up here when it is removed, which does no harm to the other
  // entries.
  return false;
}

}  // namespace

bool sLight::addLight(uLight* light) {
  Lock guard = lock();
  return lightTableAdd(mpLight, mLightNum, light, mRefusedNum);
}

bool sLight::removeLight(uLight* light) {
  Lock guard = lock();
  return lightTableRemove(mpLight, mLightNum, light);
}

bool sLight::addShadowLight(uShadowLight* shadowLight) {
  Lock guard = lock();
  return lightTableAdd(mpShadowLight, mShadowLightNum, shadowLight, mRefusedNum);
}

bool sLight::removeShadowLight(uShadowLight* shadowLight) {
  Lock guard = lock();
  return lightTableRemove(mpShadowLight, mShadowLightNum, shadowLight);
}

void sLight::clearLights() {
  // Only the light table is emptied; the shadow lights stay registered.
  std::memset(mpLight, 0, sizeof mpLight);
  mLightNum = 0;
}

// ---- Properties and groups

void sLight::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Light", 0x06);
  // The null setter makes the array read-only on the property page, and its length comes from the
  // count accessor.
  list->addArrayAccessor<&sLight::getLightObject, nullptr, &sLight::getLightNumValue>(this, "mpLight",
                                                                                      P::kClassRef);
  list->addArrayAccessor<&sLight::getShadowLightObject, nullptr, &sLight::getShadowLightNumValue>(
      this, "mpShadowLight", P::kClassRef);
}

ZeObject* sLight::getLightObject(u32 n) { return getLight(n); }
ZeObject* sLight::getShadowLightObject(u32 n) { return getShadowLight(n); }

const sLight::GroupName* sLight::getGroupNames() { return kLightGroupNames; }
u32 sLight::getGroupCount() { return kGroupCount; }

// ---- Set-up

bool sLight::isDrawable(const cUnit* unit, u32 viewportNo) {
  // The unit's own draw bit, its move line and its viewport mask must all agree. A unit on no
  // line, or on a line that cannot be looked up, is not held back by the second test.
  if (!unit->isDraw()) return false;
  const u32 line = unit->getMoveLine();
  if (line != cUnit::kNoLine) {
    sUnit* units = sUnit::get();
    const sUnit::MoveLine* l = units ? units->getLine(line) : nullptr;
    if (l && !l->isTrans()) return false;
  }
  // The range test comes first because it also bounds the shift. Viewport 2 tests bit 0x4;
  // viewport 8 and above are never drawable.
  return viewportNo < 8 && (unit->getTransView() & (1u << viewportNo));
}

void sLight::setupLightingForBox(cTrans* context, const ZeAABB& box, u32 groupMask, u32 flags, cUnit* unit) {
  const ZeVector3 centre((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                         (box.min.z + box.max.z) * 0.5f, 0.0f);
  // The query kind says which shape counts; the other one is an empty filler, here and in the two
  // functions below.
  setupLighting(context, kQueryBox, centre, ZeSphere(), box, groupMask, flags, unit);
}

void sLight::setupLightingForPoint(cTrans* context, const ZeSphere& sphere, u32 groupMask, u32 flags,
                                   cUnit* unit) {
  const ZeVector3 centre(sphere.c.x, sphere.c.y, sphere.c.z);
  setupLighting(context, kQuerySphere, centre, sphere, ZeAABB::kZero, groupMask, flags, unit);
}

void sLight::setupLightingAt(cTrans* context, const ZeVector3& position, u32 groupMask, u32 flags,
                             cUnit* unit) {
  setupLighting(context, kQueryPoint, position, ZeSphere(), ZeAABB::kZero, groupMask, flags, unit);
}

void sLight::setupLighting(cTrans* context, u32 queryKind, const ZeVector3& position, const ZeSphere& sphere,
                           const ZeAABB& box, u32 groupMask, u32 flags, cUnit*) {
  lightsetup::PlainRules rules;
  lightsetup::run(*this, rules, context, queryKind, position, sphere, box, groupMask, flags);
}

void sLight::collectShadowMaxima(u32 viewportNo, u32 queryKind, const ZeVector3& position,
                                 const ZeSphere& sphere, const ZeAABB& box, u32 groupMask,
                                 f32* maxima) const {
  // The same rule type as in setupLighting, but no context is passed: the result goes to the
  // caller's `maxima`.
  lightsetup::PlainRules rules;
  lightsetup::collectShadows(*this, rules, viewportNo, queryKind, position, sphere, box, groupMask, maxima);
}

// Packs nine coefficients for each colour channel into seven vectors, with the basis constants
// multiplied in, so that the shader is left with dot products on the normal.
void sLight::packShCoefficients(cTrans* context, const f32* R, const f32* G, const f32* B) {
  if (!context) return;
  const f32 s = kLightSqrtPi;
  const f32 c0 = 1.0f / (2.0f * s);
  const f32 c1 = std::sqrt(3.0f) / (3.0f * s);
  const f32 c2 = std::sqrt(15.0f) / (8.0f * s);
  const f32 c3 = std::sqrt(5.0f) / (16.0f * s);
  const f32 c4 = c2 * 0.5f;
  const f32* channel[3] = {R, G, B};
  ZeVector4 out[7];
  for (int k = 0; k < 3; ++k) {
    const f32* x = channel[k];
    // Coefficients 3, 1 and 2 belong to x, y and z, hence the reordering. Coefficient 6 stands for
    // 3z² - 1: its constant part, -c3, joins the constant term here and its z² part, 3 * c3, goes
    // into the next vector.
    out[k] = {-c1 * x[3], -c1 * x[1], c1 * x[2], c0 * x[0] - c3 * x[6]};
    out[3 + k] = {c2 * x[4], -c2 * x[5], 3.0f * c3 * x[6], -c2 * x[7]};
  }
  // One coefficient is left in each channel, the one for x² - y², so the three share a vector and
  // w is filled with 1.
  out[6] = {c4 * R[8], c4 * G[8], c4 * B[8], 1.0f};
  context->setArray(gQdSHc, out, 7);
}

// The pawn's adhesion decal: placement, the entry's envelope and its record.
#include "game/pawn/work/cAdhesion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/decal/uAdhesion.h"
#include "render/resource/rTexture.h"

// Keeps one stain on a pawn: it turns a world contact into a position and direction local to the
// pawn or one of its joints, and projects a decal from there. placeAt checks the hit and picks the
// frame, then startEntry takes a record in the decal unit. update ages the entry and writeDecal
// rebuilds the projection from the frame's current matrix, which makes the stain follow the pawn.
// An mDecalIndex of -1 means idle, and the decal unit is made on demand and deleted once the entry
// ends.
ZE_DTI_DEFINE(cAdhesion, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAdhesion::AdhInfo, AdhesionParam, 0, 0)

namespace adhesion {

constexpr f32 kTwoPi = 6.283185307179586f;
constexpr f32 kDecalBack = 100.0f;     // the decal's origin lies this far back along its direction
constexpr f32 kTexScaleBase = 2.5f;    // texture scale = this / size
constexpr u32 kAlphaBelowEnds = 4;     // an alpha byte below this ends the entry
constexpr u32 kParamGroupNum = rAdhesion::kGroupNum;

u32 alphaOf(u32 color) { return color >> 24; }
// The limit matters because 256 shifted by 24 would drop out of the word and leave alpha 0.
u32 withAlpha(u32 color, u32 alpha) { return (color & 0x00FFFFFFu) | (std::min<u32>(alpha, 255) << 24); }

// A world direction into a rigid frame: against each axis row.
ZeVector3 toLocalDir(const ZeVector3& d, const ZeMatrix& m) {
  // Dotting with the rows undoes the rotation only while they are unit length and at right angles;
  // a scaled matrix would give wrong lengths.
  auto dot = [&](const ZeVector4& row) { return d.x * row.x + d.y * row.y + d.z * row.z; };
  return ZeVector3(dot(m.m[0]), dot(m.m[1]), dot(m.m[2]));
}
// A world point into a rigid frame: its offset from the translation.
ZeVector3 toLocal(const ZeVector3& p, const ZeMatrix& m) {
  return toLocalDir(ZeVector3(p.x - m.m[3].x, p.y - m.m[3].y, p.z - m.m[3].z), m);
}

// Left squared to spare a square root; compare it with a squared reach.
f32 distSq(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace adhesion

using namespace adhesion;

cAdhesion::~cAdhesion() {
  // The record goes back while its unit still exists, so this must come before the delete.
  stopEntry(0);
  deleteDecalUnit();
}

void cAdhesion::setOwner(uPawn* owner) { mpOwner = owner; }

uPawn* cAdhesion::getOwner() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<uPawn>() : nullptr;
}

void cAdhesion::deleteDecalUnit() {
  delete mpDecal;
  // The null makes update and draw skip the unit and tells startEntry to make a new one.
  mpDecal = nullptr;
}

bool cAdhesion::placeAt(const ZeVector3& point, uPawn* pawn, u32 hitterId) {
  // A running stain is never replaced; new contacts are ignored until it ends.
  if (!pawn || isRunning()) return false;
  if (((hitterId >> 8) & 0xFF) != kHitterStains) return false;
  const rAdhesion* resource = pawn->mAdhesionResource.getAs<rAdhesion>();
  const u32 group = hitterId & 0xFF;
  // Id 0x00030102 reads as group 2, stain byte 1 and bit 3, so the parameter is looked up with
  // group 2 and mask 8. Both numbers are range-checked before the lookup.
  const u32 bitNo = (hitterId >> 16) & 0xFF;
  if (!resource || group >= kParamGroupNum || bitNo >= rAdhesion::kBitNum) return false;
  const AdhesionParam* param = resource->getParam(group, 1u << bitNo);
  if (!param) return false;
  s32 joint = -1;
  // A character with no joint in reach gets no stain. Other pawns keep joint -1 and use their own
  // world matrix.
  if (pawn->isKindOf(&uCharacter::DTI) && !pickJoint(point, pawn, &joint)) return false;
  setOwner(pawn);
  const ZeMatrix& frame = joint >= 0 ? pawn->mJoint[joint].mWorldMat : pawn->mWorldMat;
  const ZeVector3 centre = pawn->getCenterPos();
  ZeVector3 dir = point - centre;
  const f32 len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // A contact exactly on the centre has no direction to normalise, so straight down is used
  // instead of dividing by zero.
  dir = len > 0.0f ? dir * (-1.0f / len) : ZeVector3(0, -1, 0);  // from the contact into the pawn
  if (!startEntry(toLocalDir(dir, frame), toLocal(point, frame), param)) return false;
  // Set after startEntry, which resets the joint to -1 and overwrites the size and alpha as well.
  mEntry.mJoint = joint;
  // Size, rotation and intensity vary from placement to placement.
  const f32 sizeDraw = ZeRandom::nextFloat();
  const f32 rotationDraw = ZeRandom::nextFloat();
  const f32 intensityDraw = ZeRandom::nextFloat();
  // A draw of 0 gives 0.75 of the base size, 0.5 gives the base size itself.
  mEntry.mSize = param->BaseSize.mStart * (0.75f + 0.5f * sizeDraw);
  mEntry.RotY.mStart = param->RotY.mStart + adhesion::kTwoPi * rotationDraw;
  mEntry.mAlpha =
      u16(std::clamp(255.0f * param->Intensity.mStart * (0.5f + 0.5f * intensityDraw), 0.0f, 255.0f));
  return true;
}

bool cAdhesion::pickJoint(const ZeVector3& point, uPawn* pawn, s32* joint) const {
  std::vector<s32> near;
  for (u32 i = 0; i < pawn->mJointNum; ++i) {
    const ZeVector4& t = pawn->mJoint[i].mWorldMat.m[3];
    if (distSq(point, ZeVector3(t.x, t.y, t.z)) <= kJointReach * kJointReach) near.push_back(s32(i));
  }
  if (near.empty()) return false;
  // Any joint in reach may be picked, not just the nearest. With 3 joints a draw of 0.5 gives
  // index 1; the limit keeps a draw of 1 inside the list.
  const f32 draw = ZeRandom::nextFloat();
  *joint = near[std::min<size_t>(size_t(draw * f32(near.size())), near.size() - 1)];
  return true;
}

bool cAdhesion::startEntry(const ZeVector3& direction, const ZeVector3& position, const AdhesionParam* param) {
  if (!param) return false;
  // Returns the old record before its index is lost, and leaves the entry idle if a step below
  // fails.
  stopEntry(0);
  mEntry.Color = param->Color;
  mEntry.UseAreaHitColor = param->UseAreaHitColor;
  mEntry.mColorCorrectType = param->mColorCorrectType;
  mEntry.mAppear = param->mAppear;
  mEntry.mKeep = param->mKeep;
  mEntry.mVanish = param->mVanish;
  mEntry.BaseSize = param->BaseSize;
  mEntry.mSize = param->BaseSize.mStart;
  mEntry.mAlpha = u16(alphaOf(param->Color));
  mEntry.mDir = direction;
  mEntry.mContactPos = position;
  mEntry.mJoint = -1;
  mEntry.mElapsed = 0.0f;
  if (!mpDecal) {
    mpDecal = new uAdhesion(getOwner());
    // A unit without its pools is thrown away, so the next start tries again from nothing.
    if (!mpDecal || !mpDecal->createPools(1, 1, 1)) return deleteDecalUnit(), false;
  }
  const s32 n = mpDecal->newAdhesion();
  // The entry stays idle but the unit is kept; the next start reuses it, or the next update
  // deletes it.
  if (n < 0) return false;
  // Must be stored before writeDecal, which takes its record number from the entry.
  mEntry.mDecalIndex = n;
  mpDecal->setDecalUV(n, 0.0f, 0.0f, 1.0f, 1.0f);  // the whole pattern
  writeDecal();
  // A map that is absent or not a texture is passed on as null.
  auto texture = [](cResource* r) { return r ? r->castTo<rTexture>() : nullptr; };
  mpDecal->setTextures(n, texture(param->getBaseMap()), texture(param->getNormalMap()), texture(param->getMaskMap()));
  mpDecal->setDecalColor(n, mEntry.Color);
  mpDecal->setIntensity(n, mEntry.mAlpha);
  mpDecal->setParams(n, 0.0f, 1, 16.0f, 0.0f, 0.0f);
  mpDecal->addLink(n, -1);
  return true;
}

s32 cAdhesion::stopEntry(s32 n) {
  // Stopping an idle entry changes nothing, so callers need not check first.
  if (n != 0 || !isRunning()) return -1;
  if (mpDecal) mpDecal->releaseAdhesion(mEntry.mDecalIndex);
  mEntry.mDecalIndex = -1;
  mEntry.mElapsed = 0.0f;
  return 0;
}

// Appear time 0 or less counts as reached, vanish time 0 or less ends the
// entry once the keep time is over; the result never leaves 0 ... 1.
f32 cAdhesion::envelope() const {
  const f32 t = mEntry.mElapsed;
  const f32 appear = mEntry.mAppear, keep = mEntry.mKeep, vanish = mEntry.mVanish;
  // With appear 2, keep 3 and vanish 4, time 1 gives 0.5, time 5 still gives 1, time 7 gives 0.5
  // and time 9 gives 0.
  f32 e = (appear > 0.0f && t < appear) ? t / appear : 1.0f;
  if (t > std::max(appear, 0.0f) + keep) e = vanish > 0.0f ? 1.0f - (t - std::max(appear, 0.0f) - keep) / vanish : 0.0f;
  return std::clamp(e, 0.0f, 1.0f);
}

void cAdhesion::update() {
  if (!mpDecal) return;
  // Ending also deletes the unit, so an idle stain costs nothing until the next placement.
  if (alphaOf(mEntry.Color) < kAlphaBelowEnds || !isRunning()) {
    stopEntry(0);
    deleteDecalUnit();
    return;
  }
  uPawn* owner = getOwner();
  takeAreaColor(owner);
  // Time runs at the owner's own rate and stands still once the owner is gone.
  mEntry.mElapsed += owner ? owner->getDeltaTime() : 0.0f;
  if (mEntry.mElapsed <= 0.0f) return;
  const f32 e = envelope();
  if (mEntry.UseAreaHitColor) {
    const AHEffectColor& area = mEntry.mAreaColor;
    u32 color = mEntry.Color;
    for (u32 shift : {0u, 8u, 16u}) {
      // Red, green and blue move towards the area colour by R, and the alpha byte is left alone. A
      // channel of 200 with area value 100 and R 0.25 becomes 175.
      const f32 c = f32((color >> shift) & 0xFF) * (1.0f - area.R) + f32((area.Color >> shift) & 0xFF) * area.R;
      color = (color & ~(0xFFu << shift)) | (u32(std::clamp(c, 0.0f, 255.0f)) << shift);
    }
    mEntry.Color = color;
    mEntry.mAlpha = u16(std::clamp((1.0f - area.R2) * f32(mEntry.mAlpha) + 255.0f * area.Intensity * area.R2, 0.0f, 255.0f));
  }
  mEntry.Color = withAlpha(mEntry.Color, u32(f32(alphaOf(mEntry.Color)) * e));
  writeDecal();
}

void cAdhesion::takeAreaColor(const uPawn* owner) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !owner) return;
  AHEffectColor found;
  // When no colour is found, the last one taken stays in the entry.
  if (effects->findAreaHitColor(owner->mPos, s32(mEntry.mColorCorrectType), &found)) {
    mEntry.mAreaColor.Color = found.Color;
    mEntry.mAreaColor.R = found.R;
    mEntry.mAreaColor.Intensity = found.Intensity;
    mEntry.mAreaColor.R2 = found.R2;
  }
}

void cAdhesion::draw(cTrans* context) {
  if (mpDecal && context) mpDecal->draw(context);
}

void cAdhesion::writeDecal() {
  // Needs a running entry and an existing decal unit; neither is checked here.
  const s32 n = mEntry.mDecalIndex;
  mpDecal->setDecalColor(n, mEntry.Color);
  mpDecal->setIntensity(n, mEntry.mAlpha);
  uPawn* owner = getOwner();
  // The projection looks from 100 back along the direction onto the contact.
  ZeVector3 target = mEntry.mContactPos;
  ZeVector3 eye = mEntry.mContactPos - mEntry.mDir * kDecalBack;
  ZeVector3 up = mEntry.mUp;
  if (owner) {
    // A joint index the pawn no longer has falls back to the pawn's own matrix.
    const bool onJoint = mEntry.mJoint >= 0 && u32(mEntry.mJoint) < owner->mJointNum;
    const ZeMatrix& frame = onJoint ? owner->mJoint[mEntry.mJoint].mWorldMat : owner->mWorldMat;
    target = frame.transformPoint(target);
    eye = frame.transformPoint(eye);
    up = frame.transformVector(up);
  }
  // An up along the direction would leave the look-at without a frame.
  const ZeVector3 dir = target - eye;
  // The test compares the squared sine of the angle with 1e-6, so it catches angles below about
  // 0.06 degrees. A direction straight down with the default up is such a case, and the X axis
  // steps in.
  if (dir.cross(up).lengthSq() <= 1e-6f * dir.lengthSq() * up.lengthSq()) up = ZeVector3(1, 0, 0);
  // Size 5 gives scale 0.5: a larger stain needs a smaller texture scale. Size 0 gives 0 instead
  // of a division by zero.
  const f32 scale = mEntry.mSize > 0.0f ? kTexScaleBase / mEntry.mSize : 0.0f;
  ZeMatrix proj;
  proj.m[0].x = scale;
  proj.m[1].y = scale;
  mpDecal->setProjection(n, eye, target, up, proj);
  // The decal fades with its owner in both views: an owner value of 0.25 gives that pass alpha
  // 0.75.
  if (owner)
    for (u32 v = 0; v < 2; ++v) mpDecal->setPassAlpha(n, v, 1.0f - owner->mViewValue[v][uPawn::kValueLO]);
}

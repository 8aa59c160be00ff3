// Draw types 5 and 23: each particle of type 5 draws one primitive of its
// entry's model, placed by its own matrix (optionally turned to the camera
// and pushed along the line from it), with its own colour, brightness,
// render state and texture offset. Type 23 adds the distance fade.
#include <cmath>
#include <cstring>

#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"

namespace effectdraw {

namespace {

// The particle block's model word (the matrix codes, the camera facing in
// bits 8-11), the draw flags' own-offset and camera-offset bits, and the
// camera offset.
constexpr u32 kModelWord = 240, kCameraOffset = 280;
constexpr u32 kOwnTextureOffset = 0x10, kAwayFromCamera = 0x10000;
constexpr f32 kZeroOffset[2] = {0.0f, 0.0f};

// Default target of gModelDraw below. drawModels calls through that pointer, so a replacement
// needs this same argument list and takes over the draw of each particle that gets that far.
bool drawPrimitive(sPrim::Context* batch, const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                   const sPrim::Param& state, u32 pattern, f32 shaderWeight, const f32 uvOffset[2]) {
  return batch->drawModelPrimitive(world, primitive, colour, intensity, state, pattern, shaderWeight, uvOffset);
}

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
// Key b is read only when lerp is set. Otherwise key a is returned exactly, with no rounding from
// a blend at t = 0.
ZeVector3 keyVector(const f32 a[3], const f32 b[3], bool lerp, f32 t) {
  return lerp ? ZeVector3(mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)) : ZeVector3(a[0], a[1], a[2]);
}

// The resource slot can hold an animation or a model, so the kind is checked before the
// static_cast. Null comes back for a group without resources, an empty slot or another kind, and
// drawModels then draws nothing.
const rModel* modelOf(const uEffectVFR::Group& group) {
  const cResource* res = group.mpResources ? group.mpResources->mpAnimOrModel : nullptr;
  return res && res->isKindOf(&rModel::DTI) ? static_cast<const rModel*>(res) : nullptr;
}

}  // namespace

void drawModels(uEffectVFR& unit, cTrans* context, uEffectVFR::Group& group, bool lerp, bool faded, f32 owner) {
  // A model without materials has nothing to draw with.
  const rModel* model = modelOf(group);
  // The camera offset is the furthest field read here, so room for 284 bytes also covers the model
  // word at 240. begin() tests only for its own minimum size, which is why this check is separate.
  if (!model || model->mMaterial.empty() || group.mParticleRoom < kCameraOffset + 4) return;
  DrawPass pass;
  pass.mOwnerFade = owner;
  // Keeps the owner's fade out of what particleFade returns when there is a fade record. The
  // colour step below passes the owner's fade on separately, so leaving this unset would count it
  // twice.
  pass.mbMeshFade = true;
  // Passed as untextured because the model's material is bound below in place of the group's
  // texture set.
  if (!pass.begin(unit, context, group, false, lerp, faded)) return;
  const ZeVector4& emitter = group.mMatrix.m[3];
  pass.mpBatch->bindEffectMaterial(const_cast<rModel*>(model), group.mTextureRef,
                                   ZeVector4(emitter.x, emitter.y, emitter.z, 1.0f), 0);
  u32 word;
  f32 cameraOffset;
  std::memcpy(&word, pass.mpBlock + kModelWord, sizeof word);
  std::memcpy(&cameraOffset, pass.mpBlock + kCameraOffset, sizeof cameraOffset);
  // Three four-bit codes from the low end of the word: 0x321 gives order 1, facing 2 and camera 3.
  const u32 order = word & 0xF, facing = (word >> 4) & 0xF, camera = (word >> 8) & 0xF;
  ZeMatrix view = context->mpState->mViewI;
  if (camera || faded) uEffectVFR::lockMatrixAxis(camera, &view);
  // Taken from the context's own matrix and not from the copy, whose axes may just have been
  // locked.
  const ZeVector4 eye = context->mpState->mViewI.m[3];
  const f32 t = pass.mT;
  for (auto* h = group.mpLiveHead; h; h = h->mpNext) {
    if (pass.skips(*h) || group.mRecordSize < sizeof(uEffectVFR::ModelParticle)) continue;
    auto& p = *static_cast<uEffectVFR::ModelParticle*>(h);
    // A particle holds two key slots, 0 and 1. The drawn one is a, and flipping the lowest bit
    // gives the slot it blends toward.
    const u32 a = drawnSlot(*h), b = a ^ 1;
    const ZeVector3 position = lerp ? p.mPos[a] + (p.mPos[b] - p.mPos[a]) * t : p.mPos[a];
    f32 fade = 1.0f;
    if (!pass.particleFade(reinterpret_cast<u8*>(h), position, &fade)) continue;
    const f32 size = lerp ? mix(p.mSize[a], p.mSize[b], t) : p.mSize[a];
    // The single size multiplies all three axis scales, so size 2 with scales (1, 1, 3) gives (2,
    // 2, 6).
    const ZeVector3 scale = keyVector(p.mScale[a], p.mScale[b], lerp, t) * size;
    ZeMatrix m;
    unit.calcParticleMatrix(&m, group, scale, order, keyVector(p.mAngles[a], p.mAngles[b], lerp, t), facing,
                            keyVector(p.mDirection[a], p.mDirection[b], lerp, t), p.mStepBits);
    if (camera) turnByCamera(&m, view);
    // Written after the camera turn, so the turn affects the axes and cannot move the particle.
    m.m[3] = ZeVector4(position.x, position.y, position.z, 1.0f);
    if (pass.mDrawFlags & kAwayFromCamera) {
      // The vector runs from the eye to the particle, so a positive offset pushes away and a
      // negative one pulls closer. With the eye at the origin, a particle at z = 10 and offset 2
      // ends at z = 12. When eye.w is 1 the w difference is 0 and the matrix keeps w = 1.
      ZeVector4 v(position.x - eye.x, position.y - eye.y, position.z - eye.z, 1.0f - eye.w);
      const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
      // A particle at the camera keeps its place.
      if (length >= kTinyLength) v = ZeVector4(v.x / length, v.y / length, v.z / length, v.w / length);
      m.m[3] = ZeVector4(m.m[3].x + v.x * cameraOffset, m.m[3].y + v.y * cameraOffset, m.m[3].z + v.z * cameraOffset,
                         m.m[3].w + v.w * cameraOffset);
    }
    u32 colour = p.mColour[a];
    if (lerp) uEffectVFR::lerpColorKeepAlpha(&colour, p.mColour[a], p.mColour[b], t);
    // With a fade record, fade is the distance part alone and the owner's fade goes in beside it.
    // Without one, particleFade returned the owner's fade itself, so it is applied once here, and
    // an owner of 1 leaves the colour untouched.
    if (pass.mpFade)
      colour = fadeMeshAlpha(colour, fade, owner);
    else if (owner != 1.0f)
      colour = fadeAlpha(colour, owner);
    // Brightness as fixed point with 256 for 1.0, so 1.5 becomes 384; the fraction below 1/256 is
    // cut off.
    const u32 intensity = u32(truncInt((lerp ? mix(p.mValueKey[a], p.mValueKey[b], t) : p.mValueKey[a]) * 256.0f));
    f32 offset[2] = {kZeroOffset[0], kZeroOffset[1]};
    if (pass.mDrawFlags & kOwnTextureOffset) {
      if (lerp) {
        uEffectVFR::KeyStates keys;
        std::memcpy(keys.mCircle, p.mScroll, sizeof keys.mCircle);
        // The part word serves twice: whole as the key flags of the scroll blend, and masked with
        // kPartMask as the primitive number in the draw below.
        keys.mKeyFlags = p.mPartWord;
        keys.mKeySelect = p.mKeySelect;
        uEffectVFR::lerpPointKeys(offset, keys, t);
      } else {
        offset[0] = p.mScroll[a][0], offset[1] = p.mScroll[a][1];
      }
    }
    gModelDraw(pass.mpBatch, m, p.mPartWord & uEffectVFR::ModelParticle::kPartMask, colour, intensity,
               sPrim::Param{p.mDrawState[0], p.mDrawState[1]}, h->mPattern, 0.0f, offset);
  }
}

ModelDraw gModelDraw = drawPrimitive;

}  // namespace effectdraw

// These four entries differ in two switches: blending between keys, and the look-up of a fade
// record. The work buffer goes unused because a model needs no point list.
void uEffectVFR::drawType5(cTrans* c, Group& g, void*) { effectdraw::drawModels(*this, c, g, false, false); }
void uEffectVFR::drawType5Lerp(cTrans* c, Group& g, void*) { effectdraw::drawModels(*this, c, g, true, false); }
void uEffectVFR::drawType23(cTrans* c, Group& g, void*) { effectdraw::drawModels(*this, c, g, false, true); }
void uEffectVFR::drawType23Lerp(cTrans* c, Group& g, void*) { effectdraw::drawModels(*this, c, g, true, true); }

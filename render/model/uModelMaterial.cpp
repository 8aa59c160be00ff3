// The model unit's material controls: values written into every material of
// the unit, the UV offsets of flagged standard materials, the material
// groups by "ID", the lighting-function digit of the techniques, material
// replacement and the restore of each material's bound "Skin" digit.
#include <atomic>

#include "render/material/cMaterialStandard.h"
#include "render/model/uModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

namespace {

// Applies model-wide settings by looping over the unit's material slots, any of which may be
// empty. Setters write to every material that qualifies, while the matching getters answer from
// the first one and fall back to a neutral value when there is none. UV offsets reach only
// standard materials with the offset flag set. The unit holds a counted reference to each material
// put in by setMaterial, which also notes its first digit so that restoreMaterialSkins can put it
// back later.
bool matIsStandard(const cMaterial* m) { return m && m->isKindOf(&cMaterialStandard::DTI); }

// A standard material whose UV-offset flag is set: the only kind the UV
// offset controls touch.
cMaterialStandard* matUVTarget(cMaterial* m) {
  // The kind check also covers null and must precede the cast, because mFlags is read through the
  // standard type.
  if (!matIsStandard(m)) return nullptr;
  auto* s = static_cast<cMaterialStandard*>(m);
  return (s->mFlags & cMaterialStandard::kFlagUVOffset) ? s : nullptr;
}

// Offset 1 and 2 by their index, offset 0 for any other.
void matSetUVOffset(cMaterialStandard& s, u32 index, const ZeVector2& v) {
  // The second scroll vector holds two offsets, index 1 in x and y and index 2 in z and w, so each
  // write leaves the other pair alone.
  if (index == 1) {
    s.mUVScroll2.x = v.x, s.mUVScroll2.y = v.y;
  } else if (index == 2) {
    s.mUVScroll2.z = v.x, s.mUVScroll2.w = v.y;
  } else {
    s.mUVScroll.x = v.x, s.mUVScroll.y = v.y;
  }
}

cMaterial* matFirst(const uModel* u) {
  if (!u) return nullptr;
  for (u32 i = 0; i < u->mMaterialNum; ++i)
    if (u->mpMaterial[i]) return u->mpMaterial[i];
  return nullptr;
}

}  // namespace

// ---- Values written into every material

void uModel::getBaseMapFactor(ZeVector3* out) const {
  const cMaterial* m = matFirst(this);
  *out = m ? ZeVector3(m->mBaseMapFactor.x, m->mBaseMapFactor.y, m->mBaseMapFactor.z) : ZeVector3(1, 1, 1);
}

void uModel::setBaseMapFactor(const ZeVector3& value) {
  // The fourth component is each material's own and is kept.
  for (u32 i = 0; i < mMaterialNum; ++i)
    if (cMaterial* m = mpMaterial[i]) m->mBaseMapFactor = {value.x, value.y, value.z, m->mBaseMapFactor.w};
}

void uModel::getLightMapScale(ZeVector3* out) const {
  // Reads the diffuse factor, the same field setDiffuseFactor writes.
  const cMaterial* m = matFirst(this);
  *out = m ? ZeVector3(m->mDiffuseFactor.x, m->mDiffuseFactor.y, m->mDiffuseFactor.z) : ZeVector3(1, 1, 1);
}

void uModel::setDiffuseFactor(const ZeVector3& value) {
  for (u32 i = 0; i < mMaterialNum; ++i)
    if (cMaterial* m = mpMaterial[i]) m->mDiffuseFactor = {value.x, value.y, value.z, m->mDiffuseFactor.w};
}

void uModel::setLightMapBlendRate(f32 rate) {
  // An unchanged rate writes nothing, so a material swapped in later keeps its own rate until a
  // different value is set.
  if (rate == mLightMapBlendRate) return;
  mLightMapBlendRate = rate;
  for (u32 i = 0; i < mMaterialNum; ++i)
    if (matIsStandard(mpMaterial[i])) static_cast<cMaterialStandard*>(mpMaterial[i])->mLightBlendRate = rate;
}

void uModel::setFuncLighting(s32 digit) {
  // Stored before the early returns, so the member holds the requested digit even when no material
  // changes.
  mFuncLighting = digit;
  if (digit == 9) return;  // no lighting function: the variations stay
  const sShader* shader = sShader::get();
  if (!shader) return;
  for (u32 i = 0; i < mMaterialNum; ++i) {
    cMaterial* m = mpMaterial[i];
    // A negative technique number would turn into a huge index in the cast below.
    if (!m || m->mTechnique < 0) continue;
    const cTrans::Technique* t = shader->getTechnique(u32(m->mTechnique));
    if (!t) continue;
    const u32 v = t->replaceVariationDigit(m->mPipeline, 1, u32(digit));
    u32 word = 0;
    // Only a variation whose shaders exist is taken.
    if (!t->getPipeline(0, v, &word)) continue;
    // The pipeline word must name a pixel and a vertex shader inside the technique's arrays;
    // otherwise the material keeps its current variation.
    if (cTrans::Technique::pixelIndex(word) < t->mPixelShader.size() &&
        cTrans::Technique::vertexIndex(word) < t->mVertexShader.size())
      m->setVariation(v);
  }
}

void uModel::setMaterial(cMaterial* material, u32 index) {
  // Setting the same material again must stop here: if the unit held the last reference, the
  // release below would delete it before the new reference was taken.
  if (index >= mMaterialNum || mpMaterial[index] == material) return;
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // Acquire-release ordering makes other holders' earlier writes visible before the delete.
  if (cMaterial* old = mpMaterial[index])
    if (std::atomic_ref<s32>(old->mRefCount).fetch_sub(1, std::memory_order_acq_rel) == 1) delete old;
  // The unit adds its own reference; the caller's stays with the caller.
  if (material) std::atomic_ref<s32>(material->mRefCount).fetch_add(1, std::memory_order_relaxed);
  mpMaterial[index] = material;
  // Keeps the recorded digit in step with the new material, or restoreMaterialSkins would give it
  // the old one's digit.
  if (index < mMaterialSkin.size()) mMaterialSkin[index] = material ? u8(material->getDigit(0)) : 0;
}

void uModel::restoreMaterialSkins() {
  sShader* shader = sShader::get();
  // Held across the whole loop; with no shader system the guard is an empty lock.
  const cSystem::Lock guard = shader ? shader->lock() : cSystem::Lock();
  for (u32 i = 0; i < mMaterialNum && i < mMaterialSkin.size(); ++i) {
    cMaterial* m = mpMaterial[i];
    if (m && m->getDigit(0) != mMaterialSkin[i]) m->setFragment(mMaterialSkin[i], 0);
  }
}

// ---- Draw settings acting on the owner's materials

void uModel::RenderInfo::setTransparency(f32 value) {
  if (!mpOwner) return;
  for (u32 i = 0; i < mpOwner->mMaterialNum; ++i)
    if (cMaterial* m = mpOwner->mpMaterial[i]) m->mTransparency = value;
}

f32 uModel::RenderInfo::getTransparency() const {
  // matFirst accepts a null owner, so that case also yields 1.
  const cMaterial* m = matFirst(mpOwner);
  return m ? m->mTransparency : 1.0f;
}

void uModel::RenderInfo::setUVOffset(const ZeVector2& value, u32 index) {
  if (!mpOwner) return;
  for (u32 i = 0; i < mpOwner->mMaterialNum; ++i)
    if (cMaterialStandard* s = matUVTarget(mpOwner->mpMaterial[i])) matSetUVOffset(*s, index, value);
}

void uModel::RenderInfo::getUVOffset(ZeVector2* out, u32 index) const {
  *out = {};
  // The result is already zero here, so a missing owner or no flagged material reads as no offset.
  if (!mpOwner) return;
  for (u32 i = 0; i < mpOwner->mMaterialNum; ++i)
    if (const cMaterialStandard* s = matUVTarget(mpOwner->mpMaterial[i])) {
      *out = s->getUVOffset(index);
      return;
    }
}

void uModel::RenderInfo::getUVScroll(ZeVector4* out) const {
  ZeVector2 uv;
  getUVOffset(&uv, 0);
  *out = {uv.x, uv.y, 0.0f, 0.0f};
}

void uModel::RenderInfo::setUVScroll(const ZeVector4& value) {
  // Offsets 0 and 1 move together, offset 2 stays as it is, and z and w of the value are ignored.
  setUVOffset({value.x, value.y}, 0);
  setUVOffset({value.x, value.y}, 1);
}

// ---- Material groups

u32 uModel::MaterialGroup::getCount() {
  u32 count = 0;
  if (mpOwner)
    for (u32 i = 0; i < mpOwner->mMaterialNum; ++i)
      if (const cMaterial* m = mpOwner->mpMaterial[i]; m && m->getId() == mGroupNo) ++count;
  return count;
}

// Uses the same filter and slot order as getCount, so indices below that count find a material and
// others give null. The countdown must stay last in the condition so that only matches use it up:
// with i = 1 and matches in slots 2 and 5, slot 2 lowers i to 0 and slot 5 is returned.
cMaterial* uModel::MaterialGroup::getElement(u32 i) {
  if (!mpOwner) return nullptr;
  for (u32 k = 0; k < mpOwner->mMaterialNum; ++k)
    if (cMaterial* m = mpOwner->mpMaterial[k]; m && m->getId() == mGroupNo && i-- == 0) return m;
  return nullptr;
}

ZeObject* uModel::MaterialGroup::getMember(u32 i) { return getElement(i); }

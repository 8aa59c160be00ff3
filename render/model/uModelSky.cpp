// The sky model: its shader package, base maps, solid priority and the sky
// material set-up.
#include "render/model/uModelSky.h"

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterialParamWriter.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/sResource.h"

// Draws a sky with up to two base maps and a blend value between them. The unit holds a reference
// on each map and on its shader package, and gives them up in the destructor. Binding a model and
// updating the world matrix both stamp settings on the unit's materials, while applySkyMaterial
// selects the sky technique and writes the maps and factors for one material.
ZE_DTI_DEFINE(uModelSky, uModel, 0, 0)

uModelSky::uModelSky() {
  if (sResource* resources = sResource::get())
    mpShader = static_cast<rShader*>(resources->getResource(&rShader::DTI, kShaderPath, sResource::kLoadNow));
}

uModelSky::~uModelSky() {
  for (rTexture*& map : mpBaseMap) {
    if (map) map->release();
    map = nullptr;
  }
  if (mpShader) static_cast<cResource*>(mpShader)->release();  // its own release() unloads
}

void uModelSky::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uModel::registerProperties(list);
  list->addMarker(this, P::kGroup, "BaseMaps", 6);
  list->addArrayAccessor<&uModelSky::getBaseMapObject, &uModelSky::setBaseMapObject, &uModelSky::getBaseMapCount>(
      this, "mpBaseMap", P::kClassRef, 0x20);
  list->addMember(this, "mLerp", P::kF32, &mLerp);
  list->addMarker(this, P::kGroupEnd, "", 2);
}

// An index past 1 or the texture already set changes nothing. Otherwise the new texture is
// referenced before the old one is released; null empties the slot.
void uModelSky::setBaseMap(u32 n, rTexture* texture) {
  if (n >= 2 || texture == mpBaseMap[n]) return;
  if (texture) texture->addRef();
  if (mpBaseMap[n]) mpBaseMap[n]->release();
  mpBaseMap[n] = texture;
}

void uModelSky::setBaseMapObject(ZeObject* object, u32 n) {
  setBaseMap(n, object ? object->castTo<rTexture>() : nullptr);
}

// Set again on each update, so a material swapped in since the last one also gets the priority.
void uModelSky::updateWorldMatrix() {
  uModel::updateWorldMatrix();
  for (u32 i = 0; i < mMaterialNum; ++i)
    if (mpMaterial[i]) mpMaterial[i]->setSolidPriority(kSolidPriority);
}

void uModelSky::setModelResource(rModel* model) {
  setModel(model, 1);
  // Must follow setModel, so that it marks the materials the unit holds afterwards.
  for (u32 i = 0; i < mMaterialNum; ++i)
    if (mpMaterial[i]) mpMaterial[i]->mOverride = 1;
}

void uModelSky::applySkyMaterial(cTrans* context, cMaterial* material, uModelSky* sky) {
  if (!context || !context->getState() || !material || !sky) return;
  material->apply(context);
  const cTrans::TextureBase* map[2] = {nullptr, nullptr};
  u32 variation = 0;
  for (u32 n = 0; n < 2; ++n) {
    map[n] = sky->mpBaseMap[n] ? sky->mpBaseMap[n]->mpTexture : nullptr;
    // Bit n stands for map n: if only the second map is scaled, variation is 2.
    if (map[n] && map[n]->getEncode() == kEncodingScaled) variation |= 1u << n;
  }
  const u32 selected = (context->mSelect & cTrans::kSelectVariationMask) >> cTrans::kSelectVariationShift;
  // The selection is rewritten and marked stale only when technique, variation or pass bits
  // differ.
  if (context->mTechnique != tQdMaterialSky || selected != variation || (context->mSelect & cTrans::kSelectPassMask)) {
    context->mTechnique = tQdMaterialSky;
    context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                       ((variation << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) |
                       cTrans::kShaderStale;
  }
  cMaterialParamWriter out(context);
  out.texture(QdSamplerAlbedoMap, const_cast<cTrans::TextureBase*>(map[0]));
  out.texture(QdSamplerAlbedoMap2, const_cast<cTrans::TextureBase*>(map[1]));
  if (const auto* standard = material->castTo<cMaterialStandard>()) {
    const ZeVector3& l = standard->mLightMapFactor;
    const ZeVector4& d = material->mDiffuseFactor;
    const f32 c[3] = {l.x * d.x, l.y * d.y, l.z * d.z};
    const f32 w[2] = {0.0f, sky->mLerp};
    const u32 ids[2] = {gQdLightMapScale, gQdLightMapScale2};
    for (u32 n = 0; n < 2; ++n) {
      // A missing map scales by 1, leaving the plain colour factor. The fourth component is 0 for
      // the first map and mLerp for the second.
      const f32* s = map[n] ? map[n]->mRange : nullptr;
      const f32 scale[4] = {c[0] * (s ? s[0] : 1.0f), c[1] * (s ? s[1] : 1.0f), c[2] * (s ? s[2] : 1.0f), w[n]};
      out.vector(ids[n], scale);
    }
  }
  // Transparency comes from the unit's first material, or 1 without one: 0.5 x 0.8 gives 0.4.
  const cMaterial* first = sky->mMaterialNum > 0 ? sky->mpMaterial[0] : nullptr;
  const f32 transparency = first ? first->mTransparency : 1.0f;
  out.value(gQdBlendFactor, cTrans::Param::ofF32(material->mBaseMapFactor.w * transparency));
}

ZeObject* uModelSky::getBaseMapObject(u32 n) { return getBaseMap(n); }

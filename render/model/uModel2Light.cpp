// The two-light-map model and the custom material binding.
#include "render/model/uModel2Light.h"

#include <vector>

#include "core/object/ZePropertyList.h"
#include "render/material/cMaterial.h"
#include "render/model/uModelSky.h"
#include "render/resource/r2Texture.h"
#include "render/resource/rModel.h"

// Chooses how a primitive's material is bound and keeps per-slot lists of the two-light-map
// textures found in a model's materials. Binding a model through setModelResource refills the
// lists; they own their arrays but take no reference on the textures, so the entries rely on the
// model's materials keeping them alive.
ZE_DTI_DEFINE(uModel2Light, uModel, 0, 0)

void uModel2Light::applyMaterial(cTrans* context, cMaterial* material, uModel* model) {
  // A null model falls through to the material's own binding.
  if (uModelSky* sky = model ? model->castTo<uModelSky>() : nullptr) {
    uModelSky::applySkyMaterial(context, material, sky);
    return;
  }
  if (context && material) material->apply(context);
}

uModel2Light::~uModel2Light() {
  for (r2Texture**& list : mpList) {
    delete[] list;
    list = nullptr;
  }
}

void uModel2Light::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uModel::registerProperties(list);
  list->addMarker(this, P::kGroup, "LightMap Animation", 6);
  list->addMember(this, "mBlendRate", P::kF32, &mBlendRate);
}

void uModel2Light::setModelResource(rModel* model) {
  setModel(model, 1);
  if (model) rebuildLists(model);
}

// Each distinct two-light-map texture once per list, in material order.
void uModel2Light::rebuildLists(const rModel* model) {
  std::vector<r2Texture*> found[2];
  for (const rModel::Material& m : model->mMaterial) {
    const u32 slots[2] = {kLightMapSlot, kShadowMapSlot};
    for (u32 l = 0; l < 2; ++l) {
      rTexture* t = m.texture(slots[l]);
      // The kind check is what makes the static_cast below valid; empty slots and ordinary
      // textures are left out.
      if (!t || !t->isKindOf(&r2Texture::DTI)) continue;
      auto* two = static_cast<r2Texture*>(t);
      bool seen = false;
      // Light maps A, B, A give the list A, B with a count of 2.
      for (r2Texture* f : found[l]) seen |= f == two;
      if (!seen) found[l].push_back(two);
    }
  }
  for (u32 l = 0; l < 2; ++l) {
    delete[] mpList[l];
    mCount[l] = u32(found[l].size());
    // An empty list stays null with count 0, which getLightMap's bound test turns into a null
    // answer.
    mpList[l] = mCount[l] ? new r2Texture*[mCount[l]] : nullptr;
    for (u32 i = 0; i < mCount[l]; ++i) mpList[l][i] = found[l][i];
  }
}

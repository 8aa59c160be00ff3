// The start-up scene's model base (material groups, the load hook) and the
// logo model.
#include "game/interface/screen/uIdStartUp10.h"

#include "render/material/cMaterial.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"

namespace {

// Gives the scene's models their shared loading: init runs the load hook, which fetches resources
// by path, binds them and gives the fetched reference back.
constexpr const char* kLogoPath = "id\\jpn\\menu\\top00\\model\\title_00";

}  // namespace

void uIdStartUp10::init() {
  uModel::init();
  loadHook();
}

void uIdStartUp10::setMaterialGroup(u32 group, const ZeVector4& colour, f32 value) {
  // Goes through all materials without stopping at a match, since several can share one group.
  for (u32 i = 0; i < mMaterialNum; ++i) {
    cMaterial* material = mpMaterial[i];
    if (!material || material->getId() != group) continue;
    material->mTransparency = value;
    material->mBaseMapFactor = colour;
  }
}

cResource* uIdStartUp10::fetchPresent(const ZeDTI* dti, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(dti, path) : nullptr;
}

void uIdStartUp10::bindModel(rModel* model) {
  // A missing model leaves the unit's current one as it is.
  if (model) setModel(model, 1);
}

void uIdStartUp10::loadModel(const char* path) {
  rModel* model = fetchAs<rModel>(path);
  bindModel(model);
  if (model) model->release();
}

void uIdStartUp10::loadMotionList(const char* path) {
  rMotionList* list = fetchAs<rMotionList>(path);
  // Unlike the model, a missing list is passed on as null, which sets slot 0 to none.
  setMotionList(list, 0);
  if (list) list->release();
}

void uIdStartUp13::loadHook() { loadModel(kLogoPath); }

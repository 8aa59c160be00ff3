// Fuzz target: models, loaded onto the null device with a running shader
// system (texture names find nothing: no resource manager runs), their
// tables walked, then unloaded.
#include <cstdint>

#include "fuzz/FuzzRender.h"
#include "fuzz/FuzzResource.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silenceDiagnostics();
  if (!fuzz::renderSystems()) return 0;
  rModel model;
  if (fuzz::loadInput(model, data, size)) {
    uModel unit;
    unit.mpModel = &model;
    volatile f32 sink = 0;
    for (u32 j = 0; j <= model.mJointNum; ++j) sink = sink + rModel::getJointLocalMatrix(&unit, j)[3][0];
    for (const rModel::Primitive& p : model.mPrimitive) {
      sink = sink + f32(rModel::findPrimitive(&model, p.mPartNo).mIndex);
      if (p.mpBound) sink = sink + p.mpBound->mSphere[3];
      sink = sink + f32(model.mMaterial[p.mMaterialNo].mVariation);
    }
    unit.mpModel = nullptr;  // the unit holds no reference to this stack model
  }
  model.unload();
  sRender::get()->purgeDeferred();
  return 0;
}

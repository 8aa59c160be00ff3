// Fuzz target: a model and a motion list bound to a model unit on the null
// device, then a few frames run (motion, joint pass, world matrices and
// bounds), the joints queried, and the model released again. Input: a u32
// byte count of the model file, the model file, then the motion list file.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzRender.h"
#include "fuzz/FuzzResource.h"
#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silenceDiagnostics();
  if (size < 4 || size > fuzz::kMaxInput || !fuzz::renderSystems()) return 0;
  u32 modelSize;
  std::memcpy(&modelSize, data, 4);
  if (modelSize > size - 4) return 0;
  rModel model;
  if (!fuzz::loadInput(model, data + 4, modelSize)) return 0;
  rMotionList list;
  const bool listLoaded = fuzz::loadInput(list, data + 4 + modelSize, size - 4 - modelSize);
  {
    uModel unit;
    unit.setModelResource(&model);
    if (listLoaded) unit.setMotionList(&list, 0);
    const u32 motionNum = listLoaded ? list.getMotionNum() : 0;
    for (u32 layer = 0; layer < 2 && layer < motionNum; ++layer)
      unit.setMotion(layer, layer, 2.0f, 0.0f, 1.0f + f32(layer), 0);
    for (int frame = 0; frame < 4; ++frame) unit.move();
    volatile u32 sink = 0;
    for (s32 no = 0; no < 256; ++no)
      if (const uModel::Joint* joint = unit.getJoint(no)) sink = sink + joint->mParent;
    sink = sink + u32(unit.getLodMask(500));
    unit.setModelResource(nullptr);
    unit.setModelResource(&model);
    unit.move();
  }
  list.unload();
  model.unload();
  sRender::get()->purgeDeferred();
  return 0;
}

// Fuzz target: model montages, loaded from memory and, when they load,
// applied to a model for every montage number (and one past them).
#include <cstdint>

#include "fuzz/FuzzResource.h"
#include "render/model/uModel.h"
#include "render/resource/rModelMontage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rModelMontage montage;
  if (!fuzz::loadInput(montage, data, size)) return 0;
  uModel* model = new uModel;
  for (u32 n = 0; n <= montage.getMontageNum() && n < 256; ++n) montage.apply(model, n);
  delete model;
  return 0;
}

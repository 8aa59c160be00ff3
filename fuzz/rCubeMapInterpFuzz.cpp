// Fuzz target: a stage's cube-map interpolation data ("cmi"); an accepted
// document holds only bake descriptions and intensity volumes, and saves
// and loads again with as many.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/view/cube_map/sCubeMapInterp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sCubeMapInterp::rCubeMapInterp interp;
  if (!fuzz::loadInput(interp, data, size)) return 0;
  for (u32 n = 0; n < interp.getCubeMapInfoNum(); ++n)
    if (!interp.getCubeMapInfo(n)->isKindOf(&sCubeMapInterp::BakeInfo::DTI)) __builtin_trap();
  for (u32 n = 0; n < interp.getIntensityNum(); ++n) {
    sCubeMapInterp::Intensity* i = interp.getIntensity(n);
    if (!i->isKindOf(&sCubeMapInterp::Intensity::DTI)) __builtin_trap();
    i->updateWorld();
    (void)i->evaluate(ZeVector3(0, 0, 0));
  }
  ZeMemoryStream written;
  if (!interp.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  sCubeMapInterp::rCubeMapInterp copy;
  if (!copy.load(&again) || copy.getIntensityNum() != interp.getIntensityNum() ||
      copy.getCubeMapInfoNum() != interp.getCubeMapInfoNum())
    __builtin_trap();
  return 0;
}

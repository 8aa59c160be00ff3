// Fuzz target: a stage's light links ("lnk"); an accepted document holds
// only links and bake records, and saves and loads again with as many.
#include <vector>

#include "core/io/ZeMemoryStreamBytes.h"
#include "fuzz/FuzzResource.h"
#include "game/view/light_linker/sLightLinker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sLightLinker::rLightLinker links;
  if (!fuzz::loadInput(links, data, size)) return 0;
  for (u32 n = 0; n < links.getLightLinkNum(); ++n)
    if (!links.getLightLink(n)->isKindOf(&sLightLinker::LightLink::DTI)) __builtin_trap();
  for (u32 n = 0; n < links.getBakeInfoNum(); ++n)
    if (!links.getBakeInfo(n)->isKindOf(&sLightLinker::BakeInfo::DTI)) __builtin_trap();
  ZeMemoryStream written;
  if (!links.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  sLightLinker::rLightLinker copy;
  if (!copy.load(&again) || copy.getLightLinkNum() != links.getLightLinkNum() ||
      copy.getBakeInfoNum() != links.getBakeInfoNum())
    __builtin_trap();
  return 0;
}

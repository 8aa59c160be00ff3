// Fuzz target: editable dynamic layouts ("dpth.xml"); an accepted document
// also saves as XML and loads again with as many entries; see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIDynamicLayoutXml layout;
  if (!fuzz::loadInput(layout, data, size)) return 0;
  ZeMemoryStream xml;
  if (!layout.save(&xml)) __builtin_trap();
  rAIDynamicLayoutXml again;
  if (!fuzz::reload(again, xml) || again.getPathNum() != layout.getPathNum()) __builtin_trap();
  fuzz::exerciseLayout(layout);
  return 0;
}

// Fuzz target: editable state-machine resources ("fsm.xml"); an accepted
// document also saves as XML and loads again; see fuzz/FuzzFsm.h.
#include "fuzz/FuzzFsm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIFSMXml resource;
  if (!fuzz::loadInput(resource, data, size)) return 0;
  ZeMemoryStream xml;
  if (!resource.save(&xml)) __builtin_trap();
  rAIFSMXml again;
  if (!fuzz::loadInput(again, xml.getBuffer(), xml.tell()) || again.getStateNum() != resource.getStateNum())
    __builtin_trap();
  fuzz::exerciseFsm(resource);
  return 0;
}

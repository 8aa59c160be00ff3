// Fuzz target: editable way points ("way.xml"); an accepted document also
// saves as XML and loads again with as many nodes; see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIWayPointXml way;
  if (!fuzz::loadInput(way, data, size)) return 0;
  ZeMemoryStream xml;
  if (!way.save(&xml)) __builtin_trap();
  rAIWayPointXml again;
  if (!fuzz::reload(again, xml) || again.getNodeNum() != way.getNodeNum()) __builtin_trap();
  fuzz::exerciseWayPoints(way);
  return 0;
}

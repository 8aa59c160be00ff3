// Fuzz target: editable position evaluation function lists ("pef.xml"); an
// accepted document saves as binary and loads again as "pef" with as many
// functions; see fuzz/FuzzAI.h.
#include "fuzz/FuzzAI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rAIPositionEvaluationFuncListXml resource;
  if (!fuzz::loadInput(resource, data, size)) return 0;
  fuzz::exerciseFuncList(resource);
  ZeMemoryStream binary;
  if (!resource.saveNative(&binary)) __builtin_trap();
  rAIPositionEvaluationFuncList again;
  if (!fuzz::reload(again, binary)) __builtin_trap();
  const u32 before = resource.getFuncList() ? resource.getFuncList()->getFuncNum() : 0;
  const u32 after = again.getFuncList() ? again.getFuncList()->getFuncNum() : 0;
  if (before != after) __builtin_trap();
  fuzz::exerciseFuncList(again);
  return 0;
}

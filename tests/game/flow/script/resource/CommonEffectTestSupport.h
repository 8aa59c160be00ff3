// Common-effect fixtures: a new effect list held as effect n of entry
// `param` (the resource keeps the only reference), answered so that a test
// can find it again in what the effect system was handed.
#pragma once

#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rCommonEffect.h"

namespace commoneffecttest {

inline rEffectList* addEffectList(rCommonEffect& resource, u32 param, u32 n) {
  const CommonEffectParam* entry = resource.getParam(param);
  if (!entry) return nullptr;
  auto* list = new rEffectList;
  const_cast<CommonEffectParam*>(entry)->setEffect(n, list);
  list->release();
  return list;
}

}  // namespace commoneffecttest

// Shared by the common-effect fuzz targets: every entry of an accepted
// table answers its lists, and nothing past the lists or the entries.
#pragma once

#include "game/flow/script/resource/rCommonEffect.h"

namespace fuzz {

template <class Table>
void answerCommonEffects(const Table& table) {
  u32 lists = 0;
  for (u32 n = 0; n < table.getParamNum(); ++n)
    if (const CommonEffectParam* entry = table.getParam(n)) {
      for (u32 e = 0; e < CommonEffectParam::kEffectNum; ++e) lists += entry->getEffect(e) != nullptr;
      if (entry->getEffect(CommonEffectParam::kEffectNum)) __builtin_trap();
    }
  (void)lists;
  if (table.getParam(table.getParamNum())) __builtin_trap();
}

}  // namespace fuzz

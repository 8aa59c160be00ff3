// Terrain analysis of the AI system: the analyzer list.
#include "game/ai/cAITerrainAnalyzer.h"

// Keeps analyzers in a small fixed array that owns them, filled front to back and deleted last to
// first. The visibility analyzer adds only its class record here.
ZE_DTI_DEFINE(cAITerrainVisibilityAnalyzer, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAITerrainAnalyzerList, cAIModule, 0, 0)

cAITerrainAnalyzerList::~cAITerrainAnalyzerList() {
  for (u32 i = mAnalyzerNum; i-- > 0;) delete mpAnalyzer[i];
}

bool cAITerrainAnalyzerList::addAnalyzer(cAIModule* analyzer) {
  if (!analyzer) return false;
  if (mAnalyzerNum == kAnalyzerMax) {
    delete analyzer;
    return false;
  }
  mpAnalyzer[mAnalyzerNum++] = analyzer;
  return true;
}

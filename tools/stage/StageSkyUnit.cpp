// The stage scheduler's sky: the dome drawn by the sky model unit, mixing
// the day and the dusk gradient.
#include "tools/stage/StageUnits.h"

namespace stagetool {

void addSkyUnit(SdlWriter& w, s32 stage) {
  const u32 unit = addStageUnit(w, kScrModelLine, kSkyName, "uModelSky", {floatValue("mLerp", kSkyLerp)});
  addStageResource(w, unit, "mpModel", "rModel", forStage(kModelSky, stage));
  addStageResource(w, unit, "mpBaseMap", "rTexture", forStage(kTextureSkyDay, stage), 0);
  addStageResource(w, unit, "mpBaseMap", "rTexture", forStage(kTextureSkyDusk, stage), 1);
}

}  // namespace stagetool

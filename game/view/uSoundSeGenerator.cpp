// Sound-effect generator: the layout it plays and its frame step.
#include "game/view/uSoundSeGenerator.h"

// Counts frames while a layout is set; the geometry queries ignore both the layout and the count
// and give fixed answers.
ZE_DTI_DEFINE(uSoundSeGenerator, cUnit, 0, 0)

void uSoundSeGenerator::setGenerator(cResource* generator) {
  // Setting the current layout again keeps its count; only a change restarts it.
  if (generator == mGenerator.get()) return;
  mGenerator.set(generator);
  mStepCount = 0;
}

void uSoundSeGenerator::move() {
  if (mGenerator.get()) ++mStepCount;
}

bool uSoundSeGenerator::getOcclusion(const f32*, const f32*, f32* factor, s32* zone) const {
  // Either output may be null.
  if (factor) *factor = 1.0f;
  if (zone) *zone = -1;
  return false;
}

s32 uSoundSeGenerator::getZoneEffectNo(const f32*) const { return 0; }

bool uSoundSeGenerator::getReferenceOcclusion(const f32*, f32* factor) const {
  if (factor) *factor = 1.0f;
  return false;
}

s32 uSoundSeGenerator::trigger(s32, s32) { return 0; }

// Sound-effect generator: the layout it plays and its frame step.
#include "game/view/uSoundSeGenerator.h"

ZE_DTI_DEFINE(uSoundSeGenerator, cUnit, 0, 0)

void uSoundSeGenerator::setGenerator(cResource* generator) {
  if (generator == mGenerator.get()) return;
  mGenerator.set(generator);
  mStepCount = 0;
}

void uSoundSeGenerator::move() {
  if (mGenerator.get()) ++mStepCount;
}

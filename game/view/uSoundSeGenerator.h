// Sound-effect generator: plays the sounds of a generator layout ("seg") as the
// camera crosses its shapes. The stage embeds one and steps it each frame.
#pragma once

#include "core/unit/cUnit.h"
#include "resource/cResourceRef.h"

class uSoundSeGenerator : public cUnit {
  ZE_DTI_DECLARE(uSoundSeGenerator)
public:
  uSoundSeGenerator() = default;

  // Replaces the generator layout (held by one reference); null resets the
  // generator to none and clears its steps.
  void setGenerator(cResource* generator);
  cResource* getGenerator() const { return mGenerator.get(); }
  void move() override;
  // Frames stepped with the current layout.
  u32 getStepCount() const { return mStepCount; }

private:
  cResourceRef mGenerator;
  u32 mStepCount = 0;
};

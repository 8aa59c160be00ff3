// Sound system (start-up form): the sound settings items.
#pragma once

#include "core/app/cSystem.h"

class sSoundN : public cSystem {
  ZE_DTI_DECLARE(sSoundN)
public:
  sSoundN();
  ~sSoundN() override;
  static sSoundN* get() { return spInstance; }
  s32 mSeVoiceNum = 128;
  s32 mReverbQuality = 2;
  bool mbCategoryEQ = true;

private:
  static sSoundN* spInstance;
};

// A logo screen of the title flow: fades in, holds, fades out, then sets its
// done byte. Kind 5 is the rating screen of the region; kinds 6 and 7 hold
// longer.
#pragma once

#include "core/unit/cUnit.h"

class uOrvLogo : public cUnit {
  ZE_DTI_DECLARE(uOrvLogo)
public:
  static constexpr s32 kKindNum = 8;
  static constexpr s32 kKindRating = 5;
  static constexpr f32 kFadeSeconds = 0.5f;

  // A kind outside 0-7 shows logo 0.
  explicit uOrvLogo(s32 kind = 0);
  void move() override;

  s32 getKind() const { return mKind; }
  // Seconds the logo stays fully shown.
  static f32 holdSeconds(s32 kind);
  // 0 (hidden) to 1 (shown).
  f32 getAlpha() const { return mAlpha; }

  u8 mbDone = 0;

private:
  s32 mKind = 0;
  f32 mTime = 0.0f;  // seconds since the logo began
  f32 mAlpha = 0.0f;
};

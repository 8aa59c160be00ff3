// The opening of a results screen: the back frame fades in over 0.25 s
// with the layout held, the layout then waits 0.25 s before it plays, and a
// caption shows for 1.55 s over it before the results themselves come in.
#pragma once

#include "game/interface/base/uIdBase.h"

class rLayoutSpr;

struct uIdResultsIntro {
  static constexpr const char* kCaptionPath = "id\\jpn\\chapter\\cap_end01";
  static constexpr u32 kCaptionLine = 27;
  static constexpr f32 kFadeSeconds = 0.25f, kCaptionSeconds = 1.55f;
  enum : u8 { kFade = 0, kWait = 1, kCaption = 2, kOver = 3 };

  uIdResultsIntro() = default;
  uIdResultsIntro(const uIdResultsIntro&) = delete;
  uIdResultsIntro& operator=(const uIdResultsIntro&) = delete;
  ~uIdResultsIntro();

  // Takes the caption layout if it is already loaded; without it the intro
  // runs its timings with no caption.
  void load();
  // Puts the caption up and starts the fade.
  void begin();
  // One frame; true when the intro moved on to its next step (mStep). The
  // caption goes away as the step reaches kOver.
  bool step(f32 dt);
  void killCaption();

  rLayoutSpr* mpCaptionRes = nullptr;
  cUnitHandle mCaption;
  f32 mFade = 0;   // the back frame's fade, 0 to kFadeSeconds
  f32 mTimer = 0;  // the wait and the caption count down on it
  u8 mStep = kFade;
};

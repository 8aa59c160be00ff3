// The transition system: the full-screen fades (black, white, any colour) and
// the camera-attached effect pair that cover screen changes. It keeps at most
// one unit of each kind, re-arms a running one instead of making a second,
// and answers whether a transition still runs.
#pragma once

#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"

class uFade;
class uEfCam;

class sTransition : public cSystem {
  ZE_DTI_DECLARE(sTransition)
public:
  static constexpr u32 kMoveLine = 30;
  static constexpr u32 kBlack = 0xFF000000u;
  static constexpr u32 kWhite = 0xFFFFFFFFu;
  static constexpr const char* kEffectListPath = "effect\\efl\\core\\cr0062";
  static constexpr const char* kEffectListClass = "rEffectList";

  sTransition();
  ~sTransition() override;
  static sTransition* get() { return spInstance; }

  void cleanup() override;
  void move() override;
  void moveExtra();

  void setFade(s32 frames, f32 value);
  void setFadeAlpha(s32 frames, f32 value);
  void setFadeSec(f32 seconds, f32 value) { setFade(secondsToFrames(seconds), value); }
  void setFadeAlphaSec(f32 seconds, f32 value) { setFadeAlpha(secondsToFrames(seconds), value); }
  void clearAll();
  // The black screen fades of the screens, by seconds at the base rate: from
  // opaque black to clear, and from clear to opaque black (which stays). The
  // layer the screens name has one fade to cover here, so it is not kept.
  void startFadeSeconds(f32 seconds, s32 layer);
  void startFadeOut(f32 seconds, s32 layer);
  // Frames the running fade still has to go; 0 when none runs.
  s32 getRemaining() const;
  s32 getState() const;
  bool isFading() const { return getFade() != nullptr; }
  // The black fade of a type (1 in, 2 out) ending at its first move.
  uFade* setFadeKind(s32 kind, f32 value);
  void setWhiteFade(s32 frames, f32 value);
  void setWhiteFadeAlpha(s32 frames, f32 value);
  void clearFade();
  // Lets go of a held fade (the black or the coloured one) that is over; a
  // fade the system does not hold is left alone.
  void releaseFade(const uFade* fade);
  // The held fade's alpha; 0 while no fade is held.
  s32 getFadeValue() const;
  void setColorFade(u32 colour, s32 frames, f32 value);
  void setColorFadeAlpha(u32 colour, s32 frames, f32 value);
  void clearColorFade();
  s32 getColorFadeValue() const;
  void startEffect();
  void startEffectSec(f32 seconds, f32 value);

  uFade* getFade() const;
  uFade* getColorFade() const;
  uEfCam* getEffect(u32 n) const;

  // Frames for a time at the main system's base rate, truncated.
  static s32 secondsToFrames(f32 seconds);
  // The class the effect list is fetched as; by default the class named
  // kEffectListClass (none: the effect pair is never made).
  static void setEffectListClass(const ZeDTI* dti) { spEffectListClass = dti; }

private:
  // Re-arms the held unit or makes one; 0 frames removes it when `removeOnZero`.
  uFade* requestFade(cUnitRef<uFade>& held, u32 type, s32 frames, u32 colour, bool removeOnZero);
  static u32 fadeTypeOf(f32 value);
  static void release(cUnitHandle& held);
  static void forgetIfGone(cUnitHandle& held);
  static const ZeDTI* effectListClass();

  cUnitRef<uFade> mpFade;
  cUnitRef<uFade> mpColorFade;
  cUnitRef<uEfCam> mpEffect[2];

  static sTransition* spInstance;
  static const ZeDTI* spEffectListClass;
};

// The player's emotion selection: turns the pad and keyboard into the number
// of the emotion (gesture and voice) to send the partner. Holding the right
// face button opens a small selection that the directional pad picks from,
// a short tap picks emotion 0, and four action keys pick directly. The local
// control step asks it once a frame and requests the emotion action with
// what it answers; the HUD's partner-command panel shows the selection while
// its display timer runs and marks the frame of a pick.
#pragma once

#include "core/object/ZeObject.h"

class cPad;
class uPlayer;

class cOpeEmotion : public ZeObject {
  ZE_DTI_DECLARE(cOpeEmotion)
public:
  static constexpr s32 kNone = -1;
  static constexpr s32 kEmotionMax = 8;
  // Pad bits: the right and bottom face buttons, the directional pad.
  static constexpr u32 kBitOpen = 0x2000, kBitCancel = 0x4000;
  static constexpr u32 kBitUp = 0x10, kBitRight = 0x20, kBitDown = 0x40, kBitLeft = 0x80;
  // The action keys that pick directly.
  static constexpr s32 kKeyUp = 34, kKeyDown = 35, kKeyLeft = 36, kKeyRight = 37;
  static constexpr f32 kDispTime = 1.5f, kRequestTime = 1.0f, kTapTime = 0.5f;
  // Nothing is offered on this stage while the story walks its weaponless
  // opening there (sInfoMan::isOpeningWalk).
  static constexpr s32 kStageNoEmotion = 100;
  // States (mRno).
  enum State : u8 { kIdle = 0, kOpen = 1 };

  cOpeEmotion() = default;
  void registerProperties(ZePropertyList* list) override;

  // The emotion requested this frame, or kNone.
  s32 update(uPlayer* player, const cPad* pad);
  // Back to the new-instance values (the stopped control state and the
  // player's reset).
  void reset();
  // The emotion action takes the pending request: it becomes the fixed
  // number and the next request may follow at once.
  void fixRequest();

  f32 mTimerDisp = 0.0f;     // seconds the selection stays shown
  f32 mTimerRequest = 0.0f;  // seconds until the next request may be made
  s32 mEmotionNoDisp = 0;    // the emotion under selection, 0-8
  s32 mEmotionNoRequest = kNone;
  s32 mEmotionNoFix = 0;     // kNone after a cancel
  u8 mRno = kIdle;
  u8 mChosen = 0;            // an entry was picked during the open selection
  u8 mRequested = 0;         // a pick happened this frame
  f32 mHoldTime = 0.0f;      // seconds the button has been held

private:
  // Picks in the closed state by the action keys (later keys win).
  bool pickByKeys(bool limited);
  // Picks in the open selection by the directional pad or the keys.
  bool pickOpen(const cPad& pad, bool limited);
  void pick(s32 n);
};

// The credits roll: a list of text lines and logos laid out once into three
// columns and scrolled upwards by a progress that runs from 0 to 100 percent
// in ten minutes. The player speeds it up or runs it back with the stick,
// the arrow keys or the wheel, and skips it with cancel; an ending can drive
// the progress itself ("isENDING").
#pragma once

#include "game/interface/hud/uIdMenu.h"

class uIdCredit00 : public uIdMenu {
  ZE_DTI_DECLARE(uIdCredit00)
public:
  static constexpr s32 kEntryMax = 2048;
  static constexpr u32 kLayoutSlot = 85;
  static constexpr f32 kLineHeight = 50.0f;
  static constexpr f32 kStartY = 720.0f;
  static constexpr s32 kGlyphSize = 35;
  // Flags word of an entry.
  static constexpr u32 kLogoMask = 0xFF, kSpacingShift = 8, kSpacingMask = 0xFF00;
  static constexpr u32 kNoOffset = 1u << 16, kHalfOffset = 1u << 17, kColumn0 = 1u << 19, kColumn1 = 1u << 20;
  static constexpr u32 kSpread = 1u << 21, kTextLine = 1u << 22, kLogoLine = 1u << 23, kEnd = 1u << 24;
  enum Routine : u8 { kStart, kFadeIn, kRoll, kRollEnd, kFadeOut, kEnded };

  struct Entry {
    const char* text;
    u32 flags;
  };
  // The program's list: entries up to the one with the end bit, the list's
  // height at scale 1 and the first of its two font-licence lines.
  static const Entry kCreditList[];
  static const s32 kCreditCount;
  static const f32 kCreditHeight;
  static const s32 kFontNoticeLine;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void kill() override;

  // Another list (tests, benchmarks): at most kEntryMax entries, the end
  // bit or the count ending it.
  void setList(const Entry* list, s32 count, f32 height, s32 noticeLine);
  void layOut();
  // The screen y of an entry at the current scroll.
  f32 screenY(s32 entry) const { return mPos[entry][1] - mScrollOffset; }
  // The entries a frame draws at the current scroll, into `out` (room for
  // kEntryMax); answers their number.
  s32 cullVisible(s32* out) const;
  s32 getEntryCount() const { return mCount; }
  const Entry& getEntry(s32 n) const { return mpList[n]; }
  const char* getEntryText(s32 n) const { return mText[n]; }
  f32 getEntryX(s32 n) const { return mPos[n][0]; }

  f32 mProgress = 0;  // "Timer(0~100%)"
  f32 mMaxTime = 600.0f;
  f32 mRate = 1.0f / 6.0f;
  f32 mScrollFactor = 0;
  f32 mScrollOffset = 0;
  bool mIsEnding = false;
  bool mIsCancel = false;
  f32 mCtrlSpeed = 0;
  f32 mCtrlSpeedMax = 0.175f;
  f32 mCtrlSpeedMin = -0.175f;
  f32 mCtrlAccel = 0.0025f;
  s32 mPrio = 100;
  u32 mStrColor = 0xFFFFFFFF;
  f32 mStrScale = 0.667f;
  f32 mPos[kEntryMax][2] = {};
  f32 mAnchorX[3] = {625.0f, 640.0f, 655.0f};

private:
  void stepInput();
  void drawRoll();
  f32 logoHeight(s32 logo) const;

  const Entry* mpList = kCreditList;
  s32 mCount = 0;
  s32 mListCount = kCreditCount;
  f32 mListHeight = kCreditHeight;
  s32 mNoticeLine = kFontNoticeLine;
  const char* mText[kEntryMax] = {};
  // The "isKILL" byte as a property: the done byte.
  bool mIsKill = false;
};

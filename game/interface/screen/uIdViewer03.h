// The event theatre: the list of the story's events as picture cards, six to
// a page, and the overlay that shows a guide bar while a chosen event plays
// and lets the player hide the bar, skip the event or leave the theatre.
#pragma once

#include "game/interface/hud/uIdMenu.h"

class uIdViewer03 : public uIdMenu {
  ZE_DTI_DECLARE(uIdViewer03)
public:
  static constexpr s32 kEventNum = 53;
  static constexpr s32 kCards = 6;
  static constexpr s32 kMarkers = 9;
  // The start-up pages' routines, the card list in routine 2.
  enum Routine : u8 {
    kStart = kRoutineStart,
    kFadeIn = kRoutineFadeIn,
    kList = kRoutineInput,
    kExit = kRoutineExit,
    kFadeFull = kRoutineFadeFull,
    kFadeOut = kRoutineFadeOut,
    kEnded = kRoutineDone
  };

  // The event table's name message and picture of an event: 1626 and 0 for
  // a number without a row.
  static s32 eventName(s32 event);
  static s32 eventPicture(s32 event);

  void openHook() override;
  void move() override;
  void draw(cTrans* context) override;

  bool isUnlocked(s32 event) const {
    return event >= 0 && event < kEventNum && (mUnlock[event >> 5] >> (event & 31) & 1);
  }

  s32 mFirst = 0;
  s32 mEventCount = kEventNum;
  u32 mUnlock[2] = {};

private:
  void stepList();
  void stepCursor(u32 rep);
};

// The overlay of the theatre stage. It sets the main system's theatre flag
// while it lives and draws in the first viewport only.
class uIdViewer04 : public uIdMenu {
  ZE_DTI_DECLARE(uIdViewer04)
public:
  static constexpr u32 kTheatreFlag = 0x20000;
  static constexpr s32 kToggleKey = 90;  // Z
  static constexpr u32 kToggleBit = 0x0008;

  uIdViewer04();
  ~uIdViewer04() override;
  void move() override;
  void draw(cTrans* context) override;
};

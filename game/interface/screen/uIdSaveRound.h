// The saving round a results screen runs before its input: one saving
// indicator per slot whose user has a storage device, a quiet save per such
// slot in turn (each slot's user the storage system's active user while it
// writes), the indicators told to finish once two seconds have passed, and
// the saving status flag raised for the round and cleared once no indicator
// lives any more.
#pragma once

#include "game/interface/base/uIdBase.h"

class cNoxMainState;
class cGameSys;

struct uIdSaveRound {
  static constexpr s32 kSlotMax = 4;
  static constexpr f32 kSeconds = 2.0f;
  static constexpr u32 kStatusSaving = 0x80;

  struct Setup {
    s32 maskSlots = 0;    // the slots looked at for a storage user
    s32 saveSlots = 0;    // the slots given an indicator and a save
    bool numbered = true; // false: every indicator sits on side 0
    bool holdFull = false;  // wait the whole two seconds even if the indicators end first
    u32 line = 0;         // the unit line the indicators go in
  };

  // Makes the indicators and raises the flag; false when there is nothing to
  // save (no slot with a storage user, or no storage system).
  bool start(const Setup& setup, const cGameSys* game, cNoxMainState* main);
  // One frame; beforeSave(user) runs just before a slot's save is asked
  // for. True once the round is over.
  template <class BeforeSave>
  bool step(f32 dt, const cGameSys* game, cNoxMainState* main, BeforeSave&& beforeSave);
  bool step(f32 dt, const cGameSys* game, cNoxMainState* main) {
    return step(dt, game, main, [](s32) {});
  }
  // Ends every indicator at once (the screen going away).
  void kill();
  void finishAll();
  bool anyAlive() const;

  Setup mSetup;
  u32 mMask = 0;
  s32 mCursor = 0;
  u8 mStep = 0;
  f32 mTimer = 0;
  cUnitHandle mIcons[kSlotMax];

private:
  s32 userOf(const cGameSys* game, s32 slot) const;
  void requestSave(s32 user);
  bool storageBusy() const;
  void endRound(cNoxMainState* main);
};

template <class BeforeSave>
bool uIdSaveRound::step(f32 dt, const cGameSys* game, cNoxMainState* main, BeforeSave&& beforeSave) {
  mTimer += dt;
  switch (mStep) {
    case 0:
      // One slot at a time; a request still running is left to end first.
      while (mCursor < mSetup.saveSlots && !(mMask >> mCursor & 1)) ++mCursor;
      if (mCursor >= mSetup.saveSlots) {
        requestSave(-2);
        mStep = 2;
        return false;
      }
      if (storageBusy()) return false;
      {
        const s32 user = userOf(game, mCursor);
        beforeSave(user);
        requestSave(user);
      }
      mStep = 1;
      return false;
    case 1:
      if (storageBusy()) return false;
      if (auto* icon = static_cast<uIdBase*>(mIcons[mCursor].get())) icon->mDone = 1;
      ++mCursor;
      mStep = 0;
      return false;
    case 2:
      if (mSetup.holdFull) {
        if (mTimer < kSeconds) return false;
        finishAll();
        mStep = 3;
        return false;
      }
      if (mTimer >= kSeconds) finishAll();
      if (anyAlive()) return false;
      endRound(main);
      return true;
    default:
      if (anyAlive()) return false;
      endRound(main);
      return true;
  }
}

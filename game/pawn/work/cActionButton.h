// A button prompt request: what a unit offers a player (a context action, a
// timed button challenge) and the callback to run when the player answers.
// The action-button system lists, offers, checks and draws them; this record
// carries what that system reads and writes.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cActionButton : public ZeObject {
  ZE_DTI_DECLARE(cActionButton)
public:
  // Called with the owner, the answering player slot and the three callback values.
  using Callback = void (*)(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // Answers 1 when the player slot may use the prompt.
  using Test = s32 (*)(cUnit* owner, s32 slot, s32 argument);
  // The same two for a prompt whose owner is an object that is not a unit
  // (a scenario trigger's argument): the owner removes its prompts before
  // it goes, so the request keeps it as a plain pointer.
  using ObjectCallback = void (*)(ZeObject* owner, s32 slot, s32 first, s32 second, f32 third);
  using ObjectTest = s32 (*)(ZeObject* owner, s32 slot, s32 argument);

  enum : s32 { kPlayerAny = 4 };
  // How the players that may press are found: the request's slot, the flag
  // source, the availability test, or the flag source narrowed by the test.
  enum : s32 { kModeSlots = 0, kModeFlags = 1, kModeTest = 2, kModeFlagsTest = 3 };
  // Player values from this one on take mode 0; below kOwnerCheckLimit the
  // owner unit must be alive and shown.
  static constexpr s32 kModePlayerLimit = 7, kOwnerCheckLimit = 5;
  // The button kind that hides the prompt's text.
  static constexpr s32 kMessageHidden = 256;

  // What gives the allowed players in modes 1 and 3: bit n for slot n, bit
  // 4 for "any" (then the low four bits are the players). A trigger zone
  // (cAreaHit) gives its result word the same way; any other object as flag
  // source allows nobody.
  class FlagSource : public ZeObject {
    ZE_DTI_DECLARE(FlagSource)
  public:
    u32 mPlayerFlags = 0;
  };

  // The values of a request after the owner, in the order of `request`.
  struct Desc {
    u8 mEnable = 0;
    s32 mPlayer = 0;
    s32 mKindNo = 0;
    s32 mMode = 0;
    s32 mCheckCode = 0;
    s32 mMessage = 0;
    f32 mValue = 0;
    ZeObject* mpFlagSource = nullptr;
    const ZeDTI* mpEventRecord = nullptr;
    s32 mEventArgument = 0;
    cUnit* mpTargetPawn = nullptr;
    s32 mTargetAction = -1;
    Callback mpCallback = nullptr;
    s32 mFirst = 0;
    s32 mSecond = 0;
    f32 mThird = 0;
    Test mpTest = nullptr;
    s32 mTestArgument = 0;
  };

  cActionButton() = default;

  // Fills the request and stamps it (the action-button system's stamp counter).
  void request(cUnit* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode, s32 message,
               f32 value, ZeObject* flagSource, const ZeDTI* eventRecord, s32 eventArgument,
               cUnit* targetPawn, s32 targetAction, Callback callback, s32 first, s32 second, f32 third,
               Test test, s32 testArgument);
  void setFromDesc(cUnit* owner, const Desc& desc);
  // A request owned by an object that is not a unit; its callback and test
  // receive that object.
  void requestForObject(ZeObject* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode, s32 message,
                        f32 value, ZeObject* flagSource, ObjectCallback callback, s32 first, s32 second, f32 third,
                        ObjectTest test, s32 testArgument);
  // Once a frame: the players that may answer now (bits 0-3) and the active byte.
  void update();
  // The answer of a player: the event action starts on the player, the target
  // pawn gets its action request, then the callback runs with the slot.
  // Nothing happens while the prompt is not active.
  void execute(s32 slot);
  // The button kind a character (the 16-bit id of its player class) shows
  // for a kind; kinds without a row, and characters other than 1-3, keep it.
  static s32 remapKind(s32 kind, u32 character);
  // Forgets the owner, the callbacks and the sources.
  void clear();

private:
  bool isOwnerShown();
  bool findPlayers();
  bool isSlotAllowed(s32 slot);
  u32 flagBits() const;
  u32 testBits(cUnit* owner, u32 bits);
  bool hasTest() const { return mpTest || mpObjectTest; }

public:
  s32 getCheckType() const { return (mCheckCode >> 8) & 0xff; }
  s32 getButtonIndex() const { return mCheckCode & 0xff; }

  cUnitHandle mOwner;
  u8 mbOwned = 0;  // its owner made it and releases it
  bool mbHadOwner = false;  // an owner was given: its loss makes the prompt inactive
  u8 mEnable = 0;           // the requester's kind byte: non-zero while it wants the prompt
  u8 mActive = 0;
  u8 mLock = 0;       // set by the owner: the system keeps the record while it is listed
  u8 mHold = 0;       // 1: the prompt is neither checked nor drawn
  u8 mRestart = 0;    // 1: the display slot starts the check again
  u8 mExclusive = 0;  // wrong buttons fail the check
  u8 mPressed = 0;    // set in the frame the prompt was answered
  u8 mPressedAgain = 0;
  u8 mOption = 0;     // the requester's option flag
  u8 mArmed = 0;      // the enable byte the previous update saw
  s32 mPlayer = 0;    // 0-3 one slot, 4 any
  u32 mPlayerMask = 0;
  s32 mKindNo = 0;
  s32 mMode = 0;
  s32 mCheckCode = 0;  // check type << 8 | button index
  s32 mMessage = 0;    // the button kind, remapped per character; 256 hides the text
  f32 mValue = 0;      // count or time; a negative value starts the counter below 0
  u32 mFailedMask = 0;
  u32 mResult = 0;
  u32 mStamp = 0;
  ZeObject* mpFlagSource = nullptr;
  const ZeDTI* mpEventRecord = nullptr;
  s32 mEventArgument = 0;
  cUnitHandle mTargetPawn;
  s32 mTargetAction = -1;
  Callback mpCallback = nullptr;
  s32 mFirst = 0;
  s32 mSecond = 0;
  f32 mThird = 0;
  Test mpTest = nullptr;
  s32 mTestArgument = 0;
  ZeObject* mpObjectOwner = nullptr;  // set by requestForObject only
  ObjectCallback mpObjectCallback = nullptr;
  ObjectTest mpObjectTest = nullptr;
  u32 mUpdateCount = 0;
  f32 mShownTime = 0;  // seconds active without a break
};

// The joke props: stage props a player performs a short comic routine with.
// The player presses, is placed against the prop in a tenth of a second,
// plays two or three motions of its own against it, and a caption shows; a
// second prompt sends the partner to do it instead. The variant picks the
// stand point, the routine and whether the prop is solid. Scripts read the
// state ("OmFlag": performed once), disable the prompts and reset the prop.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "geometry/collision/sCollisionNode.h"

class uPlayer;

class uOmJoke : public uObjModel {
  ZE_DTI_DECLARE(uOmJoke)
public:
  enum Action : s32 { kActWait, kActMove, kActBase, kActionNum };
  static constexpr s32 kModeWord = 8;
  static constexpr s32 kUseText = 257, kPartnerText = 260, kButtonArt = 174, kButtonKind = 33;
  static constexpr s32 kPartnerCallKind = 6;
  static constexpr s32 kZoneKind = 5;
  static constexpr u32 kZoneFlags = 0x0b200010u;
  static constexpr f32 kPlaceSeconds = 0.1f;
  static constexpr u32 kPlMotionList = 15;
  static constexpr u32 kPlJoke = 0xf01, kPlJokeB = 0xf02, kPlLongA = 0xf05, kPlLongB = 0xf06, kPlLongC = 0xf07;
  // The player's motion frame the caption of the last motion waits for.
  static constexpr f32 kCaptionFrame = 240.0f;
  static constexpr f32 kCaptionSeconds = 5.0f;
  // The game information word that selects the long routine and the
  // second caption.
  static constexpr s32 kLongRoutineWord = 0x200;
  static constexpr u32 kCounterMax = 999;
  static constexpr s32 kSlotNum = 4;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmJoke* getJoke() const;
    uPlayer* getPlayer() const;
  };
  // The waiting prop: its zone and prompts live in the prop (mPrompts).
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  // The prop during a routine; its partner is the player.
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void start() override;
    void move() override;
    void end() override;
  };

  // The player's part, the prop as partner.
  class cEventBase : public cEventAct {
    ZE_DTI_DECLARE(cEventBase)
  public:
    void start() override;
    uOmJoke* getJoke() const;
    uPlayer* getPlayer() const;
    u32 mBody = 0;  // 1: the player's second motion set
    cPosHokan mHokan;
    u8 mbArrived = 0;
    u32 mKind = 0;  // the routine: 0 short, 1 the prop's second, 2 long
    u8 mbUsable = 0;
  };
  class cEventMove : public cEventBase {
    ZE_DTI_DECLARE(cEventMove)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
    u8 mbKindChosen = 0;
    u8 mbCaptionShown = 0;
  };

  uOmJoke();
  ~uOmJoke() override;
  void init() override;
  void moveAfter() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void cancelAction() override { requestAction(kActWait, 0, nullptr, -1, 0); }
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  bool getOmFlag() const override { return mState == 1; }

  // ---- What stage scripts call
  void disablePrompts();
  // Named apart from the unit state words they would hide.
  u8 getJokeState() const { return mState; }
  void setJokeState(u8 s) {
    mPrevState = mState;
    mState = s;
  }
  // A fresh start for a stage that plays the prop again: not performed,
  // prompts enabled and shown.
  void reset();

  // ---- Prompt callbacks and the usability test
  static void onPressUse(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressPartner(cUnit* owner, s32 slot, s32, s32, f32);
  // Slot 4 asks whether any present player can send its partner.
  static s32 canSendPartner(cUnit* owner, s32 slot, s32);

  // Where a player stands, by entry (variant x 2 + body), in the frame of
  // the prop's joint 0 turned by its yaw; the box that arms the prompts.
  static ZeVector3 getStandOffset(u32 variant, u32 body);
  static ZeVector3 getBoxCentre(u32 variant);
  static ZeVector3 getBoxHalfSize(u32 variant);
  // The caption each routine shows: table, list, message (player slot 1
  // has its own message).
  struct Caption {
    u32 mTable, mList, mMessage;
  };
  static Caption getCaption(bool longRoutine, s32 slot);
  static bool isLongRoutineWord();
  static void showCaption(s32 slot);
  static u32 getRoutineCount() { return sRoutineCount; }
  static void setRoutineCount(u32 n) { sRoutineCount = n; }
  static uPlayer* playerOf(s32 slot);

  u8 mState = 0;
  u8 mPrevState = 0;
  s32 mWords[4] = {71, 114, 71, 114};
  u8 mbPromptsEnabled = 1;
  cOmPromptSet mPrompts;
  cHavok mHavok;
  sCollision::Node mCollNode;
  u8 mbCollInUse = 0;
  // Raised by the player's routine once it stands in place.
  u8 mbCue = 0;

private:
  static u32 sRoutineCount;
};

#define GW_OM_JOKE_CLASS(Name)                      \
  class Name : public uOmJoke {                     \
    ZE_DTI_DECLARE(Name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_OM_JOKE_CLASS(uOm091e)
GW_OM_JOKE_CLASS(uOm0966)
GW_OM_JOKE_CLASS(uOm0969)
#undef GW_OM_JOKE_CLASS

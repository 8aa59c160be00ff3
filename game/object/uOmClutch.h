// The grabbing object: a body lying on the floor that rises when a player
// comes close, lunges and grabs that player from the front or from behind.
// The grabbed player breaks free through its escape prompt, or the partner
// strikes the object and rescues it; a struck grab, or a grab the player
// leaves without escaping, collapses the object for good. Requests go
// through the session host, so a grab is decided once for both machines.
// Shared word 0 holds the strike result (1 struck, 2 struck by a player or
// a player's weapon).
#pragma once

#include <memory>

#include "core/math/ZeVector.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class cAreaHit;
class cJointEx;
class uPlayer;

class uOmClutch : public uObjModel {
  ZE_DTI_DECLARE(uOmClutch)
public:
  static constexpr s32 kActWait0 = 0, kActWait1 = 1, kActWake = 2, kActClutchFront = 3, kActDownFront = 4,
                       kActClutchBack = 5, kActDownBack = 6, kActBurnt = 7, kActionNum = 8;
  static constexpr s32 kTypeWake = 0, kTypeFront = 1, kTypeBack = 2, kTypeEscape = 3;
  static constexpr f32 kNavRadius = 100.0f;
  static constexpr u32 kNavBit = 0x40000;
  static constexpr f32 kWakeDelay = 3.0f;
  static constexpr f32 kTurnStep = 0.034906585f;    // 2 degrees
  static constexpr f32 kBehindLimit = 1.4835299f;   // 85 degrees
  static constexpr u32 kWaitZoneFlags = 0xb000110, kClutchZoneFlags = 0xb000010;
  static constexpr u32 kZonePlayerInside = 0x10;
  static constexpr u32 kStrikeNone = 0, kStrikeOther = 1, kStrikePlayer = 2;
  static constexpr u32 kAttackHit = 0x1e0000;
  static constexpr s32 kRescueCategory = 17, kRescueButton = 268, kRescueCaption = 43, kRescueAction = 55;
  static constexpr s32 kEscapeCategory = 3, kEscapeButton = 1556, kEscapeCaption = 28;
  static constexpr f32 kEscapeCount = 40.0f;
  static constexpr u32 kPlStatusHeld = 0x100;
  static constexpr s32 kPlayerListMale = 1, kPlayerListFemale = 2;  // the motion lists of rows 7 and 8

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOmClutch& object) {}
    virtual void onEnd(uOmClutch& object) {}
    virtual void onMove(uOmClutch& object) {}
    uOmClutch* getClutch() const;
    // The partner as a live player, or null.
    uPlayer* getPlayer() const;
    // The object's motion; one that cannot play counts as ended at once, so
    // an object without its files cannot hang.
    bool play(uOmClutch& object, u32 index, f32 blend, f32 frame, f32 speed, u32 attr);
    bool motionOver(const uOmClutch& object) const;
    u8 mbNoMotion = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmClutch& object) override;
    void onMove(uOmClutch& object) override;
    void onEnd(uOmClutch& object) override;
    cAreaHit* mpZone = nullptr;
    f32 mDelay = 0.0f;
  };
  class cActWake : public cActBase {
    ZE_DTI_DECLARE(cActWake)
  public:
    void onStart(uOmClutch& object) override;
    void onMove(uOmClutch& object) override;
    void onEnd(uOmClutch& object) override;
  };
  class cActClutch : public cActBase {
    ZE_DTI_DECLARE(cActClutch)
  public:
    void onStart(uOmClutch& object) override;
    void onMove(uOmClutch& object) override;
    void onEnd(uOmClutch& object) override;
    bool isFront() const { return mArg == kActClutchFront; }
    cActionButton* mpRescuePrompt = nullptr;
    cAreaHit* mpZone = nullptr;
  };
  class cActDown : public cActBase {
    ZE_DTI_DECLARE(cActDown)
  public:
    void onStart(uOmClutch& object) override;
    void onMove(uOmClutch& object) override;
    void onEnd(uOmClutch& object) override;
    bool isFront() const { return mArg == kActDownFront; }
  };
  class cActBurnt : public cActBase {
    ZE_DTI_DECLARE(cActBurnt)
  public:
    void onStart(uOmClutch& object) override;
    void onMove(uOmClutch& object) override;
  };

  // The grabbed player's actions: the player and the object are held weakly
  // (the object in the base's second handle).
  class cActPlBase : public cOmCoopEventPl {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOmClutch& object) {}
    virtual void onEnd(uPlayer& player, uOmClutch& object) {}
    virtual s32 onMove(uPlayer& player, uOmClutch& object) { return kStateRunning; }
    uOmClutch* getClutch() const;
    bool isFront() const { return mArg == kActClutchFront || mArg == kActDownFront; }
  };
  class cActPlClutched : public cActPlBase {
    ZE_DTI_DECLARE(cActPlClutched)
  public:
    ~cActPlClutched() override;
    void onStart(uPlayer& player, uOmClutch& object) override;
    void onEnd(uPlayer& player, uOmClutch& object) override;
    s32 onMove(uPlayer& player, uOmClutch& object) override;
    cActionButton* mpEscapePrompt = nullptr;

  private:
    void removeEscapePrompt();
  };
  class cActPlEscape : public cActPlBase {
    ZE_DTI_DECLARE(cActPlEscape)
  public:
    void onStart(uPlayer& player, uOmClutch& object) override;
    void onEnd(uPlayer& player, uOmClutch& object) override;
    s32 onMove(uPlayer& player, uOmClutch& object) override;
  };

  uOmClutch();
  ~uOmClutch() override;
  uOmClutch(const uOmClutch&) = delete;
  uOmClutch& operator=(const uOmClutch&) = delete;
  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  void update() override;
  // The frame's step, then the strike check.
  void moveObject() override;
  // While a grab runs: a hit this frame decides the strike result (sent to
  // the other members); any result, this machine's or a member's,
  // collapses the object.
  void checkStrike();
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void onRequest(s32 n, s32 type, s32 arg) override;
  void onNetEvent(s32 n, s32 type, s32 granted) override;

  // Starts a layer-0 motion with the joint helper's work cleared; false
  // when it cannot play.
  virtual bool playMotion(u32 index, f32 blend, f32 frame, f32 speed, u32 attr);
  // Turns the yaw toward `yaw` by at most 2 degrees the short way round;
  // true once there.
  bool turnToward(f32 yaw);
  void markNavigation(const ZeVector3& point, bool on);
  // The grab from behind when the player faces the object's way within 85
  // degrees, the yaw difference wrapped into [-pi, pi); else the front grab.
  static s32 grabTypeFor(f32 playerYaw, f32 objectYaw);
  // The strike result of an attacker kind id word: a player, or a player's
  // weapon (kind 7, ids 0x100-0x14f), rescues.
  static u32 strikeOf(u32 attackerKind);
  // Stores the variation, kept to the montage's variant count when there
  // is a montage.
  void setVariation(s32 n);
  static void onEscapeButton(cUnit* owner, s32 slot, s32, s32, f32);
  // The rescue prompt's press: the partner's melee attack (action 55) on
  // the object.
  static void onRescuePrompt(cUnit* owner, s32 slot, s32, s32, f32);
  // The grabbed player's motion list (row 7 for male, 8 for female).
  rMotionList* getPlayerMotionList(const uPlayer& player) const;

  ZeVector3 mNavPoint;
  f32 mNavRadius = kNavRadius;
  u8 mNavMarked = 0;
  u8 mPose = 0;
  u8 mEscaped = 0;
  u8 mRescued = 0;
  std::unique_ptr<cJointEx> mpJointEx;
  s32 mVariation = -1;
  cResourceRef mMontage;
};

#define GW_CLUTCH_CLASSES(X) X(uOmdc9d) X(uOmdc10) X(uOmdc11) X(uOmdc12) X(uOmdc14) X(uOm0034)
#define GW_CLUTCH_DECLARE(Name)                    \
  class Name : public uOmClutch {                  \
    ZE_DTI_DECLARE(Name)                           \
  public:                                          \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;               \
  };
GW_CLUTCH_CLASSES(GW_CLUTCH_DECLARE)
#undef GW_CLUTCH_DECLARE

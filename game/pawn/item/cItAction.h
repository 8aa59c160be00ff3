// The item actions: the base that hands its three hooks the item that owns
// it, and the five actions of every item's table (wait, throw, get, put,
// drop); and the object-model action base with its wait action, which placed
// objects run the same way.
// Sources: cItAction.cpp (bases, wait, get, put, drop, object actions),
// cItActionThrow.cpp (the flight, its bounce sounds and the settling).
#pragma once

#include "game/pawn/work/cAction.h"

class uItem;
class uObjModel;

class cItAction : public cAction {
  ZE_DTI_DECLARE(cItAction)
public:
  // Bits of the item's action status word that mark the action's motion and
  // step as done.
  static constexpr u32 kStatusDone = 0x30000000u;

  cItAction() = default;

  // Keeps the owner only when it is an item, clears the step bytes and the
  // item's status word, then runs the hook.
  void start() override;
  void move() override;
  void end() override;

  virtual void onStart(uItem* item) {}
  virtual void onMove(uItem* item);
  virtual void onEnd(uItem* item) {}

  uItem* getItem() const;

protected:
  // Position and rotation from the item's flight, each only within ±1e8.
  static void takeFlightPose(uItem* item);
  // Pick-up on when asked for on landing; a thrown item's glow ends then.
  static void enablePickUpOnLanding(uItem* item);
  // Steps 1-3 of the flight start shared by throw and drop; `withDist` makes
  // a target throw also carry the throw distance.
  static void startFlight(uItem* item, bool withDist);
};

class cItAction_it_act_wait : public cItAction {
  ZE_DTI_DECLARE(cItAction_it_act_wait)
public:
  cItAction_it_act_wait() = default;
  void onMove(uItem* item) override {}
};

class cItAction_it_act_throw : public cItAction {
  ZE_DTI_DECLARE(cItAction_it_act_throw)
public:
  enum Stage : u8 { kFirstFrame, kFlight, kSettle, kDone };
  static constexpr f32 kSettleTime = 0.2f;
  static constexpr f32 kSettleRise = 3.0f;
  static constexpr f32 kSideAngle = 1.553343f;  // 89 degrees

  cItAction_it_act_throw() = default;
  void onStart(uItem* item) override;
  void onMove(uItem* item) override;

  // Settle kinds: 0 straighten, 1 fall on the side, 2 keep the angles, 3 keep the height.
  static s32 getSettleKind(u32 id);
  // The material-sound number of a unit contact (0 for other kinds).
  static s32 getUnitSoundNo(u32 kindWord);
  // The material-sound variant of a reflect power (-1 plays nothing).
  static s32 getSoundVariant(u32 reflectPower);
  // The lowest set bit of a surface material, -1 for none.
  static s32 getMaterialNo(u32 material);

  f32 mSettleLeft = 0.0f;
  f32 mSettleTime = 0.0f;
  f32 mSettleHeight = 0.0f;

protected:
  void stepFlight(uItem* item);
  void onContact(uItem* item, u32 result);
  void playBounceSound(uItem* item);
  void onRest(uItem* item);
  bool stepSettle(uItem* item);
  void finishSettle(uItem* item);
};

class cItAction_it_act_get : public cItAction {
  ZE_DTI_DECLARE(cItAction_it_act_get)
public:
  cItAction_it_act_get() = default;
  void onMove(uItem* item) override {}
};

class cItAction_it_act_put : public cItAction {
  ZE_DTI_DECLARE(cItAction_it_act_put)
public:
  cItAction_it_act_put() = default;
  void onMove(uItem* item) override;
};

class cItAction_it_act_drop : public cItAction {
  ZE_DTI_DECLARE(cItAction_it_act_drop)
public:
  static constexpr f32 kSnapAbove = 50.0f, kSnapBelow = 200.0f;
  static constexpr s32 kLandSe = 91, kLandSeSoft = 92;
  static constexpr u32 kSoftMaterial = 0x40000;
  static constexpr u8 kLanded = 1;  // step byte 0 once the item lies still

  cItAction_it_act_drop() = default;
  void onStart(uItem* item) override;
  // A landed drop stays the running action with nothing left to do: its
  // frame ends before the item is looked up.
  void move() override;
  void onMove(uItem* item) override;

private:
  void land(uItem* item);
};

// The object-model action base: hooks handed the object that owns the action.
class cOmAction : public cAction {
  ZE_DTI_DECLARE(cOmAction)
public:
  static constexpr u32 kStatusDone = 0x30000000u;
  static constexpr f32 kBlend = 10.0f;

  cOmAction() = default;
  void start() override;
  void move() override;
  void end() override;

  // Plays motion 0 on layer 0 once.
  virtual void onStart(uObjModel* object);
  // Marks the object's action done once layer 0's motion reached its end.
  virtual void onMove(uObjModel* object);
  virtual void onEnd(uObjModel* object) {}

  uObjModel* getObject() const;
};

class cOmAction_om_act_wait : public cOmAction {
  ZE_DTI_DECLARE(cOmAction_om_act_wait)
public:
  static constexpr u16 kAttrLoop = 4;

  cOmAction_om_act_wait() = default;
  void onStart(uObjModel* object) override;
  void onMove(uObjModel* object) override {}
};

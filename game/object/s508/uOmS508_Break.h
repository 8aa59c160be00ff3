// The one-off pieces of stage 508 share this base: a piece shot until its
// 1000 life points are gone, then it plays its break motion and stays broken.
// It keeps one trigger zone per area-hit shape (made disabled: the pieces
// that use them turn them on in their waits), the start and damage flags the
// stage script reads and writes, and the co-op reservation of the piece by
// one player (only the host grants it). uOm095c_Break is the plain
// breakable, which also sets a stage unit moving when it breaks.
// Sources: uOmS508_Break.cpp (the base, its actions, the breakable).
#pragma once

#include <memory>

#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cPos;
class uPlayer;
class rMotionList;

class uOmS508_Break : public uObjModel {
  ZE_DTI_DECLARE(uOmS508_Break)
public:
  enum Action : s32 { kActWait, kActBreak, kActEnd, kActionNum };
  // Zone flag words: with the shape's angle window, and without.
  static constexpr u32 kZoneFlagsAngle = 0x200010u, kZoneFlags = 0x10u;
  static constexpr u32 kHitAttack = 15u, kHitDamage = 0xFFFF0DFFu, kDamageNodeFlag = 0x20000u;
  static constexpr s32 kLife = 1000;
  // The stage effect group of the pieces and the player's list of their motions.
  static constexpr u32 kEffectGroup = 508, kPlayerList = 15;
  static constexpr u32 kAttrOnce = 4;
  // The motion layer state bits: the end comes with the next advance, and
  // the end was reached this frame.
  static constexpr u16 kPassEnd = 0x1, kReachedEnd = 0x4;

  // ---- The piece's actions: the owner looked up as a uOmS508_Break first.
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOmS508_Break& piece) {}
    virtual void onMove(uOmS508_Break& piece) {}
    virtual void onEnd(uOmS508_Break& piece) {}
    uOmS508_Break* getPiece() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
  };
  class cActEnd : public cActBase {
    ZE_DTI_DECLARE(cActEnd)
  public:
    void onStart(uOmS508_Break& piece) override;
  };
  class cActDisappear : public cActBase {
    ZE_DTI_DECLARE(cActDisappear)
  public:
    void onStart(uOmS508_Break& piece) override;
  };

  // ---- The players' event actions: the owner a player, the partner a piece;
  // without either the event answers aborted.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOmS508_Break& piece) {}
    virtual void onEnd(uPlayer& player, uOmS508_Break& piece) {}
    virtual void onMove(uPlayer& player, uOmS508_Break& piece) {}
    uPlayer* getPlayer() const;
    uOmS508_Break* getPiece() const;
    u8& step() { return mStep[0]; }
  };

  uOmS508_Break() = default;
  ~uOmS508_Break() override;
  uOmS508_Break(const uOmS508_Break&) = delete;
  uOmS508_Break& operator=(const uOmS508_Break&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void update() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void onRequest(s32 a, s32 b, s32 c) override;
  void onNetEvent(s32 a, s32 b, s32 c) override { onRequest2(a, b, c); }
  virtual void onRequest2(s32 a, s32 b, s32 granted);
  virtual bool isStarted() const { return mbStart != 0; }
  // A player-driven sequence: the player waits in the pre-action event and
  // the host is asked to reserve the piece for it.
  virtual void requestPlayerUse(s32 player, s32 action);
  virtual void requestEnd(u32 netFlags);
  void forceBreak() override { requestEnd(kNetFlagLocal); }

  // The zones, the count, zone n (null past the count or for a shape that gave none).
  u32 getZoneNum() const { return mZoneNum; }
  cAreaHit* getZone(u32 n) const;
  void enableZones(bool on);
  // Player n stands in zone 0 (bit n of its result).
  bool isPlayerInZone0(s32 player) const;

  // The damage of this frame's hit taken off the life; at 0 the destroyed
  // message goes out once. True while life is 0 or below.
  bool takeHits();
  void setHitDisable(bool on) { mbHitDisable = on ? 1 : 0; }
  // Motion n of layer 0 from frame 0, or frozen on its last frame.
  bool playPieceMotion(u32 no, u32 attr = kAttrOnce);
  void freezeOnLastFrame(u32 no);
  static void freezeUnitOnLastFrame(uModel& unit, u32 no);
  bool isMotionEnded() const { return (mMotion[0].mState & kReachedEnd) != 0; }
  // Effect n of the stage group 508 on joint 0 of the unit; its handle.
  static s32 spawnGroupEffect(cUnit* unit, u32 number);
  // Point n of the piece's position list, or null.
  const cPos* getPoint(u32 n) const;
  // The player at point n (its position when in range) with its angles;
  // false without the point.
  bool placeAtPoint(uPlayer& player, u32 n) const;
  // The player's position controller from where he stands to point n over
  // the time, ending exactly on it (at once without a controller); false
  // without the point.
  bool startToPoint(uPlayer& player, u32 n, f32 seconds) const;
  // The players' motion list the events install (slot 1 of the piece).
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }
  // Requests from peers that named no player or action the piece knows.
  u32 getDroppedRequests() const { return mDroppedRequests; }
  bool isKnownAction(s32 action) { return action >= 0 && action < s32(getActionCount()); }

  u8 mbDamage = 0;
  u8 mbDone = 0;
  u8 mbStart = 0;
  u8 mbHitDisable = 0;
  u8 mbDestroySent = 0;
  std::unique_ptr<cOmZoneRef[]> mpZones;
  u32 mZoneNum = 0;
  u32 mDroppedRequests = 0;

  // One zone per shape of the area-hit resource, disabled (init makes them).
  void createZones();
  void removeZones();

protected:
  bool acceptRequest(s32 player, s32 action);
};

// The plain breakable: its break also sets the stage unit of group 40
// number 6 playing motion 0xF29 of the stage area's motion list.
class uOm095c_Break : public uOmS508_Break {
  ZE_DTI_DECLARE(uOm095c_Break)
public:
  static constexpr u32 kKindId = 0x06095a02u;
  static constexpr s32 kStageRoomStage = 2, kStageRoomRoom = 0, kStageUnitSetNo = 6;
  static constexpr u32 kStageUnitMotion = 0xF29, kStageUnitEffect = 5;

  class cActBreak2 : public uOmS508_Break::cActBreak {
    ZE_DTI_DECLARE(cActBreak2)
  public:
    void onStart(uOmS508_Break& piece) override;
  };
  class cActEnd2 : public uOmS508_Break::cActEnd {
    ZE_DTI_DECLARE(cActEnd2)
  public:
    void onStart(uOmS508_Break& piece) override;
  };

  const ActionRow* getActionTable() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 6; }
  // The stage unit the break sets moving, or null.
  static uModel* findStageUnit();
  // The stage unit with the stage area's list as its list 15.
  static uModel* prepareStageUnit();
};

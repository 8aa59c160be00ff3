// The creature pieces of the stage 504 arena share this base: a path control
// that moves the pieces' attached path models, a model montage picked by
// number, texture scrolling of up to ten materials, and a drag per player:
// a player the piece grabbed is pulled along an authored path for a while,
// hurt every 30 frames, until the grab ends. uOma013_Vex2B is a static
// creature group made of the base and four extra units of its own.
// Sources: uOmVex_S504.cpp (the base, its drags, the group).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/cResourceRef.h"

class cAreaHit;
class cPathControl;
class rModelMontage;
class rPathList;
class uPlayer;

class uOmVex_S504 : public uObjModel {
  ZE_DTI_DECLARE(uOmVex_S504)
public:
  static constexpr s32 kPlayerNum = 4;
  static constexpr u32 kUVNum = 10;
  static constexpr u32 kDrawWord = 0x11000, kDrawPass = 45, kDrawSwitchA = 3, kDrawSwitchB = 1;
  // A grab: the hit's flag word bit, the drag's length, its tick and damage,
  // the life at which a tick frees the player instead of hurting him.
  static constexpr u32 kGrabFlag = 0x20000000u;
  static constexpr f32 kDragFrames = 150.0f, kTickFrames = 30.0f;
  static constexpr s32 kTickDamage = 30, kReleaseLife = 3;
  static constexpr s32 kSeGrab = 248, kSeRelease = 249;
  // The main system's sequence bit: no drag ticks while it is set.
  static constexpr u32 kStatusSequence = 0x200;
  static constexpr const char* kPlayerPath[2] = {"pawn\\em\\em40\\path\\pl0000_Path\\pl0000",
                                                 "pawn\\em\\em40\\path\\pl0100_path\\pl0100"};

  enum DragState : s32 { kDragIdle, kDragStart, kDragging, kDragRelease };
  struct Drag {
    cResourceRef mPath;  // the path list the player is dragged along
    f32 mTime = 0.0f;    // frames left
    f32 mTick = 0.0f;    // frames since the last tick
    u8 mbNoDamage = 0;
    u8 mbStarted = 0;
    s32 mState = kDragIdle;
    u8 mbPathPending = 0;  // the player's own path control was busy at the start
    cUnitRef<uPlayer> mPlayer;  // who the hold was given to
  };

  uOmVex_S504() = default;
  ~uOmVex_S504() override;
  uOmVex_S504(const uOmVex_S504&) = delete;
  uOmVex_S504& operator=(const uOmVex_S504&) = delete;

  // "mpPathControl", "MontageResource", "MontageNo", group "UV Scroll"
  // ("UVSpeed", "UVMaterialNo"), then the object base's.
  void registerProperties(ZePropertyList* list) override;
  // The path control, the object base's init, the render set-up.
  void init() override;
  void preDelete() override;
  void update() override;
  // The players' path lists into their drag records (a second one of a
  // player refused), any other path list as the piece's own, a montage into
  // the holder; the rest to the object base.
  bool setResource(cResource* resource, s32 index) override;
  void initRenderFlags() override;
  // The object step, then the texture scroll.
  void moveObject() override;
  // The drags (skipped while the unit is stopped).
  void moveLast() override;
  // The host's side of a request: every member runs onRequest2 (at once offline).
  void onRequest(s32 a, s32 b, s32 c) override;
  void onNetEvent(s32 a, s32 b, s32 c) override { onRequest2(a, b, c); }
  // (player, 0): the grab. A player outside 0-3 or missing is dropped and counted.
  virtual void onRequest2(s32 a, s32 b, s32 c);

  void setMontageNo(s32 n);
  s32 getMontageNo() { return mMontageNo; }
  rModelMontage* getMontage() const;
  ZeObject* getMontageObject() const;
  void setMontageObject(ZeObject* object);
  u32 readMontageNo() { return u32(mMontageNo); }
  void writeMontageNo(u32 n) { setMontageNo(s32(n)); }

  // Material n (0-9) scrolls at `speed` (and gets its mask bit).
  void setUVSpeed(u32 n, f32 speed);
  // The texture scroll of one step: the materials below 10 with their mask
  // bit and a speed other than 0, standard ones only.
  void scrollUV();

  // A drag of that player for `frames` (a drag running is released first).
  void startDrag(s32 player, f32 frames, bool noDamage);
  const Drag* getDrag(s32 player) const { return player >= 0 && player < kPlayerNum ? &mDrag[player] : nullptr; }
  Drag* getDrag(s32 player) { return player >= 0 && player < kPlayerNum ? &mDrag[player] : nullptr; }
  // The drags' step: the grab found in a local player's hit, the states.
  void stepDrags();
  cPathControl* getPathControl() const { return mpPathControl; }
  rPathList* getOwnPathList() const;
  // The piece's own path list on its path control (null clears it).
  void attachOwnPath(bool on);

  // ---- What the arena's pieces share.
  // Effect `number` of a stage effect group.
  static sNoxEffect::EffectKey stageEffectKey(u32 group, u32 number);
  // Contact `kind` at every player attack node n struck this frame.
  void contactStruckPlayers(u32 n, s32 kind);
  // A trigger zone from shape 0 of the piece's area-hit shapes, or null.
  cAreaHit* makeZone(u32 flags);
  // The flesh scroll of the walls and arms.
  void setWallFleshUV();

  s32 mPendingGrab = -1;
  u32 mDroppedRequests = 0;
  s32 mMontageNo = 0;
  f32 mUVOffset[kUVNum] = {};
  f32 mUVSpeed[kUVNum] = {};
  u32 mUVMaterialNo = 0;
  u32 mDrawWord = 0;
  u32 mDrawSwitch[2] = {};
  Drag mDrag[kPlayerNum];

protected:
  // The player's drag at its release: hold off, path models vanishing.
  void releaseDrag(s32 n, uPlayer* player);

private:
  void stepDrag(s32 n, uPlayer* player);

  cPathControl* mpPathControl = nullptr;
  cResourceRef mMontage;
  cResourceRef mOwnPath;
};

// A static creature group: the group's own body and four tentacles, each
// on a looped motion of its own, their flesh scrolling.
class uOma013_Vex2B : public uOmVex_S504 {
  ZE_DTI_DECLARE(uOma013_Vex2B)
public:
  static constexpr u32 kKindId = 0x06a01300u;
  static constexpr s32 kExtraNum = 4;
  static constexpr u32 kExtraLine = 13;

  uOma013_Vex2B() = default;
  ~uOma013_Vex2B() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  // The tentacles' model and montage go to the four extra units.
  bool setResource(cResource* resource, s32 index) override;
  uOmVex_S504* getExtra(s32 k) const { return k >= 0 && k < kExtraNum ? mExtra[k].get() : nullptr; }

private:
  cUnitRef<uOmVex_S504> mExtra[kExtraNum];
};

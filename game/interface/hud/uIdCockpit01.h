// The vehicle HUD of one seat of the armed jeep: the jeep's life on a full
// circle, the weapon its player uses with its heat gauge, and the aiming
// point. It binds the cockpit's layout to a slot of its own (79 + seat),
// draws from it through the cockpit's node operations and panel machine,
// and moves on line 27 without being swept (unit flag 0x2000): the jeep
// that creates it kills it.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "game/interface/base/cSprite.h"

class cLayoutSprite;
class rLayoutSpr;
class uOmJeep;
class uPlayer;
namespace cockpit {
class cHudNodes;
}

class uIdCockpit01 : public cUnit {
  ZE_DTI_DECLARE(uIdCockpit01)
public:
  static constexpr u32 kMoveLine = 27;
  static constexpr s32 kSlotBase = 79;
  static constexpr s32 kSpriteNum = 3;
  // The table keeps the names the vehicle HUD shows; the cockpit's others
  // stay hidden with the rest of the layout.
  static constexpr s32 kNodeNum = 77;
  // The jeep's state: danger below 26 % of its maximum.
  static constexpr s32 kStateNormal = 0, kStateDanger = 3;

  struct Record {
    s32 mLife = 0;
    s32 mMaxLife = 0;
    s32 mShownLife = 0;
    s32 mLagHold = 0;
    s32 mWeaponId = 0;
    s32 mEntryCount = 0;
    s32 mAmmoId = 0;
    s32 mLoaded = 0;
    s32 mCapacity = 0;
    s32 mStock = 0;
    s32 mStockMax = 0;  // the summed capacity of what the stock counts
    u8 mEmpty = 0;
    u8 mInfinite = 0;
    u8 mHasUnit = 0;
    s32 mState = kStateNormal;
    s32 mPrevState = kStateNormal;
    s32 mAmmoKind = 0;
  };
  class Plug : public ZeObject {
    ZE_DTI_DECLARE(uIdCockpit01::Plug)
  public:
    Plug() = default;
    bool isAlive() override { return true; }
    Record mRecord;
  };
  // A frame-counting element: step, counter, shown.
  struct Machine {
    s32 mStep = 0;
    f32 mTimer = 0;
    u8 mShown = 0;
  };

  uIdCockpit01();
  ~uIdCockpit01() override;

  // Made by the jeep on its first move: null when it cannot be made.
  static uIdCockpit01* create();
  static const char* getNodeName(s32 n);
  // The node of a weapon id in the vehicle's icon table, -1 for an id not there.
  static s32 iconNodeOf(s32 id);
  // The jeep's state of a life and maximum (no maximum: normal).
  static s32 stateOf(s32 life, s32 maxLife);
  // The gauge's colour state: 1 at a quarter or less, 3 at full, else 0.
  static s32 colourStateOf(s32 life, s32 maxLife);

  bool setVehicle(uOmJeep* jeep);
  bool setPlayer(uPlayer* player);
  uOmJeep* getVehicle() const;
  uPlayer* getPlayer() const;

  void init() override;
  void move() override;
  bool getPosition(ZeVector3* out) override { return false; }

  // Binds the layout resource to the slot and looks the nodes up.
  void bindLayout(rLayoutSpr* resource);
  void relayout();
  cSprite* getNode(s32 n) const { return n >= 0 && n < kNodeNum ? mpNode[n] : nullptr; }

  // ---- Fields.
  Plug mPlug;
  cUnitRef<uOmJeep> mpJeep;
  cUnitRef<uPlayer> mpPlayer;
  u8 mSeat = 0;  // the player slot the HUD belongs to, and its layout side
  s32 mLayoutSlot = kSlotBase;
  s32 mViewIndex = 0;
  s32 mViewNo = 0;  // kept with the view index; nothing reads it
  s32 mSceneState = 0;
  s32 mBackWidth = 0;
  s32 mBackHeight = 0;
  u8 mShown = 0;
  u8 mJeepActive = 0;
  u8 mRelayout = 1;
  // The panel machine (shared with the cockpit).
  u8 mPanelStep = 0;
  u8 mPanelVisible = 0;
  s32 mPanelPhase = 0;
  f32 mHoldTimer = 0;
  f32 mPanelFrame = 0;
  f32 mPanelAlpha = 0;
  f32 mWave[2] = {};
  Machine mDanger;  // the ripple's frame and the cue loop
  Machine mAccent;  // the damage accent of entering the danger state
  u8 mHeatState = 0;
  f32 mHeatTimer = 0;
  f32 mHeatValue = 0;  // the last heat read, kept; nothing reads it
  s32 mIconNode = -1;
  s32 mPrevIconNode = -1;  // kept; the frame hides every shown node first
  cSprite* mpNode[kNodeNum] = {};
  // Kept: nothing shows them, so the HUD draws nothing of its own (the
  // slot's layout draws the table's nodes, the weapon icon among them).
  cSprite mSprite[kSpriteNum];
  s16 mShownList[kNodeNum] = {};
  s32 mShownNum = 0;
  u8 mListed[kNodeNum] = {};

private:
  cockpit::cHudNodes nodes();
  void loadLayout();
  bool checkLayout();
  bool isShown();
  bool isLayoutChanged();
  void hideLayout();
  void updatePlug(bool first);
  void updatePlugWeapon();
  void stepDanger();
  void stepAccent();
  void playSe(s32 n);
  void compose();
  void composeGauge();
  void composeWeapon();
  void composeHeat();
  void releaseNodes();
  cLayoutSprite* mpLayout = nullptr;
};

// The in-game HUD of one player: the cockpit layout bound to layout slot
// 15 + player slot, 597 named nodes looked up once, and each frame all hidden,
// then shown, placed, tinted and animated as the state needs. Half 0 is the
// owning player, half 1 its partner. The unit moves on line 27 and is never
// swept (unit flag 0x2000): the player that creates it kills it.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "game/interface/base/cSprite.h"

class uCamera;
class cLayoutSprite;
class rLayoutSpr;
class uPlayer;
namespace cockpit {
class cHudNodes;
}

class uIdCockpit00 : public cUnit {
  ZE_DTI_DECLARE(uIdCockpit00)
public:
  static constexpr u32 kMoveLine = 27;
  static constexpr s32 kNodeNum = 597;
  static constexpr s32 kSlotBase = 15;
  static constexpr const char* kLayoutPath = "id\\cockpit\\cp_life_360";
  // The two weapon-icon copies the HUD draws itself.
  static constexpr s32 kIconCopy0 = 587, kIconCopy1 = 588;
  static constexpr s32 kSpriteNum = 9;
  static constexpr s32 kStageNotShown = 109, kStageVehicle = 111;

  // One half's snapshot of its player, refreshed every frame.
  struct Record {
    s32 mLife = 0;
    s32 mPrevLife = 0;
    s32 mMaxLife = 0;
    s32 mShownLife = 0;
    s32 mLagHold = 0;
    u8 mStarted = 0;
    s32 mWeaponId = 0;
    s32 mEntryCount = 0;
    u8 mInfinite = 0;
    s32 mAmmoId = 0;
    s32 mLoaded = 0;
    s32 mCapacity = 0;
    s32 mStock = 0;
    s32 mMoney = 0;
    u8 mEmpty = 0;
    u8 mHasUnit = 0;
    s32 mLifeState = 0;
    s32 mPrevLifeState = 0;
    s32 mAmmoKind = 0;
  };
  class Plug : public ZeObject {
    ZE_DTI_DECLARE(uIdCockpit00::Plug)
  public:
    Plug() = default;
    bool isAlive() override { return true; }
    Record mRecord[2];
  };

  // A small step machine of one element: step, two frame counters, shown.
  struct Machine {
    s32 mStep = 0;
    f32 mTimerA = 0;
    f32 mTimerB = 0;
    u8 mShown = 0;
  };

  uIdCockpit00();
  ~uIdCockpit00() override;

  // Made by the player's initialisation: null when it cannot be made.
  static uIdCockpit00* create();
  // The name of node n of the table (null for the two icon copies and out of range).
  static const char* getNodeName(s32 n);

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  void setPlayers(uPlayer* player);
  uPlayer* getPlayer() const;
  uPlayer* getPartner() const;
  // Steps 3-7 of the layout load: binds the resource to the slot and looks
  // the nodes up. The resource is not kept: the slot's unit holds its own copy.
  void bindLayout(rLayoutSpr* resource);
  // Lays the anchors out again for the current view.
  void relayout();

  // ---- Node table operations: an index of 597 or more, a negative one and
  // a null entry are skipped; lists end at -1.
  cSprite* getNode(s32 n) const { return n >= 0 && n < kNodeNum ? mpNode[n] : nullptr; }
  void setNodeDisp(s32 n, bool disp);
  void setNodesDisp(const s32* list, bool disp);
  void setNodeFrame(s32 n, f32 frame);
  void setNodesFrame(const s32* list, f32 frame);
  void setNodePos(s32 n, f32 x, f32 y, u8 stereo, f32 z);
  void setNodesPos(const s32* list, f32 x, f32 y);
  void setNodeScale(s32 n, f32 s);
  void setNodesScale(const s32* list, f32 s);
  void setNodeColor(s32 n, u32 rgb);
  void setNodesColor(const s32* list, u32 rgb);
  void setNodeAlpha(s32 n, f32 alpha255);
  void setNodeColorAlpha(s32 n, u32 rgb, f32 alpha255);
  void setNodeY(s32 n, f32 y);
  void calcNodeMatrix(s32 n);
  void calcNodesMatrix(const s32* list);
  void setAllNodesDisp(bool disp);
  // The frame's hiding: the nodes shown since the last one.
  void hideShownNodes();
  void calcShownMatrices();
  // Places a node: position (x, y, 0), flat pass, and the scale when given (> 0).
  void placeNode(s32 n, f32 x, f32 y, f32 scale);
  // Shows a node at a frame.
  void showNodeAt(s32 n, f32 frame);

  // ---- Sound cue of a half (the partner half is silent in split view).
  void playSe(s32 half, s32 n);

  // ---- Player panels and life gauges (uIdCockpit00Panel.cpp).
  void updatePlug(bool first);
  void stepPanel();
  bool isPanelNeeded();
  void drawGauge(const Record& record, s32 half);
  void drawName(s32 half);
  void updatePanelStates();
  void stepPanelEvents();
  void stepStateMachines();
  void stepCommandPanel();
  void composeHalf(s32 half);
  void composePanelExtras();

  // ---- Weapon, ammunition and item displays (uIdCockpit00Items.cpp).
  cSprite* findItemIcon(s32 id);
  cSprite* findKeyIcon(s32 id);
  cSprite* findAmmoIcon(s32 id);
  // The item hand-over's notices: kind 0 received, 1 passed (id and count),
  // 2 the receiver was full (count = what stayed with the giver).
  void setHandOver(s32 kind, s32 id, s32 count);
  void showPickUp(s32 half, s32 id, s32 count);
  u8 getKeyItem(u32 n) const;
  void updatePlugWeapon(s32 half);
  void refreshKeyItems();
  void layoutKeyItems();
  void stepItemNotices();
  void stepPickUps();
  void composeWeapon(s32 half);
  void composePickUp(s32 half);
  void composeItemNotices();
  void composeHeat();
  void composeMoney();
  void composeKeyItems();

  // ---- Notices, timer, aiming marker and markers (uIdCockpit00Notice.cpp).
  void setTime(f32 seconds);
  void hideTime();
  // A stage event's countdown: the time shown (clamped as setTime clamps)
  // and the event display word 1; cleared, the word 0 and the time hidden.
  void showCountdown(f32 seconds);
  void clearEventDisplay();
  void showNotice(s32 n, f32 seconds);
  void hideButtonGuide();
  void requestAim(u8 kind);
  // The player's aiming code: spread target, hold time (seconds), fast growth.
  void setAimSpread(f32 target, f32 hold, u8 fast);
  void requestBackdrop();
  // Minutes (tens, ones), seconds, hundredths of a time, clamped to 0-5940 s.
  static void timeDigits(f32 seconds, s32 out[6]);
  // The message of notice n for the player's input kind and control type.
  u32 noticeMessage(s32 n) const;
  void layoutNotice();
  bool projectAimPoint(const ZeVector3& p, f32* x, f32* y) const;
  bool projectAimPoint(uCamera* camera, const ZeVector3& p, f32* x, f32* y) const;
  void stepAimSpread();
  void stepAimEdge();
  void stepNotice();
  void stepBackdrop();
  void composeTime();
  void composeAim();
  void composeNotice();
  void drawNoticeText(cTrans* context);
  // The partner marker and, in versus mode, the other players' tags
  // (uIdCockpit00Markers.cpp): placed with the other nodes, the partner's
  // name drawn with the texts.
  void composeMarkers();
  void drawMarkers(cTrans* context);
  // A world point through the view's camera: true with its layout position
  // when it lies inside the camera's view volume (10 units of margin) and
  // in front of the eye.
  bool viewPoint(uCamera* camera, const ZeVector3& p, f32* x, f32* y) const;
  // The tag's distance fade: k by distance from the camera.
  static f32 tagFade(f32 distance);
  // The leader's pulse at a millisecond clock (0-1).
  static f32 leaderPulse(u64 milliseconds);
  // The slot with the highest score, -1 on a tie at the top or when all are
  // negative.
  static s32 leaderOf(const s32 (&scores)[4]);
  u8 mPartnerMarkerShown = 0;
  f32 mPartnerMarkerPos[2] = {};

  // ---- Fields.
  Plug mPlug;
  // Players (held by handle: a player deleted elsewhere reads null).
  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uPlayer> mpPartner;
  u8 mPlayerSlot = 0;
  u8 mRightSide = 0;
  u8 mHandType = 0;  // its player's: 1 left-handed
  // Views.
  s32 mLayoutSlot = kSlotBase;
  s32 mViewIndex = 0;
  s32 mViewNo = 0;
  s32 mSceneState = 0;
  s32 mBackWidth = 0;
  s32 mBackHeight = 0;
  f32 mHudScale = 1.0f;
  u8 mRelayout = 1;
  // Visibility.
  u8 mShown = 0;
  u8 mBackdropRequest = 0;
  u8 mPanelNeeded = 0;
  u8 mPartnerNeedsHelp = 0;
  // Node table: sprites of the slot's layout (not owned); 587 and 588 are
  // the first two embedded sprites.
  cSprite* mpNode[kNodeNum] = {};
  cSprite mSprite[kSpriteNum];
  // The nodes shown since the last hiding, each once.
  s16 mShownList[kNodeNum] = {};
  s32 mShownNum = 0;
  u8 mListed[kNodeNum] = {};

  // Panels (the appearance machine and the per-half states).
  u8 mPanelStep = 0;
  u8 mPanelVisible = 0;
  s32 mPanelPhase = 0;
  f32 mHoldTimer = 0;
  f32 mPanelFrame = 0;
  f32 mPanelAlpha = 0;
  f32 mWave[2] = {};
  s32 mHalfState[2] = {};
  u8 mDying[2] = {};
  u8 mLife2[2] = {};
  u8 mHelp[2] = {};
  u8 mReady[2] = {};
  Machine mDanger[2];
  Machine mDamage[2];
  Machine mAccent;
  Machine mHeal[2];
  Machine mDyingAnim[2];
  Machine mLife2Anim[2];
  Machine mHelpAnim[2];
  Machine mReadyAnim[2];
  Machine mRequest;
  s32 mRequestItemId = 0;
  // The partner-command panel.
  s32 mCommandStep = 0;
  u8 mCommandEnabled = 0;
  u8 mCommandShown = 0;
  u8 mCommandChosen = 0;
  f32 mCommandTimer = 0;
  f32 mCommandAlpha = 0;
  s32 mCommand = 0;
  // Looping frame counters (wrap at 30, 25, 89 and 40 frames).
  f32 mLoop[4] = {};

  // Item displays: what the panel test reads of them.
  Machine mPickUp[2];
  s32 mPickUpId[2] = {};
  s32 mPickUpCount[2] = {};
  u8 mReceivedTrigger = 0;
  u8 mPassedTrigger = 0;
  u8 mFullTrigger = 0;
  Machine mNotice[3];  // received, passed, full
  s32 mReceivedCount = 0;
  s32 mReceivedId = 0;
  s32 mPassedCount = 0;
  s32 mPassedId = 0;
  s32 mFullRemainder = 0;
  s32 mKeyItem[8] = {};
  s32 mKeyItemPrev[8] = {};
  u8 mKeyItemChanged[8] = {};
  u8 mKeyItemGone[8] = {};
  u8 mKeyItemAnyChanged = 0;
  f32 mKeyItemFade[8] = {};
  u8 mRingHeld = 0;
  // The heat gauge of half 0: 0 normal, 1 overheated; its loop timer and the last heat read.
  u8 mHeatState = 0;
  f32 mHeatTimer = 0;
  f32 mHeatValue = 0;

  // Notices, timer and aiming marker.
  u8 mNoticeShown = 0;
  s32 mNoticeStep = 0;
  f32 mNoticeDuration = 0;
  f32 mNoticeAlpha = 0;
  f32 mNoticeWidth = 0;
  s32 mNoticeNo = 0;
  u8 mTimeOn = 0;
  f32 mTime = 0;
  // 1 while a stage event's countdown shows.
  u32 mEventDisplay = 0;
  u8 mAimOn = 0;
  u8 mAimPrev = 0;
  u8 mAimChanged = 0;
  u8 mAimRequest = 0;
  u8 mAimKind = 0;
  // The aim guide the player's weapon actions ask for, marked changed.
  s32 mAimGuideMode = 0;
  u8 mbAimGuideChanged = 0;
  void setAimGuide(s32 mode) {
    mAimGuideMode = mode;
    mbAimGuideChanged = 1;
  }
  // The crosshair of keyboard and mouse play: 0 none, 1 shown, 2 on a target.
  u8 mCrosshairState = 0;
  f32 mAimSmooth[2] = {0.3f, 1.0f};
  // Written by the player's aiming code: colour 1, 2 or other, and the
  // world points of kinds 1 and 3.
  u8 mAimColour = 0;
  ZeVector3 mAimPointA{0, 0, 0};
  ZeVector3 mAimPointB{0, 0, 0};
  // Set with the points each frame the aiming code gives them; the projected
  // kinds draw nothing in a frame without them.
  u8 mAimPointsGiven = 0;
  void setAimPoints(const ZeVector3& a, const ZeVector3& b) {
    mAimPointA = a;
    mAimPointB = b;
    mAimPointsGiven = 1;
  }
  f32 mAimPos[2] = {640.0f, 360.0f};
  f32 mSpreadTarget = 1.0f;
  f32 mSpread = 1.0f;
  f32 mSpreadSpeed = 0;
  f32 mSpreadHold = 0;
  u8 mSpreadFast = 0;

private:
  cockpit::cHudNodes nodes();
  void loadLayout();
  bool checkLayout();
  cLayoutSprite* mpLayout = nullptr;  // the slot's layout the node table points into
  void bindNodes(cLayoutSprite* layout);
  void copyIcon(s32 source, s32 copy);
  void copyImage(s32 target, const cSprite* source);
  s32 writeDigits(const s32* positions, s32 num, s32 n, const s32* glyphs, u32 rgb, f32 alpha255, f32 frame);
  void composeHandOver(const void* nodes, s32 count, s32 id, f32 t);
  bool isLayoutChanged();
  void updateShown();
  bool isHidden();
  void placeAnchors(s32 h, f32 v);
  void placeEdgeAnchors(bool split);
  void stepLoops();
  void updateTimeDisplay();
  void stepShown();
  void compose();
  void releaseNodes();
  // Panel steps of one half.
  void stepHalfMachines(s32 half);
  void composeGaugeArc(s32 ring, s32 firstPos, f32 a, f32 end, u32 colour, f32 alpha);
  void composeDamageFlash(s32 half);
  void composeCommandPanel();
  void composeRequest();
};

// A player's map overlay: a window in the player's view with the picture of
// the floor the player stands on, scrolled so the player stays in the centre
// and turned with the player's heading, and markers for the players, the
// stage's goal and point markers and up to two tracked units. It draws from
// two layout slots: the stage's map layout (one sprite per floor picture) in
// slot 45 + player, and the common map icon layout that the sub-screen binds
// to slot 49 + player (window frame, markers, arrows), which it only reads.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "game/interface/base/cSprite.h"

class ZeDTI;
class cGoalPos;
class rGoalPos;
class cLayoutSprite;
class rTexture;
class uPlayer;

class uIdMap00 : public cUnit {
  ZE_DTI_DECLARE(uIdMap00)
public:
  static constexpr u32 kDrawStateNum = 2;
  // What the words hold before the start-up step settles them.
  static constexpr u32 kDrawStateDefault = 0x2001;
  static u32 sDrawState[kDrawStateNum];

  static constexpr u32 kTrackNum = 2;
  static constexpr s32 kPlayerNum = 4;
  static constexpr s32 kSlotPicture = 45, kSlotIcons = 49;
  static constexpr u32 kFloorMax = 8;
  static constexpr u32 kGoalMax = 16, kPointCopyNum = 8;
  static constexpr u32 kButton = 0x200;
  static constexpr u32 kLayerMax = 3;
  static constexpr s32 kLayerPri = 134, kOverlayPri = 136;
  static constexpr s32 kMarkerCycle = 29;
  // Slot-B sprites by number.
  enum Sprite : s32 {
    kWindowRoot = 42, kOverlay = 51, kCompass = 66, kWindow = 67, kBlink = 82,
    kGoalIcon = 70, kGoalRing = 71, kGoalUp = 75, kGoalDown = 76, kGoalEdge = 99,
    kTrackIcon = 95, kTrackOther = 96, kTrackEdge = 97, kToggleHint = 101,
  };
  static constexpr u32 kDecorNum = 25;
  static const s32 kDecor[kDecorNum];

  // One floor table row: floor id (the end row holds kFloorEnd), the picture's sprite in the stage's map layout,
  // the base height the floor applies from, the picture's world origin and
  // extent, and whether the floor stays drawn beneath the floors above.
  static constexpr u32 kFloorEnd = 0xffff;
  struct Floor {
    u32 mId;
    u32 mSprite;
    f32 mBase;
    f32 mOriginX, mOriginZ;
    f32 mExtentX, mExtentZ;
    u8 mBelow;
  };
  struct StageRow {
    s32 mStage;
    const Floor* mpFloors;
    f32 mZoom;
  };
  // The stage's floor table and zoom: a stage not listed takes the fallback
  // table and zoom 1.5.
  static const StageRow& findStage(s32 stage);
  // The stage table's rows in order (the end row not counted).
  static u32 stageRowNum();
  static const StageRow& stageRow(u32 n);

  // The special stages' floor sets: each set is a floor table of its own,
  // and which one is current is decided every frame from the stage's state.
  // Set 0 of the boat and flag kinds is the fixed picture.
  static constexpr u32 kFloorSetMax = 9;
  static constexpr s32 kNoScrollStage = 107;
  enum SetKind : u8 { kSetsByStage = 0, kSetsByBoat = 1, kSetsByFlags = 2 };
  // What picks a by-stage row's set: nothing (set 0), the crane's state
  // byte, or the stage's two queries with game flag 64.
  enum SetRule : u8 { kRuleNone = 0, kRuleCrane = 1, kRuleQueries = 2 };
  // The placed object a row's set follows, by placement group (stage,
  // room) and number, kept only when it is of the class; no class, none.
  struct SpecialPlace {
    s32 mStage, mRoom;
    s16 mNumber;
    const ZeDTI* mpClass;
  };
  struct FloorSets {
    s32 mStage;
    u8 mKind;
    u32 mSetNum;
    const Floor* const* mpSets;
    f32 mZoom;
    u8 mRule;
    // The two lower layers take the current floor's colour.
    u8 mOneColour;
    SpecialPlace mSpecial;
  };
  // The floor sets of a stage; null for a stage that uses the stage table.
  static const FloorSets* findFloorSets(s32 stage);
  // What a frame's choice of set rests on: the boat's state word, the
  // forced-open byte, game flags 10, 11 and 64, the crane's state byte and
  // the stage's two queries.
  struct SetInput {
    u32 mBoatState = 0;
    u8 mForced = 0;
    u8 mFlag10 = 0, mFlag11 = 0, mFlag64 = 0;
    u8 mCraneState = 0;
    u8 mQuery[2] = {};
  };
  struct SetChoice {
    u32 mSet;
    u8 mFixed;
  };
  static SetChoice chooseFloorSet(const FloorSets& sets, const SetInput& in);
  // The two stage queries of stage 508, as booleans: the stage area answers
  // them once that stage exists; until then both are false.
  using StageQuery = bool (*)(s32 n);
  static StageQuery sStageQuery;
  // The floor of a height: the index grows while the next row is not the end
  // row and its base height is not above the height (at most kFloorMax rows).
  static u32 floorOf(const Floor* floors, f32 height);

  // Where a marker sits: its offset from the window centre and the window
  // side it was clamped onto (0 inside, 1 top, 2 bottom, 3 left, 4 right).
  struct Placed {
    f32 mX, mY;
    s32 mSide;
  };
  // The map-space offset (texels) turned by the negative map rotation and
  // scaled by the zoom, then moved along its ray onto the window's edge when
  // beyond it: left/right first, then top/bottom.
  static Placed placeOffset(f32 dx, f32 dy, f32 rotation, f32 zoom, f32 halfWidth, f32 halfHeight);
  // The texture point (texels) under a window point: the offset from the
  // window centre divided by the zoom, turned by the map rotation, added to
  // the player's map position.
  static void windowToMap(f32 wx, f32 wy, f32 rotation, f32 scale, f32 centreX, f32 centreY, f32* u, f32* v);
  // The edge arrows' angles by side (degrees).
  static f32 edgeAngle(s32 side);
  // The heading of a forward direction: atan2(x, z) + pi, wrapped into
  // [-pi, pi).
  static f32 headingOf(const ZeVector3& forward);

  uIdMap00() { setTransMode(1); }
  ~uIdMap00() override;

  // The map of a player (null when none); a map registers itself for one
  // player and leaves at its destruction.
  static uIdMap00* getForPlayer(s32 player);
  // A player's map: registered for the player, in the interface line, kept
  // alive until its owner kills it; null when it cannot be made.
  static uIdMap00* create(s32 player, cUnit* owner, u8 hudStyle);
  bool setPlayer(s32 player);
  s32 getPlayerNo() const { return mPlayer; }

  void init() override;
  void move() override;
  void draw(cTrans* context) override;

  // Stores the unit in tracker slot 0 or 1 (others ignored); answers it.
  cUnit* setTrackedUnit(cUnit* unit, u32 slot);
  // Clears the first slot holding the unit: its index, 2 when in neither
  // slot (0 for null).
  u32 removeTrackedUnit(cUnit* unit);
  cUnit* getTracked(u32 n) const { return n < kTrackNum ? mpTrack[n].get() : nullptr; }

  // The two bytes scripted orders write: forced open and toggle locked.
  static constexpr u32 kSwitchForce = 0, kSwitchLock = 1, kSwitchNum = 2;
  u8 mSwitch[kSwitchNum] = {};

  cUnitHandle mpOwner;
  u8 mHudStyle = 0;
  // Open state.
  u8 mShown = 0;
  u8 mClosed = 1;
  u8 mToggle = 0;
  u8 mToggleMode = 1;  // 1: the button toggles; 0: shown while held
  // Stage 107's no-scroll flag and the special stages' fixed picture.
  u8 mNoScroll = 0;
  u8 mFixedPicture = 0;
  // Clocks (frames). Stage 107's two cycles (5 and 19 frames) are the open
  // clock wrapped: they start and advance with it.
  f32 mOpenClock = 0;
  f32 mMarkerClock = 0;
  // The special stages' floor sets, their sprites, the current set and the
  // stage's special object (the boat or the crane).
  const FloorSets* mpSets = nullptr;
  cSprite* mpSetSprite[kFloorSetMax][kFloorMax] = {};
  u32 mSetFloorNum[kFloorSetMax] = {};
  u32 mSet = 0;
  cUnitHandle mpSpecial;
  // Slot A's sprite 1 (the fixed picture) and stage 107's sprite 2.
  cSprite* mpFixedSprite = nullptr;
  cSprite* mpNoScrollSprite = nullptr;
  // Floors.
  const Floor* mpFloors = nullptr;
  cSprite* mpFloorSprite[kFloorMax] = {};
  u32 mFloorNum = 0;
  u32 mFloor = 0;
  // Picture layer colours (0xAARRGGBB): current floor, one and two below,
  // the overlay picture.
  u32 mLayerColour[kLayerMax] = {0xDCB17F5Du, 0xDC73583Fu, 0xDC41382Bu};
  u32 mOverlayColour = 0x8C7C5E43u;
  // The player.
  ZeVector3 mPlayerPos{0, 0, 0};
  f32 mMapX = 0, mMapY = 0;
  f32 mHeading = 0;
  f32 mRotation = 0;
  f32 mZoom = 1.5f;
  f32 mOverlayZoom = 1.5f;
  s32 mViewIndex = -1;
  s32 mViewNo = 0;

  // The picture layers computed by the update and drawn by `draw`: the
  // floor sprite (texture and rectangle), texture corners, colour.
  struct Layer {
    const cSprite* mpPicture = nullptr;
    f32 mU[4] = {}, mV[4] = {};
    u32 mColour = 0;
  };
  Layer mLayer[kLayerMax];
  u32 mLayerNum = 0;
  Layer mOverlayLayer;
  u8 mOverlayOn = 0;

  // Players' markers (versus: four; otherwise two).
  struct PlayerMark {
    cSprite* mpSame = nullptr;
    cSprite* mpOther = nullptr;
    cSprite* mpEdge = nullptr;
  };
  PlayerMark mPlayerMark[kPlayerNum];
  u32 mPlayerMarkNum = 0;
  // Goal records and the point markers' copies.
  struct Goal {
    const cGoalPos* mpEntry = nullptr;
    s32 mCopy = -1;
    u8 mShown = 0;
  };
  Goal mGoal[kGoalMax];
  u32 mGoalNum = 0;
  cSprite mPointCopy[kPointCopyNum];
  u8 mPointShown[kPointCopyNum] = {};
  u32 mPointCopyNum = 0;
  cSprite mTrackCopy[kTrackNum];
  u8 mTrackShown[kTrackNum] = {};

  cLayoutSprite* iconLayout() const;
  cLayoutSprite* pictureLayout() const;
  cSprite* icon(s32 n) const;
  uPlayer* getPlayer() const;
  bool setUp();
  // The floors of the stage from the pictures of slot A.
  void setUpFloors(s32 stageNo, cLayoutSprite& pictures);
  // The goal records from the stage's goal list and their point markers'
  // copies of the icon sprites.
  void setUpGoals(const rGoalPos* goals);
  void frameStep();

private:
  bool isAvailable(const uPlayer& player) const;
  // False when the map is unavailable (then not shown).
  bool decideShown(const uPlayer& player);
  void updateMap(const uPlayer& player);
  void placeWindow();
  // A world point's place in the window (offset from its centre, side).
  Placed placeInWindow(const cSprite& window, const ZeVector3& pos) const;
  void placeMarker(cSprite* same, cSprite* other, cSprite* edge, const ZeVector3& pos, f32 heading, bool turn,
                   cSprite* into = nullptr);
  void computeLayers();
  void hideMarkers();
  // The frame's floor set made current (nothing when the stage has none).
  void selectFloorSet();
  // Slot A's sprite 1 at the window (the fixed picture and stage 107).
  void placeFixedPicture();
  // A world point on the fixed picture: the picture's place plus the map
  // position (left as it was without the picture).
  void fixedPoint(const ZeVector3& world, f32* x, f32* y) const;
  void setUpFloorSets(s32 stageNo, cLayoutSprite& pictures);
  ZeVector3 mapPointOf(const ZeVector3& world, u32 floor) const;
  bool mapPoint(const ZeVector3& world, f32* x, f32* y) const;

  s32 mPlayer = -1;
  s32 mOtherSlot = 1;
  cUnitHandle mpTrack[kTrackNum];
};

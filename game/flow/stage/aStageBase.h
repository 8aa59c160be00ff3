// The stage area base: every stage area (aS100 … aS804) derives from it. It
// loads the stage's archives and hands each resource to its user, places the
// players and the placement sets, owns the stage's collision slots, schedulers,
// scripted-camera hook, water plane, acts and state machines, forces the
// stage's graphics settings, and tears it all down when the stage ends.
// Sources: aStageBase.cpp (life cycle), aStageBaseResource.cpp (archive
// requests, layouts, resource routing), aStageBasePlayers.cpp (the players
// phase and the archives of the placement sets), aStageBaseOps.cpp (operations),
// aStageBasePorts.cpp (the stage's answers to the managers).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/unit/cArea.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/script/order/cFSMAct.h"
#include "geometry/collision/rCollision.h"

class cResource;
class cScrHiding;
class cSetInfoEm10;
class cUnit;
class rScheduler;
class uCameraCtrl;
class uScheduler;

class aStageBase : public cArea {
  ZE_DTI_DECLARE(aStageBase)
public:
  static constexpr u32 kCollisionSlotNum = 32;
  static constexpr u32 kSchedulerNum = 16;
  static constexpr u32 kMoveScrNum = 16;
  static constexpr u32 kSoundSlotNum = 32;
  static constexpr u32 kArchiveNum = 3;
  static constexpr u32 kPathMax = 260;  // paths are refused at this length, never cut
  static constexpr u32 kBattleHoldFrames = 6;
  static constexpr u32 kWaterUnitNum = 3;
  static constexpr u32 kCameraCtrlLine = 8;
  static constexpr u32 kNavPickUpLine = 7;
  static constexpr u32 kItemLightLine = 29;
  // The unit flags the stage gives its item light: the draw bit and viewport
  // 3's bit, both already set in a new unit's flags.
  static constexpr u32 kItemLightUnitFlags = 0x8000800;
  static constexpr u32 kSchedulerLine = 2;
  static constexpr u32 kBattleMessage = 28;  // game-flow message carrying the battle state
  static constexpr u32 kStatusBattle = 0x8;
  static constexpr u32 kStatusSchedulerPause = 0x800;
  static constexpr u32 kStatusKeepMask = 0x3F8200F;
  static constexpr u32 kStopLoadMask = 0xFFE02000;
  static constexpr u32 kSystemInterrupt = 0x400 | 0x100;  // the storage system's interruption
  // The storage system at work (a system flag of kSystemInterrupt set):
  // stage loading and stage scripts wait meanwhile.
  static bool isStorageBusy();
  static constexpr const char* kArchiveFormat = "Image\\Archive\\s%03d";

  // A moving collision polygon's attribute tied to the unit (and joint) that moves it.
  class MOVESCR_MATCHING : public ZeObject {
    ZE_DTI_DECLARE(MOVESCR_MATCHING)
  public:
    void registerProperties(ZePropertyList* list) override;
    void reset() {
      mMoveScrNo = -1;
      mpParent.clear();
      mParentNo = -1;
    }
    s32 mMoveScrNo = -1;  // -1: free
    cUnitHandle mpParent;
    s32 mParentNo = -1;
  };

  // A scripted act of a stage: built by the stage from its act table and
  // pushed onto a pawn by the pawn's "EventAct" order, or by the stage's own
  // code; stages derive their own act classes from it. It holds its stage as
  // a plain reference, so it must not outlive it.
  class cStageAct : public cFSMAct {
    ZE_DTI_DECLARE(cStageAct)
  public:
    aStageBase* mpStage = nullptr;
  };
  struct ActRow {
    const ZeDTI* mpClass;
    s32 mArgument;
  };

  // ---- Progress table: hold and skip-sets flags and the event of a progress number.
  struct ProgressRow {
    u32 mProgress;
    s16 mEvent;
    u8 mHold;
    u8 mSkipSets;
  };
  static constexpr u32 kProgressRowNum = 39;
  static const ProgressRow kProgressTable[kProgressRowNum];
  static const ProgressRow* findProgressRow(s32 progress);

  // ---- Extra archives of a stage, as (kind byte, id, variant).
  struct ExtraArchive {
    u8 mKind;
    u16 mId;
    u8 mVariant;
  };
  // The stage's rows (count in `count`); null when the stage has none.
  static const ExtraArchive* findStageExtras(s32 stage, u32* count);

  // ---- Players phase: the session's outfit, upgrades and inventories.
  // Costume variants by character: 0 normal, 1-3 armour A / B / both, 4 plain, 5-7 extra costumes.
  struct CostumeRow {
    u8 mArmour[4];  // by the armour bits (1: item 1537 carried, 2: item 1542)
    u8 mChoice[4];  // by the slot's costume choice
  };
  static constexpr u32 kCostumeRowNum = 2;  // characters 0 and 1 only
  static const CostumeRow kCostumeTable[kCostumeRowNum];
  static constexpr u32 kArmourItemA = 1537;
  static constexpr u32 kArmourItemB = 1542;
  static constexpr u32 kPlainItem = 311;         // what the plain costume carries in slot 11
  static constexpr s32 kPlainProgressMax = 1175;  // the plain costume up to this progress
  static constexpr u32 kOutfitItemNum = 9;        // entries that armour and upgrades read
  static constexpr u32 kInventoryNum = 12;
  // What a slot takes from the session settings.
  struct SlotOutfit {
    s32 mCostumeChoice = 0;  // 0: by the armour items; 1-3: a costume
    u32 mUpgradeMask = 0;    // bit j: entry j of the upgradable-weapon list is upgraded
    bool mbStrip = false;    // viewer and no-spawn areas: only the kept entries stay
  };
  // Applies the outfit to header `slot` of the block when that header is
  // present and holds the character of its own number; answers whether it did.
  // A character without a costume row keeps its own costume.
  static bool applySlotOutfit(cPlayerInfo::PlayerBlock& block, u32 slot, const SlotOutfit& outfit);
  // The plain costume of the opening chapter, for the same headers.
  static bool applyPlainOutfit(cPlayerInfo::PlayerBlock& block, u32 slot);
  // The archives an enemy's own set record brings besides the enemy's
  // (objects, its weapon, its companion); `out` holds kEnemyExtraMax rows.
  static constexpr u32 kEnemyExtraMax = 5;
  static u32 listEnemyExtras(u32 enemyId, const cSetInfoEm10* record, s32 stage, ExtraArchive* out);

  // ---- Forced graphics settings while a stage runs.
  struct ForcedGraphics {
    u32 mMask;  // the main system's forced-setting word
    bool mbEffectQuality;
    bool mbSpecular;
  };
  // Null for a stage that forces nothing.
  static const ForcedGraphics* findForcedGraphics(s32 stage);

  // ---- Collision group hit masks set at start: (group, mask A, mask B).
  struct GroupMask {
    u32 mGroup;
    u32 mMask[2];
  };
  static constexpr u32 kGroupNum = 9;
  static constexpr GroupMask kStartGroupMasks[3] = {{1, {512, 256}}, {2, {512, 512}}, {8, {128, 32}}};
  // The hit masks in force for a group (0-8); zeros before start.
  const GroupMask& getGroupMask(u32 group) const { return mGroupMask[group < kGroupNum ? group : 0]; }

  // ---- Water plane and camera floor by stage number.
  static bool hasWaterPlane(s32 stage);
  static f32 getWaterPlaneHeight(s32 stage);
  static bool hasCameraFloor(s32 stage);

  // ---- Resource routing: which user takes a resource of the stage archives.
  enum class Receiver : u8 {
    kNone,
    kCollision,        // slot 0 "scr" (group 1), slot 1 "eff" (group 2)
    kNavMesh,          // "nav"
    kWayPoints,        // "way"
    kScenario,         // "sce"
    kCameraList,       // "ahc"
    kKeep,             // "lcm"
    kStageEffect,      // "aef"
    kLotSelector,      // "los"
    kLotSelectorMove,  // "lom"
    kAutoEffect,       // "efl"; slot: the AutoEffect form
    kSoundGenerator,   // "seg"
    kVoice,            // "stq"
    kCubeMapInterp,    // "cmi"
    kLightLink,        // "lnk"
    kMotionList,       // "lmt"
    kStageScheduler,   // "sdl"; slot 0-15
    kEffectScheduler,  // "sdl"; slot 0-15
    kCameraScheduler,  // "sdl"; slot 0-15
    kPhysics,          // "hkx"
    kLinkUnits,        // "lku"
    kGoalPos,          // "glp"
    kFsm,              // "fsm"
    kFsmFixed,         // "fsm" with "fix" after "soft\"
    kMapLayout,        // "lsp"
    kTutoLayout,       // "lsp"
    kSoundSlot,        // "srq"; slot 0-31
    kStageSe,          // "srq"
    kMusic,            // "bgm"
    kSoundArea,        // "rvt"
    kScrHiding,        // "smh"
    kScrHidingWater,   // "smh"
    kWaterSet,         // "ahs"
  };
  enum AutoEffect : s32 {
    kAutoCamRainF,
    kAutoCamRainL,
    kAutoCamF,
    kAutoCamL,
    kAutoPlayer0,
    kAutoPlayer1,
    kAutoPlain
  };
  struct Route {
    Receiver mReceiver = Receiver::kNone;
    s32 mSlot = -1;
    bool operator==(const Route&) const = default;
  };
  // What routing and layout registration read of the session.
  struct RouteContext {
    s32 mStageNo = 0;
    s32 mAreaNo = 0;  // the live area number (the stage's own sound requests)
    s32 mPlayMode = 0;
    s32 mPlayKind = 0;
    u8 mVariant = 0;
    s32 mItemSet = 0;
  };
  // The route of a resource by its kind ("sbc", "sdl", …) and path. Unknown
  // kinds, null or over-long texts and unmatched patterns give kNone.
  static Route routeResource(const char* kind, const char* path, const RouteContext& context);
  // The play mode's layout folder; null in story play (every layout taken).
  static const char* getModeFolder(const RouteContext& context);
  // Whether a placement layout is registered, and with which manager
  // ('e' enemy, 'i' object, 't' item; 0 none).
  static char routeLayout(const char* path, const RouteContext& context);
  // Slot of an effect or stage scheduler file name "sNNN?SS" of the stage; -1 when it does not match.
  static s32 parseSchedulerName(const char* fileName, s32 stage);

  // ---- The current stage: the deepest running stage area, or null.
  static aStageBase* getCurrent();

  aStageBase();
  ~aStageBase() override;

  // ---- Area.
  bool load() override;
  void start() override;
  void update() override;
  void end() override;
  ZeDTI* getHostArea() override;

  // ---- Hooks of the stage scripts.
  // Set-up while loading: setupBegin once, setupWait each frame from the
  // next until it answers true, setupEnd once.
  virtual void setupBegin() {}
  virtual bool setupWait() { return true; }
  virtual void setupEnd() {}
  // The placed objects' (record number, order value) pairs, ended by the
  // number -1.
  virtual const s32* getPlacementOrder();
  // True keeps a resource of the stage's lists for the stage itself.
  virtual bool claimResource(cResource*) { return false; }
  // Act n of the act table, initialised with the entry's word; null without
  // a table, outside it, for an empty entry or a class that is no stage act.
  virtual cStageAct* buildAct(s32 n);
  // The stage's scripted task of the "EventTask" order and its condition.
  virtual bool eventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) { return false; }
  virtual bool checkEventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) { return false; }
  virtual const ActRow* getActTable() { return nullptr; }
  virtual s32 getActCount() { return -1; }
  virtual void refresh() {}
  virtual void createItemLight();

  // ---- Archive requests and resource hand-over.
  // The players phase of the load: outfit, archives, money and lists, commit.
  void requestPlayerPhase();
  // Player and item archives of every active slot; answers the items requested.
  u32 requestPlayers();
  // Class archives of the placement sets with what each set brings.
  void requestEnemySets(bool force);
  void requestObjects();
  // The items of the item sets, then the stage's extra-archive rows.
  void requestStageExtras();
  void requestStageArchive();
  void registerLots(cResource* archive);
  void requestProgressEvent();
  void dispatchResources(cResource* archive);
  void dispatchResource(cResource* resource);
  RouteContext makeRouteContext() const;

  // ---- Collision slots (-1 / 0 for a slot outside 0-31 or one holding no entry).
  s32 getCollisionSlot(s32 n) const;
  // A hit triangle as the stage numbers its polygons: its index among the
  // triangles of the mesh in slot 0, whose attributes name the moving
  // floors; -1 for a triangle of another entry.
  s32 getSlotPolygon(u32 handle, const rCollision::Triangle* triangle) const;
  void setCollisionGroupFlag(s32 n, bool on);
  s32 setCollisionPartEnable(s32 n, u32 key, bool on);
  s32 getCollisionPartEnable(s32 n, u32 key) const;
  // Places every part with the key of slot n at a world matrix, as a moving
  // part of the stage (`reset`: taken as is, without the sweep from its last
  // place); a null matrix puts the parts back at rest.
  void setCollisionPartState(s32 n, u32 key, const ZeMatrix* matrix, bool reset);
  // How far part `part` of slot 0 moved in the last step; false when slot 0
  // holds no entry or the entry has no such part.
  bool getPartMotion(s32 part, ZeVector3* out) const;
  // The moving part's displacement of this frame, as things riding it read it.
  bool getMoveScrDelta(s32 part, ZeVector3* out) const { return getPartMotion(part, out); }

  // ---- Moving collision.
  void addCollisionAttrParam(s32 attribute, cUnit* parent, s32 joint);
  void getCollisionAttrParam(s32 polygon, cUnit** outParent, s32* outJoint) const;
  u32 getMoveScrCount() const { return mMoveScrCount; }
  const MOVESCR_MATCHING& getMoveScr(u32 n) const { return mMoveScr[n < kMoveScrNum ? n : 0]; }

  // ---- Schedulers (numbers outside 0-15 answer 0).
  rScheduler* getStageScheduler(s32 n) const;
  rScheduler* getEffectScheduler(s32 n) const;
  rScheduler* getCameraSchedulerResource(s32 n) const;
  uScheduler* getEffectSchedulerUnit(s32 n) const;
  uScheduler* getStageSchedulerUnit(s32 n) const;
  uScheduler* getCameraSchedulerUnit() const;
  u32 setSchedulerDraw(s32 n, bool on);
  u32 setSchedulerMove(s32 n, bool on);
  u32 setSchedulerViewport(s32 n, u32 bit, bool on);
  bool pauseCameraScheduler(bool on);
  // Plays camera scheduler n (0-15) on the camera scheduler unit, hiding the
  // first motion-blur filter meanwhile; false when either is missing.
  bool startMotionBlur(s32 n);
  // Unbinds and pauses the camera scheduler and shows the hidden filter again.
  void stopMotionBlur();
  // Hands the viewports of `mask` to the camera scheduler's motion cameras;
  // its other track units take the mask as their viewport byte. Answers the
  // track count.
  u32 applyToSchedulerUnits(u32 mask);
  cUnit* getHiddenBlur() const { return mpHiddenBlur.get(); }
  bool isSchedulerDone() const;
  void buildSchedulerUnits();
  // The stage scheduler of the scripted cameras runs (on) or holds.
  void setSchedulerEnable(bool on) { pauseCameraScheduler(!on); }
  // The stage's camera motions, the ride cameras of its scripted events.
  // Stage archives do not route such a list yet: null until they do.
  cResource* getCameraMotion() const { return mpCameraMotion; }
  cResource* mpCameraMotion = nullptr;

  // ---- Scripted camera.
  struct ScriptCamera {
    ZeVector3 mEye;
    ZeVector3 mTarget;
    u8 mMode = 0;
    s32 mPlayer = 0;
    s32 mJoint = 0;
    f32 mParam[2] = {};
    u32 mFrame = 0;
    bool mbOn = false;
  };
  void setScriptCamera(const ScriptCamera& record);
  void clearScriptCamera() { mScriptCamera.mbOn = false; }
  const ScriptCamera& getScriptCamera() const { return mScriptCamera; }
  // One camera frame of the scripted camera from a joint matrix: eye and
  // target out; answers whether a cut is asked (the first frame).
  bool stepScriptCamera(const ZeMatrix& joint, ZeVector3* eye, ZeVector3* target);

  // ---- State machines.
  cResource* findFsmResource(const char* name) const;
  const std::vector<cResource*>& getFsmList() const { return mFsmList; }
  const std::vector<cResource*>& getFixedFsm() const { return mFixedFsm; }

  // ---- Resources taken.
  cResource* getArchive(u32 n) const { return n < kArchiveNum ? mpArchive[n] : nullptr; }
  cResource* getMotionList() const { return mpMotionList; }
  cResource* getStageSe() const { return mpStageSe; }
  cResource* getKeptResource() const { return mpLcm; }
  cResource* getMapLayout() const { return mbMapLayout ? mpMapLayout : nullptr; }
  cResource* getTutoLayout() const { return mbTutoLayout ? mpTutoLayout : nullptr; }
  cResource* getWaterSet() const { return mpWaterSet; }
  cResource* getGoalPos() const { return mpGoalPos; }
  cResource* getSoundSlot(s32 n) const { return n >= 0 && u32(n) < kSoundSlotNum ? mpSoundSlot[n] : nullptr; }
  // The stage's two hiders: 0 takes the "smh" resources, 1 the water list
  // (in view-mask mode). Null past them.
  static constexpr u32 kScrHidingNum = 2;
  cScrHiding* getScrHiding(u32 n) const { return n < kScrHidingNum ? mpScrHiding[n].get() : nullptr; }
  // Resources whose user has no home in this build yet, counted by receiver.
  u32 getUnplacedCount() const { return mUnplacedCount; }

  // ---- State.
  // The stage scripts' eight step bytes: cleared here, never touched by the base.
  static constexpr u32 kStepNum = 8;
  u8 mStep[kStepNum] = {};
  s32 getStageNo() const { return mStageNo; }
  const std::string& getArchivePath() const { return mArchivePath; }
  bool isNoSpawn() const { return mNoSpawn != 0; }
  bool isHoldSpawn() const { return mHoldSpawn != 0; }
  bool getBattle() const { return mBattle != 0; }
  // The host's battle state on a guest (the host's own update decides it).
  void setSyncFlag(bool battle) { mBattle = battle ? 1 : 0; }
  u8 getLoadStep() const { return mLoadStep; }
  u8 getStartFrame() const { return mStartFrame; }
  uCameraCtrl* getCameraCtrl() const;

  // The battle test of the update: by default false while player 0 does not
  // exist, else whether any live enemy is in combat. Tests replace it to
  // drive the battle flag; null puts the default back.
  using BattleQuery = bool (*)(aStageBase* stage);
  static void setBattleQuery(BattleQuery query) { spBattleQuery = query ? query : &defaultBattleQuery; }

  // ---- The fall-out plane: a height below which units have fallen out of
  // the stage, bounded by the fall areas when the stage lists any (boxes,
  // min and max corners). None until a stage sets it.
  static constexpr u32 kFallAreaMax = 8;
  struct FallArea {
    ZeVector3 mMin{0, 0, 0};
    ZeVector3 mMax{0, 0, 0};
  };
  bool mbFallPlane = false;
  f32 mFallPlaneHeight = 0.0f;
  FallArea mFallArea[kFallAreaMax];
  u32 mFallAreaNum = 0;

protected:
  void loadPrepare();
  bool loadSetup();
  void loadSpawn();
  void forceGraphics();
  void restoreGraphics();
  void updateBattle();
  void forgetDeadUnits();
  void releaseResources();
  static bool defaultBattleQuery(aStageBase* stage);
  static BattleQuery spBattleQuery;

  u8 mNoSpawn = 0;
  u8 mHoldSpawn = 0;
  s32 mStageNo = 0;
  std::string mArchivePath;
  cResource* mpArchive[kArchiveNum] = {};
  cResource* mpMotionList = nullptr;
  rScheduler* mpStageScheduler[kSchedulerNum] = {};
  rScheduler* mpEffectScheduler[kSchedulerNum] = {};
  rScheduler* mpCameraSchedulerRes[kSchedulerNum] = {};
  cUnitRef<uScheduler> mpStageSchedulerUnit[kSchedulerNum];
  cUnitRef<uScheduler> mpEffectSchedulerUnit[kSchedulerNum];
  cUnitRef<uScheduler> mpCameraScheduler;
  cUnitHandle mpHiddenBlur;
  s32 mCollisionSlot[kCollisionSlotNum];
  u32 mMoveScrCount = 0;
  MOVESCR_MATCHING mMoveScr[kMoveScrNum];
  std::unique_ptr<cScrHiding> mpScrHiding[kScrHidingNum];
  cUnitHandle mpNavPickUp;
  cResource* mpMapLayout = nullptr;
  bool mbMapLayout = false;
  cResource* mpTutoLayout = nullptr;
  bool mbTutoLayout = false;
  cResource* mpStageSe = nullptr;
  cUnitRef<uCameraCtrl> mpCameraCtrl;
  cResource* mpLcm = nullptr;
  std::vector<cResource*> mFixedFsm;
  std::vector<cResource*> mFsmList;
  ScriptCamera mScriptCamera;
  cResource* mpGoalPos = nullptr;
  cResource* mpWaterSet = nullptr;
  u32 mWaterUnit[kWaterUnitNum] = {};
  u32 mWaterUnitNum = 0;
  cResource* mpSoundSlot[kSoundSlotNum] = {};
  cUnitHandle mpItemLight;
  const char* mSavedLighting = nullptr;
  const char* mSavedEffectQuality = nullptr;
  const char* mSavedSpecular = nullptr;
  bool mbForced = false;
  u8 mBattle = 0;
  u8 mBattleCount = 0;
  u8 mLoadStep = 0;
  u8 mLoadSub = 0;
  u8 mStartFrame = 0;
  u32 mUnplacedCount = 0;
  GroupMask mGroupMask[kGroupNum] = {};

  // ---- neighbours (begin)
  // What the stage hands to, and keeps of, its neighbouring systems: effect
  // units, link units, the task controller, the sound generator and the
  // tone-map filters. Their state lives with the resource hand-over
  // (Neighbours), so this header names those classes only.
public:
  // Every neighbour hold given back: automatic effects killed, link units and
  // tasks dropped, the sound generator reset, and the resources taken by the
  // camera controller, AI, physics, effect, light, sound and message systems
  // released. The stage's end runs it.
  void releaseNeighbours();
  // One frame of the stage's own neighbours: the sound generator and the task controller.
  void stepNeighbours(f32 deltaSec);
  // Fires "ClearAverage" on the first tone-map filter of each move line (the
  // stage's start); answers how many.
  u32 clearToneMapAverage();
  // Make the stage's item light (move line 29) or navigation pick-up (move
  // line 7), replacing one held before; null when the unit manager refuses it.
  // Items shine a little brighter than white by default.
  static constexpr f32 kItemLightLevel = 1.5f;
  cUnit* spawnItemLight(f32 level = kItemLightLevel);
  cUnit* spawnNavPickUp();

  // ---- State machines, tasks, link units, effects.
  void dispatchUnitToFsm(cUnit* unit);
  bool isTaskCameraBusy();
  void* takeTaskEntry(u8 key1, u8 key2, u16 key3, u8 flag);
  // The entry is dropped later once `ownerEffect` (when given) stops showing
  // the effect list it shows now.
  void addTaskEntry(u8 key1, u8 key2, u16 key3, u8 flag, void* payload, class uEffectVFR* ownerEffect);
  void postTaskText(const char* text, s32 a, s32 b);
  // The effect log of the scripted orders, in the task entry list: adding
  // drops the logs whose effects have gone, taking removes the first log
  // with the four key bytes and hands it over (null when none).
  void addEffectLog(class EffectLog* log);
  class EffectLog* takeEffectLog(u8 kind, u8 sub, u16 no, u8 type);
  class cFSMTaskCtrl* getTaskCtrl();
  class uSoundSeGenerator* getSeGenerator();
  u32 getLinkUnitNum() const;
  class cLinkUnit* getLinkUnit(u32 n) const;
  u32 getAutoEffectNum() const;
  cUnit* getAutoEffect(u32 n) const;

  struct Neighbours;
  // Owns the neighbour state, made with the stage and freed with it. (Made on
  // first use, two pawns' parallel frame passes could each make one.)
  struct NeighbourHold {
    Neighbours* mp = nullptr;
    NeighbourHold();
    ~NeighbourHold();
    NeighbourHold(const NeighbourHold&) = delete;
    NeighbourHold& operator=(const NeighbourHold&) = delete;
  };

protected:
  Neighbours& neighbours();
  // Hands a resource to the neighbouring system its route names; false when
  // that system is absent or the resource is not of the class it takes.
  bool handToNeighbour(const Route& route, cResource* resource);
  void spawnAutoEffects(cResource* list, s32 form);
  void takeLinkUnits(cResource* resource);

  NeighbourHold mNeighbours;
  // ---- neighbours (end)

  // ---- ports (begin)
  // The stage's answers to the managers that ask about the running stage:
  // the enemies' stage questions, the players' water plane and in-game calls,
  // and the action buttons' player levels (aStageBasePorts.cpp). Installed
  // when the stage begins to load (its placed units are handed to its state
  // machines as they spawn) and taken back when it ends; what the stage does
  // not answer stays with the port that was installed before.
public:
  void installPorts();
  void removePorts();
  bool arePortsInstalled() const;

  struct Ports;
  struct PortHold {
    Ports* mp = nullptr;
    PortHold() = default;
    ~PortHold();
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;
  };

protected:
  PortHold mPorts;
  // ---- ports (end)
};

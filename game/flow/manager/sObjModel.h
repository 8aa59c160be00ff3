// The object-model manager: the placed stage objects. It spawns them from the
// stage's placement lists, remembers the placements that must stay gone once
// destroyed, keeps a kind table over its live list for the searches, and holds
// the layout selector (which objects each split-screen view draws and which
// move), the pool of spent cartridge cases and the reflection chooser.
// Sources: sObjModel.cpp (spawning, tables, move), sObjModelLotSelector.cpp
// (the layout selector).
#pragma once

#include <memory>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/manager/sWork.h"

struct ZeSegment;

class cAreaHit;
class cResource;
class rAreaHitShape;
class uObjModel;
class uOmCartridge;
class uOmJeep;

struct ObjModelKind;
class sObjModel : public sWork {
  ZE_DTI_DECLARE(sObjModel)
public:
  static constexpr s32 kSetListMax = 80;
  static constexpr s32 kWorkIdNum = 256;
  static constexpr s32 kKindTableMax = 80;
  static constexpr s32 kSetTableNum = 256;
  static constexpr u32 kMoveLine = 12;
  static constexpr f32 kStartDelay = 2.0f;
  static constexpr u32 kKindEnd = 0xffff;  // end id of the kind table, and "any id" of a range query

  // One kind-table entry: the live-list range [first, end) of the units of an object id.
  struct KindEntry {
    u32 mId = kKindEnd;
    s32 mFirst = 0;
    s32 mEnd = 0;
  };
  // A range query: the object id in, the range out.
  struct KindQuery {
    u32 mId = kKindEnd;
    s32 mFirst = 0;
    s32 mEnd = 0;
  };
  // One destroy-once entry: a placement; its index is its bit in the main
  // system's object flag set.
  struct SetEntry {
    u8 mList = 0xff;  // 0xff: free
    s16 mNo = -1;     // -1: free
  };

  // Decides, from where the players stand, in which split-screen views every
  // placed object is drawn and whether it moves; and hides or shows groups of
  // placed objects once and for all as the story progress passes thresholds.
  class LotSelector : public ZeObject {
    ZE_DTI_DECLARE(LotSelector)
  public:
    // Per player slot: 0 outside, 1 inside, 2 just left (for one update).
    enum LotState : s32 { kLotOutside = 0, kLotInside = 1, kLotLeft = 2 };
    static constexpr s32 kSlotNum = 4;
    static constexpr f32 kLomDelay = 10.0f;  // frames before the first move record applies
    // The area hits made from the layout resource carry this flag.
    static constexpr u32 kLotAreaHitFlag = 16;

    struct Node {
      u8 mList = 0;
      s16 mNo = 0;
    };
    struct Lot {
      s32 mState[kSlotNum] = {};
      std::vector<Node> mNodes;  // newest first, as the build pushes them to the front
    };
    struct MoveEntry {
      u32 mThreshold = 0;
      std::vector<Node> mShow;
      std::vector<Node> mHide;
    };

    LotSelector();
    ~LotSelector() override;
    LotSelector(const LotSelector&) = delete;
    LotSelector& operator=(const LotSelector&) = delete;

    void registerProperties(ZePropertyList* list) override;

    void setLotSelectorResource(cResource* resource);
    cResource* getLotSelectorResource() const;
    void setLotSelectorMoveResource(cResource* resource);
    cResource* getLotSelectorMoveResource() const;
    void build(sObjModel* owner);
    void evaluateUnit(uObjModel* unit);
    void setUnitAwake(uObjModel* unit, bool on);
    void setDispAll(bool on);
    bool getDispAll() const { return DispAll; }
    bool getSleep() const { return Sleep; }
    void setSleep(bool on) { Sleep = on; }
    bool getLosEnable() const { return LosEnable; }
    bool getLomEnable() const { return LomEnable; }
    s32 getLomIndex() const { return LomIndex; }
    void setLosEnableProperty(bool on) { LosEnable = on; }
    void setLomEnableProperty(bool on) { LomEnable = on; }
    void setLomIndex(s32 n) { LomIndex = n; }
    void clear();
    void update();
    void setOwner(sObjModel* owner) { mpOwner = owner; }
    // The current stage's (record id, key) pairs of two s32, ended by id -1,
    // that order the move records; null when the stage gives none.
    void setStageMoveKeys(const s32* pairs) { mpStageMoveKeys = pairs; }

    s32 getLotNum() const { return s32(mLot.size()); }
    const Lot* getLot(s32 g) const { return g >= 0 && size_t(g) < mLot.size() ? &mLot[size_t(g)] : nullptr; }
    s32 getMoveEntryNum() const { return s32(mMoveTable.size()); }
    const MoveEntry* getMoveEntry(s32 n) const {
      return n >= 0 && size_t(n) < mMoveTable.size() ? &mMoveTable[size_t(n)] : nullptr;
    }
    s32 getLotAreaHitNum() const { return s32(mLotAreaHit.size()); }

    bool LosEnable = false;
    bool LomEnable = false;
    bool mbRestoreAll = false;
    f32 mLomTimer = 0.0f;
    bool mbFirstUpdate = true;
    bool Sleep = false;
    bool DispAll = false;
    bool mbWakeUnits = false;
    s32 LomIndex = 0;
    bool mbResetRequest = false;

  private:
    struct LotHit {
      s32 mLot = -1;  // the shape group the hit's record names
      cAreaHit* mpHit = nullptr;
    };
    // Players considered for the layouts this update: a live player in slot
    // l, locally driven or not showing its own camera, with its view.
    struct Considered {
      bool mOn = false;
      s32 mView = -1;
    };

    void freeLots();
    void freeMoveTable();
    void buildLots(sObjModel* owner);
    void buildMoveTable(sObjModel* owner);
    void considerPlayers(Considered (&out)[kSlotNum]) const;
    uObjModel* nodeUnit(const Node& node) const;
    bool isExcluded(uObjModel* unit) const;
    void enterLot(Lot& lot, s32 slot, s32 view);
    void leaveLot(Lot& lot, s32 slot);
    void resetLots();
    void applyFirstUpdate();
    void restoreAll();
    void applyMoveTable();

    sObjModel* mpOwner = nullptr;
    std::vector<Lot> mLot;
    std::vector<LotHit> mLotAreaHit;
    std::vector<MoveEntry> mMoveTable;
    cResource* mpLotResource = nullptr;   // counted reference or null
    cResource* mpMoveResource = nullptr;  // counted reference or null
    const s32* mpStageMoveKeys = nullptr;
  };

  // The pool of spent cartridge cases the weapons eject.
  class CartridgeMgr : public ZeObject {
    ZE_DTI_DECLARE(CartridgeMgr)
  public:
    static constexpr s32 kNum = 100;
    static constexpr u32 kMoveLine = 16;
    CartridgeMgr() = default;
    // Creates the 100 cases, move and draw off, owned (flag 0x2000).
    void create();
    // The first live case from the next index on; null only when none lives.
    uOmCartridge* getNext();
    void hideAll();
    void killAll();

    s32 mNext = 0;
    cUnitRef<uOmCartridge> mpCase[kNum];
  };

  // Chooses the reflective objects nearest to each view's camera.
  class ReflectionManager : public ZeObject {
    ZE_DTI_DECLARE(ReflectionManager)
  public:
    ReflectionManager() = default;
    void registerProperties(ZePropertyList* list) override;
    void reset() {
      mTimer = 0.0f;
      mPeriod = 0.1f;
      mMaxNum = 20;
    }
    // Once every period: every reflective object is turned off in every view,
    // then the mMaxNum nearest that a view's camera sees reflect in it.
    void update(sObjModel* owner, f32 deltaSec);

    f32 mTimer = 0.0f;
    f32 mPeriod = 0.1f;
    s32 mMaxNum = 20;

  private:
    struct Candidate {
      uObjModel* mpUnit;
      s32 mView;
      f32 mDist;
      u32 mOrder;  // gathering order: equal distances keep it
    };
    // Kept between choices, so a steady frame allocates nothing.
    std::vector<Candidate> mCandidates;
  };

  sObjModel();
  ~sObjModel() override;
  static sObjModel* get() { return spInstance; }
  // Tests that run two machines in one process give each its own manager.
  static void setInstance(sObjModel* objects) { spInstance = objects; }

  // cSystem and sWork slots.
  void cleanup() override;
  void move() override;
  void reset() override;
  void clear() override;
  uNoxModel* create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) override;
  uNoxModel* spawnSet(s32 list, s32 no) override { return spawnFromSet(list, no); }
  s32 getSetListIndex(const char* path) override;
  bool keepWork(uNoxModel* unit) override { return keepUnit(unit); }
  bool isSpawnStopped() override { return isSpawnSuppressed(); }
  bool isSetDone(s32 list, s32 no) override { return isSetDestroyed(list, no); }
  void setSetDone(s32 list, s32 no) override { markSetDestroyed(list, no); }
  void clearSetDone(s32 list, s32 no) override { clearSetDestroyed(list, no); }
  void moveCheck() override;

  // Kind lists.
  static bool isSyncedKind(u32 id, u32 variant);
  static bool isSyncedKind(const ZeDTI* dti);
  static bool isSetTableKind(u32 id);
  // Destroy-once kinds that still spawn when destroyed, marked as used.
  static bool isRespawnedWhenDestroyed(u32 id);
  static u32 getMoveLineOf(const ZeDTI* dti);

  // Spawning.
  uNoxModel* spawnFromSet(s32 list, s32 no);
  // The kind row's light group (once, else the default), render byte (when
  // not 0) and shadow groups (when not -1) onto a new object.
  static void applyKindSettings(uNoxModel* unit, const ObjModelKind* kind);
  uNoxModel* spawnFromSetNet(s32 list, s32 no);
  void spawnAllNet();
  void spawnAllAndEvaluate();
  const ZeDTI* getSetClass(s32 list, s32 no);
  // Where placement record `no` of list `list` puts its unit; false when unknown.
  bool getSetPos(s32 list, s32 no, ZeVector3* out);
  bool keepUnit(uNoxModel* unit) const;
  bool isSpawnSuppressed() const;

  // The destroy-once table.
  void buildSetTable();
  void freeSetTable() { mpSetTable.reset(); }
  s32 findSetEntry(s32 list, s32 no) const;
  bool isSetDestroyed(s32 list, s32 no) const;
  void markSetDestroyed(s32 list, s32 no);
  void clearSetDestroyed(s32 list, s32 no);

  // The kind table over the live list (sorted by class id).
  void buildKindTable();
  bool lookupKindRange(KindQuery* query) const;
  s32 getKindNum() const { return mKindNum; }
  const KindEntry& getKindEntry(s32 n) const { return mKindTable[n]; }
  // The unit at index n of the sorted live list the kind ranges refer to.
  uNoxModel* getSortedWork(s32 n) const;
  // Work entry n when it is a jeep (or of a class derived from it); null for
  // any other entry, an empty one or n outside the work list.
  uOmJeep* getJeep(s32 n) const;
  // The first jeep of the work list, walked from entry 0 with getJeep.
  uOmJeep* findJeep() const;
  s32 getSortedWorkNum() const { return s32(mSortedList.size()); }

  // Queries.
  uNoxModel* findObject(u32 id, u32 variant, u32 flags, const ZeVector3& pos, f32 radius, f32 height,
                        cUnit* requester, cUnit* exclude, const SearchKind* kinds, s32 kindNum, s32* count);
  // The first object of the id touching the box that sWork::findInBox
  // places on the reference unit (bit 0 of the flags switches it on).
  uNoxModel* findObjectAt(u32 id, u32 variant, u32 flags, uCoord* reference, const ZeVector3& half,
                          const ZeVector3& local, const ZeVector3& angleOffset);
  bool isActiveObject(uNoxModel* unit) const;
  // Segment tests against the objects' first push-out shapes. Flags: 1 open
  // doors let the segment through, 2 also tests id 0x941, 4 skips id 0xf005,
  // 8 also tests ids 0x1103 and 0xf802. The nearest hit's point and normal
  // (w = 1) are written out; 4 on a hit, else 0.
  s32 rayCastObjects(const ZeSegment& segment, ZeVector3* hitPoint, ZeVector3* hitNormal, cUnit* exclude,
                     u32 flags);
  // False for points less than 0.1 apart; otherwise both are raised by
  // `height` and tested as above.
  bool checkLine(const ZeVector3& from, const ZeVector3& to, f32 height, cUnit* exclude, u32 flags);
  // ---- The enemies' object search (begin)
  // The object of the 16-bit id (and variant, 0xff any) that the search
  // flags pick: 0x2 the nearest, 0x10 within `dist` across the ground and
  // `height` in y of the position, 0x20 inside `halfAngle` either side of the
  // yaw seen from the position; null when none qualifies.
  uNoxModel* findNearestObject(u32 id, u32 variant, u32 flags, const ZeVector3& pos, f32 dist, f32 height, f32 yaw,
                               f32 halfAngle);
  // ---- The enemies' object search (end)
  bool isLotExcluded(uObjModel* unit, u32 mask) const;
  void setUnitFlag(uObjModel* unit, u8 bits);
  void clearUnitFlag(uObjModel* unit, u8 bits);
  u8 newObjSerial();
  uOmCartridge* getNextCartridge();

  // Co-op: a game-flow 7 record from the host makes this machine's unit of
  // the placement take the host's work id. False (one diagnostic, nothing
  // changed) when the record fails its checks.
  bool receiveSpawnRecord(const u8* data, size_t size);

  LotSelector& getLotSelector() { return mLotSelector; }
  CartridgeMgr& getCartridgeMgr() { return mCartridge; }
  ReflectionManager& getReflection() { return mReflection; }

  u8 mObjSerial = 0;
  bool mbKindDirty = false;

private:
  static sObjModel* spInstance;

  static bool isHost();
  static bool isGuest();
  void markDestroyedUnits();
  void evaluateRequestedUnits();
  void updateDoors();
  void cullObjects();

  KindEntry mKindTable[kKindTableMax];
  s32 mKindNum = 0;
  // The live list in class-id order; the kind ranges index it.
  UnitList mSortedList;
  std::unique_ptr<SetEntry[]> mpSetTable;
  LotSelector mLotSelector;
  ReflectionManager mReflection;
  CartridgeMgr mCartridge;

  // ---- Cover spots in the live list (the enemy intel's cover searches walk
  // the list for them and settle every other object by these bits alone).
public:
  static constexpr u32 kWorkCrouchSpot = 0x1, kWorkWallSpot = 0x2;
  static constexpr u32 kWorkCoverSpot = kWorkCrouchSpot | kWorkWallSpot;

protected:
  u32 getWorkKind(uNoxModel* unit) override;
};

// Base of the game's unit managers (enemies, items, shells, placed objects):
// the list of units a manager owns, taken in at one safe point of the frame
// (the update step), the network work ids both co-op machines agree on, the
// placement lists a stage spawns its units from, and the unit queries.
//
// Units are held only through weak handles: a unit deleted elsewhere reads
// null and is pruned at the next update step (lists) or released (work ids).
// Sources: sWork.cpp (lists, update step, create, remove, kill-all),
// sWorkId.cpp (work ids), sWorkSetList.cpp (placement lists), sWorkSearch.cpp
// (queries and the filtered search).
//
// A derived manager's constructor sets mSetListMax, calls reset() to size the
// placement-list array and createTable() for its work ids; its move calls
// update() first.
#pragma once

#include <memory>
#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"

class cPlIntelNpcThink;
class rLayout;
class uCoord;
class uNoxModel;
class uPlayer;

class sWork : public cSystem {
  ZE_DTI_DECLARE(sWork)
public:
  // Work-id entry states.
  enum EntryState : u8 { kEntryFree = 0, kEntrySecondary = 1, kEntryPrimary = 2, kEntryReserved = 3 };

  // One network work id. Entry 0 is reserved forever: id 0 means "no work id".
  struct alignas(16) WorkIdEntry {
    u16 mId = 0;  // the entry's own index while in use, 0 when free
    u8 mState = kEntryFree;
    u8 mOwner = 0;    // member index of the co-op member that drives the unit
    u8 mReserve = 0;  // claim byte of the object and item code
    cUnitRef<uNoxModel> mpUnit;
  };

  // Search flags (the flag word of search()).
  enum SearchFlag : u32 {
    kSearchFirst = 0x1,         // return the first unit that passes the kind test
    kSearchNearest = 0x2,       // order by ascending distance
    kSearchFarthest = 0x4,      // order by descending distance
    kSearchIndex = 0x8,         // return the k-th passing unit
    kSearchRange = 0x10,        // within radius r and height h
    kSearchYaw = 0x20,          // within the yaw range
    kSearchKindList = 0x40,     // must match an entry of the kind list
    kSearchVisible = 0x100,     // first candidate in order whose view is not blocked
    kSearchEmGrabbing = 0x200,  // a grabbing enemy holding the requester
    kSearchEmGrabLink = 0x400,
    kSearchItemAccept = 0x800,
    kSearchEmPlayerOn = 0x1000,
    kSearchEmPlayerSpecial = 0x2000,
    kSearchEmPlayerNotOne = 0x4000,
    kSearchMark = 0x10000,      // mark the stored candidates for the requesting player
    kSearchMarked = 0x20000,
    kSearchTargetable = 0x100000,
    kSearchRootPawn = 0x200000,
    kSearchAccept = 0x400000,
    kSearchMineDropped = 0x800000,
  };
  // Flags that test the unit against the requester: without a requester the
  // walk ends at the first of them.
  static constexpr u32 kSearchNeedRequester =
      kSearchEmGrabbing | kSearchEmGrabLink | kSearchItemAccept | kSearchEmPlayerOn | kSearchEmPlayerSpecial |
      kSearchEmPlayerNotOne | kSearchMarked;
  static constexpr u32 kSearchCandidateMax = 256;

  // An entry of the optional kind list (0xffff / 0xff wildcards; the third word is not read).
  struct SearchKind {
    u32 mId = 0xffff;
    u32 mVariant = 0xff;
    u32 mWord = 0;
  };
  struct SearchParam {
    u32 mId = 0xffff;    // 16-bit kind id, 0xffff any
    u32 mVariant = 0xff;  // 0xff any
    u32 mFlags = 0;
    ZeVector3 mPos{0, 0, 0};  // reference position
    f32 mRadius = 0.0f;
    f32 mHeight = 0.0f;
    f32 mYaw = 0.0f;
    f32 mYawRange = 0.0f;
    s32 mIndex = 0;  // k of kSearchIndex
    s32* mpCount = nullptr;  // receives the number of passing units
    cUnit* mpRequester = nullptr;
    cUnit* mpExclude = nullptr;
    const SearchKind* mpKinds = nullptr;
    s32 mKindNum = 0;
    s32 mFirst = 0;  // live-list range [first, last), last clamped to the count
    s32 mLast = 0x7fffffff;
  };

  using UnitList = std::vector<cUnitRef<uNoxModel>>;

  sWork();
  ~sWork() override;
  sWork(const sWork&) = delete;
  sWork& operator=(const sWork&) = delete;

  // cSystem slots.
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;  // destroy-all, release the placement lists, clear the work ids
  void move() override {}   // each manager's move calls update() itself

  // Own slots.
  // Drops the three lists' storage without touching the units and re-creates
  // the placement-list array with mSetListMax empty slots.
  virtual void reset();
  virtual void clear() { sWork::cleanup(); }
  virtual void killAll();
  // Makes a unit of the class (a uNoxModel or derived) in the unit manager's
  // move line (tail when `append`, head otherwise) and queues it for the next
  // update step; with `takeWorkId` 1 a uWork gets 1 + extra-id-count
  // consecutive work ids. Null for another class or a failed allocation.
  virtual uNoxModel* create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId);
  virtual void remove(uNoxModel* unit);
  virtual uNoxModel* spawnSet(s32 list, s32 no) = 0;
  virtual s32 getSetListIndex(const char* path) { return 0; }
  virtual bool keepWork(uNoxModel* unit) { return true; }
  virtual bool isSpawnStopped() = 0;
  virtual bool isSetDone(s32 list, s32 no) = 0;
  virtual void setSetDone(s32 list, s32 no) = 0;
  virtual void clearSetDone(s32 list, s32 no) = 0;
  virtual void moveCheck() {}
  // Whether the line from the eye to the unit's aim point is blocked by the
  // stage collision (sWorkSearch.cpp). The placed objects' push-out shapes
  // are not tested: the object line test needs shapes the objects lack.
  virtual bool isViewBlocked(uNoxModel* unit, const ZeVector3& eye);

  // The update step: prunes, takes the pending units in, releases dead work
  // ids. Answers whether the unit set changed.
  bool update();
  // Update step, remove() on every live unit, then empty lists; marks a change.
  void destroyAll();
  uNoxModel* getWork(s32 n) const;
  s32 getWorkNum() const { return s32(mWorkList.size()); }
  // Live + pending - queued for removal.
  s32 getUnitCount();

  // Queries.
  uNoxModel* findBySetNo(u8 group, s16 no);
  uNoxModel* findBySetStageRoom(s32 a, s32 b, s16 no);
  uNoxModel* findByKey(u32 key, const ZeDTI* dti);
  // The first live or pending unit (waiting for init or active) of the class
  // or one derived from it whose link work id is `id`; null for id 0.
  uNoxModel* findByLinkId(u32 id, const ZeDTI* dti);
  uNoxModel* search(const SearchParam& param);
  // Only with bit 0 of `flags`: the first live unit in [first, min(last,
  // count)), active with its move bit and of the kind (0xffff / 0xff
  // wildcards), whose position sphere (radius in the position's w) touches a
  // box of half extents `half`. The box's centre is `local` raised by the half
  // height and pushed by the half depth, carried by the reference unit's
  // position and Euler angles plus `angleOffset`; the box turns with the
  // reference unit's yaw.
  uNoxModel* findInBox(u32 id, u32 variant, u32 flags, uCoord* reference, const ZeVector3& half,
                       const ZeVector3& local, const ZeVector3& angleOffset, s32 first, s32 last);
  // The unit's aim point: the world position of its enemy-information look
  // joint when it has one, else its position.
  static ZeVector3 getAimPoint(uNoxModel* unit);
  // The water plane's splash: a unit splashes in the frame its height goes
  // from above the plane to the plane or below it; the effect (key words)
  // and the sound request for the owner bits play at the point on the plane.
  static bool sinksThroughPlane(f32 height, f32 previous, f32 plane) {
    return height <= plane && plane < previous && height != previous;
  }
  static void playSplash(const ZeVector3& at, f32 plane, const u32 (&effectKey)[4], u32 ownerMask,
                         s32 request);
  // The think object of a player's control unit (null when it has none), as
  // flag 0x800 of the search asks it; installed by the player code.
  using ThinkQuery = cPlIntelNpcThink* (*)(uPlayer* player);
  static void setThinkQuery(ThinkQuery query) { spThinkQuery = query; }

  // Work ids.
  void createTable(s32 n);
  WorkIdEntry* getEntryInfo(s32 n);
  WorkIdEntry* getEntryOf(uNoxModel* unit);
  s32 getWorkIdNum() const { return mWorkIdNum; }
  // Finds a run of extra + 1 entries (the forced id when one is requested);
  // answers the first entry's id or 0.
  u16 allocWorkId(s32 extra, s32 start);
  u16 entryWorkId(uNoxModel* unit, u16 id, s32 start);
  u16 reserveWorkId();
  void releaseWorkId(WorkIdEntry* entry);
  void setRequest(u16 id);
  // Drops a pending forced id that no allocation took.
  void clearRequest();
  // Releases every entry that holds the unit (its own id and its extra ids)
  // and clears the unit's work id.
  void releaseUnitIds(uNoxModel* unit);
  bool isLocalOwner(uNoxModel* unit);
  void passOwnership(u8 member);
  bool tryReserveEntry(s32 n, u8 value);
  // Units call these from job threads, many times a frame: inline, and the
  // lock only while jobs run in parallel.
  bool setReserveBit(s32 n, s32 bit) {
    if (!needsLock()) [[likely]]
      return setReserveBitUnlocked(n, bit);
    Lock guard = lock();
    return setReserveBitUnlocked(n, bit);
  }
  void clearReserveBit(s32 n, s32 bit) {
    if (!needsLock()) [[likely]]
      return clearReserveBitUnlocked(n, bit);
    Lock guard = lock();
    clearReserveBitUnlocked(n, bit);
  }

  // Placement lists.
  void entrySetList(rLayout* layout);
  void releaseSetList(s32 n);
  void releaseSetLists();
  rLayout* getSetList(s32 n);
  // The placement object of record `no` of list `list`, or null.
  ZeObject* getSetInfo(s32 list, s32 no);
  s32 getSetCount(s32 list);
  bool hasSetInfo(s32 list, s32 no) { return getSetInfo(list, no) != nullptr; }
  uNoxModel* respawnSet(s32 list, s32 no);
  void spawnSetList(s32 list);

  const UnitList& getWorkList() const { return mWorkList; }
  // Advances whenever a unit joins or leaves the live list (or the list is
  // dropped): what was worked out from the list as it stood holds while
  // this stands.
  u32 getWorkListVersion() const { return mWorkListVersion; }
  // The kind bits of live unit n (getWorkKind's answer when the unit joined),
  // in the order of getWorkList.
  u32 getWorkKindAt(size_t n) const { return n < mWorkKind.size() ? mWorkKind[n] : 0; }
  // The live units as the last update step read them through their handles,
  // in the order of getWorkList. Units are deleted only by the unit manager's
  // line step, never while a manager moves, so the steps of a manager's move
  // that follow its update step read these instead of checking every handle
  // again; anything else reads the handles.
  const std::vector<uNoxModel*>& getUpdatedUnits() const { return mWorkUnit; }
  // The kind bits beside getWorkList, as one array (getWorkKindAt reads one).
  const std::vector<u32>& getWorkKinds() const { return mWorkKind; }
  s32 getEntryNum() const { return s32(mEntryList.size()); }
  s32 getRemoveNum() const { return s32(mRemoveList.size()); }

  s32 mMoveLine = 31;
  s32 mSetListNum = 0;
  s32 mSetListMax = 1;
  u8 mbActive = 0;
  u8 mbChanged = 0;
  s32 mWorkIdNum = 0;
  u8 mbIdRequest = 0;
  u16 mIdRequest = 0;
  f32 mStartDelay = 0.0f;  // for the derived managers' own use

protected:
  // The manager's kind bits of a unit, asked once when the unit joins the
  // live list: a unit's class never changes, so the per-frame steps read the
  // bits instead of testing the class again.
  virtual u32 getWorkKind(uNoxModel* unit) { return 0; }
  // The update step's keep test, given the unit's kind bits; the default asks keepWork.
  virtual bool keepWorkOfKind(uNoxModel* unit, u32 kind) { return keepWork(unit); }
  // The update step with the manager's keep test passed in: a manager whose
  // test is final passes its own, and the step, run over every unit each
  // frame, calls it without a virtual dispatch (body in sWorkUpdate.h).
  template <class Keep>
  bool updateWith(Keep keep);
  // Whether a locked setter must take the lock: the rule of cSystem::lock,
  // read inline so that the setters units call many times a frame cost no
  // call while no job runs in parallel.
  // Written out so that the usual answer (no lock: no parallel job run, a
  // single-threaded system) is the straight path through the setters.
  bool needsLock() const {
    if (isMultiThreaded()) [[unlikely]]
      return true;
    if (isParallelJobs()) [[unlikely]]
      return true;
    return false;
  }

  static u8 hostMember();
  static u8 localMember();
  // Kills a unit on the manager's behalf: its owned flag cleared, its
  // pre-deletion hook, then its kill.
  static void killUnit(uNoxModel* unit);

private:
  bool setReserveBitUnlocked(s32 n, s32 bit) {
    if (bit < 0 || bit > 7 || !mpWorkIdTable || n < 0 || n >= mWorkIdNum) return false;
    u8& reserve = mpWorkIdTable[n].mReserve;
    if (reserve & (1u << bit)) return false;
    reserve = u8(reserve | (1u << bit));
    return true;
  }
  void clearReserveBitUnlocked(s32 n, s32 bit) {
    if (bit < 0 || bit > 7 || !mpWorkIdTable || n < 0 || n >= mWorkIdNum) return;
    u8& reserve = mpWorkIdTable[n].mReserve;
    reserve = u8(reserve & ~(1u << bit));
  }
  void forgetLiveUnits();
  // The update step after the pruning: the pending units join, dead work ids
  // are released. Answers whether the unit set changed.
  bool joinEntries(bool changed, bool idScan);
  void releaseEntryOf(uNoxModel* unit);
  void releaseDeadEntries();
  uNoxModel* findBySetNoIn(const UnitList& list, u8 group, s16 no) const;
  static uNoxModel* findByLinkIdIn(const UnitList& list, u32 id, const ZeDTI* dti);

  // The lists keep their storage between frames, so the steady state
  // allocates nothing.
  UnitList mWorkList;
  std::vector<u32> mWorkKind;  // beside mWorkList: each unit's kind bits
  std::vector<uNoxModel*> mWorkUnit;  // beside mWorkList: see getUpdatedUnits
  // Beside mWorkList: each unit's class record, taken when it joined (a
  // unit keeps its class), as its place in mWorkClassSeen, so a search by
  // kind passes over units of other classes without reading them.
  std::vector<u32> mWorkClassNo;
  // Every class mWorkClassNo has named since the lists were last dropped
  // (some may have left since), in the order they came: a search for kinds
  // that none of them is ends without walking the units.
  std::vector<const ZeDTI*> mWorkClassSeen;
  u32 mWorkListVersion = 0;
  UnitList mEntryList;
  UnitList mRemoveList;
  std::vector<rLayout*> mSetList;  // counted references or null
  std::unique_ptr<WorkIdEntry[]> mpWorkIdTable;
  // Whether the next update step must look for entries whose unit died. Set
  // when an entry is given out, when the live list changed or holds a unit
  // that left the live states, and while some entry's unit is outside this
  // manager's live list (its death would go unseen); otherwise no unit that
  // holds an entry can have died since the last look.
  bool mbIdScan = false;
  static ThinkQuery spThinkQuery;
};

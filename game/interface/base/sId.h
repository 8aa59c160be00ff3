// The interface id system: named maps of rectangles on the 1280 x 720 layout
// (the id-map list "id\jpn\menu"), four request slots that screens put a map
// into each frame, and once a frame the mouse's hits on the entries: pointed,
// pressed, held, released, clicked, double-clicked, auto-repeated and held
// long. Entries a screen asks about turn the cursor into its pointing shape.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeRect.h"
#include "core/object/cSystem.h"
#include "resource/cResource.h"

class sId : public cSystem {
  ZE_DTI_DECLARE(sId)
public:
  static constexpr s32 kSlotNum = 4;
  static constexpr s32 kEntryMax = 64;  // entries a slot registers
  // Counts a document may hold; more are refused rather than made.
  static constexpr u32 kMapMax = 4096;
  static constexpr u32 kIdMax = 4096;
  static constexpr f32 kDoubleClickTime = 0.3f;
  static constexpr f32 kClickTime = 0.3f;
  // Auto-repeat: the first at 0.24 s of holding, then every 0.06 s.
  static constexpr f32 kRepeatFirst = 0.24f;
  static constexpr f32 kRepeatAgain = 0.18f;
  // The main system's system flag that turns the hit tests and the mouse
  // buttons off.
  static constexpr u32 kSystemFlagOff = 0x1000;
  enum Button : s32 { kButtonDecide, kButtonCancel, kButtonThird };
  enum HitKind : s32 {
    kHitPressed = 0,
    kHitHeld = 1,
    kHitReleased = 2,
    kHitDoubleClick = 3,
    kHitRepeat = 4,
    kHitClick = 7,
  };
  enum UpdateState : s32 { kStateIdle, kStateUpdating };
  // Cursor shapes of the cursor system.
  enum Cursor : s32 { kCursorOff = -1, kCursorArrow = 0, kCursorPoint = 1 };

  // One entry: a rectangle (left, top, right, bottom); an entry with a kind
  // other than 0 is not hit.
  class Id : public ZeObject {
    ZE_DTI_DECLARE(sId::Id)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeRect mRect;
    s32 mMType = 0;
  };

  class Map : public ZeObject {
    ZE_DTI_DECLARE(sId::Map)
  public:
    Map() = default;
    ~Map() override;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    void registerProperties(ZePropertyList* list) override;
    Id* getEntry(s32 i) const { return i >= 0 && size_t(i) < mIds.size() ? mIds[size_t(i)] : nullptr; }
    u32 getEntryCount() const { return u32(mIds.size()); }
    // Replaces entry i, destroying the old one; a null entry takes the old
    // one out without destroying it (the document reader frees what nothing
    // holds at its end).
    void setEntry(Id* id, u32 i);
    // Destroys every entry, then n empty ones (none above kIdMax).
    void resizeEntries(u32 n);
    void addEntry(Id* id) { mIds.push_back(id); }

    ZeString mName;
    std::vector<Id*> mIds;  // owned

  private:
    ZeObject* getEntryObject(u32 i) { return getEntry(s32(i)); }
    void setEntryObject(ZeObject* object, u32 i);
  };

  // The id-map list resource ("idm"): the object document of its maps.
  class rIdMapList : public cResource {
    ZE_DTI_DECLARE(sId::rIdMapList)
  public:
    // The documents' format tag: the format leaves it to the resource.
    static constexpr u16 kTag = 1;
    static constexpr const char* kExtension = "idm";

    rIdMapList();
    ~rIdMapList() override;
    void registerProperties(ZePropertyList* list) override;
    const char* getExtension() override { return kExtension; }
    // A list whose maps or entries are held twice is refused (emptied).
    bool load(ZeStream* stream) override;
    bool save(ZeStream* stream) override;

    Map* getMap(s32 i) const { return i >= 0 && size_t(i) < mMaps.size() ? mMaps[size_t(i)] : nullptr; }
    u32 getMapCount() const { return u32(mMaps.size()); }
    void setMap(Map* map, u32 i);
    void resizeMaps(u32 n);
    void addMap(Map* map) { mMaps.push_back(map); }

    std::vector<Map*> mMaps;  // owned

  private:
    ZeObject* getMapObject(u32 i) { return getMap(s32(i)); }
    void setMapObject(ZeObject* object, u32 i);
    // False when a map or an entry is held twice. Empty places stay: maps
    // and entries are known by their numbers.
    bool tidyLoaded();
  };

  // One request slot: the map a screen put into it and what the mouse did
  // on the map's entries in the last update.
  struct Slot {
    u8 mDisabled = 1;
    s32 mPointed = -1;
    s32 mMoved = -1;
    s32 mHeld = -1;
    s32 mReleased = -1;
    s32 mPending = -1;
    s32 mPressed = -1;
    s32 mDoubleClick = -1;
    s32 mRepeat = -1;
    s32 mMap = 0;
    s32 mFound = -1;
    s32 mOffsetX = 0;
    s32 mOffsetY = 0;
    s32 mWheelTarget = -1;
    s32 mWheel = 0;
    s32 mMapSeen = 0;
    f32 mDoubleClickTimer = 0;
    f32 mDoubleClickTime = kDoubleClickTime;
    f32 mRepeatTimer = 0;
    f32 mLongHoldTimer = 0;
    f32 mLongHoldTime = 0;
    u8 mLongHoldFired = 0;
    s32 mLongHold = -1;
    s32 mLastHeld = -1;
    s32 mClick = -1;
    s32 mPressPending = -1;
    f32 mPressTimer = 0;
  };

  sId();
  ~sId() override;
  static sId* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override { mUpdateState = kStateIdle; }
  void move() override;

  // ---- Set-up and slots
  void setIdMapList(rIdMapList* list);
  void clearIdMapList();
  rIdMapList* getIdMapList() const { return mpList; }
  void setMap(s32 map, s32 slot);
  void resetSlots(u8 disabled, s32 first);
  s32 getSlotMap(s32 slot) const;
  void setSlotOffset(s32 x, s32 y, s32 slot);
  void setLongHoldTime(f32 seconds, s32 slot);
  void setEntryRect(s32 map, s32 entry, const ZeRect& rect);
  bool getEntryRect(s32 entry, ZeRect* out, s32 slot) const;
  u32 getEntryCount(s32 slot) const;
  bool isAnySlotEnabled() const;
  bool isMouseUnused() const;
  Map* getRuntimeMap(s32 i) const { return i >= 0 && size_t(i) < mMaps.size() ? mMaps[size_t(i)] : nullptr; }
  u32 getMapCount() const { return u32(mMaps.size()); }
  void setRegistered(s32 slot, s32 entry, u8 value);
  bool isRegistered(s32 slot, s32 entry) const;
  void clearRegistered(s32 slot, s32 entry);
  const Slot* getSlot(s32 slot) const { return slot >= 0 && slot < kSlotNum ? &mSlot[slot] : nullptr; }

  // ---- Mouse buttons (kind: decide, cancel, third)
  bool isMouseButtonOn(s32 kind) const;
  bool isMouseButtonTrg(s32 kind) const;
  bool isMouseButtonRel(s32 kind) const;

  // ---- Hit queries: -1 (or false) for a slot that is not valid
  s32 getPointedId(s32 slot) const;
  s32 getMovedId(s32 slot) const;
  s32 getHeldId(s32 slot) const;
  s32 getReleasedId(s32 slot) const;
  s32 getClickedId(s32 slot) const;
  s32 getDoubleClickId(s32 slot) const;
  s32 getRepeatId(s32 slot) const;
  s32 getLongHoldId(s32 slot) const;
  s32 getClickReleaseId(s32 slot) const;
  s32 getWheelTargetId(s32 slot) const;
  s32 getWheelDelta(s32 slot) const;
  bool isIdHit(s32 n, s32 kind, s32 slot);
  bool isIdHitSecondLast(s32 n, s32 kind, s32 slot);
  bool isIdHitUpTo(s32 n, s32 kind, s32 slot);
  bool isIdHitInRange(s32 first, s32 last, s32 kind, s32 slot);
  s32 getHitIndexInRange(s32 fallback, s32 end, s32 start, s32 slot) const;
  s32 stepByWheel(s32 value, s32 entry, s32 count, s32 min, s32 slot) const;
  s32 stepByWheelAmount(s32 value, s32 entry, s32 max, s32 min, s32 step, s32 slot) const;
  s32 cycleOnClick(s32 value, s32 entry, s32 count, s32 min, s32 slot) const;
  bool isClickedOutside(s32 slot) const;
  bool isSlotInactive(s32 slot, bool checkMap) const;
  void findEntryAtCursor(s32 slot);

  // ---- The update (sIdHits.cpp)
  void updateHits();
  void updateCursor();

  s32 mCursorX = 0, mCursorY = 0;
  s32 mMotionX = 0, mMotionY = 0;
  s32 mPrevX = 0, mPrevY = 0;
  u32 mDecideMask = 1, mCancelMask = 2, mThirdMask = 4;
  s32 mMouseNo = 0;
  s32 mUpdateState = kStateIdle;

private:
  bool isSlotValid(s32 slot) const;
  // The hit of a kind, or -1 (any other kind).
  s32 hitOf(s32 kind, s32 slot) const;
  void registerRange(s32 first, s32 last, s32 slot);
  // The first hit entry of a slot's map under the layout point, or -1.
  s32 entryAt(const Slot& s, s32 x, s32 y) const;
  void freeRuntimeMaps();
  bool isWheelLocked() const;
  bool readCursor();
  void updateSlot(Slot& s, f32 seconds, bool padActive);
  static void updateDoubleClick(Slot& s, f32 seconds);
  static void updateRepeat(Slot& s, f32 seconds);
  static void updateLongHold(Slot& s, f32 seconds);
  void updateClick(Slot& s, f32 seconds);

  static sId* spInstance;
  Slot mSlot[kSlotNum];
  u8 mRegistered[kSlotNum][kEntryMax] = {};
  std::vector<Map*> mMaps;       // the runtime copies, owned
  rIdMapList* mpList = nullptr;  // held: one reference
};

// Link units: data objects that name units of a stage (their targets) and,
// by class, an effect to apply to each: start a scripted state machine, set
// display attributes, attach to a parent, or place at a position. They come
// from the stage's "lku" list, from order parameters and from placement
// records; nothing in them runs by itself. The stage offers every new unit
// and player to each of its link units (applyToUnit); scripted orders apply a
// link to all of its targets (applyAll).
//
// Target kinds: 0 none, 1 player (slot in mNo0), 2 enemy, 3 object, 4 item
// (placement group in mNo0's low 8 bits, number in mNo1's low 16 bits),
// 10 every player, enemy or object whose class is or derives from mName.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/order/cFSMRelate.h"
#include "game/flow/script/scenario/cScenarioArg.h"

class cUnit;

class cLinkUnit : public ZeObject {
  ZE_DTI_DECLARE(cLinkUnit)
public:
  enum TargetKind : u8 { kNone = 0, kPlayer = 1, kEnemy = 2, kObject = 3, kItem = 4, kClass = 10 };

  class cTarget : public ZeObject {
    ZE_DTI_DECLARE(cTarget)
  public:
    cTarget() = default;
    cTarget(u8 type, s32 no0, s32 no1) : mType(type), mNo0(no0), mNo1(no1) {}
    void registerProperties(ZePropertyList* list) override;
    // Slot 5: back to the class's defaults.
    virtual void clear();
    bool hasKey(u8 type, s32 no0, s32 no1) const { return mType == type && mNo0 == no0 && mNo1 == no1; }
    // The unit the key designates now; null for kinds 0 and 10 and for a
    // unit that is not there.
    cUnit* getUnit() const;
    // The key of a unit: a player's slot, or an enemy's, item's or object's
    // placement; the cleared key for anything else.
    void setFromUnit(cUnit* unit);
    // The same key without a record: false (nothing written) for a unit of
    // no kind, whose key is the class's cleared one.
    static bool keyOfUnit(cUnit* unit, u8* type, s32* no0, s32* no1);
    // The same from the unit's class record, read once by the caller.
    static bool keyOfClass(const cUnit* unit, const ZeDTI* own, u8* type, s32* no0, s32* no1);
    // The class a kind-10 target names, looked up once per name.
    const ZeDTI* getNamedClass() const;

    u8 mType = kNone;
    s32 mNo0 = -1;
    s32 mNo1 = -1;
    ZeString mName;

  private:
    mutable ZeString mResolvedName;  // the name mpResolved was looked up for
    mutable const ZeDTI* mpResolved = nullptr;
    mutable bool mbResolved = false;
  };
  class cTargetBase : public cTarget {
    ZE_DTI_DECLARE(cTargetBase)
  };
  // The target records the enemy and object lists are edited with: their
  // clear keeps the name.
  class cTargetEnemy : public cTarget {
    ZE_DTI_DECLARE(cTargetEnemy)
  public:
    cTargetEnemy() : cTarget(kEnemy, 0, 0) {}
    void registerProperties(ZePropertyList* list) override;
    void clear() override;
  };
  class cTargetObjModel : public cTarget {
    ZE_DTI_DECLARE(cTargetObjModel)
  public:
    cTargetObjModel() : cTarget(kObject, 0, 0) {}
    void registerProperties(ZePropertyList* list) override;
    void clear() override;
  };

  cLinkUnit() = default;
  ~cLinkUnit() override;
  cLinkUnit(const cLinkUnit&) = delete;
  cLinkUnit& operator=(const cLinkUnit&) = delete;

  void registerProperties(ZePropertyList* list) override;
  // Slot 5: the "Open Lot" buttons serve an editing tool; no effect here.
  virtual void openLot() {}
  // Slot 6: appends a plain target with the key; false (list unchanged) when
  // the key is present.
  virtual bool addTarget(u8 type, s32 no0, s32 no1);
  // Slot 7: the "Data" text.
  virtual const char* getDataText() { return mDataText.getText(); }
  // Slot 8: the effect on one unit; nothing in the base. Null is ignored.
  virtual void apply(cUnit* unit) {}
  // Slot 9: the class of this kind's target records, for editing.
  virtual const ZeDTI* getTargetDTI() const { return &cTargetBase::DTI; }

  // Every property of the source this one has by name and type, except those
  // not stored (attribute 0x2); the target list element by element.
  void copyFrom(cLinkUnit* source);

  u32 getTargetCount() const { return mArray.mLength; }
  // Record n; null past the count or for an entry that is not a target.
  cTarget* getLink(u32 n) const;
  cUnit* getLinkedUnit(u32 n) const;
  s32 findTarget(u8 type, s32 no0, s32 no1) const;
  s32 findTargetOf(const cTarget* target) const;
  // The exact key first, then the first class target the unit belongs to.
  s32 findTargetIndexOfUnit(cUnit* unit) const;
  const char* getListText();

  bool addTargetFrom(const cTarget* target);
  void addPlayer(s32 n) { addTarget(kPlayer, n, -1); }
  void addPlayerEvent(u32 n) { addPlayer(s32(n)); }
  bool addUnit(cUnit* unit);
  void removeTarget(cTarget* target);
  // Deletes every target.
  void clearTargets();
  // n swaps of two records drawn from the global random generator.
  void shuffle();

  void applyTarget(cTarget* target);
  void applyAll();
  // -1 (nothing done) when no target designates the unit; otherwise the
  // effect runs on it.
  s32 applyToUnit(cUnit* unit);

  ZeArray mArray;  // of cTarget, owned by the link (the array's own delete stays off)
  ZeString mListText;
  ZeString mDataText;

  // The "List" and "Data" properties' readers.
  const char* getListTextProperty() { return getListText(); }
  const char* getDataTextProperty() { return getDataText(); }

protected:
  void registerCommon(ZePropertyList* list);
  // Forgets which entries were found to be targets (a record may be freed).
  void forgetCheckedTargets() const { mCheckedArray = nullptr; }
  // The enemy and object lists' own property list: the text, the targets and their lot button.
  void registerPureList(ZePropertyList* list, const char* openName);
  // The class a kind-10 target names; null when there is none.
  static const ZeDTI* findTargetClass(const cTarget* target);

private:
  // Every entry's target record (null for an entry that is none), found for
  // the storage and entries now in mArray: a unit offered to the link reads
  // the records' keys without a class test per entry. An entry that is not the
  // one checked, a new storage or length checks the list again; the link's
  // own deletions forget it, so a record freed and its memory reused is never
  // taken for the one checked.
  void checkTargets() const;
  mutable std::vector<const ZeObject*> mCheckedEntries;
  mutable std::vector<const cTarget*> mCheckedTargets;
  mutable ZeObject** mCheckedArray = nullptr;
  mutable u32 mCheckedLength = 0;
};

class cLinkUnitNone : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitNone)
};

class cLinkUnitEnemy : public cLinkUnitNone {
  ZE_DTI_DECLARE(cLinkUnitEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  const ZeDTI* getTargetDTI() const override { return &cTargetEnemy::DTI; }
};

class cLinkUnitObjModel : public cLinkUnitNone {
  ZE_DTI_DECLARE(cLinkUnitObjModel)
public:
  void registerProperties(ZePropertyList* list) override;
  const ZeDTI* getTargetDTI() const override { return &cTargetObjModel::DTI; }
};

// A single unit reference: it holds the newest target only, (0, 0, -1) at first.
class cLinkUnitOne : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitOne)
public:
  cLinkUnitOne();
  bool addTarget(u8 type, s32 no0, s32 no1) override;
};

class cLinkUnitFSM : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitFSM)
public:
  // The deferred start: the pawn, weakly held, and the machine's name.
  class cScenarioArg_SetFSM : public cScenarioArg {
    ZE_DTI_DECLARE(cScenarioArg_SetFSM)
  public:
    ZeString mFSMName;
  };
  // The row and detection mask of the deferred start's trigger.
  static constexpr s32 kStartRow = 4;
  static constexpr u32 kStartMask = 16;

  cLinkUnitFSM() { mSubFSMList.mAutoDelete = true; }
  ~cLinkUnitFSM() override { mSubFSMList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  const char* getDataText() override { return MainFSM.mFSMName.getText(); }
  // A pawn in state 1 or 2 gets a row-4 trigger that starts the machine at
  // the scenario system's next check.
  void apply(cUnit* unit) override;
  // The trigger's task: starts the stage act of the name on the pawn's
  // order set (made when absent) while the pawn is still there; always 2.
  static s32 setFsmTask(cScenarioArg* arg);

  cFSMRelate MainFSM;
  ZeArray mSubFSMList;  // saved with the link, not applied, not copied
};

class cLinkUnitDispAttr : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitDispAttr)
public:
  void registerProperties(ZePropertyList* list) override;
  void apply(cUnit* unit) override;

  u32 mLightGroup = 0;
  u32 mTransMode = 0;
  u32 mShadowCastGroup = 0;
  u32 mShadowRecvGroup = 0;
  bool mSetLightGroup = false;
  bool mSetTransMode = false;
  bool mSetShadowCastGroup = false;
  bool mSetShadowRecvGroup = false;
};

class cLinkUnitParent : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitParent)
public:
  void registerProperties(ZePropertyList* list) override;
  void apply(cUnit* unit) override;

  cLinkUnitOne mParent;
  s32 mPartsNo = -1;  // the parent's joint; -1 its own matrix
};

class cLinkUnitPosAngle : public cLinkUnit {
  ZE_DTI_DECLARE(cLinkUnitPosAngle)
public:
  enum : u8 { kPosFixed = 1, kPosStart = 2 };

  void registerProperties(ZePropertyList* list) override;
  const char* getDataText() override;
  void apply(cUnit* unit) override;

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // Euler angles, radians
  u32 mStartPosNo = 0;
  u8 mPosType = kPosFixed;
  bool mSetPos = true;
  bool mSetAngle = true;

private:
  void place(cUnit* unit, const ZeVector3& pos, const ZeVector3& angle) const;
};

// The scenario system: the live triggers of the current stage, stepped every
// frame in nine rows, and up to nine named trigger lists ("sce", "door", ...)
// through which the stage scripts ask about the triggers of one scenario file.
#pragma once

#include <memory>
#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "game/flow/script/scenario/cScenarioArg.h"

class AreaHitShape;
class cScenario;
class cScenarioData;
class cResource;
class cUnit;
class rScenario;

// A named trigger list: the triggers built from one scenario file, by record
// index. Entries may be null; the rows own the triggers, not the list.
class SCE_AH_LIST : public ZeObject {
  ZE_DTI_DECLARE(SCE_AH_LIST)
public:
  void registerProperties(ZePropertyList* list) override;

  cScenario* getAreaHit(u32 n) const { return n < mArray.size() ? mArray[n] : nullptr; }
  // Both answer whether entry n is live.
  bool isEnable(u32 n) const;
  bool isActive(u32 n) const;
  // Whether player slot `slot` is inside entry n's zone.
  bool checkState(u32 n, s32 slot) const;
  bool checkPoint(u32 n, const ZeVector3& pos, f32 radius) const;
  bool isPlayerInAreaHit(u32 n, s32 player) const;
  bool checkUnit(u32 n, cUnit* unit) const;
  bool checkUnits(u32 n, cUnit* a, cUnit* b) const;
  bool checkUnits3(u32 n, cUnit* a, cUnit* b, cUnit* c) const;
  AreaHitShape* getShape(u32 n) const;

  void removeEntry(const cScenario* trigger);
  void eraseEntry(const cScenario* trigger);
  void appendEntry(cScenario* trigger) { mArray.push_back(trigger); }
  u32 getEntryNum() const { return u32(mArray.size()); }

  std::vector<cScenario*> mArray;
  ZeString mFileName;

private:
  cScenario* getAt(u32 n) { return getAreaHit(n); }
  u32 getCount() { return getEntryNum(); }
};

class sScenario : public cSystem {
  ZE_DTI_DECLARE(sScenario)
public:
  static constexpr s32 kRowNum = 9;
  static constexpr s32 kListNum = 9;
  static constexpr s32 kRecordRow = 4;        // records without a parameter block
  static constexpr u32 kAreaHitTaskType = 8;  // triggers made by entryAreaHit
  static constexpr u32 kSystemNoStep = 0x2000;
  static constexpr u32 kTemporary = 0x40;

  sScenario();
  ~sScenario() override;
  sScenario(const sScenario&) = delete;
  sScenario& operator=(const sScenario&) = delete;
  static sScenario* get() { return spInstance; }

  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  void createToolPage(ZePropertyList* list) override {}
  // At stage start: triggers whose hit memory is set count as fired and remembered.
  void moveExtra();

  // Trigger creation; each new trigger is appended to its row. Null for a row outside 0-8.
  cScenario* createTrigger(s32 row);
  // A trigger of the record's own copies of its objects, in the row of its
  // parameter block (4 without one). A row above 8 refuses the record with
  // one diagnostic, counted in getRefusedNum.
  cScenario* createTriggerFromRecord(cScenarioData* record);
  // A trigger made by code: task type 8, the shape (copied, then deleted),
  // the routines, the argument (owned from here; a plain one when null), the
  // boot type and the detection mask. The argument is deleted when no
  // trigger can be made.
  cScenario* entryAreaHit(cScenarioArg::TaskFunc task, cScenarioArg::EndFunc end, u32 bootType,
                          cScenarioArg* arg, AreaHitShape* shape, u32 mask, s32 row);
  u32 getRefusedNum() const { return mRefusedNum; }

  // A running message (cScenarioArg_Note) for the slot (its low byte,
  // sign-extended): row 4, boot type 0, status 0x40. Message list 36 is shown
  // as list 20 while the input is not the game pad.
  cScenario* addAreaHitTrigger(s32 slot, u8 listNo, u16 mesTab, u16 mesId, u16 mesIdPl2, f32 sec,
                               s32 cameraId, u8 sePlayType, u8 seResType, u16 seNo, const ZeVector3* sePos,
                               bool dispPl, u8 bound, u32 flags);

  // Service triggers that play a sound or stream of the owner after a delay
  // in frames (at 30 a second): plain, at a position, or on a unit's joint
  // (the unit held weakly). Row 4, boot type 0, status 0x40; null when none
  // could be made.
  cScenario* addDelayedSe(cResource* owner, s32 request, f32 delay);
  cScenario* addDelayedSeAt(cResource* owner, s32 request, f32 delay, const ZeVector3& pos);
  cScenario* addDelayedSeOnJoint(cResource* owner, s32 request, f32 delay, cUnit* unit, s32 joint);
  cScenario* addDelayedStream(cResource* owner, s32 request, f32 delay);
  cScenario* addDelayedStreamAt(cResource* owner, s32 request, f32 delay, const ZeVector3& pos);
  cScenario* addDelayedStreamOnJoint(cResource* owner, s32 request, f32 delay, cUnit* unit, s32 joint);
  void removeTrigger(cScenario* trigger);
  void forgetTrigger(const cScenario* trigger);

  // Named lists. The list is registered at its kind index only when its file
  // name is "s%03d_<kind>" for the live user's area; it is returned either way.
  SCE_AH_LIST* buildAHList(rScenario* resource);
  SCE_AH_LIST* getAHList(s32 i) const { return i >= 0 && i < kListNum ? mAccessList[i] : nullptr; }
  // The kind index of a list file name for an area, or -1.
  static s32 findListKind(const char* fileName, s32 area);

  // Finishes every trigger made at run time (status 0x40): at game over and chapter end.
  void resetFlagged();
  void finishMarkedTriggers() { resetFlagged(); }

  u32 getRowNum(s32 row) const { return row >= 0 && row < kRowNum ? u32(mRow[row].size()) : 0; }
  cScenario* getRowTrigger(s32 row, u32 n) const {
    return row >= 0 && row < kRowNum && n < mRow[row].size() ? mRow[row][n] : nullptr;
  }
  u32 getLooseListNum() const { return u32(mLooseList.size()); }

  SCE_AH_LIST* mAccessList[kListNum] = {};

private:
  cScenario* addDelayed(cScenarioArg::TaskFunc task, u32 mode, cResource* owner, s32 request, f32 delay,
                        const ZeVector3& pos, cUnit* unit, s32 joint);
  void appendToRow(cScenario* trigger, s32 row);
  void clearSlots(const cScenario* trigger);
  static u32 systemFlags();
  static s32 liveArea();

  std::vector<cScenario*> mRow[kRowNum];
  // Lists built but not registered under a kind: the system still owns them,
  // so that a removed trigger leaves no stale entry in them and cleanup frees them.
  std::vector<SCE_AH_LIST*> mLooseList;
  u32 mRefusedNum = 0;

  static sScenario* spInstance;
};

// The scenario system: trigger rows, named trigger lists and the frame step.
#include "game/flow/script/sScenario.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"

// Keeps the scenario triggers of the running area and steps them. The rows of sScenario own the
// triggers and fix the order in which move() visits them, while an SCE_AH_LIST only points at them
// and lets callers reach one by its position in the file. Triggers come from resource records
// through buildAHList() or from code through entryAreaHit() and its callers. A trigger that has
// finished is first ended and on the next pass deleted by removeTrigger(), which also blanks its
// list entries.
ZE_DTI_DEFINE(SCE_AH_LIST, ZeObject, 0, 0)
ZE_DTI_DEFINE(sScenario, cSystem, 0, 0)

sScenario* sScenario::spInstance = nullptr;

// ---- Named lists.

void SCE_AH_LIST::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  if (ZeProperty* p = list->addArrayAccessor<&SCE_AH_LIST::getAt, nullptr, &SCE_AH_LIST::getCount>(
          this, "mArray", ZeProperty::kClassRef))
    p->mpClass = &cScenario::DTI;
  list->addMember(this, "mFileName", ZeProperty::kString, &mFileName);
}

// An entry can be null, after a refused record or a removed trigger. The queries of this class
// answer false for it, so callers may ask about any entry without testing it first.
bool SCE_AH_LIST::isEnable(u32 n) const {
  const cScenario* t = getAreaHit(n);
  return t && t->isLive();
}

bool SCE_AH_LIST::isActive(u32 n) const { return isEnable(n); }

bool SCE_AH_LIST::checkState(u32 n, s32 slot) const {
  const cScenario* t = getAreaHit(n);
  return t && t->isPlayerInArea(slot);
}

bool SCE_AH_LIST::checkPoint(u32 n, const ZeVector3& pos, f32 radius) const {
  const cScenario* t = getAreaHit(n);
  return t && t->checkPointInShape(pos, radius);
}

// Tests the player's unit against the trigger's shape, where checkState() asks the trigger itself
// about the slot. A missing player system or unit gives false.
bool SCE_AH_LIST::isPlayerInAreaHit(u32 n, s32 player) const {
  const cScenario* t = getAreaHit(n);
  sPlayer* players = sPlayer::get();
  if (!t || !players) return false;
  uPlayer* unit = players->getPlayer(player);
  return unit && t->checkUnitInShape(unit);
}

bool SCE_AH_LIST::checkUnit(u32 n, cUnit* unit) const {
  const cScenario* t = getAreaHit(n);
  return t && unit && t->checkUnitInShape(unit);
}

// One hit is enough, and a null unit simply does not hit, so callers can pass units that may be
// absent.
bool SCE_AH_LIST::checkUnits(u32 n, cUnit* a, cUnit* b) const { return checkUnit(n, a) || checkUnit(n, b); }

bool SCE_AH_LIST::checkUnits3(u32 n, cUnit* a, cUnit* b, cUnit* c) const {
  return checkUnit(n, a) || checkUnit(n, b) || checkUnit(n, c);
}

AreaHitShape* SCE_AH_LIST::getShape(u32 n) const {
  const cScenario* t = getAreaHit(n);
  return t ? t->getShape() : nullptr;
}

// Blanks the entry and keeps its place, because callers address triggers by position: removing B
// from A, B, C leaves C at 2. eraseEntry() closes the gap instead and would move C to 1. Both act
// on the first match only.
void SCE_AH_LIST::removeEntry(const cScenario* trigger) {
  for (cScenario*& entry : mArray)
    if (entry == trigger) {
      entry = nullptr;
      return;
    }
}

void SCE_AH_LIST::eraseEntry(const cScenario* trigger) {
  auto it = std::find(mArray.begin(), mArray.end(), trigger);
  if (it != mArray.end()) mArray.erase(it);
}

// ---- The system.

sScenario::sScenario() { spInstance = this; }

sScenario::~sScenario() {
  cleanup();
  // The pointer is still set while cleanup() runs, and it is cleared only if it names this object,
  // so another system that has registered itself meanwhile stays reachable.
  if (spInstance == this) spInstance = nullptr;
}

void sScenario::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  if (ZeProperty* p = list->addArray(this, "mAccessList", ZeProperty::kClassRef, mAccessList))
    p->mpClass = &SCE_AH_LIST::DTI;
}

u32 sScenario::systemFlags() {
  const cNoxMainState* nox = cNoxMainState::get();
  return nox ? nox->mSystemFlag : 0;
}

s32 sScenario::liveArea() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

// The row is not checked here; the caller must pass 0 to kRowNum - 1, as createTrigger() ensures.
void sScenario::appendToRow(cScenario* trigger, s32 row) {
  trigger->mRow = u32(row);
  Lock guard = lock();
  mRow[row].push_back(trigger);
}

cScenario* sScenario::createTrigger(s32 row) {
  if (row < 0 || row >= kRowNum) return nullptr;
  cScenario* trigger = new cScenario;
  if (!trigger) return nullptr;
  appendToRow(trigger, row);
  return trigger;
}

cScenario* sScenario::createTriggerFromRecord(cScenarioData* record) {
  if (!record) return nullptr;
  const cScenarioParam* param = record->mpParam;
  // A record without parameters goes to kRecordRow with task type 0. The value is compared
  // unsigned, so one bound catches every bad row.
  const u32 row = param ? param->mPriority : u32(kRecordRow);
  if (row >= u32(kRowNum)) {
    ++mRefusedNum;
    ZeMessageSink::report(ZeMessageSink::kOutputError,
                          "scenario record refused: row %u is past the last row %d\n", row, kRowNum - 1);
    // buildAHList() stores this null as an entry, so the records after a refused one keep their
    // numbers.
    return nullptr;
  }
  cScenario* trigger = createTrigger(s32(row));
  if (!trigger) return nullptr;
  trigger->setTaskType(param ? param->mTaskType : 0);
  // The trigger takes copies of the record's objects: the record stays the
  // resource's, and a list built again makes triggers of its own.
  cSub::copyProperties(trigger, record, ZeProperty::kAttrNotStored);
  trigger->applyParamStatus();
  return trigger;
}

// Takes over the argument and the shape: they go to the trigger, or are deleted here when no
// trigger can be made. Callers must not free them in either case.
cScenario* sScenario::entryAreaHit(cScenarioArg::TaskFunc task, cScenarioArg::EndFunc end, u32 bootType,
                                   cScenarioArg* arg, AreaHitShape* shape, u32 mask, s32 row) {
  cScenario* trigger = createTrigger(row);
  if (!trigger) {
    delete arg;
    delete shape;
    return nullptr;
  }
  trigger->setTaskType(kAreaHitTaskType);
  if (shape) trigger->setShape(shape);
  trigger->setTaskFunc(task);
  trigger->setEndFunc(end);
  // A trigger made here always has an argument object, even when the caller passes none.
  trigger->setArg(arg ? arg : new cScenarioArg);
  trigger->setBootType(bootType);
  trigger->setDetectAttr(mask);
  return trigger;
}

cScenario* sScenario::addAreaHitTrigger(s32 slot, u8 listNo, u16 mesTab, u16 mesId, u16 mesIdPl2, f32 sec,
                                        s32 cameraId, u8 sePlayType, u8 seResType, u16 seNo,
                                        const ZeVector3* sePos, bool dispPl, u8 bound, u32 flags) {
  constexpr u16 kPadList = 36, kKeyboardList = 20;
  cScenarioArg_Note* note = new cScenarioArg_Note;
  if (!note) return nullptr;
  // Only the low byte is kept and read as signed, so 255 becomes -1 and 1 stays 1.
  note->mSlot = s32(s8(slot & 0xFF));
  note->mListNo = listNo;
  const sNoxPad* pads = sNoxPad::get();
  // Table 36 is swapped for 20 unless a pad is the current input, and also when there is no pad
  // system. Other tables pass unchanged.
  note->mMesTab =
      mesTab == kPadList && (!pads || pads->getInputKind() != sNoxPad::kInputPad) ? kKeyboardList : mesTab;
  note->mMesId = mesId;
  note->mMesId_Pl2 = mesIdPl2;
  note->mSec = sec;
  note->mCameraId = cameraId;
  note->mSePlayType = sePlayType;
  note->mSeResType = seResType;
  note->mSeNo = seNo;
  note->mSePos = sePos ? *sePos : ZeVector3(0, 0, 0);
  note->mDispPl = dispPl;
  note->mBound = bound;
  note->mFlags = flags;
  cScenario* trigger =
      entryAreaHit(&cScenarioArg_Note::runTask, &cScenarioArg_Note::end, 0, note, nullptr, 0x10, kRecordRow);
  // The mark lets resetFlagged() find the triggers made by code; addDelayed() sets it too.
  if (trigger) trigger->mStatus |= kTemporary;
  return trigger;
}

// Shared by the sound and stream calls below, which differ in the task and the mode. They use mode
// 0 with neither position nor unit, mode 1 with a position, and mode 2 with a unit and a joint;
// the arguments a mode does not use are passed as zero or null.
cScenario* sScenario::addDelayed(cScenarioArg::TaskFunc task, u32 mode, cResource* owner, s32 request,
                                 f32 delay, const ZeVector3& pos, cUnit* unit, s32 joint) {
  cScenarioArg* arg = new cScenarioArg;
  if (!arg) return nullptr;
  arg->mMode = mode;
  arg->mpSeOwner = owner;
  arg->mRequest = request;
  arg->mUnit = unit;
  arg->mJoint = joint;
  arg->mDelay = delay;
  arg->mPos = pos;
  cScenario* trigger = entryAreaHit(task, nullptr, 0, arg, nullptr, 0x10, kRecordRow);
  if (trigger) trigger->mStatus |= kTemporary;
  return trigger;
}

cScenario* sScenario::addDelayedSe(cResource* owner, s32 request, f32 delay) {
  return addDelayed(&cScenarioArg::runDelayedSe, 0, owner, request, delay, ZeVector3(0, 0, 0), nullptr, 0);
}
cScenario* sScenario::addDelayedSeAt(cResource* owner, s32 request, f32 delay, const ZeVector3& pos) {
  return addDelayed(&cScenarioArg::runDelayedSe, 1, owner, request, delay, pos, nullptr, 0);
}
cScenario* sScenario::addDelayedSeOnJoint(cResource* owner, s32 request, f32 delay, cUnit* unit, s32 joint) {
  return addDelayed(&cScenarioArg::runDelayedSe, 2, owner, request, delay, ZeVector3(0, 0, 0), unit, joint);
}
cScenario* sScenario::addDelayedStream(cResource* owner, s32 request, f32 delay) {
  return addDelayed(&cScenarioArg::runDelayedStream, 0, owner, request, delay, ZeVector3(0, 0, 0), nullptr,
                    0);
}
cScenario* sScenario::addDelayedStreamAt(cResource* owner, s32 request, f32 delay, const ZeVector3& pos) {
  return addDelayed(&cScenarioArg::runDelayedStream, 1, owner, request, delay, pos, nullptr, 0);
}
cScenario* sScenario::addDelayedStreamOnJoint(cResource* owner, s32 request, f32 delay, cUnit* unit,
                                              s32 joint) {
  return addDelayed(&cScenarioArg::runDelayedStream, 2, owner, request, delay, ZeVector3(0, 0, 0), unit,
                    joint);
}

// A trigger may be named by lists of both kinds, so both are searched. Slots of mAccessList can be
// empty, while mLooseList only ever receives real lists and needs no test.
void sScenario::clearSlots(const cScenario* trigger) {
  for (SCE_AH_LIST* list : mAccessList)
    if (list) list->removeEntry(trigger);
  for (SCE_AH_LIST* list : mLooseList) list->removeEntry(trigger);
}

// The order keeps dangling pointers out: the trigger leaves its row under the lock, then its list
// entries are blanked, and only then is it deleted. After this call the caller's pointer is dead.
void sScenario::removeTrigger(cScenario* trigger) {
  if (!trigger) return;
  {
    Lock guard = lock();
    for (std::vector<cScenario*>& row : mRow) {
      auto it = std::find(row.begin(), row.end(), trigger);
      if (it != row.end()) {
        row.erase(it);
        // appendToRow() puts a trigger into one row, so the search can stop at the first match.
        break;
      }
    }
  }
  clearSlots(trigger);
  delete trigger;
}

// Only blanks the list entries; the trigger stays in its row and is not deleted.
void sScenario::forgetTrigger(const cScenario* trigger) {
  if (trigger) clearSlots(trigger);
}

// Builds the name of each list kind for the area and compares it with the file name, so the index
// returned is the kind. No match gives -1, and buildAHList() then files the list as a loose one.
s32 sScenario::findListKind(const char* fileName, s32 area) {
  // Areas outside 0-999 have no list names at all.
  if (!fileName || area < 0 || area >= 1000) return -1;
  char name[rScenario::kFileNameSize];
  for (s32 i = 0; i < kListNum; ++i) {
    rScenario::makeFileName(name, area, i);
    if (std::strcmp(name, fileName) == 0) return i;
  }
  return -1;
}

// Makes a list with one entry per record and files it. The system keeps ownership of the returned
// list and frees it in cleanup(), so callers must not delete it.
SCE_AH_LIST* sScenario::buildAHList(rScenario* resource) {
  if (!resource) return nullptr;
  SCE_AH_LIST* list = new SCE_AH_LIST;
  if (!list) return nullptr;
  // The file name: the path without its folder and its extension.
  const char* path = resource->getPath();
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') base = c + 1;
  // The search starts at the base name, so a dot in a folder name is ignored, and it takes the
  // last dot: a\b.c\x.y.z gives x.y.
  const char* dot = std::strrchr(base, '.');
  ZeString fileName;
  if (dot) {
    char buffer[sizeof(resource->mPath)];
    // A name that is too long is cut so that one byte remains for the closing zero.
    const size_t length = std::min(size_t(dot - base), sizeof(buffer) - 1);
    std::memcpy(buffer, base, length);
    buffer[length] = 0;
    fileName = buffer;
  } else {
    fileName = base;
  }
  list->mFileName = fileName;
  // The kind is looked up for the area that is live now; a list whose name belongs to another area
  // gets -1 and becomes loose.
  const s32 kind = findListKind(list->mFileName.getText(), liveArea());

  const u32 count = resource->getRecordNum();
  list->mArray.reserve(count);
  for (u32 n = 0; n < count; ++n) list->appendEntry(createTriggerFromRecord(resource->getData(n)));

  if (kind >= 0) {
    // A list built again for the same kind replaces the old one, which the
    // system still frees.
    if (mAccessList[kind]) mLooseList.push_back(mAccessList[kind]);
    mAccessList[kind] = list;
  } else {
    mLooseList.push_back(list);
  }
  return list;
}

// Only touches triggers that carry kTemporary. It walks the rows by iterator, so nothing called
// here may add or remove triggers.
void sScenario::resetFlagged() {
  for (std::vector<cScenario*>& row : mRow)
    for (cScenario* trigger : row)
      if (trigger->mStatus & kTemporary) trigger->setStatusFlag02();
}

void sScenario::move() {
  // This flag stops only update(). Finished triggers are still ended and removed while it is set.
  const bool noStep = (systemFlags() & kSystemNoStep) != 0;
  for (std::vector<cScenario*>& row : mRow) {
    // Index walk: a trigger's task may add triggers to this row.
    for (size_t i = 0; i < row.size();) {
      // The pointer is read anew on each round, because adding to the row can move its storage.
      // Triggers added at the end of this row are reached in the same pass, since the size is read
      // again too.
      cScenario* trigger = row[i];
      // Retired has to be tested before finished. The finished bit stays set, so in the other
      // order the end step would run on every pass and the trigger would never be deleted.
      if (trigger->testStatus(cScenario::kStatusRetired)) {
        removeTrigger(trigger);  // the next trigger moves into this position
        continue;
      }
      if (trigger->testStatus(cScenario::kStatusFinished)) {
        // Ending takes two passes: a trigger found finished in one pass is marked and runs its end
        // step, and the next pass deletes it. Between the two the object and its list entries are
        // still valid.
        trigger->mStatus |= cScenario::kStatusRetired;
        trigger->runEndStep();
      } else if (!noStep) {
        trigger->update();
      }
      ++i;
    }
  }
}

// Unlike move(), this walks by iterator, so restoreHitMemory() must not add triggers to a row or
// remove them.
void sScenario::moveExtra() {
  for (std::vector<cScenario*>& row : mRow)
    for (cScenario* trigger : row)
      if (trigger->restoreHitMemory()) trigger->mStatus |= cScenario::kStatusHasFired;
}

// Frees all triggers and lists and leaves empty rows and null slots, so a second call, such as the
// one from the destructor, finds nothing to free.
void sScenario::cleanup() {
  {
    Lock guard = lock();
    for (std::vector<cScenario*>& row : mRow) {
      // The rows are the owners, so the triggers are deleted here and not through the lists, which
      // may name them as well. The lists still exist at this point, so a forgetTrigger() call made
      // meanwhile finds valid ones.
      for (cScenario* trigger : row) delete trigger;
      row.clear();
    }
  }
  for (SCE_AH_LIST*& list : mAccessList) {
    delete list;
    // Every kind's slot must be null again, or the next buildAHList() would move a freed list into
    // mLooseList.
    list = nullptr;
  }
  for (SCE_AH_LIST* list : mLooseList) delete list;
  mLooseList.clear();
  // Clearing keeps the storage of a vector; this asks for it to be given back.
  for (std::vector<cScenario*>& row : mRow) row.shrink_to_fit();
}

// The player's state queries: down or dead, inactive, able to act, may an
// enemy grab it, is it in danger, may it place an item. Each answer is
// computed from the life, the down timer and byte and the status words on
// the spot; the enemies, the partner logic and the co-op layer ask them
// many times a frame.
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOm1307_Boat.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace plquery {
constexpr u32 kMainEventRunning = 0x20000000;
constexpr u32 kStateNoPlace = 0x10 | 0x100 | 0x400;
constexpr s32 kStageGated = 100, kProgressGate = 1159;
constexpr u32 kWp37Kind = 0x137;
constexpr u32 kItemFreePlace = 0x211, kItemLimited = 0x10A;
// Progress windows of the story's danger scenes; the second only for the
// first costume of character 0.
constexpr s32 kDangerFirst = 11600, kDangerLast = 11619;
constexpr s32 kDangerCostumeFirst = 11626, kDangerCostumeLast = 11634;

const cGameInfo::Progress* liveProgress() {
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveGameInfo().mProgress : nullptr;
}
}  // namespace plquery

bool uPlayer::isEventRunning() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStatusFlag() & plquery::kMainEventRunning);
}

bool uPlayer::isAbleToActInStage() {
  if (mLife == 1 || isDead() || mDownByte) return false;
  const cGameInfo::Progress* progress = plquery::liveProgress();
  if (!progress) return true;
  return progress->mStage < plquery::kStageGated || progress->mProgress > plquery::kProgressGate;
}

bool uPlayer::isAbleToActExceptWp37() {
  if (mLife == 1 || isDead() || mDownByte) return false;
  const uWeapon* weapon = getSlot14Weapon();
  return !weapon || weapon->getKindGroup() != plquery::kWp37Kind;
}

namespace plquery {
bool isFirstCostumeOfZero(u32 kindId) { return ((kindId >> 8) & 0xffff) == 0 && (kindId & 0xff) == 0; }
}  // namespace plquery

bool uPlayer::isStoryDangerProgress(u32 kindId, s32 progress) {
  if (progress >= plquery::kDangerFirst && progress <= plquery::kDangerLast) return true;
  return plquery::isFirstCostumeOfZero(kindId) && progress >= plquery::kDangerCostumeFirst &&
         progress <= plquery::kDangerCostumeLast;
}

// The player's class is looked up only inside the costume window: most
// progress numbers answer without it.
bool uPlayer::isStoryDanger() const {
  if (mbStoryDangerOff) return false;
  const cGameInfo::Progress* progress = plquery::liveProgress();
  if (!progress) return false;
  const s32 number = progress->mProgress;
  if (number >= plquery::kDangerFirst && number <= plquery::kDangerLast) return true;
  return number >= plquery::kDangerCostumeFirst && number <= plquery::kDangerCostumeLast &&
         plquery::isFirstCostumeOfZero(getKindId());
}

bool uPlayer::canPlaceItem(s32 slot) {
  if (mState & plquery::kStateNoPlace) return false;
  if (const uCoord* parent = getParent()) {
    const ZeDTI* dti = parent->getDTI();
    if (dti->isKindOf(&uOm0912_s119Tram::DTI) || dti->isKindOf(&uOm1307_Boat::DTI) ||
        dti->isKindOf(&uOm090d_Floor::DTI)) {
      mItemPlaceBlockTimer = kItemPlaceBlockTime;
      return false;
    }
  }
  if (mItemPlaceBlockTimer > 0.0f) return false;
  const cItem* entry = mItemManager.getSlot(slot);
  if (!entry) return false;
  if (entry->Id == plquery::kItemFreePlace) return true;
  return entry->Id == plquery::kItemLimited && isBelowItem266Limit();
}

u8 uPlayer::getLinkedStateByte() const {
  uPawn* linked = mpObjLink.get();
  const uObjModel* object = linked ? linked->castTo<uObjModel>() : nullptr;
  return object ? u8(object->mObjState) : 0;
}

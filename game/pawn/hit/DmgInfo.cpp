// The damage record's construction and its hit-id queue.
#include "game/pawn/hit/DmgInfo.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/work/uWork.h"

ZE_DTI_DEFINE_WITH(cHitUniqueID, &ZeObject::DTI, 0, 0, return new cHitUniqueID;)

void cHitUniqueID::registerProperties(ZePropertyList* list) {
  list->addArray(this, "mQueue", ZeProperty::kU32, mQueue);
  list->addMember(this, "mStart", ZeProperty::kU8, &mStart);
  list->addMember(this, "mRegistNum", ZeProperty::kU8, &mRegistNum);
}

void cHitUniqueID::clear() {
  mStart = 0;
  mRegistNum = 0;
  for (u32& id : mQueue) id = 0;
}

DmgInfo::DmgInfo() { mUniqueID.clear(); }

void DmgInfo::setAttacker(cUnit* unit) {
  mpAttacker = unit;
  // A null unit skips the cast and so keeps the earlier entry word too.
  if (uWork* work = unit ? unit->castTo<uWork>() : nullptr)
    mAttackerEntry = reinterpret_cast<EntryWord>(work->mpManagerEntry);
}

bool DmgInfo::takeStronger(DmgInfo* target, const DmgInfo* source) {
  // A target without a recorded hit takes the source whatever its points. On a tie the target
  // stays: 50 against 50 returns false. A copy replaces the whole record, with its id queue and
  // attacker lists.
  if (!target || !source || (target->Flag && target->DmgPoint >= source->DmgPoint)) return false;
  *target = *source;
  return true;
}

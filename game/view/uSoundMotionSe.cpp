// The pawn's motion sound unit: its record and tables.
#include "game/view/uSoundMotionSe.h"

#include "game/flow/script/resource/rSoundMotionSe.h"

// Keeps the two sound tables in resource references that share no state, and hands each back as
// its own type; the frame step reads neither of them.
ZE_DTI_DEFINE(uSoundMotionSe, cUnit, 0, 0)

void uSoundMotionSe::setSeResource(rSoundMotionSe* table) { mSeTable.set(table); }
void uSoundMotionSe::setAttributeSeResource(rSoundAttributeSe* table) { mAttributeTable.set(table); }
rSoundMotionSe* uSoundMotionSe::getSeResource() const { return mSeTable.getAs<rSoundMotionSe>(); }
rSoundAttributeSe* uSoundMotionSe::getAttributeSeResource() const {
  return mAttributeTable.getAs<rSoundAttributeSe>();
}

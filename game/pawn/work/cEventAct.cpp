// The event action's record and its state rules.
#include "game/pawn/work/cEventAct.h"

ZE_DTI_DEFINE_NOINSTANCE(cEventAct, cAction, 1, 0)

void cEventAct::init(cUnit* partner, s32 argument) {
  cAction::init(partner, argument);
  mState = kStateReady;
}

void cEventAct::start() {
  for (u8& step : mStep) step = 0;
  if (!isPartnerValid()) mState = kStateAborted;
}

void cEventAct::move() {
  if (!isPartnerValid()) mState = kStateAborted;
  if (mState <= kStateRunning) mState = kStateRunning;
  mState = eventMove();
}

void cEventAct::release() {
  if (--mRefCount <= 0) delete this;
}

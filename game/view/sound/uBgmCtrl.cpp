// The music control unit.
#include "game/view/sound/uBgmCtrl.h"

#include <cstdint>

#include "core/object/ZePropertyList.h"
#include "sound/sSoundN.h"

// Turns command writes into music requests in two steps: setCtrlCommand only moves the routine
// byte to a request state, and the next move posts to the stream queue and settles the byte. A
// resource must be set first, since a start is taken only from the ready state. Pausing and
// resuming change the byte alone and post nothing.
ZE_DTI_DEFINE(uBgmCtrl, cUnit, 0, 0)

uBgmCtrl::uBgmCtrl() {
  setDraw(false);
  setMode(kStateNone);
}

uBgmCtrl::~uBgmCtrl() {
  if (sSoundN* engine = sSoundN::get()) engine->postStop(nullptr, sSoundN::kAny, sSoundN::kAnyOwner, false);
}

void uBgmCtrl::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "Bgm Controller");
  list->addAccessor<&uBgmCtrl::getCtrlTrack, &uBgmCtrl::setCtrlTrack>(this, "CtrlTrack", P::kS32);
  list->addAccessor<&uBgmCtrl::getCtrlCommand, &uBgmCtrl::setCtrlCommand>(this, "CtrlCommand", P::kU32);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Bgm Resource");
  list->addCustomAccessor<&uBgmCtrl::getSoundAst, &uBgmCtrl::setSoundAst>(this, "mpSoundAst",
                                                                         cResource::kPropertyTypeName);
  list->addAccessor<&uBgmCtrl::getReqNo, &uBgmCtrl::setReqNo>(this, "ReqNo", P::kS32);
  list->addMarker(this, P::kGroupEnd, "");
}

void uBgmCtrl::setSoundAst(cResource* request) {
  mpSoundAst.set(request);
  setMode(kStateReady);
}

// Commands are judged against the state at the time of the write, and a pending request state
// accepts none. Writing 5 and then 1 before the next move therefore still starts the music: the 1
// finds kStateStartReq and is dropped.
void uBgmCtrl::setCtrlCommand(u32 command) {
  const u8 state = getMode();
  const bool playing = state == kStatePlaying || state == kStatePaused;
  switch (command) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
      if (playing) setMode(kStateStopReq);
      break;
    case kCommandStart:
      if (state == kStateReady) setMode(kStateStartReq);
      break;
    // Both numbers toggle: either one pauses playing music and resumes paused music.
    case 6:
    case 7:
      if (playing) setMode(state == kStatePlaying ? kStatePauseReq : kStateResumeReq);
      break;
    default: break;
  }
}

void uBgmCtrl::move() {
  sSoundN* engine = sSoundN::get();
  switch (getMode()) {
    case kStateStartReq:
      // A number of -1, the lowest setReqNo keeps, starts request 0. The unit's address serves as
      // the owner key.
      if (engine)
        engine->postStart(mpSoundAst.get(), mReqNo < 0 ? 0 : mReqNo, reinterpret_cast<std::uintptr_t>(this));
      setMode(kStatePlaying);
      break;
    case kStateStopReq:
      if (engine) engine->postStop(mpSoundAst.get(), sSoundN::kAny, sSoundN::kAnyOwner, false);
      setMode(kStateReady);
      break;
    case kStatePauseReq: setMode(kStatePaused); break;
    case kStateResumeReq: setMode(kStatePlaying); break;
    default: break;
  }
}

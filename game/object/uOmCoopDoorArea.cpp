// The co-op door's exit area: its shape copy, the announcement and the music.
#include "game/object/uOmCoopDoorArea.h"

#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/cResource.h"
#include "resource/rMotionList.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"

// Runs the exit area's own side of the door: it takes over a placement shape, starts the music on
// first entry and carries out the exit. setDoorShape() moves the shape's place and turn onto the
// object and keeps a neutral copy, which getAreaShape() hands out for the zones. stepActionHook()
// then watches those zones for a player, and announceExit() marks the area opened and applies
// mJump. Both sound paths use the same stream and the request number in mJump, so the fade
// addresses the request that was started.
ZE_DTI_DEFINE(uOmCoopDoorArea, uOmCoopDoor, 0, 0)
ZE_DTI_DEFINE(uOmf300, uOmCoopDoorArea, 0, uOmf300::kKindId)
ZE_DTI_DEFINE(uOmf301, uOmCoopDoorArea, 0, uOmf301::kKindId)
ZE_DTI_DEFINE(uOmf302, uOmCoopDoorArea, 0, uOmf302::kKindId)
ZE_DTI_DEFINE(uOmf303, uOmCoopDoorArea, 0, uOmf303::kKindId)
ZE_DTI_DEFINE(uOmf304, uOmCoopDoorArea, 0, uOmf304::kKindId)

uOmCoopDoorArea::~uOmCoopDoorArea() {
  releasePrompts();
  delete mpDoorShape;
}

void uOmCoopDoorArea::setDoorShape(AreaHitShape* shape) {
  // The old copy goes first, so a null shape just clears it and leaves the object where it stands.
  delete mpDoorShape;
  mpDoorShape = nullptr;
  if (!shape) return;
  ZeObject* clone = cSub::cloneObject(shape, 0);
  mpDoorShape = clone ? clone->castTo<AreaHitShape>() : nullptr;
  // A clone of another type is still owned here and must be deleted; deleting a null clone does
  // nothing.
  if (!mpDoorShape) {
    delete clone;
    return;
  }
  // Place and angles must be read before the copy is zeroed below, or the area would land at the
  // origin. A shape other than a rotated box leaves the object's angle as it was.
  setPosChecked(mpDoorShape->getPos());
  if (auto* box = mpDoorShape->castTo<AHShapeBoxRotate>()) setAngle(box->getAngle());
  mpDoorShape->setPos(ZeVector3(0, 0, 0));
  mpDoorShape->setAngle(ZeVector3(0, 0, 0));
  mpDoorShape->CheckAngle = cSub::kPi;
}

void uOmCoopDoorArea::announceExit() {
  ++mAnnounceCount;
  // Only bit 7 is added, so a mask of 0x03 becomes 0x83 and getOmFlag() turns true.
  mPlayerMask = u8(mPlayerMask | kOpenedBit);
  mShared[0] = 0;
  aGame* game = aGame::get();
  // Zero is a valid number here; only negative ones skip their step.
  if (mJump.mStageNo >= 0 && game) game->onStageMessage(mJump.mStageNo, mJump.mStartPosNo, kStageMessageFade);
  if (mJump.mSceNo >= 0)
    if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(mJump.mSceNo, false);
  if (mJump.mSoundReqNo >= 0)
    if (sNoxSound* sound = sNoxSound::get(); sound && sResource::get()) {
      cResource* stream = sResource::get()->getResource(&rSoundRequest::DTI, kDoorStream, sResource::kLoadNow);
      sound->fadeStream(stream, mJump.mSoundReqNo, this);
      if (stream) stream->release();
    }
  if (mJump.mbAddPlPoint && game) {
    game->addRankPointsDirect(0, mJump.mPlPoint, false);
    game->addRankPointsDirect(1, mJump.mPlPoint, false);
  }
}

void uOmCoopDoorArea::stepActionHook() {
  stepAction();
  if (mbStreamStarted) return;
  for (const auto& slot : mSideZone)
    for (const cAreaHit* zone : slot) {
      if (!zone || !(zone->mResult & cAreaHit::kResultPlayer)) continue;
      // Set before the checks below, so a negative request number or absent sound system also uses
      // up the single attempt.
      mbStreamStarted = 1;
      if (mJump.mSoundReqNo < 0) return;
      sNoxSound* sound = sNoxSound::get();
      sResource* resources = sResource::get();
      if (!sound || !resources) return;
      cResource* stream = resources->getResource(&rSoundRequest::DTI, kDoorStream, sResource::kLoadNow);
      sound->playStream(stream, mJump.mSoundReqNo, this);
      if (stream) stream->release();
      return;
    }
}

namespace {
constexpr uWork::ResourceRow kAreaF300Rows[] = {{nullptr, &rMotionList::DTI},
                                                {"pawn\\om\\omf300\\motion\\omf300", &rMotionList::DTI}};
constexpr uWork::ResourceRow kAreaF301Rows[] = {{nullptr, &rMotionList::DTI},
                                                {"pawn\\om\\omf301\\motion\\omf301", &rMotionList::DTI}};
constexpr uWork::ResourceRow kAreaF302Rows[] = {{nullptr, &rMotionList::DTI},
                                                {"pawn\\om\\omf302\\motion\\omf302", &rMotionList::DTI}};
// Both paths are null here, so this kind names no player motion list in row 1, unlike its
// siblings.
constexpr uWork::ResourceRow kAreaF303Rows[] = {{nullptr, &rMotionList::DTI}, {nullptr, &rMotionList::DTI}};
constexpr uWork::ResourceRow kAreaF304Rows[] = {{nullptr, &rMotionList::DTI},
                                                {"pawn\\om\\omf304\\motion\\omf304", &rMotionList::DTI}};
}  // namespace

const uWork::ResourceRow* uOmf300::getResourceTable() { return kAreaF300Rows; }
const uWork::ResourceRow* uOmf301::getResourceTable() { return kAreaF301Rows; }
const uWork::ResourceRow* uOmf302::getResourceTable() { return kAreaF302Rows; }
const uWork::ResourceRow* uOmf303::getResourceTable() { return kAreaF303Rows; }
const uWork::ResourceRow* uOmf304::getResourceTable() { return kAreaF304Rows; }

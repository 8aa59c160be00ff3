// The partner's voice cue when an enemy's head breaks where it can see it.
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"

namespace player_voice_cue {
constexpr f32 kRaise = 180.0f, kRadius = 30.0f;
constexpr u8 kCueKind = 2;
constexpr f32 kCueTime = 3.0f;
}  // namespace player_voice_cue

void uPlayer::cueVoiceOnContact(cUnit* unit) {
  using namespace player_voice_cue;
  uCoord* at = unit ? unit->castTo<uCoord>() : nullptr;
  uPlayer* partner = getPartner(1);
  uCameraCtrl* camera = partner ? partner->getCameraCtrl() : nullptr;
  if (!at || !camera) return;
  const ZeSphere sphere(at->mPos + ZeVector3(0, kRaise, 0), kRadius);
  if (!camera->isSphereInView(sphere)) return;
  if (sPlayer* players = sPlayer::get()) players->setVoiceCueLocked(partner, kCueKind, kCueTime);
}

// Records of enemy 80 and its family; the guard set-up.
#include "game/enemy/uEm80.h"

// Registers enemy 80 under uEnemy and its four variants under uEm80, then gives uEm82 its guard
// set-up and the whole family one read-only state query.
ZE_DTI_DEFINE(uEm80, uEnemy, 0, uEm80::kKindId)
ZE_DTI_DEFINE(uEm81, uEm80, 0, uEm81::kKindId)
ZE_DTI_DEFINE(uEm82, uEm80, 0, uEm82::kKindId)
ZE_DTI_DEFINE(uEm83, uEm80, 0, uEm83::kKindId)
ZE_DTI_DEFINE(uEm84, uEm80, 0, uEm84::kKindId)

void uEm82::setGuardMode(u8 mode, bool apply) {
  mGuardMode = mode;
  // Without apply only the stored mode changes; montage, damage nodes and scale stay as they were.
  if (!apply) return;
  const bool posed = mode == 1;
  setMontage(posed ? 1u : 0u);
  for (u32 node = 3; node <= 5; ++node) mHit.enableDamageNode(node, !posed, u32(-1), 0);
  mScale = ZeVector3(kGuardScale, kGuardScale, kGuardScale);
}

bool uEm80::queryState(s32 type, s32 playerNo) const {
  const s32 action = mActionNo;
  switch (type) {
    case 1:
      // The range check keeps the shift valid; player 3 tests mask 0x8.
      return playerNo >= 0 && playerNo < 32 && (mPlayerFlag & (1u << u32(playerNo))) != 0;
    case 2:
      return action == 104;
    case 3:
      return action == 100 || action == 101 || action == 103;
    case 4:
      return action == 106;
    case 5:
      return action == 102 && !(mStateFlag & 0x400000u);
    case 6:
      return action >= 68 && action <= 75;
    default:
      return false;
  }
}

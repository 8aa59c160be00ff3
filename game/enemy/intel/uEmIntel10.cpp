#include "game/enemy/intel/uEmIntel10.h"

#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uEmIntel10, uEmIntel, 0, 0)

uEmIntel10::uEmIntel10() { mThinkReqNo = kReqNone; }

uEmIntel10* uEmIntel10::create(uEnemy* enemy) { return uIntel::create<uEmIntel10>(enemy); }

void uEmIntel10::init() { uEmIntel::init(); }
bool uEmIntel10::requestOwnerAction(s32 no) { return uIntel::requestOwnerAction(no); }
void uEmIntel10::thinkStart() {}
void uEmIntel10::thinkMain() {}
void uEmIntel10::thinkStep() {}
void uEmIntel10::thinkLocal() {}
void uEmIntel10::thinkMainSetUp() {}
void uEmIntel10::decideIdle() {}
s32 uEmIntel10::applyGotoRule(bool combat) { return -1; }
s32 uEmIntel10::filterRequest(s32 no) { return no; }
bool uEmIntel10::runActionRule() { return false; }
uPlayer* uEmIntel10::getTargetPlayer() const { return nullptr; }
s32 uEmIntel10::getWepKind() const { return -1; }
bool uEmIntel10::hasGotoOrder() const { return false; }
void uEmIntel10::decideCombat() {}
bool uEmIntel10::endDamageAction() { return false; }
bool uEmIntel10::runCoverRule(s32 action) { return false; }
bool uEmIntel10::runWalkRule(s32 action) { return false; }
void uEmIntel10::thinkDying() {}
bool uEmIntel10::isSegmentBlocked(const ZeVector3& from, const ZeVector3& to, u32 kind, u32 mask) const { return false; }

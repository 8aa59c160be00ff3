// Starts of the common humanoid enemy's climbs (their moves in
// cEm10ActClimb.cpp).
#include "game/enemy/em10/cEm10ActClimb.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/net/sNoxNetwork.h"

void cEm10ActOverWindow::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playBaseMotion(0, 0);
  mFrameMark = 0;
}

// On the session host (or offline) a carried enemy is let go where it is.
void cEm10ActHangWall::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (mpEm10) mpEm10->playBaseMotion(1, 0);
  e->mVelocity = ZeVector3(0, 0, 0);
  const sNoxNetwork* net = sNoxNetwork::get();
  if (e->getParent() && (!net || !net->isGuest())) e->attachKeepWorld(nullptr, 0);
}

void cEm10ActHangWall2::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playBaseMotion(1, 0);
  mbQuick = 0;
}

void cEm10ActJump::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playBaseMotion(0, 0);
  mpEnemy->mVelocity = ZeVector3(0, 0, 0);
}

void cEm10ActJumpDown::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) {
    mpEm10->playBaseMotion(0, 0);
    mpEm10->setPushOutMask(em10::kMaskJump);
  }
  mpEnemy->mObjAdj.mbSleep = true;
}

void cEm10ActHighJump::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playBaseMotion(1, 0);
  mClimbEndFrame = 0;
}

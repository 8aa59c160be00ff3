// The window's reactions to an enemy.
#include "game/object/uOmWindow.h"

ZE_DTI_DEFINE(uOmWindow, uObjModel, 0, uOmWindow::kKindId)

bool uOmWindow::react(cUnit* enemy, s32 action) {
  if (!enemy || !isAlive()) return false;
  mWindowAction = action;
  mpEnemy = enemy;
  mBusy = 1;
  return true;
}

bool uOmWindow::requestEnemyPass(cUnit* enemy) {
  return mWindowState != kStateOpen && react(enemy, kActEnemyPass);
}

bool uOmWindow::requestEnemySecond(cUnit* enemy) {
  return react(enemy, mWindowState == kStateOpen ? kActEnemyClimb : kActEnemyPass);
}

// The follow-up prompt table and the standard opening and closing.
#include "game/enemy/em10/cEm10ActPrompt.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"

namespace em10 {
namespace {
constexpr u32 kStd = 0x9100010, kHead = 0x9000010, kYoro = 0xb000010, kLying = 0xc100010;
constexpr ZeVector3 kCyl{0, -55, 0};
constexpr ZeVector3 kFront{0, -55, 90}, kBack{0, -55, -90}, kBox{280, 180, 180};
constexpr ZeVector3 r100{100, 200, 0}, r155{155, 200, 0}, r200{200, 200, 0}, r250{250, 200, 0};
// Button kind, mode and check code of a standard and of a help prompt.
constexpr s32 kKind = 25, kKindLying = 27, kMode = 3, kCheck = 257;
constexpr s32 kHelpKind = 17, kHelpCheck = 268;
constexpr s32 kHelpArt = 43, kHelpArtVersus = 185;
// The play mode whose spear-jump buttons carry the option flag.
constexpr s32 kPlayModeCatchFlag = 3;

// Cases: the body's 0 weak, 1 strong; the leg's 0 kind 6, 1 kinds 1-3 and
// 8, 2 kind 9; the staggers' 0 plain, 1 variant 1; the ice's 0 standing, 1
// lying.
constexpr PromptRow kPromptRows[] = {
    {108, 0, 3, kStd, kCyl, r100, 11, 49, 0},
    {108, 1, 3, kStd, kCyl, r100, 73, 50, 0},
    {109, 0, 3, kHead, kCyl, r155, 73, 50, 0},
    {110, 0, 5, kStd, kFront, kBox, 12, 48, 0},
    {110, 0, 5, kStd, kBack, kBox, 74, 51, 0},
    {112, 0, 3, kStd, kCyl, r200, 73, 50, 0},
    {112, 1, 5, kStd, kFront, kBox, 11, 49, 0},
    {112, 1, 5, kStd, kBack, kBox, 79, 57, 0},
    {112, 2, 5, kStd, kFront, kBox, 12, 48, 0},
    {112, 2, 5, kStd, kBack, kBox, 74, 51, 0},
    {119, 0, 3, kStd, kCyl, r200, 75, 52, kPromptSkip | kPromptCount},
    {120, 0, 3, kHead, kCyl, r200, 172, 54, kPromptSkip},
    {122, 0, 3, kHead, kCyl, r200, 172, 66, kPromptSkip},
    {123, 0, 3, kHead, kCyl, r200, 75, 67, kPromptSkip},
    {125, 0, 5, kYoro, kFront, kBox, 12, 48, kPromptCount},
    {125, 0, 5, kYoro, kBack, kBox, 73, 50, kPromptCount},
    {125, 1, 5, kYoro, kFront, kBox, 76, 53, kPromptCount},
    {125, 1, 5, kYoro, kBack, kBox, 75, 52, kPromptCount},
    {126, 0, 5, kYoro, kFront, kBox, 73, 50, kPromptCount},
    {126, 0, 5, kYoro, kBack, kBox, 74, 51, kPromptCount},
    {126, 1, 5, kYoro, kFront, kBox, 76, 53, kPromptCount},
    {126, 1, 5, kYoro, kBack, kBox, 75, 52, kPromptCount},
    {127, 0, 3, kStd, kCyl, r200, 11, 63, kPromptSkip | kPromptCount},
    {135, 0, 3, kStd, kCyl, r100, 73, 50, 0},
    {106, 0, 3, kLying, {0, -50, 0}, {90, 90, 0}, 78, 56, kPromptLying},
    {107, 0, 3, kLying, {0, -50, 0}, {90, 90, 0}, 78, 56, kPromptLying},
    {135, 1, 3, kLying, {0, -50, 0}, {90, 90, 0}, 78, 56, kPromptLying},
    {137, 0, 3, kStd, kCyl, r100, 73, 50, 0},
    // The spear jump's catch area (offset z 180, y -205; sizes 300, 260,
    // 1000); its press is the player's checked catch by the enemy.
    {90, 0, 5, kYoro, {0, -205, 180}, {300, 260, 1000}, 30, -1, kPromptCatch},
    {153, 0, 3, kStd, kCyl, r250, kHelpArt, 55, kPromptHelp},
    {154, 0, 3, kStd, kCyl, r250, kHelpArt, 55, kPromptHelp},
    {155, 0, 3, kStd, kCyl, r250, kHelpArt, 55, kPromptHelp},
    {156, 0, 3, kStd, kCyl, r250, kHelpArt, 55, kPromptHelp},
};
}  // namespace

u32 findPromptRows(s32 action, s32 caseNo, const PromptRow* out[2]) {
  u32 n = 0;
  for (const PromptRow& row : kPromptRows)
    if (row.mAction == action && row.mCase == caseNo && n < 2) out[n++] = &row;
  return n;
}

namespace {
s32 playMode() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? sys->mPlayMode : cGameSys::kModeStory;
}
}  // namespace

s32 getHelpArt(s32 helperSlot, s32 grabbedSlot) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (sys && sys->mPlayMode == cGameSys::kModeVersus && sys->getTeamOf(helperSlot) != sys->getTeamOf(grabbedSlot))
    return kHelpArtVersus;
  return kHelpArt;
}

void pressFollowUp(cUnit*, s32 slot, s32 enemySerial, s32 playerAction, f32) {
  const sPlayer* players = sPlayer::get();
  const sEnemy* enemies = sEnemy::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  uEnemy* enemy = enemies && enemySerial > 0 ? enemies->findBySerial(u32(enemySerial)) : nullptr;
  if (!player || !enemy || playerAction < 0) return;
  player->mpTargetUnit = enemy;
  player->requestAction(playerAction, 0, nullptr, -1, 0);
}

void pressCatch(cUnit*, s32 slot, s32 enemySerial, s32, f32) {
  const sPlayer* players = sPlayer::get();
  const sEnemy* enemies = sEnemy::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  uEnemy* enemy = enemies && enemySerial > 0 ? enemies->findBySerial(u32(enemySerial)) : nullptr;
  if (player && enemy) player->catchByEnemyChecked(slot, enemy, enemy->mPos);
}
}  // namespace em10

void cEm10ActPrompt::openPrompt() {
  if (!mpEnemy) return;
  // Prompts an earlier run left open are never lost: they close first.
  closePrompt();
  const em10::PromptRow* rows[2] = {};
  const s32 caseNo = getPromptCase();
  const u32 n = caseNo < 0 ? 0 : em10::findPromptRows(getActionNo(), caseNo, rows);
  for (u32 i = 0; i < n; ++i) openRow(i, *rows[i]);
  if (n == 0 || !mpEm10) return;
  if (rows[0]->mFlags & em10::kPromptCount)
    ++mpEm10->mbPromptOn;
  else
    mpEm10->mbPromptOn = 1;
}

void cEm10ActPrompt::openRow(u32 n, const em10::PromptRow& row) {
  using namespace em10;
  uEnemy* e = mpEnemy;
  sAreaHit* areas = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  const sPlayer* players = sPlayer::get();
  if (!areas || !buttons || !players) return;
  // A zone stands at the enemy's place plus the offset turned by its yaw (a
  // zone that follows the enemy keeps that place from it), and a box takes
  // the enemy's yaw. A zone that rides a joint instead (the lying rows) gets
  // the joint's place at every update, so it keeps the turned offset alone.
  const f32 yaw = e->getAngleY();
  const f32 c = std::cos(yaw), sn = std::sin(yaw);
  const ZeVector3& o = row.mOffset;
  sAreaHit::Desc desc;
  desc.mType = row.mAreaKind;
  desc.mFlags = row.mAttr;
  const ZeVector3 at = e->mPos + ZeVector3(o.x * c + o.z * sn, o.y, o.z * c - o.x * sn);
  // A box that follows the enemy's turn takes the yaw from it at every update.
  if (row.mAreaKind == 5 && !(row.mAttr & cAreaHit::kFlagFollowRot)) desc.mAngle = ZeVector3(0, yaw, 0);
  if (row.mAreaKind == 5) {
    desc.mBoxSize = row.mSize;
  } else {
    desc.mShapeSize = row.mSize.x;
    desc.mHeight = row.mSize.y;
  }
  if (row.mFlags & kPromptLying) desc.mParam1 = 4;
  cAreaHit* area = areas->createFromDesc(desc, e);
  const u32 follow = cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot;
  if (area && !(row.mAttr & follow) && (row.mAttr & cAreaHit::kFlagFollowJoint))
    area->setPos(at - e->mPos);
  else if (area)
    area->setWorldPos(at);
  mpAreaHit[n] = area;
  uPawn* grabbed = e->getTarget();
  const s32 grabbedSlot = grabbed && grabbed->castTo<uPlayer>() ? grabbed->castTo<uPlayer>()->mPlayerNo : -1;
  const s32 serial = s32(e->mSpawnSerial);
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    if (row.mFlags & kPromptSkip) {
      const u32 bit = 2u << slot;
      if (e->mEnemyFlags & bit) {
        e->mEnemyFlags &= ~bit;
        continue;
      }
    }
    if ((row.mFlags & kPromptHelp) && player == grabbed) continue;
    s32 kind = row.mFlags & kPromptLying ? kKindLying : kKind;
    s32 check = kCheck;
    s32 art = row.mArt;
    if (row.mFlags & kPromptHelp) {
      kind = kHelpKind;
      check = kHelpCheck;
      art = getHelpArt(slot, grabbedSlot);
    } else if (row.mFlags & kPromptCatch) {
      kind = buttons->getButtonForPawn(0, player);
    }
    const bool catches = (row.mFlags & kPromptCatch) != 0;
    cActionButton* button = buttons->entry(player, 1, slot, kind, kMode, check, art, 0.0f, area, nullptr, 0,
                                           nullptr, 0, catches ? &pressCatch : &pressFollowUp, serial,
                                           row.mPlayerAction, 0.0f, &uEm10::canPromptBySerial, serial);
    if (button && catches && playMode() == kPlayModeCatchFlag) button->mOption = 1;
    mpButton[n][slot] = button;
    e->mActButtonOn[slot] = 1;
    e->mActButtonArt[slot] = art;
  }
}

void cEm10ActPrompt::closePrompt() {
  uEnemy* e = mpEnemy;
  sActionButton* buttons = sActionButton::get();
  for (auto& set : mpButton) {
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      if (!set[slot]) continue;
      if (buttons) buttons->remove(set[slot]);
      set[slot] = nullptr;
      if (e) {
        e->mActButtonOn[slot] = 0;
        e->mActButtonArt[slot] = uEnemy::kNoButtonArt;
      }
    }
  }
  sAreaHit* areas = sAreaHit::get();
  for (cAreaHit*& area : mpAreaHit) {
    if (area && areas) areas->remove(area);
    area = nullptr;
  }
}

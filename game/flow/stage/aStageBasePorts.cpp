// The stage's answers to the managers: the enemy manager's stage port, the
// player manager's water-plane and in-game calls, and the action buttons'
// player levels. The stage installs them while it runs; every question the
// stage has no answer for goes on to the port that was installed before it.
#include <initializer_list>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/character/uNoxModel.h"

namespace aStageBasePorts {

// The water plane of the stage's number; false on a stage without one.
bool waterPlane(const aStageBase* stage, f32* height) {
  if (!stage || !aStageBase::hasWaterPlane(stage->getStageNo())) return false;
  if (height) *height = aStageBase::getWaterPlaneHeight(stage->getStageNo());
  return true;
}

const rAreaHitShape* waterSet(const aStageBase* stage) {
  cResource* set = stage ? stage->getWaterSet() : nullptr;
  return set ? set->castTo<rAreaHitShape>() : nullptr;
}

bool isInWaterSet(const rAreaHitShape* set, const ZeVector3& pos) {
  for (u32 n = 0; set && n < set->getShapeNum(); ++n)
    if (const AreaHitShape* shape = set->getShape(n); shape && shape->isInside(pos)) return true;
  return false;
}

s32 playerLevel(s32 slot) {
  aGame* game = aGame::get();
  return game ? game->getPlayerLevel(slot) : 0;
}

// Installed only while its stage runs, so its stage is the current one.
class EnemyStagePort final : public sEnemy::StagePort {
public:
  explicit EnemyStagePort(aStageBase* stage) : mpStage(stage) {}
  bool getWaterPlane(f32* height) override { return waterPlane(mpStage, height); }
  bool hasWaterArea() override { return waterSet(mpStage) != nullptr; }
  bool isInWaterArea(const ZeVector3& pos) override { return isInWaterSet(waterSet(mpStage), pos); }
  s32 getPlayerLevel(s32 slot) override { return playerLevel(slot); }
  void dispatchUnitToFsm(uNoxModel* unit) override {
    if (unit) mpStage->dispatchUnitToFsm(unit);
  }

private:
  aStageBase* mpStage;
};

// The stage's part of the player manager's port; the item manager's part and
// everything else stays with the port installed before (mpBase).
class PlayerStagePort final : public sPlayer::Port {
public:
  explicit PlayerStagePort(aStageBase* stage) : mpStage(stage) {}
  sPlayer::Port* mpBase = nullptr;

  // ---- The stage's own answers.
  bool getWaterPlane(f32* height) override { return waterPlane(mpStage, height); }
  // Without a water set the plane alone decides.
  bool isInWaterArea(const ZeVector3& pos) override {
    const rAreaHitShape* set = waterSet(mpStage);
    return !set || isInWaterSet(set, pos);
  }
  void showItemGet(s32 slot, u32 id) override {
    if (aGame* game = aGame::get()) game->showItemGet(slot, id);
  }
  void startBonusTime(s32 slot) override {
    if (aGame* game = aGame::get()) game->startBonusTime(slot);
  }
  void addListedNo(u8 n, bool second) override {
    sInfoMan* info = sInfoMan::get();
    if (!info) return;
    if (second)
      info->addListedNo2(n);
    else
      info->addListedNo(n);
  }

  // ---- Handed on.
  bool getItemPart(uNoxModel* item, sPlayer::ItemPart* out) override { return mpBase->getItemPart(item, out); }
  bool isManagedItem(uNoxModel* unit) override { return mpBase->isManagedItem(unit); }
  void postNotice(s32 kind, uPlayer* player, uPlayer* other, u32 id, s32 count) override {
    mpBase->postNotice(kind, player, other, id, count);
  }
  void retireItem(uNoxModel* item, bool keep) override { mpBase->retireItem(item, keep); }
  void setItemCount(uNoxModel* item, s32 count) override { mpBase->setItemCount(item, count); }
  void releaseReservation(uNoxModel* item) override { mpBase->releaseReservation(item); }
  void setPickUpEnable(uNoxModel* item, bool on) override { mpBase->setPickUpEnable(item, on); }
  void takeUp(uNoxModel* item) override { mpBase->takeUp(item); }
  uNoxModel* createItem(u32 id, uPlayer* player) override { return mpBase->createItem(id, player); }
  void startHeld(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) override {
    mpBase->startHeld(item, a, b, id, count);
  }
  void dropToGround(uNoxModel* item) override { mpBase->dropToGround(item); }
  void startDrop(uNoxModel* item, const ZeVector3& pos, const ZeVector3& angles, const ZeVector3& vel,
                 const ZeVector3& spin, f32 value) override {
    mpBase->startDrop(item, pos, angles, vel, spin, value);
  }
  void throwItem(uNoxModel* item, const ZeVector3& vel, const ZeVector3& spin, f32 value) override {
    mpBase->throwItem(item, vel, spin, value);
  }
  void setInheritedVelocity(uNoxModel* item, const ZeVector3& vel) override {
    mpBase->setInheritedVelocity(item, vel);
  }
  void markThrown(uNoxModel* item, bool byPartner, bool second) override {
    mpBase->markThrown(item, byPartner, second);
  }
  void startReset(uNoxModel* item, s32 a, s32 b, u32 id, s32 count) override {
    mpBase->startReset(item, a, b, id, count);
  }
  bool isWp30(uNoxModel* unit) override { return mpBase->isWp30(unit); }
  u32 getItemPrice(u32 id) override { return mpBase->getItemPrice(id); }
  void recordItemObtained(s32 slot, u32 id) override { mpBase->recordItemObtained(slot, id); }
  void showCockpit(uPlayer* player, s32 kind, u32 id, s32 count) override {
    mpBase->showCockpit(player, kind, id, count);
  }
  void announceItem(uPlayer* player, uNoxModel* item, s32 event, bool created) override {
    mpBase->announceItem(player, item, event, created);
  }
  void sendPutMessage(uPlayer* player, s32 slotNo) override { mpBase->sendPutMessage(player, slotNo); }
  bool lineTest(const ZeVector3& from, const ZeVector3& to, u32 mask, u32 attr, ZeVector3* hit) override {
    return mpBase->lineTest(from, to, mask, attr, hit);
  }
  bool objectSegmentTest(const ZeVector3& from, const ZeVector3& to, u32 flag, ZeVector3* hit) override {
    return mpBase->objectSegmentTest(from, to, flag, hit);
  }
  void playSplash(const ZeVector3& pos, s32 effect, s32 sound) override { mpBase->playSplash(pos, effect, sound); }
  bool isMineUnderWater(uNoxModel* mine) override { return mpBase->isMineUnderWater(mine); }
  s32 spawnMineEffect(const ZeVector3& pos, u32 attr) override { return mpBase->spawnMineEffect(pos, attr); }
  void killEffect(s32 handle) override { mpBase->killEffect(handle); }
  void playMineSound(uPlayer* owner, const ZeVector3& pos, bool underWater) override {
    mpBase->playMineSound(owner, pos, underWater);
  }

private:
  aStageBase* mpStage;
};

// The action buttons' link: the player levels are the in-game area's; the
// rest stays with the link installed before (mpBase).
class ButtonStageLink final : public sActionButton::Link {
public:
  sActionButton::Link* mpBase = nullptr;

  s32 getPlayerLevel(s32 slot) override { return playerLevel(slot); }

  bool getPlayerState(s32 slot, sActionButton::PlayerState* out) override {
    return mpBase->getPlayerState(slot, out);
  }
  bool decidePrompt(s32 slot, cActionButton* request) override { return mpBase->decidePrompt(slot, request); }
  void doPromptAction(s32 slot, cActionButton* request) override { mpBase->doPromptAction(slot, request); }
  bool isMessageWindowOpen(s32 slot) override { return mpBase->isMessageWindowOpen(slot); }
  bool isPlayerUnit(s32 slot, const cUnit* unit) override { return mpBase->isPlayerUnit(slot, unit); }
  bool isKeyboardMode() override { return mpBase->isKeyboardMode(); }
  s32 lookupKeyArt(s32 option) override { return mpBase->lookupKeyArt(option); }
  sActionButton::KeyState readKeyOption(s32 option) override { return mpBase->readKeyOption(option); }
  bool isSplitView(s32 slot) override { return mpBase->isSplitView(slot); }
  f32 getTextWidth(s32 message, s32 size) override { return mpBase->getTextWidth(message, size); }
};

// The managers' own defaults, read by taking the installed port out for a
// moment (on the frame thread, while no manager moves).
sEnemy::StagePort* defaultEnemyPort() {
  sEnemy::StagePort* installed = &sEnemy::stagePort();
  sEnemy::setStagePort(nullptr);
  sEnemy::StagePort* fallback = &sEnemy::stagePort();
  sEnemy::setStagePort(installed == fallback ? nullptr : installed);
  return fallback;
}
sPlayer::Port* defaultPlayerPort() {
  sPlayer::Port* installed = &sPlayer::port();
  sPlayer::setPort(nullptr);
  sPlayer::Port* fallback = &sPlayer::port();
  sPlayer::setPort(installed == fallback ? nullptr : installed);
  return fallback;
}

}  // namespace aStageBasePorts

using namespace aStageBasePorts;

struct aStageBase::Ports {
  explicit Ports(aStageBase* stage) : mEnemy(stage), mPlayer(stage) {}
  ~Ports() { remove(); }

  void install();
  void remove();
  // Another stage's ports took over from these: nothing to put back.
  void retire();

  EnemyStagePort mEnemy;
  PlayerStagePort mPlayer;
  ButtonStageLink mLink;
  // What was installed before: put back when the stage takes its ports back
  // (null: the manager's own default).
  sEnemy::StagePort* mpPrevEnemy = nullptr;
  sPlayer::Port* mpPrevPlayer = nullptr;
  sActionButton::Link* mpPrevLink = nullptr;
  bool mbInstalled = false;
};

namespace aStageBasePorts {
// The ports of every stage that has its own installed: a stage installed over
// another's (only while a test keeps two stages) takes over what the older
// one had replaced, and never hands on to a stage port.
std::vector<aStageBase::Ports*>& installedPorts() {
  static std::vector<aStageBase::Ports*> list;
  return list;
}
aStageBase::Ports* findOwner(const void* port) {
  for (aStageBase::Ports* ports : installedPorts())
    if (port == &ports->mEnemy || port == &ports->mPlayer || port == &ports->mLink) return ports;
  return nullptr;
}
}  // namespace aStageBasePorts

void aStageBase::Ports::install() {
  if (mbInstalled) return;
  sEnemy::StagePort* enemy = &sEnemy::stagePort();
  sPlayer::Port* player = &sPlayer::port();
  sActionButton::Link* link = &sActionButton::link();
  // An older stage's ports hand their own predecessors on; all three are
  // looked up before any of them retires.
  Ports* olderEnemy = findOwner(enemy);
  Ports* olderPlayer = findOwner(player);
  Ports* olderLink = findOwner(link);
  mpPrevEnemy = olderEnemy ? olderEnemy->mpPrevEnemy : enemy == defaultEnemyPort() ? nullptr : enemy;
  mpPrevPlayer = olderPlayer ? olderPlayer->mpPrevPlayer : player == defaultPlayerPort() ? nullptr : player;
  mpPrevLink = olderLink ? olderLink->mpPrevLink : link == &sActionButton::defaultLink() ? nullptr : link;
  for (Ports* older : {olderEnemy, olderPlayer, olderLink})
    if (older) older->retire();
  mPlayer.mpBase = mpPrevPlayer ? mpPrevPlayer : defaultPlayerPort();
  mLink.mpBase = mpPrevLink ? mpPrevLink : &sActionButton::defaultLink();
  sEnemy::setStagePort(&mEnemy);
  sPlayer::setPort(&mPlayer);
  sActionButton::setLink(&mLink);
  installedPorts().push_back(this);
  mbInstalled = true;
}

void aStageBase::Ports::remove() {
  if (!mbInstalled) return;
  // Each manager gets back what it had, unless someone has installed theirs since.
  if (&sEnemy::stagePort() == &mEnemy) sEnemy::setStagePort(mpPrevEnemy);
  if (&sPlayer::port() == &mPlayer) sPlayer::setPort(mpPrevPlayer);
  if (&sActionButton::link() == &mLink) sActionButton::setLink(mpPrevLink);
  retire();
}

void aStageBase::Ports::retire() {
  std::erase(installedPorts(), this);
  mbInstalled = false;
}

aStageBase::PortHold::~PortHold() { delete mp; }

void aStageBase::installPorts() {
  if (!mPorts.mp) mPorts.mp = new Ports(this);
  mPorts.mp->install();
}

void aStageBase::removePorts() {
  if (mPorts.mp) mPorts.mp->remove();
}

bool aStageBase::arePortsInstalled() const { return mPorts.mp && mPorts.mp->mbInstalled; }

// The player's set-up: its character row, stage adjuster, resources and
// action table, push-out and hit sets, sub-units, interface units, neck,
// control unit, action buttons, light group and, for character 3, the prop
// weapon; in the order the unit depends on them.
#include <cmath>

#include "core/ZeError.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/cHavok.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/model/uChainEx.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamDying.h"
#include "game/view/effect/uLaserSight.h"

namespace player_setup {

constexpr f32 kDegree = 0.017453292f;
constexpr f32 kWallAngle = 30.0f * kDegree;
constexpr f32 kStepFemale = 15.0f, kStepMale = 20.0f;
constexpr u32 kPushKindPlayer = 8;
constexpr u32 kProxyLayer = 3;
constexpr f32 kProxyStrength = 150.0f;
constexpr u32 kObjAdjNodes = 30;
// The neck chain's joints (four chain joints, two eyes) and turn limits of
// 5, 12, 20 and 20 degrees.
constexpr s32 kNeckJoints[6] = {1, 2, 3, 4, 56, 57};
constexpr f32 kNeckLimit[4] = {0.0873f, 0.2094f, 0.3491f, 0.3491f};
// Action-button rows 27-30 belong to slots 0-3 whatever the player's slot.
constexpr u32 kFixedButtonRow = 27;
constexpr u32 kFixedButtonRows = 4;
// The sub push-out node: on joint 4, radius 5, groups 6 and 8 (11 and 13
// for a left-handed character).
constexpr s32 kSubNodeJoint = 4;
constexpr f32 kSubNodeRadius = 5.0f;
constexpr u32 kSubNodeGroup[2][2] = {{6, 8}, {11, 13}};
constexpr s32 kModelWordSetUp = -50;
constexpr s32 kModelWordReady = 2000;
// Character 3 carries a prop weapon: costume 0 uWp10 on joint 147, any
// other costume uWp29 on joint 250.
constexpr u32 kPropCharacter = 3;
constexpr f32 kHalfPi = 1.5707964f;
struct PropRow {
  const ZeDTI* mpClass;
  s32 mJoint;
  ZeVector3 mAngle;
};
const PropRow kPropRows[2] = {{&uWp10::DTI, 147, {-kHalfPi, 0.0f, -kHalfPi}},
                              {&uWp29::DTI, 250, {0.0f, -0.2618f, 1.6930f}}};
// The effect-camera unit's line.
constexpr u32 kEfCamLine = 17;
constexpr f32 kPropChainBlend = 0.5f;
constexpr const char* kTableFailed = "player 0x%08x: its action table could not be made; the player is not created";

}  // namespace player_setup

void uPlayer::init() {
  uCharacter::init();
  const u32 kind = getKindId();
  applyCharacterRow((kind >> 8) & 0xffff, kind & 0xff);
  setupScrAdj();
  loadResources(getResourceTable(), getResourceCount());
  if (!buildPlayerActionTable()) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, player_setup::kTableFailed, getKindId());
    if (sPlayer* players = sPlayer::get()) players->removePlayer(this);
    return;
  }
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mType = player_setup::kPushKindPlayer;
  mpPosHokan = new cPosHokanParent;
  if (mpPosHokan) mpPosHokan->mpUnit = this;
  createHavokProxy();
  createCameraCtrl();
  createSubUnits();
  setupSubHitSets();
  mObjAdj.setNum(player_setup::kObjAdjNodes);
  if (!mpOpeWepSlot) mpOpeWepSlot = new cOpeWepSlot;
  if (!mpOpeEmotion) mpOpeEmotion = new cOpeEmotion;
  createInterfaceUnits();
  setupNeck();
  mpPlIntel = uPlIntel::create(this);
  registerActionButtons();
  setupObjAdjSub();
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
  mModelWord = player_setup::kModelWordSetUp;
  createPropUnit();
  finishChain();
  mbSetUp = 1;
}

// Step 2: sex, hand type and scale from the character's parameter row.
void uPlayer::applyCharacterRow(u32 characterId, u32 costume) {
  const sParameter::PLAYER_INFO_STRUCT* row = sParameter::findPlayerInfo(characterId, costume);
  if (!row) return;
  mSex = row->mSex;
  mHandType = row->mHandType;
  mScale = row->mScale;
}

void uPlayer::setupScrAdj() {
  using namespace player_setup;
  mScrAdj.mSlopeAngleU = kWallAngle;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeAngleD = kWallAngle;
  mScrAdj.mSlopeRaiseD = mSex != 0 ? kStepFemale : kStepMale;
}

// Every row that names a class must have its action: a table that could not
// be allocated whole fails the set-up.
bool uPlayer::buildPlayerActionTable() {
  const ActionRow* rows = getActionTable();
  const u32 count = getActionCount();
  if (!rows) return true;
  if (buildActionTable(rows, count) != count) return false;
  for (u32 i = 0; i < count; ++i)
    if (rows[i].mpClass && !getAction(s32(i))) return false;
  return true;
}

// Step 7: a capsule standing on the position, as wide and high as the stage adjuster.
void uPlayer::createHavokProxy() {
  using namespace player_setup;
  mpHavokProxy = new cHavok;
  if (!mpHavokProxy) return;
  const f32 r = mScrAdj.mRadius, h = mScrAdj.mHeight;
  const ZeCapsule capsule(ZeVector3{0, r, 0}, ZeVector3{0, h + r, 0}, r);
  mpHavokProxy->createCharacterProxy(capsule, mPos, kProxyLayer, kProxyStrength);
}

void uPlayer::createCameraCtrl() {
  uCameraCtrl* camera = uCameraCtrl::create(this, mAHCamera[0].get());
  if (camera) {
    camera->mbFemale = mSex == 1 ? 1 : 0;
    camera->resetCameras(mWorldMat, ZeVector3(0, 1, 0));
    setCameraCtrl(camera);
  }
}

void uPlayer::createSubUnits() {
  using namespace player_setup;
  if (uEfCam* effect = new uEfCam) {
    effect->mPlayerNo = mPlayerNo;
    effect->mpOwner = this;
    effect->setFix(true);
    sUnit* units = sUnit::get();
    if (units && units->addUnit(kEfCamLine, effect))
      mpEfCam = effect;
    else
      delete effect;
  }
  if (uLaserSight* laser = uLaserSight::create()) {
    laser->mPlayerNo = mPlayerNo;
    mpLaserSight = laser;
  }
  // The dying screen effect on this player's views: found again by its
  // player when the player goes (uEfCamDying::findOfPlayer).
  if (uEfCamDying* dying = uEfCamDying::create()) {
    dying->setPlayerNo(mPlayerNo);
    dying->setPlayer(this);
  }
  // The sight line's unit: without it the aim step leaves the sight alone.
  if (uLaserSight* sight = uLaserSight::create()) {
    sight->mPlayerNo = mPlayerNo;
    mpSightLine = sight;
  }
}

// Step 10: one sensor capsule each (the laser's and the sight's line),
// active, group 0, refreshed every frame.
void uPlayer::setupSubHitSets() {
  for (cHit* set : {&mHitSub, &mHitSub2}) {
    if (set->getNode(0)) continue;
    if (!set->setup(this, 1, false)) continue;
    if (cHit::Node* node = set->addNode(cHit::Node::kTypeSensor, cNoxTree::kShapeCapsule)) {
      node->mEntry = true;
      node->mAttr2 = 0;
      node->mActiveOld = true;
    }
    set->enablePassiveNodes();
  }
}

void uPlayer::createInterfaceUnits() {
  mpIdCockpit = uIdCockpit00::create();
  if (uIdCockpit00* hud = mpIdCockpit.get()) {
    hud->mPlayerSlot = mPlayerNo;
    hud->mRightSide = mSideFlag;
    hud->mHandType = mHandType;
    hud->setPlayers(this);
  }
  mpIdScope = uIdScope00::create(mPlayerNo, mHandType, this, false);
  mpIdWpSlot = uIdWpSlot00::create(mPlayerNo, mHandType, this);
  mpIdSubScreen = uIdSubScreen00::create(mPlayerNo, this);
  mpIdMap = uIdMap00::create(mPlayerNo, this, mHandType == 1 ? 1 : 0);
}

void uPlayer::setupNeck() {
  using namespace player_setup;
  if (!mpNeck) return;
  mpNeck->setup(this, kNeckJoints[0], kNeckJoints[1], kNeckJoints[2], kNeckJoints[3], kNeckJoints[4],
                kNeckJoints[5]);
  resetNeck();
  for (u32 i = 0; i < cNeck::kChainSlotNum; ++i) mpNeck->mTurnLimit[i] = kNeckLimit[i];
  mpNeck->mbTurnLimit = true;
}

void uPlayer::registerActionButtons() {
  using namespace player_setup;
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  for (u32 row = 0; row < kActionButtonNum; ++row) {
    cActionButton::Desc desc = getActionButtonDesc(row);
    const bool fixed = row >= kFixedButtonRow && row < kFixedButtonRow + kFixedButtonRows;
    desc.mPlayer = fixed ? s32(row - kFixedButtonRow) : s32(mPlayerNo);
    mpActionButton[row] = buttons->entryFromDesc(this, desc);
    if (mpActionButton[row]) mpActionButton[row]->mbOwned = 1;
  }
}

void uPlayer::setupObjAdjSub() {
  using namespace player_setup;
  for (u32 i = 0; i < mObjAdjSub.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdjSub.getNode(i)) node->mAttr2 = node->mAttr3 = 0;
  mObjAdjSub.mbSleep = false;
  if (!mObjAdjSub.setup(this, 1)) return;
  cObjAdj::Node* node = mObjAdjSub.addNode(0, 0, cNoxTree::kShapeSphere);
  if (!node) return;
  const u32(&group)[2] = kSubNodeGroup[mHandType == 1 ? 1 : 0];
  node->setJnt0(kSubNodeJoint);
  node->setJnt1(kSubNodeJoint);
  node->mRadius = kSubNodeRadius;
  node->mWeight = 0.0f;
  node->mEntry = true;
  node->mAttr2 = group[0];
  node->mAttr3 = group[1];
  node->setOffset(0, ZeVector3{0, 0, 0});
  node->setOffset(1, ZeVector3{0, 0, 0});
  node->mActiveOld = true;
}

// Step 20: character 3 holds its prop weapon from the start.
void uPlayer::createPropUnit() {
  using namespace player_setup;
  const u32 kind = getKindId();
  if (((kind >> 8) & 0xffff) != kPropCharacter) return;
  sItem* items = sItem::get();
  if (!items) return;
  const PropRow& row = kPropRows[(kind & 0xff) == 0 ? 0 : 1];
  uItem* unit = items->createByClass(row.mpClass, 0);
  uWeapon* prop = unit ? unit->castTo<uWeapon>() : nullptr;
  if (!prop) return;
  prop->setAngle(row.mAngle);
  prop->setParent(this, row.mJoint);
  prop->setFix(true);
  mpPropUnit = prop;
  mbPropCreated = 1;
  setChainMotionBlend(kPropChainBlend, kPropChainBlend, 0.0f);
}

void uPlayer::finishChain() {
  mChainFlag[0] = mChainFlag[1] = 1;
  mModelByte = 0;
  setPendingRequest(1);
  mCharacterByte = 1;
  mModelWord2 = player_setup::kModelWordReady;
}

// The co-op box: its variants, files, prompts and zones, the request
// protocol between the players' machines and the host, the push points and
// the push rectangle.
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopBoxActions.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/cOmPieceBuild.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a heavy box that one or two players push along its four sides. A leaf's constructor copies
// its variant row into the box, and setupObject then builds a zone per side for each present
// player, with prompts on the sides the mask allows. A pressed prompt becomes a request; onRequest
// accepts, changes or drops it, and onNetEvent applies the accepted code to the player and the
// box. The engaged bits, the holding bits and mPushDir are the state these steps share. The
// geometry methods decide whether a side can be pushed and where the box must stop.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopBox, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOm00031mBox, uOmCoopBox, 0, 0x06000300u)
ZE_DTI_DEFINE(uOm1302Track, uOmCoopBox, 0, 0x06000305u)
ZE_DTI_DEFINE(uOm089b, uOmCoopBox, 0, 0x06000306u)
ZE_DTI_DEFINE(uOm089aSelf, uOmCoopBox, 0, 0x06000307u)
ZE_DTI_DEFINE(uOm0856S114, uOmCoopBox, 0, 0x06000308u)

namespace {

// Each row holds the variant number, the half size, the side mask and the players needed. Bit j of
// the mask allows prompts on side j: 15 allows all four, 1 allows side 0 alone, and 12 (binary
// 1100) allows sides 2 and 3.
constexpr uOmCoopBox::Variant kBoxVariants[] = {
    {0, {50.0f, 100.0f, 50.0f}, 15, 1},   {5, {130.0f, 150.0f, 375.0f}, 1, 2},
    {6, {170.0f, 130.0f, 100.0f}, 15, 2}, {7, {85.0f, 85.0f, 110.0f}, 15, 1},
    {8, {80.0f, 120.0f, 40.0f}, 12, 1},
};

// The push zone's depth and half angle (degrees) for both characters: the
// player record's default zone pair.
constexpr f32 kBoxZoneDepth = sParameter::PLAYER_INFO_STRUCT::kCoopZoneDepthDefault,
              kBoxZoneAngle = sParameter::PLAYER_INFO_STRUCT::kCoopZoneAngleDefault;

bool boxSession() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Called from the leaf constructors, after the base constructor has run, so these values replace
// the base's. A number without a row leaves the box as it was.
void applyBoxVariant(uOmCoopBox& box, u32 variant) {
  const uOmCoopBox::Variant* row = uOmCoopBox::findVariant(variant);
  if (!row) return;
  box.mHalfSize = ZeVector3(row->mHalf[0], row->mHalf[1], row->mHalf[2]);
  box.mSideMask = row->mSideMask;
  box.mNeedPlayers = row->mNeedPlayers;
  if (variant == 5) box.mScrAdj.mbSleep = true;
  if (variant == 6 || variant == 8) box.mbNavBlock = 1;
}

}  // namespace

const uOmCoopBox::Variant* uOmCoopBox::findVariant(u32 variant) {
  for (const Variant& row : kBoxVariants)
    if (row.mVariant == variant) return &row;
  return nullptr;
}

uOmCoopBox::uOmCoopBox() {
  mLife = 1000;
  mLifeMax = 1000;
  mShared[0] &= ~kSharedHitSideMask;
  mbScrAdjOn = 1;
  mCollObb.mMargin = kCollMargin;
}

uOmCoopBox::~uOmCoopBox() {
  // The push camera is taken off its player first, while the box still exists. The weak handle and
  // the cast cover a player that is already gone.
  if (cUnit* holder = mCameraPlayer.get())
    if (uPlayer* player = holder->castTo<uPlayer>()) removePushCamera(player);
  releasePrompts();
  clearActions();
  mBodySet.clear();
}

void uOmCoopBox::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "OmCoopBox");
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "OmCoopBox");
}

void uOmCoopBox::init() {
  // Set before any file is loaded, because setResource passes this flag on when it creates the
  // bodies from the collision file.
  if (getBoxVariant() == 8) mbHavokBody = 1;
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  if (getBoxVariant() == 8) {
    mBodySet.setMotionType(cHavok::kMotionFixed);
    // The matrices are brought up to date first, so that the fixed bodies are placed where the box
    // stands now.
    updateLocalMatrix();
    updateWorldMatrix();
    mBodySet.placeBodiesAtModel(this, 0);
  }
  if (mbBrokenFlag) kill();
}

void uOmCoopBox::moveAfter() {
  uObjModel::moveAfter();
  // The bodies follow the model until the pieces are built; from then on this step leaves them
  // alone.
  if (!mbPiecesBuilt && mBodySet.getRigidBodyNum()) mBodySet.placeBodiesAtModel(this, mbHavokBody ? 0 : 2);
}

bool uOmCoopBox::setResource(cResource* resource, s32 index) {
  if (!resource) return uObjModel::setResource(resource, index);
  if (rHkCollision* collision = resource->castTo<rHkCollision>())
    return mBodySet.createFromResource(collision, this, mbHavokBody != 0, true, false);
  if (rModel* model = resource->castTo<rModel>()) {
    ompieces::takeModel(*this, model, &mModelCount, &mBrokenModel);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmCoopBox::moveObject() {
  // The routine runs first, so the collision shape is entered after this frame's step and not
  // before it.
  moveRoutine();
  enterBoxCollision();
}

bool uOmCoopBox::enterBoxCollision() {
  const u32 variant = getBoxVariant();
  // Variants 6 and 8 enter their shape 0 unchanged, variant 7 enters a raised and enlarged copy of
  // it, and the others enter nothing here and return false.
  if (variant == 6 || variant == 8) return coopobject::enterShape0(mObjAdj, mCollNode);
  if (variant != 7) return false;
  ZeOBB box;
  sCollision* system = sCollision::get();
  if (!system || !coopobject::shape0Box(mObjAdj, box)) return false;
  box.m.m[3].y += kCollRaise;
  box.h.y += kCollGrow;
  mCollObb.mOBB = box;
  if (!mCollNode.setShape(&mCollObb, 0)) return false;
  // The bounds are refreshed after the shape is set and before the node is registered, so the
  // query list does not see the bounds of the previous shape or position.
  mCollNode.updateAABB();
  return system->registerNode(&mCollNode, sCollision::Collider::kQueryListBit);
}

void uOmCoopBox::stepActionHook() {
  stepAction();
  if (!mbBroken) updateDamage();
  // The busy byte the enemies read: anything but waiting.
  mBusy = mActionNo == kActWait ? 0 : 1;
  // The top bit of the event word ends the box's routine, except while one of the two break
  // actions is running and has to finish.
  if (mActionNo != kActDownBreak && mActionNo != kActNowBreak && (mEventWord & 0x80000000u))
    setRoutine(kRoutineEnd, 0);
}

bool uOmCoopBox::isUsable() const { return !mbShaking && !mbBroken && !mbMoving; }

void uOmCoopBox::setRanges(const s32 (&v)[4]) {
  // The input is two opposite corners as x, z, x, z in either order. For example {300, -50, 100,
  // 200} gives a maximum of (300, 200) and a minimum of (100, -50). Four zeros mean no range, and
  // the range tests are then skipped.
  mRangeMax[0] = v[0] > v[2] ? v[0] : v[2];
  mRangeMax[1] = v[1] > v[3] ? v[1] : v[3];
  mRangeMin[0] = v[0] < v[2] ? v[0] : v[2];
  mRangeMin[1] = v[1] < v[3] ? v[1] : v[3];
  mbRange = (v[0] || v[1] || v[2] || v[3]) ? 1 : 0;
}

// ---- Push geometry

f32 uOmCoopBox::sidePlayerYaw(s32 side) {
  // The yaw of a player who stands at the side and looks at the box. Side 0 lies at +z, so its
  // player looks along -z, a yaw of pi. Masking with 3 keeps the index inside the table.
  constexpr f32 kYaw[kSideNum] = {cSub::kPi, 0.0f, -cSub::kPi * 0.5f, cSub::kPi * 0.5f};
  return kYaw[side & 3];
}

f32 uOmCoopBox::sideMoveYaw(s32 side) {
  // The direction the side itself faces, half a turn from sidePlayerYaw. The box travels the
  // opposite way, away from the player, which is why canMoveToward compares sector 0 with the
  // minimum z.
  constexpr f32 kYaw[kSideNum] = {0.0f, cSub::kPi, cSub::kPi * 0.5f, -cSub::kPi * 0.5f};
  return kYaw[side & 3];
}

ZeVector3 uOmCoopBox::getSidePoint(s32 side) const {
  const f32 c = mHalfSize.z + mStandOff, e = mHalfSize.x + mStandOff;
  switch (side & 3) {
    case 0: return {0, 0, c};
    case 1: return {0, 0, -c};
    case 2: return {e, 0, 0};
    default: return {-e, 0, 0};
  }
}

bool uOmCoopBox::getPushPoint(const cUnit* unit, ZeVector3* outPos, ZeVector3* outAngles) const {
  const uPlayer* player = unit ? const_cast<cUnit*>(unit)->castTo<uPlayer>() : nullptr;
  // A player gets the point of the current push side; any other unit, or null, gets the point of
  // the side that was hit.
  const s32 side = player ? mPushDir : s32(getHitSide());
  ZeVector3 local = getSidePoint(side);
  if (player && isTwoPlayer()) {
    const f32 c = mHalfSize.z + mStandOff, e = mHalfSize.x + mStandOff, o = mSideOffset;
    const ZeVector3 table[8] = {{-o, 0, c}, {o, 0, -c}, {e, 0, o},  {-e, 0, -o},
                                {o, 0, c},  {-o, 0, -c}, {e, 0, -o}, {-e, 0, o}};
    // The second four rows mirror the sideways offset for players whose mSex is 1. On side 0 one
    // player stands at -o and the other at +o, so two players of different mSex share the side
    // without overlapping.
    local = table[(player->mSex == 1 ? 4 : 0) + (mPushDir & 3)];
  }
  const ZeVector3 angles = getAngle();
  ZeVector3 world;
  cSub::transformPoint(world, local, mPos, angles);
  // Tested before either output is written, so on false the caller's position and angles are
  // untouched.
  if (!cNetRecordObjModel::isInRange({world.x, world.y, world.z})) return false;
  if (outPos) *outPos = world;
  if (outAngles) *outAngles = ZeVector3(angles.x, cSub::wrapAngle(angles.y + sidePlayerYaw(side)), angles.z);
  return true;
}

// Splits the circle into four quarters: 20 degrees gives 0, 100 gives 2, -100 gives 3 and 170
// gives 1. The edges at 45 and 135 degrees, of either sign, belong to sectors 2 and 3, because
// those tests come first and include their ends.
s32 uOmCoopBox::sectorOfYaw(f32 yaw) {
  const f32 y = cSub::wrapAngle(yaw);
  constexpr f32 q = cSub::kPi * 0.25f;
  if (y >= q && y <= 3.0f * q) return 2;
  if (y >= -3.0f * q && y <= -q) return 3;
  if (y >= 3.0f * q || y <= -3.0f * q) return 1;
  return 0;
}

bool uOmCoopBox::canMoveToward(s32 side) {
  if (mbRange) {
    // The sector is taken in the world, so a turned box is still checked against the right axis.
    // With the box at yaw 0, a push from side 2 gives sector 2 and moves the box toward -x, so it
    // is refused once x is at or below the minimum.
    switch (sectorOfYaw(getAngle().y + sideMoveYaw(side))) {
      case 0: if (mPos.z <= f32(mRangeMin[1])) return false; break;
      case 1: if (mPos.z >= f32(mRangeMax[1])) return false; break;
      case 2: if (mPos.x <= f32(mRangeMin[0])) return false; break;
      default: if (mPos.x >= f32(mRangeMax[0])) return false; break;
    }
  }
  if (mScrAdj.mHitFlag & 0x4) return false;
  return !isBlockedByDoor(side);
}

bool uOmCoopBox::canMove() {
  if (mbShaking || mbBroken) return false;
  return !isBlockedByDoor(mPushDir);
}

bool uOmCoopBox::canEngage(s32 n, s32 side) {
  if (!playerOf(n)) return false;
  // A box for one player takes a player only while it waits. A box for two must also accept the
  // second player after the first has changed its action.
  if (!isTwoPlayer() && mActionNo != kActWait) return false;
  const s32 engaged = countPlayerBits();
  if (engaged >= mNeedPlayers) return false;
  if (!canMove() || !canMoveToward(side)) return false;
  // The first player may choose a side; a second one must join the side already in mPushDir. With
  // one player on side 0, a prompt on side 2 fails here.
  return engaged == 0 || side == mPushDir;
}

bool uOmCoopBox::isBlockedByDoor(s32 side) {
  if (getBoxVariant() != 8) return false;
  sObjModel* objects = sObjModel::get();
  if (!objects) return false;
  // The search box is one and a half times the box's half size: (80, 120, 40) becomes (120, 180,
  // 60). Its centre depends on the push side; for side 2 it is (-120, -50, -60), on the side the
  // box would move into.
  const ZeVector3 h = mHalfSize * 1.5f;
  ZeVector3 centre;
  switch (side & 3) {
    case 0: centre = {0, -50, -2.0f * h.z}; break;
    case 1: centre = {0, -50, 0}; break;
    case 2: centre = {-h.x, -50, -h.z}; break;
    default: centre = {h.x, -50, -h.z}; break;
  }
  uNoxModel* found = objects->findObjectAt(uObjModel::kGroupDoor, 0xff, 1, this, h, centre, ZeVector3(0, 0, 0));
  uOmDoor* door = found ? found->castTo<uOmDoor>() : nullptr;
  // Door states 1 and 5 never block a box.
  if (!door || door->mOpenState == 1 || door->mOpenState == 5) return false;
  ZeVector3 boxZ, doorZ;
  cSub::transformPoint(boxZ, ZeVector3(0, 0, 1), ZeVector3(0, 0, 0), getAngle());
  cSub::transformPoint(doorZ, ZeVector3(0, 0, 1), ZeVector3(0, 0, 0), door->getAngle());
  const ZeVector3 to = door->mPos - mPos;
  // p says whether the door and the box face the same way, q whether the door lies ahead along the
  // box's z axis. When they agree, a door with mDoorSide 0 blocks; when they differ, one with
  // mDoorSide 1 does. A dot product of exactly zero counts as false.
  const bool p = doorZ.x * boxZ.x + doorZ.y * boxZ.y + doorZ.z * boxZ.z > 0.0f;
  const bool q = to.x * boxZ.x + to.y * boxZ.y + to.z * boxZ.z > 0.0f;
  return door->mDoorSide == (p == q ? 0 : 1);
}

// Puts the box back on the range limit once it has passed it by more than the tolerance, and
// returns how many axes were corrected. Small overshoots are left alone, so the box does not
// report an end for them.
s32 uOmCoopBox::clampToRange() {
  if (!mbRange) return 0;
  ZeVector3 pos = mPos;
  s32 ends = 0;
  f32* coord[2] = {&pos.x, &pos.z};
  for (s32 i = 0; i < 2; ++i) {
    if (*coord[i] < f32(mRangeMin[i]) - kRangeTolerance) {
      *coord[i] = f32(mRangeMin[i]);
      ++ends;
    } else if (*coord[i] > f32(mRangeMax[i]) + kRangeTolerance) {
      *coord[i] = f32(mRangeMax[i]);
      ++ends;
    }
  }
  // The corrected copy is stored only if the network record can hold it. The ends are reported
  // either way, once per axis, so leaving through a corner calls onRangeEnd twice and adds 2 to
  // mRangeEndCount.
  if (ends && cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) mPos = pos;
  for (s32 i = 0; i < ends; ++i) onRangeEnd();
  return ends;
}

void uOmCoopBox::onRangeEnd() {
  if (enemyshared::stageNo() == kStageSleepsAdjuster) mScrAdj.mbSleep = true;
  mShared[0] |= kSharedRangeEnd;
  ++mRangeEndCount;
  // With no engaged player the index is negative, and slot 0 is asked instead.
  const s32 first = getFirstPlayerBit();
  if (uPlayer* player = playerOf(first < 0 ? 0 : first)) player->pollPartnerRequest();
}

// ---- Set-up and prompts

uPlayer* uOmCoopBox::playerOf(s32 slot) {
  // Returns null for a slot outside the range, an empty slot or a missing manager; the protocol
  // methods rely on this to drop such slots.
  sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < kSlotNum ? players->getPlayer(slot) : nullptr;
}

u32 uOmCoopBox::playerMotion(const uPlayer* player, u32 index) {
  return kPlayerMotionBase | (index + (player && player->mSex == 1 ? kPlayerMotionAlt : 0));
}

// Removes the prompts before their zones, since each prompt was entered with its zone. The
// pointers are cleared even when the button manager is gone, so calling this again does nothing.
void uOmCoopBox::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < kSlotNum; ++i)
    for (s32 j = 0; j < kSideNum; ++j) {
      if (buttons) {
        if (mPushPrompt[i][j]) buttons->remove(mPushPrompt[i][j]);
        if (mCallPrompt[i][j]) buttons->remove(mCallPrompt[i][j]);
      }
      mPushPrompt[i][j] = mCallPrompt[i][j] = nullptr;
      if (mSideZone[i][j]) uObjModel::removeZone(mSideZone[i][j]);
      mSideZone[i][j] = nullptr;
    }
}

// Removes the prompts but keeps the zones, unlike releasePrompts.
void uOmCoopBox::removePushPrompts() {
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < kSlotNum; ++i)
    for (s32 j = 0; j < kSideNum; ++j) {
      if (buttons && mPushPrompt[i][j]) buttons->remove(mPushPrompt[i][j]);
      if (buttons && mCallPrompt[i][j]) buttons->remove(mCallPrompt[i][j]);
      mPushPrompt[i][j] = mCallPrompt[i][j] = nullptr;
    }
}

bool uOmCoopBox::setupObject() {
  uObjModel::setupObject();
  const bool sleep = mScrAdj.mbSleep;
  mScrAdj.mbSleep = sleep;
  setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 0);
  requestAction(kActWait, kNetFlagLocal);
  mHit.enableAttackNode(1, false, 0, 0);
  const f32 hx = mHalfSize.x, height = mHalfSize.y, hz = mHalfSize.z, depth = kBoxZoneDepth;
  // The full width of the angle window in radians: a half angle of 45 degrees would give pi / 2.
  const f32 limit = 2.0f * kBoxZoneAngle * cSub::kPi / 180.0f;
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  sPlayer* players = sPlayer::get();
  for (s32 i = 0; i < kSlotNum; ++i) {
    if (!players || !players->getPlayer(i)) continue;
    for (s32 j = 0; j < kSideNum; ++j) {
      // Whatever an earlier set-up left in this slot and side is removed first, so running the
      // set-up again does not leave duplicates behind.
      if (buttons && mPushPrompt[i][j]) buttons->remove(mPushPrompt[i][j]);
      if (buttons && mCallPrompt[i][j]) buttons->remove(mCallPrompt[i][j]);
      mPushPrompt[i][j] = mCallPrompt[i][j] = nullptr;
      if (mSideZone[i][j]) uObjModel::removeZone(mSideZone[i][j]);
      mSideZone[i][j] = nullptr;
      sAreaHit::Desc desc;
      desc.mType = kZoneKind;
      desc.mFlags = (1u << i) | kZoneFlags;
      // Each centre lies half a depth beyond its face, so the zone starts exactly at the box's
      // surface. For variant 0, side 0 is centred at z = 50 + depth / 2.
      const ZeVector3 centres[kSideNum] = {{0, 0, hz + depth * 0.5f},
                                           {0, 0, -(hz + depth * 0.5f)},
                                           {hx + depth * 0.5f, 0, 0},
                                           {-(hx + depth * 0.5f), 0, 0}};
      // Centre and size are in the box's own frame (a side's depth runs
      // along its normal), so the zone takes the box's turn only: a turn of
      // its own as well would swap the sizes of sides 2 and 3. The side's yaw
      // is the centre of the angle window, the way a player standing there
      // faces the box; the limit is the window's full width.
      desc.mPos = centres[j];
      desc.mBoxSize = j < 2 ? ZeVector3(2.0f * hx, height, depth) : ZeVector3(depth, height, 2.0f * hz);
      constexpr f32 kZoneYaw[kSideNum] = {-cSub::kPi, 0.0f, -cSub::kPi * 0.5f, cSub::kPi * 0.5f};
      cAreaHit* zone = zones ? zones->createFromDesc(desc, this) : nullptr;
      if (zone) {
        zone->setShapeParam1(kZoneYaw[j]);
        zone->setShapeParam2(limit);
      }
      mSideZone[i][j] = zone;
      // A side outside the mask still gets its zone, but no prompt. Variant 5 has mask 1, so only
      // side 0 offers a push.
      if (!buttons || !(mSideMask >> j & 1)) continue;
      // Variant 6 pushes with button 260, the one the call prompt uses on the other boxes, so the
      // call prompt is left out for it below.
      const s32 button = getBoxVariant() == 6 ? 260 : 257;
      mPushPrompt[i][j] = buttons->entry(this, 1, i, kPromptEngage, cActionButton::kModeFlagsTest, button,
                                         kCaptionPush, 0.0f, zone, nullptr, 0, nullptr, -1, &onPushPrompt, j, 0,
                                         0.0f, &testEngage, j);
      if (getBoxVariant() != 6)
        mCallPrompt[i][j] = buttons->entry(this, 1, i, kPromptEngage, cActionButton::kModeFlagsTest, 260,
                                           kCaptionPartner, 0.0f, zone, nullptr, 0, nullptr, -1,
                                           &onCallPartnerPrompt, j, 0, 0.0f, &testCallPartner, j);
    }
  }
  for (s32 n = 0; n < kSlotNum; ++n) mbHold[n] = mbHolding[n] = 0;
  return false;
}

// ---- The protocol

void uOmCoopBox::onPushPrompt(cUnit* owner, s32 slot, s32 side, s32, f32) {
  // The waiting action starts before the request goes out. The answer puts the player into the
  // ready action or back to action 0, and if it came at once, starting the waiting action
  // afterwards would replace it.
  uOmCoopBox* box = owner ? owner->castTo<uOmCoopBox>() : nullptr;
  uPlayer* player = playerOf(slot);
  if (!box || !player) return;
  box->mbHold[slot] = 1;
  player->startEventAction(&cOmEventPL_ActPre::DTI, box, 0);
  box->request(slot, kCodeEngage, side);
  box->mbFirstPush[slot] = 1;
}

s32 uOmCoopBox::testEngage(cUnit* owner, s32 slot, s32 side) {
  uOmCoopBox* box = owner ? owner->castTo<uOmCoopBox>() : nullptr;
  return box && box->canEngage(slot, side) ? 1 : 0;
}

s32 uOmCoopBox::testCallPartner(cUnit* owner, s32 slot, s32 side) {
  uOmCoopBox* box = owner ? owner->castTo<uOmCoopBox>() : nullptr;
  uPlayer* player = playerOf(slot);
  // A partner can be called only from a side where the caller could engage too.
  return box && player && box->canEngage(slot, side) && player->canCallPartner(kPartnerRequestKind, box) ? 1 : 0;
}

void uOmCoopBox::onCallPartnerPrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCoopBox* box = owner ? owner->castTo<uOmCoopBox>() : nullptr;
  if (uPlayer* player = playerOf(slot); box && player) player->callPartner(kPartnerRequestKind, box);
}

void uOmCoopBox::onLetGoPrompt(cUnit* owner, s32 slot, s32 argument, s32, f32) {
  uOmCoopBox* box = owner ? owner->castTo<uOmCoopBox>() : nullptr;
  if (!box) return;
  // On a box for two, letting go is ignored during the push; onRequest applies the same rule to
  // requests that arrive by another way.
  if (!box->isTwoPlayer() || box->mActionNo != kActPush) box->request(slot, kCodeLetGo, argument);
}

void uOmCoopBox::rejectPlayer(s32 n) {
  // In a session the refusal is sent as a let-go code; alone, the player is simply put back to
  // action 0.
  if (boxSession()) {
    sendNetRequest(n, kCodeLetGo, 0);
    return;
  }
  if (uPlayer* player = playerOf(n)) player->requestAction(0, kNetFlagLocal);
}

void uOmCoopBox::setHoldingBit(s32 n, bool on) {
  if (n < 0 || n >= kSlotNum) return;
  sObjModel* objects = sObjModel::get();
  // The engaged bits fill the low half of the mask and the holding bits the high half: slot 1 is
  // engaged at 0x02 and holding at 0x20.
  const u8 bit = u8(1u << (n + 4));
  if (objects) {
    if (on) objects->setUnitFlag(this, bit);
    else objects->clearUnitFlag(this, bit);
  } else {
    mPlayerMask = on ? u8(mPlayerMask | bit) : u8(mPlayerMask & ~bit);
  }
}

s32 uOmCoopBox::syncHoldingBits() {
  s32 count = 0;
  for (s32 n = 0; n < kSlotNum; ++n) {
    setHoldingBit(n, mbHolding[n] != 0);
    // A slot counts only when it is both engaged and holding. A mask of 0x13 has slots 0 and 1
    // engaged but only slot 0 holding, so the count is 1.
    if ((mPlayerMask >> n & 1) && (mPlayerMask >> (n + 4) & 1)) ++count;
  }
  return count;
}

// Decides a request before it takes effect. It may drop the code, turn it into another one, or
// start the box's action itself; whatever remains is handed to onNetEvent, directly or through the
// session.
void uOmCoopBox::onRequest(s32 n, s32 code, s32 argument) {
  if (!playerOf(n) || mbBroken) {
    rejectPlayer(n);
    return;
  }
  // A peer's side outside the box's four is dropped.
  if (code == kCodeEngage && (argument < 0 || argument >= kSideNum)) return;
  // A box for one player must be reserved first. Whoever fails to get it receives a let-go
  // instead, which ends the waiting action begun by the prompt.
  if (code == kCodeEngage && !isTwoPlayer() && !tryReserveShared(n)) code = kCodeLetGo;
  if (code == kCodeLetGo) {
    if (isTwoPlayer() && mActionNo == kActPush) return;
    clearManagerBit(n);
  }
  if (code == kCodeInPosition) {
    // Counts the engaged players by state, which onNetEvent sets to the side they took. The code
    // goes on only when enough of them share one state; until then it is dropped.
    s32 perState[4] = {};
    for (s32 i = 0; i < kSlotNum; ++i)
      if (testPlayerBit(i)) ++perState[getPlayerState(i)];
    bool enough = false;
    for (s32 count : perState) enough = enough || count >= getCoopKind();
    if (!enough) return;
  }
  if (code == kCodeStart) {
    // In a session a box for two does not start before all players are engaged; the refusal lets
    // onNetEvent restore the players' hits.
    if (isTwoPlayer() && boxSession() && !areAllPlayersEngaged()) {
      code = kCodeRefused;
    } else {
      const s32 c = countPlayerBits();
      // With nobody engaged the box goes back to waiting. The code is still passed on, but
      // onNetEvent has no case for it.
      if (c == 0) {
        requestAction(kActWait);
      } else {
        if (isTwoPlayer()) {
          // Two engaged players start the push, or the wait if the box is at the end of its range.
          // A single one moves the box into the ready action, unless it is there already or busy
          // with it.
          if (c > 1) {
            if (isAtRangeEnd()) {
              requestAction(kActWait);
            } else {
              requestAction(kActPush);
              disablePlayerHits();
            }
          } else if (!mbReadyBusy && mActionNo != kActReady) {
            requestAction(kActReady);
          }
        } else {
          // One player pushes only while holding. The range test comes first, so at the end of the
          // range the holding bits are not synced.
          if (isAtRangeEnd() || syncHoldingBits() == 0) requestAction(kActWait);
          else requestAction(kActPush);
        }
        return;
      }
    }
  }
  if (boxSession()) sendNetRequest(n, code, argument);
  else onNetEvent(n, code, argument);
}

void uOmCoopBox::onNetEvent(s32 n, s32 code, s32 argument) {
  uPlayer* player = playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeEngage:
      // Checked again here, because the box may have broken between the request and its answer.
      if (mbBroken) {
        rejectPlayer(n);
        return;
      }
      if (argument < 0 || argument >= kSideNum) return;
      mPushDir = argument;
      setManagerBit(n);
      setHoldingBit(n, true);
      // The player counts as holding from the moment of engaging; otherwise the next start request
      // would find no holder and send the box back to waiting.
      mbHolding[n] = 1;
      setPlayerState(n, u32(argument));
      player->startEventAction(&cOmCoopBoxAction_pl_act_ready::DTI, this, 0);
      break;
    case kCodeLetGo:
      player->requestAction(0, kNetFlagLocal);
      clearManagerBit(n);
      // On a box for one, the leaving player frees the box: it waits again and its share is
      // returned. A box for two keeps its action here.
      if (!isTwoPlayer()) {
        requestAction(kActWait);
        returnSharedToHost();
      }
      break;
    case kCodeInPosition:
      // A player who has not reached the push loop by now is asked to let go of the box.
      if (!player->isEventActionOf(&cOmCoopBoxAction_pl_act_push_loop::DTI)) requestRelease(n);
      break;
    case kCodeRefused:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

void uOmCoopBox::updateHoldState(uPlayer* player) {
  if (!player || isTwoPlayer()) return;
  const s32 n = s32(player->mPlayerNo);
  if (n < 0 || n >= kSlotNum) return;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Slots played over the network are skipped; this machine does not read a hold state for them.
  if (sys && sys->isNetworkSlot(n)) return;
  u8 state = 0;
  // A computer-controlled partner copies the other player's hold on variant 6. On the other boxes
  // it holds until its release count rises above zero; mbPartnerDone then keeps it from holding
  // again through this method.
  if (player->isComputerControlled()) {
    if (getBoxVariant() == 6) {
      const uPlayer* partner = player->getPartner(1);
      const s32 m = partner ? s32(partner->mPlayerNo) : -1;
      state = m >= 0 && m < kSlotNum ? mbHold[m] : 0;
    } else if (!mbPartnerDone) {
      if (player->mAiReleaseCount > 0) mbPartnerDone = 1;
      else state = 1;
    }
  } else {
    const cPad* pad = player->getIntelPad();
    if (!pad) return;
    const sNoxPad* keys = sNoxPad::get();
    const bool six = getBoxVariant() == 6;
    // Either the held pad button or the action key is enough, and variant 6 reads its own pair of
    // both.
    state = (pad->On & (six ? kHoldPadBit6 : kHoldPadBit)) ||
                    (keys && keys->isActionKeyTrg(six ? kHoldAction6 : kHoldAction))
                ? 1
                : 0;
  }
  // Nothing is written while the state is unchanged. Without a session a change goes straight to
  // mbHolding, which syncHoldingBits reads; in a session mbHolding is left alone here.
  if (state == mbHold[n]) return;
  mbHold[n] = state;
  if (!boxSession()) mbHolding[n] = state;
}

// ---- The five boxes

namespace {
constexpr uWork::ResourceRow kBox0003Rows[] = {
    {"pawn\\om\\om0003\\model\\om0003", &rModel::DTI},   {"pawn\\om\\om0003\\motion\\Om0003", &rMotionList::DTI},
    {"pawn\\om\\om0003\\motion\\om0003pl", &rMotionList::DTI}, {"pawn\\om\\om0003\\soft\\om0003", &rObjAdj::DTI},
    {nullptr, &rHit::DTI}, {nullptr, &rCommonEffect::DTI}, {nullptr, &rAdhesion::DTI},
};
// The track box has files of its own but shares the motions of om0003, as the three boxes below
// do. Rows with a null path name a type without a file.
constexpr uWork::ResourceRow kBox1302Rows[] = {
    {"pawn\\om\\om1302\\model\\om1302", &rModel::DTI},   {"pawn\\om\\om0003\\motion\\Om0003", &rMotionList::DTI},
    {"pawn\\om\\om0003\\motion\\om0003pl", &rMotionList::DTI}, {"pawn\\om\\om1302\\soft\\om1302", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om1302", &rSoundRequest::DTI},  {nullptr, &rSoundMotionSe::DTI},
    {"pawn\\om\\om1302\\soft\\om1302", &rHit::DTI},      {"effect\\cef\\om\\om1302", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
};
constexpr uWork::ResourceRow kBox089aRows[] = {
    {"pawn\\om\\om089a\\model\\om089A", &rModel::DTI},   {"pawn\\om\\om0003\\motion\\Om0003", &rMotionList::DTI},
    {"pawn\\om\\om0003\\motion\\om0003pl", &rMotionList::DTI}, {"pawn\\om\\om089a\\soft\\om089a", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om089a", &rSoundRequest::DTI},  {"sound\\se\\om\\se_om089a", &rSoundMotionSe::DTI},
    {"pawn\\om\\om089a\\soft\\om089a", &rHit::DTI},      {"effect\\cef\\om\\om089a", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},                          {"pawn\\om\\om089a\\havok\\om089A", &rHkCollision::DTI},
};
constexpr uWork::ResourceRow kBox089bRows[] = {
    {"pawn\\om\\om089b\\model\\om089B", &rModel::DTI},   {"pawn\\om\\om0003\\motion\\Om0003", &rMotionList::DTI},
    {"pawn\\om\\om0003\\motion\\om0003pl", &rMotionList::DTI}, {"pawn\\om\\om089b\\soft\\om089b", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om089b", &rSoundRequest::DTI},  {"sound\\se\\om\\se_om089b", &rSoundMotionSe::DTI},
    {"pawn\\om\\om089b\\soft\\om089b", &rHit::DTI},      {"effect\\cef\\om\\om089b", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},                          {"pawn\\om\\om089b\\havok\\om089B", &rHkCollision::DTI},
};
// The body info comes after the collision file, because it is applied to the bodies made from that
// file. The second model row is for the broken-model slot that the base's setResource offers.
constexpr uWork::ResourceRow kBox0856Rows[] = {
    {"pawn\\om\\om0856\\model\\om0856", &rModel::DTI},
    {"pawn\\om\\om0856\\model\\om0856_01", &rModel::DTI},
    {"pawn\\om\\om0003\\motion\\Om0003", &rMotionList::DTI},
    {"pawn\\om\\om0003\\motion\\om0003pl", &rMotionList::DTI},
    {"pawn\\om\\om0856\\soft\\om0856", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om0856", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0856", &rSoundMotionSe::DTI},
    {"pawn\\om\\om0856\\soft\\om0856", &rHit::DTI},
    {"effect\\cef\\om\\om0856", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},
    {"pawn\\om\\om0856\\havok\\om0856", &rHkCollision::DTI},
    {"pawn\\om\\om0856\\soft\\om0856", &rHkRBInfoList::DTI},
};
// Takes the count from the array's own length, so adding a row to a table needs no second change.
template <size_t N>
constexpr u32 boxRowCount(const uWork::ResourceRow (&)[N]) {
  return u32(N);
}
}  // namespace

#define GW_COOP_BOX_DEFINE(name, variant, rows)                                  \
  name::name() { applyBoxVariant(*this, variant); }                              \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }            \
  u32 name::getResourceCount() { return boxRowCount(rows); }
// The number given here must have a row in kBoxVariants; without one, applyBoxVariant returns
// early and the size, mask and player count keep their defaults.
GW_COOP_BOX_DEFINE(uOm00031mBox, 0, kBox0003Rows)
GW_COOP_BOX_DEFINE(uOm1302Track, 5, kBox1302Rows)
GW_COOP_BOX_DEFINE(uOm089b, 6, kBox089bRows)
GW_COOP_BOX_DEFINE(uOm089aSelf, 7, kBox089aRows)
GW_COOP_BOX_DEFINE(uOm0856S114, 8, kBox0856Rows)
#undef GW_COOP_BOX_DEFINE

bool uOm0856S114::setResource(cResource* resource, s32 index) {
  // Only this box handles the body info itself; other files, and null, go to the shared box code.
  if (rHkRBInfoList* info = resource ? resource->castTo<rHkRBInfoList>() : nullptr) {
    mBodySet.applyRigidBodyInfo(info);
    return true;
  }
  return uOmCoopBox::setResource(resource, index);
}

void uOmCoopBox::updateMotion() {
  // The stroke's root travel runs along the push direction; the box keeps its
  // own turn.
  if (mActionNo == kEventAction) {
    uObjModel::updateMotion();
    return;
  }
  const ZeVector3 saved = getAngle();
  if (mbMoving) {
    constexpr f32 kRaise[kSideNum] = {cSub::kPi, 0.0f, -cSub::kPi * 0.5f, cSub::kPi * 0.5f};
    // The box is turned for the length of the base's step alone. At yaw 0 and push side 2 the turn
    // is -pi / 2, so the travel runs toward -x, away from the player at +x.
    setAngle(ZeVector3(saved.x, saved.y + kRaise[mPushDir & 3], saved.z));
  }
  uObjModel::updateMotion();
  // Restoring the saved angle also drops any turn the motion itself made, so a push never rotates
  // the box through this step.
  setAngle(saved);
}

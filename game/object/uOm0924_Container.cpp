// The hoist containers of stage 500: rows, the link spheres, the prompt at
// the control box, the waits and lifts, the host's decision on a press and
// the shots at the control parts.
#include "game/object/uOm0924_Container.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/ZeGeomSphere.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Om0924 = uOm0924_Container;

// Raises and lowers a container when a player presses its prompt or shoots a control part. A press
// goes from onPress to the host's onRequest, which reserves the shared state and picks a Kind,
// then to onNetEvent, which starts the lift; a shot starts it from onDamage. The lift plays its
// motion and asks for the matching wait, which opens the prompt and switches the path links.
// mLiftState joins these: waits and lifts write it, while the prompt, the host's decision and the
// shots read it.
ZE_DTI_DEFINE(uOm0924_Container, uObjModel, 0, uOm0924_Container::kKindId)
ZE_DTI_DEFINE(cOmContainerAction_base, cAction, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_wait, cOmContainerAction_base, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_waitUp, cOmContainerAction_wait, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_waitDown, cOmContainerAction_wait, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_liftUp, cOmContainerAction_base, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_liftDown, cOmContainerAction_liftUp, 0, 0)
ZE_DTI_DEFINE(cOmContainerAction_dummy, cOmContainerAction_base, 0, 0)

namespace om0924 {

// getResourceCount returns 8 for this table, so a row added here needs that number changed too.
constexpr uWork::ResourceRow kRows[8] = {
    {"pawn\\om\\om0924\\model\\om0924", &rModel::DTI},   {"pawn\\om\\om0924\\motion\\om0924", &rMotionList::DTI},
    {"pawn\\om\\om0924\\soft\\om0924", &rHit::DTI},      {"pawn\\om\\om0924\\soft\\om0924", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om0924", &rSoundRequest::DTI},   {"sound\\se\\om\\se_om0924", &rSoundMotionSe::DTI},
    {"pawn\\om\\om0924\\havok\\om0924", &rHkCollision::DTI}, {"effect\\cef\\om\\om0924", &rCommonEffect::DTI},
};

// A row's place is its action number: kActLiftUp is 2, so the third row must stay the lift up.
const uPawn::ActionRow kActions[4] = {
    {&cOmContainerAction_waitUp::DTI, 0},
    {&cOmContainerAction_waitDown::DTI, 0},
    {&cOmContainerAction_liftUp::DTI, 0},
    {&cOmContainerAction_liftDown::DTI, 0},
};

// Three stand at each of the heights 0, 250 and 500 on the middle plane, three along each side at
// x -130 and 130, and one beyond each end at z -300 and 300.
const ZeVector3 kSpheres[Om0924::kSphereNum] = {
    {0, 0, -200},    {0, 0, 0},      {0, 0, 200},     {0, 250, -200},  {0, 250, 0},    {0, 250, 200},
    {0, 500, -200},  {0, 500, 0},    {0, 500, 200},   {-130, 200, -200}, {-130, 200, 0}, {-130, 200, 200},
    {130, 200, -200}, {130, 200, 0}, {130, 200, 200}, {0, 400, -300},  {0, 400, 300},
};

// Indices into the sphere table. Rows 5 and 6 name one sphere, and the language fills their other
// two places with 0.
constexpr s32 kRowSpheres[7][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}, {15}, {16}};
// Keeps readers off the filled places: without the count of 1, row 5 would also switch sphere 0,
// which belongs to row 0.
constexpr u32 kRowCount[7] = {3, 3, 3, 3, 3, 1, 1};

// The facings of control parts 1-5 in the container's frame.
const ZeVector3 kPartFacing[6] = {{0, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};

// False without a network object, in which case onRequest applies its decision on the spot.
bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// In radians; without the parameter object 80 degrees is taken, about 1.396.
f32 promptHalfAngle() {
  const sParameter* p = sParameter::get();
  return (p ? p->mActionButtonHalfAngle : 80.0f) * 3.14159265f / 180.0f;
}

bool layer0Ended(const uModel& model) { return uOmSwitch::isMotionEnded(model); }

// Reads the length of whatever layer 0 is playing, so the caller must have set the motion first,
// as both waits do.
f32 lastFrameOf(const uModel& model, u32 motion) {
  (void)motion;
  return model.mMotion[0].mFrameMax;
}

}  // namespace om0924

Om0924::uOm0924_Container() {
  setHitMasks(31, 32);
  std::copy(std::begin(om0924::kSpheres), std::end(om0924::kSpheres), std::begin(mLinkSpherePos));
}

Om0924::~uOm0924_Container() {
  preDelete();
  mHavok.clear();
}

const uWork::ResourceRow* Om0924::getResourceTable() { return om0924::kRows; }
const uPawn::ActionRow* Om0924::getActionTable() { return om0924::kActions; }

void Om0924::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "PathFinding");
  list->addArray(this, "mLinkSpherePos", ZeProperty::kVector3, mLinkSpherePos);
  list->addMember(this, "mLinkSphereRad", ZeProperty::kF32, &mLinkSphereRad);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// The collision resource builds the physics body and does not reach the base; any other resource,
// or null, does.
bool Om0924::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

void Om0924::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  setPushOut(true);
  mObjAdj.setNodeAttrAll(1);
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = 5;
    desc.mFlags = kBodyZoneFlags;
    desc.mBoxSize = ZeVector3(350, 250, 680);
    mBodyZone.set(zones->createFromDesc(desc, this));
  }
  requestAction(kActWaitDown, kNetFlagLocal, nullptr, -1, 0);
  mHavok.setMotionType(kMotionFixed);
  // Matrices first, because the bodies are then placed at the model.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
}

void Om0924::preDelete() {
  clearActions();
  closePrompt();
  mBodyZone.remove();
}

void Om0924::moveAfter() {
  uObjModel::moveAfter();
  if (mHavok.getRigidBodyNum()) mHavok.placeBodiesAtModel(this, 2);
}

bool Om0924::isLowerable() const {
  // A missing zone counts as clear, but the configuration test still applies.
  const cAreaHit* zone = mBodyZone.get();
  // Nobody (player or enemy) stands under it.
  return !(zone && (zone->mResult & kBodyZoneBlock)) && mConfig != kConfigNoLower;
}

u32 Om0924::rowSpheres(s32 row, const s32** spheres) {
  if (row < 0 || row >= 7) {
    *spheres = nullptr;
    return 0;
  }
  *spheres = om0924::kRowSpheres[row];
  return om0924::kRowCount[row];
}

void Om0924::setLinkRow(s32 row, bool on) {
  sAI* ai = sAI::get();
  if (cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr) setLinkRowIn(*finder, row, on);
}

void Om0924::setLinkRowIn(cAIPathFinding& finder, s32 row, bool on) {
  const s32* spheres = nullptr;
  const u32 num = rowSpheres(row, &spheres);
  if (!num) return;
  // The centres are in the container's frame and are handed over with mWorldMat, so a stale matrix
  // would switch links where the container no longer is.
  updateLocalMatrix();
  updateWorldMatrix();
  for (u32 i = 0; i < num; ++i)
    finder.setCostInSphere(ZeSphere(mLinkSpherePos[spheres[i]], mLinkSphereRad), on ? 1 : 0, &mWorldMat);
}

// Rows in the on list get cost value 1 and those in the off list 0. With configuration 4 standing
// up, rows 0, 2 and 5 go on and 1 and 3 off; standing down swaps the lists.
void Om0924::setLinksFor(bool up) {
  struct Links {
    s32 on[3], off[3];
  };
  // Per configuration 4 and 5, up and down; -1 ends a list.
  static constexpr Links kUp4 = {{0, 2, 5}, {1, 3, -1}}, kUp5 = {{0, 2, 5}, {1, 4, 6}};
  static constexpr Links kDown4 = {{1, 3, -1}, {0, 2, 5}}, kDown5 = {{1, 4, 6}, {0, 2, 5}};
  // These configurations have a single row, on while the container is up and off while it is down.
  if (mConfig >= 1 && mConfig <= 3) {
    setLinkRow(0, up);
    return;
  }
  const Links* links = mConfig == 4 ? (up ? &kUp4 : &kDown4) : mConfig == 5 ? (up ? &kUp5 : &kDown5) : nullptr;
  if (!links) return;
  for (s32 row : links->on)
    if (row >= 0) setLinkRow(row, true);
  for (s32 row : links->off)
    if (row >= 0) setLinkRow(row, false);
}

void Om0924::openPrompt() {
  // Drops an earlier prompt and zone first, so opening twice does not leave two.
  closePrompt();
  if (mbNoPrompt) return;
  // Side 0 puts the zone at z -350 with a half turn; any other side puts it at z 350 with none.
  const f32 yaw = mPromptSide == 0 ? 3.14159265f : 0.0f;
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = 5;
    desc.mFlags = kPromptZoneFlags;
    desc.mPos = ZeVector3(110.0f, -5.0f, mPromptSide == 0 ? -350.0f : 350.0f);
    desc.mAngle = ZeVector3(0.0f, yaw, 0.0f);
    desc.mBoxSize = ZeVector3(70, 70, 70);
    desc.mParam1 = yaw + 3.14159265f;
    // The zone takes the full angle, so the fallback of 80 degrees to a side becomes 160.
    desc.mParam2 = 2.0f * om0924::promptHalfAngle();
    mPromptZone.set(zones->createFromDesc(desc, this));
  }
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(this, 1, 4, kPromptKind, kPromptMode, kPromptCheck, kPromptButton, 0.0f,
                               mPromptZone.get(), nullptr, 0, nullptr, -1, &onPress, 0, 0, 0.0f, nullptr, 0));
}

// The prompt goes before the zone it was entered with.
void Om0924::closePrompt() {
  mPrompt.remove();
  mPromptZone.remove();
}

void Om0924::moveObject() {
  uObjModel::moveObject();
  updateDamage();
  if (cActionButton* prompt = mPrompt.get()) {
    // Raising needs no free space, so a standing-down container keeps its prompt on; one that is
    // up loses it while the body zone is blocked.
    const u8 on = mLiftState == kStateDown || isLowerable() ? 1 : 0;
    prompt->mEnable = on;
    prompt->mArmed = on;
  }
  // What lies on the container stays on its top.
  if (sItem* items = sItem::get())
    for (s32 n = 0, num = items->getWorkNum(); n < num; ++n)
      if (uNoxModel* item = items->getWork(n); item && item->mpParent.get() == this) item->mPos.y = kItemHeight;
}

// ---- Actions

Om0924* cOmContainerAction_base::getContainer() const {
  cUnit* owner = mpOwner.get();
  return owner ? owner->castTo<Om0924>() : nullptr;
}

// Clears the step bytes, so that a lift starts its motion again instead of resuming where an
// earlier run stopped.
void cOmContainerAction_base::start() { std::fill(std::begin(mStep), std::end(mStep), u8(0)); }

void cOmContainerAction_wait::start() {
  cOmContainerAction_base::start();
  Om0924* c = getContainer();
  if (!c) return;
  c->mbOperable = 1;
  c->setPushOut(true);
  c->openPrompt();
}

void cOmContainerAction_wait::end() {
  if (Om0924* c = getContainer()) c->closePrompt();
}

void cOmContainerAction_waitUp::start() {
  cOmContainerAction_wait::start();
  Om0924* c = getContainer();
  if (!c) return;
  // Undoes the push-out the base start has just switched on, so this must follow the base call;
  // waitDown does the same.
  c->setPushOut(false);
  c->mLiftState = Om0924::kStateUp;
  c->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
  // Jumps to the last frame, so the container shows the raised pose without playing the lift
  // again.
  c->mMotion[0].mFrame = om0924::lastFrameOf(*c, 0);
  c->setLinksFor(true);
}

void cOmContainerAction_waitDown::start() {
  cOmContainerAction_wait::start();
  Om0924* c = getContainer();
  if (!c) return;
  c->setPushOut(false);
  c->mLiftState = Om0924::kStateDown;
  c->setMotion(0, 1, 0.0f, 0.0f, 1.0f, 4);
  c->mMotion[0].mFrame = om0924::lastFrameOf(*c, 1);
  c->setLinksFor(false);
}

void cOmContainerAction_liftUp::start() {
  cOmContainerAction_base::start();
  Om0924* c = getContainer();
  if (!c) return;
  // From here until the next wait starts, onDamage turns shots away.
  c->mbOperable = 0;
  c->setPushOut(true);
  c->mLiftState = Om0924::kStateMoving;
  c->mbActivated = 1;
}

void cOmContainerAction_liftUp::move() {
  Om0924* c = getContainer();
  if (!c) return;
  // Both directions share this code; the action's own type tells which motion, strike and
  // follow-up apply.
  const bool down = getDTI() == &cOmContainerAction_liftDown::DTI;
  // Returns after starting the motion, so the frame tests below do not run on the step that starts
  // it.
  if (mStep[0] == 0) {
    c->setMotion(0, down ? 1 : 0, 0.0f, 0.0f, 1.0f, 4);
    mStep[0] = 1;
    return;
  }
  const f32 frame = c->mMotion[0].mFrame;
  if (frame >= Om0924::kPushOffFrame) c->setPushOut(false);
  // Strikes on the way down only, from frame 120 to 160 inclusive; frame 119 or 161 does nothing.
  if (down && frame >= Om0924::kStrikeFrom && frame <= Om0924::kStrikeTo)
    c->mHit.enableAttackNode(0, true, Om0924::kStrikeMask, Om0924::kStrikeHitParam);
  // mStep[1] lets the follow-up be requested and the reservation given back once, even if this
  // runs again after the end.
  if (om0924::layer0Ended(*c) && mStep[1] == 0) {
    mStep[1] = 1;
    c->requestAction(down ? Om0924::kActWaitDown : Om0924::kActWaitUp, uPawn::kNetFlagLocal, nullptr, -1, 0);
    c->returnSharedToHost();
  }
}

void cOmContainerAction_liftUp::end() {
  if (Om0924* c = getContainer()) c->mbActivated = 0;
}

// ---- Presses and shots

void Om0924::onPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Om0924* c = owner ? owner->castTo<Om0924>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!c || !player) return;
  // The player goes into his pre-action before the host has decided; onNetEvent takes him out of
  // it, whether the press is granted or refused.
  player->startEventAction(&cOmEventPL_ActPre::DTI, c, 0, 0);
  c->request(slot, 0, 0);
}

void Om0924::onRequest(s32 n, s32 kind, s32) {
  // Only a press (kind 0) of a player who is there reaches the host.
  if (kind != kKindRaise || !uOmSwitch::playerOf(n)) {
    ++mDroppedRequests;
    return;
  }
  s32 decided = kKindRaise;
  // A failed reservation means nothing is held, so this refusal has nothing to give back.
  if (!tryReserveShared(n)) {
    decided = kKindRefused;
  } else if (mLiftState != kStateDown) {
    decided = kKindLower;
    if (!isLowerable()) {
      // The reservation was already taken, and no lift will follow to return it, so it is returned
      // here.
      returnSharedToHost();
      decided = kKindRefused;
    }
  }
  // With a session the decision is sent out as a request; without one it goes straight to
  // onNetEvent.
  if (om0924::sessionUp())
    sendNetRequest(n, decided, 0);
  else
    onNetEvent(n, decided, 0);
}

void Om0924::onNetEvent(s32 n, s32 kind, s32) {
  uPlayer* player = uOmSwitch::playerOf(n);
  if (!player || kind < kKindRaise || kind > kKindRefused) {
    ++mDroppedRequests;
    return;
  }
  // Comes before the kind is looked at, so a refused player is released too.
  player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (kind == kKindRaise) requestAction(kActLiftUp, kNetFlagLocal, nullptr, -1, 0);
  if (kind == kKindLower) requestAction(kActLiftDown, kNetFlagLocal, nullptr, -1, 0);
}

// Returns true for a shot that counts, even where it moves nothing.
bool Om0924::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!mbOperable || !record || !record->Flag || (record->Attribute1 & kShotIgnored)) return false;
  uCoord* root = cHit::getAttackerRoot(record);
  // An attacker without a root passes this test; one whose root is an enemy does not.
  if (root && root->isKindOf(&uEnemy::DTI)) return false;
  // Only the control parts 1-5 take shots, each from the side it faces.
  const s32 part = record->NodeNo;
  // Also keeps the index inside kPartFacing, which has six entries.
  if (part < 1 || part > 5) return false;
  {
    updateLocalMatrix();
    updateWorldMatrix();
    const ZeVector3& f = om0924::kPartFacing[part];
    const ZeMatrix& m = mWorldMat;
    // Turns the facing into the world by the matrix rows, without its position. For part 4, facing
    // (1, 0, 0), the result is row 0.
    const ZeVector3 facing(f.x * m.m[0].x + f.y * m.m[1].x + f.z * m.m[2].x,
                           f.x * m.m[0].y + f.y * m.m[1].y + f.z * m.m[2].y,
                           f.x * m.m[0].z + f.y * m.m[1].z + f.z * m.m[2].z);
    const ZeVector3& v = record->DmgVec;
    // Refuses a damage vector that runs against the facing; one at a right angle gives 0 and
    // passes.
    if (facing.x * v.x + facing.y * v.y + facing.z * v.z < 0.0f) return false;
  }
  // Away from the host the shot is reported as taken, but starting the lift is left to the host.
  if (!uOmSwitch::isHostHere()) return true;
  if (mLiftState == kStateDown)
    requestAction(kActLiftUp, 0, nullptr, -1, 0);
  else if (isLowerable())
    requestAction(kActLiftDown, 0, nullptr, -1, 0);
  return true;
}

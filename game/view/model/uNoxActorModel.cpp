/*
 * Animates actor models with extra joints, units that follow a path, and a montage number applied
 * again on each move. The derived units differ mainly in where their resources come from: a live
 * player, fixed files loaded at once, or a path built from a format text and a number. Resources
 * fetched here carry one reference for the caller, which is dropped once the setters have been
 * given them. The units with motion sounds run those first and then the common move.
 */
#include "game/view/model/uNoxActorModel.h"

#include <cstdio>
#include <cstring>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/uPathModel.h"
#include "render/device/sRender.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(uNoxActorModel, uActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPlayer, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL00, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL01, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uNoxActorPLFace, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL00Face, uNoxActorPLFace, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL01Face, uNoxActorPLFace, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL00Plain, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL01Plain, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPawn, uNoxActorModel, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL00Simple, uNoxActorPL00, 0, 0)
ZE_DTI_DEFINE(uNoxActorPL01Simple, uNoxActorPL01, 0, 0)

namespace {

// The model folder whose models are drawn at unit scale whatever the scene
// sets.
constexpr char kUnitScaleFolder[] = "pawn\\em\\em10";

// Paths for characters 0 and 1. The type given to loadNow() tells which resource is meant, so
// model and montage can share one path.
struct CharacterDefaults {
  const char* model;
  const char* jointEx;
  const char* montage;
  const char* seFile;
};
constexpr CharacterDefaults kCharacters[2] = {
    {"pawn\\pl\\pl00\\model\\pl0000", "pawn\\pl\\pl00\\model\\pl00", "pawn\\pl\\pl00\\model\\pl0000",
     "sound\\se\\pl\\se_pl00"},
    {"pawn\\pl\\pl01\\model\\pl0100", "pawn\\pl\\pl01\\model\\Pl01", "pawn\\pl\\pl01\\model\\pl0100",
     "sound\\se\\pl\\se_pl01"},
};
constexpr const char* kPlayerFolders[2] = {"pawn\\pl\\pl00", "pawn\\pl\\pl01"};

bool startsWith(const char* text, const char* head) {
  // A plain prefix test: a folder whose name only begins with head matches too. Null text never
  // matches.
  return text && std::strncmp(text, head, std::strlen(head)) == 0;
}

uPlayer* livePlayer(s32 n) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(n) : nullptr;
}

// A resource fetched at once: one reference the caller drops.
cResource* loadNow(const ZeDTI& dti, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getResource(&dti, path, sResource::kLoadNow) : nullptr;
}

void drop(cResource* r) {
  if (r) r->release();
}

// Casts without touching the reference count. A failed cast gives null, so callers keep the
// pointer from loadNow() and drop that one, not the cast result.
template <class T>
T* as(cResource* r) {
  return r ? r->castTo<T>() : nullptr;
}

// Player n's motion sound tables, or the character's sound file's loaded at
// once; the watched model is the actor.
void setUpMotionSe(uSoundMotionSe& se, cUnit* owner, s32 n) {
  // A live player without a sound unit leaves the tables null; the files are loaded only when
  // there is no live player.
  if (uPlayer* player = livePlayer(n)) {
    const uSoundMotionSe* own = player->mpSoundMotion;
    se.setup(owner, own ? own->getSeResource() : nullptr, own ? own->getAttributeSeResource() : nullptr);
    return;
  }
  cResource* table = loadNow(rSoundMotionSe::DTI, kCharacters[n].seFile);
  cResource* attributes = loadNow(rSoundAttributeSe::DTI, kCharacters[n].seFile);
  se.setup(owner, as<rSoundMotionSe>(table), as<rSoundAttributeSe>(attributes));
  // This function's references end here, so setup() has to have taken its own for the tables to
  // stay.
  drop(table);
  drop(attributes);
}

}  // namespace

// ---- The base

uNoxActorModel::uNoxActorModel() : mJointEx(this), mPathControl(this) {}

uNoxActorModel::~uNoxActorModel() {
  mprMontageEx.release();
  mPathControl.clearUnits();
}

void uNoxActorModel::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "MontageEx");
  list->addAccessor<&uNoxActorModel::getMontageExObject, &uNoxActorModel::setMontageExObject>(this, "mprMontageEx",
                                                                                              P::kClassRef);
  list->addAccessor<&uNoxActorModel::getMontageNoValue, &uNoxActorModel::setMontageNoValue>(this, "MontageNo",
                                                                                            P::kS32);
  list->addMarker(this, P::kGroupEnd, "");
  list->addAccessor<&uNoxActorModel::getJointExObject, &uNoxActorModel::setJointExObject>(this, "JointEx",
                                                                                          P::kClassRef);
  list->addMarker(this, P::kGroup, "PathControl");
  list->addAccessor<&uNoxActorModel::getReStartLength, &uNoxActorModel::setReStartLength>(this, "PathReStartLength",
                                                                                          P::kF32);
  list->addAccessor<&uNoxActorModel::getPathListObject, &uNoxActorModel::setPathListObject>(this, "PathList",
                                                                                            P::kClassRef);
  list->addAccessor<&uNoxActorModel::getPathSpeed, &uNoxActorModel::setPathSpeed>(this, "PathSpeed", P::kF32);
  // Listed ahead of PathCollective because setPathCollective() reads this position when it is
  // switched on; with the list applied in order, the goal then gets the new place.
  list->addMember(this, "mPathCollectPos", P::kVector3, &mPathCollectPos);
  list->addAccessor<&uNoxActorModel::getPathCollectiveValue, &uNoxActorModel::setPathCollectiveValue>(
      this, "PathCollective", P::kBool);
  list->addAccessor<&uNoxActorModel::getPathGroundTrue, &uNoxActorModel::setPathGroundTrue>(this, "PathGroundTrue",
                                                                                            P::kBool);
  list->addAccessor<&uNoxActorModel::getPathXYScale, &uNoxActorModel::setPathXYScale>(this, "PathXYScale", P::kF32);
  list->addMarker(this, P::kGroupEnd, "");
  uActorModel::registerProperties(list);
}

rModelMontage* uNoxActorModel::getMontageEx() const { return as<rModelMontage>(mprMontageEx.get()); }

void uNoxActorModel::setMontageEx(cResource* montage) { mprMontageEx.set(as<rModelMontage>(montage)); }

void uNoxActorModel::setMontageExObject(ZeObject* object) {
  setMontageEx(object ? object->castTo<cResource>() : nullptr);
}

void uNoxActorModel::setMontage(s32 no) {
  const rModelMontage* montage = getMontageEx();
  if (!montage) {
    // Without a montage the number is only kept; move() hands it in again each frame, so it takes
    // effect once a montage is set.
    mMontageNo = u32(no);
    return;
  }
  const s32 sets = s32(montage->getMontageNum());
  // A montage without part sets keeps the number and applies nothing.
  if (sets <= 0) {
    mMontageNo = u32(no);
    return;
  }
  // Limits the last two digits and keeps the hundreds: with 5 sets, 207 has 7 there and becomes
  // 200 + 5 - 1 = 204. A negative number is stored and applies nothing.
  if (no >= 0 && no % 100 >= sets) no = no / 100 * 100 + sets - 1;
  mMontageNo = u32(no);
  // The units choose the part set, the hundreds a group of keys hidden after it.
  if (no >= 0) montage->applyMontageNo(this, u32(no));
}

void uNoxActorModel::setJointExResource(cResource* resource) { mJointEx.setResource(as<rJointEx>(resource)); }

cResource* uNoxActorModel::getJointExResource() const { return mJointEx.getResource(); }

void uNoxActorModel::setJointExObject(ZeObject* object) {
  setJointExResource(object ? object->castTo<cResource>() : nullptr);
}

ZeObject* uNoxActorModel::getPathListObject() { return mPathControl.getPathList(); }

void uNoxActorModel::setPathListObject(ZeObject* object) {
  mPathControl.setPathList(object ? object->castTo<rPathList>() : nullptr);
}

void uNoxActorModel::setPathCollective(bool on) {
  // Repeating the current state does nothing, so a changed mPathCollectPos counts here only after
  // switching off and on again. Switching off just clears the flag and leaves goal and gather
  // speeds alone.
  if (u8(on) == mPathCollective) return;
  mPathCollective = u8(on);
  if (!on) return;
  for (u32 i = 0, n = mPathControl.getUnitNum(); i < n; ++i)
    if (uPathModel* unit = mPathControl.getUnit(i)) unit->mGatherSpeed = kCollectValue;
  mPathControl.setGoal(mPathCollectPos, kCollectValue, mPathControl.mSpd);
}

void uNoxActorModel::move() {
  mShape.updateWeights(mDeltaTime);
  updateMotion();
  // The offset is in mPos only while the matrices and extra joints are worked out. It comes off
  // again before the path units and emitters run, so it does not pile up from frame to frame.
  mPos += mOffsetPos;
  if (mpModel && startsWith(mpModel->getPath(), kUnitScaleFolder)) mScale = ZeVector3(1, 1, 1);
  updateLocalMatrix();
  updateWorldMatrix();
  mJointEx.update();
  mPos -= mOffsetPos;
  mPathControl.update();
  setMontage(s32(mMontageNo));
  updateEmitters();
}

s32 uNoxActorModel::getLodMask(s32 distance) {
  // (far, near) by the detail setting; 0 and anything above 4 as 0.
  static constexpr s32 kPairs[5][2] = {{2, 1}, {4, 1}, {2, 2}, {4, 2}, {4, 4}};
  const sRender* render = sRender::get();
  const u32 detail = render ? render->mLodOffset : 0;
  const s32* pair = kPairs[detail < 5 ? detail : 0];
  if (mRenderInfo.mLOD >= 0) return mRenderInfo.mLOD;
  if (!mpModel) return pair[1];
  // The far threshold is tested first. At detail 0 the pair is {2, 1}: up to threshold 0 the mask
  // is 1, past it 2, and past threshold 1 it is 4. At detail 4 it is 4 at any distance.
  if (distance > getLodDistance(*mpModel, 1)) return 4;
  if (distance > getLodDistance(*mpModel, 0)) return pair[0];
  return pair[1];
}

// n has to be 0 or 1, as it indexes kCharacters when there is no live player.
void uNoxActorModel::bindCharacter(s32 n) {
  cResource* model = nullptr;
  cResource* jointEx = nullptr;
  cResource* montage = nullptr;
  if (uPlayer* player = livePlayer(n)) {
    model = player->mpModel;
    // A live player without a model leaves all three null, which clears this unit's resources
    // instead of loading the files.
    if (model) {
      // The player's resources are borrowed, so each gets a reference to match those from
      // loadNow(); the drops at the end then fit both branches.
      model->addRef();
      jointEx = player->getJointExResource();
      montage = player->getMontageResource();
      if (jointEx) jointEx->addRef();
      if (montage) montage->addRef();
    }
  } else {
    model = loadNow(rModel::DTI, kCharacters[n].model);
    jointEx = loadNow(rJointEx::DTI, kCharacters[n].jointEx);
    montage = loadNow(rModelMontage::DTI, kCharacters[n].montage);
  }
  setModelResource(as<rModel>(model));
  setJointExResource(jointEx);
  setMontageEx(montage);
  drop(model);
  drop(jointEx);
  drop(montage);
}

// ---- The player stand-in

void uNoxActorPlayer::registerProperties(ZePropertyList* list) {
  uNoxActorModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Player");
  list->addMember(this, "mPlayerID", ZeProperty::kU32, &mPlayerID);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uNoxActorPlayer::setModel(rModel* model, u32 flag) {
  const char* path = model ? model->getPath() : nullptr;
  // A model from a player's folder is exchanged for the one the live player holds. With no live
  // player, or one without a model, the requested model stays.
  for (s32 n = 0; n < 2; ++n) {
    if (!startsWith(path, kPlayerFolders[n])) continue;
    if (uPlayer* player = livePlayer(n); player && player->mpModel) model = player->mpModel;
    break;
  }
  uNoxActorModel::setModel(model, flag);
}

// ---- Faces

uNoxActorPLFace::~uNoxActorPLFace() { modelpath.clear(); }

void uNoxActorPLFace::registerProperties(ZePropertyList* list) {
  uNoxActorModel::registerProperties(list);
  // mbLoad and mId come before modelpath, because setModelPath() reads both at the moment it is
  // called.
  list->addMember(this, "mbLoad", ZeProperty::kBool, &mbLoad);
  list->addMember(this, "mId", ZeProperty::kU32, &mId);
  list->addAccessor<&uNoxActorPLFace::getModelPath, &uNoxActorPLFace::setModelPath>(this, "modelpath",
                                                                                    ZeProperty::kString);
}

bool uNoxActorPLFace::formatName(const char* text, u32 id, char (&out)[kNameMax]) {
  if (!text) return false;
  // Exactly one integer conversion: flags, a width, then d, i, u, x or X;
  // "%%" is a plain percent sign.
  u32 conversions = 0;
  // The text becomes a snprintf format with one integer argument, so anything else, such as %s,
  // %.2d or a second %d, is turned down. With id 7, face%02d gives face07.
  for (const char* c = text; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c && std::strchr("-+ #0", *c)) ++c;
    while (*c >= '0' && *c <= '9') ++c;
    // strchr() also finds the terminating zero, so the end of the text is tested first; otherwise
    // a lone % at the end would pass.
    if (!*c || !std::strchr("diuxX", *c)) return false;
    ++conversions;
  }
  if (conversions != 1) return false;
  const int n = std::snprintf(out, kNameMax, text, id);
  // snprintf returns the full length it wanted, so a name cut short fails here.
  return n >= 0 && u32(n) < kNameMax;
}

u32 uNoxActorPLFace::faceIdOf(s32 character, s32 costume) {
  static constexpr u32 kFaces[2][4] = {{10, 11, 20, 0}, {12, 13, 21, 1}};
  const u32 row = character == 1 ? 1 : 0;
  // Costumes 5 to 7 pick columns 0 to 2, any other the last one: character 1 with costume 6 gives
  // 13, with costume 2 gives 1.
  return costume >= 5 && costume <= 7 ? kFaces[row][costume - 5] : kFaces[row][3];
}

s32 uNoxActorPLFace::liveCostume(s32 character) {
  sInfoMan* info = sInfoMan::get();
  // Without game info, or with a slot out of range, the result is 0, for which faceIdOf() takes
  // its last column.
  if (!info || character < 0 || u32(character) >= cPlayerInfo::kSlotNum) return 0;
  return s32(info->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[character].mVariant);
}

void uNoxActorPLFace::setModelPath(const char* text) {
  // Loads once: mbLoad goes false even when the name is turned down or the load gives nothing, and
  // later paths are ignored until it is set again.
  if (!mbLoad) return;
  modelpath = text ? text : "";
  char name[kNameMax];
  cResource* model = formatName(modelpath.c_str(), mId, name) ? loadNow(rModel::DTI, name) : nullptr;
  setModelResource(as<rModel>(model));
  drop(model);
  mbLoad = false;
}

// ---- Fixed characters

uNoxActorPL00Plain::uNoxActorPL00Plain() {
  // No montage is given here, so until one is set setMontage() only keeps the number.
  cResource* model = loadNow(rModel::DTI, "pawn\\pl\\pl03\\model\\pl0300");
  cResource* jointEx = loadNow(rJointEx::DTI, "pawn\\pl\\pl03\\model\\pl03");
  setModelResource(as<rModel>(model));
  setJointExResource(jointEx);
  drop(model);
  drop(jointEx);
}

uNoxActorPL01Plain::uNoxActorPL01Plain() {
  cResource* model = loadNow(rModel::DTI, "pawn\\pl\\pl0d\\model\\pl0d00");
  cResource* jointEx = loadNow(rJointEx::DTI, "pawn\\pl\\pl0d\\model\\Pl0d");
  setModelResource(as<rModel>(model));
  setJointExResource(jointEx);
  drop(model);
  drop(jointEx);
}

// ---- With motion sounds

uNoxActorPawn::uNoxActorPawn() { mMotionSE.setup(this, nullptr, nullptr); }

void uNoxActorPawn::registerProperties(ZePropertyList* list) {
  uNoxActorModel::registerProperties(list);
  list->addMember(this, "mMotionSE", ZeProperty::kClass, &mMotionSE);
}

void uNoxActorPawn::move() {
  // Runs before the motion advances, so whatever it reads from the model is still from the
  // previous move.
  mMotionSE.move();
  uNoxActorModel::move();
}

// The 0 picks both the live player and the row of kCharacters used when there is none.
uNoxActorPL00Simple::uNoxActorPL00Simple() { setUpMotionSe(mMotionSE, this, 0); }

void uNoxActorPL00Simple::registerProperties(ZePropertyList* list) {
  uNoxActorPL00::registerProperties(list);
  list->addMember(this, "mMotionSE", ZeProperty::kClass, &mMotionSE);
}

void uNoxActorPL00Simple::move() {
  mMotionSE.move();
  uNoxActorPL00::move();
}

uNoxActorPL01Simple::uNoxActorPL01Simple() { setUpMotionSe(mMotionSE, this, 1); }

void uNoxActorPL01Simple::registerProperties(ZePropertyList* list) {
  uNoxActorPL01::registerProperties(list);
  list->addMember(this, "mMotionSE", ZeProperty::kClass, &mMotionSE);
}

void uNoxActorPL01Simple::move() {
  // Sounds before motion, the same order as in uNoxActorPawn.
  mMotionSE.move();
  uNoxActorPL01::move();
}

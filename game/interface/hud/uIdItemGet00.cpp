// The key-item notice: the model unit made from the key-item table and the
// item's preview record, the routine of wait, show and done, and the dim,
// picture and name drawn in each player view.
#include "game/interface/hud/uIdItemGet00.h"

#include <algorithm>
#include <iterator>

#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/sActionButton.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/model/u3dId.h"
#include "game/view/pad/sNoxPad.h"
#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"

UID_DEFINE_SCREEN(uIdItemGet00, uIdBase)

namespace {

struct KeyItemRow {
  u32 mId;
  const char* mModel;
};
constexpr KeyItemRow kKeyItems[uIdItemGet00::kKeyItemNum] = {
    {0x503, "pawn\\it\\it0503\\model\\it0503"}, {0x506, "pawn\\it\\it0506\\model\\it0506"},
    {0x507, "pawn\\it\\it0507\\model\\it0507"}, {0x508, "pawn\\it\\it0508\\model\\it0508"},
    {0x509, "pawn\\it\\it0509\\model\\it0509"}, {0x50A, "pawn\\it\\it050a\\model\\it050a"},
    {0x50B, "pawn\\it\\it050b\\model\\it050b"}, {0x50C, "pawn\\it\\it050c\\model\\it050c"},
    {0x50D, "pawn\\it\\it050d\\model\\it050d"}, {0x50E, "pawn\\it\\it050e\\model\\it050e"},
    {0x50F, "pawn\\it\\it050f\\model\\it050f"}, {0x510, "pawn\\it\\it0510\\model\\it0510"},
    {0x512, "pawn\\it\\it0512\\model\\it0512"}, {0x513, "pawn\\it\\it0513\\model\\it0513"},
    {0x514, "pawn\\it\\it0514\\model\\it0514"}, {0x515, "pawn\\it\\it0515\\model\\it0515"},
    {0x516, "pawn\\it\\it0516\\model\\it0516"}, {0x517, "pawn\\it\\it0517\\model\\it0517"},
    {0x51A, "pawn\\it\\it051a\\model\\it051a"}, {0x51B, "pawn\\it\\it051b\\model\\it051b"},
};

// What stops play under the notice: the system's pause bits, the game's
// dropped-session status and its leaving-play status.
constexpr u32 kItemGetSystemStop = 0x100 | 0x400;
constexpr u32 kItemGetStatusDropped = 0x2000, kItemGetStatusLeaving = 0x20000000u;

// A countdown by frame times ends at its last frame, whatever the sum of
// the steps left over in the float.
constexpr f32 kItemGetSlack = 1e-4f;

// The preview record's words: placement vectors at 0 and 12, the rotation
// in degrees at 4, the field of view at 8 and the uniform scale at 9.
enum : u32 { kViewPos = 0, kViewAngle = 4, kViewFov = 8, kViewScale = 9, kViewPivot = 12 };

// A resource that is present, loaded and not failed; else released and
// null. It is looked for first: a tree without it leaves the notice with
// the dim and the message, never a failed load.
cResource* loadedOrNull(const ZeDTI& dti, const char* path) {
  sResource* resources = sResource::get();
  cResource* found = resources ? resources->getPresentResource(&dti, path) : nullptr;
  if (found && found->isReady() && !found->isFailed()) return found;
  if (found) found->release();
  return nullptr;
}

struct ItemGetPlace {
  s32 mWidth, mHeight, mSide, mSize, mOneLineY, mTwoLineY;
};
constexpr ItemGetPlace kItemGetPlaces[3] = {
    {1280, 720, 360, 40, 605, 560},
    {800, 360, 256, 35, 322, 282},
    {800, 360, 256, 35, 250, 210},
};

}  // namespace

uIdItemGet00::~uIdItemGet00() {
  if (cUnit* model = mModel.get()) {
    model->setFix(false);
    model->kill();
  }
  mModel.clear();
}

const char* uIdItemGet00::getModelPath(u32 itemId) {
  for (const KeyItemRow& row : kKeyItems)
    if (row.mId == itemId) return row.mModel;
  return nullptr;
}

u3dId* uIdItemGet00::getModel() const {
  cUnit* unit = mModel.get();
  return unit ? unit->castTo<u3dId>() : nullptr;
}

void uIdItemGet00::init() {
  mRno = kWait;
  mDone = 0;
  const char* modelPath = getModelPath(mItemId);
  if (!modelPath) return;
  makeModel();
  u3dId* model = getModel();
  if (!model) return;
  if (cResource* resource = loadedOrNull(rModel::DTI, modelPath)) {
    model->setModelResource(resource);
    resource->release();
  }
}

// The model unit exists only with the picture it renders into.
void uIdItemGet00::makeModel() {
  cResource* target = loadedOrNull(rRenderTargetTexture::DTI, kTargetPath);
  if (!target) return;
  u3dId* model = u3dId::create();
  sUnit* units = sUnit::get();
  if (!model || !units) {
    delete model;
    target->release();
    return;
  }
  model->setFix(true);
  model->setTransMode(kTransMode);
  if (const f32* view = sActionButton::getItemViewRecord(mItemId)) {
    model->mPos = ZeVector3(view[kViewPos], view[kViewPos + 1], view[kViewPos + 2]);
    model->mPivot = ZeVector3(view[kViewPivot], view[kViewPivot + 1], view[kViewPivot + 2]);
    model->mAngle = ZeVector3(view[kViewAngle], view[kViewAngle + 1], view[kViewAngle + 2]);
    model->mFov = view[kViewFov];
    // The record's uniform scale sizes the model unit; a record of 0 (some
    // hold it) shows the model at its own size rather than not at all.
    const f32 scale = view[kViewScale];
    if (model->mpModel && scale > 0.0f) model->mpModel->mScale = ZeVector3(scale, scale, scale);
  }
  if (!units->addUnit(kModelLine, model)) {
    delete model;
    target->release();
    return;
  }
  mModel = model;
  model->setSubResource(target);
  model->move();
  target->release();
}

bool uIdItemGet00::isInterrupted() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mSystemFlag & kItemGetSystemStop)) return true;
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && (network->hasError() || network->getLeftMask() != 0)) return true;
  const u32 status = cockpit::statusFlags();
  if (status & (kItemGetStatusDropped | kItemGetStatusLeaving)) return true;
  const aGame* game = aGame::get();
  return !game || !game->isPlaying();
}

void uIdItemGet00::endNotice() {
  setDraw(false);
  if (cUnit* model = mModel.get()) model->setDraw(false);
  mDone = 1;
}

bool uIdItemGet00::closePressed() const {
  const sNoxPad* pad = sNoxPad::get();
  if (!pad) return false;
  const s32 index = cockpit::padOfSlot(mSlot);
  if (index >= 0 && (pad->getTrg(index) & kCloseButtons)) return true;
  return pad->isKeyboardCancelTrg();
}

void uIdItemGet00::move() {
  if (isInterrupted()) {
    endNotice();
    return;
  }
  setDraw(true);
  if (cUnit* model = mModel.get()) model->setDraw(true);
  const sFps* fps = sFps::get();
  const f32 dt = fps ? fps->mDeltaSec : 0.0f;
  switch (mRno) {
    case kWait:
      mTimer = kWaitSeconds;
      mRno = kWaiting;
      break;
    case kWaiting:
      mTimer -= dt;
      if (mTimer <= kItemGetSlack) {
        mTimer = kShowSeconds;
        mRno = kShow;
      }
      break;
    case kShow:
      if (closePressed() || !(cockpit::statusFlags() & kStatusRequest)) mTimer = 0;
      mTimer -= dt;
      if (mTimer <= kItemGetSlack) mRno = kEnd;
      // One degree a frame.
      if (u3dId* model = getModel()) model->mAngle.y += cockpit::deltaFrame();
      break;
    default:
      mDone = 1;
      break;
  }
}

void uIdItemGet00::draw(cTrans* context) {
  uIdBase::draw(context);
  if (!context || context->mViewportNo > 7) return;
  const s32 v = std::clamp(sNoxCamera::getViewNoForPlayer(s32(context->mViewportNo)), 0, 2);
  const ItemGetPlace& at = kItemGetPlaces[v];
  dimScreen(kDimAlpha, kDimLayer);
  u3dId* model = getModel();
  if (mRno >= kShow && model) {
    const Colour white{255, 255, 255, 255};
    cResource* picture = model->getSubResource();
    drawTexturedRect((at.mWidth - at.mSide) / 2, (at.mHeight - at.mSide) / 2, at.mSide, at.mSide, &white, kLayer,
                     picture ? picture->castTo<rTexture>() : nullptr);
  }
  sMessage* messages = sMessage::get();
  if (!messages) return;
  // The message names the item through the table's name code.
  if (sMessage::Table* table = messages->getOpenTable(kMessageTable)) table->mNameCode = mItemId;
  sMessage::Rect size{};
  messages->measureMessage(kMessageTable, u32(kMessage), &size, 0, f32(at.mSize), f32(at.mSize), -1);
  const s32 y = s32(size.h) <= at.mSize ? at.mOneLineY : at.mTwoLineY;
  const Colour white{255, 255, 255, 255};
  mDirectText = 1;
  drawMessageCentered(at.mSize, at.mWidth / 2, y, &white, kMessage, kLayer);
  mDirectText = 0;
}

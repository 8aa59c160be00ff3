// The chapter title: its lines chosen from the session, the routine of fade,
// typing, pause, hold and fade-out, and the placement for a full or half view.
#include "game/interface/screen/uIdChapSt00.h"

#include <algorithm>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/camera/sNoxCamera.h"

UID_DEFINE_SCREEN(uIdChapSt00, uIdBase)

namespace {

// While set, the interface draws nothing over the play.
constexpr u32 kChapStNoDraw = 0x10000000u;
// The scene state whose views leave a band at the top: the title moves up.
constexpr s32 kChapStRaisedScene = 7;
constexpr s32 kChapStRaisedY = -56;
constexpr s32 kChapStLayer = uIdBase::getTextLayerOver(uIdChapSt00::kRootPri);

struct ChapStPlace {
  s32 mNodeX, mNodeY;
  f32 mScale;
  s32 mTextX, mTextY, mSize, mSecondY;
};
constexpr ChapStPlace kChapStPlaces[3] = {
    {1280, 100, 1.0f, 1152, 100, 40, 139},
    {800, 71, 0.8f, 720, 71, 32, 104},
    {800, 8, 0.8f, 720, 8, 32, 41},
};

// A countdown by frame times ends at its last frame, whatever the sum of
// the steps left over in the float.
constexpr f32 kChapStSlack = 1e-4f;

u8 chapStAlpha(f32 fade, f32 scale) { return u8(std::clamp(fade * scale, 0.0f, 255.0f)); }

}  // namespace

void uIdChapSt00::chooseLines(s32* first, s32* second) {
  const cGameSys* game = cockpit::gameSys();
  if (game && game->mPlayMode != cGameSys::kModeStory) {
    *first = kMatchFirst[std::clamp(game->mStageChoice, 0, 3)];
    *second = kMatchSecond + std::clamp(game->mStageWord, 0, kStageWordMax);
    return;
  }
  sInfoMan* info = sInfoMan::get();
  const s32 c = std::clamp(info ? info->getLiveGameInfo().mProgress.mChapter : 0, 0, kChapterMax);
  if (c < kLateChapter) {
    *first = kStoryFirst + c;
    *second = kStorySecond + c;
  } else {
    *first = kLateFirst + c - kLateChapter;
    *second = kLateSecond + c - kLateChapter;
  }
}

void uIdChapSt00::init() {
  mRno = kStart;
  chooseLines(&mLine[0], &mLine[1]);
  const sMessage* messages = sMessage::get();
  for (s32 k = 0; k < 2; ++k) {
    mLength[k] = messages ? s32(messages->getMessageLength(kMessageTable, u32(mLine[k]))) : 0;
    mShown[k] = 0;
  }
  mShow = 0;
  mTimer = mFade = 0;
  // A tree without the layout shows the lines alone.
  if (loadLayout(kSlotBase + u32(std::clamp(mSlot, 0, 3)), kLayoutPath, kRootPri, kLayoutOptional)) hideAllSprites();
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kStatusTitle);
}

void uIdChapSt00::finish() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kStatusTitle);
  setFix(false);
  kill();
}

// One more letter every 0.05 s; true once the whole line is out.
bool uIdChapSt00::typeLine(s32 line, f32 dt) {
  mTimer += dt;
  mShown[line] = std::min(mLength[line], s32(mTimer / kLetterSeconds + kChapStSlack));
  return mShown[line] >= mLength[line];
}

void uIdChapSt00::move() {
  const cGameSys* game = cockpit::gameSys();
  if (game && game->mPlayMode == cGameSys::kModeVersus && game->mSkipTitle) {
    finish();
    return;
  }
  const sNoxCamera* camera = sNoxCamera::get();
  mViewIndex = camera ? camera->getViewOfPlayer(mSlot) : -1;
  if (mViewIndex < 0) {
    finish();
    return;
  }
  mSmallView = sNoxCamera::getViewNoForPlayer(mViewIndex) != 0;
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot())
    layouts->setSlotViewportMask(s32(mLayoutSlot), u8(1u << (mViewIndex & 7)));
  setTransView(1u << (mViewIndex & 7));
  hideAllSprites();
  if (cockpit::statusFlags() & kChapStNoDraw) return;
  mRootY = cockpit::sceneState() == kChapStRaisedScene ? kChapStRaisedY : 0;
  setRootPos(0, mRootY);
  const f32 dt = cockpit::deltaSec();
  switch (mRno) {
    case kStart:
      mShow = 0;
      mFade = 0;
      mRno = kFadeIn;
      break;
    case kFadeIn:
      mFade = std::min(mFade + dt, kFadeSeconds);
      if (mFade >= kFadeSeconds - kChapStSlack) {
        mFade = kFadeSeconds;
        mShow = 1;
        mTimer = 0;
        mRno = kFirstLine;
      }
      break;
    case kFirstLine:
      if (typeLine(0, dt)) {
        mTimer = kPauseSeconds;
        mRno = kPause;
      }
      break;
    case kPause:
      mTimer -= dt;
      if (mTimer <= kChapStSlack) {
        mShow = 2;
        mTimer = 0;
        mRno = kSecondLine;
      }
      break;
    case kSecondLine:
      if (typeLine(1, dt)) {
        mTimer = kHoldSeconds;
        mRno = kHold;
      }
      break;
    case kHold:
      mTimer -= dt;
      if (mTimer <= kChapStSlack) mRno = kFadeOut;
      break;
    default:
      mFade -= dt;
      if (mFade <= kChapStSlack) {
        mFade = 0;
        finish();
        return;
      }
      break;
  }
  const ChapStPlace& at = kChapStPlaces[placeIndex()];
  setNodePosAlphaScale(kBandNode, at.mNodeX, at.mNodeY, chapStAlpha(mFade, 640), at.mScale);
  showNodeAlpha(kLineNode, chapStAlpha(mFade, 512));
}

void uIdChapSt00::draw(cTrans* context) {
  uIdBase::draw(context);
  if (mShow == 0 || mViewIndex < 0 || (cockpit::statusFlags() & kChapStNoDraw)) return;
  const ChapStPlace& at = kChapStPlaces[placeIndex()];
  const Colour colour{255, 255, 255, chapStAlpha(mFade, 1020)};
  // The texts move with the layout root, so they stay on their band.
  mDirectText = 1;
  drawMessageRight(at.mSize, at.mTextX, at.mTextY + mRootY, &colour, mLine[0], kChapStLayer, mShown[0]);
  if (mShow >= 2)
    drawMessageRight(at.mSize - 4, at.mTextX, at.mSecondY + mRootY, &colour, mLine[1], kChapStLayer, mShown[1]);
  mDirectText = 0;
}

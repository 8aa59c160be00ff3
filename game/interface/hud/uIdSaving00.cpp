// The saving notice.
#include "game/interface/hud/uIdSaving00.h"

#include <algorithm>
#include <cstdio>

#include "game/flow/info/cGameSys.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/camera/sNoxCamera.h"

// Fades a notice in, spells its message out letter by letter in a loop, and fades it out after
// mDone is set. On each frame move() updates the view, the fade and the letter count and places
// the icon, and draw() prints the message from those values. mRno drives the fade and mReveal the
// letters, independently of each other. mWillWrite has to be set before the first move(), which
// otherwise ends the unit.
UID_DEFINE_SCREEN(uIdSaving00, uIdBase)

namespace {

constexpr u32 kSavingNoDraw = 0x10000000u;
constexpr s32 kSavingLayer = uIdBase::getTextLayerOver(uIdSaving00::kRootPri);
struct SavingPlace {
  s32 mTextX, mTextY, mNodeX, mNodeY;
};
// Indexed by placeIndex(). The right side in split screen is 1 + 2 = 3, which puts the text at
// 786, 83 and the icon at 792, 83.
constexpr SavingPlace kSavingPlaces[4] = {
    {128, 187, 120, 187}, {1152, 187, 1160, 187}, {14, 147, 8, 146}, {786, 83, 792, 83}};

}  // namespace

// Each side loads into its own layout slot, 71 for the left and 72 for the right.
void uIdSaving00::init() {
  mRno = 0;
  // A tree without the layout shows the message alone.
  if (loadLayout(kSlotBase + (mSlot ? 1u : 0u), kLayoutPath, kRootPri, kLayoutOptional)) hideAllSprites();
}

void uIdSaving00::finish() {
  // The fix is dropped before kill(); uIdScope00::kill, for one, ignores a unit that is still
  // fixed.
  setFix(false);
  kill();
}

void uIdSaving00::stepReveal(f32 dt) {
  switch (mReveal) {
    case 0:
      mShownLetters = 0;
      mRevealTimer = 0;
      mReveal = 1;
      break;
    case 1:
      mRevealTimer += dt;
      // The small addition keeps a quotient such as 2.99999 from being cut to 2 letters. An empty
      // message counts as complete at once and goes straight to the hold.
      mShownLetters = std::min(mLength, s32(mRevealTimer / kLetterSeconds + 1e-4f));
      if (mShownLetters >= mLength) {
        mReveal = 2;
        mRevealTimer = kHoldSeconds;
      }
      break;
    default:
      mRevealTimer -= dt;
      if (mRevealTimer <= 0.0f) mReveal = 0;
      break;
  }
}

void uIdSaving00::move() {
  // Nothing to write for this side: the notice goes unseen.
  if (!mWillWrite) {
    finish();
    return;
  }
  const sNoxCamera* camera = sNoxCamera::get();
  mViewIndex = 0;
  if (!mSystem && camera) mViewIndex = std::max(0, camera->getViewOfPlayer(mSlot));
  mViewKind = sNoxCamera::getViewNoForPlayer(mViewIndex);
  if (sLayoutSpr* layouts = sLayoutSpr::get(); layouts && hasLayoutSlot())
    layouts->setSlotViewportMask(s32(mLayoutSlot), u8(1u << (mViewIndex & 7)));
  hideAllSprites();
  const f32 dt = cockpit::deltaSec();
  switch (mRno) {
    case 0:
      mReveal = 0;
      mRno = 1;
      break;
    case 1:
      mFade = std::min(mFade + dt, kFadeTop);
      if (mFade >= kFadeTop) mRno = 2;
      break;
    case 2:
      // Looked at only after the fade-in, so a write that finishes early still lets the notice
      // appear fully.
      if (mDone) mRno = 3;
      break;
    default:
      mFade -= dt;
      if (mFade <= 0.0f) {
        mFade = 0;
        finish();
        return;
      }
      break;
  }
  const sMessage* messages = sMessage::get();
  mLength = messages ? s32(messages->getMessageLength(kMessageTable, u32(kMessageBase + mVariant))) : 0;
  stepReveal(dt);
  // Skips only the placing of the icon, which stays hidden from the call above; the fade and the
  // letters keep running.
  if (cockpit::statusFlags() & kSavingNoDraw) return;
  const bool split = mViewKind != 0;
  const SavingPlace& at = kSavingPlaces[placeIndex()];
  s32 offset = mSystem ? -40 : 0;
  if (cockpit::gameMode() == cGameSys::kModeVersus) offset -= 40;
  char node[8];
  std::snprintf(node, sizeof node, "save%02d", mSlot ? 2 : 1);
  // At the full fade of 0.1 the icon's alpha is 160, while the text in draw() reaches 255.
  setNodePosAlphaScale(node, at.mNodeX, at.mNodeY + offset, u8(std::clamp(mFade * 1600.0f, 0.0f, 255.0f)),
                       split ? 0.8f : 1.0f);
}

void uIdSaving00::draw(cTrans* context) {
  uIdBase::draw(context);
  if (!mWillWrite || (cockpit::statusFlags() & kSavingNoDraw) || mShownLetters <= 0) return;
  const bool split = mViewKind != 0;
  const SavingPlace& at = kSavingPlaces[placeIndex()];
  s32 offset = mSystem ? -40 : 0;
  if (cockpit::gameMode() == cGameSys::kModeVersus) offset -= 40;
  const s32 size = split ? 32 : 40;
  const Colour white{255, 255, 255, u8(std::clamp(mFade * 2550.0f, 0.0f, 255.0f))};
  const s32 n = kMessageBase + mVariant;
  mDirectText = 1;
  if (mSlot) {
    // The right side ends at its x whatever the message's length.
    const s32 width = getMessageWidth(size, n, -1);
    drawMessage(size, at.mTextX - width, at.mTextY + offset, &white, n, kSavingLayer, mShownLetters);
  } else {
    drawMessage(size, at.mTextX, at.mTextY + offset, &white, n, kSavingLayer, mShownLetters);
  }
  mDirectText = 0;
}

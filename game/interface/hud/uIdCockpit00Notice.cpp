// The HUD's button-guide notice, its timer, the aiming marker and the
// backdrop behind the file window.
#include <algorithm>
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdCockpit00Nodes.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"

using cockpit::node;

namespace {

// Keeps four small HUD elements going: the timer, the button-guide notice, the aiming marker and a
// backdrop. Outside calls such as setTime, showNotice or requestAim only record what is wanted;
// the step methods advance that state, and the compose methods turn it into node settings. An aim
// request lasts for one step, so it must be repeated for as long as the marker is to stay.
// stepAimEdge has to run before composeAim, which reads the on and changed flags it leaves.
constexpr f32 kTimeMax = 5940.0f;  // 99 minutes
constexpr s32 kNoticeNum = 32;
constexpr u32 kNoticePadBase = 728, kNoticeKeyBase = 800;
// Messages are measured at this size and the result is scaled to the glyph size drawn. A width of
// 350 becomes 320 in a single view (32 / 35) and 280 in a split one (28 / 35).
constexpr f32 kNoticeMeasure = 35.0f;
constexpr f32 kNoticeGlyph[2] = {32.0f, 28.0f};
// The first number of each pair is the box's left edge on side 0, the second its right edge on
// side 1, from which layoutNotice subtracts the box width.
constexpr f32 kNoticeBoxX[2][2] = {{128.0f, 1152.0f}, {8.0f, 792.0f}};  // single, split; side 0, side 1
constexpr u32 kNoticeRgb = 0xC8C8C8;
constexpr s32 kNoticeLayer = 191;
constexpr u32 kNoticeClearFlags = 0x600;
constexpr u32 kTimerHideSystem = 0x70000000u, kTimerHideStatus = 0x8000;
constexpr s32 kNoticeNull = node("null_tutorial");
constexpr s32 kNoticeParts[3] = {node("tutorial_01"), node("tutorial_02"), node("tutorial_03")};
// timeDigits yields 0 to 9, and composeTime adds the digit to this index to find the glyph.
constexpr s32 kCountGlyph0 = node("count_00");
constexpr s32 kCountPlaces[6] = {node("count00"), node("count01"), node("count02"),
                                 node("count03"), node("count04"), node("count05")};
constexpr s32 kCommas[2] = {node("comma01"), node("comma02")};
constexpr s32 kAimNode = node("aim");
// Order matters to composeAim: pairs 0 and 2 move left, 1 and 3 right, pairs 0 and 1 up, 2 and 3
// down.
constexpr s32 kAimCorners[4][2] = {{node("aim1"), node("aim2")},
                                   {node("aim3"), node("aim4")},
                                   {node("aim5"), node("aim6")},
                                   {node("aim7"), node("aim8")}};
constexpr u32 kAimColour[3] = {0xFF80FF80u, 0xFFFF5C5Cu, 0xFFA0A0A0u};
constexpr s32 kBackdrop = node("file00");
constexpr s32 kHalfStateReady = 1, kHalfStateDying = 3;

// The six spread values (per second): grow acceleration, start and top
// speed, shrink acceleration, start and top speed. The parameter tables
// keep no aiming rows yet; these make a marker open in about a fifth of a
// second and close in about half a second.
struct AimSpreadParams {
  // All six are positive sizes; stepAimSpread applies the sign when the marker shrinks, and
  // multiplies mGrow by 6 for a fast opening.
  f32 mGrow, mGrowStart, mGrowTop, mShrink, mShrinkStart, mShrinkTop;
};
constexpr AimSpreadParams kAimSpread = {40.0f, 4.0f, 12.0f, 10.0f, 1.0f, 4.0f};

// A missing sprite counts as width 0, so layoutNotice can still place the remaining parts.
s32 noticeWidthOf(const cSprite* s) { return s ? s->mSprRect.right - s->mSprRect.left : 0; }

}  // namespace

// ---- The notice-suppress word of the live user's options: the first of the
// two on/off words of the options (0 without the information system).
namespace cockpit {
u32 noticeSuppress() {
  const sInfoMan* info = sInfoMan::get();
  return info ? u32(info->getSettingWord(sInfoMan::kSwitchA)) : 0;
}
}  // namespace cockpit

// ---- Timer

void uIdCockpit00::setTime(f32 seconds) {
  // The upper limit keeps the minutes at two digits, as there are only two places for them.
  mTime = std::clamp(seconds, 0.0f, kTimeMax);
  mTimeOn = 1;
}

void uIdCockpit00::hideTime() { mTimeOn = 0; }

void uIdCockpit00::showCountdown(f32 seconds) {
  setTime(seconds);
  mEventDisplay = 1;
}

void uIdCockpit00::clearEventDisplay() {
  mEventDisplay = 0;
  hideTime();
}

void uIdCockpit00::timeDigits(f32 t, s32 out[6]) {
  t = std::clamp(t, 0.0f, kTimeMax);
  const s32 whole = s32(t);
  // Conversions cut off and do not round. For 83.5 seconds whole is 83, so m is 1, s is 23 and h
  // is 8350 % 100 = 50, giving the digits 0 1 2 3 5 0.
  const s32 h = s32(t * 100.0f) % 100, s = whole % 60, m = whole / 60 % 100;
  const s32 digits[6] = {m / 10, m % 10, s / 10, s % 10, h / 10, h % 10};
  std::copy(digits, digits + 6, out);
}

void uIdCockpit00::composeTime() {
  if (!mTimeOn || (cockpit::systemFlags() & kTimerHideSystem) || (cockpit::statusFlags() & kTimerHideStatus)) return;
  // In scene state 0 only the view with index 0 shows the timer; in the other states each view
  // composes its own.
  if (cockpit::sceneState() == 0 && mViewIndex != 0) return;
  for (s32 n : kCommas) setNodeDisp(n, true);
  s32 digits[6];
  timeDigits(mTime, digits);
  for (s32 k = 0; k < 6; ++k) {
    copyImage(kCountPlaces[k], getNode(kCountGlyph0 + digits[k]));
    setNodeDisp(kCountPlaces[k], true);
  }
}

// ---- Button-guide notice

u32 uIdCockpit00::noticeMessage(s32 n) const {
  const sNoxPad* pad = sNoxPad::get();
  if (pad && pad->getInputKind() != sNoxPad::kInputKeyboardMouse) {
    const cGameSys* game = cockpit::gameSys();
    const s32 type = game ? game->getControlType(mPlayerSlot) : 0;
    // Each notice has four consecutive pad messages, one per control type: notice 5 with type 2 is
    // 728 + 20 + 2 = 750. With keyboard and mouse it is simply 805.
    return u32(n) * 4 + u32(type) + kNoticePadBase;
  }
  return u32(n) + kNoticeKeyBase;
}

void uIdCockpit00::showNotice(s32 n, f32 seconds) {
  if (cockpit::noticeSuppress() != 0 || n < 0 || n >= kNoticeNum) return;
  // The duration is kept in frames at 30 a second, because stepNotice subtracts the frame delta: 5
  // seconds become 150.
  mNoticeDuration = seconds * 30.0f;
  mNoticeStep = 1;
  mNoticeAlpha = 0;
  mNoticeWidth = 0;
  mNoticeShown = 1;
  mNoticeNo = n;
  // The box is laid out at once, so it has its place before the first step; a second call while a
  // notice is up starts the opening again.
  layoutNotice();
}

void uIdCockpit00::hideButtonGuide() {
  mNoticeShown = 0;
  mNoticeStep = 0;
  mNoticeDuration = mNoticeAlpha = mNoticeWidth = 0;
}

// The box: left cap, a middle as wide as the message at the glyph size, the
// right cap; placed by side at the view's edge.
void uIdCockpit00::layoutNotice() {
  const bool split = cockpit::sceneState() != 0;
  const f32 c = kNoticeGlyph[split];
  f32 w = 0;
  if (sMessage* messages = sMessage::get()) {
    sMessage::Rect extent;
    messages->measureMessage(0, noticeMessage(mNoticeNo), &extent, 0, kNoticeMeasure, kNoticeMeasure, -1);
    // Without the message system the width stays 0 and the two caps meet.
    w = extent.w * c / kNoticeMeasure;
  }
  cSprite* left = getNode(kNoticeParts[0]);
  cSprite* middle = getNode(kNoticeParts[1]);
  cSprite* right = getNode(kNoticeParts[2]);
  const f32 d0 = f32(noticeWidthOf(left));
  if (left) left->mPos.x = 0;
  if (middle) {
    middle->mSprRect.right = middle->mSprRect.left + s32(w);
    middle->mPos.x = d0;
  }
  if (right) right->mPos.x = d0 + w;
  const f32 total = d0 + w + f32(noticeWidthOf(right));
  const s32 side = mRightSide ? 1 : 0;
  // With a total of 400 in a single view the box starts at 128 on side 0 and at 1152 - 400 = 752
  // on side 1.
  const f32 x = side ? kNoticeBoxX[split][1] - total : kNoticeBoxX[split][0];
  if (cSprite* box = getNode(kNoticeNull)) box->mPos.x = x;
}

void uIdCockpit00::stepNotice() {
  const uPlayer* player = mpPlayer.get();
  if ((cockpit::statusFlags() & kNoticeClearFlags) || cockpit::isPlayerStopped(mPlayerSlot) ||
      (player && player->isEventActionRunning())) {
    hideButtonGuide();
    return;
  }
  if (isLayoutChanged()) {
    hideButtonGuide();
    return;
  }
  const f32 delta = cockpit::deltaFrame();
  // Step 1 widens the box, step 2 fades the text in, step 3 waits. With a delta of 1 the first two
  // take about 10 and 5 frames, and the duration only starts to run after them.
  switch (mNoticeStep) {
    case 1:
      mNoticeWidth += delta * 0.1f;
      if (mNoticeWidth >= 1.0f) {
        mNoticeWidth = 1.0f;
        mNoticeStep = 2;
      }
      break;
    case 2:
      mNoticeAlpha += delta * 0.2f;
      if (mNoticeAlpha >= 1.0f) {
        mNoticeAlpha = 1.0f;
        mNoticeStep = 3;
      }
      break;
    case 3:
      mNoticeDuration -= delta;
      if (mNoticeDuration < 0.0f) {
        mNoticeShown = 0;
        mNoticeStep = 0;
        mNoticeAlpha = 0;
      }
      break;
    default: break;
  }
  // Laid out anew on each step because noticeMessage follows the input device: a switch from pad
  // to keyboard changes the text and so the width.
  if (mNoticeShown) layoutNotice();
}

void uIdCockpit00::composeNotice() {
  if (!mNoticeShown) return;
  if (cSprite* box = getNode(kNoticeNull)) box->mScale.x = mNoticeWidth;
  setNodeDisp(kNoticeNull, true);
  for (s32 n : kNoticeParts) setNodeDisp(n, true);
}

void uIdCockpit00::drawNoticeText(cTrans* context) {
  const f32 a = mNoticeAlpha * 255.0f;
  sMessage* messages = sMessage::get();
  const cSprite* box = getNode(kNoticeNull);
  // During step 1 the alpha is still 0, so the text stays away until the box is fully open.
  if (!mNoticeShown || a < 1.0f || !messages || !box) return;
  const bool split = cockpit::sceneState() != 0;
  const f32 c = kNoticeGlyph[split], s = split ? 0.8f : 1.0f;
  const u32 colour = u32(std::min(a, 255.0f)) << 24 | kNoticeRgb;
  // Packs the view index into the upper four bits and the view number into the lower four.
  const u8 anchor = u8(mViewIndex * 16 + mViewNo);
  messages->drawMessageParamTo(context, this, 0, noticeMessage(mNoticeNo), box->mPos.x + 8.0f * s,
                               box->mPos.y + 20.0f * s - c / 2.0f, 0, colour, c, c, anchor, -1.0f, -1.0f,
                               kNoticeLayer);
}

// ---- Aiming marker

void uIdCockpit00::requestAim(u8 kind) {
  mAimRequest = 1;
  mAimKind = kind;
}

void uIdCockpit00::setAimSpread(f32 target, f32 hold, u8 fast) {
  mSpreadTarget = target;
  mSpreadHold = hold;
  mSpreadFast = fast;
}

void uIdCockpit00::stepAimEdge() {
  const s32 state = mHalfState[0];
  // The half state comes from updatePlug; 1 to 3, that is ready, help and dying, keep the marker
  // off even when it is requested.
  mAimOn = mAimRequest && mShown && !(state >= kHalfStateReady && state <= kHalfStateDying);
  mAimRequest = 0;
  // Set on the step the marker appears and on the one it goes; composeAim then jumps to the new
  // place without easing.
  mAimChanged = mAimOn != mAimPrev;
  mAimPrev = mAimOn;
}

// A world point in layout space through the view's camera; false when it
// cannot be projected (no camera, no back buffer, behind the eye).
bool uIdCockpit00::projectAimPoint(const ZeVector3& p, f32* x, f32* y) const {
  sNoxCamera* cameras = sNoxCamera::get();
  return cameras && mViewIndex >= 0 && projectAimPoint(cameras->getViewportCamera(u32(mViewIndex)), p, x, y);
}

bool uIdCockpit00::projectAimPoint(uCamera* camera, const ZeVector3& p, f32* x, f32* y) const {
  sNoxCamera* cameras = sNoxCamera::get();
  const sRender* render = sRender::get();
  if (!cameras || !render || mViewIndex < 0) return false;
  const sCamera::Viewport* viewport = cameras->getViewport(u32(mViewIndex));
  const f32 bw = f32(render->mBackBufferSize.mWidth), bh = f32(render->mBackBufferSize.mHeight);
  if (!camera || !viewport || bw <= 0.0f || bh <= 0.0f) return false;
  ZeMatrix view, projection;
  camera->getViewMatrix(&view);
  camera->getProjectionMatrix(&projection);
  const ZeMatrix m = view * projection;
  const f32 cx = p.x * m[0].x + p.y * m[1].x + p.z * m[2].x + m[3].x;
  const f32 cy = p.x * m[0].y + p.y * m[1].y + p.z * m[2].y + m[3].y;
  const f32 cw = p.x * m[0].w + p.y * m[1].w + p.z * m[2].w + m[3].w;
  // Written as a negated test so that a NaN is refused too, and so the division below never meets
  // 0.
  if (!(cw > 0.0f)) return false;
  const f32 sx = cx / cw, sy = cy / cw;
  const f32 vw = f32(viewport->mRegion.right - viewport->mRegion.left);
  const f32 vh = f32(viewport->mRegion.bottom - viewport->mRegion.top);
  // Corrects the height for back buffers that are not 16:9. At 1024 x 768 k is about 1.333, and a
  // full-height view's centre still gives 0.5 * k - (k - 1) / 2 = 0.5, so y is 360.
  const f32 k = 1.7777778f / (bw / bh);
  *x = f32(s32((sx + 1.0f) / 2.0f * vw / bw * 1280.0f));
  *y = f32(s32((((1.0f - sy) / 2.0f * vh) * k / bh - (k - 1.0f) / 2.0f) * 720.0f));
  return true;
}

void uIdCockpit00::stepAimSpread() {
  if (!mAimOn || (mAimKind != 2 && mAimKind != 3)) {
    // Only kinds 2 and 3 spread. Resetting both values here makes the next opening start from the
    // closed marker.
    mSpread = mSpreadTarget = 1.0f;
    mSpreadSpeed = 0;
    return;
  }
  const f32 dt = cockpit::deltaSec();
  const AimSpreadParams& p = kAimSpread;
  if (mSpreadTarget > mSpread) {
    const f32 g = mSpreadFast ? p.mGrow * 6.0f : p.mGrow;
    // Also drops a negative speed left over from shrinking, so that growth starts forwards.
    mSpreadSpeed = std::max(mSpreadSpeed, p.mGrowStart);
    // With dt 0.05 from spread 1.0 at speed 4 this adds 0.05 + 0.2 and reaches 1.25; the speed
    // then becomes 6. The target caps the move.
    mSpread = std::min(mSpread + dt * dt * g / 2.0f + dt * mSpreadSpeed, mSpreadTarget);
    mSpreadSpeed = std::min(mSpreadSpeed + g * dt, p.mGrowTop);
  } else if (mSpreadTarget < mSpread) {
    mSpreadSpeed = std::min(mSpreadSpeed, -p.mShrinkStart);
    mSpread = std::max(mSpread + dt * mSpreadSpeed - dt * dt * p.mShrink / 2.0f, mSpreadTarget);
    mSpreadSpeed = std::max(mSpreadSpeed - p.mShrink * dt, -p.mShrinkTop);
  }
  mSpreadHold -= dt;
  if (mSpreadHold <= 0.0f) mSpreadTarget = 1.0f;
}

void uIdCockpit00::composeAim() {
  // Runs before any return below, so the spread is also reset while the marker is off.
  stepAimSpread();
  const bool split = cockpit::sceneState() != 0;
  f32 x = split ? 400.0f : 640.0f, y = split ? 180.0f : 360.0f;
  const bool projected = mAimKind == 1 || mAimKind == 3;
  const bool given = mAimPointsGiven != 0;
  mAimPointsGiven = 0;
  // A projected kind needs a point given since the last call; without one, or if it cannot be
  // projected, nothing is shown and the old position is kept.
  if (projected && (!given || !projectAimPoint(mAimKind == 1 ? mAimPointA : mAimPointB, &x, &y))) return;
  if (mAimChanged || !projected) {
    mAimPos[0] = x;
    mAimPos[1] = y;
  } else {
    const f32 a = mAimSmooth[mAimKind == 3 ? 1 : 0];
    const f32 target[2] = {x, y};
    // Moves a part of the way, and only for gaps above one unit: with a at 0.25, 100 goes to 110
    // for a target of 140.
    for (s32 i = 0; i < 2; ++i)
      if (std::fabs(target[i] - mAimPos[i]) > 1.0f) mAimPos[i] = mAimPos[i] * (1.0f - a) + target[i] * a;
  }
  if (!mAimOn) return;
  if (mAimKind == 2 || mAimKind == 3) {
    const f32 u = (mSpread - 1.0f) * 15.0f;
    const u32 colour = kAimColour[mAimColour == 1 ? 0 : mAimColour == 2 ? 1 : 2];
    for (s32 i = 0; i < 4; ++i)
      for (s32 n : kAimCorners[i]) {
        placeNode(n, i % 2 == 0 ? mAimPos[0] - u : mAimPos[0] + u, i < 2 ? mAimPos[1] - u : mAimPos[1] + u,
                  mAimKind == 3 ? 1.5f : 1.0f);
        setNodeColorAlpha(n, colour & 0xFFFFFF, f32(colour >> 24));
        setNodeDisp(n, true);
      }
    return;
  }
  placeNode(kAimNode, mAimPos[0], mAimPos[1], 0.0f);
  setNodeDisp(kAimNode, true);
}

// ---- Backdrop

void uIdCockpit00::requestBackdrop() { mBackdropRequest = 1; }

void uIdCockpit00::stepBackdrop() {
  // Returning here leaves a request pending until the player is stopped.
  if (!cockpit::isPlayerStopped(mPlayerSlot)) return;
  const sMessage* messages = sMessage::get();
  if (cockpit::isPlayer(mpPlayer.get()) && !mBackdropRequest && messages)
    mBackdropRequest = messages->isFileWindowShown(mPlayerSlot) ? 1 : 0;
  if (mBackdropRequest) setNodeDisp(kBackdrop, true);
  mBackdropRequest = 0;
}

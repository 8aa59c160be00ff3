// The view layouts of the camera system: the layout machine that turns the
// session's scene state and per-view player words into viewports, the
// default and watch layouts, the screen area and the render scale mode that
// goes with a layout.
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "render/device/sRender.h"

namespace {
using Viewport = sCamera::Viewport;

// May be null; the layouts then act as if the session were in state 0 with no player in any view.
cGameSys* layoutSession() { return sInfoMan::env().mpGameSys; }

// One row per scene state 1-7; row 0 is every other state. Modes are the
// engine's screen divisions (Viewport::Mode); a layout with a region
// places it after the modes are set.
struct LayoutRow {
  // Also the number of leading mMode entries in use: layOutViews stops at this count, so the
  // entries a row leaves out are never read.
  s32 mViewCount;
  u8 mMode[sNoxCamera::kKeyNum];
  s32 mScaleMode;
  bool mbEndsChange;  // the layout clears the main status's layout bit
};
constexpr LayoutRow kLayouts[8] = {
    {1, {Viewport::kModeBase}, 0, true},
    {2, {Viewport::kModeUser, Viewport::kModeUser}, 2, false},
    {2, {Viewport::kModeLeft, Viewport::kModeRight}, 0, false},
    {3, {Viewport::kModeTop, Viewport::kModeBottomLeft, Viewport::kModeBottomRight}, 2, false},
    {4,
     {Viewport::kModeTopLeft, Viewport::kModeTopRight, Viewport::kModeBottomLeft, Viewport::kModeBottomRight},
     2,
     false},
    {2, {Viewport::kModeUser, Viewport::kModeUser}, 2, false},
    {2, {Viewport::kModeBase, Viewport::kModeUser}, 0, false},
    {1, {Viewport::kModeUser}, 0, true},
};
// States outside 1 to 7, such as -1 or 8, take row 0, so the index cannot leave the table.
const LayoutRow& layoutOf(s32 state) { return kLayouts[state >= 1 && state <= 7 ? state : 0]; }

// The two halves of layout 1 in the 1280 x 720 design space.
constexpr s32 kStackedHalves[2][4] = {{136, 0, 936, 360}, {344, 360, 1144, 720}};
// The letter-box band of layout 7: 2.35:1 on a 16:9 frame.
constexpr f32 kBandTop = 0.12222222f;
// The two edges mirror each other around the middle: on 1280 x 720 they lie near 88 and 632, a
// band 544 high, and 1280 / 544 is about 2.35.
constexpr f32 kBandBottom = 0.87777776f;
constexpr f32 kWideAspect = 0.5625f;  // 9 / 16

void setStatusBit(u32 bit, bool on) {
  cNoxMainState* state = cNoxMainState::get();
  if (!state) return;
  if (on)
    state->setStatusFlag(bit);
  else
    state->clearStatusFlag(bit);
}
bool hasStatusBit(u32 bit) {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStatusFlag() & bit);
}

// Every enemy shows its cheaper view set-up while the screen is split.
void tellEnemiesOfSplit() {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(sEnemy::kMoveLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (uEnemy* enemy = unit->castTo<uEnemy>()) enemy->setViewNoOnce(1);
}
}  // namespace

void sNoxCamera::setLayoutRequest(u32 value, bool force) {
  if (!mWatchCamera || force) mChangeViewport = value;
}

// An explicit request counts even during a watch layout, but a watch layout hides differences in
// the session. Otherwise the session is compared with what the last layout recorded, so slot 1
// going from -1 to 1 is a change.
bool sNoxCamera::hasLayoutChange() const {
  if (mChangeViewport) return true;
  if (mWatchCamera) return false;
  const cGameSys* game = layoutSession();
  if (!game) return false;
  if (game->getSceneState() != mSeenSceneState) return true;
  for (u32 i = 0; i < kKeyNum; ++i)
    if (game->getSlotState(s32(i)) != mViewKey[i]) return true;
  return false;
}

// Code that needs the new layout at once calls this twice in a row, as popViewState and
// setLayoutScene do; with no change pending both calls return early.
void sNoxCamera::updateViewLayout() {
  Lock guard = lock();
  if (mLayoutStep == 0) {
    // The change is noticed here and laid out on the next call, so that
    // everything the caller changes in between is seen together.
    if (!hasLayoutChange()) return;
    setStatusBit(kStatusLayout, true);
    mLayoutStep = 1;
    return;
  }
  const cGameSys* game = layoutSession();
  const s32 state = game ? game->getSceneState() : 0;
  // The order matters: the reset empties views that a larger layout had filled, and layout 1
  // scales its regions by the screen area. resetScreenArea also schedules scale mode 0, which
  // layOutViews must then replace with the row's mode.
  resetViewports();
  resetScreenArea();
  layOutViews(state);
  // This state and the keys below are what hasLayoutChange compares with; left stale, they would
  // start a new layout again and again.
  mSeenSceneState = state;
  sPlayer* players = sPlayer::get();
  for (u32 i = 0; i < kKeyNum; ++i) {
    mViewKey[i] = game ? game->getSlotState(s32(i)) : -1;
    uPlayer* player = players && mViewKey[i] >= 0 ? players->getPlayer(mViewKey[i]) : nullptr;
    if (player && player->mPlayerNo < kKeyNum) player->setSplitKind(mSplitKind[player->mPlayerNo]);
  }
  // Outside state 7 the scope is only switched off, not killed. In state 7 layOutViews has just
  // made it if it was missing, so it is already there to switch on.
  if (cUnit* scope = mCinemaScope.get()) {
    const bool on = state == 7;
    scope->setMove(on);
    scope->setDraw(on);
  }
  if (mViewCount > 1) tellEnemiesOfSplit();
  // Read after layOutViews, so rows with mbEndsChange have already cleared the bit and ask for no
  // reset here.
  if (hasStatusBit(kStatusLayout))
    if (sObjModel* objects = sObjModel::get()) objects->getLotSelector().mbResetRequest = true;
  mLayoutStep = 0;
  mChangeViewport = 0;
}

void sNoxCamera::layOutViews(s32 state) {
  const LayoutRow& row = layoutOf(state);
  mViewCount = row.mViewCount;
  for (s32 i = 0; i < s32(kKeyNum); ++i) mViewList[i] = i;
  for (s32 i = 0; i < row.mViewCount; ++i) setViewPlayerCamera(u32(i), row.mMode[i]);
  ZeRect screen;
  getScreenRect(&screen);
  const s32 c = screen.top + screen.bottom;
  const s32 midX = (screen.left + screen.right) / 2;
  switch (state) {
    case 1:
      for (u32 i = 0; i < 2; ++i) {
        const s32* r = kStackedHalves[i];
        // Both halves are 800 x 360 in design space, the upper one 136 from the left edge and the
        // lower one 136 from the right.
        setViewRegion(i, scaleDesignRect(r[0], r[1], r[2], r[3]));
      }
      break;
    case 5:
      // Each view gets half the width and the middle half of the height. On 1920 x 1080, c is 1080
      // and midX 960, so view 0 becomes (0, 270) to (960, 810).
      setViewRegion(0, ZeRect{0, c / 4, midX, c / 2 + c / 4});
      setViewRegion(1, ZeRect{midX, c / 4, screen.right, c / 2 + c / 4});
      break;
    case 6: {
      // A picture-in-picture view in the top right, drawn after the main one.
      const s32 span = screen.left + screen.right;
      mViewport[0].mSceneNo = 6;
      mViewport[1].mSceneNo = 7;
      // A quarter of the screen in each direction, with small margins: on 1920 x 1080 it runs from
      // (1392, 49) to (1872, 319), which is 480 x 270.
      setViewRegion(1, ZeRect{screen.right - span / 4 - span / 40, c / 22, screen.right - span / 40, c / 22 + c / 4});
      break;
    }
    case 7: {
      const sRender* render = sRender::get();
      ZeRect band;
      if (render && computeCinemaBand(render->mBackBufferSize.mWidth, render->mBackBufferSize.mHeight, &band))
        setViewRegion(0, band);
      else
        setViewRegion(0, mViewport[0].mRegion);
      makeCinemaScope();
      break;
    }
    default:
      break;
  }
  scheduleScaleMode(row.mScaleMode);
  if (row.mbEndsChange) setStatusBit(kStatusLayout, false);
}

bool sNoxCamera::computeCinemaBand(s32 w, s32 h, ZeRect* out) {
  if (w <= 0 || h <= 0) return false;
  // The band's aspect needs the fraction: W / H is a floating-point ratio.
  const f32 height = f32(h);
  // e is the height of a 16:9 frame of full width, relative to the real height, and f centres that
  // frame. On 1280 x 960, e is 0.75 and f is -0.125, which puts the band at about 208 to 752,
  // still 544 high.
  const f32 e = f32(w) / height * kWideAspect;
  const f32 f = (e - 1.0f) * 0.5f;
  *out = ZeRect{0, s32((e * kBandTop - f) * height), w, s32((e * kBandBottom - f) * height)};
  return true;
}

ZeRect sNoxCamera::scaleDesignRect(s32 left, s32 top, s32 right, s32 bottom) const {
  const s32 w = mScreenArea.right - mScreenArea.left;
  const s32 h = mScreenArea.bottom - mScreenArea.top;
  // Multiplying before dividing keeps the integer result exact to the pixel: with an area 1920
  // wide, 136 becomes 136 * 1920 / 1280 = 204.
  return ZeRect{left * w / kDesignWidth, top * h / kDesignHeight, right * w / kDesignWidth,
                bottom * h / kDesignHeight};
}

void sNoxCamera::resetViewLayout() {
  if (mWatchCamera) {
    applyWatchLayout();
    return;
  }
  if (mFocusActive) return;
  cGameSys* game = layoutSession();
  if (!game) return;
  // Two set flags give players 0 and 1 the stacked halves of layout 1; any other count gives one
  // view to the first local slot and empties slot 1.
  if (game->countSetLowFlags() == 2) {
    game->setSceneState(1, true);
    game->setSlotState(0, 0);
    game->setSlotState(1, 1);
  } else {
    game->setSceneState(0, true);
    game->setSlotState(0, game->findFirstLocalSlot());
    game->setSlotState(1, -1);
  }
  setLayoutRequest(1, false);
}

void sNoxCamera::applyWatchLayout() {
  cGameSys* game = layoutSession();
  switch (mWatchCamera) {
    case 0: {
      // No endless recursion: resetViewLayout comes back here only while mWatchCamera is not 0.
      resetViewLayout();
      return;
    }
    case 1:
    case 2:
      if (game) {
        game->setSceneState(0, true);
        // Watch value 1 shows player 0 and value 2 shows player 1; value 3 below shows both.
        game->setSlotState(0, s32(mWatchCamera) - 1);
      }
      break;
    case 3:
      if (game) {
        game->setSceneState(1, true);
        game->setSlotState(0, 0);
        game->setSlotState(1, 1);
      }
      break;
    default:
      break;
  }
  // Written directly, because setLayoutRequest without force refuses while a watch layout is set.
  mChangeViewport = 1;
}

void sNoxCamera::computeScreenArea(const ZeRect& source, const ZeRect& design) {
  const s32 W = source.right - source.left, H = source.bottom - source.top;
  const s32 w = design.right - design.left, h = design.bottom - design.top;
  // An empty source or design leaves the previous area in place and also keeps the divisions below
  // from dividing by zero.
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return;
  s32 width = W, height = H;
  if (s64(H) * w < s64(W) * h)
    width = s32(s64(H) * w / h);
  else
    height = s32(s64(W) * h / w);
  const s32 left = source.left + (W - width) / 2, top = source.top + (H - height) / 2;
  mScreenArea = ZeRect{left, top, left + width, top + height};
}

void sNoxCamera::resetScreenArea() {
  if (const sRender* render = sRender::get()) {
    const ZeRect back{0, 0, render->mBackBufferSize.mWidth, render->mBackBufferSize.mHeight};
    computeScreenArea(back, ZeRect{0, 0, kDesignWidth, kDesignHeight});
  }
  scheduleScaleMode(0);
}

void sNoxCamera::stepScaleMode() {
  if (!mScaleModePending) {
    mScaleModeCount = 0;
    return;
  }
  // With mDelayFrame 3, two calls only count and the third applies the mode; 0 and 1 both apply it
  // on the first. Scheduling again during the wait replaces the value but does not restart the
  // count.
  if (u32(++mScaleModeCount) < mDelayFrame) return;
  if (sRender* render = sRender::get()) render->setScaleMode(u32(mScaleModeValue));
  mScaleModePending = 0;
  mScaleModeCount = 0;
}

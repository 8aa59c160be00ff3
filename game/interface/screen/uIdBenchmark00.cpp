// The benchmark overlay and the texts both benchmark screens share.
#include "game/interface/screen/uIdBenchmark00.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/app/sMain.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "input/sKeyboard.h"
#include "platform/gpu/GlDevice.h"
#include "render/device/sRender.h"

// Shows the machine and the progress over a running benchmark. init seeds mProgress with the
// frames of the parts that came before the current stage, move adds the frame steps to it and draw
// turns it into a percentage. isShowing decides whether the logo and the panel appear at all,
// while the flag that Space flips lives in the benchmark system and holds back the panel and its
// texts but not the logo.
UID_DEFINE_SCREEN(uIdBenchmark00, uIdBase)

namespace {

constexpr uIdBase::Colour kBenchWhite{255, 255, 255, 255};
constexpr uIdBase::Colour kBenchPanel{0, 0, 0, 255};
constexpr s32 kBenchFpsRight = 198, kBenchFpsY = 505, kBenchFpsSize = 45, kBenchFpsLabelX = 203;
constexpr s32 kBenchLineX = 113, kBenchLineY = 555, kBenchLineStep = 21, kBenchLineSize = 21;
constexpr s32 kBenchBackX = 640, kBenchBackY = 656, kBenchBackSize = 35;
constexpr s32 kBenchProgressRight = 90, kBenchProgressY = 50, kBenchProgressSize = 20;
// The progress runs a little past the frames of the parts before it shows 100.
constexpr f32 kBenchProgressSlack = 50.0f;
// In these two area states isShowing keeps the overlay off while mStart is set.
constexpr u8 kBenchAreaIdle[2] = {aGame::kStateStageWait, aGame::kStateMatchIntro};
constexpr u32 kBenchHdrWide = 3;

// Bounded by the buffer: a long name is cut, never run past its end.
void copyBenchText(char* out, u32 size, const char* text) {
  // One byte is kept for the terminator, so size must be at least 1. A null text gives an empty
  // string.
  const size_t n = text ? std::min<size_t>(std::strlen(text), size - 1) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

// ---- The shared texts

void uIdBenchTexts::formatMode(char* out, u32 size, const char* resolution, u32 formatIndex) {
  // A missing resolution and an index of 5 or more both become empty text, which gives "x32bit
  // ()".
  const char* format = formatIndex < 5 ? kFormatNames[formatIndex] : "";
  std::snprintf(out, size, "%sx%dbit (%s)", resolution ? resolution : "", formatIndex == kBenchHdrWide ? 64 : 32,
                format);
}

void uIdBenchTexts::fill() {
  const sMain* main = sMain::get();
  copyBenchText(mProcessor, kTextBytes, main ? main->mCPUName : "");
  sRender* render = sRender::get();
  copyBenchText(mDevice, kTextBytes, render ? render->getDeviceName() : "");
  // The interface the frames are drawn through, as the render layer runs it.
  copyBenchText(mApi, kTextBytes, gpu::glBackendSelected() ? "OpenGL 3.3" : "Null renderer");
  cNoxMainState* state = cNoxMainState::get();
  // The choice is raised to 0 before the cast, as a negative one would turn into a huge index.
  const char* resolution = state ? state->getOptionText(0, u32(std::max(0, state->getOptionChoice(0)))) : nullptr;
  // Dropped here so that the mode line starts with "x" instead of the word.
  if (resolution && std::strcmp(resolution, "Unknown") == 0) resolution = nullptr;
  formatMode(mMode, kTextBytes, resolution, render ? render->getHdrMode() : 0);
}

const char* uIdBenchTexts::line(s32 n) const {
  switch (n) {
    case 0:
      return mProcessor;
    case 1:
      return mDevice;
    case 2:
      return mMode;
    default:
      return mApi;
  }
}

// ---- The overlay

s32 uIdBenchmark00::partsDoneOfStage(s32 stageNo) {
  // Stage 801 gives n = 1, so two parts count as done; the stages outside 800 to 802 give 0.
  const s32 n = stageNo - kFirstPartStage;
  return n >= 0 && n < 3 ? n + 1 : 0;
}

s32 uIdBenchmark00::framesOfParts(u8 variant, s32 parts) {
  // The quick run is one part, so any positive count gives its 2700 frames. totalFrames relies on
  // this when it asks for four.
  if (variant == 1) return parts > 0 ? kQuickFrames : 0;
  s32 frames = 0;
  // Counts above four are held to the table; all four make 13200 frames.
  for (s32 k = 0; k < std::min(parts, 4); ++k) frames += kPartFrames[k];
  return frames;
}

f32 uIdBenchmark00::progressPercent(f32 progress, u8 variant) {
  // The full run divides by 13200 + 50, so frame 13200 reads 99.6 and the cap is reached at 13250.
  return std::min(100.0f, progress * 100.0f / (f32(totalFrames(variant)) + kBenchProgressSlack));
}

void uIdBenchmark00::init() {
  mRegion = cNoxMainState::get() && cNoxMainState::get()->getRegion() != 0 ? 1 : 0;
  // A tree without the layout shows the texts and panel alone.
  if (loadLayout(kSlot, kLayoutPath, kRootPri, kLayoutOptional)) {
    setLayoutPause(true);
    hideAllSprites();
  }
  mTexts.fill();
  if (const cGameSys* game = cockpit::gameSys()) mVariant = game->mBenchmarkKind;
  sInfoMan* info = sInfoMan::get();
  // Stage 802 gives 3 parts and a start of 9600 frames, so the display begins at 72.5 percent. The
  // variant must be known before the frames are summed.
  mPartsDone = partsDoneOfStage(info ? info->getLiveGameInfo().mProgress.mStage : 0);
  mProgress = f32(framesOfParts(mVariant, mPartsDone));
}

bool uIdBenchmark00::isShowing() const {
  if (mStart) {
    const aGame* game = aGame::get();
    // With no area the idle state is assumed, which hides the overlay.
    const u8 state = game ? game->getState() : kBenchAreaIdle[0];
    if (state == kBenchAreaIdle[0] || state == kBenchAreaIdle[1]) return false;
  }
  const sNoxBenchmark* benchmark = sNoxBenchmark::get();
  // The benchmark system must be in its running state and not yet ended, whatever mStart says.
  return benchmark && !benchmark->mEnded && benchmark->getState() == kStateRunning;
}

void uIdBenchmark00::move() {
  if (uIdScreens::runScript(*this)) return;
  // The parts are counted in the main system's frame steps, as the
  // benchmark system counts them.
  const sMain* main = sMain::get();
  // Without a main system each call counts as one whole frame.
  mProgress += main ? main->mDeltaTime : 1.0f;
  sNoxBenchmark* benchmark = sNoxBenchmark::get();
  const sKeyboard* keyboard = sKeyboard::get();
  if (benchmark && keyboard && keyboard->isTrg(kKeySpace)) benchmark->mOverlayHidden ^= 1;
  // Hidden on each step, so the logo goes as soon as isShowing turns false.
  hideAllSprites();
  // The region's product logo stands in the corner while the run measures.
  if (isShowing()) setNodePosAlphaScale(mRegion ? "logo_gw" : "logo_ag", 1018, 565, 255, 1.0f);
}

void uIdBenchmark00::draw(cTrans* context) {
  uIdBase::draw(context);
  const sNoxBenchmark* benchmark = sNoxBenchmark::get();
  if (!isShowing() || !benchmark || benchmark->mOverlayHidden) return;
  // The panel is drawn one layer behind the texts.
  drawRect(kPanelLeft, kPanelTop, kPanelRight - kPanelLeft, kPanelBottom - kPanelTop, &kBenchPanel, kPanelLayer);
  // Set for this overlay's own texts and put back to 0 at the end, so nothing between may return
  // early.
  mDirectText = 1;
  drawMessageCentered(kBenchBackSize, kBenchBackX, kBenchBackY, &kBenchWhite, kMessageBack, kTextLayer);
  const sMain* main = sMain::get();
  char text[32];
  std::snprintf(text, sizeof text, "%1.1f", main ? main->mActualFps : 0.0f);
  localizeDecimalPoint(text, getLanguage());
  drawTextRight(kBenchFpsSize, kBenchFpsRight, kBenchFpsY, &kBenchWhite, text, kTextLayer);
  drawMessage(kBenchFpsSize, kBenchFpsLabelX, kBenchFpsY, &kBenchWhite, kMessageFps, kTextLayer, -1);
  for (s32 n = 0; n < 4; ++n)
    drawText(kBenchLineSize, kBenchLineX, kBenchLineY + kBenchLineStep * n, &kBenchWhite, mTexts.line(n), kTextLayer);
  std::snprintf(text, sizeof text, "%1.1f%%", progressPercent(mProgress, mVariant));
  localizeDecimalPoint(text, getLanguage());
  drawTextRight(kBenchProgressSize, kBenchProgressRight, kBenchProgressY, &kBenchWhite, text, kTextLayer);
  mDirectText = 0;
}

// The benchmark result screen: its figures, graph, routine and texts.
#include "game/interface/screen/uIdBenchEd00.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/cSprite.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sId.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/benchmark/sNoxBenchmark.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sPad.h"
#include "render/device/sRender.h"
#include "resource/sResource.h"

// Presents the figures of a finished benchmark run and waits for a player. init reads the
// averages, samples and part starts from the benchmark system once and turns them into screen
// points, so the screen doesn't follow later changes there. move walks mRno from the caption
// through the fades to the input state and sets the title alpha, the text alpha and mReveal; draw
// reads these and changes none of them. The two end states raise mDone or mTimedOut and keep their
// routine value, so isOver stays true on later frames.
UID_DEFINE_SCREEN(uIdBenchEd00, uIdMenu)

namespace {

constexpr u32 kBenchEdGraphColour = 0xFF84AB28u;  // (132, 171, 40) opaque
constexpr u32 kBenchEdMarkColour = 0x80646464u;   // (100, 100, 100) half
// Either bit in the system flags freezes the input state: the graph's reveal, the buttons and the
// 30 s wait all stand still.
constexpr u32 kBenchEdHoldFlags = 0x100 | 0x400;
constexpr u32 kBenchEdPadDecide = 0x1;
constexpr s32 kBenchEdLayer = uIdBase::getTextLayerOver(uIdBenchEd00::kRootPri);
// The graph's lines stand in front of the screen's texts and sprites.
constexpr s32 kBenchEdGraphLayer = 94;
constexpr s32 kBenchEdLanguageAlt = 6;

const char* const kBenchEdTitleNodes[] = {
    "null_title",   "tbase_00",     "tbase_01",     "benchmark_00", "benchmark_01", "benchmark_02",
    "benchmark_03", "benchmark_04", "benchmark_05", "benchmark_06", "benchmark_07", "benchmark_08",
    "benchmark_13", "benchmark_14", "benchmark_15", "benchmark_16", "mesbase_00",   "mesbase_01",
    "null_average", "base_30",      "base_31",      "base_32",
};
// The row is picked by language and the column by grade, so the column order must match gradeOf: 0
// is the best.
const char* const kBenchEdGrades[2][4] = {{"50_s", "50_a", "50_b", "50_c"}, {"50_rs", "50_ra", "50_rb", "50_rc"}};
const char* const kBenchEdBacks[4] = {"haikei_00", "haikei_01", "haikei_02", "haikei_03"};
constexpr s32 kBenchEdGradeComment[4] = {2349, 2350, 2351, 2352};
constexpr s32 kBenchEdPartLabel[4] = {2345, 2346, 2347, 2348};
constexpr s32 kBenchEdPartX[4] = {675, 790, 927, 1064};
constexpr s32 kBenchEdQuickPartX = 881;
constexpr s32 kBenchEdPartY = 333, kBenchEdLabelY = 358, kBenchEdPartSize = 25;
constexpr s32 kBenchEdAverageSize = 47, kBenchEdAverageDx = 47, kBenchEdAverageDy = 23;
constexpr s32 kBenchEdAxisMessage = 2230, kBenchEdAxisRight = 616, kBenchEdAxisY = 266, kBenchEdAxisSize = 25;
constexpr s32 kBenchEdNodeSize = 35, kBenchEdNodeDy = 17;
constexpr s32 kBenchEdLineSize = 25, kBenchEdLineStep = 25, kBenchEdIndent = 25;
constexpr s32 kBenchEdTitleMessage = 2343, kBenchEdAverageMessage = 2344, kBenchEdFpsMessage = 2342;

// Where the texts go when the tree has no result layout: the average and its
// label on the left, the grade comment under them, the machine below.
struct BenchEdPlace {
  // The layout node that gives the place; mX and mY are used when nodePlace can't find it.
  const char* mNode;
  s32 mX, mY;
};
constexpr BenchEdPlace kBenchEdAverage{"pos_03", 360, 300};
constexpr BenchEdPlace kBenchEdComment{"null_text03", 330, 420};
constexpr BenchEdPlace kBenchEdTitle{"null_text00", 640, 120};
constexpr BenchEdPlace kBenchEdLabel{"null_text02", 120, 240};
constexpr BenchEdPlace kBenchEdBack{"null_text05", 640, 680};
constexpr BenchEdPlace kBenchEdFps{"pos_fps", 420, 300};
constexpr BenchEdPlace kBenchEdLines{"null_text01", 120, 500};

// A countdown by frame times ends at its last frame, whatever the float keeps.
constexpr f32 kBenchEdSlack = 1e-4f;

// The timer isn't clamped and may end a little below zero, so a state that counts down must have
// its timer loaded by the state before it.
bool benchEdCountDown(f32& timer, f32 dt) {
  timer -= dt;
  return timer <= kBenchEdSlack;
}

uIdBase::Colour benchEdColour(u32 word) {
  return uIdBase::Colour{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
}

// Clamped before the cast, since a float outside the byte's range has no defined conversion. The
// result is truncated: 0.5 gives 127.
u8 benchEdAlpha(f32 alpha) { return u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f); }

}  // namespace

// ---- Figures

s32 uIdBenchEd00::gradeOf(f32 average) {
  // The floors fall from 90 to 30, so the first one reached is the best grade: 60.0 gives 1 and
  // 59.9 gives 2. An average of 0, as set when there is no benchmark system, gives 3.
  for (s32 g = 0; g < 3; ++g)
    if (average >= kGradeFloor[g]) return g;
  return 3;
}

f32 uIdBenchEd00::graphRange(bool timedRun, u8 variant, s32 samples) {
  // A timed run keeps a fixed scale, so one with fewer samples than the range ends short of the
  // box's right edge.
  if (timedRun) return kTimedRange[variant == 1 ? 1 : 0];
  // At least 1, because buildGraph and buildMarks divide by the range.
  return f32(std::max(samples, 1));
}

s32 uIdBenchEd00::buildGraph(const f32* samples, s32 n, f32 range, Vertex* out) {
  // A line needs two points, and the range is a divisor. The caller must give room for n vertices
  // in out.
  if (!samples || n < 2 || range <= 0.0f) return 0;
  for (s32 i = 0; i < n; ++i) {
    // Rates above 120 are drawn along the top of the box. With a range of 220, sample 110 at 60
    // fps lands at x = 629 + 503 * 110 / 220 = 880.5 and y = 356 - 60 * 160 / 120 = 276.
    const f32 v = std::clamp(samples[i], 0.0f, kGraphTop);
    out[i].mX = kGraphLeft + kGraphWidth * f32(i) / range;
    out[i].mY = kGraphBottom - v * kGraphHeight / kGraphTop;
    out[i].mColour = kBenchEdGraphColour;
  }
  return n;
}

s32 uIdBenchEd00::buildMarks(const s16* starts, u32 count, f32 range, Mark* out) {
  if (!starts || range <= 0.0f) return 0;
  s32 n = 0;
  // The first 0 ends the list, even in first place, and the cap keeps the writes inside mMarks,
  // which has kMarkMax entries.
  for (u32 k = 0; k < std::min(count, kMarkMax) && starts[k] != 0; ++k) {
    // The same mapping as buildGraph, so with the same range a mark stands exactly at its sample:
    // start 55 of 220 gives x = 754.75.
    const f32 x = kGraphLeft + kGraphWidth * f32(starts[k]) / range;
    out[n].mLine[0] = Vertex{x, kMarkTop, kBenchEdMarkColour};
    out[n].mLine[1] = Vertex{x, kMarkBottom, kBenchEdMarkColour};
    // The start is kept as a sample index so that draw can hold the mark back until the reveal has
    // passed it.
    out[n].mFrame = starts[k];
    ++n;
  }
  return n;
}

s32 uIdBenchEd00::breakPoint(const char* text) {
  if (!text || std::strlen(text) < kBreakLength) return -1;
  // The search runs back from index 28 and stops before 0, since a break at 0 would leave the
  // first line empty. Blanks at 10 and 25 give 25, the later one.
  for (s32 i = s32(kBreakLength) - 2; i > 0; --i)
    if (text[i] == ' ') return i;
  // With no usable blank the word itself is cut after 29 characters. The result is both the index
  // of the break and the length of the first line.
  return s32(kBreakLength) - 1;
}

// ---- Life

uIdBenchEd00::~uIdBenchEd00() {
  // The caption unit was given this resource, so it is killed before the screen drops its own
  // reference.
  killScheduler();
  if (mpCaptionResource) mpCaptionResource->release();
  mpCaptionResource = nullptr;
}

void uIdBenchEd00::killScheduler() {
  // The handle may already be empty: kCaptionEnd calls this and the destructor calls it again, and
  // the second call then does nothing but clear the handle.
  if (cUnit* unit = mScheduler.get()) {
    unit->setFix(false);
    unit->kill();
  }
  mScheduler.clear();
}

void uIdBenchEd00::init() {
  uIdMenu::init();
  // A tree without the result layout shows the texts and the graph alone.
  loadLayout(kSlot, uIdBenchmark00::kLayoutPath, kRootPri, kLayoutOptional);
  // The layout is held until kPlayLayout releases it, and its sprites stay hidden until showTexts
  // picks the ones to show.
  setLayoutPause(true);
  hideAllSprites();
  sResource* resources = sResource::get();
  // The reference that comes with the found resource is given back at once if the cast fails, else
  // in the destructor. If nothing is found the pointer stays null and the routine runs on without
  // a caption.
  if (cResource* caption = resources ? resources->getPresentResource(&rLayoutSpr::DTI, kCaptionPath) : nullptr) {
    mpCaptionResource = caption->castTo<rLayoutSpr>();
    if (!mpCaptionResource) caption->release();
  }
  mTexts.fill();
  if (const cGameSys* game = cockpit::gameSys()) mVariant = game->mBenchmarkKind;
  const sNoxBenchmark* benchmark = sNoxBenchmark::get();
  // The variant has to be read before this, as it picks the group for all five averages.
  const u32 group = mVariant == 1 ? 1 : 0;
  // 15 sets the four part bits together; the loop below asks for one at a time with 1, 2, 4 and 8.
  mAverage = benchmark ? benchmark->averageFps(group, 15, 0) : 0.0f;
  for (u32 k = 0; k < 4; ++k) mPartFps[k] = benchmark ? benchmark->averageFps(group, 1u << k, 0) : 0.0f;
  mGrade = gradeOf(mAverage);
  // Both counts stay 0 when there are fewer than two samples, and draw then leaves out the graph
  // and its marks.
  mSampleNum = mMarkNum = 0;
  if (benchmark && benchmark->mSampleCount >= 2) {
    // Capped at 256, the size of mGraph.
    const s32 n = s32(std::min<u32>(benchmark->mSampleCount, kGraphMax));
    // One range serves the graph and the marks; with two different ones the boundaries would stand
    // beside the wrong samples.
    const f32 range = graphRange(benchmark->mTimedRun != 0, mVariant, n);
    mSampleNum = buildGraph(benchmark->mFpsSample, n, range, mGraph);
    mMarkNum = buildMarks(benchmark->mSegmentStart, sNoxBenchmark::kSegmentNum, range, mMarks);
  }
  mReveal = 0;
  mTitleAlpha = mTextAlpha = 0;
  mRno = kCaption;
}

void uIdBenchEd00::move() {
  // When the script call returns true the rest of the frame is left out, the sprite update in
  // showTexts included.
  if (uIdScreens::runScript(*this)) return;
  const f32 dt = cockpit::deltaSec();
  sLayoutSpr* layouts = sLayoutSpr::get();
  switch (mRno) {
    case kCaption:
      if (mpCaptionResource) {
        auto* caption = new uLayoutSpr;
        caption->setResource(mpCaptionResource);
        caption->setFix(true);
        sUnit* units = sUnit::get();
        // A unit that was added belongs to the unit system and is reached through the handle from
        // here on; a refused one is still ours and is deleted.
        if (units && units->addUnit(kCaptionLine, caption))
          mScheduler = caption;
        else
          delete caption;
      }
      if (layouts && hasLayoutSlot()) layouts->applySlotFrame(0.0f, s32(mLayoutSlot));
      setLayoutPause(true);
      mTimer = kFadeSeconds;
      mRno = kTitleIn;
      break;
    case kTitleIn:
      // The countdown runs after this line, so the step is taken off here first. With 0.15 s left
      // and a step of 0.05 s, 0.15 s have passed and the alpha is 0.6.
      mTitleAlpha = std::min(1.0f, (kFadeSeconds - std::max(mTimer - dt, 0.0f)) * 4.0f);
      if (!benchEdCountDown(mTimer, dt)) break;
      // The slack can end the countdown just short of zero, so the full value is set outright.
      mTitleAlpha = 1.0f;
      mTimer = kFadeSeconds;
      mRno = kPlayLayout;
      break;
    case kPlayLayout:
      if (!benchEdCountDown(mTimer, dt)) break;
      setLayoutPause(false);
      mTimer = kCaptionSeconds;
      mRno = kCaptionEnd;
      break;
    case kCaptionEnd:
      if (!benchEdCountDown(mTimer, dt)) break;
      killScheduler();
      mTimer = kFadeSeconds;
      mRno = kTextIn;
      break;
    case kTextIn:
      mTextAlpha = std::min(1.0f, (kFadeSeconds - std::max(mTimer - dt, 0.0f)) * 4.0f);
      if (!benchEdCountDown(mTimer, dt)) break;
      mTextAlpha = 1.0f;
      mTimer = kWaitSeconds;
      if (sId* ids = sId::get()) ids->resetSlots(0, 0);
      mRno = kInput;
      break;
    case kInput: {
      if (cockpit::systemFlags() & kBenchEdHoldFlags) break;
      // The step is scaled by the sample count, so a graph of any length takes one second: 220
      // samples at 0.1 s a frame advance by 22.
      mReveal = std::min(f32(mSampleNum), mReveal + dt * f32(mSampleNum));
      const sPad* pads = sPad::get();
      const sNoxPad* noxPads = sNoxPad::get();
      const bool pressed = (pads && (pads->mPad[0].Trg & kBenchEdPadDecide)) ||
                           (noxPads && noxPads->isKeyboardCancelTrg());
      if (pressed) {
        playSe(kSeLeave);
        if (sId* ids = sId::get()) ids->resetSlots(1, 0);
        mRno = kLeave;
        break;
      }
      // An unattended machine whose window is in the background waits.
      const sRender* render = sRender::get();
      const cNoxMainState* main = cNoxMainState::get();
      // The wait is refilled before the countdown below, so it can't run out while this holds.
      if (render && render->mbFullScreenEnable && main && !main->isWindowActive()) mTimer = kWaitSeconds;
      if (benchEdCountDown(mTimer, dt)) mRno = kTimeOut;
      break;
    }
    case kLeave:
      mDone = 1;
      break;
    case kTimeOut:
      mTimedOut = 1;
      break;
    default:
      break;
  }
  showTexts();
}

// ---- Texts and graph

void uIdBenchEd00::nodePlace(const char* name, s32 fallbackX, s32 fallbackY, s32* x, s32* y) const {
  const cSprite* node = hasLayoutSlot() ? findNode(name) : nullptr;
  if (!node) {
    *x = fallbackX;
    *y = fallbackY;
    return;
  }
  f32 sx = 0, sy = 0;
  // Node positions are relative to their parents, so the chain is summed up to the root. The sum
  // stays in floats and is cut to whole pixels once, at the end.
  for (const cSprite* at = node; at; at = at->getParent()) {
    ZeVector3 pos;
    const ZeVector3* p = at->getPos(&pos);
    sx += p->x;
    sy += p->y;
  }
  *x = s32(sx);
  *y = s32(sy);
}

void uIdBenchEd00::showTexts() {
  if (!hasLayoutSlot()) return;
  // The sprites are hidden and chosen afresh on each call, so one that isn't named below doesn't
  // stay on screen.
  hideAllSprites();
  const u8 title = benchEdAlpha(mTitleAlpha);
  for (const char* name : kBenchEdTitleNodes) showNodeAlpha(name, title);
  const s32 grade = std::clamp(mGrade, 0, 3);
  showNodeAlpha(kBenchEdGrades[getLanguage() == kBenchEdLanguageAlt ? 1 : 0][grade], title);
  showNodeAlpha(kBenchEdBacks[grade], title);
}

void uIdBenchEd00::drawLongText(s32 size, s32 x, s32 y, const Colour* colour, const char* text) {
  const s32 cut = breakPoint(text);
  if (cut < 0) {
    drawText(size, x, y, colour, text, kBenchEdLayer);
    return;
  }
  char head[uIdBenchTexts::kTextBytes];
  // The cut is at most 29, well within the 128 bytes of head.
  std::snprintf(head, sizeof head, "%.*s", cut, text);
  drawText(size, x, y, colour, head, kBenchEdLayer);
  // The blanks at the break are dropped so that the second line starts with a word; after a hard
  // cut there may be none, and the text goes on at the next character.
  const char* rest = text + cut;
  while (*rest == ' ') ++rest;
  drawText(size, x + kBenchEdIndent, y + kBenchEdLineStep, colour, rest, kBenchEdLayer);
}

void uIdBenchEd00::draw(cTrans* context) {
  uIdMenu::draw(context);
  if (mSampleNum >= 2) {
    // The fraction is dropped: at 22.7 the samples 0 to 21 are joined. Below 2 there is no step to
    // draw yet.
    const s32 shown = std::min(mSampleNum, s32(mReveal));
    // Each step of the strip as two thin bars, along at the last sample's
    // height and then up or down to this one's, so the graph reads at any
    // picture size.
    for (s32 i = 1; i < shown; ++i) {
      const Colour c = benchEdColour(mGraph[i].mColour);
      const s32 x0 = s32(mGraph[i - 1].mX), x1 = s32(mGraph[i].mX), last = s32(mGraph[i - 1].mY);
      const s32 y0 = s32(std::min(mGraph[i - 1].mY, mGraph[i].mY)), y1 = s32(std::max(mGraph[i - 1].mY, mGraph[i].mY));
      // Truncated positions can lie one pixel apart, as with 256 samples at 1.96 pixels each, so
      // the bar is kept at least 2 wide.
      drawRect(x0, last, std::max(2, x1 - x0), 2, &c, kBenchEdGraphLayer);
      // Screen y grows downwards, so the bar starts at the smaller y whether the rate rose or
      // fell.
      drawRect(x1, y0, 2, std::max(2, y1 - y0), &c, kBenchEdGraphLayer);
    }
    for (s32 k = 0; k < mMarkNum; ++k) {
      // mReveal ends at the sample count, so a mark at or past the last sample's index plus one is
      // never drawn.
      if (f32(mMarks[k].mFrame) >= mReveal) continue;
      const Colour c = benchEdColour(mMarks[k].mLine[0].mColour);
      drawRect(s32(mMarks[k].mLine[0].mX), s32(mMarks[k].mLine[0].mY), 2,
               s32(mMarks[k].mLine[1].mY - mMarks[k].mLine[0].mY), &c, kBenchEdGraphLayer);
    }
  }
  const Colour white{255, 255, 255, benchEdAlpha(mTextAlpha)};
  // Leaves before mDirectText is set; past this point the function must reach its end to set it
  // back to 0.
  if (!white.a) return;
  mDirectText = 1;
  s32 x = 0, y = 0;
  char text[32];
  nodePlace(kBenchEdAverage.mNode, kBenchEdAverage.mX, kBenchEdAverage.mY, &x, &y);
  std::snprintf(text, sizeof text, "%1.1f", mAverage);
  localizeDecimalPoint(text, getLanguage());
  drawTextRight(kBenchEdAverageSize, x + kBenchEdAverageDx, y - kBenchEdAverageDy, &white, text, kBenchEdLayer);
  drawMessageRight(kBenchEdAxisSize, kBenchEdAxisRight, kBenchEdAxisY, &white, kBenchEdAxisMessage, kBenchEdLayer,
                   -1);
  const s32 parts = mVariant == 1 ? 1 : 4;
  for (s32 k = 0; k < parts; ++k) {
    const s32 px = mVariant == 1 ? kBenchEdQuickPartX : kBenchEdPartX[k];
    // A part with no average keeps its label but shows no figure.
    if (mPartFps[k] > 0.0f) {
      std::snprintf(text, sizeof text, "%1.1f", mPartFps[k]);
      localizeDecimalPoint(text, getLanguage());
      drawTextCentered(kBenchEdPartSize, px, kBenchEdPartY, &white, text, kBenchEdLayer);
    }
    drawMessageCentered(kBenchEdPartSize, px, kBenchEdLabelY, &white, kBenchEdPartLabel[k], kBenchEdLayer);
  }
  // Variant 1 has a single part and gets no comment on its grade.
  if (mVariant != 1) {
    nodePlace(kBenchEdComment.mNode, kBenchEdComment.mX, kBenchEdComment.mY, &x, &y);
    drawMessageCentered(kBenchEdNodeSize, x, y - kBenchEdNodeDy, &white, kBenchEdGradeComment[std::clamp(mGrade, 0, 3)],
                        kBenchEdLayer);
  }
  nodePlace(kBenchEdTitle.mNode, kBenchEdTitle.mX, kBenchEdTitle.mY, &x, &y);
  drawMessageCentered(kBenchEdNodeSize, x, y - kBenchEdNodeDy, &white, kBenchEdTitleMessage, kBenchEdLayer);
  nodePlace(kBenchEdLabel.mNode, kBenchEdLabel.mX, kBenchEdLabel.mY, &x, &y);
  drawMessage(kBenchEdNodeSize, x, y - kBenchEdNodeDy, &white, kBenchEdAverageMessage, kBenchEdLayer, -1);
  nodePlace(kBenchEdBack.mNode, kBenchEdBack.mX, kBenchEdBack.mY, &x, &y);
  drawMessageCentered(kBenchEdNodeSize, x, y - kBenchEdNodeDy, &white, uIdBenchmark00::kMessageBack, kBenchEdLayer);
  nodePlace(kBenchEdFps.mNode, kBenchEdFps.mX, kBenchEdFps.mY, &x, &y);
  drawMessage(kBenchEdNodeSize, x, y - kBenchEdNodeDy, &white, kBenchEdFpsMessage, kBenchEdLayer, -1);
  nodePlace(kBenchEdLines.mNode, kBenchEdLines.mX, kBenchEdLines.mY, &x, &y);
  for (s32 n = 0; n < 4; ++n) {
    drawLongText(kBenchEdLineSize, x, y, &white, mTexts.line(n));
    // A text that drawLongText splits takes two lines. Both ask breakPoint, so the spacing agrees
    // with what was drawn.
    y += kBenchEdLineStep * (breakPoint(mTexts.line(n)) < 0 ? 1 : 2);
  }
  mDirectText = 0;
}

// A score-attack leaderboard's frame while browsing a page of ten rows: the
// screen queues its title, board line, count line, headers and each row's
// rank, gamer tag, character name and right-aligned score, copies each
// row's country picture onto its flag and places it, places the selection
// and queues the bottom guide; then its layout draws. Beside it a
// hand-written loop queues the same texts straight to the message system
// (the fixed messages measured once) and writes the same nodes through
// pointers found once, and draws them. Both sides must leave the same glyph
// commands and record the same quads (checked before timing); the render
// backend is none, no device is made. The frame must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchFrameOutput.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/interface/MsgWriter.h"

namespace {

using LB = uIdLeaderboard00;

constexpr u32 kBoardArenaBytes = 8u << 20;
constexpr s32 kPageRows = LB::kPageRows;
constexpr s32 kSize = 30, kTitleSize = 45, kTitle = 1526, kLayer = uIdMenu::kTextLayer;
constexpr f32 kSpacing = -1.0f;  // the message system's own spacing
constexpr s32 kRowY = 170, kRowStep = 40, kScoreX = 1152, kCharaX = 690;
constexpr s32 kCharaNames[10] = {1941, 1942, 1943, 1944, 1946, 1945, 1947, 1948, 1949, 1950};
constexpr s32 kPageTop = 50, kCursorRow = 6, kBoardSize = 250;

struct BoardBenchWorld {
  gametest::ModelRoot root;
  os::ManualClock clock{1};
  os::ScopedClock scoped{clock};
  sNoxMain main;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rTexture* font = nullptr;
  rMessage* table = nullptr;
  std::unique_ptr<uIdLeaderboard10> page;
  // The hand-written side: the nodes found once.
  struct Nodes {
    cSprite* root = nullptr;
    cSprite* title[3] = {};
    cSprite* line[11] = {};
    cSprite* flag[kPageRows] = {};
    cSprite* country[48] = {};
    cSprite* select = nullptr;
  } nodes;
  // The fixed messages' places, measured once.
  s32 titleX = 0, titleY = 0, titleLayer = 0;
  s32 stageWidth = 0, countLeadWidth = 0, rankHeaderX = 0;
  s32 guideX[5] = {};
  s32 guideMessages[5] = {};
  s32 guideNum = 0;
  u8 anchor = 0;

  BoardBenchWorld() {
    sResource::get()->setRootDirectory(root.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The layouts with the writers' own white texture in place of the model
    // root's.
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(root.string()) / "nativePC" / "system" / "texture" / "NullWhite.tex",
                            error);
    menuPageLayouts::writeAll(root.string());
    arena.resize(kBoardArenaBytes + 16);
    font = new rTexture;
    font->mWidth = font->mHeight = 1024;
    font->mInvWidth = font->mInvHeight = 1.0f / 1024.0f;
    sMessage* messages = sMessage::get();
    messages->setDefaultFont(font);
    std::vector<u8> bytes = msgWriter::build(msgWriter::demoTable(0));
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    table = new rMessage;
    table->load(&stream);
    messages->openTable(0, 0, table, nullptr);
    // The pad's forms of the guide (the keyboard's stand elsewhere).
    if (sNoxPad* pads = sNoxPad::get()) pads->mInputKind = sNoxPad::kInputPad;
    page = std::make_unique<uIdLeaderboard10>();
    page->init();
    // A block of 100 rows read: tags of up to 19 letters, every country and
    // character in turn (one country and one character out of range), the
    // own row under the cursor.
    for (s32 i = 0; i < LB::kBlockRows; ++i) {
      LB::Row& r = page->mRow[i];
      r.mRank = i + 1;
      r.mScore = 2'000'000 - 1'234 * i;
      r.mCountry = LB::flagOf(i == kPageTop + 3 ? 77u : u32(1 + i % 48));
      r.mChara[0] = LB::charaOf(i == kPageTop + 4 ? 12u : u64(i % 10));
      std::snprintf(r.mTag, sizeof r.mTag, "Runner %02d of yard", i);
      r.mIsMe = i == kPageTop + kCursorRow;
    }
    page->mRowNum = LB::kBlockRows;
    page->mBoardSize = kBoardSize;
    page->mMyIndex = kPageTop + kCursorRow;
    page->mPageTop = kPageTop;
    page->mCursorRow = kCursorRow;
    page->mShown = 1;
    page->mMode = LB::kModeBrowse;
    page->setFadeFull(0);
    page->setRoutine(LB::kRoutineBrowse);
    layouts().getSlotUnit(s32(page->mLayoutSlot))->setState(cUnit::kStateActive);
    findNodes();
    anchor = u8((page->mTextList << 4) | page->mTextPreset);
  }
  ~BoardBenchWorld() {
    page.reset();
    sMessage::get()->closeLanguageTables(true);
    table->release();
    font->release();
  }
  BoardBenchWorld(const BoardBenchWorld&) = delete;
  BoardBenchWorld& operator=(const BoardBenchWorld&) = delete;
  static sLayoutSpr& layouts() { return *sLayoutSpr::get(); }
  void findNodes() {
    char name[32];
    nodes.root = page->findNode("SysRoot");
    const char* titles[3] = {"title_base", "title_base_02", "title_base_03"};
    for (s32 t = 0; t < 3; ++t) nodes.title[t] = page->findNode(titles[t]);
    for (s32 n = 0; n <= 10; ++n) {
      std::snprintf(name, sizeof name, "line_%02d", n);
      nodes.line[n] = page->findNode(name);
    }
    for (s32 i = 0; i < kPageRows; ++i) {
      std::snprintf(name, sizeof name, "flag_%02d", i + 1);
      nodes.flag[i] = page->findNode(name);
    }
    for (s32 c = 0; c < 48; ++c) {
      std::snprintf(name, sizeof name, "co_%02d", c + 1);
      nodes.country[c] = page->findNode(name);
    }
    nodes.select = page->findNode("select");
  }
  // The fixed messages' places, as the screen computes them.
  void measure() {
    titleLayer = s32(nodes.title[0]->mWPri) - 2;
    titleX = 640 - page->getMessageWidth(kTitleSize, kTitle, -1) / 2;
    titleY = 96 - page->getMessageHeight(kTitleSize, kTitle) / 2;
    stageWidth = page->getMessageWidth(kSize, 1931, -1);
    countLeadWidth = page->getMessageWidth(kSize, 1546, -1);
    rankHeaderX = kScoreX - page->getMessageWidth(kSize, 395, -1);
    guideNum = 0;
    guideMessages[guideNum++] = 1541;
    guideMessages[guideNum++] = 1539;  // around the own rank
    guideMessages[guideNum++] = 1538;
    guideMessages[guideNum++] = 1536;  // every player
    guideMessages[guideNum++] = 1535;
    s32 x = kScoreX;
    for (s32 i = guideNum - 1; i >= 0; --i) {
      const s32 w = page->getMessageWidth(kSize, guideMessages[i], -1);
      guideX[i] = x - w;
      x -= w + 20;
    }
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kBoardArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    sMessage::get()->beginFrame();
    layouts().resetMatrixFlags();
  }
  void drawLayout() {
    cLayoutSprite* layout = layouts().getSlotLayout(s32(page->mLayoutSlot));
    layout->calcWorldPriColors();
    layouts().getSlotUnit(s32(page->mLayoutSlot))->draw(&trans);
  }
  void oursFrame() {
    beginFrame();
    page->move();
    page->draw(&trans);
    drawLayout();
  }

  static void show(cSprite* s, u8 alpha) {
    if (!s) return;
    s->mIsDisp = true;
    s->setColor((s->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
  }
  static void place(cSprite* s, s32 x, s32 y) {
    s->mPos.x = f32(x);
    s->mPos.y = f32(y);
    s->mMatrixDone = 0;
    s->calcWorldMatrix();
  }
  void queue(s32 key, s32 x, s32 y, u32 colour, s32 size, s32 layer) {
    sMessage::get()->drawMessageParam(0, u32(key), f32(x), f32(y), 0, colour, f32(size), f32(size), anchor, kSpacing,
                                      kSpacing, layer, -1);
  }
  void queueText(const char* text, s32 x, s32 y, u32 colour) {
    sMessage::get()->drawTextParam(0, text, f32(x), f32(y), 0, colour, f32(kSize), f32(kSize), anchor, kSpacing,
                                   kSpacing, kLayer);
  }
  void referenceFrame() {
    beginFrame();
    const u8 alpha = 255;
    const u32 white = 0xFFFFFFFFu;
    cLayoutSprite* layout = layouts().getSlotLayout(s32(page->mLayoutSlot));
    layout->hideAll();
    nodes.root->mIsDisp = true;
    nodes.root->setColor((nodes.root->mColor & 0x00FFFFFFu) | u32(alpha) << 24);
    layouts().calcSlotPriColors(s32(page->mLayoutSlot));
    for (cSprite* s : nodes.title) {
      s->mAnimate = 0;
      show(s, alpha);
    }
    queue(kTitle, titleX, titleY, white, kTitleSize, titleLayer);
    for (cSprite* s : nodes.line) show(s, alpha);
    // The board line: stage 1 / the first kind.
    queue(1931, 130, 90, white, kSize, kLayer);
    queueText("/", 130 + stageWidth + 10, 90, white);
    queue(1956, 130 + stageWidth + 30, 90, white, kSize, kLayer);
    // The count line.
    char text[32];
    std::snprintf(text, sizeof text, " %d ", page->mBoardSize);
    queue(1546, 128, 574, white, kSize, kLayer);
    queueText(text, 128 + countLeadWidth, 574, white);
    queue(1547, 128 + countLeadWidth + page->getTextWidth(kSize, text), 574, white, kSize, kLayer);
    // The headers and the page's rows.
    queue(1549, 130, 132, white, kSize, kLayer);
    queue(1550, 350, 132, white, kSize, kLayer);
    queue(1952, kCharaX, 132, white, kSize, kLayer);
    queue(395, rankHeaderX, 132, white, kSize, kLayer);
    const s32 shown = std::min(kPageRows, page->mRowNum - page->mPageTop);
    for (s32 i = 0; i < shown; ++i) {
      const LB::Row& r = page->mRow[page->mPageTop + i];
      const u32 colour = r.mIsMe ? 0xFF00FF00u : white;
      const s32 y = kRowY + kRowStep * i;
      std::snprintf(text, sizeof text, "%d", r.mRank);
      queueText(text, 130, y - 15, colour);
      cSprite* flag = nodes.flag[i];
      const cSprite* source = nodes.country[r.mCountry - 1];
      flag->setTexture(source->getTexture());
      flag->setImageRect(source->mImageRect);
      show(flag, alpha);
      flag->mScale.x = flag->mScale.y = 1;
      place(flag, 290, y);
      queueText(r.mTag, 350, y - 15, colour);
      queue(kCharaNames[r.mChara[0]], kCharaX, y - 15, colour, kSize, kLayer);
      std::snprintf(text, sizeof text, "%d", s32(u32(r.mScore)));
      queueText(text, kScoreX - page->getTextWidth(kSize, text), y - 15, colour);
    }
    nodes.select->mIsDisp = true;
    place(nodes.select, 50, 165 + kRowStep * page->mCursorRow);
    show(nodes.select, alpha);
    for (s32 i = guideNum - 1; i >= 0; --i) queue(guideMessages[i], guideX[i], 618, white, kSize, kLayer);
    drawLayout();
  }
};

BoardBenchWorld& boardWorld() {
  static BoardBenchWorld* w = new BoardBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_LeaderboardFrame(benchmark::State& state) {
  BoardBenchWorld& w = boardWorld();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_LeaderboardFrame);

void BM_HandWrittenBoardLoop(benchmark::State& state) {
  BoardBenchWorld& w = boardWorld();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenBoardLoop);

// Both sides must queue the same glyphs and record the same quads, with
// the page's ten rows shown.
bool boardSameWork() {
  BoardBenchWorld& w = boardWorld();
  for (u32 i = 0; i < 3; ++i) w.oursFrame();
  const BenchFrameOutput ours = gatherFrameOutput(w.prim);
  w.measure();
  w.referenceFrame();
  const BenchFrameOutput reference = gatherFrameOutput(w.prim);
  if (w.page->getRoutine() != LB::kRoutineBrowse || ours.quadNum < 20 || ours.glyphNum < 300 || !(ours == reference)) {
    char what[64];
    std::snprintf(what, sizeof what, "routine %d", w.page->getRoutine());
    reportFrameDifference(what, ours, reference);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!boardSameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_LeaderboardFrame", "BM_HandWrittenBoardLoop", 0.8, "leaderboard frame, ten rows, vs a hand-written loop"}},
      {{"BM_LeaderboardFrame", "allocs/frame", 0, "heap allocations per leaderboard frame"}});
}

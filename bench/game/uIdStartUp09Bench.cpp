// The session list's frame with ten found sessions: the page copies every
// result's record from the network system (bounded text, country, chapter,
// difficulty and friends flag brought into range), queues its title, headers
// and each row's host and chapter texts, and writes its sprites (the lines,
// each row's flag with its country's picture, the friends and difficulty
// marks, the selection), then its layout draws. Beside it a hand-written loop
// does the same copies into plain rows, queues the same texts straight to the
// message system and writes the same nodes through pointers found once, and
// draws them. Both sides must leave the same glyph commands and record the
// same quads (checked before timing); the render backend is none, no device
// is made. The button guides are left out of both (the list's box word is
// set): they are the menu base's, not the list's. The frame must not
// allocate.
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
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/net/sNoxNetwork.h"
#include "platform/os/Clock.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/interface/MenuPageLayouts.h"
#include "tools/interface/MsgWriter.h"

namespace {

constexpr u32 kListArenaBytes = 8u << 20;
constexpr s32 kListRows = 10;
constexpr s32 kListTextSize = 30, kListTitleSize = 45, kListTitle = 1226;
constexpr f32 kListSpacing = -1.0f;  // the message system's own spacing

// One row as the hand-written loop keeps it.
struct PlainRow {
  char text[32];
  s32 country, chapter, difficulty, friends;
};

struct ListBenchWorld {
  gametest::ModelRoot root;
  os::ManualClock clock{1};
  os::ScopedClock scoped{clock};
  sNoxMain main;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rTexture* font = nullptr;
  rMessage* table = nullptr;
  std::unique_ptr<uIdStartUp09> page;
  // The hand-written side: the nodes found once, the rows it copies into.
  struct Nodes {
    cSprite* line = nullptr;
    cSprite* select = nullptr;
    cSprite* title[3] = {};
    cSprite* rowLine[kListRows] = {};
    cSprite* flag[kListRows] = {};
    cSprite* friendsOn[kListRows] = {};
    cSprite* friendsOff[kListRows] = {};
    cSprite* mark[4][kListRows] = {};
    cSprite* country[48] = {};
  } nodes;
  PlainRow rows[kListRows] = {};
  s32 titleX = 0, titleY = 0;
  u8 anchor = 0;

  ListBenchWorld() {
    sResource::get()->setRootDirectory(root.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The layouts with the writers' own white texture in place of the model
    // root's.
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(root.string()) / "nativePC" / "system" / "texture" / "NullWhite.tex",
                            error);
    menuPageLayouts::writeAll(root.string());
    arena.resize(kListArenaBytes + 16);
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
    // Ten sessions: hosts of up to 31 letters, every country, chapter,
    // difficulty and friends flag in turn, one country out of range.
    sNoxNetwork* net = sNoxNetwork::get();
    for (s32 i = 0; i < kListRows; ++i) {
      char host[40];
      std::snprintf(host, sizeof host, "Host%02d of the northern yard", i);
      const u32 values[8] = {0, u32(i == 3 ? 77 : 1 + i * 4), u32(i), u32(i % 4), 0, u32(i & 1), 100, 1};
      net->storeResult(i, host, values, true);
    }
    page = std::make_unique<uIdStartUp09>();
    page->init();
    page->mbListHidden = 0;
    page->mResultCount = kListRows;
    page->mCursor = 4;
    page->mBoxKind = 1;
    page->setFadeFull(0);
    page->setRoutine(uIdStartUp08::kRoutineList);
    layouts().getSlotUnit(s32(page->mLayoutSlot))->setState(cUnit::kStateActive);
    findNodes();
    anchor = u8((page->mTextList << 4) | page->mTextPreset);
  }
  ~ListBenchWorld() {
    page.reset();
    sMessage::get()->closeLanguageTables(true);
    table->release();
    font->release();
  }
  static sLayoutSpr& layouts() { return *sLayoutSpr::get(); }
  void findNodes() {
    char name[32];
    nodes.line = page->findNode("line");
    nodes.select = page->findNode("select");
    const char* titles[3] = {"title_base", "title_base_02", "title_base_03"};
    for (s32 t = 0; t < 3; ++t) nodes.title[t] = page->findNode(titles[t]);
    for (s32 i = 0; i < kListRows; ++i) {
      std::snprintf(name, sizeof name, "line_%02d", i + 1);
      nodes.rowLine[i] = page->findNode(name);
      std::snprintf(name, sizeof name, "flag_%02d", i + 1);
      nodes.flag[i] = page->findNode(name);
      std::snprintf(name, sizeof name, "ff_on_%02d", i + 1);
      nodes.friendsOn[i] = page->findNode(name);
      std::snprintf(name, sizeof name, "ff_off_%02d", i + 1);
      nodes.friendsOff[i] = page->findNode(name);
      for (s32 d = 0; d < 4; ++d) {
        std::snprintf(name, sizeof name, "s%02d_%02d", d + 1, i + 1);
        nodes.mark[d][i] = page->findNode(name);
      }
    }
    for (s32 c = 0; c < 48; ++c) {
      std::snprintf(name, sizeof name, "co_%02d", c + 1);
      nodes.country[c] = page->findNode(name);
    }
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kListArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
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
  void queue(u32 key, s32 x, s32 y, u32 colour, s32 size, s32 layer) {
    sMessage::get()->drawMessageParam(0, key, f32(x), f32(y), 0, colour, f32(size), f32(size), anchor, kListSpacing,
                                      kListSpacing, layer, -1);
  }
  void queueText(const char* text, s32 x, s32 y, u32 colour) {
    sMessage::get()->drawTextParam(0, text, f32(x), f32(y), 0, colour, f32(kListTextSize), f32(kListTextSize), anchor,
                                   kListSpacing, kListSpacing, uIdMenu::kTextLayer);
  }
  void referenceFrame() {
    beginFrame();
    const sNoxNetwork* net = sNoxNetwork::get();
    const s32 n = std::min(net->getListedCount(), kListRows);
    for (s32 i = 0; i < n; ++i) {
      PlainRow& r = rows[i];
      net->copyResultText(r.text, 31, i);
      r.text[31] = '\0';
      const s32 country = s32(net->getResultAttr1(i));
      r.country = country >= 1 && country <= 48 ? country : 48;
      r.chapter = std::clamp(s32(net->getResultAttr2(i)), 0, 15);
      r.difficulty = std::clamp(s32(net->getResultAttr3(i)), 0, 3);
      r.friends = net->getResultAttr5(i) != 0;
    }
    const u8 alpha = 255;
    for (cSprite* s : nodes.title) {
      s->mAnimate = 0;
      show(s, alpha);
    }
    queue(u32(kListTitle), titleX, titleY, 0xFFFFFFFFu, kListTitleSize, s32(nodes.title[0]->mPri) - 2);
    show(nodes.line, alpha);
    for (cSprite* s : nodes.rowLine) show(s, alpha);
    static constexpr s32 kHeaderX[4] = {146, 548, 740, 912};
    for (s32 h = 0; h < 4; ++h) queue(u32(1228 + h), kHeaderX[h], 130, 0xFFFFFFFFu, kListTextSize, uIdMenu::kTextLayer);
    for (s32 i = 0; i < n; ++i) {
      const PlainRow& r = rows[i];
      const s32 y = 176 + 40 * i;
      const bool selected = i == page->mCursor;
      const u8 grey = selected ? 255 : 178;
      const u32 colour = u32(alpha) << 24 | u32(grey) << 16 | u32(grey) << 8 | grey;
      queueText(r.text, kHeaderX[0], y, colour);
      cSprite* flag = nodes.flag[i];
      const cSprite* source = nodes.country[r.country - 1];
      flag->setTexture(source->getTexture());
      flag->setImageRect(source->mImageRect);
      show(flag, alpha);
      const sInfoMan::RecordRow* row = sInfoMan::getRecordRow(r.chapter);
      s32 minor = 0;
      for (s32 c = r.chapter; c >= 0 && sInfoMan::getRecordRow(c)->mGroup == row->mGroup; --c) ++minor;
      char chapter[32];
      std::snprintf(chapter, sizeof chapter, "%d-%d", row->mGroup + 1, minor);
      queueText(chapter, kHeaderX[2], y, colour);
      show(r.friends ? nodes.friendsOn[i] : nodes.friendsOff[i], alpha);
      show(nodes.mark[r.difficulty][i], alpha);
      if (selected) {
        nodes.select->mIsDisp = true;
        nodes.select->mPos.x = 640;
        nodes.select->mPos.y = f32(y + 15);
        nodes.select->mMatrixDone = 0;
        nodes.select->calcWorldMatrix();
        show(nodes.select, alpha);
      }
    }
    drawLayout();
  }
};

ListBenchWorld& listWorld() {
  static ListBenchWorld* w = new ListBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_SessionListFrame(benchmark::State& state) {
  ListBenchWorld& w = listWorld();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_SessionListFrame);

void BM_HandWrittenListLoop(benchmark::State& state) {
  ListBenchWorld& w = listWorld();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenListLoop);

// Both sides must queue the same glyphs and record the same quads, with
// all ten rows shown.
bool listSameWork() {
  ListBenchWorld& w = listWorld();
  for (u32 i = 0; i < 3; ++i) w.oursFrame();
  const BenchFrameOutput ours = gatherFrameOutput(w.prim);
  // The title's place as the page centres it (measured once).
  w.titleX = 640 - w.page->getMessageWidth(kListTitleSize, kListTitle, -1) / 2;
  w.titleY = 96 - w.page->getMessageHeight(kListTitleSize, kListTitle) / 2;
  w.referenceFrame();
  const BenchFrameOutput reference = gatherFrameOutput(w.prim);
  if (w.page->rowCount() != kListRows || ours.quadNum < 40 || ours.glyphNum < 200 || !(ours == reference)) {
    char what[64];
    std::snprintf(what, sizeof what, "rows %d", w.page->rowCount());
    reportFrameDifference(what, ours, reference);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!listSameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_SessionListFrame", "BM_HandWrittenListLoop", 0.8, "session list frame, ten results, vs a hand-written loop"}},
      {{"BM_SessionListFrame", "allocs/frame", 0, "heap allocations per session list frame"}});
}

// The score-attack lobby's frame with both rows held: the screen copies each
// row's words from the session settings (name, team, character, rank, lobby
// state; the own rank read again from the user's records), then queues its
// title and stage name, each row's name, character name, rank and the
// partner's ready mark, and writes its sprites (the frames, the stage
// picture, the selection, each row's loadout anchor, portrait, lines and
// ready plate); then its layout draws. Beside it a hand-written loop does
// the same copies into plain rows, queues the same texts straight to the
// message system (the fixed texts measured once) and writes the same nodes
// through pointers found once, and draws them. Both sides must leave the
// same glyph commands and record the same quads (checked before timing); the
// render backend is none, no device is made. The button guide and the
// cursor's hint are left out of both (the lobby is busy): they are the menu
// base's, not the lobby's. The frame must not allocate.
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
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/interface/screen/uIdSkirmMenu.h"
#include "game/interface/screen/uIdStartUp24.h"
#include "game/net/sNoxNetwork.h"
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

using Lobby = uIdStartUp24;

constexpr u32 kLobbyArenaBytes = 8u << 20;
constexpr s32 kRows = Lobby::kRowNum;
constexpr f32 kSpacing = -1.0f;  // the message system's own spacing
constexpr s32 kStage = 3;
// The lobby's places.
constexpr s32 kTitle = 1971, kTitleY = 75, kTitleSize = 43;
constexpr s32 kNameRightX = 596, kNameLeftX = 685, kNameY = 154, kNameSize = 30;
constexpr s32 kCharaNameRightX = 608, kCharaNameLeftX = 673, kCharaNameY = 473, kCharaNameSize = 32;
constexpr s32 kRankLabel = 1992, kRankY = 513;
constexpr s32 kReadyMessage = 1972, kReadyX = 316, kReadyStep = 650, kReadyY = 359, kReadySize = 40;
constexpr s32 kLoadoutNullX[2] = {396, 688}, kLoadoutNullY = 222;
constexpr s32 kSelX[2] = {315, 966}, kSelY = 369;

// One row as the hand-written loop keeps it.
struct PlainRow {
  char name[32];
  s32 team, chara, rank, state, voice;
};

struct LobbyBenchWorld {
  gametest::ModelRoot root;
  os::ManualClock clock{1};
  os::ScopedClock scoped{clock};
  sNoxMain main;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rTexture* font = nullptr;
  rMessage* table = nullptr;
  std::unique_ptr<Lobby> page;
  cGameSys* game = nullptr;
  // The hand-written side: the nodes found once, the rows it copies into.
  struct Nodes {
    cSprite* root = nullptr;
    cSprite* fixed[4] = {};
    cSprite* frame[6] = {};
    cSprite* stage = nullptr;
    cSprite* select = nullptr;
    cSprite* loadout[kRows] = {};
    cSprite* portrait[kRows] = {};
    const cSprite* picture[kRows] = {};
    cSprite* nameLine[kRows] = {};
    cSprite* charaLine[kRows] = {};
    cSprite* readyPlate[kRows] = {};
  } nodes;
  PlainRow rows[kRows] = {};
  // The fixed texts' places, measured once.
  s32 titleLeft = 0, stageLeft = 0, nameX[kRows] = {}, charaX[kRows] = {}, rankX[kRows] = {}, rankValueX[kRows] = {};
  s32 readyX[kRows] = {};
  u8 anchor = 0;

  LobbyBenchWorld() {
    sResource::get()->setRootDirectory(root.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    // The layouts with the writers' own white texture in place of the model
    // root's.
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(root.string()) / "nativePC" / "system" / "texture" / "NullWhite.tex",
                            error);
    menuPageLayouts::writeAll(root.string());
    arena.resize(kLobbyArenaBytes + 16);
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
    if (sNoxPad* pads = sNoxPad::get()) pads->mInputKind = sNoxPad::kInputPad;
    // An online game of stage 3, this machine the host: its row joined, the
    // partner's ready, names of up to 31 letters, character 4 for the
    // partner.
    game = sInfoMan::env().mpGameSys;
    game->mPlayMode = cGameSys::kModeSkirm;
    game->mPlayKind = 1;
    game->mStageChoice = kStage;
    game->mLocalSlot = 0;
    const char* names[kRows] = {"Host of the northern yard", "Partner from the harbour side"};
    const s32 kinds[kRows] = {3, 1}, states[kRows] = {cGameSys::kLobbyJoined, cGameSys::kLobbyReady};
    const s32 charas[kRows] = {0, 4}, ranks[kRows] = {6, 2};
    for (s32 r = 0; r < kRows; ++r) {
      u8 record[cGameSys::kNameBytes] = {};
      std::memcpy(record, names[r], std::strlen(names[r]));
      game->setSlotCaps(r, record);
      game->setSlotKind(r, kinds[r]);
      game->setLobbyState(r, states[r]);
      game->mSide[r] = charas[r];
      game->mRecordState[r] = ranks[r];
    }
    page = std::make_unique<Lobby>();
    page->init();
    page->setFadeFull(0);
    page->setRoutine(Lobby::kRoutineIdle);
    page->mMode = Lobby::kModeBusy;
    layouts().getSlotUnit(s32(page->mLayoutSlot))->setState(cUnit::kStateActive);
    findNodes();
    anchor = u8((page->mTextList << 4) | page->mTextPreset);
  }
  ~LobbyBenchWorld() {
    page.reset();
    sMessage::get()->closeLanguageTables(true);
    table->release();
    font->release();
  }
  LobbyBenchWorld(const LobbyBenchWorld&) = delete;
  LobbyBenchWorld& operator=(const LobbyBenchWorld&) = delete;
  static sLayoutSpr& layouts() { return *sLayoutSpr::get(); }
  void findNodes() {
    char name[32];
    nodes.root = page->findNode("SysRoot");
    const char* fixed[4] = {"bg_000", "bg_001", "bg_002", "bg_131"};
    for (s32 i = 0; i < 4; ++i) nodes.fixed[i] = page->findNode(fixed[i]);
    for (s32 n = 0; n < 6; ++n) {
      std::snprintf(name, sizeof name, "waku_%03x", 0x4E + n);
      nodes.frame[n] = page->findNode(name);
    }
    std::snprintf(name, sizeof name, "stage_%03x", skirmMenu::stagePicture(kStage));
    nodes.stage = page->findNode(name);
    nodes.select = page->findNode("sel");
    for (s32 r = 0; r < kRows; ++r) {
      std::snprintf(name, sizeof name, "null_%02x", r + 2);
      nodes.loadout[r] = page->findNode(name);
      std::snprintf(name, sizeof name, "slot_%03x", 31 * r + 35);
      nodes.portrait[r] = page->findNode(name);
      std::snprintf(name, sizeof name, "char_%03x", skirmMenu::charaRow(game->mSide[r]).mPortrait);
      nodes.picture[r] = page->findNode(name);
      std::snprintf(name, sizeof name, "line_%03x", 2 * r + 292);
      nodes.nameLine[r] = page->findNode(name);
      std::snprintf(name, sizeof name, "line_%03x", 2 * r + 293);
      nodes.charaLine[r] = page->findNode(name);
      std::snprintf(name, sizeof name, "slot_%03x", 31 * r + 38);
      nodes.readyPlate[r] = page->findNode(name);
    }
  }
  // The fixed texts' places, as the screen computes them.
  void measure() {
    const s32 titleWidth = page->getMessageWidth(kTitleSize, kTitle, -1);
    const s32 stageName = skirmMenu::stageName(kStage);
    const s32 gap = kTitleSize / 3;
    titleLeft = Lobby::getLayoutWidth() / 2 - (titleWidth + gap + page->getMessageWidth(kTitleSize, stageName, -1)) / 2;
    stageLeft = titleLeft + titleWidth + gap;
    const s32 labelWidth = page->getMessageWidth(kCharaNameSize, kRankLabel, -1);
    for (s32 r = 0; r < kRows; ++r) {
      const char* name = reinterpret_cast<const char*>(game->mMemberRecord[r]);
      nameX[r] = r == 0 ? kNameRightX - page->getTextWidth(kNameSize, name) : kNameLeftX;
      const s32 charaName = skirmMenu::charaRow(game->mSide[r]).mName;
      charaX[r] = r == 0 ? kCharaNameRightX - page->getMessageWidth(kCharaNameSize, charaName, -1) : kCharaNameLeftX;
      rankX[r] = r == 0 ? kCharaNameRightX -
                              page->getMessageWidth(kCharaNameSize, skirmMenu::rankMessage(game->mRecordState[r]), -1) -
                              labelWidth - 8
                        : kCharaNameLeftX;
      rankValueX[r] = rankX[r] + labelWidth + 8;
      readyX[r] = kReadyX + kReadyStep * r - page->getMessageWidth(kReadySize, kReadyMessage, -1) / 2;
    }
  }
  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kLobbyArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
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

  static void place(cSprite* s, s32 x, s32 y) {
    s->mIsDisp = true;
    s->mPos.x = f32(x);
    s->mPos.y = f32(y);
    s->mMatrixDone = 0;
    s->calcWorldMatrix();
  }
  void queue(s32 key, s32 x, s32 y, u32 colour, s32 size) {
    sMessage::get()->drawMessageParam(0, u32(key), f32(x), f32(y), 0, colour, f32(size), f32(size), anchor, kSpacing,
                                      kSpacing, page->mTextLayer, -1);
  }
  void queueText(const char* text, s32 x, s32 y, u32 colour, s32 size) {
    sMessage::get()->drawTextParam(0, text, f32(x), f32(y), 0, colour, f32(size), f32(size), anchor, kSpacing,
                                   kSpacing, page->mTextLayer);
  }
  // The copies the lobby makes each frame: the rows' words from the session
  // settings, the own rank from the user's records.
  void copyRows() {
    sInfoMan* info = sInfoMan::get();
    info->pushUser(0);
    const s32 rank = skirmMenu::rankOfRecord(info->getLiveSystemInfo(), page->mRecordKind, kStage, game->mSide[0]);
    info->popUser();
    game->mRecordState[0] = std::min(rank, s32(skirmMenu::kRankNone));
    const sNoxNetwork* network = sNoxNetwork::get();
    for (s32 r = 0; r < kRows; ++r) {
      PlainRow& row = rows[r];
      std::memcpy(row.name, game->mMemberRecord[r], sizeof row.name - 1);
      row.team = game->mTeamNo[r];
      row.chara = std::clamp(game->mSide[r], 0, skirmMenu::kCharaNum - 1);
      row.rank = game->mRecordState[r];
      row.state = game->getLobbyState(r);
      row.voice = network && network->isMemberTalking(r) ? 1 : 0;
    }
  }
  void referenceFrame() {
    beginFrame();
    copyRows();
    const u32 white = 0xFFFFFFFFu;
    layouts().getSlotLayout(s32(page->mLayoutSlot))->hideAll();
    nodes.root->mIsDisp = true;
    nodes.root->setColor((nodes.root->mColor & 0x00FFFFFFu) | 0xFF000000u);
    layouts().calcSlotPriColors(s32(page->mLayoutSlot));
    for (cSprite* s : nodes.fixed) s->mIsDisp = true;
    for (cSprite* s : nodes.frame) s->mIsDisp = true;
    queue(kTitle, titleLeft, kTitleY, white, kTitleSize);
    queue(skirmMenu::stageName(kStage), stageLeft, kTitleY, white, kTitleSize);
    nodes.stage->mIsDisp = true;
    place(nodes.select, kSelX[page->mCursor], kSelY);
    for (s32 r = 0; r < kRows; ++r) {
      const PlainRow& row = rows[r];
      place(nodes.loadout[r], kLoadoutNullX[r], kLoadoutNullY);
      nodes.portrait[r]->setTexture(nodes.picture[r]->getTexture());
      nodes.portrait[r]->setImageRect(nodes.picture[r]->mImageRect);
      nodes.portrait[r]->mIsDisp = true;
      queueText(row.name, nameX[r], kNameY, white, kNameSize);
      nodes.nameLine[r]->mIsDisp = true;
      queue(skirmMenu::charaRow(row.chara).mName, charaX[r], kCharaNameY, white, kCharaNameSize);
      nodes.charaLine[r]->mIsDisp = true;
      queue(kRankLabel, rankX[r], kRankY, white, kCharaNameSize);
      queue(skirmMenu::rankMessage(row.rank), rankValueX[r], kRankY, white, kCharaNameSize);
      if (row.state == cGameSys::kLobbyReady) {
        nodes.readyPlate[r]->mIsDisp = true;
        queue(kReadyMessage, readyX[r], kReadyY, white, kReadySize);
      }
    }
    drawLayout();
  }
};

LobbyBenchWorld& lobbyWorld() {
  static LobbyBenchWorld* w = new LobbyBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_LobbyFrame(benchmark::State& state) {
  LobbyBenchWorld& w = lobbyWorld();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_LobbyFrame);

void BM_HandWrittenLobbyLoop(benchmark::State& state) {
  LobbyBenchWorld& w = lobbyWorld();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenLobbyLoop);

// Both sides must queue the same glyphs and record the same quads, with
// both rows and the partner's ready mark shown.
bool lobbySameWork() {
  LobbyBenchWorld& w = lobbyWorld();
  for (u32 i = 0; i < 3; ++i) w.oursFrame();
  const BenchFrameOutput ours = gatherFrameOutput(w.prim);
  const bool shown = w.page->getRoutine() == Lobby::kRoutineIdle && w.page->mRow[1].mState == cGameSys::kLobbyReady;
  w.measure();
  w.referenceFrame();
  const BenchFrameOutput reference = gatherFrameOutput(w.prim);
  if (!shown || ours.quadNum < 10 || ours.glyphNum < 60 || !(ours == reference)) {
    char what[64];
    std::snprintf(what, sizeof what, "routine %d", w.page->getRoutine());
    reportFrameDifference(what, ours, reference);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!lobbySameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_LobbyFrame", "BM_HandWrittenLobbyLoop", 0.8, "score-attack lobby frame, two rows, vs a hand-written loop"}},
      {{"BM_LobbyFrame", "allocs/frame", 0, "heap allocations per lobby frame"}});
}

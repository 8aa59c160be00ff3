// The item box's frame with both panels at work: panel 0 arranging (its nine
// slots, the stock window with both page tabs and its counts), panel 1 in the
// shop's buy list (five rows of names and prices, the money, the help
// window); the screen moved (each panel stepped, the layout's nodes placed)
// and drawn (the layout's shown nodes, the cells, the texts). Beside it a
// hand-written frame: a loop over a std::vector<cSprite*> of the layout's
// nodes that hides them all and writes the same shown set, then a plain loop
// over a std::vector of the same rectangles and texts, drawn through the same
// text and rectangle calls. Both sides record the same quads and queue the
// same glyphs (checked before timing) on the null device. The item box frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchShownSprites.h"
#include "core/app/ZeRegistry.h"
#include "core/io/ZeMemoryStream.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/rMessage.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/base/uLayoutSpr.h"
#include "game/interface/screen/ItemBoxGeometry.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/interface/screen/uIdShop.h"
#include "game/view/pad/sNoxPad.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/LayoutWriter.h"
#include "tools/interface/MsgWriter.h"

namespace {

using Box = uIdItemBox00;
constexpr u32 kArenaBytes = 8u << 20;
constexpr u32 kDecide = 0x4000, kCancel = 0x2000, kDown = 0x40;

// The box's words and colours, as it draws them.
constexpr s32 kHeaderArrangeAlone = 398, kHeader[4] = {381, 382, 383, 384}, kPageTab[2] = {386, 387}, kPriceUnit = 685;
constexpr u32 kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u, kCellGrey = 0xBF303030u, kCursorBlue = 0xFF00C0FFu,
              kFull = 0xFF00FF00u;
constexpr u32 kPageBack = 0xBF202020u, kPageRow = 0xBF383838u, kPageCursor = 0xFFFFC000u, kPageInk = 0xFF000000u;
constexpr u32 kGold = 0xFFFFD040u, kHelpBack = 0xBF101010u;
constexpr s32 kTextLayer = itemBoxGeometry::kTextLayer, kCellLayer = itemBoxGeometry::kCellSquareLayer;
constexpr s32 kCell = Box::kCellPitch;

uIdBase::Colour colourOf(u32 word) { return {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}; }

// One of the hand-written frame's draws, its place final.
struct Draw {
  enum Kind : u8 { kRect, kMessage, kText, kBlock } kind;
  s32 size, x, y, w, h;
  uIdBase::Colour colour;
  s32 number;  // message, or the block's item id
  s32 limit;
  char text[16];
};

class ItemBoxBenchWorld {
public:
  ItemBoxBenchWorld() {
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, "/nonexistent/gw_bench/config.ini");
    render = sRender::newInstance();
    sInfoMan::env().mpGameSys = session.get();
    session->mPlayMode = cGameSys::kModeStory;
    session->mActiveMask = 3;
    session->setControlKind(0, cGameSys::kControlLocal);
    session->setControlKind(1, cGameSys::kControlLocal);
    session->setUserIndex(0, 0);
    session->setUserIndex(1, 1);
    units = std::make_unique<sUnit>();
    resources = std::make_unique<sResource>();
    info = std::make_unique<sInfoMan>();
    pad = std::make_unique<sNoxPad>();
    fps = std::make_unique<sFps>();
    layouts = std::make_unique<sLayoutSpr>();
    messages = std::make_unique<sMessage>();
    pad->mDecideButton = kDecide;
    pad->mCancelButton = kCancel;
    pad->mInputKind = sNoxPad::kInputPad;
    pad->setActivePad(1);  // the shop is offered to the active pad's panel
    fps->mDeltaSec = 1.0f / 30.0f;
    arena.resize(kArenaBytes + 16);
    writeRoot();
    openMessages();
    fillRecords();
    box = std::make_unique<Box>();
    box->init();
  }
  ~ItemBoxBenchWorld() {
    box.reset();
    messages->closeLanguageTables(true);
    for (rMessage* t : tables) t->release();
    font->release();
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  bool ready() const { return bReady; }

  // The layout and its sheet as the demo kit writes them, in a root of our
  // own; the sheet becomes a texture of the null device.
  void writeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "itembox_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root = pattern;
    const std::filesystem::path folder = root / "nativePC" / "id" / "jpn" / "itembox";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bReady = ArcWriter::writeFile((folder / "itembox_360.lsp").string(), layoutWriter::build(itemBoxLayout::rows())) &&
             ArcWriter::writeFile((folder / "itembox_tex.tex").string(), itemBoxLayout::texture());
    resources->setRootDirectory(root.string().c_str());
  }
  void openMessages() {
    font = new rTexture;
    font->mWidth = font->mHeight = 1024;
    font->mInvWidth = font->mInvHeight = 1.0f / 1024.0f;
    messages->setDefaultFont(font);
    for (u32 t = 0; t < 2; ++t) {
      std::vector<u8> bytes = msgWriter::build(msgWriter::demoTable(t));
      ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
      tables[t] = new rMessage;
      tables[t]->load(&stream);
      messages->openTable(t, 0, tables[t], nullptr);
    }
  }
  // Player 0 carries a handgun, rounds, grenades and herbs; player 1 a
  // machine gun and its rounds; the stock holds ten kinds; the money and
  // the unlocked rows give a buy list longer than its five rows.
  void fillRecords() {
    cPlayerInfo::PlayerBlock& block = info->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
    for (auto& player : block.mItem)
      for (cPlayerInfo::Item& item : player) item = cPlayerInfo::Item();
    auto put = [&](s32 player, s32 slot, u32 id, s32 count) {
      cPlayerInfo::Item& item = block.mItem[player][slot];
      item.mId = id;
      item.mCount = count;
      item.mSlotNo = u32(slot);
    };
    put(0, 1, 258, 10);
    put(0, 0, 513, 20);
    put(0, 2, 266, 3);
    put(0, 4, 773, 2);
    put(1, 1, 260, 30);
    put(1, 0, 515, 31);
    cSystemInfo& system = info->getLiveSystemInfo();
    static constexpr u32 kStockIds[] = {513, 514, 515, 516, 517, 518, 519, 773, 774, 266};
    for (cSystemInfo::StockEntry& e : system.mLive.mStock) e = cSystemInfo::StockEntry();
    for (u32 i = 0; i < std::size(kStockIds); ++i) {
      system.mLive.mStock[i].mId = u16(kStockIds[i]);
      system.mLive.mStock[i].mCount = u16(5 + 7 * i);
    }
    system.mLive.mBalance[0] = 123456;
    for (u32 row : {0u, 4u, 8u, 12u, 23u, 30u, 31u}) system.setBit(uIdShop::kUnlockSet, row);
  }

  void press(s32 padNo, u32 bits) {
    for (u32& w : pad->mTrg) w = 0;
    pad->mTrg[padNo] = bits;
    box->move();
    for (u32& w : pad->mTrg) w = 0;
  }
  void idle(u32 frames) {
    for (u32 i = 0; i < frames; ++i) box->move();
  }
  // Panel 0 into its grid ("arrange"), panel 1 down to "shop" and into the
  // buy list; then until every timer and slide has come to rest.
  bool reachTheFrame() {
    idle(40);
    press(0, kDecide);
    press(1, kDown);
    press(1, kDecide);
    idle(60);
    const Box::cItemBoxPanel& p0 = box->mPanel[0];
    const Box::cItemBoxPanel& p1 = box->mPanel[1];
    return p0.mState == Box::kStateGrid && p1.mState == Box::kStateBuy && p1.mBuyCount > 5 && p1.mPageTimer <= 0.0f &&
           !p1.mbBlink && box->mScreenAlpha == 255;
  }

  void beginFrame() {
    u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
    trans.beginFrame(base, kArenaBytes, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    trans.beginScene(0, 0);
    prim.beginFrame();
    messages->beginFrame();
    layouts->resetMatrixFlags();
  }
  void oursFrame() {
    beginFrame();
    box->move();
    layouts->getSlotUnit(s32(Box::kBoxLayoutSlot))->draw(&trans);
    box->draw(&trans);
  }

  // ---- The hand-written side.
  void captureNodes() {
    nodes.clear();
    shown.clear();
    cLayoutSprite* layout = layouts->getSlotLayout(s32(Box::kBoxLayoutSlot));
    if (!layout) return;
    for (u32 i = 0; i < layout->getSpriteNum(); ++i) nodes.push_back(layout->getSprite(s32(i)));
    benchhud::captureLayout(&shown, layout, layouts->getSlotUnit(s32(Box::kBoxLayoutSlot)));
  }
  s32 language() const { return info->getLiveSystemInfo().mLive.mLanguage; }
  void rect(s32 x, s32 y, s32 w, s32 h, u32 colour, s32 layer) {
    draws.push_back({Draw::kRect, 0, x, y, w, h, colourOf(colour), layer, 0, {}});
  }
  void message(s32 size, s32 x, s32 y, u32 colour, s32 n, s32 layer, s32 limit = -1) {
    draws.push_back({Draw::kMessage, size, x, y, 0, 0, colourOf(colour), n, limit, {}});
    draws.back().h = layer;
  }
  void messageCentredXY(s32 size, s32 x, s32 y, u32 colour, s32 n, s32 layer) {
    message(size, x - box->getMessageWidth(size, n, -1) / 2, y - box->getMessageHeight(size, n) / 2, colour, n, layer);
  }
  void text(s32 size, s32 x, s32 y, u32 colour, const char* s, s32 layer) {
    Draw d{Draw::kText, size, x, y, 0, layer, colourOf(colour), 0, 0, {}};
    std::snprintf(d.text, sizeof d.text, "%s", s);
    draws.push_back(d);
  }
  void textCentredXY(s32 size, s32 x, s32 y, u32 colour, const char* s, s32 layer) {
    text(size, x - box->getTextWidth(size, s) / 2, y - size / 2, colour, s, layer);
  }
  void textRight(s32 size, s32 x, s32 y, u32 colour, const char* s, s32 layer) {
    text(size, x - box->getTextWidth(size, s), y, colour, s, layer);
  }
  void number(s32 size, s32 x, s32 y, u32 colour, s32 value, s32 layer) {
    char s[16];
    uIdBase::formatNumber(s, value, language());
    textRight(size, x, y, colour, s, layer);
  }
  void block(s32 size, s32 x, s32 y, u32 colour, u32 id, s32 layer) {
    draws.push_back({Draw::kBlock, size, x, y, 0, layer, colourOf(colour), s32(id), 0, {}});
  }
  // The item's icon where the cell has no picture.
  void icon(const char* cellNode, u32 id, s32 cx, s32 cy) {
    char name[16];
    std::snprintf(name, sizeof name, "item_%03x", Box::getIconImage(id) & 0xFFFu);
    const cSprite* picture = box->findNode(name);
    if (box->findNode(cellNode) && picture && picture->getTexture()) return;
    draws.push_back({Draw::kMessage, 40, cx, cy, 0, kTextLayer, colourOf(kWhite), s32(id), -2, {}});
  }
  // The cells of a grid or the stock window: square, picture or icon, count.
  void cell(s32 cx, s32 cy, bool cursor, const cShopItem* item, const char* node, bool grid) {
    rect(cx + 2, cy + 2, kCell - 4, kCell - 4, cursor ? kCursorBlue : kCellGrey, kCellLayer);
    if (!item) return;
    icon(node, item->mId, cx + kCell / 2, cy + kCell / 2 - 6);
    if (!grid) {
      number(24, cx + kCell - 6, cy + kCell - 26, kWhite, item->mCount, kTextLayer);
      return;
    }
    if (item->isEquipped()) text(20, cx + 6, cy + 4, kWhite, "E", kTextLayer);
    const bool full = item->mCount >= Box::getSlotCapacity(item->mId, item->mLevel[2]);
    number(24, cx + kCell - 6, cy + kCell - 26, full ? kFull : kWhite, item->mCount, kTextLayer);
  }
  // A panel's header: the name of what it does.
  static s32 header(const Box::cItemBoxPanel& p) {
    const u8 activity = p.mActivity < 4 ? p.mActivity : 0;
    return activity == Box::kActivityArrange && p.mStockRight != 2 ? kHeaderArrangeAlone : kHeader[activity];
  }
  // The frame's rectangles and texts, written out for this frame's panels.
  void captureDraws() {
    draws.clear();
    const Box::cItemBoxPanel& p0 = box->mPanel[0];
    const Box::cItemBoxPanel& p1 = box->mPanel[1];
    char name[24];
    // Panel 0: its header, its own grid and the stock window.
    const s32 x0 = box->mPanelXNow[0] + Box::kWindowOffset;
    messageCentredXY(32, x0, itemBoxGeometry::kHeaderY, kWhite, header(p0), kTextLayer);
    for (s32 slot = 0; slot < 9; ++slot) {
      const itemBoxGeometry::Point at = itemBoxGeometry::slotCentreAt(box->mPanelXNow[0], slot);
      const cShopItem& item = box->mItem[0][slot];
      std::snprintf(name, sizeof name, "slot_%03x", slot);
      cell(at.x - kCell / 2, at.y - kCell / 2, p0.mGrid == 0 && p0.mSlot == slot, Box::isEmptyId(item.mId) ? nullptr : &item, name,
           true);
    }
    const Box::StockList& s = box->mStock[p0.mStockList & 1];
    const s32 sx = box->mStockXNow[0];
    for (s32 page = 0; page < 2; ++page)
      messageCentredXY(24, sx + itemBoxGeometry::kStockTabX[page], Box::kStockY + itemBoxGeometry::kStockTabY,
                       s.mPage == page ? kWhite : kGrey, kPageTab[page], kTextLayer);
    for (s32 c = 0; c < Box::kStockVisible; ++c) {
      const itemBoxGeometry::Point at = itemBoxGeometry::stockCellCentre(sx, c);
      const s32 place = s.mFirst + c;
      std::snprintf(name, sizeof name, "stock_%03x", c);
      cell(at.x - kCell / 2, at.y - kCell / 2, false, place < s.mCount[s.mPage & 1] ? &s.mEntry[s.mPage & 1][place] : nullptr,
           name, false);
    }
    // Panel 1: its header and the buy list's window.
    const s32 x1 = box->mPanelXNow[1] + Box::kWindowOffset;
    messageCentredXY(32, x1, itemBoxGeometry::kHeaderY, kWhite, header(p1), kTextLayer);
    rect(x1 - 220, 94, 440, 300, kPageBack, kCellLayer + 1);
    for (s32 r = 0; r < 5 && p1.mBuyFirst + r < p1.mBuyCount; ++r) {
      const cShopItem& item = p1.mBuy[p1.mBuyFirst + r];
      const s32 y = 130 + 52 * r;
      const bool on = p1.mBuyFirst + r == p1.mBuyCursor;
      rect(x1 - 200, y - 24, 400, 48, on ? kPageCursor : kPageRow, kCellLayer);
      const u32 ink = on ? kPageInk : kWhite;
      block(24, x1 - 180, y - 12, ink, item.mId, kTextLayer);
      char price[16];
      uIdBase::formatNumber(price, item.mPrice, language());
      const s32 unit = box->getMessageWidth(20, kPriceUnit, -1);
      message(20, x1 + 190 - unit, y - 8, ink, kPriceUnit, kTextLayer);
      textRight(24, x1 + 188 - unit, y - 12, ink, price, kTextLayer);
      if (item.mNew) text(16, x1 - 198, y - 22, kGold, "NEW", kTextLayer);
    }
    if (p1.mBuyFirst > 0) textCentredXY(20, x1 + 212, 110, kWhite, "^", kTextLayer);
    if (p1.mBuyFirst + 5 < p1.mBuyCount) textCentredXY(20, x1 + 212, 358, kWhite, "v", kTextLayer);
    char money[16];
    uIdBase::formatNumber(money, p1.mMoney, language());
    const s32 unit = box->getMessageWidth(24, kPriceUnit, -1);
    message(24, x1 + 220 - unit, 398, kGold, kPriceUnit, kTextLayer);
    textRight(28, x1 + 218 - unit, 396, kGold, money, kTextLayer);
    // The help window: the name of the row under the cursor.
    rect(x1 - 230, 612, 460, 56, kHelpBack, kCellLayer + 1);
    draws.push_back({Draw::kBlock, 22, x1, 628, 0, kTextLayer, colourOf(kWhite), s32(p1.mBuy[p1.mBuyCursor].mId), 1, {}});
  }
  void referenceFrame() {
    beginFrame();
    benchhud::replayShown(&trans, nodes, shown);
    box->uIdBase::draw(&trans);  // the context the rectangles go into
    for (const Draw& d : draws) {
      switch (d.kind) {
        case Draw::kRect:
          box->drawRect(d.x, d.y, d.w, d.h, &d.colour, d.number);
          break;
        case Draw::kMessage:
          if (d.limit == -2)
            box->drawItemIconCenteredXY(d.size, d.x, d.y, &d.colour, u32(d.number), d.h, false);
          else
            box->drawMessage(d.size, d.x, d.y, &d.colour, d.number, d.h, d.limit);
          break;
        case Draw::kText:
          box->drawText(d.size, d.x, d.y, &d.colour, d.text, d.h);
          break;
        case Draw::kBlock:
          if (d.limit == 1)
            box->drawMessageBlockCentered({d.size, d.x, d.y, &d.colour, u32(d.number), d.h});
          else
            box->drawMessageBlock({d.size, d.x, d.y, &d.colour, u32(d.number), d.h});
          break;
      }
    }
  }

  std::vector<sMessage::Command> glyphs() const {
    std::vector<sMessage::Command> out;
    for (u32 list = 0; list < 2; ++list)
      if (const sMessage::Command* c = messages->getCommands(list))
        out.insert(out.end(), c, c + messages->getCommandCount(list));
    return out;
  }

  sRender* render = nullptr;  // the null device, kept to the end of the program
  std::unique_ptr<cGameSys> session = std::make_unique<cGameSys>();
  std::unique_ptr<sUnit> units;
  std::unique_ptr<sResource> resources;
  std::unique_ptr<sInfoMan> info;
  std::unique_ptr<sNoxPad> pad;
  std::unique_ptr<sFps> fps;
  std::unique_ptr<sLayoutSpr> layouts;
  std::unique_ptr<sMessage> messages;
  sPrim prim;
  cTrans trans;
  std::vector<u8> arena;
  rTexture* font = nullptr;
  rMessage* tables[2] = {};
  std::unique_ptr<Box> box;
  std::filesystem::path root;
  bool bReady = false;
  std::vector<cSprite*> nodes;
  std::vector<benchhud::ShownSprite> shown;
  std::vector<Draw> draws;
};

ItemBoxBenchWorld& world() {
  static ItemBoxBenchWorld* w = new ItemBoxBenchWorld;  // lives to the end of the program
  return *w;
}

void BM_ItemBoxFrame(benchmark::State& state) {
  ItemBoxBenchWorld& w = world();
  runFramesCountingAllocations(state, [&] {
    w.oursFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  });
}
BENCHMARK(BM_ItemBoxFrame);

void BM_HandWrittenItemBoxLoop(benchmark::State& state) {
  ItemBoxBenchWorld& w = world();
  for (auto _ : state) {
    w.referenceFrame();
    benchmark::DoNotOptimize(w.prim.getContext(0)->mItemNum);
  }
}
BENCHMARK(BM_HandWrittenItemBoxLoop);

bool sameGlyphs(const std::vector<sMessage::Command>& a, const std::vector<sMessage::Command>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].colour != b[i].colour || a[i].layer != b[i].layer || a[i].rect.x != b[i].rect.x ||
        a[i].rect.y != b[i].rect.y || a[i].rect.w != b[i].rect.w || a[i].rect.h != b[i].rect.h ||
        a[i].source.x != b[i].source.x || a[i].source.y != b[i].source.y || a[i].table != b[i].table)
      return false;
  return true;
}

// Both sides must record the same quads and queue the same glyphs of a frame
// with both panels at work, the cells' pictures among the quads.
bool sameWork() {
  ItemBoxBenchWorld& w = world();
  if (!w.ready() || !w.reachTheFrame()) {
    std::fprintf(stderr, "the item box did not reach the grid and the buy list\n");
    return false;
  }
  w.oursFrame();
  std::vector<u8> ours, reference;
  const u32 ourItems = benchhud::recordedQuads(w.prim, &ours);
  const std::vector<sMessage::Command> ourGlyphs = w.glyphs();
  w.captureNodes();
  w.captureDraws();
  w.referenceFrame();
  const u32 referenceItems = benchhud::recordedQuads(w.prim, &reference);
  const std::vector<sMessage::Command> referenceGlyphs = w.glyphs();
  const bool sameQuads = ourItems == referenceItems && ours == reference;
  const bool sameText = sameGlyphs(ourGlyphs, referenceGlyphs);
  if (w.shown.size() < 3 || ourItems < 30 || ourGlyphs.size() < 100 || !sameQuads || !sameText) {
    std::fprintf(stderr,
                 "frames differ: quads ours %u, hand-written %u (same %d); glyphs ours %zu, hand-written %zu (same %d); "
                 "nodes %zu\n",
                 ourItems, referenceItems, int(sameQuads), ourGlyphs.size(), referenceGlyphs.size(), int(sameText),
                 w.shown.size());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWork()) return 1;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ItemBoxFrame", "BM_HandWrittenItemBoxLoop", 0.8,
        "an item box frame: grid, stock window and buy list moved and drawn"}},
      {{"BM_ItemBoxFrame", "allocs/frame", 0, "heap allocations per item box frame"}});
}

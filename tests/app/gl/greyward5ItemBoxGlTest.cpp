// The item box over the demo stage on the GL backend: player 0's nine slots
// on the left, the computer partner's on the right with his machine gun,
// its rounds and his grenades, the header and the stock window below (left
// as art_preview/item_box.png); the shop's buy list with its prices and the
// money (item_box_buy.png); the details window with the turning stand
// (item_box_details.png), each picture's item side-on and framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/interface/screen/uIdScreens.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/u3dId.h"
#include "game/view/pad/sNoxPad.h"
#include "render/light/uInfiniteLight.h"
#include "tests/app/gl/DemoStageGlFixture.h"

class tuItemBoxGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuItemBoxGlPlayer)
public:
  tuItemBoxGlPlayer() = default;
};
ZE_DTI_DEFINE(tuItemBoxGlPlayer, uPlayer, 0, 0x0103F3B1)

namespace {

constexpr s32 kItemBoxGlStage = 100;
constexpr s32 kItemBoxGlProgress = 1100;
constexpr u32 kItemBoxGlLine = 26;

class ItemBoxGl : public demogl::DemoStageGl {
protected:
  // Frames of 1/60 s until the box has faded in and its panels, its stock
  // and its frame's fade stand still (at most 2 s): the pictures come once
  // it stands, however long the frames before took.
  void settleBox(const uIdItemBox00* box) {
    auto placed = [&] {
      return box->mScreenAlpha == 255 && box->mFrameAlpha == mFrameAlpha && box->mPanelXNow[0] == mPanelX[0] &&
             box->mPanelXNow[1] == mPanelX[1] && box->mStockXNow[0] == mStockX[0] && box->mStockXNow[1] == mStockX[1];
    };
    for (u32 i = 0; i < 120; ++i) {
      mPanelX[0] = box->mPanelXNow[0], mPanelX[1] = box->mPanelXNow[1];
      mStockX[0] = box->mStockXNow[0], mStockX[1] = box->mStockXNow[1];
      mFrameAlpha = box->mFrameAlpha;
      frames(1);
      // One frame more: the mouse's grid map takes the panels' places as
      // the frame is drawn, a frame behind.
      if (placed()) return frames(1);
    }
    FAIL() << "the box does not stand still: alpha " << int(box->mScreenAlpha) << ", frame " << int(box->mFrameAlpha);
  }
  s32 mPanelX[2] = {}, mStockX[2] = {};
  u8 mFrameAlpha = 0;
  // The box over stage 100: the player's handgun and rounds, the computer
  // partner's machine gun, rounds and grenades, four herbs in the stock.
  uIdItemBox00* openBox() {
    DemoStageGl::playStage(tuItemBoxGlPlayer::DTI.getName(), kItemBoxGlStage, kItemBoxGlProgress);
    if (HasFatalFailure()) return nullptr;
    sInfoMan* info = sInfoMan::get();
    cPlayerInfo::PlayerBlock& block = info->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
    auto put = [&](s32 player, s32 slot, u32 id, s32 count) {
      block.mItem[player][slot] = cPlayerInfo::Item();
      block.mItem[player][slot].mId = id;
      block.mItem[player][slot].mCount = count;
      block.mItem[player][slot].mSlotNo = u32(slot);
    };
    for (auto& player : block.mItem)
      for (cPlayerInfo::Item& item : player) item = cPlayerInfo::Item();
    put(0, 1, 258, 30);
    put(0, 0, 513, 20);
    put(1, 1, 258, 30);
    put(1, 0, 513, 31);
    put(1, 2, 266, 3);
    cSystemInfo::StockEntry& stock = info->getLiveSystemInfo().mLive.mStock[0];
    stock = cSystemInfo::StockEntry();
    stock.mId = 773;
    stock.mCount = 4;
    uIdBase* screen = uIdScreens::create(uIdItemBox00::DTI);
    if (!screen || !sUnit::get()->addUnit(kItemBoxGlLine, screen)) return nullptr;
    return screen->castTo<uIdItemBox00>();
  }
  // What the stand's 160-square picture at layout (x0, y0) shows: the pixels
  // that stand apart from the picture's empty corner (the target is cleared
  // to one plain colour), as a share of the square, and how far across and
  // down they reach, as shares of its side. An item seen end-on is a thin
  // mark in the middle.
  struct StandPicture {
    f32 mDrawn = 0, mAcross = 0, mDown = 0;
  };
  static StandPicture standPicture(const std::vector<u8>& image, u32 w, u32 h, f32 x0, f32 y0) {
    constexpr f32 kSide = 160.0f;
    constexpr s32 kApartStep = 4;
    u32 px0 = 0, py0 = 0, px1 = 0, py1 = 0;
    pixelOf(x0, y0, w, h, &px0, &py0);
    pixelOf(x0 + kSide, y0 + kSide, w, h, &px1, &py1);
    px1 = std::min(px1, w);
    py1 = std::min(py1, h);
    StandPicture out;
    if (px1 <= px0 + 4 || py1 <= py0 + 4) return out;
    const u8* empty = &image[(size_t(py0 + 2) * w + px0 + 2) * 4];
    const auto apart = [&](const u8* p) {
      for (int c = 0; c < 3; ++c)
        if (std::abs(s32(p[c]) - s32(empty[c])) >= kApartStep) return true;
      return false;
    };
    u32 drawn = 0, left = px1, right = px0, top = py1, bottom = py0;
    for (u32 y = py0; y < py1; ++y)
      for (u32 x = px0; x < px1; ++x) {
        if (!apart(&image[(size_t(y) * w + x) * 4])) continue;
        ++drawn;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    const f32 across = f32(px1 - px0), down = f32(py1 - py0);
    out.mDrawn = f32(drawn) / (across * down);
    if (drawn) {
      out.mAcross = f32(right - left) / across;
      out.mDown = f32(bottom - top) / down;
    }
    return out;
  }
  // A recognisable object: over a fair share of the square, wide and tall
  // rather than a line or a cross of lines, and not the whole square.
  static void expectItemOnStand(const StandPicture& shown, const char* where) {
    EXPECT_GT(shown.mDrawn, 0.08f) << where << ": drawn share " << shown.mDrawn;
    EXPECT_GT(shown.mAcross, 0.45f) << where << ": reaches across " << shown.mAcross;
    EXPECT_GT(shown.mDown, 0.25f) << where << ": reaches down " << shown.mDown;
    EXPECT_LT(shown.mDrawn, 0.90f) << where << ": the whole square changed (no object, a flat picture)";
  }
};

TEST_F(ItemBoxGl, TheBoxShowsBothGridsWithTheirCountsAndTheStock) {
  uIdItemBox00* box = openBox();
  ASSERT_NE(box, nullptr);
  // Into the grids: decide on "arrange".
  moves(20);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateTopMenu);
  u32 w = 0, h = 0;
  const std::vector<u8> menu = demogl::capturePresented("item_box_menu", &w, &h);
  ASSERT_FALSE(menu.empty());
  namespace geo = itemBoxGeometry;
  auto grey = [](const u8* p) {
    return p[0] <= 0x50 && p[1] <= 0x50 && p[2] <= 0x50 && std::abs(s32(p[0]) - s32(p[2])) < 16;
  };
  {
    // The top menu stands in the panel's frame, its cursor's yellow frame
    // on "arrange"; the grids and the stock stay in view beside it, slid
    // aside in their sub-window (no activity is the arranging one yet).
    const s32 windowX = box->mPanelXNow[0] + uIdItemBox00::kWindowOffset;
    auto yellow = [](const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xA0 && p[1] <= 0xE0 && p[2] <= 0x80; };
    EXPECT_GT(countPixels(menu, w, h, f32(windowX - 170), f32(geo::kTopMenuY[0] - 30), f32(windowX + 170),
                          f32(geo::kTopMenuY[0] + 30), yellow),
              40u)
        << "no cursor on the top menu's first entry";
    const uIdItemBox00::cItemBoxPanel& p0 = box->mPanel[0];
    EXPECT_LT(box->subWindowSlide(p0, uIdItemBox00::kActivityArrange), 0) << "the grids are slid aside";
    const f32 grid = 3 * geo::kCellPitch;
    for (s32 player = 0; player < 2; ++player) {
      const f32 left = f32(box->gridLeft(p0, player));
      EXPECT_GT(countPixels(menu, w, h, left, f32(geo::kGridY), left + grid, geo::kGridY + grid, grey), 100u)
          << "no cells of grid " << player << " under the top menu at x " << left;
    }
    const f32 stock = f32(box->stockLeft(p0));
    EXPECT_GT(countPixels(menu, w, h, stock, geo::kStockY, stock + 2.0f * grid, geo::kStockY + grid, grey), 100u)
        << "no stock cells under the top menu";
  }
  box->mPanel[0].mbWindowIn = 0;
  box->mPanel[0].mSubStep = 40;
  moves(30);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateGrid);
  const std::vector<u8> image = demogl::capturePresented("item_box", &w, &h);
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(box->mItem[1][2].mId, 266);
  // The cells are drawn: dark squares across both grids and the stock, the
  // cursor's in its light blue.
  auto cursor = [](const u8* p) { return p[0] <= 0x40 && p[1] >= 0xA0 && p[1] <= 0xE0 && p[2] >= 0xE0; };
  // Where the cells stand: the own grid, the partner's grid in the other
  // panel, the shared stock (each 72 px a cell), all where the slide has
  // moved them (one open panel stands towards the middle).
  const f32 grid = 3 * geo::kCellPitch, gridTop = geo::kGridY, stockTop = geo::kStockY;
  for (s32 n = 0; n < 2; ++n)
    EXPECT_GT(countPixels(image, w, h, f32(box->mPanelXNow[n]), gridTop, box->mPanelXNow[n] + grid, gridTop + grid, grey),
              100u)
        << "no slot cells in grid " << n << " at x " << box->mPanelXNow[n];
  // The cursor on the own grid's middle cell.
  const geo::Point middle = geo::slotCentreAt(box->mPanelXNow[0], 4);
  EXPECT_GT(countPixels(image, w, h, f32(middle.x - 36), f32(middle.y - 36), f32(middle.x + 36), f32(middle.y + 36), cursor),
            20u)
      << "no cursor on the middle cell";
  EXPECT_GT(countPixels(image, w, h, f32(box->mStockXNow[0]), stockTop, box->mStockXNow[0] + 2.0f * grid,
                        stockTop + grid, grey),
            100u)
      << "no stock cells";
  // A cell that holds something shows its item's white silhouette from the
  // kit's sheet over the cell square; an empty cell shows none. (The icon
  // marks drawn before the pictures showed a few pixels of a dash only.)
  auto silhouette = [](const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; };
  auto silhouetteTexels = [&](geo::Point at) {
    return countPixels(image, w, h, f32(at.x - 24), f32(at.y - 12), f32(at.x + 24), f32(at.y + 12), silhouette);
  };
  const struct {
    const char* what;
    geo::Point at;
    bool holds;
  } itemBoxGlCells[] = {
      {"own slot 0 (rounds)", geo::slotCentreAt(box->mPanelXNow[0], 0), true},
      {"own slot 1 (handgun)", geo::slotCentreAt(box->mPanelXNow[0], 1), true},
      {"own slot 2 (empty)", geo::slotCentreAt(box->mPanelXNow[0], 2), false},
      {"partner's slot 2 (grenades)", geo::slotCentreAt(box->mPanelXNow[1], 2), true},
      {"partner's slot 5 (empty)", geo::slotCentreAt(box->mPanelXNow[1], 5), false},
      {"stock cell 1", geo::stockCellCentre(box->mStockXNow[0], 1), true},
      {"stock cell 2 (empty)", geo::stockCellCentre(box->mStockXNow[0], 2), false},
  };
  for (const auto& cell : itemBoxGlCells) {
    const u32 texels = silhouetteTexels(cell.at);
    if (cell.holds)
      EXPECT_GT(texels, 30u) << cell.what << " shows no silhouette at " << cell.at.x << "," << cell.at.y;
    else
      EXPECT_EQ(texels, 0u) << cell.what << " shows a picture at " << cell.at.x << "," << cell.at.y;
  }
  // The grid map the screen set for the mouse has the drawn cells' pitch and
  // rows: each own-grid entry's corner, moved by the slot's offset (the
  // panel's slide from its resting x), is a cell's pixel.
  const sId* ids = sId::get();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->getEntryCount(0), 18u) << "map " << ids->getSlotMap(0);
  const s32 slide = ids->getSlot(0)->mOffsetX;
  EXPECT_EQ(slide, box->mPanelXNow[0] - geo::kGridX[0]);
  for (s32 entry = 0; entry < 9; ++entry) {
    ZeRect r{};
    ASSERT_TRUE(ids->getEntryRect(entry, &r, 0));
    const f32 x = f32(r.left + slide + 6), y = f32(r.top + 6);
    EXPECT_GT(countPixels(image, w, h, x, y, x + 4, y + 4, [&](const u8* p) { return grey(p) || cursor(p); }), 0u)
        << "entry " << entry << " at " << r.left << "," << r.top << " is not on a drawn cell";
  }
  // A longer stock, scrolled a row: the page tabs over the window, the up
  // and down arrows beside it (places lie above and below), and the thumb
  // a row's step down the bar.
  constexpr u16 kMoreStock[24] = {262, 263, 264, 310, 316, 317, 318, 513, 514, 515, 516, 521,
                                  518, 519, 520, 526, 527, 528, 772, 774, 775, 777, 1047, 1048};
  for (u32 n = 0; n < 24; ++n) {
    cSystemInfo::StockEntry& more = sInfoMan::get()->getLiveSystemInfo().mLive.mStock[1 + n];
    more = cSystemInfo::StockEntry();
    more.mId = kMoreStock[n];
    more.mCount = 2;
  }
  box->buildStockLists();
  box->mStock[0].mFirst = 6;
  moves(4);
  const std::vector<u8> scrolled = demogl::capturePresented("item_box_stock", &w, &h);
  ASSERT_FALSE(scrolled.empty());
  auto light = [](const u8* p) { return p[0] >= 0xC8 && p[1] >= 0xC8 && p[2] >= 0xC8; };
  const f32 barX = f32(box->stockLeft(box->mPanel[0]) + geo::kStockBarX);
  const struct {
    const char* what;
    f32 y;
  } stockParts[] = {{"up arrow", f32(geo::kStockY + geo::kStockArrowUpY)},
                    {"down arrow", f32(geo::kStockY + geo::kStockArrowDownY)},
                    {"thumb a row down", f32(geo::stockThumbCentreY(6))}};
  for (const auto& part : stockParts)
    EXPECT_GT(countPixels(scrolled, w, h, barX - 8, part.y - 6, barX + 8, part.y + 6, light), 6u)
        << "no " << part.what << " at " << barX << "," << part.y;
  const f32 barTop = f32(geo::kStockY + geo::kStockBarTop);
  EXPECT_EQ(countPixels(scrolled, w, h, barX - 4, barTop + 2, barX + 4, barTop + 12, light), 0u)
      << "the thumb still at the bar's top";
}

// The buy list: five rows of names and prices, the cursor's row in amber,
// the money in gold under the list, the stand's picture below it and the
// help window's line at the bottom.
TEST_F(ItemBoxGl, TheBuyListShowsNamesPricesAndTheMoney) {
  uIdItemBox00* box = openBox();
  ASSERT_NE(box, nullptr);
  cSystemInfo& system = sInfoMan::get()->getLiveSystemInfo();
  system.mLive.mBalance[0] = 12345;
  for (u32 row : {0u, 4u, 8u, 23u, 30u, 31u}) system.setBit(uIdShop::kUnlockSet, row);
  moves(20);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateTopMenu);
  box->mPanel[0].mTopChoice = 1;
  box->mPanel[0].mbWindowIn = 0;
  box->mPanel[0].mSubStep = 40;
  moves(40);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateBuy);
  ASSERT_GE(box->mPanel[0].mBuyCount, 5);
  u32 w = 0, h = 0;
  const std::vector<u8> image = demogl::capturePresented("item_box_buy", &w, &h);
  ASSERT_FALSE(image.empty());
  const s32 x = box->mPanelXNow[0] + uIdItemBox00::kWindowOffset;
  auto amber = [](const u8* p) { return p[0] >= 0xE0 && p[1] >= 0xA0 && p[1] <= 0xE0 && p[2] <= 0x40; };
  auto light = [](const u8* p) { return p[0] >= 0xC0 && p[1] >= 0xC0 && p[2] >= 0xC0; };
  EXPECT_GT(countPixels(image, w, h, f32(x - 200), 106, f32(x + 200), 154, amber), 200u) << "no cursor row";
  // Each of the other four rows carries light words (a name and a price).
  for (s32 r = 1; r < 5; ++r)
    EXPECT_GT(countPixels(image, w, h, f32(x - 200), f32(106 + 52 * r), f32(x + 200), f32(154 + 52 * r), light), 20u)
        << "row " << r << " shows no words";
  // The money in gold under the list.
  auto gold = [](const u8* p) { return p[0] >= 0xE0 && p[1] >= 0xB0 && p[2] >= 0x20 && p[2] <= 0x70; };
  EXPECT_GT(countPixels(image, w, h, f32(x), 380, f32(x + 222), 420, gold), 20u) << "no money";
  // The stand's picture under the list: the handgun under the cursor,
  // side-on and framed.
  expectItemOnStand(standPicture(image, w, h, f32(x - 80), 436), "buy page");
}

// The details window over a slot: the stand's picture turns with the
// direction held.
TEST_F(ItemBoxGl, TheDetailsWindowShowsTheTurningStand) {
  uIdItemBox00* box = openBox();
  ASSERT_NE(box, nullptr);
  moves(20);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_NE(box->getPreview(0), nullptr) << "the tree has the preview pictures";
  box->mPanel[0].mbWindowIn = 0;
  box->mPanel[0].mSubStep = 40;
  moves(30);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateGrid);
  box->mPanel[0].mSlot = 1;  // the handgun
  // The details button for one move of the box (the frame's pad read would
  // replace a word set before it).
  sNoxPad::get()->mTrg[0] = uIdItemBox00::kBitDetails;
  box->move();
  sNoxPad::get()->mTrg[0] = 0;
  moves(20);
  ASSERT_NO_FATAL_FAILURE(settleBox(box));
  ASSERT_EQ(box->mPanel[0].mState, uIdItemBox00::kStateDetails);
  u32 w = 0, h = 0;
  const std::vector<u8> first = demogl::capturePresented("item_box_details", &w, &h);
  ASSERT_FALSE(first.empty());
  const s32 x = box->mPanelXNow[0] + uIdItemBox00::kWindowOffset;
  // The picture's square shows the handgun of the slot, side-on and framed.
  expectItemOnStand(standPicture(first, w, h, f32(x - 80), 110), "details window");
  // The item is lit by the stand's own lights: without the key light it
  // shows darker where that light fell.
  u3dId* stand = box->getPreview(0);
  const ZeVector4 key = stand->mpInfiniteLight->mColor;
  stand->mpInfiniteLight->mColor = ZeVector4(0, 0, 0, key.w);
  moves(2);
  const std::vector<u8> unlit = demogl::capturePresented("item_box_details_keyless", &w, &h);
  ASSERT_EQ(unlit.size(), first.size());
  const u32 darker = countPixels(unlit, w, h, f32(x - 80), 110, f32(x + 80), 270, [&](const u8* p) {
    const size_t i = size_t(p - unlit.data());
    return s32(first[i]) + s32(first[i + 1]) + s32(first[i + 2]) - s32(p[0]) - s32(p[1]) - s32(p[2]) > 24;
  });
  u32 px0 = 0, py0 = 0, px1 = 0, py1 = 0;
  pixelOf(f32(x - 80), 110, w, h, &px0, &py0);
  pixelOf(f32(x + 80), 270, w, h, &px1, &py1);
  EXPECT_GT(f32(darker), 0.04f * f32((px1 - px0) * (py1 - py0))) << "the key light changed nothing on the stand";
  stand->mpInfiniteLight->mColor = key;
  box->mPanel[0].mPreviewYaw = 90.0f;
  moves(2);
  const std::vector<u8> turned = demogl::capturePresented("item_box_details_turned", &w, &h);
  ASSERT_FALSE(turned.empty());
  ASSERT_EQ(turned.size(), first.size());
  const u32 changed = countPixels(turned, w, h, f32(x - 80), 110, f32(x + 80), 270, [&](const u8* p) {
    const size_t i = size_t(p - turned.data());
    return std::abs(s32(first[i]) - s32(p[0])) + std::abs(s32(first[i + 1]) - s32(p[1])) > 24;
  });
  EXPECT_GT(changed, 20u) << "the stand did not turn";
}

}  // namespace

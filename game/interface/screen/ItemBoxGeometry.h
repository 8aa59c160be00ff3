#pragma once
// Where the item box's pieces stand on the 1280×720 screen. The screen
// places its nodes and draws its cells from these, and the demo kit's
// layout and mouse maps are written from them, so a click lands on the
// cell that is drawn. The x values are LEFT edges: panel 1 mirrors panel 0
// (786 = 1280 − 276 − 3 cells), and the shared stock stands in the middle
// (423 ≈ (1280 − 6 cells) / 2).
#include "core/ZeTypes.h"
#include "game/interface/base/uIdBase.h"

namespace itemBoxGeometry {

constexpr s32 kGridX[2] = {276, 786};  // each panel's grid, left edge
constexpr s32 kGridY = 108;            // the grids' top
constexpr s32 kCellPitch = 72;         // grid and stock cells
constexpr s32 kGridColumns = 3;
// Each panel's windows (top menu, menus, details) are centred on its grid.
constexpr s32 kWindowX[2] = {kGridX[0] + kGridColumns * kCellPitch / 2, kGridX[1] + kGridColumns * kCellPitch / 2};
constexpr s32 kStockX[2] = {168, 680};  // the stock windows, left edge
constexpr s32 kSharedStockX = 423;
constexpr s32 kStockY = 388;
constexpr s32 kStockColumns = 6;
constexpr s32 kTopMenuY[3] = {284, 388, 492};
// The stock window's parts, from its left edge and kStockY: the two page
// tabs, the up and down arrows and the scroll bar right of the cells with
// its thumb, which runs the bar's length over the window's scroll (first
// visible place 0 to 36, a row of 6 a step).
constexpr s32 kStockTabX[2] = {54, 162}, kStockTabY = -20, kStockTabWidth = 104, kStockTabHeight = 32;
constexpr s32 kStockBarX = kStockColumns * kCellPitch + 20;
constexpr s32 kStockArrowUpY = 12, kStockArrowDownY = 204;
constexpr s32 kStockBarTop = 28, kStockBarHeight = 160, kStockThumbHeight = 40;
constexpr s32 kStockScrollRows = 6;  // (54 places - 18 visible) / 6
constexpr s32 stockThumbCentreY(s32 first) {
  return kStockY + kStockBarTop + kStockThumbHeight / 2 +
         first / kStockColumns * (kStockBarHeight - kStockThumbHeight) / kStockScrollRows;
}
// Centre lines inside a panel's window: the header, the slot and stock
// menus' first rows and their pitch, and the yes/no pair (x ± kYesNoApart).
constexpr s32 kHeaderY = 72, kSlotMenuY = 272, kStockMenuY = 240, kMenuRowPitch = 34, kMenuRowWidth = 236;
constexpr s32 kYesNoY = 580, kYesNoApart = 80;
// A panel's frame behind its window (centred on it; it widens over the
// computer partner's grid when that shows beside the own one), the blade
// on its outer edge, and the header bars (narrowed to a grid's width over
// each of two grids).
constexpr s32 kFrameY = 372, kFrameWidth = 480, kFrameHeight = 648, kFrameMargin = 24;
constexpr s32 kBladeWidth = 8;
constexpr s32 kHeaderWidth = 440, kHeaderHeight = 40, kGridHeaderWidth = kGridColumns * kCellPitch + 24;

// Draw order: a lower priority draws over a higher one. The layout's nodes
// hang under its root (kRootPri) and add their own priority to it. The
// screen's cell squares lie just behind the cell nodes (which carry the
// item pictures) and in front of the bars and panels; its texts (counts,
// headers) and their outlines lie in front of every node.
constexpr u32 kRootPri = 96;
constexpr u32 kCellNodePri = 26;
constexpr s32 kCellSquareLayer = s32(kRootPri + kCellNodePri + 2);
constexpr s32 kTextLayer = uIdBase::getTextLayerOver(kRootPri);

struct Point {
  s32 x, y;
};
// The centre of a grid cell whose grid's left edge is at gridX.
constexpr Point slotCentreAt(s32 gridX, s32 slot) {
  return {gridX + kCellPitch / 2 + kCellPitch * (slot % kGridColumns), kGridY + kCellPitch / 2 + kCellPitch * (slot / kGridColumns)};
}
// The centre of a stock cell whose window's left edge is at stockX.
constexpr Point stockCellCentre(s32 stockX, s32 cell) {
  return {stockX + kCellPitch / 2 + kCellPitch * (cell % kStockColumns), kStockY + kCellPitch / 2 + kCellPitch * (cell / kStockColumns)};
}

}  // namespace itemBoxGeometry

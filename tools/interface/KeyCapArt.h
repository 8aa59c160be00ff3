// The prompts' keyboard and mouse pictures: one 64 x 64 cell per key art
// element of the prompt layout ("pc_backspace" onwards), drawn by code on a
// colour sheet. A key is a grey cap with its label in dark ink; an arrow key
// shows its arrow; a mouse input is a mouse with the button or the wheel it
// names lit.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/math/ZeRect.h"
#include "tools/art/Textures.h"

namespace keyCapArt {

// One sheet for every language's prompt layout.
constexpr const char* kTexturePath = "id\\jpn\\cockpit\\act_btn_keys";
constexpr u32 kCell = 64, kColumns = 16, kRows = 8;
constexpr u32 kSheetWidth = kCell * kColumns, kSheetHeight = kCell * kRows;
// The first key element; every element from here to the list's end has a cell.
constexpr u32 kFirstKeyArt = 32;

enum class Kind : u8 { kCap, kArrow, kMouse };
enum Arrow : u8 { kArrowLeft, kArrowUp, kArrowRight, kArrowDown };
// Mouse parts lit, as bits.
enum MousePart : u8 { kMouseLeft = 1, kMouseRight = 2, kMouseWheel = 4, kMouseWheelUp = 8, kMouseWheelDown = 16 };

struct Picture {
  Kind mKind = Kind::kCap;
  std::string mLabel;  // a cap's label (Latin-1)
  u8 mArrow = 0;       // kArrow: the direction
  u8 mMouse = 0;       // kMouse: the parts lit
};

// Whether art element n draws from the sheet, its cell and its picture (the
// picture of a name the list does not hold is a blank cap).
bool hasCell(u32 art);
ZeRect cellOf(u32 art);
Picture pictureOf(u32 art);

// The sheet's RGBA texels (straight alpha, rows top down); empty when the
// font cannot be opened. The texture file of it.
art::Image sheet();
std::vector<u8> texture();

}  // namespace keyCapArt

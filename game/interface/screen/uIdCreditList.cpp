// The credits' list: the program, and the libraries and fonts it is built
// with, each with its licence line.
#include "game/interface/screen/uIdCredit00.h"

namespace {

// Holds the default credits as a table and derives its length and height from it. An entry's flags
// word combines a column, an alignment and a spacing in lines, which layOut in uIdCredit00 unpacks
// from top to bottom. The spacing is the gap before an entry, so an entry with 0 shares the line
// of the one above.
constexpr u32 kTitle = uIdCredit00::kTextLine | uIdCredit00::kColumn1 | uIdCredit00::kHalfOffset;
// With neither offset bit the text ends at its anchor, so a heading stops at 625 and a kName on
// the same line starts at 655.
constexpr u32 kHeading = uIdCredit00::kTextLine | uIdCredit00::kColumn0;
constexpr u32 kName = uIdCredit00::kTextLine | uIdCredit00::kNoOffset;  // column 2
constexpr u32 kLine = uIdCredit00::kTextLine | uIdCredit00::kColumn1 | uIdCredit00::kHalfOffset;
// n must stay below 256: spaced(256) would set bit 16, which is kNoOffset.
constexpr u32 spaced(u32 n) { return n << uIdCredit00::kSpacingShift; }

}  // namespace

const uIdCredit00::Entry uIdCredit00::kCreditList[] = {
    {"GREYWARD 5 for Linux", kTitle | spaced(0)},
    {"A co-op action game", kLine | spaced(1)},
    {"", kLine | spaced(3)},
    {"Engine, game and tools", kHeading | spaced(2)},
    {"The GREYWARD 5 team", kName | spaced(0)},
    {"Built with", kHeading | spaced(3)},
    {"SDL 2", kName | spaced(0)},
    {"zlib licence", kLine | spaced(1)},
    {"OpenGL", kName | spaced(2)},
    {"The Khronos Group's open interface", kLine | spaced(1)},
    {"Bullet Physics", kName | spaced(2)},
    {"zlib licence", kLine | spaced(1)},
    {"Ogg and Vorbis", kName | spaced(2)},
    {"BSD licence, Xiph.Org Foundation", kLine | spaced(1)},
    {"zlib", kName | spaced(2)},
    {"zlib licence", kLine | spaced(1)},
    {"Eigen", kName | spaced(2)},
    {"Mozilla Public License 2.0", kLine | spaced(1)},
    {"pugixml", kName | spaced(2)},
    {"MIT licence", kLine | spaced(1)},
    {"Expat", kName | spaced(2)},
    {"MIT licence", kLine | spaced(1)},
    {"FreeType", kName | spaced(2)},
    {"FreeType Project licence", kLine | spaced(1)},
    {"GoogleTest and Google Benchmark", kName | spaced(2)},
    {"BSD and Apache 2.0 licences", kLine | spaced(1)},
    {"Fonts", kHeading | spaced(3)},
    {"DejaVu Sans", kName | spaced(0)},
    // The two font-licence lines: blanked in regions that show no notice.
    {"Fonts are (c) Bitstream. DejaVu changes are in the public domain.", kLine | spaced(1)},
    {"Bitstream Vera fonts licence", kLine | spaced(1)},
    {"", kLine | spaced(3)},
    {"Thank you for playing", kTitle | spaced(2)},
    {nullptr, uIdCredit00::kEnd | spaced(1)},
};
const s32 uIdCredit00::kCreditCount = s32(sizeof(kCreditList) / sizeof(kCreditList[0]));
// The index of the first font-licence line, counted from 0. Adding or removing an entry above that
// line means changing this number too.
const s32 uIdCredit00::kFontNoticeLine = 28;

namespace {
// The list's height at scale 1: its spacings in line heights.
f32 creditListHeight() {
  // The end entry's spacing counts as well. This table sums to 48 lines, which gives 48 * 50 =
  // 2400.
  u32 lines = 0;
  for (const uIdCredit00::Entry& e : uIdCredit00::kCreditList)
    lines += (e.flags & uIdCredit00::kSpacingMask) >> uIdCredit00::kSpacingShift;
  return f32(lines) * uIdCredit00::kLineHeight;
}
}  // namespace

const f32 uIdCredit00::kCreditHeight = creditListHeight();

// The start-up pages' demo layouts.
#include "tools/interface/MenuPageLayouts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/formats/FormatBytes.h"
#include "tools/formats/TexWriter.h"

namespace menuPageLayouts {

namespace {

using layoutWriter::SpriteRow;

// Bars and frames: a solid sprite of w x h centred on (x, y), hidden until
// its page shows it.
SpriteRow solid(const std::string& name, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 pri) {
  SpriteRow row;
  row.mName = name;
  row.mParent = 0;
  row.mSprRect = {-w / 2, -h / 2, w / 2, h / 2};
  row.mImageRect = {0, 0, 4, 4};
  row.mColor = colour;
  row.mTexture = kSolidTexture;
  row.mPos = {f32(x), f32(y), 0};
  row.mPri = pri;
  row.mbShown = false;
  return row;
}

std::string numbered(const char* format, s32 n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

constexpr u32 kBar = 0x60305878, kTitleBase = 0xC0101820, kFrame = 0x80203040, kPlate = 0xFF506070;
constexpr u32 kArrow = 0xFFE0E0E0, kPicture = 0xFF7890A8;
constexpr u32 kBarPri = 100, kFramePri = 110, kPlatePri = 104;

// What every page has: the root, the title frame and its band.
std::vector<SpriteRow> base() {
  std::vector<SpriteRow> rows(1);
  rows[0].mName = "SysRoot";
  rows[0].mSprRect = {0, 0, 0, 0};
  rows.push_back(solid("title_base", 640, 96, 1280, 64, kTitleBase, kFramePri));
  rows.push_back(solid("title_base_02", 640, 132, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title_base_03", 640, 60, 1280, 4, kBar, kFramePri));
  rows.push_back(solid("title", 640, 96, 400, 40, kBar, kFramePri));
  return rows;
}

// Selection bars "sel_NN" at the given ys, numbered from first by step.
void addBars(std::vector<SpriteRow>& rows, const char* format, s32 first, s32 step, std::vector<s32> ys) {
  for (size_t i = 0; i < ys.size(); ++i)
    rows.push_back(solid(numbered(format, first + s32(i) * step), 640, ys[i], 300, 40, kBar, kBarPri));
}

std::vector<SpriteRow> mainMenu() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 1, 1, {150, 200, 250, 300, 350, 400, 450});
  addBars(rows, "sel_%02d", 4, 1, {300, 350, 400});
  return rows;
}

std::vector<SpriteRow> difficulty() {
  std::vector<SpriteRow> rows = base();
  addBars(rows, "sel_%02d", 2, 2, {250, 300, 350, 400});
  return rows;
}

std::vector<SpriteRow> session() {
  std::vector<SpriteRow> rows = base();
  for (s32 r = 0; r < 4; ++r) {
    const s32 bar = r + 2, y = 200 + 50 * r;
    rows.push_back(solid(numbered("bar_%02d", bar), 640, y, 900, 40, kBar, kBarPri));
    rows.push_back(solid(numbered("left_%02d", bar), 760, y, 24, 24, kArrow, kFramePri));
    rows.push_back(solid(numbered("right_%02d", bar), 1040, y, 24, 24, kArrow, kFramePri));
  }
  rows.push_back(solid("bar_08", 640, 400, 300, 40, kBar, kBarPri));
  return rows;
}

std::vector<SpriteRow> continueStory() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("base", 640, 420, 1100, 280, kFrame, kPlatePri + 2));
  rows.push_back(solid("base01", 640, 420, 1080, 260, kFrame, kPlatePri + 1));
  rows.push_back(solid("dorin", 1000, 420, 160, 240, kPicture, kPlatePri));
  rows.push_back(solid("ilva", 1000, 420, 160, 240, kPicture, kPlatePri));
  rows.push_back(solid("pic", 640, 220, 341, 191, kPicture, kPlatePri));
  // The stage pictures the summary picks its image from.
  rows.push_back(solid("s100", 0, 0, 1024, 192, kPicture, kPlatePri));
  rows.push_back(solid("s506", 0, 0, 1024, 192, kPicture, kPlatePri));
  return rows;
}

std::vector<SpriteRow> chapters() {
  std::vector<SpriteRow> rows = base();
  for (s32 i = 0; i < 7; ++i) {
    const s32 x = 270 * i - 170;
    rows.push_back(solid(numbered("sita_%02d", i), x, 220, 240, 180, kFrame, kPlatePri + 1));
    rows.push_back(solid(numbered("pic_%02d", i), x, 220, 220, 160, kPlate, kPlatePri));
    for (s32 j = 11; j < 15; ++j)
      rows.push_back(solid(numbered("s%02d", i) + numbered("_%02d", j), x - 75 + 50 * (j - 11), 320, 32, 32, kArrow,
                           kPlatePri - 1));
    rows.push_back(solid(numbered("coin_%02d", i), x, 140, 32, 32, kArrow, kPlatePri - 1));
    rows.push_back(solid(numbered("ch_%02d", i), x, 120, 60, 20, kArrow, kPlatePri - 1));
  }
  rows.push_back(solid("select", 640, 220, 250, 190, kBar, kPlatePri + 2));
  rows.push_back(solid("left", 460, 220, 24, 48, kArrow, kFramePri));
  rows.push_back(solid("right", 820, 220, 24, 48, kArrow, kFramePri));
  // Picture sources: the locked plate, the chapters' pictures and the ranks
  // (language 6 has ranks of its own), each a texel row of its own so that a
  // copied picture tells which it is.
  s32 texel = 0;
  for (const char* name : {"ch00", "s", "a", "b", "c", "s01_01", "rs", "ra", "rb", "rc"}) {
    SpriteRow row = solid(name, 0, 0, 32, 32, kPicture, 0);
    row.mImageRect = {0, texel, 4, texel + 1};
    ++texel;
    rows.push_back(row);
  }
  for (s32 e = 1; e <= 6; ++e)
    for (s32 p = 1; p <= 4; ++p)
      rows.push_back(solid(numbered("ch%02d", e) + numbered("-%02d", p), 0, 0, 220, 160, kPicture, 0));
  return rows;
}

std::vector<SpriteRow> mainPlayer() {
  std::vector<SpriteRow> rows = base();
  rows.push_back(solid("pic_selbk", 640, 360, 900, 360, kFrame, kPlatePri + 1));
  rows.push_back(solid("pic_00", 440, 360, 300, 300, kPicture, kPlatePri));
  rows.push_back(solid("pic_01", 840, 360, 300, 300, kPicture, kPlatePri));
  rows.push_back(solid("left01", 240, 360, 24, 48, kArrow, kFramePri));
  rows.push_back(solid("right01", 1040, 360, 24, 48, kArrow, kFramePri));
  return rows;
}

}  // namespace

std::vector<SpriteRow> rows(const std::string& page) {
  if (page == "top26") return mainMenu();
  if (page == "top02") return difficulty();
  if (page == "top03") return session();
  if (page == "top04") return continueStory();
  if (page == "top05") return chapters();
  if (page == "top27") return mainPlayer();
  return {};
}

bool writeAll(const std::string& root) {
  const std::filesystem::path native = std::filesystem::path(root) / "nativePC";
  const std::filesystem::path folder = native / "id" / "jpn" / "menu";
  const std::filesystem::path solid = native / "system" / "texture" / "NullWhite.tex";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::create_directories(solid.parent_path(), error);
  if (error) return false;
  if (!std::filesystem::exists(solid) && !writeFormatFile(solid.string(), texWriter::white())) return false;
  for (const char* page : kPages) {
    const std::vector<u8> bytes = layoutWriter::build(rows(page));
    const std::string file = (folder / (std::string(page) + ".lsp")).string();
    if (bytes.empty() || !writeFormatFile(file, bytes)) return false;
  }
  return true;
}

}  // namespace menuPageLayouts

// Configuration resource: load checks, and the section/key/variant lookup.
#include "resource/rConfig.h"

#include <cstring>

// Answers section, key and variant lookups straight from the loaded file image. check tests every
// offset once at load, and text and lookup then follow them without further tests, so the image
// must not be used unless check has passed. Table and row offsets count from the start of the
// file, text offsets from the string pool at mPool. A failed load leaves the resource empty, and
// lookup then returns null.
ZE_DTI_DEFINE(rConfig, cResource, 0, 0)

namespace {

// Section record fields.
constexpr u32 kCfgSectionName = 0;
constexpr u32 kCfgSectionColumns = 4;
constexpr u32 kCfgSectionKeys = 6;
constexpr u32 kCfgSectionColumnTable = 8;
constexpr u32 kCfgSectionKeyTable = 12;

// Folds only ASCII A to Z; other bytes must match exactly. Strings of different length differ
// where one has its terminator, so neither is read past its end.
bool cfgSameNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = static_cast<unsigned char>(*a);
    const unsigned char cb = static_cast<unsigned char>(*b);
    const int la = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
    const int lb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
    if (la != lb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

rConfig::rConfig() { mAttr = kAttrNative; }

rConfig::~rConfig() { unload(); }

void rConfig::unload() {
  mImage.reset();
  mPool = 0;
}

bool rConfig::load(ZeStream* stream) {
  unload();
  if (!mImage.read(stream, getPath()) || !check()) {
    unload();
    return false;
  }
  return true;
}

// Every section, column table, key table, key row and text must lie inside
// the file. Rows and tables may not claim more words than the file holds in
// all, so a file of rows sharing one huge row cannot make the check quadratic.
bool rConfig::check() {
  cFileImage& im = mImage;
  u32 magic = 0, pool = 0;
  u16 version = 0, sections = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU16(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.readU16(6, &sections, "section count") || !im.readU32(8, &pool, "string pool offset")) return false;
  if (pool > im.getSize()) return im.fail("string pool offset", pool);
  mPool = pool;
  if (!im.checkRange(kHeaderSize, sections, kSectionSize, 4, "section records")) return false;
  // One word per four bytes of file. In a 4000-byte file the budget is 1000: a section with 9
  // columns and 50 keys spends 9 + 50 + 50 * 10 = 559 and leaves 441. A shared row is charged
  // again for each key that uses it.
  u64 budget = im.getSize() / 4;
  auto spend = [&](u64 words) {
    if (words > budget) return im.fail("tables (overlapping)", words);
    budget -= words;
    return true;
  };
  auto checkText = [&](u32 offset, const char* field) {
    // The 64-bit sum comes first, so the 32-bit one passed to getString cannot have wrapped.
    return u64(pool) + offset < im.getSize() && im.getString(pool + offset, field) != nullptr
               ? true
               : im.fail(field, offset);
  };
  for (u32 s = 0; s < sections; ++s) {
    const u32 rec = kHeaderSize + s * kSectionSize;
    const u32 columns = im.get<u16>(rec + kCfgSectionColumns);
    const u32 keys = im.get<u16>(rec + kCfgSectionKeys);
    const u32 columnTable = im.get<u32>(rec + kCfgSectionColumnTable);
    const u32 keyTable = im.get<u32>(rec + kCfgSectionKeyTable);
    if (!checkText(im.get<u32>(rec + kCfgSectionName), "section name")) return false;
    // The range test comes before the spending, and both before the loop that reads the table.
    if (!im.checkRange(columnTable, columns, 4, 4, "column table") || !spend(columns)) return false;
    for (u32 c = 0; c < columns; ++c)
      if (!checkText(im.get<u32>(columnTable + 4 * c), "column name")) return false;
    if (!im.checkRange(keyTable, keys, 4, 4, "key table") || !spend(keys)) return false;
    for (u32 k = 0; k < keys; ++k) {
      const u32 row = im.get<u32>(keyTable + 4 * k);
      // A row is its key name followed by one value per column, hence columns + 1 words.
      if (!im.checkRange(row, columns + 1u, 4, 4, "key row") || !spend(columns + 1u)) return false;
      for (u32 c = 0; c <= columns; ++c)
        if (!checkText(im.get<u32>(row + 4 * c), c == 0 ? "key name" : "key value")) return false;
    }
  }
  return true;
}

// Does no range test; the offset must be one that check has accepted. The pointer leads into the
// image and ends with the next load or unload.
const char* rConfig::text(u32 offset) const {
  return reinterpret_cast<const char*>(mImage.getData() + mPool + offset);
}

const char* rConfig::lookup(const char* section, const char* key, const char* variant) const {
  if (mImage.isEmpty() || !section || !key) return nullptr;
  if (!variant) variant = "";
  const u32 sections = mImage.get<u16>(6);
  for (u32 s = 0; s < sections; ++s) {
    const u32 rec = kHeaderSize + s * kSectionSize;
    // If the key is missing here the search goes on, so a later section of the same name can still
    // supply it.
    if (!cfgSameNoCase(text(mImage.get<u32>(rec + kCfgSectionName)), section)) continue;
    const u32 columns = mImage.get<u16>(rec + kCfgSectionColumns);
    const u32 keys = mImage.get<u16>(rec + kCfgSectionKeys);
    const u32 columnTable = mImage.get<u32>(rec + kCfgSectionColumnTable);
    const u32 keyTable = mImage.get<u32>(rec + kCfgSectionKeyTable);
    for (u32 k = 0; k < keys; ++k) {
      const u32 row = mImage.get<u32>(keyTable + 4 * k);
      if (!cfgSameNoCase(text(mImage.get<u32>(row)), key)) continue;
      // The row's value of column c is its word c + 1.
      auto value = [&](u32 c) { return text(mImage.get<u32>(row + 4 * (c + 1))); };
      // Column 0 is the default, and an empty text counts as no value.
      const char* result = columns >= 1 && value(0)[0] ? value(0) : nullptr;
      if (variant[0] == 0 || columns <= 1) return result;
      for (u32 c = 1; c < columns; ++c) {
        const char* name = text(mImage.get<u32>(columnTable + 4 * c));
        // A column applies when its name occurs anywhere in the variant, with case respected,
        // unlike section and key names. The last applicable column with a value wins: for variant
        // "wide_low" and columns "low" then "wide", "wide" is taken, or "low" if the "wide" value
        // is empty.
        if (std::strstr(variant, name) && value(c)[0]) result = value(c);
      }
      // The first row with a matching key decides, even when its result is null.
      return result;
    }
  }
  return nullptr;
}

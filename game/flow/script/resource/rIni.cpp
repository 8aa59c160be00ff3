// Text settings tables: the line parser and the value store.
#include "game/flow/script/resource/rIni.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/io/ZeStream.h"

ZE_DTI_DEFINE(rIni, cResource, 0, 0)

namespace {
// A byte of these starts a two-byte character in comments and values: its
// second byte is never a delimiter.
bool isLead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
bool isBlank(u8 c) { return c == ' ' || c == '\t'; }
bool isLineEnd(u8 c) { return c == '\r' || c == '\n'; }
bool isComment(u8 c) { return c == '#' || c == ';'; }

// The first line end at or after p, bytes one by one.
const u8* lineEnd(const u8* p, const u8* end) {
  while (p < end && !isLineEnd(*p)) ++p;
  return p;
}
// The first byte at or after p that `stop` takes, stepping over two-byte
// characters (one whose second byte would pass the end stops there).
template <class Stop>
const u8* scanText(const u8* p, const u8* end, Stop stop) {
  while (p < end && !stop(*p)) p += isLead(*p) && p + 1 < end ? 2 : 1;
  return p;
}
const u8* textLineEnd(const u8* p, const u8* end) { return scanText(p, end, isLineEnd); }

constexpr u32 kNumberMax = 127;    // longer number texts are read from their first 127 bytes
constexpr u32 kNameBlock = 16384;  // name store grows by blocks of this many bytes
}  // namespace

rIni::~rIni() { clear(); }

void rIni::clear() {
  mpList.reset();
  mNameBlocks.clear();
  mNameUsed = mNameBlockSize = 0;
  mStrings.clear();
  mIntegers.clear();
  mFloats.clear();
  mbFull = false;
}

bool rIni::load(ZeStream* stream) {
  clear();
  mpList = std::make_unique<ZePropertyList>();
  if (!stream) return true;
  const u32 size = stream->getSize();
  if (!size) return true;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (!buffer || stream->read(buffer.get(), size) != size) return true;
  parse(buffer.get(), size);
  return true;
}

ZeProperty* rIni::find(const char* name, u16 type) const {
  return mpList && name ? mpList->findProperty(type, name) : nullptr;
}

void rIni::parse(const char* text, u32 size) {
  if (!mpList) mpList = std::make_unique<ZePropertyList>();
  if (!text) return;
  const u8* at = reinterpret_cast<const u8*>(text);
  const void* zero = std::memchr(text, 0, size);
  const u8* end = zero ? static_cast<const u8*>(zero) : at + size;
  const char* section = nullptr;
  u32 sectionLength = 0;
  while (at < end && !mbFull) {
    while (at < end && isLineEnd(*at)) ++at;
    if (at >= end) break;
    if (isComment(*at)) {
      at = textLineEnd(at, end);
      continue;
    }
    if (*at == '[') {
      const u8* close = at + 1;
      while (close < end && !isLineEnd(*close) && *close != ']') ++close;
      if (close < end && *close == ']') {
        sectionLength = u32(close - at - 1);
        section = sectionLength ? reinterpret_cast<const char*>(at + 1) : nullptr;
      }
      at = lineEnd(close, end);
      continue;
    }
    // The key runs to '=' or a blank; after a blank only blanks may come
    // before '='. A comment byte ends the key, and with it the line.
    const u8* key = at;
    const u8* p = at;
    while (p < end && !isLineEnd(*p) && *p != '=' && !isBlank(*p) && !isComment(*p)) ++p;
    const u32 keyLength = u32(p - key);
    while (p < end && isBlank(*p)) ++p;
    if (p >= end || *p != '=' || !keyLength) {
      at = textLineEnd(p, end);
      continue;
    }
    ++p;
    while (p < end && isBlank(*p)) ++p;
    const u8* value = p;
    p = scanText(p, end, [](u8 c) { return isLineEnd(c) || isComment(c); });
    const u32 valueLength = u32(p - value);
    at = textLineEnd(p, end);
    if (valueLength)
      addValue(section, sectionLength, reinterpret_cast<const char*>(key), keyLength,
               reinterpret_cast<const char*>(value), valueLength);
  }
}

const char* rIni::storeName(const char* section, u32 sectionLength, const char* key, u32 keyLength) {
  const u32 length = (section ? sectionLength + 1 : 0) + keyLength;
  if (mNameBlocks.empty() || mNameUsed + length + 1 > mNameBlockSize) {
    const u32 blockSize = length + 1 > kNameBlock ? length + 1 : kNameBlock;
    char* block = new (std::nothrow) char[blockSize];
    if (!block) return nullptr;
    mNameBlocks.emplace_back(block);
    mNameBlockSize = blockSize;
    mNameUsed = 0;
  }
  char* name = mNameBlocks.back().get() + mNameUsed;
  char* out = name;
  if (section) {
    std::memcpy(out, section, sectionLength);
    out += sectionLength;
    *out++ = '.';
  }
  std::memcpy(out, key, keyLength);
  out[keyLength] = 0;
  mNameUsed += length + 1;
  return name;
}

void rIni::addValue(const char* section, u32 sectionLength, const char* key, u32 keyLength, const char* value,
                    u32 valueLength) {
  const u8* v = reinterpret_cast<const u8*>(value);
  const u8* vEnd = v + valueLength;
  if (*v == '"') {
    const u8* close = scanText(v + 1, vEnd, [](u8 c) { return c == '"'; });
    if (close >= vEnd) return;  // no closing quote: the line is dropped
    const char* name = storeName(section, sectionLength, key, keyLength);
    if (!name) return;
    ZeString& cell = mStrings.emplace_back();
    const u32 length = u32(close - v - 1);
    if (length) {
      std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
      if (!copy) return;
      std::memcpy(copy.get(), v + 1, length);
      copy[length] = 0;
      cell.init(copy.get());
    }
    mbFull = !mpList->addMember(this, name, ZeProperty::kString, &cell);
    return;
  }
  // The number texts read as the C library reads them, from a terminated copy.
  char number[kNumberMax + 1];
  const u32 n = valueLength < kNumberMax ? valueLength : kNumberMax;
  std::memcpy(number, value, n);
  number[n] = 0;
  const char* name = storeName(section, sectionLength, key, keyLength);
  if (!name) return;
  if (n >= 2 && number[0] == '0' && (number[1] == 'f' || number[1] == 'F')) {
    f32& cell = mFloats.emplace_back(std::strtof(number + 2, nullptr));
    mbFull = !mpList->addMember(this, name, ZeProperty::kF32, &cell);
  } else if (n >= 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    u32& cell = mIntegers.emplace_back(u32(std::strtoul(number + 2, nullptr, 16)));
    mbFull = !mpList->addMember(this, name, ZeProperty::kU32, &cell);
  } else {
    u32& cell = mIntegers.emplace_back(u32(s32(std::strtol(number, nullptr, 10))));
    mbFull = !mpList->addMember(this, name, ZeProperty::kS32, reinterpret_cast<s32*>(&cell));
  }
}

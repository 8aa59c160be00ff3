// The unit helpers' text routines: the "_id" room codes and numbered tags of
// unit names, and the tests that tell the three kinds of placement file apart.
#include <cstring>

#include "core/ZeString.h"
#include "game/pawn/sub/cSub.h"

namespace {
constexpr const char* kIdTag = "_id";
constexpr const char* kTagU = "_U";
constexpr const char* kTagMS = "_MS";
constexpr const char* kTagSP = "_SP";
constexpr const char* kTagEm = "_em";
constexpr const char* kInsLotName = "ins.lot.xml";
constexpr const char* kInsName = "ins";
constexpr const char* kEnemyLotName = "em!!.lot.xml";
constexpr const char* kEnemyName = "em!!";
constexpr const char* kItemLotName = "item.lot.xml";
constexpr const char* kItemName = "item";
constexpr char kIdKindLetters[] = {'s', 'm', 'o', 'f'};
constexpr s32 kRoomsPerKind = 20;

ZeString lowerCopy(const char* text) {
  ZeString copy(text);
  copy.makeLower();
  return copy;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal value of the digits at `digits`, held at the s32 maximum
// however many there are.
s32 readDigitsSaturated(const char* digits) {
  constexpr s32 kMax = 0x7fffffff;
  s32 value = 0;
  for (; isDigit(*digits); ++digits) {
    const s32 digit = *digits - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

// Index of the first character after the first "_id" of the lower-case name, or -1.
s32 findIdKindIndex(const ZeString& lower) {
  const s32 at = lower.find(ZeString(kIdTag));
  return at < 0 ? -1 : at + s32(std::strlen(kIdTag));
}

bool endsWith(const ZeString& text, const char* suffix) {
  const u32 length = u32(std::strlen(suffix));
  return length <= text.getLength() && std::memcmp(text.getText() + text.getLength() - length, suffix, length) == 0;
}

// 's' and three digits: the stage number every placement file name starts with.
bool hasStagePrefix(const ZeString& lower) {
  const char* text = lower.getText();
  return lower.getLength() >= 4 && text[0] == 's' && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]);
}

// The "!!" of the pattern stands for any two characters: only the pattern's
// first two characters ("em") are compared, where they fall at the end.
bool endsWithEnemyPattern(const ZeString& text, const char* pattern) {
  const u32 length = u32(std::strlen(pattern));
  return length <= text.getLength() && std::memcmp(text.getText() + text.getLength() - length, pattern, 2) == 0;
}
}  // namespace

u8 cSub::packStageRoom(s32 kind, s32 number) {
  if (kind == kNoIdKind || u32(number) >= u32(kRoomsPerKind)) return kNoRoom;
  return u8(kind * kRoomsPerKind + number);
}

char cSub::getIdKindLetter(s32 kind) { return kind >= 0 && kind < 4 ? kIdKindLetters[kind] : 0; }

u8 cSub::getIdKind(const char* name) {
  const ZeString lower = lowerCopy(name);
  const s32 at = findIdKindIndex(lower);
  if (at < 0) return kNoIdKind;
  const char letter = lower.getText()[at];
  for (u8 kind = 0; kind < 4; ++kind)
    if (letter == kIdKindLetters[kind]) return kind;
  return kNoIdKind;
}

s32 cSub::getIdNumber(const char* name) {
  if (getIdKind(name) == kNoIdKind) return -1;
  const ZeString lower = lowerCopy(name);
  const s32 first = findIdKindIndex(lower) + 1;
  ZeString digits;
  lower.mid(digits, first, first + 1);
  // The digits are tested as hexadecimal but read as decimal: "1a" gives 1.
  return digits.isHex() ? digits.toInt() : -1;
}

u8 cSub::getIdCode(const char* name) { return packStageRoom(getIdKind(name), getIdNumber(name)); }

s32 cSub::getNumberAfter(const char* name, const char* tag, bool lower) {
  ZeString text(name);
  ZeString key(tag);
  if (lower) {
    text.makeLower();
    key.makeLower();
  }
  const s32 at = text.find(key);
  if (at < 0) return -1;
  const s32 start = at + s32(key.getLength());
  if (start >= s32(text.getLength())) return -1;
  const char* digits = text.getText() + start;
  s32 count = 0;
  while (isDigit(digits[count])) ++count;
  return count >= 2 ? readDigitsSaturated(digits) : -1;
}

s32 cSub::getNameValue(const char* name, const char* key, bool ignoreCase) {
  ZeString text(name ? name : "");
  ZeString tag(key ? key : "");
  if (ignoreCase) {
    text.makeUpper();
    tag.makeUpper();
  }
  const s32 at = tag.getLength() ? text.find(tag) : -1;
  if (at < 0) return -1;
  const char* digits = text.getText() + at + s32(tag.getLength());
  return isDigit(*digits) ? readDigitsSaturated(digits) : -1;
}

s32 cSub::getNameMS(const char* name) { return getNameValue(name, kTagMS, true); }
s32 cSub::getNameSP(const char* name) { return getNameValue(name, kTagSP, true); }

s32 cSub::getNumberAfterU(const char* name) { return getNumberAfter(name, kTagU, true); }
s32 cSub::getNumberAfterMS(const char* name) { return getNumberAfter(name, kTagMS, true); }
s32 cSub::getNumberAfterSP(const char* name) { return getNumberAfter(name, kTagSP, true); }
s32 cSub::getNumberAfterEm(const char* name) { return getNumberAfter(name, kTagEm, true); }

bool cSub::isInsLotName(const char* name) {
  const ZeString lower = lowerCopy(name);
  return hasStagePrefix(lower) && (endsWith(lower, kInsLotName) || endsWith(lower, kInsName));
}

bool cSub::isEnemyLotName(const char* name) {
  const ZeString lower = lowerCopy(name);
  return hasStagePrefix(lower) && (endsWithEnemyPattern(lower, kEnemyLotName) || endsWithEnemyPattern(lower, kEnemyName));
}

bool cSub::isItemLotName(const char* name) {
  const ZeString lower = lowerCopy(name);
  return hasStagePrefix(lower) && (endsWith(lower, kItemLotName) || endsWith(lower, kItemName));
}

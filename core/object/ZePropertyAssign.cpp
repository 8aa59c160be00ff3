/*
 * Turns a "name=value" text into one setValue call on an object. assign splits the text at its
 * first equals sign, has the owner register its properties into a temporary list, looks the name
 * up there and has parseInteger convert the rest. A failed step returns at once, so setValue is
 * reached only after name, kind and value have passed.
 */
#include "core/object/ZePropertyAssign.h"

#include <cstring>

#include "core/ZeErrorCapture.h"
#include "core/object/ZePropertyList.h"

namespace ZePropertyAssign {
namespace {

struct IntegerKind {
  u32 mBytes;
  bool mbSigned;
};

bool integerKind(u16 type, IntegerKind* kind) {
  switch (type) {
    case ZeProperty::kBool: *kind = {1, false}; return true;
    case ZeProperty::kU8: *kind = {1, false}; return true;
    case ZeProperty::kU16: *kind = {2, false}; return true;
    case ZeProperty::kU32: *kind = {4, false}; return true;
    case ZeProperty::kU64: *kind = {8, false}; return true;
    case ZeProperty::kS8: *kind = {1, true}; return true;
    case ZeProperty::kS16: *kind = {2, true}; return true;
    case ZeProperty::kS32: *kind = {4, true}; return true;
    case ZeProperty::kS64: *kind = {8, true}; return true;
    default: return false;
  }
}

// The magnitude of the digits; false when there are none, a character is not
// a digit of the base, or the value passes 2^64 - 1.
bool readMagnitude(const char* text, u64* magnitude) {
  u32 base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  // Catches an empty value, a bare "0x" and a lone minus, whose sign parseInteger has already
  // skipped.
  if (!*text) return false;
  u64 value = 0;
  for (; *text; ++text) {
    u32 digit;
    const char c = *text;
    if (c >= '0' && c <= '9') digit = u32(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = u32(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = u32(c - 'A' + 10);
    else return false;
    // Tested before the multiplication, which would otherwise wrap. In decimal, after
    // 1844674407370955161 a 5 still passes (exactly 2^64 - 1) and a 6 is refused.
    if (value > (~u64(0) - digit) / base) return false;
    value = value * base + digit;
  }
  *magnitude = value;
  return true;
}

}  // namespace

bool parseInteger(const char* text, u16 type, u64* value) {
  IntegerKind kind;
  if (!text || !integerKind(type, &kind)) return false;
  const bool negative = *text == '-';
  if (negative && !kind.mbSigned) return false;
  u64 magnitude = 0;
  if (!readMagnitude(text + (negative ? 1 : 0), &magnitude)) return false;
  const u32 bits = kind.mBytes * 8;
  // Shifting a 64-bit value by 64 is undefined, so the full width gets its own case.
  const u64 mask = bits == 64 ? ~u64(0) : (u64(1) << bits) - 1;
  u64 limit = type == ZeProperty::kBool ? 1 : mask;
  // Two's complement reaches one further below zero: for s8, "127" and "-128" pass, the latter
  // becoming 0x80, while "128" is refused.
  if (kind.mbSigned) limit = negative ? (mask >> 1) + 1 : mask >> 1;
  if (magnitude > limit) return false;
  *value = (negative ? u64(0) - magnitude : magnitude) & mask;
  return true;
}

Result assign(ZeObject* owner, const char* assignment, std::string* why) {
  auto refuse = [why](Result result, const char* reason) {
    if (why) *why = reason;
    return result;
  };
  const char* equals = assignment ? std::strchr(assignment, '=') : nullptr;
  if (!equals || equals == assignment) return refuse(kMalformed, "not of the form name=value");
  if (!owner) return refuse(kUnknownName, "no such property");
  const std::string name(assignment, size_t(equals - assignment));
  ZePropertyList list;
  // The records belong to the list and return to the shared pool when it is destroyed, so property
  // must not outlive this call.
  owner->registerProperties(&list);
  ZeProperty* property = list.findByName(name.c_str());
  if (!property) return refuse(kUnknownName, "no such property");
  IntegerKind kind;
  // An accessor without a setter counts as read-only even when its attribute does not say so.
  const bool settable = !property->isArray() && !(property->mAttribute & ZeProperty::kAttrReadOnly) &&
                        (!property->isAccessor() || property->mpSetter);
  if (!integerKind(property->mType, &kind) || !settable)
    return refuse(kUnsupportedKind, "a property this option cannot set");
  u64 value = 0;
  if (!parseInteger(equals + 1, property->mType, &value))
    return refuse(kBadValue, "not a value of the property's kind");
  // Fits the kind's width: the low bytes of the value, on this little-endian machine.
  ZeErrorCapture capture;
  const bool set = property->setValue(&value, kind.mBytes);
  const std::string reason = capture.release();
  if (set) return kSet;
  if (why) *why = reason.empty() ? "refused" : reason;
  return kRefused;
}

}  // namespace ZePropertyAssign

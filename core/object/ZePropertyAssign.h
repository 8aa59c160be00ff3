// Setting one registered property of an object from a "name=value" text, as
// a command line hands it over. Only integer kinds are set (bool, u8 to u64,
// s8 to s64): the value in decimal or in hexadecimal after "0x", a minus
// sign only for the signed kinds, and it must fit the kind's width.
#pragma once

#include <string>

#include "core/ZeTypes.h"

class ZeObject;

namespace ZePropertyAssign {

enum Result : u8 {
  kSet,
  kMalformed,        // no "=", or nothing before it
  kUnknownName,      // the object registers no property of that name
  kUnsupportedKind,  // not an integer kind, an array, read-only, or no setter
  kBadValue,         // not a number of the kind, or out of its range
  kRefused,          // the property or its owner refused the value
};

// The value of an integer `type` (ZeProperty::Type) read from `text`, as the
// kind's bytes would hold it (a negative value in two's complement of the
// kind's width). False for other kinds or a text that is not such a value.
bool parseInteger(const char* text, u16 type, u64* value);

// Looks the name up among `owner`'s registered properties and sets it.
// `why` (when given) receives the reason of a refusal.
Result assign(ZeObject* owner, const char* assignment, std::string* why = nullptr);

}  // namespace ZePropertyAssign

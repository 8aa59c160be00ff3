// Object documents written out by hand from their layout, for the tests of the
// stage lists that load from them: a fault that the document reader and writer
// share shows as a difference from these bytes, and documents the writer never
// makes (a list named twice, one object at two places) can be crafted.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/object/ZeProperty.h"
#include "tests/core/io/HandBytesTestSupport.h"

namespace gametest {

using handbytes::Bytes;

// One entry of the class table: the class id and its stored properties in
// order, each with its type, attribute byte and value size.
struct HandClass {
  struct Field {
    const char* mName;
    u32 mType;
    u32 mAttr;
    u32 mSize;
  };
  u32 mId;
  std::vector<Field> mFields;
};

// What every resource stores ahead of its own properties: the "Desc" group
// with the state word and the quality.
inline std::vector<HandClass::Field> resourceFields() {
  return {{"Desc", ZeProperty::kGroup, 0, 0},
          {"mState", ZeProperty::kU32, 0x80, 4},
          {"mQuality", ZeProperty::kU32, 0x91, 4},
          {"", ZeProperty::kGroupEnd, 0, 0}};
}

// Their values for a resource as made: the markers without values, the state
// word (quality 2 in its upper half) and the quality.
inline Bytes& resourceValues(Bytes& values) {
  return values.u32v(0).u32v(1).u32v(2u << 16).u32v(1).u32v(2).u32v(0);
}

// The whole document: "QDS", version 6, `tag`, the class table (entry offsets,
// entries of 24-byte descriptors, then each name once where it is first met,
// padded to four bytes), then the root object's record.
inline std::vector<u8> handDocument(u16 tag, const std::vector<HandClass>& classes, const Bytes& root) {
  std::string names;
  std::map<std::string, u32> nameAt;
  u32 entriesSize = 0;
  for (const HandClass& c : classes) {
    entriesSize += 8 + 24 * u32(c.mFields.size());
    for (const HandClass::Field& f : c.mFields)
      if (nameAt.emplace(f.mName, u32(names.size())).second) names.append(f.mName).push_back('\0');
  }
  const u32 count = u32(classes.size());
  const u32 namesBase = 4 * count + entriesSize;
  const u32 namesPadded = (u32(names.size()) + 3) & ~3u;
  Bytes d;
  d.text("QDS").u16v(6).u16v(tag).u32v(count).u32v(namesBase + namesPadded);
  u32 at = 4 * count;
  for (const HandClass& c : classes) {
    d.u32v(at);
    at += 8 + 24 * u32(c.mFields.size());
  }
  for (const HandClass& c : classes) {
    d.u32v(c.mId).u32v(u32(c.mFields.size()));
    for (const HandClass::Field& f : c.mFields)
      d.u32v(namesBase + nameAt[f.mName]).u32v(f.mType | f.mAttr << 8 | f.mSize << 16).zeros(16);
  }
  d.b.insert(d.b.end(), names.begin(), names.end());
  d.zeros(namesPadded - u32(names.size()));
  return d.bytes(root).b;
}

}  // namespace gametest

// Text settings tables ("ini", a text form): sections and key-value lines,
// every value a property of the table's own property list named
// "section.key" (or "key" outside a section) with type s32, u32, f32 or
// string. Readers look values up by name and type; the later of two equal
// names is found.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "core/ZeString.h"
#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"

class rIni : public cResource {
  ZE_DTI_DECLARE(rIni)
public:
  static constexpr const char* kExtension = "ini";

  rIni() = default;  // attribute 0: a loose file of the resource folder
  ~rIni() override;
  rIni(const rIni&) = delete;
  rIni& operator=(const rIni&) = delete;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops an earlier table, reads the whole stream and parses it. True even
  // for a stream that delivers fewer bytes than its size (the table stays
  // empty then).
  bool load(ZeStream* stream) override;            // slot 8
  bool save(ZeStream*) override { return false; }  // slot 9: never written back
  bool saveNative(ZeStream*) override { return false; }
  void unload() override { clear(); }  // slot 11

  // Parses text into the table (after what is there); the data ends at
  // `size` or at a zero byte.
  void parse(const char* text, u32 size);
  void clear();

  ZePropertyList* getPropertyList() { return mpList.get(); }
  // The value's property of that name and type (kS32, kU32, kF32, kString),
  // null when the table has none.
  ZeProperty* find(const char* name, u16 type) const;

private:
  void addValue(const char* section, u32 sectionLength, const char* key, u32 keyLength, const char* value,
                u32 valueLength);
  const char* storeName(const char* section, u32 sectionLength, const char* key, u32 keyLength);

  std::unique_ptr<ZePropertyList> mpList;
  // Cells and names stay where they are while the table lives: the
  // properties point at them.
  std::vector<std::unique_ptr<char[]>> mNameBlocks;
  u32 mNameUsed = 0, mNameBlockSize = 0;
  std::deque<ZeString> mStrings;
  std::deque<u32> mIntegers;
  std::deque<f32> mFloats;
  // The property records come from one pool that every list shares: once it
  // refuses a record the parse stops (one diagnostic, not one a line).
  bool mbFull = false;
};

// Scenario list of a stage ("sce", object document with tag 11): the records
// of one scenario file, each a trigger's parameter, shape and argument. A
// stage has one file per list kind, named "s%03d_<kind>".
#pragma once

#include <unordered_set>
#include <vector>

#include "resource/cResource.h"

class cScenarioData;

// The owned record array the stage placement lists keep as "mArray" (this one
// and rLinkUnit): how it grows, takes records and loads.
namespace stagerecords {
// The objects met so far in a walk over slots that own what they hold: the
// first slot to hold an object keeps it, and a later one must let go of it,
// so that each object is destroyed once. The placement list checks its
// entries and their records with it too.
class Holders {
public:
  // True when `object` was met before; null never was.
  bool heldBefore(const void* object) { return object && !mMet.insert(object).second; }

private:
  std::unordered_set<const void*> mMet;
};

// Deletes the records past `n` and adds null entries up to it; refuses a size
// over `max`.
bool resize(std::vector<ZeObject*>& array, u32 n, u32 max);
// Replaces (and deletes) record n; nothing past the count. Null takes the
// record out without deleting it: the document reader empties the slots it
// has filled that way before it sizes the array again, and frees itself what
// nothing holds afterwards.
void setAt(std::vector<ZeObject*>& array, ZeObject* record, u32 n);
// Empties every index that holds a record an earlier index holds; true when
// one did.
bool releaseRepeats(std::vector<ZeObject*>& array);
// Loads `list` from the object document with `tag`; a refused document leaves
// the array empty. A document that puts one record at two indices, or (as
// `releaseSharedParts` finds, when given) one part of a record in two, is
// refused with one diagnostic: the array owns its records and a record its
// parts.
bool load(cResource* list, std::vector<ZeObject*>& array, u32 max, u16 tag, ZeStream* stream,
          bool (*releaseSharedParts)(std::vector<ZeObject*>& array) = nullptr);
}  // namespace stagerecords

class rScenario : public cResource {
  ZE_DTI_DECLARE(rScenario)
public:
  static constexpr u16 kTag = 11;
  static constexpr u32 kRecordMax = 65536;
  // The scenario file kinds, by their file-name suffix.
  static constexpr u32 kKindNum = 9;
  static const char* const kKindSuffix[kKindNum];
  // Room the longest name takes ("s999_custom" and its end).
  static constexpr u32 kFileNameSize = 16;

  // "s%03d_<suffix>" into a buffer of kFileNameSize; the empty text for a
  // stage outside 0-999 or an unknown kind.
  static void makeFileName(char* out, s32 stage, s32 kind);

  rScenario();
  ~rScenario() override;
  rScenario(const rScenario&) = delete;
  rScenario& operator=(const rScenario&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "sce"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override { resize(0); }

  u32 getRecordNum() const { return u32(mArray.size()); }
  // Record n; null past the count or for a record of another class.
  ZeObject* getRecord(u32 n) const { return n < mArray.size() ? mArray[n] : nullptr; }
  cScenarioData* getData(u32 n) const;
  // Takes ownership.
  void addRecord(ZeObject* record) { mArray.push_back(record); }

private:
  ZeObject* getAt(u32 n) { return getRecord(n); }
  void setAt(ZeObject* record, u32 n);
  u32 getCount() { return getRecordNum(); }
  bool resize(u32 n);

  std::vector<ZeObject*> mArray;
};

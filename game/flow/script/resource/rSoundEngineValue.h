// Engine sound values ("egv", object document with tag 1): the value pairs
// an engine sound reads per vehicle state. Also the inline record arrays the
// engine tables keep their records in.
#pragma once

#include <memory>
#include <new>

#include "resource/cResource.h"

namespace soundengine {

// Records kept in one block behind their count; every element is built
// with its defaults. Documents give the count; more than kMax are refused.
template <class T>
class InlineArray {
public:
  static constexpr u32 kMax = 4096;
  u32 size() const { return mCount; }
  T* at(u32 n) const { return n < mCount ? &mpElements[n] : nullptr; }
  // False, leaving the array as it was, above kMax or when allocation fails.
  bool resize(u32 n) {
    if (n > kMax) return false;
    std::unique_ptr<T[]> elements(n ? new (std::nothrow) T[n] : nullptr);
    if (n && !elements) return false;
    for (u32 i = 0; i < n && i < mCount; ++i) elements[i].copyFrom(mpElements[i]);
    mpElements = std::move(elements);
    mCount = n;
    return true;
  }
  bool copyFrom(const InlineArray& other) {
    if (&other == this || !resize(0) || !resize(other.mCount)) return &other == this;
    for (u32 i = 0; i < mCount; ++i) mpElements[i].copyFrom(other.mpElements[i]);
    return true;
  }

private:
  std::unique_ptr<T[]> mpElements;
  u32 mCount = 0;
};

}  // namespace soundengine

class rSoundEngineValue : public cResource {
  ZE_DTI_DECLARE(rSoundEngineValue)
public:
  class cValueData;
  static constexpr const char* kExtension = "egv";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;

  rSoundEngineValue();
  ~rSoundEngineValue() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // The values of an earlier load give way; a document of another tag, or
  // one with more values than are kept, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  // Answers true and writes nothing: the table is never written back.
  bool save(ZeStream*) override { return true; }  // slot 9
  void unload() override;                         // slot 11: drops the values

  // Null at or past the count.
  cValueData* getValue(u32 n) const;
  u32 getValueCount() const;
  // False above the array's limit.
  bool resizeValues(u32 n);

  u32 mValueDataNum = 0;

private:
  ZeObject* getValueObject(u32 n);
  void setValueObject(ZeObject* value, u32 n);
  u32 getValueArrayCount() { return getValueCount(); }
  void setValueArrayCount(u32 n) { mbRefused |= !resizeValues(n); }

  std::unique_ptr<soundengine::InlineArray<cValueData>> mpValueData;
  bool mbRefused = false;  // a document asked for more values than are kept
};

class rSoundEngineValue::cValueData : public ZeObject {
  ZE_DTI_DECLARE(cValueData)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cValueData& other) {
    mValueX = other.mValueX;
    mValueY = other.mValueY;
  }
  f32 mValueX = 0.0f;
  f32 mValueY = 0.0f;
};

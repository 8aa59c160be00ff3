// Physics layouts: editable lists of records, one per body, link or point,
// kept as XML documents whose only stored property is "mpLayoutInfoList".
// Nothing in the game reads the records; a faithful load and save is all.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "resource/cResource.h"

class rHavokLayout : public cResource {
  ZE_DTI_DECLARE(rHavokLayout)
public:
  // Stored attributes of "mpLayoutInfoList" beside the array and accessor bits.
  static constexpr u16 kListAttr = 0x600;

  rHavokLayout() { mAttr = 6; }

  // The root name of the documents: the class name.
  virtual const char* getRootName() const = 0;
  virtual u32 getLayoutInfoNum() const = 0;
  bool create() override { return true; }
  // False for a document the serializer refuses or with another root name.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;

protected:
  // While a document is read, the serializer's tables may still name records
  // of a block that a later resize replaces: such blocks are kept until the
  // read ends.
  virtual void keepReplacedBlocks(bool keep) = 0;

  // The record block: `n` records with their defaults, or none.
  template <class Info>
  struct Store {
    std::unique_ptr<Info[]> mpList;
    u32 mCapacity = 0;
    bool mbKeepReplaced = false;
    std::vector<std::unique_ptr<Info[]>> mReplaced;

    Info* at(u32 i) const { return i < mCapacity ? &mpList[i] : nullptr; }
    void clear() {
      if (mbKeepReplaced && mpList) mReplaced.push_back(std::move(mpList));
      mpList.reset();
      mCapacity = 0;
    }
    void keepReplaced(bool keep) {
      mbKeepReplaced = keep;
      if (!keep) mReplaced.clear();
    }
    // A failed allocation leaves the store empty.
    bool resize(u32 n) {
      clear();
      if (n == 0) return true;
      mpList.reset(new (std::nothrow) Info[n]);
      if (!mpList) return false;
      mCapacity = n;
      return true;
    }
  };
};

// Physics layouts: editable lists of records, one per body, link or point,
// kept as XML documents whose only stored property is "mpLayoutInfoList".
// Nothing in the game reads the records; a faithful load and save is all.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"

struct ZeVector3;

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
  // Records copy vectors as x, y and z only.
  static void copyXyz(ZeVector3& to, const ZeVector3& from);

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

// What every layout kind shares: the record block, the accessors of the
// stored list and the list's registration. `Layout` gives what differs: its
// record class `LayoutInfo` with the record's properties, `mStore` of those
// records, `copyLayoutInfo(to, from)` that copies a record's data, and the
// extension and root name.
template <class Layout>
class rHavokLayoutOf : public rHavokLayout {
public:
  void registerProperties(ZePropertyList* list) override {
    ZeObject::registerProperties(list);
    if (ZeProperty* p =
            list->addArrayAccessor<&rHavokLayoutOf::getLayoutInfo,
                                   &rHavokLayoutOf::template setLayoutInfo<typename Layout::LayoutInfo>,
                                   &rHavokLayoutOf::getLayoutInfoCount, &rHavokLayoutOf::resizeLayoutInfo>(
                this, "mpLayoutInfoList", ZeProperty::kClassRef, kListAttr))
      p->mpClass = &Layout::LayoutInfo::DTI;
  }
  void unload() override { store().clear(); }
  u32 getLayoutInfoNum() const override { return store().mCapacity; }
  auto* getLayoutInfo(u32 i) { return store().at(i); }
  bool resizeLayoutInfo(u32 n) { return store().resize(n); }
  // Copies a record's data into record i. The record class is a template
  // argument only because the layout declares it after this class; a null
  // record or an index past the capacity changes nothing.
  template <class Info>
  void setLayoutInfo(Info* info, u32 i) {
    // Checked here, not in a constraint: a constraint is read while the
    // layout is still incomplete, at the point this base is instantiated.
    static_assert(std::same_as<Info, typename Layout::LayoutInfo>);
    Info* to = store().at(i);
    if (info && to && info != to) Layout::copyLayoutInfo(to, *info);
  }
  void setLayoutInfo(std::nullptr_t, u32) {}

protected:
  void keepReplacedBlocks(bool keep) override { store().keepReplaced(keep); }

private:
  u32 getLayoutInfoCount() { return store().mCapacity; }
  auto& store() { return static_cast<Layout*>(this)->mStore; }
  const auto& store() const { return static_cast<const Layout*>(this)->mStore; }
};

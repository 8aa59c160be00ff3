// The filter unit that draws the radial-blur entries effects post during a
// frame, in one filter pass (the drawing joins with the screen filters); here
// its entry table, which the effect system fills.
#pragma once

#include "render/filter/uFilter.h"

class uMultiRadialBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uMultiRadialBlurFilter)
public:
  static constexpr u32 kEntryBytes = 96;
  // One radial blur; its fields are the filter's own.
  struct alignas(32) Entry {
    u8 mBytes[kEntryBytes];
  };
  static constexpr u16 kDefaultPass = 5;
  static constexpr u32 kDefaultPriority = 1;

  uMultiRadialBlurFilter();
  ~uMultiRadialBlurFilter() override;
  void registerProperties(ZePropertyList* list) override;

  // A table of n zeroed entries (none for 0) in place of the old one; the
  // capacity becomes n when the table was made, else 0; no entries are kept.
  void setRadialBlurNum(u32 n);
  u32 getRadialBlurNum() { return mRadialBlurNum; }
  u32 getRadialBlurEntry() { return mRadialBlurEntry; }

  u32 mRadialBlurNum = 0;    // capacity of the table
  u32 mRadialBlurEntry = 0;  // entries posted this frame
  Entry* mpRadialBlurEntry = nullptr;

private:
  void freeTable();
};

// Move resource of the stage's placed objects ("lom", tag 10): records that
// show and hide the placed objects lying in their shapes once the story
// reaches a point. Shape n of a record shows its objects when enable flag n
// is set and hides them otherwise. This form holds the records; the file
// loader is not here yet.
#pragma once

#include <memory>
#include <vector>

#include "resource/cResource.h"

class AreaHitShape;

struct LOMList {
  static constexpr u32 kEnableNum = 64;
  LOMList();
  ~LOMList();
  LOMList(LOMList&&) noexcept;
  u32 getAreaNum() const { return u32(mAHLists.size()); }
  // The show (1) or hide (0) tag of shape n; shapes past the flags have none (-1).
  s32 getTag(u32 n) const { return n < kEnableNum ? s32(mEnableList[n]) : -1; }

  u32 mSceNo = 0;  // the record's id
  std::vector<std::unique_ptr<AreaHitShape>> mAHLists;
  bool mEnableList[kEnableNum] = {};
};

class rLotSelectorMove : public cResource {
  ZE_DTI_DECLARE(rLotSelectorMove)
public:
  static constexpr u16 kTag = 10;
  rLotSelectorMove() = default;
  ~rLotSelectorMove() override;
  rLotSelectorMove(const rLotSelectorMove&) = delete;
  rLotSelectorMove& operator=(const rLotSelectorMove&) = delete;

  const char* getExtension() override { return "lom"; }

  std::vector<LOMList> mLomList;
};

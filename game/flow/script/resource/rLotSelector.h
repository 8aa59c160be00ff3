// Layout resource of the stage's placed objects ("los", tag 14): the layouts
// (lots) as lists of area-hit shapes, and the area hits that tell which
// players stand in which lot. This form holds the records; the file loader is
// not here yet.
#pragma once

#include <memory>
#include <vector>

#include "resource/cResource.h"

class AreaHitShape;

// One lot: the shapes its placed objects lie in.
struct LOTAreaList {
  LOTAreaList();
  ~LOTAreaList();
  LOTAreaList(LOTAreaList&&) noexcept;
  u32 getAreaNum() const { return u32(mAHLists.size()); }
  std::vector<std::unique_ptr<AreaHitShape>> mAHLists;
};

// One area hit: its shape and the lot it reports players for.
struct LOTAreaNo {
  LOTAreaNo();
  ~LOTAreaNo();
  LOTAreaNo(LOTAreaNo&&) noexcept;
  std::unique_ptr<AreaHitShape> mpAH;
  s32 LOTListNo = -1;
};

class rLotSelector : public cResource {
  ZE_DTI_DECLARE(rLotSelector)
public:
  static constexpr u16 kTag = 14;
  rLotSelector() = default;
  ~rLotSelector() override;
  rLotSelector(const rLotSelector&) = delete;
  rLotSelector& operator=(const rLotSelector&) = delete;

  const char* getExtension() override { return "los"; }

  std::vector<LOTAreaList> mLALists;
  std::vector<LOTAreaNo> mLANos;
};

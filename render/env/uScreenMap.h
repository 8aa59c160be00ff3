// The screen map: a copy of the scene as rendered up to a chosen point of
// the frame (a pass and a priority within it, the draw context's sort key)
// into a shared render-target texture that later materials sample.
#pragma once

#include "core/unit/cUnit.h"

class cTrans;
class rRenderTargetTexture;

class uScreenMap : public cUnit {
  ZE_DTI_DECLARE(uScreenMap)
public:
  static constexpr const char* kDefaultPath = "system\\filter\\QdTempSceneTexture";

  uScreenMap();
  ~uScreenMap() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void draw(cTrans* context) override;                     // slot 9

  rRenderTargetTexture* getScreenMap() const { return mpScreenMap; }
  // Gives back the held texture and holds `texture` (null allowed).
  void setScreenMap(rRenderTargetTexture* texture);
  // The phase and order of the copy's sort key: the pass's low 4 bits and
  // the priority's low 20.
  u32 getSortKey(u32 key) const;

  rRenderTargetTexture* mpScreenMap = nullptr;
  u16 mPass = 8;
  s32 mPriority = 0;
};

// Base of the post-process filter units: their pass (or blend) selection and
// their order among the filters of a frame.
#pragma once

#include "core/unit/cUnit.h"
#include "render/trans/cTrans.h"

class uFilter : public cUnit {
  ZE_DTI_DECLARE(uFilter)
public:
  uFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  // Copies the pass's scene colour into `texture` over `rectangle` (left,
  // top, right, bottom in the texture's pixels): the texture becomes the
  // target, the scene colour is bound to the filter samplers and a screen
  // quad covers the rectangle; the viewport and the pass's scene colour and
  // depth targets come back after. Nothing without a scene colour texture.
  static void copySceneTo(cTrans::TextureBase* texture, cTrans* context, const s32 rectangle[4]);

  u16 mPass = 0;
  u32 mPriority = 0;
};

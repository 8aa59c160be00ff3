// Base of the game's own screen filters: a stencil test for the filter's
// pass, and the frame copy ("TempScene") the game filters read from.
#pragma once

#include "render/filter/uFilter.h"

class uNoxFilter : public uFilter {
  ZE_DTI_DECLARE(uNoxFilter)
public:
  static constexpr const char* kTempSceneName = "TempScene";
  static constexpr u32 kTempSceneFormat = 28;
  static constexpr u32 kTempSceneFlags = 0x4000;
  // Render-state ids of the stencil test.
  enum StencilState : u32 {
    kStencilEnable = 128,
    kStencilRef = 129,
    kStencilFunc = 130,
    kStencilPass = 131,
    kStencilWriteMask = 132,
    kStencilZFail = 133,
    kStencilReadMask = 134,
    kStencilFail = 135,
  };
  static constexpr u32 kStencilKeep = 1;
  static constexpr u32 kStencilMaskAll = 255;

  // Drawn by the frame's unit draw (draw byte bit 0), as the stage events
  // that place the filters by class name expect.
  static constexpr u32 kFrameDrawMode = 1;
  uNoxFilter() { setTransMode(kFrameDrawMode); }
  void registerProperties(ZePropertyList* list) override;

  // Records the stencil state of the next pass: off (the enable and the
  // write mask cleared) for function 0, else the test with the function and
  // reference, masks 255 and the three operations keeping.
  void applyStencil(cTrans* context) const;
  static void setRenderState(cTrans* context, u32 item, u32 value);

  // A frame-size temporary scene from the render system's pool `pool`;
  // null without a render system.
  static cTrans::Texture* takeTempScene(const char* pool);
  static void dropTempScene(cTrans::Texture* texture, const char* pool);

  u32 mStencilRef = 0;
  u32 mStencilFunc = 0;  // 0 no test; 1-8 the comparison codes
};

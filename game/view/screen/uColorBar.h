// Colour-bar calibration screen: three test images (colour, aspect,
// brightness) that pad 0 cycles through; its button bit 0x8 asks the area
// system for the model viewer.
#pragma once

#include "core/unit/cUnit.h"
#include "resource/cResourceRef.h"

class rTexture;

class uColorBar : public cUnit {
  ZE_DTI_DECLARE(uColorBar)
public:
  static constexpr u32 kViewerButton = 0x8;
  static constexpr u32 kCycleButtons = 0xF000;
  static constexpr const char* kViewerArea = "aViewer";
  static constexpr u32 kImageNum = 3;
  static constexpr const char* kImagePath[kImageNum] = {"tool\\debug\\Adjustcolor", "tool\\debug\\Adjustaspect",
                                                         "tool\\debug\\Adjustbright"};
  static constexpr s32 kDrawPriority = 0x7fff;
  static constexpr u32 kDrawPhase = 13;

  uColorBar();
  void move() override;
  void draw(cTrans* context) override;

  rTexture* getImage(u32 i) const;
  u32 mCurrent = kImageNum - 1;
  cResourceRef mImage[kImageNum];
};

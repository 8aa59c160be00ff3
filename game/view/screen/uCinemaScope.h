// Letterbox: two black bars across the top and bottom edges of the virtual
// screen for cinematic scenes, drawn in scene views only. The game camera
// system makes it and shows or hides it.
#pragma once

#include "core/math/ZeRect.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"

class uCinemaScope : public cUnit {
  ZE_DTI_DECLARE(uCinemaScope)
public:
  static constexpr f32 kDefaultPixelHeight = 3.0f;
  static constexpr f32 kScreenWidth = 1280.0f;
  static constexpr f32 kBottomEdge = 544.0f;
  static constexpr u32 kBlack = 0xFF000000u;
  static constexpr u32 kShowBits = kFlagMove | kFlagTrans;  // 0xC00
  static constexpr u32 kBatchPhase = 13;
  struct Vertex {
    ZeVector3 mPos;
    u32 mColour = kBlack;
    f32 mUV[2] = {0, 0};
  };

  static constexpr u32 kFrameDrawMode = 1;  // drawn by the frame's unit draw
  uCinemaScope() { setTransMode(kFrameDrawMode); }
  void registerProperties(ZePropertyList* list) override;
  void move() override {}
  void draw(cTrans* context) override;

  void setPixelHeight(f32 h) { mPixcelHeight = h; }
  void show() { mFlags |= kShowBits; }
  void hide() { mFlags &= ~kShowBits; }

  f32 mPixcelHeight = kDefaultPixelHeight;
  ZeRect mRect{};
  Vertex mVertex[8];
};

// The layout unit: keeps a private copy of a layout resource's layout,
// advances its frame each move (line 30, "PostPro") and draws it in the
// interface draw pass. A layout slot of sLayoutSpr makes and owns one.
#pragma once

#include "core/unit/cUnit.h"
#include "game/interface/base/cLayoutSprite.h"

class rLayoutSpr;

class uLayoutSpr : public cUnit {
  ZE_DTI_DECLARE(uLayoutSpr)
public:
  // Draw-target mask of the interface target and the views 0, 1 and 7.
  static constexpr u32 kTransMode = 1;
  static constexpr u32 kTransView = 0x83;

  uLayoutSpr();
  ~uLayoutSpr() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void draw(cTrans* context) override;
  // The resource's path after its last backslash; the unit's own name
  // without a resource.
  const char* getName() override;
  // Slot 13: holds the resource and copies its layout into the unit.
  virtual void setResource(rLayoutSpr* resource);
  rLayoutSpr* getResource() const { return mpResource; }
  // The layout the unit animates and draws: its copy, or with mRefResource
  // the resource's own (null without a resource).
  cLayoutSprite* getLayout();
  void setFrameInt(u32 frame) { mFrame = f32(frame); }
  u32 getFrameInt() const;

  rLayoutSpr* mpResource = nullptr;  // held: one reference
  cLayoutSprite mLayoutSpr;
  bool mRefResource = false;
  f32 mFrame = 0;
  f32 mSpeed = 1.0f;
  bool mPause = false;
  bool mStop = false;
};

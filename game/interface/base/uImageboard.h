// A picture over the whole 1280 x 720 layout, made by name from data.
#pragma once

#include "core/unit/cUnit.h"

class rTexture;

class uImageboard : public cUnit {
  ZE_DTI_DECLARE(uImageboard)
public:
  uImageboard() { setTransMode(1); }
  ~uImageboard() override;
  void registerProperties(ZePropertyList* list) override;
  void draw(cTrans* context) override;

  // Slot 13: holds the new picture (null allowed) and lets the old one go.
  virtual void setPicture(rTexture* picture);
  rTexture* getPicture() const { return mpPicture; }

  rTexture* mpPicture = nullptr;  // held: one reference
};

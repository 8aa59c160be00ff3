// A sprite layout of an interface screen ("lsp", object document with tag 2):
// one layout as loaded, which the layout units copy or animate in place.
#pragma once

#include "game/interface/base/cLayoutSprite.h"
#include "resource/cResource.h"

class rLayoutSpr : public cResource {
  ZE_DTI_DECLARE(rLayoutSpr)
public:
  static constexpr u16 kTag = 2;
  static constexpr const char* kExtension = "lsp";
  // A native file that can be made when it is missing, as the game's other layout files.
  static constexpr u32 kAttr = 22;

  rLayoutSpr();
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // A document whose tree does not hold (see cLayoutSprite::adoptLoaded) is
  // refused with an empty layout.
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;

  cLayoutSprite* getLayout() { return &mLayoutSpr; }

  cLayoutSprite mLayoutSpr;
};

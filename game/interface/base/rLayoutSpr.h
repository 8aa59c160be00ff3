// A sprite layout of an interface screen ("lsp", object document with tag 2),
// such as the action-button art. This form reads and writes the document; the
// sprite tree it carries belongs to the layout sprite system, whose records
// are not here yet, so a document's tree is not kept.
#pragma once

#include "resource/cResource.h"

class rLayoutSpr : public cResource {
  ZE_DTI_DECLARE(rLayoutSpr)
public:
  static constexpr u16 kTag = 2;

  rLayoutSpr();
  const char* getExtension() override { return "lsp"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
};

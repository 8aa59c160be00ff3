// "tex2" texture resources: their files carry nothing, so load and save
// succeed without touching the stream. Two references to other resources
// are released with the resource.
#pragma once

#include "render/resource/rTexture.h"

class r2Texture : public rTexture {
  ZE_DTI_DECLARE(r2Texture)
public:
  r2Texture() = default;
  ~r2Texture() override;

  const char* getExtension() override { return "tex2"; }  // slot 6
  bool load(ZeStream*) override { return true; }          // slot 8
  bool save(ZeStream*) override { return true; }          // slot 9

  u32 mWord = 0;
  cResource* mpResource[2] = {};
};

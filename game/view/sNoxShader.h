// The game's shader system, as far as the texture loader needs it: the
// texture level for a path. Interface, movie and render-target textures always
// load at full detail.
#pragma once

#include "render/shader/sShader.h"

class sNoxShader : public sShader {
  ZE_DTI_DECLARE(sNoxShader)
public:
  sNoxShader() = default;
  ~sNoxShader() override = default;

  // 0 for paths containing "id\", "movie\" or "_RTT"; the texture detail
  // setting for every other path.
  u32 getTextureDetail(const char* path) override;  // slot 11

  // The step the loading manager runs once every handler of a load run has
  // finished; nothing is kept across loads yet, so there is nothing to redo.
  static void afterLoad() {}
};

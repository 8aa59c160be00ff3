// The game's shader system: the texture level by path.
#include "game/view/sNoxShader.h"

#include <cstring>

ZE_DTI_DEFINE(sNoxShader, sShader, 0, 0)

namespace {
// Path parts of textures that never drop levels: interface ("id\"), movie
// frames and render targets.
constexpr const char* kNoxFullDetailParts[] = {"id\\", "movie\\", "_RTT"};
}  // namespace

u32 sNoxShader::getTextureDetail(const char* path) {
  if (path)
    for (const char* part : kNoxFullDetailParts)
      if (std::strstr(path, part)) return 0;
  return mTextureDetail;
}

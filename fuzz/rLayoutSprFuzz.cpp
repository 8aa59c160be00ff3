// Fuzz target: interface sprite layouts ("lsp"). An accepted layout is a tree
// the sprites can walk: a frame applied, world priorities, colours and
// matrices computed, copied into a second layout, looked up by name, every
// sprite erased root first; then it saves and loads again with as many sprites.
#include "core/io/ZeMemoryStreamBytes.h"
#include <vector>

#include "fuzz/FuzzResource.h"
#include "game/interface/base/rLayoutSpr.h"

namespace {

void walkTree(cLayoutSprite& layout) {
  layout.setFrame(3.5f);
  layout.calcWorldPriColors();
  layout.setMatrixDone(0);
  if (layout.calcWorldMatrices() > layout.getSpriteNum()) __builtin_trap();
  for (u32 n = 0; n < layout.getSpriteNum(); ++n) {
    // A document may leave places empty (a resize makes them): they stay.
    const cSprite* sprite = layout.getSprite(s32(n));
    if (!sprite) continue;
    if (layout.findSpriteIndex(sprite->mName) < 0) __builtin_trap();
    (void)layout.getParentIndex(sprite);
    (void)layout.getChildNum(sprite);
  }
  (void)layout.findSysRoot();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rLayoutSpr layout;
  if (!fuzz::loadInput(layout, data, size)) return 0;
  cLayoutSprite& tree = layout.mLayoutSpr;
  const u32 count = tree.getSpriteNum();
  walkTree(tree);
  cLayoutSprite copy;
  copy.copyFrom(tree);
  if (copy.getSpriteNum() != count) __builtin_trap();
  walkTree(copy);

  ZeMemoryStream written;
  if (!layout.save(&written)) __builtin_trap();
  std::vector<u8> bytes = writtenBytes(written);
  ZeMemoryStream again(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayoutSpr reloaded;
  if (!reloaded.load(&again) || reloaded.mLayoutSpr.getSpriteNum() != count) __builtin_trap();

  while (copy.getSpriteNum() > 0) copy.eraseSprite(0);
  return 0;
}

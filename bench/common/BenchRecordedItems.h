// The items a draw context recorded (each one's command code and sort key),
// and the check that two recorders of the same frame agree, told on stderr
// with the first difference where they do not.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

#include "render/trans/cTrans.h"
#include "render/trans/cTransCommand.h"

namespace benchrecord {

struct ItemKey {
  u32 mCode, mKey;
  bool operator==(const ItemKey&) const = default;
};

inline std::vector<ItemKey> items(const cTrans& context) {
  std::vector<ItemKey> out;
  for (u32 n = 0; n < context.getTagNum(); ++n)
    out.push_back({*static_cast<const u32*>(context.getTags()[n].mpRecord), context.getTags()[n].mKey});
  return out;
}

inline u32 drawCount(const cTrans& context) {
  u32 n = 0;
  for (const ItemKey& i : items(context)) n += i.mCode == CMD_DRAW;
  return n;
}

// True when both lists hold the same items in the same order (and some).
inline bool sameItems(const std::vector<ItemKey>& ours, const std::vector<ItemKey>& hand, const char* bench) {
  const bool same = !ours.empty() && ours == hand;
  if (!same) {
    std::fprintf(stderr, "%s: the recorders differ (%zu and %zu items)\n", bench, ours.size(), hand.size());
    for (size_t n = 0; n < std::min(ours.size(), hand.size()); ++n)
      if (!(ours[n] == hand[n])) {
        std::fprintf(stderr, "  first difference at item %zu: code %u key %08x vs code %u key %08x\n", n,
                     ours[n].mCode, ours[n].mKey, hand[n].mCode, hand[n].mKey);
        break;
      }
  }
  return same;
}

}  // namespace benchrecord

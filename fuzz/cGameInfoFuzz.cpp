// Fuzz target: a save image's two record tails (system tail, then game tail),
// restored through the information manager as a loaded save would be; an
// accepted image is committed again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/ZeError.h"
#include "game/flow/info/sInfoMan.h"

namespace {
void quietInfoFuzz(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kBoth = cSystemInfo::kTailBytes + cGameInfo::kTailBytes;
  if (size > kBoth) return 0;
  ZeMessageSink& sink = ZeMessageSink::global();
  sink.mOutput[ZeMessageSink::kOutputWarning] = quietInfoFuzz;
  sink.mOutput[ZeMessageSink::kOutputError] = quietInfoFuzz;
  static sInfoMan manager;
  sInfoMan* info = &manager;
  u8 image[kBoth] = {};
  std::memcpy(image, data, size);
  std::memcpy(info->getLiveSystemInfo().getTail(), image, cSystemInfo::kTailBytes);
  std::memcpy(info->getLiveGameInfo().getTail(), image + cSystemInfo::kTailBytes, cGameInfo::kTailBytes);
  if (info->restoreLiveRecords()) {
    info->commitLiveRecords();
    char text[32];
    info->getLiveSystemInfo().formatSaveTime(text, sizeof(text));
    info->getLiveSystemInfo().getHitRate(0);
  }
  return 0;
}

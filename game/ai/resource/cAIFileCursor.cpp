// The AI binary files' byte builder.
#include "game/ai/resource/cAIFileCursor.h"

#include "core/ZeError.h"
#include "core/io/ZeStream.h"

// Sends the gathered bytes in a single write, so a null stream or a short count is reported once
// and returns false.
bool cAIFileBytes::writeTo(ZeStream* stream, const char* file) const {
  const u32 size = u32(mBytes.size());
  if (!stream || stream->write(mBytes.data(), size) != size) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s: write failed\n", file);
    return false;
  }
  stream->flush();
  return true;
}

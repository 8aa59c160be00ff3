// Fuzz target: motions, loaded from memory and, when they load, every track
// sampled forwards and backwards, and saved.
#include <cstdint>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "resource/rMotion.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The cap is 16 MiB (1 << 24 bytes), which also keeps the narrowing of size to u32 below
  // lossless.
  if (size > (1u << 24)) return 0;
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = quiet;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rMotion motion;
  motion.setPath("fuzz");
  if (!motion.load(&stream)) return 0;
  for (u32 t = 0; t < motion.getTrackNum(); ++t) {
    // One cursor per track serves both evaluators and all frames, so each sample starts from
    // whatever the previous one left in it; the step from 9 down to 1 and then -3 makes it go
    // back.
    cMotion::TrackCursor cursor;
    cMotion::initCursor(&cursor, motion.getTrack(t));
    ZeVector3 v;
    ZeQuaternion q;
    for (f32 frame : {0.0f, 2.5f, 9.0f, 1.0f, -3.0f, 40.75f, 1e9f}) {
      cMotion::evalVectorTrack(&v, &cursor, frame, 10.0f, ZeVector3());
      cMotion::evalQuatTrack(&q, &cursor, frame, 10.0f, ZeQuaternion());
    }
  }
  ZeMemoryStream saved;
  motion.save(&saved);
  return 0;
}

// Fuzz target: Ogg Vorbis bytes through the stream data's decoder callbacks,
// held in memory as a source that keeps its file there; up to two seconds of
// frames are decoded in 3,000-frame calls.
#include <cstdint>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "fuzz/FuzzResource.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > fuzz::kMaxInput) return 0;
  fuzz::silenceDiagnostics();
  auto* source = new rSoundSourceMusic;
  source->mpMemory = const_cast<uint8_t*>(data);  // not owned: the source never frees it
  source->mMemorySize = u32(size);
  {
    rSoundStreamRequest::StreamData stream;
    stream.setup(0, 1, "fuzz", u32(size), 0, 6, -1, -1);
    stream.setSource(source, 0);
    u64 position = 0;
    rSoundStreamRequest::Handle handle{nullptr, &position};
    OggVorbis_File file;
    if (stream.openDecoder(handle, &file) == 0) {
      std::vector<std::vector<f32>> buffers(6, std::vector<f32>(3000));
      f32* outputs[6];
      for (u32 c = 0; c < 6; ++c) outputs[c] = buffers[c].data();
      for (u32 frames = 0; frames < 96000;) {
        const u32 got = stream.decode(&file, outputs, 3000);
        if (got == 0) break;
        frames += got;
      }
      ov_clear(&file);
    }
    stream.release();
  }
  source->mpMemory = nullptr;
  source->release();
  return 0;
}

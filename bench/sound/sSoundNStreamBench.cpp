// Ogg Vorbis decode through the stream data (bytes in memory, and streamed
// from a file) beside libvorbisfile called directly on the same bytes: both
// decode every frame into per-channel float buffers, at most 1,024 frames a
// library call; ov_read's 16-bit decode is shown for information.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "bench/common/BenchRatio.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"
#include "tools/sound/OggWriter.h"

namespace {

// At 3,000 frames a block these 192,000 frames are exactly 64 full blocks, so a decode that yields
// them all learns of the end only from an empty 65th block.
constexpr u32 kBenchFrames = 48000 * 4;  // four seconds
constexpr u32 kBlockFrames = 3000;

struct BenchOgg {
  std::vector<u8> bytes;
  std::string path;
};

// Encodes on the first request for a channel count and returns the cached entry afterwards. The
// channel count itself is the index, so it must stay within 0 to 6. Both decode paths call this
// before their timing loop, which keeps the encoding out of the measured time.
const BenchOgg& benchOgg(u32 channels) {
  static BenchOgg oggs[7];
  BenchOgg& ogg = oggs[channels];
  if (ogg.bytes.empty()) {
    OggDesc desc;
    desc.channels = channels;
    desc.samples = makeFloatTone(channels, 440.0, kBenchFrames);
    ogg.bytes = writeOgg(desc);
    ogg.path = (std::filesystem::temp_directory_path() / ("gw_stream_bench_" + std::to_string(channels) + ".ogg"))
                   .string();
    // The stream closes at the end of this block, so the file is fully written before a caller can
    // open it by path.
    std::ofstream out(ogg.path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(ogg.bytes.data()), std::streamsize(ogg.bytes.size()));
  }
  return ogg;
}

struct BenchBuffers {
  explicit BenchBuffers(u32 channels) : data(channels, std::vector<f32>(kBlockFrames)), outputs(channels) {}
  // Points each output back at the start of its channel, so successive blocks overwrite the same
  // storage and nothing is allocated while decoding.
  f32* const* reset() {
    for (size_t c = 0; c < data.size(); ++c) outputs[c] = data[c].data();
    return outputs.data();
  }
  std::vector<std::vector<f32>> data;
  std::vector<f32*> outputs;
};

void decodeThroughStreamData(benchmark::State& state, bool fromFile) {
  const u32 channels = u32(state.range(0));
  const BenchOgg& ogg = benchOgg(channels);
  auto* source = new rSoundSourceMusic;
  if (fromFile) {
    std::strcpy(source->mSourcePath, ogg.path.c_str());
  } else {
    source->mpMemory = const_cast<u8*>(ogg.bytes.data());  // not owned
    source->mMemorySize = u32(ogg.bytes.size());
  }
  source->mFileSize = u32(ogg.bytes.size());
  rSoundStreamRequest::StreamData data;
  data.setup(fromFile ? 1 : 0, 1, "bench", u32(ogg.bytes.size()), kBenchFrames, channels, -1, -1);
  if (!fromFile) data.setSource(source, 0);
  BenchBuffers buffers(channels);
  u64 frames = 0;
  for (auto _ : state) {
    // A streamed source is dropped by its last user; the manager would fetch it again.
    if (fromFile) data.setSource(source, 1);
    // Declared inside the loop so that each pass begins at position zero. The handle keeps only
    // its address, so it has to outlive the decoding below.
    u64 position = 0;
    rSoundStreamRequest::Handle handle{nullptr, &position};
    OggVorbis_File file;
    if (data.openDecoder(handle, &file) != 0) {
      state.SkipWithError("the decoder does not open");
      break;
    }
    // A return of zero ends the pass; a short block still counts with the frames it delivered.
    for (u32 got; (got = data.decode(&file, buffers.reset(), kBlockFrames)) > 0;) frames += got;
    ov_clear(&file);
    data.release();
  }
  // The total covers all iterations, and kIsRate makes the library divide it by the measured time.
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  // The bytes belong to the cached BenchOgg, which later benchmarks reuse, so the source lets go
  // of them before its release.
  if (!fromFile) source->mpMemory = nullptr;
  source->release();
}

void BM_StreamDataMemory(benchmark::State& state) { decodeThroughStreamData(state, false); }
void BM_StreamDataFile(benchmark::State& state) { decodeThroughStreamData(state, true); }

// The reference's byte source: the bytes in memory, or a stdio file.
struct DirectSource {
  // A non-null file selects stdio in all three callbacks; otherwise bytes and at act as a
  // read-only file and its cursor.
  const std::vector<u8>* bytes = nullptr;
  size_t at = 0;
  std::FILE* file = nullptr;
  static size_t read(void* out, size_t size, size_t count, void* self) {
    auto* s = static_cast<DirectSource*>(self);
    if (s->file) return std::fread(out, size, count, s->file);
    // Clamping to what is left keeps the cursor within the vector. With 10,000 bytes and at =
    // 9,000, a request for 4,096 single bytes copies 1,000 and returns 1,000; the next returns 0,
    // which marks the end.
    const size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return n / size;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<DirectSource*>(self);
    if (s->file) return std::fseek(s->file, long(offset), whence);
    const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s64(s->at) : s64(s->bytes->size());
    // The end itself is a valid target, since vorbisfile seeks there to learn the length. A
    // rejected seek leaves the cursor where it was.
    if (base + offset < 0 || base + offset > s64(s->bytes->size())) return -1;
    s->at = size_t(base + offset);
    return 0;
  }
  static long tell(void* self) {
    auto* s = static_cast<DirectSource*>(self);
    return s->file ? std::ftell(s->file) : long(s->at);
  }
};

// kind 0: ov_read_float into per-channel buffers; 1: ov_read into 16-bit PCM.
void decodeDirect(benchmark::State& state, bool fromFile, int kind) {
  const u32 channels = u32(state.range(0));
  const BenchOgg& ogg = benchOgg(channels);
  BenchBuffers buffers(channels);
  std::vector<char> pcm(4096 * 2 * channels);
  u64 frames = 0;
  for (auto _ : state) {
    DirectSource source{&ogg.bytes};
    if (fromFile) source.file = std::fopen(ogg.path.c_str(), "rb");
    OggVorbis_File file;
    // With no close callback, ov_clear leaves the FILE open, so it is closed by hand, after the
    // decoder is done with it.
    const ov_callbacks callbacks = {DirectSource::read, DirectSource::seek, nullptr, DirectSource::tell};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
      state.SkipWithError("the decoder does not open");
      break;
    }
    int section = 0;
    if (kind == 0) {
      for (;;) {
        // Blocks of 3,000 frames filled 1,024 at a time, as the stream voices ask.
        f32* const* out = buffers.reset();
        u32 filled = 0;
        while (filled < kBlockFrames) {
          float** decoded = nullptr;
          // If the library returns all it is asked for, a block takes calls of 1,024, 1,024 and
          // 952 frames; it may return fewer, and the loop then goes on from filled.
          const long got = ov_read_float(&file, &decoded, int(std::min(kBlockFrames - filled, 1024u)), &section);
          if (got <= 0) break;
          // The decoded pointers refer to the library's own buffers, which the next call may
          // reuse, so the samples are copied out at once.
          for (u32 c = 0; c < channels; ++c) std::memcpy(out[c] + filled, decoded[c], size_t(got) * sizeof(f32));
          filled += u32(got);
        }
        frames += filled;
        // The inner break leaves on end of stream or on an error code; either way the block is
        // short, and that ends the pass.
        if (filled < kBlockFrames) break;
      }
    } else {
      // ov_read returns bytes of interleaved signed 16-bit samples, so 4,096 bytes in stereo are
      // 4,096 / (2 * 2) = 1,024 frames.
      for (long got; (got = ov_read(&file, pcm.data(), int(pcm.size()), 0, 2, 1, &section)) > 0;)
        frames += u64(got) / (2 * channels);
    }
    ov_clear(&file);
    if (source.file) std::fclose(source.file);
  }
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_VorbisFloatMemory(benchmark::State& state) { decodeDirect(state, false, 0); }
void BM_VorbisFloatFile(benchmark::State& state) { decodeDirect(state, true, 0); }
void BM_VorbisReadMemory(benchmark::State& state) { decodeDirect(state, false, 1); }

BENCHMARK(BM_StreamDataMemory)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisFloatMemory)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamDataFile)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisFloatFile)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisReadMemory)->Arg(1)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Goal: the stream data decodes at least 0.95x as fast as libvorbisfile
  // called directly on the same bytes (speed = direct time / our time).
  std::vector<BenchRatio> ratios;
  for (const char* channels : {"1", "2", "6"}) {
    const std::string c = channels;
    // These strings must match the registered function name plus its Arg value, so a renamed
    // benchmark or a changed channel list has to be updated here too.
    ratios.push_back({"BM_StreamDataMemory/" + c, "BM_VorbisFloatMemory/" + c, 0.95,
                      "Vorbis decode, memory, " + c + " channels, vs ov_read_float"});
    ratios.push_back({"BM_StreamDataFile/" + c, "BM_VorbisFloatFile/" + c, 0.95,
                      "Vorbis decode, file, " + c + " channels, vs ov_read_float"});
    ratios.push_back({"BM_StreamDataMemory/" + c, "BM_VorbisReadMemory/" + c, 0,
                      "Vorbis decode, memory, " + c + " channels, vs ov_read 16-bit"});
  }
  const int result = runBenchmarksWithRatios(ratios);
  // Runs after the benchmarks, which open the files by path. A channel count that no benchmark
  // used is encoded and written here first, then removed.
  for (u32 channels : {1u, 2u, 6u}) std::filesystem::remove(benchOgg(channels).path);
  return result;
}

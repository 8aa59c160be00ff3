// Two stream voices decoding one streamed source at once on their own
// threads: each keeps its own read position over the one shared file, so both
// get every frame of a plain decode of the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"
#include "tools/sound/OggWriter.h"

namespace streamthreadtest {

// Writes an Ogg stream to a temporary file, lets two threads decode it through one StreamData, and
// compares both results with a single decode of the same bytes in memory. The callbacks here feed
// that reference decode and do not go through StreamData. Both threads are joined before the
// results are read, and the decoders are cleared before the stream is released.
struct MemoryOgg {
  const std::vector<u8>* bytes;
  size_t at = 0;
  static size_t read(void* out, size_t size, size_t count, void* self) {
    auto* m = static_cast<MemoryOgg*>(self);
    // seek() keeps the position within the buffer, so this subtraction cannot wrap. At the end n
    // is 0, which libvorbisfile takes as end of file.
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return n / size;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryOgg*>(self);
    const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s64(m->at) : s64(m->bytes->size());
    // The position just past the last byte is allowed, because libvorbisfile seeks to the end to
    // learn the length.
    if (base + offset < 0 || base + offset > s64(m->bytes->size())) return -1;
    m->at = size_t(base + offset);
    return 0;
  }
  static long tell(void* self) { return long(static_cast<MemoryOgg*>(self)->at); }
};

std::vector<f32> plainFirstChannel(const std::vector<u8>& bytes) {
  MemoryOgg source{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks = {MemoryOgg::read, MemoryOgg::seek, nullptr, MemoryOgg::tell};
  std::vector<f32> out;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return out;
  float** pcm = nullptr;
  int section = 0;
  // pcm points into the decoder's own buffer and is good only until the next read, so the samples
  // are copied at once. The loop stops at 0 for the end and at a negative error code.
  for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0;) out.insert(out.end(), pcm[0], pcm[0] + n);
  ov_clear(&file);
  return out;
}

TEST(StreamDataThreads, TwoVoicesDecodeOneStreamedFileEachAtItsOwnPosition) {
  OggDesc desc;
  desc.channels = 2;
  desc.samples = makeFloatTone(2, 330.0, 24000);
  const std::vector<u8> ogg = writeOgg(desc);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("gw_stream_threads_" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000) +
       ".sngw");
  {
    // The inner block closes the file, so its bytes are written out before a decoder opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
  }
  auto* source = new rSoundSourceMusic;
  std::strcpy(source->mSourcePath, path.string().c_str());
  source->mFileSize = u32(ogg.size());
  {
    rSoundStreamRequest::StreamData data;
    ASSERT_TRUE(data.setup(1, 0x105, "x", u32(ogg.size()), 24000, 2, -1, -1));
    data.setSource(source, 1);
    u64 positions[2] = {};
    // With one shared position, the reads of each thread would move the other's.
    rSoundStreamRequest::Handle handles[2] = {{nullptr, &positions[0]}, {nullptr, &positions[1]}};
    OggVorbis_File files[2];
    ASSERT_EQ(data.openDecoder(handles[0], &files[0]), 0);
    ASSERT_EQ(data.openDecoder(handles[1], &files[1]), 0);
    EXPECT_EQ(data.getUserCount(), 2u);
    std::vector<f32> decoded[2];
    auto run = [&](u32 v) {
      std::vector<f32> left(500), right(500);
      for (;;) {
        f32* outputs[2] = {left.data(), right.data()};
        const u32 got = data.decode(&files[v], outputs, 500);
        decoded[v].insert(decoded[v].end(), left.begin(), left.begin() + got);
        // A short count means the end: 24,000 frames take 48 full calls and the 49th gives 0. Each
        // thread uses its own decoder and result vector, so the lambda needs no lock.
        if (got < 500) break;
      }
    };
    std::thread first(run, 0u), second(run, 1u);
    first.join();
    second.join();
    const std::vector<f32> plain = plainFirstChannel(ogg);
    // Checked first, so that a failed reference decode is not mistaken for a voice that lost
    // frames.
    ASSERT_EQ(plain.size(), 24000u);
    EXPECT_EQ(decoded[0], plain);
    EXPECT_EQ(decoded[1], plain);
    for (OggVorbis_File& file : files) ov_clear(&file);
    // One release for each openDecoder(); after the second the shared file must be closed.
    data.release();
    data.release();
    EXPECT_FALSE(data.isFileOpen());
  }
  source->release();
  std::filesystem::remove(path);
}

}  // namespace streamthreadtest

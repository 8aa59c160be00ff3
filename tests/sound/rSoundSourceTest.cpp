// Sound sources: the FWSE header checks, the Ogg Vorbis header and loop
// comments, and the callbacks' seek rule.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "sound/rSoundSource.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tools/sound/FwseWriter.h"
#include "tools/sound/OggWriter.h"

// libvorbisenc leaks one block of its encoder setup for more than two
// channels; the fixture writer has no way to free it.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }

namespace sourceresourcetest {

using ErrorCount = soundres::ErrorCounter;

bool loadBytes(rSoundSource& source, const std::vector<u8>& bytes) { return soundres::loadStream(source, bytes); }

// The tone's length is given in seconds, so the frame count is divided by the 48000 Hz rate: 4800
// frames are 0.1 s.
std::vector<u8> fwse(u32 channels = 2, u32 frames = 4800) {
  FwseDesc desc;
  desc.channels = channels;
  desc.samples = makeTone(channels, 440.0, -6.0, f64(frames) / 48000.0);
  desc.loopStart = 100;
  desc.loopEnd = 4000;
  return writeFwse(desc);
}

TEST(SoundSourceSE, LoadsTheHeaderAndSavesTheSameBytes) {
  const std::vector<u8> bytes = fwse();
  rSoundSourceSE source;
  ASSERT_TRUE(loadBytes(source, bytes));
  EXPECT_STREQ(source.getExtension(), "sew");
  EXPECT_EQ(source.mChannels, 2u);
  EXPECT_EQ(source.mFrames, 4800u);
  EXPECT_EQ(source.mBits, 4u);
  // 48000 samples of 4 bits on 2 channels make 384000 bits per second. In the same way 4800 frames
  // take 4800 * 4 * 2 / 8 = 4800 bytes of data.
  EXPECT_EQ(source.mBitRate, 48000u * 4 * 2);
  EXPECT_FLOAT_EQ(source.mDuration, 0.1f);
  EXPECT_EQ(source.mDataSize, 4800u);
  EXPECT_EQ(source.mLoopStart, 100);
  EXPECT_EQ(source.mLoopEnd, 4000);
  EXPECT_EQ(source.getDataStart(), 856u);
  // A source read from a memory stream keeps its own copy of the data, because loadBytes leaves it
  // no file to return to.
  EXPECT_TRUE(source.mbOwnsMemory);
  ZeMemoryStream out;
  ASSERT_TRUE(source.save(&out));
  // The size is asserted first, so the comparison below cannot read past the written bytes.
  ASSERT_EQ(out.tell(), bytes.size());
  EXPECT_EQ(std::memcmp(out.getBuffer(), bytes.data(), bytes.size()), 0);
}

TEST(SoundSourceSE, LoadsTheScriptFileAndSavesItUnchanged) {
  std::ifstream in(GW_PY_SOUND_FWSE, std::ios::binary);
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rSoundSourceSEInterMediate source;
  ASSERT_TRUE(loadBytes(source, bytes));
  EXPECT_EQ(source.mChannels, 2u);
  EXPECT_EQ(source.mFrames, 4800u);
  EXPECT_EQ(source.mLoopEnd, 4000);
  ZeMemoryStream out;
  ASSERT_TRUE(source.save(&out));
  EXPECT_EQ(writtenBytes(out), bytes);
}

// A source loaded from a file keeps the path and reads the file on demand.
TEST(SoundSourceSE, FileBackedSourceReadsOnDemand) {
  const std::vector<u8> bytes = fwse(1, 3000);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::string("gw_sound_") + info->name() + ".sew");
  // Removes the file even when a failed ASSERT leaves the test early. It is declared outside the
  // block that opens the file, so the file is closed before it is removed.
  struct RemoveOnExit {
    std::filesystem::path mPath;
    ~RemoveOnExit() { std::filesystem::remove(mPath); }
  } removeOnExit{path};
  {
    // The inner block closes the stream, and so flushes it, before the file is opened for reading.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  {
    ZeFile file(path.string().c_str(), ZeFile::kModeRead);
    ASSERT_TRUE(file.isOpen());
    ZeFileStream stream(&file);
    rSoundSourceSE source;
    ASSERT_TRUE(source.load(&stream));
    // Nothing is held in memory here; the path alone is kept, and open() is needed before read().
    EXPECT_EQ(source.mpMemory, nullptr);
    EXPECT_STREQ(source.mSourcePath, path.string().c_str());
    EXPECT_EQ(source.mFrames, 3000u);
    EXPECT_EQ(source.mOpenCount, 0u);
    ASSERT_TRUE(source.open());
    // The cursor counts from the start of the file, so the first data byte is at 856, after the
    // header. read() moves it on, which is why the second read at the end returns 0 without the
    // cursor being set again.
    u32 cursor = 856;
    u8 data[4] = {};
    EXPECT_EQ(source.read(data, 4, cursor), 4u);
    EXPECT_EQ(std::memcmp(data, &bytes[856], 4), 0);
    cursor = u32(bytes.size()) - 2;
    EXPECT_EQ(source.read(data, 4, cursor), 2u);  // cut at the end
    EXPECT_EQ(source.read(data, 4, cursor), 0u);
    source.close();
    ZeMemoryStream out;
    ASSERT_TRUE(source.save(&out));
    EXPECT_EQ(writtenBytes(out), bytes);
    // The save came after close(), so it had to open the file by itself, and it must leave the
    // count balanced.
    EXPECT_EQ(source.mOpenCount, 0u);
  }
}

TEST(SoundSourceSE, RefusesBadHeadersWithOneDiagnostic) {
  struct Case {
    const char* what;
    u32 word;  // header word to set; ~0: cut the file instead
    u32 value;
  } cases[] = {
      {"short", ~0u, 855},
      {"magic", 0, 0x45535747},
      {"version", 1, 3},
      {"end before start", 2, 800},
      {"end past file", 2, 856 + 4801},
      {"channels 0", 4, 0},
      {"channels 7", 4, 7},
      {"rate 0", 6, 0},
      {"frames past data", 5, 4801},
      {"start inside header", 3, 855},
  };
  // The good file has 856 bytes of header and 4800 of data. The bad values sit mostly one step
  // past a limit: 855 bytes are one short of a header, 856 + 4801 ends one byte after the file,
  // and 4801 frames need one byte more than there is.
  for (const Case& c : cases) {
    std::vector<u8> bytes = fwse();
    if (c.word == ~0u)
      bytes.resize(c.value);
    else
      std::memcpy(&bytes[c.word * 4], &c.value, 4);
    ErrorCount errors;
    rSoundSourceSE source;
    EXPECT_FALSE(loadBytes(source, bytes)) << c.what;
    EXPECT_EQ(errors.mCount, 1u) << c.what;
  }
}

TEST(SoundSourceOggVorbis, ReadsChannelsFramesAndLoopComments) {
  struct Case {
    u32 channels;
    std::vector<std::string> comments;
    s32 loopStart, loopEnd;
  } cases[] = {
      {1, {}, -1, -1},
      {2, {"TITLE=tone", "LoopStart=44100", "LoopEnd=90000"}, 44100, 90000},
      {6, {"LoopEnd=5"}, -1, 5},
  };
  // Each loop comment is read on its own: LoopEnd=5 without a LoopStart gives -1 and 5. Other
  // comments such as TITLE are passed over.
  for (const Case& c : cases) {
    OggDesc desc;
    desc.channels = c.channels;
    desc.samples = makeFloatTone(c.channels, 440.0, 30000);
    desc.comments = c.comments;
    const std::vector<u8> bytes = writeOgg(desc);
    ASSERT_FALSE(bytes.empty());
    rSoundSourceMusic source;
    ASSERT_TRUE(loadBytes(source, bytes)) << c.channels;
    EXPECT_EQ(source.mChannels, c.channels);
    EXPECT_EQ(source.mFrames, 30000u);
    EXPECT_EQ(source.mBits, 0u);
    // 30000 frames at 48000 Hz last 0.625 s.
    EXPECT_NEAR(source.mDuration, 0.625f, 1e-4f);
    EXPECT_EQ(source.mLoopStart, c.loopStart);
    EXPECT_EQ(source.mLoopEnd, c.loopEnd);
  }
  ErrorCount errors;
  rSoundSourceEnvironment notOgg;
  EXPECT_FALSE(loadBytes(notOgg, fwse()));
  EXPECT_EQ(errors.mCount, 1u);
}

TEST(SoundSourceOggVorbis, SeekPastTheEndStoresTheLastByteAndFails) {
  struct Case {
    u32 from;
    s64 offset;
    s32 whence;
    s64 result;
    u32 position;
  } cases[] = {
      {5, 0, SEEK_END, -1, 99},  {5, 10, SEEK_SET, 10, 10}, {5, 10, SEEK_CUR, 15, 15},
      {5, -1, SEEK_END, 99, 99}, {5, -6, SEEK_CUR, -1, 5},  {5, 100, SEEK_SET, -1, 99},
  };
  for (const Case& c : cases) {
    // The function changes the position through a reference, so each case works on a copy. With a
    // size of 100 the valid targets are 0 to 99. Seeking to the end itself gives 100, which fails
    // and stores 99, while a target of -1 fails and leaves the position at 5.
    u32 position = c.from;
    EXPECT_EQ(rSoundSourceOggVorbis::seekReadPosition(position, 100, c.offset, c.whence), c.result);
    EXPECT_EQ(position, c.position);
  }
}

}  // namespace sourceresourcetest

// Stream request tables and their stream data: the STRQ file of an
// independent script, the checks of every offset and index, load flags and
// when sources are fetched, the editable form's build, the shared file of a
// streamed source, the decoder callbacks and the float decode against a
// plain libvorbisfile decode of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "sound/rSoundSource.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"
#include "tests/sound/SoundResourceSupport.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/sound/OggWriter.h"
#include "tools/sound/RequestWriter.h"

namespace streamtest {

using soundres::ErrorCounter;
using soundres::loadBytes;
using soundres::setWord;
using soundres::wordOf;
using Stream = rSoundStreamRequest::StreamData;

// Lets the round-trip tests compare a table with the file it came from byte by byte.
std::vector<u8> binaryOf(rSoundStreamRequest& table) {
  return soundres::written([&](ZeStream* s) { return table.writeBinary(s); });
}

// Makes a 440 Hz tone and encodes it as Ogg Vorbis. The comments go into the stream as given,
// which is how a test plants loop points such as "LoopStart=100".
std::vector<u8> toneOgg(u32 channels, u32 frames, std::vector<std::string> comments = {}) {
  OggDesc desc;
  desc.channels = channels;
  desc.samples = makeFloatTone(channels, 440.0, frames);
  desc.comments = std::move(comments);
  return writeOgg(desc);
}

TEST(StreamRequest, LoadsTheScriptTableAndWritesItBack) {
  const std::vector<u8> bytes = soundres::readFile(GW_PY_SOUND_STRQ);
  rSoundStreamRequest table;
  ASSERT_TRUE(loadBytes(table, bytes));
  // Word 32 holds the offset of the stream table, which has to be 60; the refusal test below
  // changes this same word to 64.
  EXPECT_EQ(wordOf(bytes, 32), 60u);
  ASSERT_EQ(table.getRequestNum(), 3u);
  ASSERT_EQ(table.getStreamNum(), 2u);
  Stream* streamed = table.getStream(0);
  EXPECT_EQ(streamed->mLoadFlags, 0x109u);  // read type 1, disk location 3
  EXPECT_EQ(streamed->getSource(), nullptr);  // fetched on first use
  EXPECT_STREQ(streamed->mSourcePath, "sound\\bgm01");
  EXPECT_EQ(streamed->mTotalFrames, 96000u);
  EXPECT_EQ(streamed->mLoopStart, 1000);
  EXPECT_EQ(table.getStream(1)->mLoadFlags, 1u);
  EXPECT_EQ(table.getStream(1)->mLoopEnd, -1);
  // Two streams make index 2 the first one out of range, and the lookup answers null instead of
  // reading past the table.
  EXPECT_EQ(table.getStream(2), nullptr);
  // Requests 1 and 3 share the first stream.
  EXPECT_EQ(table.findRequest(1)->mpStream, streamed);
  EXPECT_EQ(table.findRequest(3)->mpStream, streamed);
  EXPECT_EQ(table.findRequest(2)->mVol, 90);
  EXPECT_EQ(table.findRequest(1)->mTime, 500u);
  EXPECT_EQ(table.findRequest(1)->mPan, 64);
  EXPECT_EQ(table.findRequest(1)->mFreeArea[7], 8);
  EXPECT_EQ(table.findRequest(70000), nullptr);
  EXPECT_EQ(table.getRandomTable(), nullptr);
  // Nothing has fetched a source by now, so the written bytes depend only on what the table itself
  // keeps.
  EXPECT_EQ(binaryOf(table), bytes);
}

TEST(StreamRequest, LoadFlagsFollowReadTypeAndDiskLocation) {
  struct Case {
    u32 readType, disk, flags;
  };
  // Read type 1 gives 0x101, to which disk location 2 adds 4 and location 3 adds 8; locations 0
  // and 7 add nothing. With read types 0 and 2 the disk location has no effect and the flags are
  // 1.
  const Case cases[] = {{1, 2, 0x105}, {1, 3, 0x109}, {1, 0, 0x101}, {1, 7, 0x101}, {0, 3, 1}, {2, 2, 1}};
  for (const Case& c : cases) EXPECT_EQ(rSoundStreamRequest::loadFlags(c.readType, c.disk), c.flags);
}

// Each case damages a fresh copy of a file that loads, so the damage named in the case is the only
// reason for a refusal. The load must fail, report exactly one error and leave the table without
// streams.
TEST(StreamRequest, RefusesBadFilesWithOneDiagnostic) {
  const std::vector<u8> good = soundres::readFile(GW_PY_SOUND_STRQ);
  // Word 36 is the offset of the request records. A record is 164 bytes long, with the stream
  // index at byte 148 and the speaker index at byte 152, so records + 164 + 148 is the stream
  // index of the second request. Setting that to 0 leaves stream 1 with no reader, since requests
  // 1 and 3 already share stream 0.
  const u32 records = wordOf(good, 36);
  struct Case {
    const char* what;
    u32 at;  // ~0u: cut the file to `value` bytes
    u32 value;
  };
  const Case cases[] = {
      {"version 17", 4, 17},
      {"shorter than the header", ~0u, 50},
      {"stream table not at 60", 32, 64},
      {"stream count past the end", 8, 1000},
      {"request table past the end", 36, 600},
      {"request count past the end", 12, 4},
      {"stream index past the table", records + 148, 2},
      {"a stream no request reads", records + 164 + 148, 0},
      {"source path past the end", 60, 5000},
      {"random path past the end", 40, 5000},
      {"speaker index without a table", records + 152, 0},
      {"table 3 past the end", 52, 600},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    if (c.at == ~0u)
      bad.resize(c.value);
    else
      setWord(bad, c.at, c.value);
    // This case needs two words changed: the offset at 52 comes from the case, and the count at 24
    // is set to 1 here so that the table has an entry to be found past the end.
    if (std::strcmp(c.what, "table 3 past the end") == 0) setWord(bad, 24, 1);
    ErrorCounter errors;
    rSoundStreamRequest table;
    EXPECT_FALSE(loadBytes(table, bad)) << c.what;
    EXPECT_EQ(errors.mCount, 1u) << c.what;
    EXPECT_EQ(table.getStreamNum(), 0u) << c.what;
  }
  StrqDesc desc;
  // The entry is path, file size, total frames, channels, loop start and loop end. Everything but
  // the path is plausible and request 0 does use the stream, so the 260-character path is what
  // gets refused.
  desc.streams = {{std::string(260, 's'), 10, 10, 1, -1, -1}};
  desc.requests.resize(1);
  desc.requests[0].stream = 0;
  ErrorCounter errors;
  rSoundStreamRequest table;
  EXPECT_FALSE(loadBytes(table, writeStrq(desc)));
  EXPECT_EQ(errors.mCount, 1u);
}

// A source loaded from memory keeps its bytes there.
rSoundSourceMusic* memorySource(const std::vector<u8>& ogg) {
  // The caller owns the new source and ends its use with release(). A failed load is recorded as a
  // test failure but still returns the object, so callers need no null check.
  auto* source = new rSoundSourceMusic;
  EXPECT_TRUE(loadBytes(*source, ogg));
  return source;
}

// Calls the decoder callbacks directly, without opening a decoder, so that each result and the
// stored position can be checked one step at a time.
TEST(StreamData, CallbacksClampSeeksAndReadsAtTheEnd) {
  const std::vector<u8> ogg = toneOgg(1, 4800);
  rSoundSourceMusic* source = memorySource(ogg);
  Stream data;
  // The path "x" names no file. None is needed, because setSource hands over the source before
  // acquire, and -1 for both loop points is the value of a stream without a loop.
  ASSERT_TRUE(data.setup(0, 1, "x", u32(ogg.size()), 4800, 1, -1, -1));
  data.setSource(source, 0);
  ASSERT_TRUE(data.acquire());
  u64 position = 0;
  // The handle only points at the position, which belongs to the caller. The test can therefore
  // move the reader by assigning to position, without a seek.
  rSoundStreamRequest::Handle handle{&data, &position};
  const u64 size = ogg.size();

  // A seek to the size (whence 2) stores the last byte and fails.
  EXPECT_EQ(Stream::seekCallback(&handle, 0, SEEK_END), -1);
  EXPECT_EQ(position, size - 1);
  EXPECT_EQ(Stream::tellCallback(&handle), long(size - 1));
  // A successful seek returns the new position, not 0 as fseek does: 10 from the start, then 5
  // further gives 15. A target before the first byte returns -1.
  EXPECT_EQ(Stream::seekCallback(&handle, 10, SEEK_SET), 10);
  EXPECT_EQ(Stream::seekCallback(&handle, 5, SEEK_CUR), 15);
  EXPECT_EQ(Stream::seekCallback(&handle, -1, SEEK_SET), -1);

  // A read past the end gives the bytes up to it; at or past the size, none.
  std::vector<u8> buffer(64);
  // With 10 bytes left, a read of 64 elements of one byte returns 10 and leaves the position
  // exactly at the size, from where the next read returns 0.
  position = size - 10;
  EXPECT_EQ(Stream::readCallback(buffer.data(), 1, 64, &handle), 10u);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, ogg.end() - 10));
  EXPECT_EQ(position, size);
  EXPECT_EQ(Stream::readCallback(buffer.data(), 1, 64, &handle), 0u);
  position = (u64(1) << 32) + 5;  // past 4 GiB: no wrap to byte 5
  EXPECT_EQ(Stream::readCallback(buffer.data(), 1, 64, &handle), 0u);
  // The stream data gives up its use before the test drops its own reference to the source.
  data.release();
  source->release();
}

// Decodes the whole stream straight through libvorbisfile over the bytes.
struct PlainReader {
  const std::vector<u8>* bytes;
  // Stays between 0 and the size of the bytes: read stops at the end and seek refuses targets
  // outside. The subtraction in read relies on this, as it is unsigned and would wrap if at were
  // larger than the size.
  size_t at = 0;
  static size_t read(void* out, size_t size, size_t count, void* self) {
    auto* r = static_cast<PlainReader*>(self);
    const size_t n = std::min(size * count, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return n / size;
  }
  // Returns 0 on success and accepts a target equal to the size, where Stream::seekCallback
  // returns the position and stores the last byte instead. The two readers thus report different
  // ends to libvorbisfile, and the tests still ask for equal samples.
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* r = static_cast<PlainReader*>(self);
    const s64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s64(r->at) : s64(r->bytes->size());
    if (base + offset < 0 || base + offset > s64(r->bytes->size())) return -1;
    r->at = size_t(base + offset);
    return 0;
  }
  static long tell(void* self) { return long(static_cast<PlainReader*>(self)->at); }
};

// Gives the reference samples, one vector per channel, without touching any StreamData code. If
// the decoder does not open, the vectors come back empty. The channel count must not exceed that
// of the stream, because pcm is indexed up to it.
std::vector<std::vector<f32>> plainDecode(const std::vector<u8>& bytes, u32 channels) {
  PlainReader reader{&bytes};
  OggVorbis_File file;
  // The third entry is the close callback. It is null because the bytes belong to the caller and
  // ov_clear has nothing to close.
  const ov_callbacks callbacks = {PlainReader::read, PlainReader::seek, nullptr, PlainReader::tell};
  std::vector<std::vector<f32>> out(channels);
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return out;
  int section = 0;
  float** pcm = nullptr;
  // ov_read_float returns the frames per channel, 0 at the end and a negative value on an error,
  // so both of the latter end the loop. The samples lie in the decoder's own memory and are copied
  // out before the next read can replace them.
  for (long n; (n = ov_read_float(&file, &pcm, 4096, &section)) > 0;)
    for (u32 c = 0; c < channels; ++c) out[c].insert(out[c].end(), pcm[c], pcm[c] + n);
  ov_clear(&file);
  return out;
}

// The counters are globals because the plain function put into Stream::spReadFloat carries no
// state of its own. A test sets both to 0 before each decode it measures.
u32 sCalls = 0;
int sLargest = 0;
// Stands in for the read hook and passes everything on unchanged, so counting does not alter the
// decoded samples.
long countingReadFloat(OggVorbis_File* file, float*** pcm, int frames, int* section) {
  ++sCalls;
  sLargest = std::max(sLargest, frames);
  return ov_read_float(file, pcm, frames, section);
}

// Decodes everything through the stream data, 3,000 frames a call.
std::vector<std::vector<f32>> decodeAll(Stream& data, u32 channels) {
  // The handle starts without a stream; the caller supplies just the position. Both locals live
  // until after ov_clear, as libvorbisfile keeps the data pointer it was opened with and hands it
  // to the callbacks.
  u64 position = 0;
  rSoundStreamRequest::Handle handle{nullptr, &position};
  OggVorbis_File file;
  std::vector<std::vector<f32>> out(channels);
  if (data.openDecoder(handle, &file) != 0) return out;
  std::vector<std::vector<f32>> block(channels, std::vector<f32>(3000));
  std::vector<f32*> outputs(channels);
  for (;;) {
    // The pointers are set again for every block so that each decode call starts writing at the
    // front of the block vectors.
    for (u32 c = 0; c < channels; ++c) outputs[c] = block[c].data();
    const u32 got = data.decode(&file, outputs.data(), 3000);
    for (u32 c = 0; c < channels; ++c) out[c].insert(out[c].end(), block[c].begin(), block[c].begin() + got);
    // A short block marks the end. 10,007 frames come as three blocks of 3,000 and one of 1,007. A
    // length that divides by 3,000 would take one more call that gives 0.
    if (got < 3000) break;
  }
  ov_clear(&file);
  // Balances the use that openDecoder took, which is why the callers of decodeAll do not call
  // acquire first. The decoder is cleared before the use is given back.
  data.release();
  return out;
}

TEST(StreamData, DecodesAsAPlainDecodeAtMost1024FramesACall) {
  for (u32 channels : {1u, 2u, 6u}) {
    // 10,007 is a multiple of neither 1,024 nor 3,000, so both the split reads and the last block
    // end on a partial count.
    const u32 frames = 10007;
    const std::vector<u8> ogg = toneOgg(channels, frames);
    rSoundSourceMusic* source = memorySource(ogg);
    Stream data;
    ASSERT_TRUE(data.setup(0, 1, "x", u32(ogg.size()), frames, channels, -1, -1));
    data.setSource(source, 0);
    sCalls = 0;
    sLargest = 0;
    Stream::spReadFloat = countingReadFloat;
    const auto decoded = decodeAll(data, channels);
    // The direct read goes back in before the first assertion on the result, so a failing ASSERT
    // cannot leave the counting hook installed for later tests.
    Stream::spReadFloat = [](OggVorbis_File* f, float*** p, int n, int* s) { return ov_read_float(f, p, n, s); };
    const auto plain = plainDecode(ogg, channels);
    ASSERT_EQ(decoded[0].size(), frames) << channels;
    EXPECT_LE(sLargest, 1024) << channels;
    // Integer division makes the bound 9. No read may exceed 1,024 frames, so a request for 3,000
    // has to be split into at least three.
    EXPECT_GE(sCalls, frames / 1024) << channels;
    // The samples must be equal to the bit, as the same library decodes the same bytes. Comparing
    // channel by channel also shows that decode keeps the channel order of libvorbisfile.
    for (u32 c = 0; c < channels; ++c) EXPECT_EQ(decoded[c], plain[c]) << channels << " " << c;
    source->release();
  }
}

// Ogg sources on disk, fetched through the manager.
class StreamRequestFiles : public soundres::ManagerFixture {
protected:
  // The base class is set up first, since writeNative is part of what it provides. Stream a
  // carries loop points in its comments and b has none, so tests can tell where loop values come
  // from.
  void SetUp() override {
    ManagerFixture::SetUp();
    mOggA = toneOgg(2, 4000, {"LoopStart=100", "LoopEnd=3000"});
    mOggB = toneOgg(1, 2000);
    writeNative("sound\\a.sngw", mOggA);
    writeNative("sound\\b.sngw", mOggB);
  }
  // Kept after writing so that tests can take the file sizes from them and decode the same bytes
  // for reference.
  std::vector<u8> mOggA, mOggB;
};

TEST_F(StreamRequestFiles, MemorySourcesAreFetchedAtLoadAndStreamedOnesOnFirstUse) {
  StrqDesc desc;
  desc.streams = {{"sound\\a", u32(mOggA.size()), 4000, 2, 100, 3000}, {"sound\\b", u32(mOggB.size()), 2000, 1, -1, -1}};
  desc.requests.resize(3);
  // Requests 1 and 3 have read type 1 and share stream 0, which is therefore streamed. Request 2
  // keeps the default read type, and its stream 1 is expected in memory right after the load.
  desc.requests[0].reqNo = 1, desc.requests[0].readType = 1, desc.requests[0].diskLocation = 3;
  desc.requests[0].stream = 0;
  desc.requests[1].reqNo = 2, desc.requests[1].stream = 1;
  desc.requests[2].reqNo = 3, desc.requests[2].readType = 1, desc.requests[2].stream = 0;
  const std::vector<u8> bytes = writeStrq(desc);
  writeNative("sound\\req.stq", bytes);
  rSoundStreamRequest* table = get<rSoundStreamRequest>("sound\\req");
  ASSERT_NE(table, nullptr);
  Stream& memory = *table->getStream(1);
  Stream& streamed = *table->getStream(0);
  EXPECT_NE(memory.getSource(), nullptr);
  EXPECT_EQ(streamed.getSource(), nullptr);

  // Two voices on the streamed source: one open file; the second release
  // closes it and drops the source.
  ASSERT_TRUE(streamed.acquire());
  ASSERT_TRUE(streamed.acquire());
  EXPECT_TRUE(streamed.isFileOpen());
  EXPECT_NE(streamed.getSource(), nullptr);
  EXPECT_EQ(streamed.getUserCount(), 2u);
  streamed.release();
  EXPECT_TRUE(streamed.isFileOpen());
  streamed.release();
  EXPECT_FALSE(streamed.isFileOpen());
  EXPECT_EQ(streamed.getSource(), nullptr);
  EXPECT_FALSE(streamed.isPrepared());

  // Decoding from the file gives the plain decode of the same bytes.
  const auto fromFile = decodeAll(streamed, 2);
  const auto plain = plainDecode(mOggA, 2);
  ASSERT_EQ(fromFile[0].size(), 4000u);
  EXPECT_EQ(fromFile[1], plain[1]);
  const auto fromMemory = decodeAll(memory, 1);
  EXPECT_EQ(fromMemory[0], plainDecode(mOggB, 1)[0]);
  EXPECT_TRUE(memory.isPrepared());  // a source read into memory stays prepared

  // Fetching, decoding and dropping sources must leave no trace in the written table.
  EXPECT_EQ(binaryOf(*table), bytes);
  table->release();
}

// Saves an editable table, builds it again from that document, then loads its exported binary form
// with the plain class, checking the streams at both stages.
TEST_F(StreamRequestFiles, TheXmlBuildTargetsWinAndSharesASourceBetweenRequests) {
  auto* a = get<rSoundSourceMusic>("sound\\a");
  auto* b = get<rSoundSourceMusic>("sound\\b");
  ASSERT_TRUE(a && b);
  rSoundStreamRequestXml source;
  // A value other than the expected 2, so the check after the load shows that loading sets the
  // target itself.
  source.mCurrentTarget = 0;
  // Four requests over two sources: the third repeats a and must share its stream, and the fourth
  // has none and must get stream index -1.
  cResource* sources[] = {a, b, a, nullptr};
  for (u32 i = 0; i < 4; ++i) {
    auto* e = new rSoundStreamRequestXml::ElementData;
    e->mRecord.mReqNo = u16(i + 1);
    e->mRecord.mReadType = i == 1 ? 0 : 1;
    // The two platform words differ, so the build result shows which one was used.
    e->mDiskLocationWIN = 3;
    e->mDiskLocation360 = 0;
    e->setSource(sources[i]);
    source.mElementList.push(e);
  }
  source.mElementList.mAutoDelete = true;
  const std::vector<u8> document = soundres::written([&](ZeStream* s) { return source.save(s); });

  rSoundStreamRequestXml built;
  ASSERT_TRUE(loadBytes(built, document));
  EXPECT_EQ(built.mCurrentTarget, 2u);
  ASSERT_EQ(built.getStreamNum(), 2u);
  ASSERT_EQ(built.getRequestNum(), 4u);
  EXPECT_EQ(built.getRequest(0)->mDiskLocation, 3u);  // mDiskLocationWIN, not the 360 word
  EXPECT_EQ(built.getStream(0)->mLoadFlags, 0x109u);
  // Disk location 3 is set here too, but read type 0 makes the flags 1, as loadFlags(0, 3) does.
  EXPECT_EQ(built.getStream(1)->mLoadFlags, 1u);
  EXPECT_EQ(built.getRequest(2)->mpStream, built.getStream(0));
  EXPECT_EQ(built.getRequest(3)->mStreamIndex, -1);
  // The built form holds on to the source even of a streamed entry, unlike a loaded binary table,
  // which starts with null there.
  EXPECT_EQ(built.getStream(0)->getSource(), a);
  // No element sets a loop start; the 100 comes from the LoopStart comment in the Ogg data of a.
  EXPECT_EQ(built.getStream(0)->mLoopStart, 100);
  EXPECT_EQ(built.getStream(0)->mFileSize, mOggA.size());
  EXPECT_STREQ(built.getStream(1)->mSourcePath, "sound\\b");

  const std::vector<u8> exported = soundres::written([&](ZeStream* s) { return built.saveNative(s); });
  rSoundStreamRequest loaded;
  ASSERT_TRUE(loadBytes(loaded, exported));
  EXPECT_EQ(loaded.getStream(0)->mLoadFlags, 0x109u);
  // The same object as b, not a second copy: the test still holds b, and the fetch by path finds
  // it.
  EXPECT_EQ(loaded.getStream(1)->getSource(), b);  // read into memory: fetched at load
  EXPECT_EQ(binaryOf(loaded), exported);
  a->release();
  b->release();
}

TEST_F(StreamRequestFiles, ARandomSlotHoldingAnotherClassGivesNoRandomTable) {
  auto* music = get<rSoundSourceMusic>("sound\\a");
  ASSERT_NE(music, nullptr);
  rSoundStreamRequestXml table;
  auto* e = new rSoundStreamRequestXml::ElementData;
  e->mRecord.mReqNo = 1;
  e->setSource(music);
  table.mElementList.push(e);
  table.mElementList.mAutoDelete = true;
  // The slot takes any resource, so the class is sorted out in build, which must leave the random
  // table null for a music source.
  table.setRandomRequestTable(music);
  table.build();
  EXPECT_EQ(table.getRandomTable(), nullptr);
  // The binary form names no random table; naming the music as one would end
  // the program when it is loaded (no such random table file).
  const std::vector<u8> exported = soundres::written([&](ZeStream* s) { return table.saveNative(s); });
  rSoundStreamRequest loaded;
  EXPECT_TRUE(loadBytes(loaded, exported));
  EXPECT_EQ(loaded.getRandomTable(), nullptr);
  table.setRandomRequestTable(nullptr);
  music->release();
}

class StreamRequestRebuild : public soundtest::SoundFixture {};

// Puts two voices into the playing state by hand, one started from the table and one from an
// unrelated resource. Rebuilding the table must end the first and leave the second alone.
TEST_F(StreamRequestRebuild, ARebuildFirstStopsTheStreamVoicesOfTheTable) {
  auto* table = new rSoundStreamRequestXml;
  cResource* other = soundtest::makeResource();
  cResource* owners[] = {table, other};
  for (u32 n = 0; n < 2; ++n) {
    sSoundN::StreamVoice& voice = mpSound->getStreamVoice(n);
    voice.mpRequest.store(owners[n]);
    voice.mpRequestRef = owners[n];
    // The voice now holds a counted reference in mpRequestRef, so the count is raised here to
    // match it.
    owners[n]->addRef();
    voice.mPostedNo.store(s32(n) + 4);
    voice.mOwner.store(3);
    voice.start();
    ASSERT_TRUE(voice.isLive());
  }
  table->build();
  EXPECT_FALSE(mpSound->getStreamVoice(0).isLive());
  EXPECT_TRUE(mpSound->getStreamVoice(1).isLive());
  // The sound system goes first because voice 1 is still live and refers to the other resource.
  mpSound.reset();
  table->release();
  other->release();
}

// Stream entries that act on playing voices: fades by mCommand 6 to 9 and
// stop, through the sound system's own start walk.
class StreamEntryCommands : public ::testing::Test {
protected:
  // Without threads nothing advances by itself: the tests step the system through move(). Each row
  // below is command, volume and time in milliseconds, and row i becomes request number i + 1, the
  // number passed to postStart.
  void SetUp() override {
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new sSoundN(setup));
    mpSound->setFrameRate(100.0f);  // 10 ms frames
    StrqDesc desc;
    const u32 commands[][3] = {{9, 50, 0}, {7, 0, 1000}, {6, 0, 0}, {2, 0, 0}, {8, 20, 0}};
    for (u32 i = 0; i < 5; ++i) {
      StrqDesc::Request r;
      r.reqNo = u16(i + 1), r.command = commands[i][0], r.vol = s16(commands[i][1]), r.time = commands[i][2];
      desc.requests.push_back(r);
    }
    mpTable = new rSoundStreamRequest;
    ASSERT_TRUE(loadBytes(*mpTable, writeStrq(desc)));
  }
  // Voices may still refer to the table, so the sound system is destroyed before the table is
  // released.
  void TearDown() override {
    mpSound.reset();
    mpTable->release();
  }
  // Brings a voice to the playing state without posting a request. Both the current and the
  // initial volume are 100, which makes a percentage of the starting volume easy to read.
  sSoundN::StreamVoice& play(u32 n, sSoundN::OwnerKey owner) {
    sSoundN::StreamVoice& voice = mpSound->getStreamVoice(n);
    voice.mpRequest.store(mpTable);
    voice.mpRequestRef = mpTable;
    mpTable->addRef();
    voice.mPostedNo.store(100);
    voice.mOwner.store(owner);
    voice.mVolume = 100;
    voice.mInitialVolume = 100;
    voice.mID1 = voice.mID2 = voice.mID3 = 0;  // the entries' identity words
    voice.mBookingTimer = 1.0e6f;  // no decoder: the booking time keeps it playing
    voice.start();
    return voice;
  }
  // One move is one 10 ms frame, so 100 frames make the second that the long fade takes.
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) mpSound->move();
  }

  os::ManualClock mClock;
  // Declared after mClock because members are built in order and the scope needs the finished
  // clock.
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<sSoundN> mpSound;
  rSoundStreamRequest* mpTable = nullptr;
};

TEST_F(StreamEntryCommands, FadesRampTheVolumeOfGroupMatchingVoices) {
  sSoundN::StreamVoice& voice = play(0, 3);
  sSoundN::StreamVoice& other = play(1, 4);
  mpSound->postStart(mpTable, 1, 3);  // mCommand 9: 50 % of the starting volume, at once
  frames(1);
  EXPECT_EQ(voice.mVolume, 50);
  EXPECT_EQ(other.mVolume, 100);  // another owner
  // Command 8 adds to the current volume: 50 + 20 = 70, where command 9 would have started again
  // from 100.
  mpSound->postStart(mpTable, 5, 3);  // mCommand 8: 20 more
  frames(1);
  EXPECT_EQ(voice.mVolume, 70);
  mpSound->postStart(mpTable, 2, 3);  // mCommand 7: to 0 over one second
  // Halfway through a ramp from 70 to 0 the volume is about 35; one unit either way is allowed for
  // rounding.
  frames(50);
  EXPECT_GE(voice.mVolume, 34);
  EXPECT_LE(voice.mVolume, 36);
  frames(50);
  EXPECT_EQ(voice.mVolume, 0);
  EXPECT_TRUE(voice.isLive());  // a fade to 0 keeps playing
  EXPECT_EQ(voice.mRampState, 0u);
}

// The two posts name different owners, 3 and 4, so each voice must be ended by its own command.
// Command 6 ends its voice, unlike the fade to 0 by command 7.
TEST_F(StreamEntryCommands, AFadeOutWithoutTimeAndAStopEndTheVoices) {
  sSoundN::StreamVoice& faded = play(0, 3);
  sSoundN::StreamVoice& stopped = play(1, 4);
  mpSound->postStart(mpTable, 3, 3);  // mCommand 6, mTime 0
  mpSound->postStart(mpTable, 4, 4);  // mCommand 2
  frames(2);
  EXPECT_FALSE(faded.isLive());
  EXPECT_FALSE(stopped.isLive());
}

}  // namespace streamtest

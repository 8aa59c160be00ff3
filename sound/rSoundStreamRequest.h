// Stream request tables ("stq", magic STRQ, version 18): sounds played from
// one long Ogg Vorbis source each, with one stream-data object per distinct
// source through which stream voices read and decode it. The editable form
// ("stq.xml") builds the same table and writes the binary form.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeString.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "platform/os/CriticalSection.h"
#include "sound/rSoundRequest.h"

class rSoundSourceMusic;
struct OggVorbis_File;

class rSoundStreamRequest : public cResource {
  ZE_DTI_DECLARE(rSoundStreamRequest)
public:
  static constexpr u32 kMagic = 0x51525453;  // "STRQ"
  static constexpr u32 kVersion = 18;
  static constexpr u32 kHeaderSize = 60;  // the stream table always starts here
  static constexpr u32 kStreamEntrySize = 24;
  static constexpr u32 kRecordSize = 164;
  static constexpr u32 kPathMax = 260;  // paths of this length or longer are refused

  class StreamData;
  // A decoder's data source: the stream data and the voice's own read
  // position (null: the object's own).
  struct Handle {
    StreamData* mpData = nullptr;
    u64* mpPosition = nullptr;
  };

  // One stream request: the fields of a 164-byte record.
  struct Request : SoundRequestFields {
    u32 mCategory = 1;
    u32 mReadType = 0;
    u32 mDiskLocation = 0;
    s16 mVol = 127;
    u32 mTime = 0;
    s32 mStreamIndex = -1;
    StreamData* mpStream = nullptr;
  };

  // Load flags of a source: read type 1 streams it, fetched on first use.
  static u32 loadFlags(u32 readType, u32 diskLocation);

  rSoundStreamRequest() { mAttr = 0x12; }
  ~rSoundStreamRequest() override;
  const char* getExtension() override { return "stq"; }
  // Reads an STRQ file. Refuses (false, empty, one diagnostic) a wrong magic
  // or version, tables or strings outside the file, paths of 260 characters
  // or more, a stream no request reads, and indices that name no stream or
  // speaker entry.
  bool load(ZeStream* stream) override;
  // The STRQ form; a table without requests writes nothing. Paths and
  // information words are the stream data's own, so a table loaded from its
  // file writes back though its streamed sources are not held.
  bool save(ZeStream* stream) override { return writeBinary(stream); }
  void unload() override { clear(); }
  bool writeBinary(ZeStream* stream);
  void clear();

  const Request* getRequest(u32 index) const { return index < mRequests.size() ? &mRequests[index] : nullptr; }
  const Request* findRequest(s64 number) const;
  u32 getRequestNum() const { return u32(mRequests.size()); }
  u32 getStreamNum() const { return mStreamNum; }
  StreamData* getStream(u32 index) const;
  cResource* getRandomTable() const { return mpRandom; }

  std::vector<Request> mRequests;
  std::unique_ptr<StreamData[]> mpStreams;
  u32 mStreamNum = 0;
  cResource* mpRandom = nullptr;  // counted, an rSoundRandom
  std::string mRandomPath;
  SoundSpeakerTables mSpeakers;

protected:
  void resolve();
};

// The way to one source's Ogg Vorbis bytes (a block in memory or an open
// file), the count of voices using it, and the byte source of the decoder.
class rSoundStreamRequest::StreamData : public ZeObject {
public:
  static constexpr u32 kDecodeChunk = 1024;  // most frames one library call decodes
  using ReadFloat = long (*)(OggVorbis_File* file, float*** pcm, int frames, int* section);

  StreamData() = default;
  ~StreamData() override;
  StreamData(const StreamData&) = delete;
  StreamData& operator=(const StreamData&) = delete;

  // The request table's copy of the source's facts; false for a path of 260
  // characters or more.
  bool setup(u32 readType, u32 flags, const char* path, u32 fileSize, u32 frames, u32 channels, s32 loopStart,
             s32 loopEnd);
  // Holds `source` (one reference) instead of the held one.
  void setSource(rSoundSourceMusic* source, u32 readType);
  // Fetches the source when none is held; true when one is held.
  bool ensureSource();
  // Sets up the bytes once (caller holds the lock).
  bool prepare();
  // Prepares and, for the first user of a streamed source, opens its file.
  bool acquire();
  // The last user of a streamed source closes the file and drops the source.
  void release();
  // Acquires, sets the handle's position and opens the decoder over the
  // callbacks; the library's open result (0 success). A failed open holds
  // nothing (the stream is released again).
  int openDecoder(Handle& handle, OggVorbis_File* decoder);
  // Decoded float frames into per-channel buffers, at most 1,024 frames per
  // library call; the frames written.
  u32 decode(OggVorbis_File* decoder, f32* const* outputs, u32 frames);

  // The decoder callbacks over a Handle.
  static size_t readCallback(void* buffer, size_t size, size_t count, void* handle);
  static int seekCallback(void* handle, s64 offset, int whence);
  static int closeCallback(void* handle);
  static long tellCallback(void* handle);

  u32 getUserCount() const { return mUserCount; }
  bool isPrepared() const { return mbPrepared; }
  bool isFileOpen() const { return mFile.isOpen(); }
  rSoundSourceMusic* getSource() const { return mpSource; }

  char mSourcePath[kPathMax] = {};
  char mFilePath[kPathMax] = {};
  u32 mTotalFrames = 0;
  u32 mChannels = 0;
  u32 mFileSize = 0;
  s32 mLoopStart = -1;
  s32 mLoopEnd = -1;
  const u8* mpData = nullptr;
  u64 mFilePosition = 0;
  u64 mOwnPosition = 0;
  u32 mReadType = 0;
  u32 mLoadFlags = 0;
  int mCurrentSection = 0;
  // The float decode call; tests put a counting one here.
  static ReadFloat spReadFloat;

private:
  u64& positionOf(Handle* handle) { return handle && handle->mpPosition ? *handle->mpPosition : mOwnPosition; }
  void freeData();

  ZeFile mFile;
  ZeFileStream mFileStream{nullptr};
  u32 mUserCount = 0;
  u8* mpOwnedData = nullptr;
  bool mbPrepared = false;
  rSoundSourceMusic* mpSource = nullptr;  // counted
  os::CriticalSection mLock;
};

class rSoundStreamRequestXml : public rSoundStreamRequest {
  ZE_DTI_DECLARE(rSoundStreamRequestXml)
public:
  static constexpr const char* kRootName = "SoundStreamRequest";
  static constexpr u32 kTargetWin = 2;

  class ElementData : public ZeObject {
    ZE_DTI_DECLARE(ElementData)
  public:
    ElementData() = default;
    ~ElementData() override;
    ElementData(const ElementData&) = delete;
    ElementData& operator=(const ElementData&) = delete;
    void registerProperties(ZePropertyList* list) override;

    cResource* getSource() const { return mpSource; }
    void setSource(cResource* source);
    cResource* getSpeakerSet() const { return mpSpeakerSet; }
    void setSpeakerSet(cResource* set);
    // The disk location of the element's target platform; 0 (and writes
    // ignored) for an unknown target.
    u32 getDiskLocation() const;
    void setDiskLocation(u32 location);

    Request mRecord;
    ZeString mNote;
    ZeString mComment;
    u32 mDiskLocationWIN = 1;
    u32 mDiskLocation360 = 0;
    u32 mDiskLocationPS3 = 2;
    u32 mTarget = kTargetWin;
    cResource* mpSource = nullptr;      // counted, an rSoundSourceMusic
    cResource* mpSpeakerSet = nullptr;  // counted
  };

  rSoundStreamRequestXml();
  ~rSoundStreamRequestXml() override;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "stq.xml"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  bool saveNative(ZeStream* stream) override { return writeBinary(stream); }
  void unload() override;
  // Stops this table's stream voices, then makes the table of the elements
  // for the WIN target. A source that cannot be fetched leaves its requests
  // without a stream.
  void build();

  cResource* getRandomRequestTable() const { return mpRandomRequestTable; }
  void setRandomRequestTable(cResource* table);

  ZeArray mElementList;  // of ElementData
  cResource* mpRandomRequestTable = nullptr;
  u32 mCurrentTarget = kTargetWin;
};

// Sound sources: an FWSE (4-bit ADPCM) sound effect or an Ogg Vorbis stream,
// held in memory or read on demand from its file, with the header facts the
// voices and the stream decoder use.
#pragma once

#include "resource/cResource.h"

class ZeFile;

class rSoundSource : public cResource {
  ZE_DTI_DECLARE(rSoundSource)
public:
  static constexpr u32 kPathMax = 260;  // paths of this length or longer are refused
  static constexpr u32 kSaveChunk = 1u << 20;

  rSoundSource();
  ~rSoundSource() override;
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9
  virtual u32 getDataStart() { return 0; }
  virtual bool parseHeader() { return false; }

  // Opens the kept file for the first user; true when the source can be read.
  bool open();
  // Reads up to n bytes at `cursor` (memory: clamped to its size) and
  // advances it; 0 past the end or when the file cannot be read.
  u32 read(void* buffer, u32 n, u32& cursor);
  // The last user closes the file.
  void close();

  u32 mChannels = 0;
  u32 mBits = 0;
  u32 mBitRate = 0;
  f32 mDuration = 0.0f;
  u32 mFileSize = 0;
  u32 mFrames = 0;
  s32 mLoopStart = -1;
  s32 mLoopEnd = -1;
  u32 mDataSize = 0;
  u32 mFilePos = 0;
  u8* mpMemory = nullptr;
  u32 mMemorySize = 0;
  u32 mReadPos = 0;
  char mSourcePath[kPathMax] = {};
  ZeFile* mpFile = nullptr;
  u32 mOpenCount = 0;
  bool mbOwnsMemory = false;

protected:
  // One diagnostic line naming the source and what was wrong.
  void refuse(const char* what) const;

private:
  void freeMemory();
};

// FWSE: a 32-byte header, the 824-byte loop block, then the 4-bit codes.
class rSoundSourceADPCM : public rSoundSource {
  ZE_DTI_DECLARE(rSoundSourceADPCM)
public:
  static constexpr u32 kMagic = 0x45535746;  // "FWSE"
  static constexpr u32 kVersion = 2;
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kLoopBlockSize = 824;
  static constexpr u32 kDataStart = kHeaderSize + kLoopBlockSize;
  static constexpr u32 kChannelMax = 6;

  u32 getDataStart() override;
  // Refuses a file shorter than its header, a wrong magic or version, data
  // that ends before it starts or past the file, 0 or more than 6 channels,
  // rate 0, and more frames than the data holds.
  bool parseHeader() override;
  u32 getHeaderWord(u32 n) const;

  u8 mHeader[kHeaderSize] = {};
  u8 mLoopBlock[kLoopBlockSize] = {};
};

class rSoundSourceSE : public rSoundSourceADPCM {
  ZE_DTI_DECLARE(rSoundSourceSE)
public:
  const char* getExtension() override { return "sew"; }
};
class rSoundSourceSEInterMediate : public rSoundSourceSE {
  ZE_DTI_DECLARE(rSoundSourceSEInterMediate)
};

class rSoundSourceOggVorbis : public rSoundSource {
  ZE_DTI_DECLARE(rSoundSourceOggVorbis)
public:
  // Reads channels, nominal bit rate, length and the "LoopStart=" and
  // "LoopEnd=" comments through libvorbisfile's callbacks.
  bool parseHeader() override;
  // The callbacks' seek: from the start (0), the read position (1) or the end
  // (2); a target at or past the size stores size - 1 and answers -1.
  static s64 seekReadPosition(u32& position, u32 size, s64 offset, s32 whence);
};

class rSoundSourceMusic : public rSoundSourceOggVorbis {
  ZE_DTI_DECLARE(rSoundSourceMusic)
public:
  const char* getExtension() override { return "sngw"; }
};
class rSoundSourceMusicInterMediate : public rSoundSourceMusic {
  ZE_DTI_DECLARE(rSoundSourceMusicInterMediate)
};
class rSoundSourceEnvironment : public rSoundSourceOggVorbis {
  ZE_DTI_DECLARE(rSoundSourceEnvironment)
public:
  const char* getExtension() override { return "envw"; }
};
class rSoundSourceEnvironmentInterMediate : public rSoundSourceEnvironment {
  ZE_DTI_DECLARE(rSoundSourceEnvironmentInterMediate)
};

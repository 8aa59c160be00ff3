// Archives: many resources in one file, each entry one zlib stream ("ARC"),
// or a list of cache keys of resources that must already be loaded ("ARCS").
#pragma once

#include <zlib.h>

#include "core/io/ZeStream.h"
#include "resource/cResource.h"

class rArchive : public cResource {
  ZE_DTI_DECLARE(rArchive)
public:
  static constexpr u32 kMagicArc = 0x00435241;   // "ARC\0"
  static constexpr u32 kMagicArcs = 0x53435241;  // "ARCS"
  static constexpr u16 kVersion = 7;
  static constexpr u32 kHeaderSize = 8;
  static constexpr u32 kEntrySize = 80;
  static constexpr u32 kKeySize = 8;
  static constexpr u32 kSizeMask = 0x1FFFFFFFu;  // entry size word: bits 29-31 are the quality bias
  static constexpr u32 kBiasShift = 29;
  static constexpr u32 kBiasNeutral = 2;
  // Entries beyond the loader's job list could never be read on the worker
  // path; both paths refuse such an archive so that they agree.
  static constexpr u32 kMaxEntries = 4096;
  // Deflate spends at least two bits on every 258 bytes it reproduces, so no
  // entry inflates to more than this many times its compressed size. Entry
  // streams report the stated size to the loaders that read them, and those
  // size their buffers by it.
  static constexpr u32 kMaxInflateRatio = 1032;

  struct Header {
    u32 magic = 0;
    u16 version = 0;
    u16 count = 0;
  };
  // One "ARC" entry as stored (80 bytes, little-endian).
  struct Entry {
    char path[64];
    u32 classId;
    u32 compressedSize;
    u32 sizeWord;  // uncompressed size and quality bias
    u32 offset;
    u32 getSize() const { return sizeWord & kSizeMask; }
    u32 getQualityBias() const { return sizeWord >> kBiasShift; }
  };

  class DecompressStream;
  class CompressStream;

  rArchive();
  ~rArchive() override;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "arc"; }
  bool load(ZeStream* stream) override;
  void unload() override;

  u32 getResourceNum() const { return mResourceNum; }
  cResource* getResource(u32 index) const { return index < mResourceNum ? mppResourceList[index] : nullptr; }
  u32 getTotalSize() const;
  u32 getTotal() const { return mTotal; }
  u32 getLoaded() const { return mLoaded; }

  // Format helpers shared by the loader, the writer tool and the fuzz target.
  static bool parseHeader(const u8* data, u32 size, Header* out);
  static void parseEntry(const u8* data, Entry* out);
  static void storeEntry(const Entry& entry, u8* out);
  // Checks an entry table against the file it came from: the table inside the
  // file, every path terminated and safe, the data of each entry inside the
  // file after the table, offsets ascending and not overlapping, no stated
  // size beyond what the entry's compressed bytes can inflate to. The first
  // failed check is reported with the file's name and refuses the table.
  static bool checkEntries(const Entry* entries, u32 count, u32 fileSize, const char* fileName);
  // The entry's quality: the archive's level plus the bias less 2, in 0..4.
  static u32 entryQuality(u32 archiveQuality, u32 bias);
  // An archive whose reading has not finished (the one being read, when it
  // lists itself, or one another thread reads) is never listed: holding it
  // could close a cycle of references that no release breaks.
  static bool isUnfinishedArchive(cResource* resource) {
    return resource && !resource->isReady() && resource->castTo<rArchive>();
  }

private:
  bool allocateList(u32 count);
  bool loadKeys(ZeStream* stream, u32 count, u32 fileSize);
  bool loadDirect(ZeStream* stream, const Entry* entries, u32 count);
  bool loadWorkers(ZeStream* stream, const Entry* entries, u32 count);

  cResource** mppResourceList = nullptr;
  u32 mResourceNum = 0;
  u32 mTotal = 0;
  u32 mLoaded = 0;
};

// Reads one "ARC" entry straight from the archive stream, double-buffering
// 128 KB blocks: one is inflated while the next is read asynchronously.
class rArchive::DecompressStream : public ZeStream {
  ZE_DTI_DECLARE(DecompressStream)
public:
  static constexpr u32 kBlockSize = 0x20000;

  DecompressStream() = default;
  DecompressStream(ZeStream* source, rArchive* archive);
  ~DecompressStream() override;

  // Points the stream at one entry: position 0, inflater ready. The path
  // names the entry in a message about its data (it outlives the entry's read).
  void setEntry(u32 size, u32 compressedSize, u32 offset, const char* path = nullptr);

  bool isReadable() override { return true; }
  u32 tell() override { return mPosition; }
  void close() override;
  u32 read(void* buffer, u32 n) override;
  u32 getSize() override { return mSize; }

private:
  void startBlock();
  void nextBlock();
  void waitPending(u32 buffer);
  void readAhead(u32 buffer, u32 blockOffset);
  void feedInflater(u32 buffer, u32 from);

  ZeStream* mpSource = nullptr;
  const char* mpEntryPath = nullptr;
  u32 mPosition = 0;
  u32 mCompressedSize = 0;
  u32 mSize = 0;
  u32 mOffset = 0;
  u32 mCompressedLeft = 0;  // entry bytes not yet given to the inflater
  u8* mpBuffer[2] = {};
  u32 mFill[2] = {};
  u32 mBlockOf[2] = {kNoBlock, kNoBlock};  // file offset of the block each buffer holds
  bool mbPending[2] = {};                  // an asynchronous read into the buffer is in flight
  u32 mSourceSize = 0;
  u32 mCurrent = 0;
  bool mbInflating = false;
  bool mbStarted = false;
  z_stream mZ{};
  static constexpr u32 kNoBlock = 0xFFFFFFFFu;
};

// Writes zlib streams (level 6, window 15, memory level 8) to a target stream
// through a 4,096-byte buffer.
class rArchive::CompressStream : public ZeStream {
  ZE_DTI_DECLARE(CompressStream)
public:
  static constexpr u32 kBufferSize = 4096;

  CompressStream();
  ~CompressStream() override;
  void setTarget(ZeStream* target) { mpTarget = target; }

  bool isWritable() override { return true; }
  void close() override;
  u32 write(const void* data, u32 n) override;

private:
  void flushBuffer(u32 n);

  u8 mBuffer[kBufferSize];
  ZeStream* mpTarget = nullptr;
  z_stream mZ{};
  bool mbOpen = false;
};

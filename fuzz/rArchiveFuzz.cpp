// Fuzz target: archives on every path that reads them. Each input goes through
// the table checks and is loaded on the direct path (inflated on this thread)
// and on the worker path (the manager's three decompression workers inflating
// out of its ring); one input in eight is also requested the queued way, read
// by the loader thread from a file. Only inputs whose entries all hold sound
// zlib streams of their stated sizes are loaded: an unsound stream ends the
// program by design, which is no finding.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeStream.h"
#include "platform/os/File.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

class rFuzzBlob : public cResource {
  ZE_DTI_DECLARE(rFuzzBlob)
public:
  rFuzzBlob() { mAttr = kAttrNative; }
  const char* getExtension() override { return "fuzz"; }
  bool load(ZeStream* stream) override {
    u8 buffer[4096];
    while (stream->read(buffer, sizeof buffer) > 0) {
    }
    return true;
  }
};
// A fixed id, so that seeds name the class without knowing its name's hash.
ZE_DTI_DEFINE(rFuzzBlob, cResource, 0, 0x0F0F0F0F)

namespace {

// Bytes inflated for one input at most; larger inputs are passed over.
constexpr u64 kInflateBudget = 32u << 20;

void quiet(const char*, void*) {}

// An in-memory archive that says it reads asynchronously, as a file opened
// for overlapped reading does: rArchive::load gives it to the workers.
class AsyncMemoryStream final : public ZeMemoryStream {
public:
  using ZeMemoryStream::ZeMemoryStream;
  bool isAsync() override { return true; }
};

// The manager with three workers over a private folder; made on first use and
// ended, with its threads, before the statics they use go away.
struct FuzzWorld {
  FuzzWorld() {
    ZeMessageSink& sink = ZeMessageSink::global();
    for (u32 kind : {ZeMessageSink::kOutputMessage, ZeMessageSink::kOutputWarning, ZeMessageSink::kOutputError})
      sink.mOutput[kind] = quiet;
    root = std::filesystem::temp_directory_path() / ("gw_fuzz_archive_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(root / "nativePC");
    os::setVolumeSectorSizeOverride(512);  // the loader then opens archives for overlapped reading
    manager = std::make_unique<sResource>(sResource::kRingSize, 3);
    manager->setRootDirectory(root.string().c_str());
  }
  ~FuzzWorld() {
    manager.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
  std::unique_ptr<sResource> manager;
};

FuzzWorld& world() {
  static FuzzWorld w;
  return w;
}

// True when the stream inflates to exactly `size` bytes and ends within its
// compressed bytes. Inflates through a fixed buffer: no size from the input
// sizes an allocation here.
bool inflatesTo(const u8* data, u32 compressedSize, u32 size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = compressedSize;
  u8 out[16384];
  u64 total = 0;
  int result = Z_OK;
  while (result == Z_OK && total <= size) {
    z.next_out = out;
    z.avail_out = sizeof out;
    result = inflate(&z, Z_NO_FLUSH);
    total += sizeof out - z.avail_out;
  }
  inflateEnd(&z);
  return result == Z_STREAM_END && total == size;
}

// Whether loading the input can only end in a result: the load refuses it
// before inflating, or every entry inflates soundly. Nested "ARC" archives
// are refused by their loader before inflating; key lists inflate nothing.
bool loadable(const u8* data, u32 size) {
  rArchive::Header header;
  if (!rArchive::parseHeader(data, size, &header) || header.magic != rArchive::kMagicArc) return true;
  if (rArchive::kHeaderSize + u64(header.count) * rArchive::kEntrySize > size) return true;
  std::vector<rArchive::Entry> entries(header.count);
  for (u32 i = 0; i < header.count; ++i)
    rArchive::parseEntry(data + rArchive::kHeaderSize + i * rArchive::kEntrySize, &entries[i]);
  if (!rArchive::checkEntries(entries.data(), header.count, size, "fuzz")) return true;
  u64 budget = kInflateBudget;
  for (const rArchive::Entry& e : entries) {
    if (e.getSize() > budget) return false;
    budget -= e.getSize();
    if (!inflatesTo(data + e.offset, e.compressedSize, e.getSize())) return false;
  }
  return true;
}

void loadFromMemory(const uint8_t* data, size_t size, bool async) {
  sResource& manager = *world().manager;
  std::unique_ptr<ZeMemoryStream> stream =
      async ? std::make_unique<AsyncMemoryStream>(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable)
            : std::make_unique<ZeMemoryStream>(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rArchive* archive = static_cast<rArchive*>(rArchive::DTI.newInstance());
  archive->setPath("fuzz");
  archive->load(stream.get());
  archive->getTotalSize();
  manager.releaseResource(archive);
}

void loadQueued(const uint8_t* data, size_t size) {
  FuzzWorld& w = world();
  const std::string file = (w.root / "nativePC" / "queued.arc").string();
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  std::fclose(f);
  if (!written) return;
  cResource* archive = w.manager->getResource(&rArchive::DTI, "queued", sResource::kQueue);
  if (!archive) return;
  while (!archive->isReady() && !archive->isFailed()) std::this_thread::yield();
  static_cast<rArchive*>(archive)->getTotalSize();
  w.manager->releaseResource(archive);
  while (w.manager->isLoading()) std::this_thread::yield();  // the loader has let go of it too
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  world();
  if (!loadable(data, u32(size))) return 0;
  loadFromMemory(data, size, false);
  loadFromMemory(data, size, true);
  if (size % 8 == 0) loadQueued(data, size);
  return 0;
}

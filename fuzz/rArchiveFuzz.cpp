// Fuzz target: archive headers and entry tables. Every input goes through the
// table checks; an input whose entries all hold sound zlib streams of their
// stated sizes is also loaded on the direct path (an unsound stream ends the
// program by design, which is no finding).
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ZeError.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeStream.h"
#include "resource/rArchive.h"
#include "resource/sResource.h"

class rFuzzBlob : public cResource {
  ZE_DTI_DECLARE(rFuzzBlob)
public:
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

// Made on first use and ended before the statics its threads use go away.
sResource& fuzzManager() {
  static std::unique_ptr<sResource> manager = [] {
    ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = [](const char*, void*) {};
    return std::make_unique<sResource>(sResource::kRingSize, 1);
  }();
  return *manager;
}

bool entriesInflate(const u8* data, u32 size, const std::vector<rArchive::Entry>& entries) {
  std::vector<u8> out;
  for (const rArchive::Entry& e : entries) {
    out.resize(e.getSize() + 1);
    uLongf outSize = uLongf(out.size());
    if (uncompress(out.data(), &outSize, data + e.offset, e.compressedSize) != Z_OK || outSize != e.getSize())
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  sResource& manager = fuzzManager();
  rArchive::Header header;
  if (!rArchive::parseHeader(data, u32(size), &header)) return 0;
  if (header.magic == rArchive::kMagicArc) {
    if (rArchive::kHeaderSize + u64(header.count) * rArchive::kEntrySize > size) return 0;
    std::vector<rArchive::Entry> entries(header.count);
    for (u32 i = 0; i < header.count; ++i)
      rArchive::parseEntry(data + rArchive::kHeaderSize + i * rArchive::kEntrySize, &entries[i]);
    if (!rArchive::checkEntries(entries.data(), header.count, u32(size), "fuzz")) return 0;
    if (!entriesInflate(data, u32(size), entries)) return 0;
  }
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  rArchive* archive = static_cast<rArchive*>(rArchive::DTI.newInstance());
  archive->setPath("fuzz");
  archive->load(&stream);
  archive->getTotalSize();
  manager.releaseResource(archive);
  return 0;
}

// File, XML and binary document I/O: the XML tokenizer beside expat on a 10 MB
// document, a 10,000-object binary document written and read, and the cost of a
// 64 MB sequential read through a file opened in overlapped mode, with plain
// positioned reads shown beside it. That pair is a cost check, not a speed
// claim: the platform layer serves an "overlapped" read with a synchronous
// pread, so nothing overlaps and both sides do the same system reads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"
#include "core/math/ZeVector.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "platform/os/File.h"

namespace {

// Counts the work allocator's allocations.
class CountingAllocator final : public ZeAllocator {
public:
  CountingAllocator() : ZeAllocator("BenchCounting", 0) {}
  void* alloc(u32 size, u32 alignment) override {
    ++mCount;
    // aligned_alloc wants a size that is a multiple of the alignment, so the request is rounded
    // up: 100 bytes at alignment 16 become 112.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  void free(void* p) override { std::free(p); }
  u32 getSize(void*) override { return 0; }
  u64 mCount = 0;
};

// The count runs on for the life of the program, so a caller takes it before and after its work
// and uses the difference.
CountingAllocator& workCounter() {
  static CountingAllocator counter;
  return counter;
}

// Built on the first call and then shared, so both parsers read the same bytes. The size is tested
// before each item is added, so the text ends slightly past 10 MiB, followed by the closing tag.
const std::string& xmlDocument() {
  static std::string doc = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<class name=\"Quendal Scene 1.0\" type=\"uRoot\" "
        "id=\"0\">\r\n";
    for (int i = 0; s.size() < 10u * 1024 * 1024; ++i) {
      s += "\t<class type=\"uItem\" id=\"" + std::to_string(i) + "\">\r\n";
      s += "\t\t<vector3 name=\"mPos\" x=\"" + std::to_string(i) +
           ".500000\" y=\"2.000000\" z=\"-3.250000\"/>\r\n";
      s += "\t\t<string name=\"mName\" value=\"item &lt;" + std::to_string(i) + "&gt; &amp; more\"/>\r\n";
      s += "\t\t<text>some text content between tags</text>\r\n";
      s += "\t</class>\r\n";
    }
    return s + "</class>\r\n";
  }();
  return doc;
}

class CountingHandler : public ZeXmlHandler {
public:
  // A start tag counts as one token plus one per attribute: the vector3 element with its four
  // attributes gives 5, and its end tag one more.
  void startElement(const char*, const Attribute*, u32 count) override { mTokens += 1 + count; }
  void endElement(const char*) override { ++mTokens; }
  void characters(const char*, u32) override { ++mTokens; }
  u64 mTokens = 0;
};

// Each iteration scans the whole document with a new stream, handler and tokenizer, so their setup
// is part of the time. The document is fetched before the counters are read, which keeps the
// allocations that build it out of the per-token figures.
void BM_XmlTokenizer(benchmark::State& state) {
  const std::string& doc = xmlDocument();
  ZeAllocator* previous = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  // The slot is shared state outside this function, so the previous allocator has to go back in
  // after the loop, or later users of the slot would be counted too.
  ZeAllocator::setSlot(ZeAllocator::kSlotWork, &workCounter());
  u64 tokens = 0;
  const u64 before = workCounter().mCount;
  const u64 heapBefore = benchHeapAllocations();
  for (auto _ : state) {
    ZeMemoryStream stream(const_cast<char*>(doc.data()), u32(doc.size()), ZeMemoryStream::kReadable);
    CountingHandler handler;
    ZeXmlTokenizer(&stream).scan(&handler);
    tokens += handler.mTokens;
  }
  ZeAllocator::setSlot(ZeAllocator::kSlotWork, previous);
  state.SetBytesProcessed(s64(state.iterations() * doc.size()));
  // With no tokens the divisor becomes 1, so the counters then show plain allocation totals
  // instead of dividing by zero.
  const double perToken = 1.0 / double(tokens ? tokens : 1);
  // Blocks from the work allocator (the token buffer) and from operator new.
  state.counters["work_blocks_per_token"] = double(workCounter().mCount - before) * perToken;
  state.counters["heap_allocs_per_token"] = double(benchHeapAllocations() - heapBefore) * perToken;
}
BENCHMARK(BM_XmlTokenizer)->Unit(benchmark::kMillisecond);

void BM_Expat(benchmark::State& state) {
  const std::string& doc = xmlDocument();
  for (auto _ : state) {
    // An expat parser handles one document, so each iteration needs its own, just as the other
    // side makes a new tokenizer.
    XML_Parser parser = XML_ParserCreate(nullptr);
    u64 tokens = 0;
    XML_SetUserData(parser, &tokens);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char** attributes) {
          u64& t = *static_cast<u64*>(data);
          ++t;
          // Expat passes names and values alternately in one null-terminated array, hence the step
          // of two: each pair counts once, as in CountingHandler.
          for (; *attributes; attributes += 2) ++t;
        },
        [](void* data, const XML_Char*) { ++*static_cast<u64*>(data); });
    // Expat may deliver one stretch of text in several calls, so this total need not equal the
    // tokenizer's.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int) { ++*static_cast<u64*>(data); });
    // The final 1 marks this buffer as the last one, so the document is parsed to its end in a
    // single call.
    XML_Parse(parser, doc.data(), int(doc.size()), 1);
    XML_ParserFree(parser);
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(s64(state.iterations() * doc.size()));
}
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

// ---- Binary documents of 10,000 objects ------------------------------------------

class benchItem : public ZeObject {
  ZE_DTI_DECLARE(benchItem)
public:
  void registerProperties(ZePropertyList* list) override {
    list->addMember(this, "mId", ZeProperty::kU32, &mId);
    list->addMember(this, "mWeight", ZeProperty::kF32, &mWeight);
    list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
    list->addMember(this, "mName", ZeProperty::kString, &mName);
  }
  u32 mId = 0;
  f32 mWeight = 0;
  ZeVector3 mPos;
  ZeString mName;
};

// Owns its items through raw pointers: deleting the root deletes each item still in the list.
class benchRoot : public ZeObject {
  ZE_DTI_DECLARE(benchRoot)
public:
  ~benchRoot() override {
    for (benchItem* item : mItems) delete item;
  }
  void registerProperties(ZePropertyList* list) override {
    list->addArrayAccessor<&benchRoot::getItem, &benchRoot::setItem, &benchRoot::getItemNum,
                           &benchRoot::setItemNum>(this, "mpItem", ZeProperty::kClassRef);
  }
  benchItem* getItem(u32 i) { return i < mItems.size() ? mItems[i] : nullptr; }
  // The array must first be sized with setItemNum. An index past the end is ignored, and the item
  // then stays with the caller.
  void setItem(benchItem* item, u32 i) {
    if (i < mItems.size()) mItems[i] = item;
  }
  u32 getItemNum() { return u32(mItems.size()); }
  // New slots start as null, which the destructor can delete harmlessly if they are never filled.
  void setItemNum(u32 n) { mItems.resize(n, nullptr); }
  std::vector<benchItem*> mItems;
};

}  // namespace

ZE_DTI_DEFINE(benchItem, ZeObject, 0, 0)
ZE_DTI_DEFINE(benchRoot, ZeObject, 0, 0)

namespace {

constexpr u32 kBenchObjects = 10000;

// The tree is made once and kept until the program ends, so the write and read benchmarks use the
// same objects. Item 10, for example, has weight 5, position (10, 1, 2) and the name "item10".
benchRoot& benchTree() {
  static benchRoot* root = [] {
    auto* r = new benchRoot;
    for (u32 i = 0; i < kBenchObjects; ++i) {
      auto* item = new benchItem;
      item->mId = i;
      item->mWeight = f32(i) * 0.5f;
      item->mPos = ZeVector3(f32(i), 1, 2);
      item->mName = ("item" + std::to_string(i)).c_str();
      r->mItems.push_back(item);
    }
    return r;
  }();
  return *root;
}

void BM_BinaryWrite10k(benchmark::State& state) {
  benchRoot& root = benchTree();
  u64 bytes = 0;
  for (auto _ : state) {
    ZeMemoryStream stream;
    ZeObjectSerializer serializer;
    serializer.saveBinary(&stream, 1, &root, 0);
    // The stream is new in each iteration, so its position after saving is the size of the
    // document.
    bytes = stream.tell();
  }
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(s64(state.iterations() * kBenchObjects));
}
BENCHMARK(BM_BinaryWrite10k)->Unit(benchmark::kMillisecond);

void BM_BinaryRead10k(benchmark::State& state) {
  ZeMemoryStream stream;
  ZeObjectSerializer().saveBinary(&stream, 1, &benchTree(), 0);
  // The document is saved once, before timing, and every iteration reads these same bytes.
  std::vector<u8> doc = writtenBytes(stream);
  for (auto _ : state) {
    ZeMemoryStream in(doc.data(), u32(doc.size()), ZeMemoryStream::kReadable);
    ZeObjectSerializer serializer;
    // The timing includes freeing the loaded tree: the virtual destructor reaches benchRoot, which
    // deletes its items.
    delete serializer.loadBinary(&in, 1, nullptr, 0);
  }
  state.SetItemsProcessed(s64(state.iterations() * kBenchObjects));
}
BENCHMARK(BM_BinaryRead10k)->Unit(benchmark::kMillisecond);

// ---- 64 MB sequential file reads ---------------------------------------------------

constexpr u32 kBenchFileSize = 64u << 20;
// Must divide the file size evenly, here into 64 blocks. Otherwise the file would come out short
// and fail the size test in benchFile on every run.
constexpr u32 kBenchChunk = 1u << 20;

const std::string& benchFile() {
  static std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "gw_iobench_64mb.bin";
    // A file left by an earlier run is reused if its size is right, and a partly written one is
    // replaced. Existence is tested first because file_size throws for a missing file.
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) != kBenchFileSize) {
      std::vector<char> block(kBenchChunk);
      for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 13);
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      for (u32 i = 0; i < kBenchFileSize / kBenchChunk; ++i)
        out.write(block.data(), std::streamsize(block.size()));
    }
    return p.string();
  }();
  return path;
}

// Overlapped mode as the loader opens archives: whole sectors through the
// sector buffer's rules, each read issued and then waited for.
void BM_FileReadOverlapped(benchmark::State& state) {
  const std::string& path = benchFile();  // written before the timing starts
  std::vector<u8> buffer(kBenchChunk);
  for (auto _ : state) {
    ZeFile file(path.c_str(), ZeFile::kModeReadAsync);
    while (file.readAsync(buffer.data(), kBenchChunk)) file.waitAsync();
  }
  // The product needs 64 bits: 64 iterations already make 4,294,967,296 bytes, one more than a u32
  // can hold.
  state.SetBytesProcessed(s64(state.iterations()) * kBenchFileSize);
}
// Wall time is used because a thread blocked on the disk uses no CPU time.
BENCHMARK(BM_FileReadOverlapped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilePread(benchmark::State& state) {
  const std::string& path = benchFile();
  std::vector<u8> buffer(kBenchChunk);
  for (auto _ : state) {
    int handle = os::fileOpen(path.c_str(), os::FileAccess::kRead);
    // The offset advances by whole chunks, and the read that starts at the end of the file returns
    // 0 and ends the loop.
    for (u64 offset = 0; os::fileReadAt(handle, buffer.data(), kBenchChunk, offset) > 0;
         offset += kBenchChunk) {
    }
    os::fileClose(handle);
  }
  state.SetBytesProcessed(s64(state.iterations()) * kBenchFileSize);
}
BENCHMARK(BM_FilePread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The file reads are left out of the pairs on purpose (see the top of the file).
  // No per-token allocation: the few buffers of one scan, spread over about a
  // million tokens, stay far below the limit; one per token would not.
  int result = runBenchmarksWithRatios(
      {{"BM_XmlTokenizer", "BM_Expat", 0, "XML tokenizer vs expat, 10 MB"}},
      {{"BM_XmlTokenizer", "heap_allocs_per_token", 0.001, "XML tokenizer: heap allocations per token"},
       {"BM_XmlTokenizer", "work_blocks_per_token", 0.001, "XML tokenizer: work-heap blocks per token"}});
  // Runs after the benchmarks, since they share the file. If a filter skipped both file
  // benchmarks, this call to benchFile is the first one and creates the file before it is removed.
  std::filesystem::remove(benchFile());
  return result;
}

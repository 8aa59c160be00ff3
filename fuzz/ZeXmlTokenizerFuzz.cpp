// Fuzz target: XML documents through the tokenizer, with a handler that reads
// every text it is given. The tokenizer reports its errors to the handler and
// writes no diagnostics of its own.
#include <cstdint>
#include <cstring>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"

namespace {
constexpr size_t kFuzzMaxInput = 1u << 20;

class FuzzXmlHandler : public ZeXmlHandler {
public:
  void startElement(const char* name, const Attribute* attributes, u32 count) override {
    mSum += std::strlen(name);
    for (u32 i = 0; i < count; ++i) mSum += std::strlen(attributes[i].name) + std::strlen(attributes[i].value);
  }
  void endElement(const char* name) override { mSum += std::strlen(name); }
  void characters(const char* text, u32 length) override { mSum += std::strlen(text) + length; }
  void processingInstruction(const char* target, const char* data) override {
    mSum += std::strlen(target) + std::strlen(data);
  }
  size_t mSum = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kFuzzMaxInput) return 0;
  ZeMemoryStream stream(const_cast<uint8_t*>(data), u32(size), ZeMemoryStream::kReadable);
  FuzzXmlHandler handler;
  ZeXmlTokenizer tokenizer(&stream);
  tokenizer.scan(&handler);
  return 0;
}

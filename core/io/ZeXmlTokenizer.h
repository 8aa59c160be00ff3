// The event-driven XML reader: walks a stream byte by byte through a fixed
// state table and reports start tags, end tags and text to a ZeXmlHandler.
#pragma once

#include "core/ZeTypes.h"

class ZeStream;
class ZeXmlHandler;

class ZeXmlTokenizer {
public:
  static constexpr u32 kBlockSize = 4096;
  static constexpr u32 kTokenSize = 4096;
  static constexpr u32 kMaxAttributes = 512;
  static constexpr const char* kUnknownError = "Unknown error.";
  static constexpr const char* kTokenTooLong = "Token too long.";
  static constexpr const char* kTooManyAttributes = "Too many attributes.";

  explicit ZeXmlTokenizer(ZeStream* stream) : mpStream(stream) {}
  virtual ~ZeXmlTokenizer() = default;

  // Reads the whole stream; false after an error was reported to the handler
  // (the "error" state, a start tag larger than the token buffer, or more than
  // 512 attributes), true at the end of the input.
  virtual bool scan(ZeXmlHandler* handler);

private:
  ZeStream* mpStream;
};

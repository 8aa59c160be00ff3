// Indented, escaping XML writer: tab indentation, CR LF line ends, "/>" for
// elements without content; output goes to the stream in pieces of ~3,500 bytes.
#pragma once

#include "core/ZeTypes.h"

class ZeStream;

class ZeXmlWriter {
public:
  static constexpr u32 kMaxDepth = 512;
  static constexpr u32 kBufferSize = 4096;
  static constexpr u32 kFlushAt = 3500;

  explicit ZeXmlWriter(ZeStream* stream) : mpStream(stream) {}
  // Writes the buffered bytes.
  virtual ~ZeXmlWriter();
  ZeXmlWriter(const ZeXmlWriter&) = delete;
  ZeXmlWriter& operator=(const ZeXmlWriter&) = delete;

  virtual void flushStream();                           // slot 1
  virtual u32 reserved(u32 a, u32 b) { return 0; }      // slot 2

  void writeHeader();
  // False (and the writer marked failed) past 512 open elements: the element
  // and everything inside it are left out, its end still pairs.
  bool beginElement(const char* name);
  void addAttribute(const char* name, const char* value);
  void addText(const char* text);
  void endElement();
  void writeEscaped(const char* text);
  // Hands the buffered bytes to the stream.
  void writeOut();
  bool hasFailed() const { return mbFailed; }
  u32 getDepth() const { return mDepth; }

private:
  struct Element {
    const char* name;
    u16 startTagOpen;
    u16 contentCount;
  };
  void putRaw(const char* text);
  void putByte(char c) {
    mBuffer[mUsed++] = c;
    if (mUsed >= kFlushAt) writeOut();
  }
  void lineEnd();

  ZeStream* mpStream;
  Element mStack[kMaxDepth];
  u32 mDepth = 0;
  u32 mSkipped = 0;  // open elements left out beyond the stack
  char mBuffer[kBufferSize];
  u32 mUsed = 0;
  bool mbFailed = false;
};

// ZeXmlWriter: escapes the five markup characters and control bytes; every
// other byte (UTF-8 included) passes through unchanged.
#include "core/io/ZeXmlWriter.h"

#include "core/io/ZeStream.h"

ZeXmlWriter::~ZeXmlWriter() { writeOut(); }

void ZeXmlWriter::flushStream() {
  if (mpStream) mpStream->flush();
}

void ZeXmlWriter::writeOut() {
  if (mUsed && mpStream) mpStream->write(mBuffer, mUsed);
  // Reset even without a stream: the bytes are dropped then, and the buffer cannot fill up.
  mUsed = 0;
}

void ZeXmlWriter::putRaw(const char* text) {
  while (*text) putByte(*text++);
}

void ZeXmlWriter::lineEnd() {
  // Between calls mUsed stays below kFlushAt (3500), so these unchecked stores fit the 4096-byte
  // buffer.
  mBuffer[mUsed++] = '\r';
  mBuffer[mUsed++] = '\n';
  if (mUsed >= kFlushAt) writeOut();
}

void ZeXmlWriter::writeEscaped(const char* text) {
  static const char kHex[] = "0123456789abcdef";
  if (!text) return;
  for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p) {
    u8 c = *p;
    switch (c) {
      case '<': putRaw("&lt;"); continue;
      case '>': putRaw("&gt;"); continue;
      case '&': putRaw("&amp;"); continue;
      case '"': putRaw("&quot;"); continue;
      case '\'': putRaw("&apos;"); continue;
      default: break;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      // Up to five bytes go in unchecked before putByte tests the fill level: 0x1f becomes &#x1f;
      // and 0x0b becomes &#xb; with no leading zero.
      mBuffer[mUsed++] = '&';
      mBuffer[mUsed++] = '#';
      mBuffer[mUsed++] = 'x';
      if (c >= 0x10) mBuffer[mUsed++] = kHex[c >> 4];
      mBuffer[mUsed++] = kHex[c & 15];
      putByte(';');
      continue;
    }
    putByte(char(c));
  }
}

void ZeXmlWriter::writeHeader() {
  putRaw("<?");
  writeEscaped("xml");
  putRaw(" version=\"1.0\" encoding=\"utf-8\"?>");
  lineEnd();
}

bool ZeXmlWriter::beginElement(const char* name) {
  // Once one element is skipped, those begun inside it are too, so mDepth stays put until their
  // ends have come.
  if (mSkipped || mDepth >= kMaxDepth) {
    ++mSkipped;
    mbFailed = true;
    return false;
  }
  if (mDepth > 0) {
    Element& parent = mStack[mDepth - 1];
    // The parent's start tag stays open until its first child or text, so attributes can still be
    // added.
    if (parent.startTagOpen) {
      putByte('>');
      lineEnd();
      parent.startTagOpen = 0;
    }
    ++parent.contentCount;
  }
  for (u32 i = 0; i < mDepth; ++i) putByte('\t');
  putByte('<');
  writeEscaped(name);
  // Only the pointer is kept: the name must stay valid until endElement writes it again.
  mStack[mDepth++] = Element{name, 1, 0};
  return true;
}

void ZeXmlWriter::addAttribute(const char* name, const char* value) {
  if (mSkipped) return;
  putByte(' ');
  writeEscaped(name);
  putRaw("=\"");
  writeEscaped(value);
  putByte('"');
}

void ZeXmlWriter::addText(const char* text) {
  if (mSkipped || mDepth == 0) return;
  Element& top = mStack[mDepth - 1];
  if (top.contentCount == 0) {
    putByte('>');
    top.startTagOpen = 0;
  }
  writeEscaped(text);
  // Null or empty text counts too, so the element gets a full end tag instead of "/>".
  ++top.contentCount;
}

void ZeXmlWriter::endElement() {
  // With 512 open, two more begins raise mSkipped to 2; the next two ends only lower it, and the
  // third closes element 512.
  if (mSkipped) {
    --mSkipped;
    return;
  }
  if (mDepth == 0) return;
  Element& top = mStack[mDepth - 1];
  if (top.contentCount) {
    for (u32 i = 0; i + 1 < mDepth; ++i) putByte('\t');
    putRaw("</");
    writeEscaped(top.name);
    putByte('>');
    lineEnd();
  } else if (top.startTagOpen) {
    putRaw("/>");
    lineEnd();
  }
  --mDepth;
}

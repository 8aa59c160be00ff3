// The tokenizer's state machine. All token texts are NUL-terminated in place in
// one token buffer, reset after each tag, so no token allocates.
#include "core/io/ZeXmlTokenizer.h"

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/io/ZeStream.h"
#include "core/io/ZeXmlHandler.h"

namespace {

// The scanner's position in the markup, advanced one byte at a time. It persists between blocks,
// so a tag, entity or comment may be cut at any byte by the end of a read.
enum class XmlState : u8 {
  kStart,
  kBomFF,
  kBomFE,
  kOutside,
  kTagOpen,
  kBeforeName,
  kName,
  kAttributes,
  kAttributeName,
  kBeforeValue,
  kValueStart,
  kValue,
  kAfterValue,
  kSlash,
  kEndTag,
  kEndName,
  kEntity,
  kEntityA,
  kEntityEnd,
  kEntityNumber,
  kPiOpen,
  kPiTarget,
  kPiData,
  kDeclaration,
  kMarkup,
  kCommentOpen,
  kComment,
  kCommentDash,
  kSkipToGt,
  kText,
  kError,
};

// Control bytes, NUL included, count as blanks along with space, tab and line ends.
inline bool xmlIsSpace(u8 c) { return c <= 0x20; }

// The working state of one scan.
class XmlScanner {
public:
  // The token buffer is borrowed from the caller and must hold kTokenSize bytes for as long as the
  // scanner is used.
  XmlScanner(ZeXmlHandler* handler, char* token) : mpHandler(handler), mpToken(token) {}

  // Feeds one block; false once the scan has ended with an error.
  bool feed(const u8* data, u32 size);
  bool inErrorState() const { return mState == XmlState::kError; }

private:
  bool append(char c) {
    // Stops at 4,095 bytes, which leaves the last byte of the buffer free for the NUL that
    // reportText stores without counting it.
    if (mLength + 1 >= ZeXmlTokenizer::kTokenSize) return false;
    mpToken[mLength++] = c;
    return true;
  }
  // The NUL counts in mLength, so the next text of the same tag starts right behind it.
  bool terminate() { return append('\0'); }
  // Returns false so that feed can report and stop in one statement; scan then ends without
  // endDocument.
  bool fail(const char* message) {
    mpHandler->error(message);
    return false;
  }
  void reportStartTag();
  void closeStartTag();
  bool appendCharacterReference(u8 c);
  void reportText();
  bool flushLongText();

  ZeXmlHandler* mpHandler;
  char* mpToken;
  u32 mLength = 0;
  XmlState mState = XmlState::kStart;
  XmlState mEntityReturn = XmlState::kValue;
  u32 mAttributeCount = 0;
  // Offsets into the token buffer. For <a b="c"> the buffer holds a, b and c, each with its NUL,
  // so the name offset is 2, the value offset 4 and mLength 6.
  u32 mAttributeName[ZeXmlTokenizer::kMaxAttributes];
  u32 mAttributeValue[ZeXmlTokenizer::kMaxAttributes];
  // Start offsets of the attribute being read. They enter the arrays only at the closing quote, so
  // mAttributeCount covers complete pairs.
  u32 mPendingName = 0;
  u32 mPendingValue = 0;
  u32 mPiData = 0;
  bool mbDeclarationKey = false;
  bool mbDeclarationQuoted = false;
  u8 mBomFirst = 0;
  u32 mEntityValue = 0;
  u32 mEntityDigits = 0;
  bool mbEntityHex = false;
};

// One byte of "&#x1b;" or "&#27;" after the "#"; the value goes into the
// token as UTF-8. A malformed reference enters the error state.
bool XmlScanner::appendCharacterReference(u8 c) {
  // The return value is false only when the token buffer is full. A malformed reference returns
  // true and sets the error state, which feed reports on the next byte.
  u32 digit;
  // The x is a prefix only before the first digit; a second x or one after a digit falls through
  // to the error below.
  if (c == 'x' && mEntityDigits == 0 && !mbEntityHex) {
    mbEntityHex = true;
    return true;
  }
  if (c == ';') {
    u32 v = mEntityValue;
    // Zero would end the token text early, and 0x10FFFF is the last Unicode code point.
    if (mEntityDigits == 0 || v == 0 || v > 0x10FFFF) {
      mState = XmlState::kError;
      return true;
    }
    bool ok;
    // The value picks a length of one to four bytes: 0x41 stays one byte, 0xE9 becomes C3 A9,
    // 0x20AC becomes E2 82 AC and 0x1F600 becomes F0 9F 98 80.
    if (v < 0x80) {
      ok = append(char(v));
    } else if (v < 0x800) {
      ok = append(char(0xC0 | (v >> 6))) && append(char(0x80 | (v & 0x3F)));
    } else if (v < 0x10000) {
      ok = append(char(0xE0 | (v >> 12))) && append(char(0x80 | ((v >> 6) & 0x3F))) &&
           append(char(0x80 | (v & 0x3F)));
    } else {
      ok = append(char(0xF0 | (v >> 18))) && append(char(0x80 | ((v >> 12) & 0x3F))) &&
           append(char(0x80 | ((v >> 6) & 0x3F))) && append(char(0x80 | (v & 0x3F)));
    }
    mState = mEntityReturn;
    return ok;
  }
  if (c >= '0' && c <= '9') {
    digit = c - '0';
  } else if (mbEntityHex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
    digit = (c | 0x20) - 'a' + 10;
  } else {
    mState = XmlState::kError;
    return true;
  }
  // Eight digits cannot overflow the u32: the largest hexadecimal value is 0xFFFFFFFF and the
  // largest decimal one 99,999,999. Leading zeros count towards the eight.
  if (++mEntityDigits > 8) {
    mState = XmlState::kError;
    return true;
  }
  mEntityValue = mEntityValue * (mbEntityHex ? 16 : 10) + digit;
  return true;
}

// The element name is the first text in the token buffer, so mpToken itself is the name. The
// buffer must stay untouched until the handler returns, and callers reset mLength only afterwards.
void XmlScanner::reportStartTag() {
  ZeXmlHandler::Attribute attributes[ZeXmlTokenizer::kMaxAttributes];
  for (u32 i = 0; i < mAttributeCount; ++i)
    attributes[i] = {mpToken + mAttributeName[i], mpToken + mAttributeValue[i]};
  mpHandler->startElement(mpToken, attributes, mAttributeCount);
}

// A ">" ends the start tag: report it and collect the element's text.
void XmlScanner::closeStartTag() {
  reportStartTag();
  // Text collection reuses the token buffer from its start, overwriting the tag's name and
  // attributes.
  mLength = 0;
  mState = XmlState::kText;
}

void XmlScanner::reportText() {
  // A text of only whitespace is a single blank and is not reported.
  if (mLength > 1 || (mLength == 1 && mpToken[0] != ' ')) {
    // mLength is at most 4,095 here, so the NUL still fits. The text "a b" is reported with length
    // 4.
    mpToken[mLength] = '\0';
    mpHandler->characters(mpToken, mLength + 1);
  }
  mLength = 0;
}

// At 4,095 collected bytes: report the text up to its last blank, keep the rest.
bool XmlScanner::flushLongText() {
  u32 cut = mLength;
  while (cut > 0 && mpToken[cut - 1] != ' ') --cut;
  // One unbroken run has no blank to cut at and is reported whole, so a long word can reach the
  // handler in two calls.
  if (cut == 0) cut = mLength;
  u32 rest = mLength - cut;
  char saved[ZeXmlTokenizer::kTokenSize];
  // The rest is copied aside because reportText puts its NUL on the rest's first byte. If the last
  // blank is at index 4,089, cut is 4,090 and five bytes are saved and moved to the front.
  std::memcpy(saved, mpToken + cut, rest);
  mLength = cut;
  reportText();
  std::memcpy(mpToken, saved, rest);
  mLength = rest;
  return true;
}

// Runs each byte through the current state. All progress lives in members, so blocks of any size
// can follow one another; the handler is called in the middle of the loop, as soon as a construct
// is complete.
bool XmlScanner::feed(const u8* data, u32 size) {
  for (u32 i = 0; i < size; ++i) {
    const u8 c = data[i];
    switch (mState) {
      case XmlState::kStart:
        // Tested on the very first byte only. A UTF-8 mark needs no state of its own, since its
        // bytes are passed over in the search for the first "<".
        if (c == 0xFF || c == 0xFE) {
          mBomFirst = c;
          mState = c == 0xFF ? XmlState::kBomFF : XmlState::kBomFE;
          break;
        }
        [[fallthrough]];
      case XmlState::kOutside:
        if (c == '<') {
          // The element name must start at offset 0, where reportStartTag and endElement look for
          // it.
          mLength = 0;
          mAttributeCount = 0;
          mState = XmlState::kTagOpen;
        } else {
          // Text after an end tag or an empty element is dropped; skip the run.
          const void* lt = std::memchr(data + i + 1, '<', size - i - 1);
          // Stops one byte before the "<" because the loop's increment then lands on it. In "ab<"
          // with i at 0, i becomes 1 and the next byte read is the "<" at 2. Without a "<" the
          // block is finished.
          i = lt ? u32(static_cast<const u8*>(lt) - data) - 1 : size - 1;
          if (mState == XmlState::kStart) mState = XmlState::kOutside;
        }
        break;
      case XmlState::kBomFF:
      case XmlState::kBomFE:
        // The byte-order mark is noted only; bytes are read as they are.
        mState = XmlState::kOutside;
        break;
      case XmlState::kTagOpen:
        if (c == '?') {
          mState = XmlState::kPiOpen;
        } else if (c == '!') {
          mState = XmlState::kMarkup;
        } else if (c == '/') {
          mState = XmlState::kEndTag;
        } else if (xmlIsSpace(c)) {
          mState = XmlState::kBeforeName;
        } else {
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kName;
        }
        break;
      case XmlState::kBeforeName:
        if (!xmlIsSpace(c)) {
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kName;
        }
        break;
      case XmlState::kName:
        if (c == '/' || c == '>' || xmlIsSpace(c)) {
          // The name is closed before any branch, since both the slash and the ">" lead to a
          // report that reads it as a C string.
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          if (c == '/') {
            mState = XmlState::kSlash;
          } else if (c == '>') {
            closeStartTag();
          } else {
            mState = XmlState::kAttributes;
          }
        } else if (!append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kAttributes:
        if (c == '/') {
          mState = XmlState::kSlash;
        } else if (c == '>') {
          closeStartTag();
        } else if (!xmlIsSpace(c)) {
          // Checked when a name starts, so the array index at the closing quote is always below
          // 512. A tag with exactly 512 attributes passes.
          if (mAttributeCount >= ZeXmlTokenizer::kMaxAttributes) return fail(ZeXmlTokenizer::kTooManyAttributes);
          mPendingName = mLength;
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kAttributeName;
        }
        break;
      case XmlState::kAttributeName:
        if (c == '=' || xmlIsSpace(c)) {
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kBeforeValue;
        } else if (!append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kBeforeValue:
        // Everything up to the opening double quote is passed over, so b="c" and b = "c" read the
        // same.
        if (c == '"') {
          mPendingValue = mLength;
          mState = XmlState::kValueStart;
        }
        break;
      case XmlState::kValueStart:
      case XmlState::kValue:
        // An empty value closes here at once: only its NUL is stored, and the value offset points
        // to it.
        if (c == '"') {
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          mAttributeName[mAttributeCount] = mPendingName;
          mAttributeValue[mAttributeCount] = mPendingValue;
          ++mAttributeCount;
          mState = XmlState::kAfterValue;
        } else if (c == '&') {
          // Entities are decoded only inside attribute values. An "&" in element text has no case
          // in kText and reaches the handler as written.
          mEntityReturn = XmlState::kValue;
          mState = XmlState::kEntity;
        } else {
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kValue;
        }
        break;
      case XmlState::kAfterValue:
        if (c == '/') {
          mState = XmlState::kSlash;
        } else if (c == '>') {
          closeStartTag();
        } else if (xmlIsSpace(c)) {
          mState = XmlState::kAttributes;
        } else if (!append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kSlash:
        if (c == '>') {
          // An empty element gives both events, so a handler sees the same pair as for <a></a>.
          // The name is still intact for the second call because mLength is reset after it.
          reportStartTag();
          mpHandler->endElement(mpToken);
          mLength = 0;
          mState = XmlState::kOutside;
        } else {
          mState = XmlState::kError;
        }
        break;
      case XmlState::kEndTag:
        // Blanks before the name are skipped, so "</ a>" ends a.
        if (!xmlIsSpace(c)) {
          if (c == '>') {
            // "</>": an empty name.
            mpToken[0] = '\0';
            mpHandler->endElement(mpToken);
            mState = XmlState::kOutside;
            break;
          }
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kEndName;
        }
        break;
      case XmlState::kEndName:
        if (c == '>') {
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          // No stack of open elements is kept, so the name is passed on without being compared
          // with the start tag's.
          mpHandler->endElement(mpToken);
          mLength = 0;
          mState = XmlState::kOutside;
        } else if (!xmlIsSpace(c) && !append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kEntity:
        // The first letter decides between lt, gt and quot, and the character is stored at once;
        // kEntityEnd then drops the remaining letters. For "&lt;" the l stores "<", the t is
        // skipped and the semicolon returns to the value.
        if (c == 'l' || c == 'g' || c == 'q') {
          if (!append(c == 'l' ? '<' : c == 'g' ? '>' : '"')) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kEntityEnd;
        } else if (c == 'a') {
          mState = XmlState::kEntityA;
        } else if (c == '#') {
          // Character references, which the writer makes of control bytes.
          mEntityValue = 0;
          mbEntityHex = false;
          mEntityDigits = 0;
          mState = XmlState::kEntityNumber;
        } else {
          mState = XmlState::kError;
        }
        break;
      case XmlState::kEntityA:
        // The second letter separates amp from apos.
        if (c == 'm' || c == 'p') {
          if (!append(c == 'm' ? '&' : '\'')) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kEntityEnd;
        } else {
          mState = XmlState::kError;
        }
        break;
      case XmlState::kEntityEnd:
        if (c == ';') mState = mEntityReturn;
        break;
      case XmlState::kEntityNumber:
        if (!appendCharacterReference(c)) return fail(ZeXmlTokenizer::kTokenTooLong);
        break;
      case XmlState::kPiOpen:
        // The first letter alone selects the XML declaration, and the handler hears of it before
        // its contents are read.
        if (c == 'x') {
          mpHandler->declaration();
          mbDeclarationKey = false;
          mbDeclarationQuoted = false;
          mState = XmlState::kDeclaration;
        } else {
          if (!append(char(c))) return fail(ZeXmlTokenizer::kTokenTooLong);
          mState = XmlState::kPiTarget;
        }
        break;
      case XmlState::kPiTarget:
        if (xmlIsSpace(c)) {
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          // Target and data share the token buffer; the data starts behind the target's NUL.
          mPiData = mLength;
          mState = XmlState::kPiData;
        } else if (!append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kPiData:
        // The first question mark ends the data, and the rest up to the ">" is skipped.
        if (c == '?') {
          if (!terminate()) return fail(ZeXmlTokenizer::kTokenTooLong);
          mpHandler->processingInstruction(mpToken, mpToken + mPiData);
          mState = XmlState::kSkipToGt;
        } else if (!append(char(c))) {
          return fail(ZeXmlTokenizer::kTokenTooLong);
        }
        break;
      case XmlState::kDeclaration:
        // The version and encoding values are collected up to their closing
        // quote (a ">" inside them does not end the declaration) and not reported.
        if (mbDeclarationQuoted) {
          if (c == '"') mbDeclarationQuoted = false;
        } else if (c == '>') {
          mState = XmlState::kOutside;
        } else if (c == 'v' || c == 'e') {
          mbDeclarationKey = true;
        } else if (c == '"' && mbDeclarationKey) {
          mbDeclarationKey = false;
          mbDeclarationQuoted = true;
        }
        break;
      case XmlState::kMarkup:
        // Markup other than a comment, such as a DOCTYPE, is passed over to the next ">" without
        // an event.
        mState = c == '-' ? XmlState::kCommentOpen : XmlState::kSkipToGt;
        break;
      case XmlState::kCommentOpen:
        if (c == '-') mState = XmlState::kComment;
        break;
      case XmlState::kComment:
        if (c == '-') mState = XmlState::kCommentDash;
        break;
      case XmlState::kCommentDash:
        // A single dash returns to the comment, so "a-b" inside it is harmless; two in a row end
        // it, and the ">" is then awaited.
        mState = c == '-' ? XmlState::kSkipToGt : XmlState::kComment;
        break;
      case XmlState::kSkipToGt:
        if (c == '>') mState = XmlState::kOutside;
        break;
      case XmlState::kText:
        if (c == '<') {
          // Text is reported at every "<", so a comment or child element within it splits it into
          // separate calls.
          reportText();
          mAttributeCount = 0;
          mState = XmlState::kTagOpen;
        } else if (xmlIsSpace(c)) {
          // A run of blanks, tabs and line ends becomes one space, also when it spans two blocks,
          // because the test looks at the last stored byte.
          if (mLength == 0 || mpToken[mLength - 1] != ' ') {
            mpToken[mLength++] = ' ';
            if (mLength >= ZeXmlTokenizer::kTokenSize - 1) flushLongText();
          }
        } else {
          mpToken[mLength++] = char(c);
          // The store above needs no check of its own: mLength is below 4,095 on entry, and
          // reaching 4,095 flushes at once, which leaves at most 4,094 bytes.
          if (mLength >= ZeXmlTokenizer::kTokenSize - 1) flushLongText();
        }
        break;
      case XmlState::kError:
        // Errors found by a state change, such as a bad entity or a slash without its ">", are
        // reported here, one byte after they were found.
        return fail(ZeXmlTokenizer::kUnknownError);
    }
  }
  return true;
}

}  // namespace

bool ZeXmlTokenizer::scan(ZeXmlHandler* handler) {
  if (!handler) return false;
  ZeAllocator* allocator = ZeAllocator::getSlot(ZeAllocator::kSlotWork);
  u8* block = static_cast<u8*>(allocator->alloc(kBlockSize, 16));
  char* token = static_cast<char*>(allocator->alloc(kTokenSize, 16));
  // If either allocation fails, scan returns false without calling the handler.
  bool ok = block && token;
  if (ok) {
    // The scanner lives for one call, so each scan starts in kStart, but from wherever the stream
    // then stands.
    XmlScanner scanner(handler, token);
    // Without a stream the input counts as empty: endDocument is called and the result is true.
    while (mpStream) {
      u32 got = mpStream->read(block, kBlockSize);
      if (got == 0) break;
      if (!scanner.feed(block, got)) {
        ok = false;
        break;
      }
    }
    // An error entered on the very last byte is not reported.
    if (ok) handler->endDocument();
  }
  // Each block is freed on its own test, since one allocation can succeed while the other fails.
  if (block) allocator->free(block);
  if (token) allocator->free(token);
  return ok;
}

// Shared text bodies: allocation from the "Global" heap slot, sharing and ordering.
#include "core/ZeString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ZeHeap.h"

namespace {
// Keeps each text in a counted body that copies share, with a null pointer standing for the empty
// text. Changes such as init, append and mid build a new body through makeBody and only then drop
// the old reference, so the source may be the string's own text. A body is freed by whichever
// holder drops the last reference. When memory runs out, init, format and mid leave the empty
// text, while append keeps what was there.
constexpr const char* kTrueText = "true";
constexpr u32 kStringFormatBufferSize = 1024;
// Keeps length + header + terminator inside the allocator's u32 size.
constexpr u32 kStringMaxLength = 0x7FFFFF00u;
}  // namespace

ZeString::ZeString(const ZeString& other) : mpBody(other.mpBody) {
  // Relaxed is enough, since the source string holds a reference during the copy.
  if (mpBody) mpBody->mRefCount.fetch_add(1, std::memory_order_relaxed);
}

ZeString& ZeString::operator=(const ZeString& other) {
  // Take the new reference first, so that assigning a string to itself is safe.
  Body* body = other.mpBody;
  if (body) body->mRefCount.fetch_add(1, std::memory_order_relaxed);
  release();
  mpBody = body;
  return *this;
}

ZeString& ZeString::operator=(ZeString&& other) noexcept {
  // Moving a string onto itself would otherwise free the body it is about to keep.
  if (this != &other) {
    release();
    mpBody = other.mpBody;
    other.mpBody = nullptr;
  }
  return *this;
}

ZeString::Body* ZeString::makeBody(const char* text, u32 length) {
  // No body is made with length 0, which lets isEmpty and order test the pointer alone.
  if (length == 0 || length > kStringMaxLength) return nullptr;
  void* memory = ZeHeap::allocGlobal(u32(sizeof(Body)) + length + 1, 16);
  if (!memory) return nullptr;
  Body* body = new (memory) Body;
  body->mRefCount.store(1, std::memory_order_relaxed);
  body->mLength = s32(length);
  // With null text the caller fills the bytes itself, as concat does.
  if (text) std::memcpy(body->text(), text, length);
  body->text()[length] = '\0';
  return body;
}

void ZeString::freeBody(Body* body) {
  body->~Body();
  ZeHeap::freeGlobal(body);
}

void ZeString::init(const char* text) {
  // Scanning one byte past the limit lets makeBody reject an overlong text, which becomes empty
  // instead of being cut.
  Body* body = text ? makeBody(text, u32(strnlen(text, size_t(kStringMaxLength) + 1))) : nullptr;
  release();
  mpBody = body;
}

void ZeString::release() {
  // The release half publishes this holder's writes, and the acquire half lets the last holder see
  // them all before it frees the body.
  if (mpBody && mpBody->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) freeBody(mpBody);
  mpBody = nullptr;
}

void ZeString::appendText(const char* text) {
  ZeString other(text);
  append(other);
}

void ZeString::append(const ZeString& other) {
  if (!other.mpBody) return;
  if (!mpBody) {
    *this = other;
    return;
  }
  Body* joined = concat(mpBody, other.mpBody);
  if (!joined) return;  // too long or out of memory: the text stays as it was
  release();
  mpBody = joined;
}

ZeString::Body* ZeString::concat(const Body* a, const Body* b) {
  const u64 lengthA = a ? u64(a->mLength) : 0;
  const u64 lengthB = b ? u64(b->mLength) : 0;
  if (lengthA + lengthB > kStringMaxLength) return nullptr;
  Body* body = makeBody(nullptr, u32(lengthA + lengthB));
  if (!body) return nullptr;
  if (lengthA) std::memcpy(body->text(), a->text(), lengthA);
  if (lengthB) std::memcpy(body->text() + lengthA, b->text(), lengthB);
  return body;
}

void ZeString::format(const char* pattern, ...) {
  char* buffer = static_cast<char*>(ZeHeap::allocWork(kStringFormatBufferSize, 16));
  if (!buffer) {
    release();
    return;
  }
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, kStringFormatBufferSize, pattern, args);
  va_end(args);
  // init copies the buffer, so it can be freed next; arguments pointing into this string's old
  // text stay valid until here.
  init(buffer);
  ZeHeap::freeWork(buffer);
}

int ZeString::compare(const Body* a, const Body* b) {
  const auto* textA = reinterpret_cast<const unsigned char*>(a->text());
  const auto* textB = reinterpret_cast<const unsigned char*>(b->text());
  for (s32 i = 0; i < a->mLength; ++i)
    if (textA[i] != textB[i]) return int(textA[i]) - int(textB[i]);
  return 0;
}

int ZeString::order(const Body* a, const Body* b) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  // Length decides before content: "b" sorts before "aa".
  if (a->mLength != b->mLength) return a->mLength < b->mLength ? -1 : 1;
  return compare(a, b);
}

bool ZeString::equalNoCase(const char* a, const char* b) {
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // At least one text has ended here; they are equal only if both have.
  return *a == *b;
}

int ZeString::compareText(const ZeString& a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.getText());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
    if (!*p) return 0;
  }
}

namespace {
// The value of a hexadecimal digit, or -1 for any other character.
s32 hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

s32 ZeString::toInt() const { return s32(std::atoi(getText())); }

u32 ZeString::toHex() const {
  const char* text = getText();
  const u32 length = getLength();
  u32 value = 0;
  for (u32 k = 0; k < length; ++k) {
    const s32 digit = hexDigit(text[length - 1 - k]);
    // "1F" gives 15 + (1 << 4) = 31, and "0x1F" the same, as the x adds nothing. A ninth digit
    // from the end wraps to shift 0 and is added onto the lowest one.
    if (digit >= 0) value += u32(digit) << ((4 * k) & 31);
  }
  return value;
}

f64 ZeString::toFloat() const { return std::atof(getText()); }

bool ZeString::isTrue() const { return compareText(*this, kTrueText) == 0; }

bool ZeString::isHex() const {
  if (!mpBody) return false;
  for (s32 i = 0; i < mpBody->mLength; ++i)
    if (hexDigit(mpBody->text()[i]) < 0) return false;
  return true;
}


bool ZeString::equals(const ZeString& other) const {
  if (mpBody == other.mpBody) return true;
  return getLength() == other.getLength() && std::memcmp(getText(), other.getText(), getLength()) == 0;
}

void ZeString::makeLower() {
  if (!mpBody) return;
  char* text = mpBody->text();
  // Bytes outside A to Z, accented letters included, stay as they are.
  for (s32 i = 0; i < mpBody->mLength; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = char(text[i] - 'A' + 'a');
}

void ZeString::makeUpper() {
  if (!mpBody) return;
  char* text = mpBody->text();
  for (s32 i = 0; i < mpBody->mLength; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 'a' + 'A');
}

s32 ZeString::find(const ZeString& other) const {
  const char* found = std::strstr(getText(), other.getText());
  return found ? s32(found - getText()) : -1;
}

void ZeString::mid(ZeString& out, s32 first, s32 last) const {
  // The callers keep the range inside the text; one that does not is clamped
  // to it rather than read past the body.
  const s32 length = s32(getLength());
  if (first < 0) first = 0;
  // For a text of 5, the range 3..9 becomes 3..4; for an empty text the range ends before it
  // starts.
  if (last >= length) last = length - 1;
  // out may be this very string, so the copy is made before its old body goes.
  Body* body = last >= first ? makeBody(getText() + first, u32(last - first + 1)) : nullptr;
  out.release();
  out.mpBody = body;
}

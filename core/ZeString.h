// The engine's shared text: one pointer to a reference-counted body, or null for
// the empty text. Copies share the body; every change makes a new one, except
// the case changes, which work in place on the shared body.
#pragma once

#include <atomic>
#include <compare>

#include "core/ZeTypes.h"

class ZeDTI;

class ZeString {
public:
  // Allocated from the "Global" heap slot with the text and its NUL right after
  // the two counts. The count is atomic: bodies are shared across threads.
  struct Body {
    std::atomic<s32> mRefCount;
    s32 mLength;  // bytes, without the terminator

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
  };

  ZeString() = default;
  explicit ZeString(const char* text) { init(text); }
  ZeString(const ZeString& other);
  ZeString(ZeString&& other) noexcept : mpBody(other.mpBody) { other.mpBody = nullptr; }
  ZeString& operator=(const ZeString& other);
  ZeString& operator=(ZeString&& other) noexcept;
  ZeString& operator=(const char* text) {
    assign(text);
    return *this;
  }
  ~ZeString() { release(); }

  // A new body holding a copy of the text; null or "" gives the empty text.
  void init(const char* text);
  // Drops this string's reference and leaves it empty.
  void release();
  void assign(const char* text) { init(text); }
  void appendText(const char* text);
  void append(const ZeString& other);
  // printf-style, at most 1,023 characters.
  void format(const char* pattern, ...) __attribute__((format(printf, 2, 3)));

  // A new body with a's text followed by b's, count 1; null when both are empty.
  static Body* concat(const Body* a, const Body* b);
  // Byte order of two bodies of equal length (unsigned bytes), 0 when equal.
  static int compare(const Body* a, const Body* b);
  // -1, 0 or 1: the string against a C string byte by byte, unsigned; a null
  // C string compares as the empty text.
  static int compareText(const ZeString& a, const char* b);
  // ASCII letters compare without case (resource paths, keys); null is
  // equal only to null.
  static bool equalNoCase(const char* a, const char* b);

  // Readings of settings, scripts and placement data.
  s32 toInt() const;  // decimal, as atoi; "" gives 0
  // Hexadecimal read from the last character backwards: the k-th from the end
  // adds its digit shifted by 4k bits modulo 32; a non-digit keeps its place
  // and adds nothing.
  u32 toHex() const;
  f64 toFloat() const;  // as atof
  bool isTrue() const;  // exactly "true"
  // True when every character is a hexadecimal digit; false for "".
  bool isHex() const;
  // A class record of this name exists and is, or derives from, `base`.
  bool isClassName(const ZeDTI* base) const;
  // The same body, or equal length and bytes.
  bool equals(const ZeString& other) const;
  // Change the letters of the shared body in place: every holder sees it.
  void makeLower();
  void makeUpper();
  // Index of the first occurrence of other's text; -1 when absent, 0 for "".
  s32 find(const ZeString& other) const;
  // out = characters first..last (both included), clamped to the text; an
  // empty range gives the empty text.
  void mid(ZeString& out, s32 first, s32 last) const;

  const char* getText() const { return mpBody ? mpBody->text() : ""; }
  u32 getLength() const { return mpBody ? u32(mpBody->mLength) : 0; }
  bool isEmpty() const { return mpBody == nullptr; }
  const Body* getBody() const { return mpBody; }
  s32 getRefCount() const { return mpBody ? mpBody->mRefCount.load(std::memory_order_relaxed) : 0; }

  // Ordering: the same body is equal; the empty text comes first; then shorter
  // texts before longer ones; texts of equal length in byte order.
  friend bool operator==(const ZeString& a, const ZeString& b) { return order(a.mpBody, b.mpBody) == 0; }
  friend std::strong_ordering operator<=>(const ZeString& a, const ZeString& b) {
    return order(a.mpBody, b.mpBody) <=> 0;
  }

private:
  static Body* makeBody(const char* text, u32 length);
  static void freeBody(Body* body);
  static int order(const Body* a, const Body* b);

  Body* mpBody = nullptr;
};

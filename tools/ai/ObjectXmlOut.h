// The AI writers' printer of XML object documents in the object serializer's
// XML form, element by element, apart from the engine's XML writer.
#pragma once

#include <cstdio>
#include <string>

#include "core/ZeTypes.h"

// Builds an XML object document in mText, one indented line per call. The caller drives the
// nesting: object and array open an element, the value methods fill it, and close must follow with
// the matching element name, which is not checked. Ids are handed out in the order objects are
// opened.
class XmlOut {
public:
  std::string mText = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

  // Works on one character at a time, so the ampersands it adds are not escaped again: a<b&c
  // becomes a&lt;b&amp;c.
  static std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
      }
    }
    return out;
  }
  void line(const std::string& text) { mText += std::string(mDepth, '\t') + text + "\n"; }
  void open(const std::string& text) {
    line(text);
    ++mDepth;
  }
  void close(const char* element) {
    // Lowered before printing, so the end tag lines up with its start tag. The depth is unsigned
    // and would wrap without an earlier open.
    --mDepth;
    line(std::string("</") + element + ">");
  }
  // Only the value is escaped; type and name go out as they are.
  void value(const char* type, const char* name, const std::string& value) {
    line(std::string("<") + type + " name=\"" + name + "\" value=\"" + escape(value) + "\"/>");
  }
  void string(const char* name, const std::string& text) { value("string", name, text); }
  void integer(const char* type, const char* name, long long number) { value(type, name, std::to_string(number)); }
  void real(const char* name, f32 number) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(number));
    value("f32", name, text);
  }
  // An object element: <class name=...> or an array element <classref ...>.
  void object(const char* element, const char* name, const char* type) {
    std::string text = std::string("<") + element;
    // A null name leaves the attribute out, as for array elements.
    if (name) text += std::string(" name=\"") + name + "\"";
    open(text + " type=\"" + type + "\" id=\"" + std::to_string(mNextId++) + "\">");
  }
  // Takes no id from the sequence and opens nothing, so no close follows it.
  void null(const char* name) {
    std::string text = "<classref";
    if (name) text += std::string(" name=\"") + name + "\"";
    line(text + " type=\"null\" id=\"0\"/>");
  }
  // The count is printed before the elements exist, so the caller must then write exactly that
  // many.
  void array(const char* name, size_t count) {
    open(std::string("<array name=\"") + name + "\" type=\"classref\" count=\"" + std::to_string(count) + "\">");
  }

  // Starts at 1 because null references print id 0.
  u32 mNextId = 1;
  u32 mDepth = 0;
};

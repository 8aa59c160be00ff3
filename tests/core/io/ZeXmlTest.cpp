// XML tokenizer and writer: the state table's cases, limits, escaping, layout,
// and a writer document checked well-formed by xmllint.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeXmlHandler.h"
#include "core/io/ZeXmlTokenizer.h"
#include "core/io/ZeXmlWriter.h"

namespace {

// Logs every event as one line.
class LogHandler : public ZeXmlHandler {
public:
  // Values are logged in brackets so that empty ones and blanks at either end show up in the
  // comparison.
  void startElement(const char* name, const Attribute* attributes, u32 count) override {
    log += std::string("start ") + name;
    for (u32 i = 0; i < count; ++i) log += std::string(" ") + attributes[i].name + "=[" + attributes[i].value + "]";
    log += "\n";
  }
  void endElement(const char* name) override { log += std::string("end ") + name + "\n"; }
  // Reads text up to its terminating zero and logs the reported length apart from it. That length
  // counts the zero as well: "t" is logged with 2.
  void characters(const char* text, u32 length) override {
    log += "text [" + std::string(text) + "] " + std::to_string(length) + "\n";
  }
  void processingInstruction(const char* target, const char* data) override {
    log += std::string("pi ") + target + " [" + data + "]\n";
  }
  void declaration() override { log += "declaration\n"; }
  void endDocument() override { log += "done\n"; }
  void error(const char* message) override { log += std::string("error ") + message + "\n"; }
  std::string log;
};

bool scanText(const std::string& text, LogHandler& handler) {
  // The const_cast only satisfies the constructor's parameter type; the stream is opened for
  // reading.
  ZeMemoryStream stream(const_cast<char*>(text.data()), u32(text.size()), ZeMemoryStream::kReadable);
  ZeXmlTokenizer tokenizer(&stream);
  return tokenizer.scan(&handler);
}

TEST(ZeXmlTokenizer, StateTableCases) {
  struct Case {
    const char* input;
    bool result;
    const char* log;
  };
  // The rows fix several rules. Entities are decoded in attribute values but left as they are in
  // text. Runs of blanks in text shrink to one, and text made only of blanks, or outside any
  // element, is not reported. A document may end with an element still open. A start tag is
  // reported once it is complete, so a bad one logs an error and no start line. Numeric references
  // become UTF-8: &#xe9; gives the bytes C3 A9.
  const Case cases[] = {
      {"<a b=\"x &lt; y\"/>", true, "start a b=[x < y]\nend a\ndone\n"},
      {"<a>&lt;</a>", true, "start a\ntext [&lt;] 5\nend a\n" "done\n"},
      {"<a>  hello   world  </a>", true, "start a\ntext [ hello world ] 14\nend a\ndone\n"},
      {"<a></a>after<b/>more", true, "start a\nend a\nstart b\nend b\ndone\n"},
      {"<a>\r\n\t </a>", true, "start a\nend a\ndone\n"},
      {"<a q=\"&quot;&apos;&amp;&gt;\" e=\"\"\tf = \"1\" >", true, "start a q=[\"'&>] e=[] f=[1]\ndone\n"},
      {"<!-- x -- y --><a/>", true, "start a\nend a\ndone\n"},
      {"<!DOCTYPE a [x]><a/>", true, "start a\nend a\ndone\n"},
      {"<?xml version=\"1>0\" encoding=\"utf-8\"?><a/>", true, "declaration\nstart a\nend a\ndone\n"},
      {"<?style sheet?><a/>", true, "pi style [sheet]\nstart a\nend a\ndone\n"},
      {"< a>t</ a >", true, "start a\ntext [t] 2\nend a\ndone\n"},
      {"\xFF\xFE<a/>", true, "start a\nend a\ndone\n"},
      {"<a / >", false, "error Unknown error.\n"},
      {"<a b=\"&x;\"/>", false, "error Unknown error.\n"},
      {"<a b=\"&ax;\"/>", false, "error Unknown error.\n"},
      {"<a /", true, "done\n"},  // an error entered on the last byte is not reported
      {"<a>x&y</a>", true, "start a\ntext [x&y] 4\nend a\ndone\n"},
      // Character references, as the writer makes them of control bytes.
      {"<a v=\"&#x1b;&#x7;&#65;&#xe9;\"/>", true, "start a v=[\x1b\x07" "A\xC3\xA9]\nend a\ndone\n"},
      {"<a v=\"&#xg;\"/>", false, "error Unknown error.\n"},
      {"<a v=\"&#;\"/>", false, "error Unknown error.\n"},
  };
  for (const Case& c : cases) {
    // A new handler for each row, since the log only ever grows.
    LogHandler handler;
    EXPECT_EQ(scanText(c.input, handler), c.result) << c.input;
    EXPECT_EQ(handler.log, c.log) << c.input;
  }
}

TEST(ZeXmlTokenizer, LongTextIsReportedInPiecesAtBlanks) {
  std::string word(100, 'w');
  std::string body;
  while (body.size() < 6000) body += word + " ";
  LogHandler handler;
  ASSERT_TRUE(scanText("<a>" + body + "</a>", handler));
  // Every piece ends at a blank and the pieces add up to the whole text.
  std::string joined;
  size_t pos = 0;
  int pieces = 0;
  // The body holds just letters and blanks, so the first "] " after a match closes that piece. The
  // 6 skips "text [", and continuing from the end keeps the same piece from being found twice.
  while ((pos = handler.log.find("text [", pos)) != std::string::npos) {
    size_t end = handler.log.find("] ", pos);
    joined += handler.log.substr(pos + 6, end - pos - 6);
    pos = end;
    ++pieces;
  }
  EXPECT_EQ(pieces, 2);
  // 60 words of 101 characters make 6060. The blank that ends a piece belongs to it, so the pieces
  // join without a separator.
  EXPECT_EQ(joined, body);
}

TEST(ZeXmlTokenizer, LimitsEndWithAnError) {
  LogHandler longName;
  EXPECT_FALSE(scanText("<" + std::string(5000, 'n') + "/>", longName));
  EXPECT_EQ(longName.log, std::string("error ") + ZeXmlTokenizer::kTokenTooLong + "\n");

  LogHandler longValue;
  EXPECT_FALSE(scanText("<a v=\"" + std::string(4093, 'v') + "\"/>", longValue));
  // Looks only for an error line, leaving open its wording and what was logged before it.
  EXPECT_NE(longValue.log.find("error"), std::string::npos);

  std::string many = "<a";
  // All 512 attributes share one name, so duplicates are accepted and the count alone decides. The
  // 513th fails the whole tag, and no start line is logged.
  for (int i = 0; i < 512; ++i) many += " b=\"\"";
  LogHandler fits;
  EXPECT_TRUE(scanText(many + "/>", fits));
  LogHandler tooMany;
  EXPECT_FALSE(scanText(many + " c=\"\"/>", tooMany));
  EXPECT_EQ(tooMany.log, std::string("error ") + ZeXmlTokenizer::kTooManyAttributes + "\n");
}

std::string writtenText(ZeMemoryStream& stream) {
  // Takes the stream position as the length, so it must be called after the writer's block has
  // closed and with the position at the end of the output.
  return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.tell());
}

TEST(ZeXmlWriter, LayoutAndEscapes) {
  ZeMemoryStream stream;
  {
    ZeXmlWriter writer(&stream);
    writer.writeHeader();
    writer.beginElement("a");
    writer.addAttribute("n", "1");
    writer.endElement();
    writer.beginElement("a");
    writer.addAttribute("n", "1");
    // Opening a child ends the parent's start tag with ">", so the parent's attributes must be
    // added before this. An element closed without content ends with "/>" instead.
    writer.beginElement("b");
    // The five markup characters become named entities and the control bytes 1b and 07 hex
    // references, while the tab and the two UTF-8 bytes pass through unchanged.
    writer.addAttribute("v", "<&>\"'\x1b\x07\t\xC3\xA9");
    writer.endElement();
    writer.beginElement("c");
    writer.addText("x<y");
    writer.endElement();
    writer.endElement();
    writer.endElement();  // nothing open: nothing
  }
  EXPECT_EQ(writtenText(stream),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<a n=\"1\"/>\r\n"
            "<a n=\"1\">\r\n"
            "\t<b v=\"&lt;&amp;&gt;&quot;&apos;&#x1b;&#x7;\t\xC3\xA9\"/>\r\n"
            "\t<c>x&lt;y\t</c>\r\n"  // the end tag is indented even after text
            "</a>\r\n");
}

TEST(ZeXmlWriter, NestingBeyondTheStackFailsAndStaysPaired) {
  ZeMemoryStream stream;
  {
    ZeXmlWriter writer(&stream);
    for (int i = 0; i < 600; ++i) writer.beginElement("e");
    EXPECT_TRUE(writer.hasFailed());
    EXPECT_EQ(writer.getDepth(), 512u);
    // 512 elements are open, so 88 of these 600 calls have no element to close. They must add no
    // output and must not take the depth below zero.
    for (int i = 0; i < 600; ++i) writer.endElement();
    EXPECT_EQ(writer.getDepth(), 0u);
  }
  std::string text = writtenText(stream);
  size_t opens = 0, closes = 0;
  // "<e" does not match inside "</e>", so end tags are not counted as openings. The ++p steps past
  // each match.
  for (size_t p = 0; (p = text.find("<e", p)) != std::string::npos; ++p) ++opens;
  for (size_t p = 0; (p = text.find("</e>", p)) != std::string::npos; ++p) ++closes;
  EXPECT_EQ(opens, 512u);
  EXPECT_EQ(closes, 511u);  // the innermost is "<e/>"
}

TEST(ZeXmlWriter, LargeDocumentIsWellFormedAndReadsBack) {
  ZeMemoryStream stream;
  {
    ZeXmlWriter writer(&stream);
    writer.writeHeader();
    writer.beginElement("root");
    for (int i = 0; i < 2000; ++i) {
      writer.beginElement("item");
      std::string value = "v" + std::to_string(i) + " <&> \x01\x1f \"q\" 'a'";
      writer.addAttribute("value", value.c_str());
      // Gives 667 of the 2000 items text, so both the "/>" form and the full end tag occur
      // throughout the document.
      if (i % 3 == 0) writer.addText("some text & more");
      writer.endElement();
    }
    writer.endElement();
  }
  std::string text = writtenText(stream);
  LogHandler handler;
  ASSERT_TRUE(scanText(text, handler));
  // 1999 is the last item, so finding it shows that the scan got through the whole document. Its
  // control bytes were written as references and come back as the original bytes.
  EXPECT_NE(handler.log.find("start item value=[v1999 <&> \x01\x1f \"q\" 'a']"), std::string::npos);

  // The skip leaves the test at this point, so the read-back checks above still count where the
  // tool is absent.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  auto path = std::filesystem::temp_directory_path() / "gw_xmlwriter_check.xml";
  std::ofstream(path, std::ios::binary) << text;
  // Control characters are not allowed in XML 1.0 even as references; check the
  // rest of the document with them taken out.
  std::string clean = text;
  // The closing semicolon keeps "&#x1;" from matching the start of "&#x1f;", so the two can be
  // removed in either order.
  for (const char* ref : {"&#x1;", "&#x1f;"})
    for (size_t p; (p = clean.find(ref)) != std::string::npos;) clean.erase(p, std::strlen(ref));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // xmllint opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << clean;
  EXPECT_EQ(std::system(("xmllint --noout " + path.string()).c_str()), 0);
  std::filesystem::remove(path);
}

}  // namespace

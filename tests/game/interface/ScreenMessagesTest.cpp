// The interface messages the screens read: the list kept beside the screens
// (game/interface/ScreenMessages.txt) checked against the numbers of the
// code, and the demo message tables checked against the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/info/cSystemInfo.h"
#include "game/interface/sActionButton.h"
#include "tests/game/interface/base/MessageTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Numbers from here to the table's size are checked in a listed file: below
// it lie kinds, counts and small offsets, which no screen uses as an id.
constexpr s32 kScanFirst = 100, kScanEnd = 2500;
constexpr const char* kListPath = "game/interface/ScreenMessages.txt";

struct IdRun {
  u32 table;
  s32 first, count;
};
struct ListedFile {
  std::vector<IdRun> ids;
  std::set<s32> others;
};
using ScreenList = std::map<std::string, ListedFile>;

fs::path sourceRoot() { return fs::path(GW_SOURCE_ROOT); }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool parseNumber(const std::string& token, s32* out) {
  if (token.empty() || !std::isdigit(u8(token[0]))) return false;
  char* end = nullptr;
  const long value = std::strtol(token.c_str(), &end, 10);
  if (*end) return false;
  *out = s32(value);
  return true;
}

// "N" or "N+K" of table t.
bool parseRun(const std::string& token, u32 table, IdRun* out) {
  const size_t plus = token.find('+');
  s32 first = 0, count = 1;
  if (!parseNumber(token.substr(0, plus), &first)) return false;
  if (plus != std::string::npos && (!parseNumber(token.substr(plus + 1), &count) || count < 1)) return false;
  *out = {table, first, count};
  return true;
}

ScreenList readList() {
  ScreenList list;
  std::istringstream lines(readFile(sourceRoot() / kListPath));
  ListedFile* file = nullptr;
  std::string line;
  for (u32 number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    if (key == "file") {
      std::string path;
      words >> path;
      file = &list[path];
      continue;
    }
    if (!file || (key != "ids" && key != "other")) {
      ADD_FAILURE() << kListPath << ":" << number << ": " << line;
      continue;
    }
    u32 table = 0;
    for (std::string token; words >> token;) {
      s32 value = 0;
      IdRun run{};
      if (key == "ids" && token[0] == '@' && parseNumber(token.substr(1), &value))
        table = u32(value);
      else if (key == "ids" && parseRun(token, table, &run))
        file->ids.push_back(run);
      else if (key == "other" && parseNumber(token, &value))
        file->others.insert(value);
      else
        ADD_FAILURE() << kListPath << ":" << number << ": " << token;
    }
  }
  return list;
}

// The code without its comments, string literals and character literals.
std::string stripCode(const std::string& src) {
  std::string out;
  for (size_t i = 0; i < src.size();) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? src.size() : end + 2;
      out += ' ';
    } else if (src[i] == '"' || src[i] == '\'') {
      const char quote = src[i];
      for (++i; i < src.size() && src[i] != quote; i += src[i] == '\\' ? 2 : 1) {
      }
      ++i;
      out += ' ';
    } else {
      out += src[i++];
    }
  }
  return out;
}

bool isWordChar(char c) { return std::isalnum(u8(c)) || c == '_'; }

// Every decimal integer literal (an unsigned or long suffix allowed); hex,
// floating-point and digit-separated forms are no message ids.
std::vector<s32> integerLiterals(const std::string& code) {
  std::vector<s32> values;
  for (size_t i = 0; i < code.size();) {
    if (!std::isdigit(u8(code[i])) || (i > 0 && (isWordChar(code[i - 1]) || code[i - 1] == '.'))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && (isWordChar(code[end]) || code[end] == '.' || code[end] == '\'')) ++end;
    const std::string token = code.substr(i, end - i);
    size_t digits = 0;
    while (digits < token.size() && std::isdigit(u8(token[digits]))) ++digits;
    if (token.find_first_not_of("uUlL", digits) == std::string::npos && digits <= 9)
      values.push_back(s32(std::stol(token.substr(0, digits))));
    i = end;
  }
  return values;
}

// A file reads messages when it calls (or declares) one of the operations
// that draw or measure a message, a button guide or the ready prompt.
bool readsMessages(const std::string& code) {
  struct Call {
    const char* name;
    bool prefix;  // the name starts a family (drawMessageRight, ...)
  };
  constexpr Call kCalls[] = {
      {"drawMessage", true},         {"drawMenuMessage", true},    {"drawTitleMessage", false},
      {"showTitleBase", false},      {"fitSelBarToMessage", false}, {"fitBarToMessage", false},
      {"getMessageWidth", false},    {"getMessageHeight", false},  {"getTableMessageWidth", false},
      {"measureMessage", false},     {"measureListMessage", false}, {"openMessage", false},
      {"requestBoxMessage", false},  {"pushBoxMessage", false},    {"drawPlayerMessage", false},
      {"drawButtonGuide", false},    {"drawReadyPrompt", false},
  };
  for (const Call& call : kCalls) {
    const std::string name = call.name;
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
      if (at > 0 && isWordChar(code[at - 1])) continue;
      size_t end = at + name.size();
      if (call.prefix)
        while (end < code.size() && isWordChar(code[end])) ++end;
      else if (end < code.size() && isWordChar(code[end]))
        continue;
      while (end < code.size() && std::isspace(u8(code[end]))) ++end;
      if (end < code.size() && code[end] == '(') return true;
    }
  }
  return false;
}

std::set<s32> expand(const std::vector<IdRun>& runs) {
  std::set<s32> ids;
  for (const IdRun& run : runs)
    for (s32 n = 0; n < run.count; ++n) ids.insert(run.first + n);
  return ids;
}

TEST(ScreenMessages, TheListNamesEveryMessageIdOfTheCode) {
  const ScreenList list = readList();
  ASSERT_FALSE(list.empty());
  for (const auto& [path, listed] : list) {
    const fs::path file = sourceRoot() / "game" / path;
    ASSERT_TRUE(fs::exists(file)) << path << " is listed but gone";
    const std::vector<s32> literals = integerLiterals(stripCode(readFile(file)));
    const std::set<s32> named(literals.begin(), literals.end());
    // What the list says stands in the code: a base, an id, another number.
    for (const IdRun& run : listed.ids)
      EXPECT_TRUE(named.count(run.first)) << path << " no longer names id " << run.first;
    for (s32 other : listed.others) EXPECT_TRUE(named.count(other)) << path << " no longer holds " << other;
    // Every number of the code in the table's range is placed.
    const std::set<s32> ids = expand(listed.ids);
    for (s32 value : named) {
      if (value < kScanFirst || value >= kScanEnd) continue;
      EXPECT_TRUE(ids.count(value) || listed.others.count(value))
          << path << " names " << value << ": list it as a message id or as another number in " << kListPath;
    }
  }
  // Every file of the game that draws or measures a message is listed.
  for (const auto& entry : fs::recursive_directory_iterator(sourceRoot() / "game")) {
    const fs::path& file = entry.path();
    if (file.extension() != ".cpp" && file.extension() != ".h") continue;
    const std::string path = file.lexically_relative(sourceRoot() / "game").generic_string();
    if (!readsMessages(stripCode(readFile(file)))) continue;
    EXPECT_TRUE(list.count(path)) << path << " reads messages: list it in " << kListPath;
  }
}

// The ids the list names, by table, in the written demo tables: every one
// holds a text (it does not start with the empty-message glyph) that fits
// the 1280-wide layout at the menus' glyph size.
TEST(ScreenMessages, TheDemoTablesHoldATextForEveryListedId) {
  const ScreenList list = readList();
  std::map<u32, std::set<s32>> byTable;
  for (const auto& [path, listed] : list)
    for (const IdRun& run : listed.ids)
      for (s32 n = 0; n < run.count; ++n) byTable[run.table].insert(run.first + n);
  ASSERT_TRUE(byTable.count(0));
  constexpr f32 kGlyph = 36.0f, kLayoutWidth = 1280.0f;
  for (const auto& [table, ids] : byTable) {
    messageTest::Fixture fixture;
    ASSERT_TRUE(fixture.open(table, msgWriter::demoTable(table))) << "table " << table;
    for (s32 id : ids) {
      EXPECT_TRUE(fixture.mSystem.hasText(table, u32(id))) << "table " << table << " message " << id << " is empty";
      sMessage::Rect box;
      fixture.mSystem.measureMessage(table, u32(id), &box, 0, kGlyph, kGlyph, -1);
      EXPECT_LT(box.w, kLayoutWidth) << "table " << table << " message " << id << " is " << box.w << " wide";
    }
  }
}

// A keyboard notice (800 + n) opens with the name of the key its action has
// by default (key name 441 + key id) and a colon.
TEST(ScreenMessages, TheKeyboardNoticesNameTheDefaultKeysOfTheirActions) {
  const struct {
    const char* mName;
    u32 mNotice;
    s32 mAction;  // option word of the key assignments
  } cases[] = {
      {"reload", 2, 18},
      {"pick up: the keyboard key of the item prompt's button", 3, 15},
      {"weapon ring: the key of the pad's top button", 4, 22},
      {"map: the key of the right shoulder", 5, 21},
  };
  const msgWriter::Table table = msgWriter::demoTable(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    const s32 key = cSystemInfo::kDefaultKeys[c.mAction];
    ASSERT_GT(key, 0);
    std::vector<u32> expected = table.mMessages.at(441 + u32(key));
    const std::vector<u32> colon = msgWriter::text(":");
    expected.insert(expected.end(), colon.begin(), colon.end());
    const std::vector<u32>& notice = table.mMessages.at(800 + c.mNotice);
    ASSERT_GE(notice.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), notice.begin())) << "notice " << 800 + c.mNotice;
  }
}

// A pad notice (728 + n x 4, control type 0) opens with the prompt art's
// name of its action's pad button (the button index's element) and a colon:
// the item prompt's left face button, the reload's bottom one, the ring's
// top one and the map's right shoulder.
TEST(ScreenMessages, ThePadNoticesNameTheArtOfTheirActionsButtons) {
  const struct {
    const char* mName;
    u32 mNotice;
    u32 mButtonIndex;
  } cases[] = {
      {"reload: the bottom face button", 2, 3},
      {"pick up: the item prompt's button (code 0x101)", 3, 1},
      {"weapon ring: the top face button", 4, 2},
      {"map: the right shoulder", 5, 8},
  };
  const msgWriter::Table table = msgWriter::demoTable(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    std::vector<u32> expected = msgWriter::text((std::string(sActionButton::getArtName(c.mButtonIndex)) + ":").c_str());
    const std::vector<u32>& notice = table.mMessages.at(728 + c.mNotice * 4);
    ASSERT_GE(notice.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), notice.begin())) << "notice " << 728 + c.mNotice * 4;
  }
}

}  // namespace

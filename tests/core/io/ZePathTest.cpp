// Path texts: absolute form, separators, the split into parts, and refusal of
// texts that do not fit the parts' fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io/ZePath.h"

namespace {

struct PathCase {
  const char* path;
  const char* base;
  const char* full;
  const char* directory;
  const char* drive;
  const char* fileName;
  const char* baseName;
  const char* extension;
};

const PathCase kPathCases[] = {
    {"data/a/b.tex", "C:\\work", "C:\\work\\data\\a\\b.tex", "C:\\work\\data\\a", "C", "b.tex", "b", "tex"},
    {"C:\\x\\arc.tar.gz", "D:\\ignored", "C:\\x\\arc.tar.gz", "C:\\x", "C", "arc.tar.gz", "arc", "tar.gz"},
    {"\\\\server\\share\\f.cfg", "C:\\w", "\\\\server\\share\\f.cfg", "\\\\server\\share", "\\\\", "f.cfg", "f",
     "cfg"},
    {"sub\\noext", "C:\\w", "C:\\w\\sub\\noext", "C:\\w\\sub", "C", "noext", "noext", ""},
    {"dir\\.cfg", "C:", "C:\\dir\\.cfg", "C:\\dir", "C", ".cfg", "", "cfg"},
    {"a.b/c", "C:\\w", "C:\\w\\a.b\\c", "C:\\w\\a.b", "C", "c", "c", ""},
    // A drive longer than one letter keeps its first two characters.
    {"abc:\\f.x", "", "abc:\\f.x", "abc:", "ab", "f.x", "f", "x"},
    // No backslash after the drive: the name starts right after the colon.
    {"C:f.dat", "", "C:f.dat", "C:", "C", "f.dat", "f", "dat"},
    {"\\\\host", "", "\\\\host", "\\\\", "\\\\", "host", "host", ""},
    // A relative base folder: split from the start of the text.
    {"x/y.z", "rel", "rel\\x\\y.z", "rel\\x", "", "y.z", "y", "z"},
};

std::string normalized(const char* text) {
  char buffer[64];
  std::strcpy(buffer, text);
  ZePath::normalizeSeparators(buffer);
  return buffer;
}

}  // namespace

TEST(ZePath, MakeFullPathFillsEveryPart) {
  for (const PathCase& c : kPathCases) {
    ZePath::Parts parts;
    ASSERT_TRUE(ZePath::makeFullPath(parts, c.path, c.base)) << c.path;
    EXPECT_STREQ(parts.mFullPath, c.full) << c.path;
    EXPECT_STREQ(parts.mDirectory, c.directory) << c.path;
    EXPECT_STREQ(parts.mDrive, c.drive) << c.path;
    EXPECT_STREQ(parts.mFileName, c.fileName) << c.path;
    EXPECT_STREQ(parts.mBaseName, c.baseName) << c.path;
    EXPECT_STREQ(parts.mExtension, c.extension) << c.path;
  }
}

TEST(ZePath, NullPathLeavesTheRecordAlone) {
  ZePath::Parts parts;
  std::strcpy(parts.mFullPath, "kept");
  EXPECT_FALSE(ZePath::makeFullPath(parts, nullptr, "C:\\w"));
  EXPECT_STREQ(parts.mFullPath, "kept");
}

TEST(ZePath, NormalizeSeparators) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a//b", "a\\\\b"},     // slashes become backslashes but do not collapse
      {"a/\\b", "a\\b"},      // slash then backslash: one
      {"a\\\\b", "a\\b"},     // two backslashes: one
      {"a\\\\\\b", "a\\\\b"}, // three: two
      {"\\\\\\srv/x", "\\\\\\srv\\x"},  // leading backslashes stay
      {"a/b/c", "a\\b\\c"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalized(c.in), c.out) << c.in;
}

TEST(ZePath, TwoByteCharactersArePassedOverWhole) {
  // 0x95 0x5C is one two-byte character whose second byte looks like a backslash.
  EXPECT_EQ(normalized("a\x95\\\\b/c"), "a\x95\\\\b\\c");
  ZePath::Parts parts;
  ASSERT_TRUE(ZePath::makeFullPath(parts, "d\\\x95\\.x", "C:"));
  EXPECT_STREQ(parts.mDirectory, "C:\\d");
  EXPECT_STREQ(parts.mFileName, "\x95\\.x");
  // A lead byte right before the end never reads past the terminator.
  EXPECT_EQ(normalized("ab\x95"), "ab\x95");
}

TEST(ZePath, RefusesTextsThatDoNotFitTheirFields) {
  ZePath::Parts parts;
  const std::string base = "C:\\" + std::string(200, 'b');
  // base + "\" + path: 259 characters fit, 260 do not.
  const std::string fits(259 - base.size() - 1, 'p');
  ASSERT_TRUE(ZePath::makeFullPath(parts, fits.c_str(), base.c_str()));
  EXPECT_EQ(std::strlen(parts.mFullPath), 259u);
  const std::string tooLong = fits + "p";
  EXPECT_FALSE(ZePath::makeFullPath(parts, tooLong.c_str(), base.c_str()));
  EXPECT_STREQ(parts.mFullPath, "");
  EXPECT_STREQ(parts.mFileName, "");

  const std::string absolute = "C:\\" + std::string(300, 'q');
  EXPECT_FALSE(ZePath::makeFullPath(parts, absolute.c_str(), nullptr));

  // The full path fits but the file name alone is longer than its field.
  const std::string longName = "C:\\" + std::string(256, 'n');
  EXPECT_FALSE(ZePath::makeFullPath(parts, longName.c_str(), nullptr));
  const std::string longestName = "C:\\" + std::string(255, 'n');
  EXPECT_TRUE(ZePath::makeFullPath(parts, longestName.c_str(), nullptr));
  EXPECT_EQ(std::strlen(parts.mFileName), 255u);

  // So is a directory of 256 characters.
  const std::string longDir = "C:\\" + std::string(253, 'd') + "\\f";
  EXPECT_FALSE(ZePath::makeFullPath(parts, longDir.c_str(), nullptr));

  // A record whose full path has no terminator is refused by the split.
  std::memset(parts.mFullPath, 'z', sizeof(parts.mFullPath));
  EXPECT_FALSE(ZePath::splitPath(parts));
  EXPECT_STREQ(parts.mFullPath, "");
}

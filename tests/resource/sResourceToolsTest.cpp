// The manager's tool operations: "Build Archive", "Convert" and "SaveRemote".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "resource/sResource.h"
#include "tests/resource/TestResources.h"
#include "tools/arcwrite/ArcWriter.h"

using ResourceTools = ResourceFixture;

namespace {
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST_F(ResourceTools, BuildArchiveLoadsEveryListedArchiveOnce) {
  ArcWriter top, deep;
  const std::vector<u8> data = independentContent(1, 300);
  top.add("built\\a", rTestBlob::DTI.getId(), data.data(), data.size());
  deep.add("built\\b", rTestBlob::DTI.getId(), data.data(), data.size());
  deep.add("built\\c", rTestBlob::DTI.getId(), data.data(), data.size());
  writeFile("nativePC/st/top.arc", top.build());
  writeFile("nativePC/st/deep/low.arc", deep.build());
  writeFile("resource/st/top.arc.xml", "<list/>");
  writeFile("resource/st/deep/low.ARC.XML", "<list/>");  // any letter case
  writeFile("resource/st/deep/other.xml", "<x/>");
  writeFile("resource/.hidden/never.arc.xml", "<list/>");  // names starting with "." are skipped
  const int loads = rTestBlob::sLoadCount;
  mpManager->mBuildComplete = false;
  mpManager->buildArchives();
  EXPECT_TRUE(mpManager->mBuildComplete);
  EXPECT_EQ(rTestBlob::sLoadCount, loads + 3);
  EXPECT_EQ(mpManager->getCacheCount(), 0u);  // each archive was released at once
}

TEST_F(ResourceTools, ConvertWritesNewerTargetsOnly) {
  writeFile("resource/c/one.cnv", "first");
  writeFile("resource/c/sub/two.cnv", "second");
  writeFile("resource/c/bad.cnv", "bad input");
  writeFile("resource/c/plain.txt", "not converted");
  writeFile("resource/elsewhere/three.cnv", "outside the folder");
  mpManager->mConvertResource = rTestConvert::DTI.getId();
  mpManager->mConvertDirectory = "c";
  mpManager->mConvertTarget = 0;
  mpManager->convertResources();
  EXPECT_EQ(readText(mRoot / "nativePS3/c/one.txt"), "converted 0:first");
  EXPECT_EQ(readText(mRoot / "nativePS3/c/sub/two.txt"), "converted 0:second");
  EXPECT_FALSE(std::filesystem::exists(mRoot / "nativePS3/c/bad.txt"));  // a failed convert leaves nothing
  EXPECT_FALSE(std::filesystem::exists(mRoot / "nativePS3/c/plain.txt"));
  EXPECT_FALSE(std::filesystem::exists(mRoot / "nativePS3/elsewhere"));

  // The target carries the source's time, so a second run skips it...
  writeFile("nativePS3/c/one.txt", "edited");
  std::filesystem::last_write_time(mRoot / "nativePS3/c/one.txt",
                                   std::filesystem::last_write_time(mRoot / "resource/c/one.cnv"));
  mpManager->convertResources();
  EXPECT_EQ(readText(mRoot / "nativePS3/c/one.txt"), "edited");
  // ...unless asked to convert always, here for the other platform.
  mpManager->mConvertAlways = true;
  mpManager->mConvertTarget = 1;
  mpManager->convertResources();
  EXPECT_EQ(readText(mRoot / "nativeXenon/c/one.txt"), "converted 1:first");
  EXPECT_EQ(mpManager->getCacheCount(), 0u);
}

TEST_F(ResourceTools, ConvertWithoutBothTypeEntriesDoesNothing) {
  writeFile("resource/c/one.cnv", "first");
  mpManager->mConvertResource = 0x12345;  // no such class
  mpManager->convertResources();
  mpManager->mConvertResource = rTestBlob::DTI.getId();  // its parent, cResource, has no entry
  mpManager->convertResources();
  EXPECT_FALSE(std::filesystem::exists(mRoot / "nativePS3"));
}

TEST_F(ResourceTools, SaveRemoteWritesTheRemoteInfoAsXml) {
  mpManager->mRemoteInfo.mPCName = "build<7> & \"co\"";
  mpManager->mRemoteInfo.mFolderName = "D:\\share\\gw5";
  mpManager->saveRemoteInfo();
  const std::filesystem::path file = mRoot / "remote.xml";
  const std::string text = readText(file);
  // Written out by hand from the document layout: one "class" root named
  // "RemoteInfo" holding the two string properties, escaped.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<class name=\"RemoteInfo\" type=\"sResource::RemoteInfo\" id=\"0\">\r\n"
            "\t<string name=\"mPCName\" value=\"build&lt;7&gt; &amp; &quot;co&quot;\"/>\r\n"
            "\t<string name=\"mFolderName\" value=\"D:\\share\\gw5\"/>\r\n"
            "</class>\r\n");
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string check = "xmllint --noout '" + file.string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << text;
  }
  // Read back through the same serializer into a fresh record.
  sResource::RemoteInfo back;
  std::string copy = text;
  ZeMemoryStream in(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  ZeObjectSerializer reader;
  EXPECT_NE(reader.loadXml(&in, "RemoteInfo", &back, ZeObjectSerializer::kKindScene), nullptr);
  EXPECT_STREQ(back.mPCName.getText(), "build<7> & \"co\"");
  EXPECT_STREQ(back.mFolderName.getText(), "D:\\share\\gw5");

  // A second save replaces the document; empty names are written as empty values.
  mpManager->mRemoteInfo.mPCName = "";
  mpManager->saveRemoteInfo();
  EXPECT_NE(readText(file).find("<string name=\"mPCName\" value=\"\"/>"), std::string::npos);
  EXPECT_EQ(readText(file).find("build"), std::string::npos);
}

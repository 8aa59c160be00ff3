// The language tables of a whole main system read from loose files: the live
// language's own table, or the English one where the language has none (or
// its own does not load), or none at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/flow/info/sInfoMan.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageMainFixture.h"
#include "tools/formats/FormatBytes.h"

namespace {

namespace fs = std::filesystem;
using messageTest::MessageMain;

constexpr s32 kGerman = 2;

class MessageLanguage : public MessageMain {
protected:
  void SetUp() override {
    MessageMain::SetUp();
    mFolder = fs::path(mRoot.string()) / "resource" / "etc" / "message";
    fs::create_directories(mFolder);
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  // Table 0 ("mes_system") under a suffix, its message 0 the given text.
  void writeSystemTable(const char* suffix, const char* text) {
    msgWriter::Table table = messageTest::tableOf({msgWriter::text(text)});
    ASSERT_TRUE(writeFormatFile((mFolder / (std::string("mes_system") + suffix + ".msg")).string().c_str(),
                                msgWriter::build(table)));
  }
  void writeBrokenTable(const char* suffix) {
    std::ofstream(mFolder / (std::string("mes_system") + suffix + ".msg"), std::ios::binary) << "msg";
  }
  // The first glyph of table 0's message 0, 0 while the table is closed.
  u32 firstGlyph() {
    const sMessage::Table* table = mpMessages->getOpenTable(0);
    const sMessage::Unit* unit = table ? table->getMessage(0) : nullptr;
    return unit ? *unit : 0;
  }

  gametest::ModelRoot mRoot;
  fs::path mFolder;
};

TEST_F(MessageLanguage, ALanguageWithoutItsOwnTableReadsTheEnglishOne) {
  const u32 english = msgWriter::text("E")[0], german = msgWriter::text("G")[0];
  struct Case {
    const char* name;
    s32 language;
    const char* own;  // the German table's text, null: no file, "": a damaged file
    bool english;
    u32 glyph;
  };
  const Case cases[] = {
      {"own table", kGerman, "G", true, german},
      {"no own table", kGerman, nullptr, true, english},
      {"own table damaged", kGerman, "", true, english},
      {"English itself", sInfoMan::kLanguageEnglish, "G", true, english},
      {"neither table", kGerman, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    if (c.own && c.own[0]) writeSystemTable("_g", c.own);
    if (c.own && !c.own[0]) writeBrokenTable("_g");
    if (c.english) writeSystemTable("_e", "E");
    sInfoMan::get()->setLanguage(c.language);
    mpMessages->loadLanguageTables();
    EXPECT_EQ(firstGlyph(), c.glyph) << c.name;
    mpMessages->closeLanguageTables(true);
  }
}

}  // namespace

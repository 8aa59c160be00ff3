// msgwrite DIR: writes the demo message tables into DIR: every language
// table under the English suffix, which every language reads, and the tag
// table.
#include <cstdio>
#include <string>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/base/sMessage.h"
#include "tools/formats/FormatBytes.h"
#include "tools/interface/MsgWriter.h"

namespace {

// "etc\message\mes_item_e" becomes DIR/mes_item_e.msg.
std::string fileFor(const char* dir, const char* path, const char* suffix) {
  std::string name = path;
  name = name.substr(name.rfind('\\') + 1);
  return std::string(dir) + "/" + name + suffix + ".msg";
}

bool writeTable(const std::string& file, const msgWriter::Table& table) {
  if (writeFormatFile(file.c_str(), msgWriter::build(table))) return true;
  std::fprintf(stderr, "msgwrite: cannot write %s\n", file.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: msgwrite DIR\n");
    return 2;
  }
  const char* english = sInfoMan::languageSuffix(sInfoMan::kLanguageEnglish);
  for (u32 t : msgWriter::kLanguageTables)
    if (!writeTable(fileFor(argv[1], sMessage::getLanguageTablePath(t), english), msgWriter::demoTable(t))) return 1;
  return writeTable(fileFor(argv[1], sMessage::kTagTablePath, ""), msgWriter::tagTable()) ? 0 : 1;
}

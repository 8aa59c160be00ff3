// A message system with tables bound to tables from the message writer and
// a bare font texture, for the message tests.
#pragma once

#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/sMessage.h"
#include "render/resource/rTexture.h"
#include "tools/interface/MsgWriter.h"

namespace messageTest {

using msgWriter::arg;
using msgWriter::control;
using msgWriter::glyph;

struct ResourceDrop {
  void operator()(cResource* r) const {
    if (r) r->release();
  }
};
using MessagePtr = std::unique_ptr<rMessage, ResourceDrop>;

inline MessagePtr loadTable(const msgWriter::Table& table) {
  std::vector<u8> bytes = msgWriter::build(table);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  MessagePtr message(new rMessage);
  message->setPath("etc\\message\\test");
  if (!message->load(&stream)) return nullptr;
  message->setState(cResource::kStateReady);
  return message;
}

// Messages 0.. as given, padded with empty messages and ended by the 32
// number messages of the demo tables.
inline msgWriter::Table tableOf(std::vector<std::vector<u32>> messages, u32 count = 64) {
  msgWriter::Table table = msgWriter::demoTable(5);
  table.mMessages.resize(count - msgWriter::kNumberMessages, {glyph(282)});
  const msgWriter::Table numbers = msgWriter::demoTable(5);
  table.mMessages.insert(table.mMessages.end(), numbers.mMessages.end() - msgWriter::kNumberMessages,
                         numbers.mMessages.end());
  for (size_t n = 0; n < messages.size(); ++n) table.mMessages[n] = messages[n];
  return table;
}

// The running message system with the demo's table 0 over a bare font, for
// the screens' tests that measure or place what a draw queues; closed again
// when it goes.
class DemoTexts {
public:
  DemoTexts() : mFont(new rTexture), mpSystem(sMessage::get()) {
    if (!mpSystem) return;
    mpSystem->setDefaultFont(mFont.get());
    mTable = loadTable(msgWriter::demoTable(0));
    mbOpen = mTable && mpSystem->openTable(0, 0, mTable.get(), nullptr);
  }
  ~DemoTexts() {
    if (!mpSystem) return;
    mpSystem->closeLanguageTables(true);
    mpSystem->setDefaultFont(nullptr);
  }
  DemoTexts(const DemoTexts&) = delete;
  DemoTexts& operator=(const DemoTexts&) = delete;
  bool isOpen() const { return mbOpen; }

private:
  std::unique_ptr<rTexture, ResourceDrop> mFont;
  sMessage* mpSystem;
  MessagePtr mTable;
  bool mbOpen = false;
};

class Fixture {
public:
  Fixture() : mFont(new rTexture) { mSystem.setDefaultFont(mFont.get()); }
  ~Fixture() {
    mSystem.closeLanguageTables(true);
    mSystem.setDefaultFont(nullptr);
  }
  bool open(u32 t, const msgWriter::Table& table) {
    MessagePtr message = loadTable(table);
    return message && mSystem.openTable(t, 0, message.get(), nullptr);
  }
  const sMessage::Unit* message(u32 t, s32 n) { return mSystem.getTable(t)->getMessage(n); }

  std::unique_ptr<rTexture, ResourceDrop> mFont;
  sMessage mSystem;
};

}  // namespace messageTest

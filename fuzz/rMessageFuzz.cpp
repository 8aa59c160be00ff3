// Fuzz target: message tables ("msg"). An accepted table is bound to the
// message system and every message is measured, stepped and skipped through:
// no walk may leave the unit area or the number buffer.
#include "fuzz/FuzzResource.h"
#include "game/flow/script/rMessage.h"
#include "game/interface/base/sMessage.h"
#include "render/resource/rTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rMessage* message = new rMessage;
  if (!fuzz::loadInput(*message, data, size)) {
    message->release();
    return 0;
  }
  rTexture* font = new rTexture;
  {
    sMessage system;
    system.setDefaultFont(font);
    if (system.openTable(0, 0, message, nullptr) && system.openTable(1, 0, message, nullptr)) {
      system.getTable(0)->mNumberValue = -12345;
      system.getTable(0)->mNameCode = 0x0203;
      const u32 count = system.getTable(0)->getMessageCount();
      for (u32 n = 0; n < count && n < 4096; ++n) {
        sMessage::Rect rect;
        system.measureMessage(0, n, &rect, 0x80, -1, -1, -1);
        system.measureMessage(0, n, &rect, 0x200, 20, 30, 3);
        system.skipToPageEnd(system.getTable(0)->getMessage(s32(n)), 0, 0x80);
        system.getMessageLength(0, n);
      }
    }
    system.closeLanguageTables(true);
  }
  font->release();
  message->release();
  return 0;
}

// Fuzz target: a lobby server's byte stream as the client receives it. The
// first byte picks the server kind (bits 0-1), the circle-notice switch (bit
// 2) and the search mode (bits 3-4); the rest arrives in reads of at most the
// receive buffer's free space and is parsed and dispatched after each one,
// until a message closes the connection. Every handler gives its scratch
// stack back, and nothing reads past a message.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "network/lobby/LyrInterface.h"

namespace {
void onEvent(u32, u32, s32, s32, const void*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4 * LyrConnection::kReceiveBytes) return 0;
  static char terms[512], maintenance[64], announcement[64], warning[300];
  LyrInterface::Settings settings;
  settings.mHostFirst = "127.0.0.1";
  auto lobby = std::make_unique<LyrInterface>(settings);
  lobby->setListener(0, &onEvent, nullptr);
  lobby->selectServer(0, data[0] & 3);
  lobby->setCircleNotices(data[0] & 4);
  lobby->setSearchMode(u8(data[0] >> 3 & 3));
  lobby->setTermsBuffer(terms, sizeof terms);
  lobby->setMaintenanceBuffer(maintenance, sizeof maintenance);
  lobby->setAnnounceBuffer(announcement, sizeof announcement);
  lobby->setWarningBuffer(warning, sizeof warning);
  for (size_t at = 1; at < size;) {
    const u32 space = LyrConnection::kReceiveBytes - lobby->getReceiveCount();
    const u32 n = u32(std::min<size_t>(space, size - at));
    if (!n || !lobby->feed(data + at, n)) __builtin_trap();
    at += n;
    if (lobby->checkBufError() < 0) break;
    if (lobby->getStackUsed() != 0) __builtin_trap();
  }
  if (lobby->getStackUsed() != 0) __builtin_trap();
  return 0;
}

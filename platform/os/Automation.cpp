// Backend selection of the automation interface and the checks every session
// start shares.
#include "platform/os/Automation.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<os::Automation*> sInstalledAutomation{nullptr};
// The version of the interface this layer speaks.
constexpr os::Automation::Version kAutomationVersion{1, 0, 0, 0};
}  // namespace

namespace os {

Automation& automation() {
  Automation* installed = sInstalledAutomation.load(std::memory_order_acquire);
  return installed ? *installed : ScriptedAutomation::instance();
}

void setAutomation(Automation* automation) {
  sInstalledAutomation.store(automation, std::memory_order_release);
}

bool Automation::init(const char* initString, Version* version) {
  if (!initString || strnlen(initString, kInitStringMax + 1) > kInitStringMax) return false;
  mbOpen = open(initString);
  if (mbOpen && version) *version = kAutomationVersion;
  return mbOpen;
}

ScopedAutomation::ScopedAutomation(Automation& automation) : mpPrevious(sInstalledAutomation.load()) {
  setAutomation(&automation);
}

ScopedAutomation::~ScopedAutomation() { setAutomation(mpPrevious); }

}  // namespace os

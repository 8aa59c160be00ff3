// Fuzz target of the registry store "registry.ini": any bytes are read or
// refused as a whole, and a value read is one of the two forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/RegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"Language", "InstallPath", ""}) {
    platform::os::RegistryValue value;
    const platform::os::RegistryRead read = platform::os::parseRegistryStore(text, name, &value);
    if (read == platform::os::RegistryRead::kFound && value.mKind == platform::os::RegistryValue::kText &&
        value.mText.find('\n') != std::string::npos)
      __builtin_trap();
  }
  return 0;
}

// Settings file location and key readers.
#include "core/app/ZeRegistry.h"

#include <cstdlib>

#include "platform/os/Profile.h"

ZE_DTI_DEFINE(ZeRegistry, ZeObject, 0, 0)

namespace {
constexpr const char kRegistryIniName[] = "config.ini";
constexpr const char kRegistryXmlName[] = "config.xml";
constexpr const char kRegistryDisplaySection[] = "DISPLAY";
constexpr const char kRegistryRefreshRateKey[] = "RefreshRate";
constexpr s32 kRegistryDefaultRefreshRate = 60;
constexpr size_t kRegistryValueMax = 255;

// "\ORVANE\GREYWARD 5" names folders with the other platform's separator.
std::string registryFolderOf(const char* subfolder) {
  std::string s = subfolder ? subfolder : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}
}  // namespace

ZeRegistry::ZeRegistry() {
  mPath = platform::os::getDocumentsFolder() + "/" + kRegistryIniName;
  mKind = kKindDocuments;
}

ZeRegistry& ZeRegistry::get() {
  static ZeRegistry registry;
  return registry;
}

void ZeRegistry::setLocation(s32 kind, const char* subfolder) {
  switch (kind) {
    case kKindCurrentFolder: {
      const std::string folder = registryFolderOf(subfolder);
      mPath = platform::os::getCurrentFolder() + "/" + (folder.empty() ? "" : folder + "/") + kRegistryXmlName;
      break;
    }
    case kKindDocuments: {
      // The subfolder is made here: the file is written into it at start-up.
      const std::string folder = platform::os::getDocumentsFolder() + registryFolderOf(subfolder);
      platform::os::makeFolders(folder);
      mPath = folder + "/" + kRegistryIniName;
      break;
    }
    case kKindPath: mPath = subfolder ? subfolder : ""; break;
    default: return;
  }
  mKind = kind;
}

ZeString ZeRegistry::readString(const char* key, const char* section, const char* defaultText) const {
  platform::os::Profile profile;
  std::string value;
  if (!profile.load(mPath.c_str()) || !profile.getString(section, key, &value) || value.empty())
    return ZeString(defaultText);
  if (value.size() > kRegistryValueMax) value.resize(kRegistryValueMax);
  return ZeString(value.c_str());
}

s32 ZeRegistry::readRefreshRate() const {
  const ZeString text = readString(kRegistryRefreshRateKey, kRegistryDisplaySection, "");
  return text.isEmpty() ? kRegistryDefaultRefreshRate : std::atoi(text.getText());
}

bool ZeRegistry::readDisplayBool(const char* key, bool defaultValue) const {
  const ZeString value = readString(key, kRegistryDisplaySection, "");
  if (value.isEmpty()) return defaultValue;
  const char* text = value.getText();
  if (platform::os::equalNoCase(text, "on") || platform::os::equalNoCase(text, "true")) return true;
  if (platform::os::equalNoCase(text, "off") || platform::os::equalNoCase(text, "false")) return false;
  return std::atoi(text) != 0;
}

// Settings file location and key readers.
#include "core/ZeRegistry.h"

#include <cstdlib>

#include "platform/os/Profile.h"

// Reads settings from one file whose path setLocation chooses; the typed readers all go through
// readString and convert its text. The file is loaded again for each value, so a later read sees a
// changed file or location.
ZE_DTI_DEFINE(ZeRegistry, ZeObject, 0, 0)

namespace {
constexpr const char kRegistryIniName[] = "config.ini";
constexpr const char kRegistryXmlName[] = "config.xml";
constexpr const char kRegistryDisplaySection[] = "DISPLAY";
constexpr const char kRegistryRefreshRateKey[] = "RefreshRate";
constexpr s32 kRegistryDefaultRefreshRate = 60;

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

// An unknown kind leaves both path and kind untouched.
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
      // The two parts are joined without a separator, so the subfolder has to bring its own:
      // "\A\B" gives the documents folder followed by "/A/B".
      platform::os::makeFolders(folder);
      mPath = folder + "/" + kRegistryIniName;
      break;
    }
    // Taken as the whole file path, backslashes included.
    case kKindPath: mPath = subfolder ? subfolder : ""; break;
    default: return;
  }
  mKind = kind;
}

std::string ZeRegistry::readString(const char* key, const char* section, const char* defaultText) const {
  platform::os::Profile profile;
  std::string value;
  // A failed load, a missing key and an empty value all end in the default.
  if (!profile.load(mPath.c_str()) || !profile.getString(section, key, &value) || value.empty())
    return defaultText ? defaultText : "";
  return value;
}

s32 ZeRegistry::readRefreshRate() const {
  const std::string text = readString(kRegistryRefreshRateKey, kRegistryDisplaySection, "");
  // The 60 stands in for absent text only; text without a leading number gives 0.
  return text.empty() ? kRegistryDefaultRefreshRate : std::atoi(text.c_str());
}

bool ZeRegistry::readDisplayBool(const char* key, bool defaultValue) const {
  const std::string text = readString(key, kRegistryDisplaySection, "");
  if (text.empty()) return defaultValue;
  if (platform::os::equalNoCase(text.c_str(), "on") || platform::os::equalNoCase(text.c_str(), "true")) return true;
  if (platform::os::equalNoCase(text.c_str(), "off") || platform::os::equalNoCase(text.c_str(), "false")) return false;
  // Other words read as 0: "2" is true, but "yes" is false whatever the default.
  return std::atoi(text.c_str()) != 0;
}

// Settings file location and key readers.
#include "core/app/ZeRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ZeError.h"
#include "platform/os/Profile.h"

// Turns a location kind and a subfolder into the path of one settings file and serves its keys as
// text, a number or a switch. The readers share one profile, loaded at the first read and kept
// until the location changes or a write replaces it. A write loads the file again, sets its keys,
// saves, and makes that copy the one later reads use. Trouble with the folder or the file is
// reported once per location through a bit mask, while the readers go on with their defaults.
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
  // A null subfolder counts as an empty one, which leaves the file directly in the base folder.
  std::string s = subfolder ? subfolder : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The documents folder with the file name, or "" when there is no folder: a
// path made from nothing would put the file at the root of the file system.
std::string registryDocumentsPath(const char* subfolder, bool makeFolder) {
  const std::string documents = platform::os::getDocumentsFolder();
  if (documents.empty()) return std::string();
  // Nothing is put between the two parts, so a subfolder that is not empty has to bring its own
  // leading separator.
  const std::string folder = documents + registryFolderOf(subfolder);
  if (makeFolder) platform::os::makeFolders(folder);
  return folder + "/" + kRegistryIniName;
}
}  // namespace

// Starts with a path in the documents folder itself, so keys can be read before setLocation is
// called. No folder is made here.
ZeRegistry::ZeRegistry() {
  mPath = registryDocumentsPath("", false);
  mKind = kKindDocuments;
}

// Defined here because unique_ptr needs the complete Profile type to delete it, and the header
// only declares that type.
ZeRegistry::~ZeRegistry() = default;

ZeRegistry& ZeRegistry::get() {
  static ZeRegistry registry;
  return registry;
}

void ZeRegistry::setPath(std::string path) {
  mPath = std::move(path);
  // The loaded lines belong to the old path; dropping them makes the next read load the new file.
  mpProfile.reset();
  mReported = 0;
}

void ZeRegistry::setLocation(s32 kind, const char* subfolder) {
  switch (kind) {
    case kKindCurrentFolder: {
      const std::string folder = registryFolderOf(subfolder);
      // An empty subfolder gives "<current>/config.xml", "save" gives "<current>/save/config.xml".
      // Unlike the documents kind, the separator is added here.
      setPath(platform::os::getCurrentFolder() + "/" + (folder.empty() ? "" : folder + "/") + kRegistryXmlName);
      break;
    }
    case kKindDocuments:
      // The subfolder is made here: the file is written into it at start-up.
      setPath(registryDocumentsPath(subfolder, true));
      // Has to follow setPath, which clears the record of faults already told.
      if (mPath.empty()) reportOnce(kFaultNoFolder, nullptr, 0);
      break;
    case kKindPath: setPath(subfolder ? subfolder : ""); break;
    // An unknown kind leaves the path, the loaded lines and the old kind untouched.
    default: return;
  }
  mKind = kind;
}

void ZeRegistry::reportOnce(Fault fault, const char* text, int error) const {
  // Each fault is one bit: after a read fault (2) and a write fault (4) the mask is 6, and both
  // stay silent until setPath clears it.
  if (mReported & fault) return;
  mReported |= fault;
  switch (fault) {
    case kFaultNoFolder:
      ZeMessageSink::report(ZeMessageSink::kOutputError,
                            "settings: no documents folder (XDG_DOCUMENTS_DIR and HOME are unset or not absolute "
                            "paths); the settings are kept in memory only\n");
      return;
    case kFaultRead:
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "settings: %s cannot be read (%s); using the defaults\n",
                            text, std::strerror(error));
      return;
    case kFaultWrite:
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "settings: %s cannot be written (%s); not saved\n", text,
                            std::strerror(error));
      return;
    case kFaultStray:
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "settings: %s\n", text);
      return;
  }
}

void ZeRegistry::reportStrayLines(const platform::os::Profile& profile) const {
  u32 first = 0;
  const u32 count = profile.countStrayLines(&first);
  // Tested here as well as in reportOnce, so the text is not built again for a fault already told.
  if (count == 0 || (mReported & kFaultStray)) return;
  char text[1024];
  std::snprintf(text, sizeof text, "%s: %u line%s hold%s no setting (the first is line %u); kept as %s",
                mPath.c_str(), count, count == 1 ? "" : "s", count == 1 ? "s" : "", first,
                count == 1 ? "it is" : "they are");
  reportOnce(kFaultStray, text, 0);
}

const platform::os::Profile& ZeRegistry::getProfile() const {
  if (mpProfile) return *mpProfile;
  // The empty profile is stored before the load, so a failed load is not tried again at each read;
  // the readers find no keys in it and return their defaults.
  mpProfile = std::make_unique<platform::os::Profile>();
  int error = 0;
  if (mPath.empty()) reportOnce(kFaultNoFolder, nullptr, 0);
  else if (!mpProfile->load(mPath.c_str(), &error)) reportOnce(kFaultRead, mPath.c_str(), error);
  else reportStrayLines(*mpProfile);
  return *mpProfile;
}

ZeString ZeRegistry::readString(const char* key, const char* section, const char* defaultText) const {
  std::string value;
  if (!getProfile().getString(section, key, &value) || value.empty()) return ZeString(defaultText);
  if (value.size() > kRegistryValueMax) value.resize(kRegistryValueMax);
  return ZeString(value.c_str());
}

s32 ZeRegistry::readRefreshRate() const {
  const ZeString text = readString(kRegistryRefreshRateKey, kRegistryDisplaySection, "");
  // Only a missing or empty key gives 60. "59.94" gives 59, and a text that does not start with a
  // number gives 0.
  return text.isEmpty() ? kRegistryDefaultRefreshRate : std::atoi(text.getText());
}

bool ZeRegistry::readDisplayBool(const char* key, bool defaultValue) const {
  const ZeString value = readString(key, kRegistryDisplaySection, "");
  if (value.isEmpty()) return defaultValue;
  const char* text = value.getText();
  if (platform::os::equalNoCase(text, "on") || platform::os::equalNoCase(text, "true")) return true;
  if (platform::os::equalNoCase(text, "off") || platform::os::equalNoCase(text, "false")) return false;
  // Other texts count as numbers: "2" is true, while "yes" reads as 0 and so is false, whatever
  // the default.
  return std::atoi(text) != 0;
}

bool ZeRegistry::write(const std::vector<Value>& values) {
  // The file as it is now, so that lines edited since the first read are kept.
  // Without a path, or when the file cannot be read (and so must not be
  // replaced), the values only reach the lines held in memory.
  auto profile = std::make_unique<platform::os::Profile>();
  int error = 0;
  bool onDisk = !mPath.empty();
  if (!onDisk) reportOnce(kFaultNoFolder, nullptr, 0);
  else if (!profile->load(mPath.c_str(), &error)) {
    reportOnce(kFaultRead, mPath.c_str(), error);
    onDisk = false;
  } else {
    reportStrayLines(*profile);
  }
  // Starts from the lines held so far, so values set by earlier writes that never reached the disk
  // are not lost.
  if (!onDisk) *profile = getProfile();
  for (const Value& v : values) profile->setString(v.mpSection, v.mpKey, v.mText.c_str());
  bool saved = false;
  if (onDisk && !(saved = profile->save(mPath.c_str(), &error))) reportOnce(kFaultWrite, mPath.c_str(), error);
  // Taken over even when the save failed, so later reads see the new values although the file does
  // not have them.
  mpProfile = std::move(profile);
  return saved;
}

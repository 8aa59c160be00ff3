// The main system's region and language (from the registry store or the
// user's locale) and the save folder under the documents folder.
#include <cstring>
#include <string>

#include "core/ZeError.h"
#include "game/flow/system/cNoxMainState.h"
#include "platform/os/RegistryStore.h"
#include "platform/window/Window.h"

namespace {
constexpr const char* kNoxMaker = "ORVANE";
constexpr const char* kNoxTitles[] = {"ASHGROVE 5", "GREYWARD 5"};  // by region
constexpr const char* kNoxLanguageValue = "Language";
// Language ids in the order of the language index: Japanese, English, German,
// French, Spanish, Italian, Russian, Polish, Czech.
constexpr const char* kNoxLanguageIds[cNoxMainState::kLanguageNum] = {"1041", "1033", "1031", "1036", "1034",
                                                                  "1040", "1049", "1045", "1029"};
constexpr size_t kNoxLanguageCompare = 64;

bool isJapaneseLocale(const std::string& locale) {
  return locale.compare(0, 2, "ja") == 0 &&
         (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}
}  // namespace

const char* cNoxMainState::getTitle() const { return kNoxTitles[mRegion == 0 ? 0 : 1]; }

u32 cNoxMainState::findLanguage(const char* text) {
  for (u32 i = 0; i < kLanguageNum; ++i)
    if (std::strncmp(text, kNoxLanguageIds[i], kNoxLanguageCompare) == 0) return i;
  return 0;
}

void cNoxMainState::readLanguage() {
  mRegion = 1;
  mLanguage = isJapaneseLocale(platform::window::getLocaleName()) ? 0 : 1;
  platform::os::RegistryValue value;
  switch (platform::os::readRegistryValue(kNoxMaker, getTitle(), kNoxLanguageValue, &value)) {
    case platform::os::RegistryRead::kFound:
      // A number-typed value is no language text: it reads as index 0.
      mLanguage = value.mKind == platform::os::RegistryValue::kText ? findLanguage(value.mText.c_str()) : 0;
      break;
    case platform::os::RegistryRead::kGarbled:
      ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                            "sNoxMain: the registry store is garbled; the default language is used\n");
      break;
    case platform::os::RegistryRead::kMissing: break;
  }
}

bool cNoxMainState::makeSaveFolder(char* out, u32 outSize) const {
  if (out && outSize) out[0] = '\0';
  std::string path;
  if (!platform::os::makeSaveFolder(kNoxMaker, getTitle(), &path)) return false;
  if (!out) return true;
  if (path.size() >= outSize) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

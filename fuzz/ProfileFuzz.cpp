// Fuzz target of the settings file "config.ini": any bytes are read as
// profile lines, the settings keys are taken through each item kind's text
// rules, and a value set and written back reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/sApp.h"
#include "platform/os/Profile.h"

namespace {
constexpr sApp::Choice kFuzzChoices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {"1280x720", 3}, {nullptr, 0}};
const char* const kFuzzKeys[] = {"Resolution", "RefreshRate", "FullScreen", "MouseBaseSpeed", "JobThread",
                                 "SeVoiceNum", "TextureFilter", "A"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  platform::os::Profile profile;
  profile.loadText(std::string(reinterpret_cast<const char*>(data), size));
  u32 first = 0;
  const u32 stray = profile.countStrayLines(&first);
  if ((stray == 0) != (first == 0)) __builtin_trap();

  f32 speed = 2.0f;
  s32 value = 0;
  bool on = true;
  sApp::Item items[] = {{sApp::bindField(&speed, "f", &speed), sApp::kGroupGame, sApp::kItemFloat},
                        {sApp::bindField(&value, "i", &value), sApp::kGroupCpu, sApp::kItemInt},
                        {sApp::bindField(&value, "c", &value), sApp::kGroupGraphics, sApp::kItemChoice},
                        {sApp::bindField(&on, "s", &on), sApp::kGroupDisplay, sApp::kItemSwitch}};
  items[0].mMinimum = 0.1f, items[0].mMaximum = 8.0f;
  items[1].mMinimum = 1.0f, items[1].mMaximum = 128.0f;
  items[2].mpChoices = kFuzzChoices;
  for (const sApp::Section& section : sApp::kSections)
    for (const char* key : kFuzzKeys) {
      std::string text;
      if (!profile.getString(section.mpName, key, &text)) continue;
      if (text.size() > platform::os::Profile::kValueMax) __builtin_trap();
      for (sApp::Item& item : items) {
        item.setText(text.c_str());
        item.getText();
      }
    }

  // The write-back: what is set is what a later start reads.
  profile.setString("DISPLAY", "Resolution", "1280x720");
  profile.setString("JOYPAD", "A", "3");
  platform::os::Profile reread;
  reread.loadText(profile.toText());
  std::string resolution, pad;
  if (!reread.getString("DISPLAY", "Resolution", &resolution) || resolution != "1280x720") __builtin_trap();
  if (!reread.getString("JOYPAD", "A", &pad) || pad != "3") __builtin_trap();
  return 0;
}

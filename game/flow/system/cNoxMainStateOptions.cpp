// The main system's display options for the options screen: the choice and
// count of each option, the texts of their choices, the current display, and
// the step-by-step apply that changes the display one thing per frame.
#include <cstdio>
#include <cstring>

#include "core/app/sApp.h"
#include "game/flow/system/cNoxMainState.h"
#include "platform/window/Window.h"
#include "render/device/sRender.h"

namespace {
enum NoxOption : u32 {
  kNoxOptResolution,
  kNoxOptFullScreen,
  kNoxOptRefreshRate,
  kNoxOptVSync,
  kNoxOptFrameRate,
  kNoxOptMsaa,
  kNoxOptMotionBlur,
  kNoxOptShadowQuality,
  kNoxOptTextureDetail,
  kNoxOptScreenQuality,
};
constexpr const char* kNoxOptionKeys[cNoxMainState::kOptionNum] = {
    "Resolution", "FullScreen",    "RefreshRate",   "VSYNC",        "FrameRate",
    "MSAA",       "MotionBlur",    "ShadowQuality", "TextureDetail", "ScreenQuality"};
constexpr s32 kNoxWindowed = 1;  // the FullScreen option's choice for windowed mode
constexpr u8 kNoxDefaultRate = 60;
constexpr u32 kNoxPresetCount = 3;

sApp::Item* findNoxOptionItem(u32 option) {
  sApp* app = sApp::get();
  const s32 index =
      app && option < cNoxMainState::kOptionNum ? app->findItem(kNoxOptionKeys[option], 0xFFFF) : -1;
  return index < 0 ? nullptr : app->getItem(u32(index));
}

bool isNoxSwitchOption(u32 option) {
  return option == kNoxOptFullScreen || option == kNoxOptVSync || option == kNoxOptMotionBlur;
}

// The position of the item's value in its choice list; -1 when it has none.
s32 noxChoicePosition(const sApp::Item& item) {
  for (u32 i = 0; i < item.getChoiceNum(); ++i)
    if (s32(item.getChoice(i)->mValue) == item.getValue()) return s32(i);
  return -1;
}

s32 noxRatePosition(const u8* rates, u32 count, u32 rate) {
  for (u32 i = 0; i < count && i < cNoxMainState::kRefreshListMax; ++i)
    if (rates[i] == rate) return s32(i);
  return -1;
}

// The option's choice as the item's value: a switch's flag, else the value of
// that entry of the choice list (none past its end).
bool noxOptionValue(u32 option, const sApp::Item& item, s32 choice, s32* value) {
  if (isNoxSwitchOption(option)) {
    *value = choice != 0;
    return true;
  }
  if (choice < 0 || u32(choice) >= item.getChoiceNum()) return false;
  *value = s32(item.getChoice(u32(choice))->mValue);
  return true;
}

// Sets the item when the option asks for another value; true when it
// changed (an item that refuses the value counts as done, so an apply never
// asks for it again and again).
bool applyNoxOption(u32 option, sApp::Item* item, s32 choice) {
  s32 value = 0;
  if (!item || !noxOptionValue(option, *item, choice, &value)) return false;
  if (isNoxSwitchOption(option)) {
    const bool was = item->getBool();
    if (was != (value != 0)) item->setBool(value != 0);
    return item->getBool() != was;
  }
  const s32 was = item->getValue();
  if (was != value) item->setInt(value);
  return item->getValue() != was;
}
}  // namespace

u32 cNoxMainState::getRefreshRates(u8 out[kRefreshListMax]) {
  std::memset(out, kNoxDefaultRate, kRefreshListMax);
  const sRender* render = sRender::get();
  if (!render) return 0;
  const u32 count = render->getRefreshCount() < kRefreshListMax ? render->getRefreshCount() : kRefreshListMax;
  for (u32 i = 0; i < count; ++i) out[i] = u8(render->getRefresh(i).mRate);
  return count;
}

const char* cNoxMainState::getOptionText(u32 option, u32 n) {
  if (option == kNoxOptRefreshRate) {
    if (n >= kRefreshListMax) return nullptr;
    u8 rates[kRefreshListMax];
    getRefreshRates(rates);
    std::snprintf(mOptionText, sizeof(mOptionText), "%d", rates[n]);
    return mOptionText;
  }
  const sApp::Item* item = findNoxOptionItem(option);
  const sApp::Choice* choice = item ? item->getChoice(n) : nullptr;
  return choice ? choice->mpText : nullptr;
}

void cNoxMainState::fillOptionChoices() {
  u8 rates[kRefreshListMax];
  const u32 rateCount = getRefreshRates(rates);
  for (u32 option = 0; option < kNoxOptScreenQuality; ++option) {
    mOptionChoice[option] = 0;
    mOptionCount[option] = 1;
    const sApp::Item* item = findNoxOptionItem(option);
    if (!item) continue;
    s32 at = 0;
    if (option == kNoxOptFullScreen) {
      at = item->getBool() ? 0 : kNoxWindowed;
      mOptionCount[option] = 2;
    } else if (option == kNoxOptRefreshRate) {
      at = noxRatePosition(rates, rateCount, u32(item->getValue()));
      mOptionCount[option] = s32(rateCount);
    } else if (isNoxSwitchOption(option)) {
      at = item->getBool() ? 1 : 0;
      mOptionCount[option] = 2;
    } else {
      at = noxChoicePosition(*item);
      mOptionCount[option] = s32(item->getChoiceNum());
    }
    mOptionChoice[option] = at < 0 ? 0 : at;
  }
  mOptionChoice[kNoxOptScreenQuality] = s32(detectPreset());
  mOptionCount[kNoxOptScreenQuality] = kNoxPresetCount;
}

void cNoxMainState::getDisplayState(s32* out, u32 count) const {
  if (!out) return;
  s32 state[kDisplayStateWords] = {0, 0, 0, 0, 2, 0, 0, 2, 2, 2};
  if (const sRender* render = sRender::get()) {
    char size[32];
    std::snprintf(size, sizeof(size), "%dx%d", render->getScreenSize().mWidth, render->getScreenSize().mHeight);
    if (const sApp::Item* item = findNoxOptionItem(kNoxOptResolution))
      for (u32 i = 0; i < item->getChoiceNum(); ++i)
        if (std::strcmp(item->getChoice(i)->mpText, size) == 0) {
          state[kNoxOptResolution] = s32(i);
          break;
        }
    u8 rates[kRefreshListMax];
    const s32 at = noxRatePosition(rates, getRefreshRates(rates), render->getRefreshRate());
    state[kNoxOptRefreshRate] = at < 0 ? 0 : at;
  }
  std::memcpy(out, state, sizeof(s32) * (count < kDisplayStateWords ? count : kDisplayStateWords));
}

// One change per call, in the order that keeps the device valid: leave full
// screen before the size changes, and enter it last.
bool cNoxMainState::applyOptionsStep() {
  sRender* render = sRender::get();
  const bool wantWindowed = mOptionChoice[kNoxOptFullScreen] == kNoxWindowed;
  sApp::Item* fullScreen = findNoxOptionItem(kNoxOptFullScreen);
  if (render && render->mFullScreen && wantWindowed && fullScreen && fullScreen->getBool()) {
    platform::window::restore();
    if (applyNoxOption(kNoxOptFullScreen, fullScreen, 0)) return true;
  }
  if (sApp::Item* resolution = findNoxOptionItem(kNoxOptResolution)) {
    const s32 count = s32(resolution->getChoiceNum());
    s32& choice = mOptionChoice[kNoxOptResolution];
    if (choice >= count) choice = count - 1;
    if (choice < 0) choice = 0;
    if (applyNoxOption(kNoxOptResolution, resolution, choice)) return true;
  }
  if (fullScreen && fullScreen->getBool() == wantWindowed) {
    platform::window::restore();
    if (applyNoxOption(kNoxOptFullScreen, fullScreen, wantWindowed ? 0 : 1)) return true;
  }
  if (sApp::Item* refresh = findNoxOptionItem(kNoxOptRefreshRate)) {
    u8 rates[kRefreshListMax];
    getRefreshRates(rates);
    const s32 choice = mOptionChoice[kNoxOptRefreshRate];
    const s32 was = refresh->getValue();
    if (choice >= 0 && u32(choice) < kRefreshListMax && was != rates[choice]) {
      refresh->setInt(rates[choice]);
      if (refresh->getValue() != was) return true;
    }
  }
  for (u32 option = kNoxOptVSync; option < kNoxOptScreenQuality; ++option)
    if (applyNoxOption(option, findNoxOptionItem(option), mOptionChoice[option]) &&
        (option == kNoxOptVSync || option == kNoxOptMsaa))
      return true;
  applyPreset(u32(mOptionChoice[kNoxOptScreenQuality]));
  if (render && !render->mFullScreen && !wantWindowed && render->isFullScreenAvailable() && !mbFullScreenTried) {
    // Once per apply: a device that cannot enter full screen ends it windowed.
    mbFullScreenTried = true;
    render->setFullScreen(true);
    return true;
  }
  return false;
}

// Frame step: outside an apply the FullScreen choice follows the device.
void cNoxMainState::updateDisplayOptions() {
  if (!mbApplyOptions) {
    mbFullScreenTried = false;
    if (const sRender* render = sRender::get())
      mOptionChoice[kNoxOptFullScreen] = render->mFullScreen ? 0 : kNoxWindowed;
    return;
  }
  mbApplyOptions = applyOptionsStep();
}

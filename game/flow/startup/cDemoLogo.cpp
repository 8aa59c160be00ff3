// The logo sequence of the title flow: the rating screen where the region
// shows one, the maker logo, then the partner logos, which decide skips.
#include <cstring>

#include "game/flow/area/aDemo.h"
#include "game/flow/startup/cDemoSteps.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/screen/uOrvLogo.h"
#include "platform/window/Window.h"

// Shows the logos one after another, with move choosing the logo by mR0 and showLogo running it by
// mR1. showLogo makes the unit on its first call, waits on later ones, and answers true once, with
// mR1 back at 0 ready for the next logo. mR2 counts through the partner logos. After the last one,
// the flow passes to the logo movie.
ZE_DTI_DEFINE(cDemoLogo, cDemoBase, 0, 0)

cDemoLogo::LocaleSource cDemoLogo::spLocaleSource = nullptr;

namespace {
struct LogoNation {
  const char* mTerritory;
  s32 mNation;
};
constexpr LogoNation kLogoNations[] = {{"US", cDemoLogo::kNationUnitedStates},
                                       {"CA", cDemoLogo::kNationCanada}};
}  // namespace

cDemoLogo::cDemoLogo() {
  if (cNoxMainState* nox = cNoxMainState::get()) nox->setNowLoading(false, 0.0f);
  clearTransitions();
}

cDemoLogo::~cDemoLogo() { killHeld(mpLogo); }

uOrvLogo* cDemoLogo::getLogo() const { return mpLogo.get(); }

s32 cDemoLogo::nationOfLocale(const char* locale) {
  if (!locale) return 0;
  const char* territory = std::strchr(locale, '_');
  if (!territory) return 0;
  ++territory;
  // Cuts off an encoding or modifier: "en_CA.UTF-8" leaves "CA". Comparing the lengths as well
  // keeps a longer territory such as "USA" from matching "US".
  const size_t length = std::strcspn(territory, ".@");
  for (const LogoNation& row : kLogoNations)
    if (length == std::strlen(row.mTerritory) && std::strncmp(territory, row.mTerritory, length) == 0)
      return row.mNation;
  return 0;
}

bool cDemoLogo::showsRating(u32 region, s32 nation) {
  if (region == 0) return true;
  return region == 1 && (nation == kNationCanada || nation == kNationUnitedStates);
}

void cDemoLogo::move() {
  // A logo killed elsewhere is forgotten here, and showLogo then counts it as shown.
  if (uOrvLogo* logo = mpLogo.get(); logo && !logo->isAlive()) mpLogo.clear();
  switch (mR0) {
    case 0:
    case 1:
      ++mR0;
      break;
    case 2:
      // Asked only before the rating logo is made; once it is up, mR1 is 1 and the choice stands.
      if (mR1 == 0) {
        const std::string locale = spLocaleSource ? spLocaleSource() : platform::window::getLocaleName();
        if (!showsRating(region(), nationOfLocale(locale.c_str()))) {
          mR0 = 3;
          break;
        }
      }
      if (showLogo(kKindRating, false)) mR0 = 3;
      break;
    case 3:
      if (!showLogo(kKindMaker, false)) break;
      // Decide held as the maker logo ends passes over the partner logos.
      mR0 = isDecideHeld() ? 5 : 4;
      mR2 = 0;
      break;
    case 4:
      if (mR2 >= std::size(kPartnerKinds)) {
        mR0 = 5;
        break;
      }
      if (showLogo(kPartnerKinds[mR2], true)) ++mR2;
      break;
    default:
      // Repeats each frame with the same value until this step is replaced.
      setDemoStep(aDemo::kStepLogoMovie);
      break;
  }
}

bool cDemoLogo::showLogo(s32 kind, bool skippable) {
  if (mR1 == 0) {
    clearTransitions();
    uOrvLogo* logo = uOrvLogo::create();
    logo->mLogoIndex = u32(kind);
    // On refusal the unit is already deleted and the handle stays empty, so the next call moves
    // on.
    if (placeHeld(logo, kLogoLine)) mpLogo = logo;
    mR1 = 1;
    return false;
  }
  uOrvLogo* logo = mpLogo.get();
  bool done = !logo;  // a logo that could not be made counts as shown
  if (logo && skippable && isDecidePressed()) {
    logo->setDraw(false);
    // The black is kept after the logo is killed, until the next logo or the movie step clears the
    // transitions.
    fadeOut(0);
    done = true;
  } else if (logo && logo->mDone == 1) {
    done = true;
  }
  if (!done) return false;
  killHeld(mpLogo);
  mR1 = 0;
  return true;
}

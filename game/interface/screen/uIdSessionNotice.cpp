// The in-game area's session notice: the player's name in green, then the
// notice's message in white, at the side of the screen the main player's
// view takes.
#include "game/interface/screen/uIdSessionNotice.h"

#include <cstring>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdScreens.h"
#include "platform/online/Online.h"

UID_DEFINE_SCREEN(uIdSessionNotice, uIdBase)

namespace {

constexpr s32 kNoticeMessage[uIdSessionNotice::kNoticeNum] = {1882, 1884, 1885, 1883, 1887};
constexpr bool kNoticeNamed[uIdSessionNotice::kNoticeNum] = {true, true, false, true, true};
constexpr s32 kLeftX = 96, kRightX = 1184, kY = 560, kSize = 30, kLayer = 96;
// A dark band behind the line, so it reads over a bright stage.
constexpr uIdBase::Colour kNoticeBand{0, 0, 0, 160};
constexpr s32 kBandMargin = 12, kBandLayer = 97;
constexpr uIdBase::Colour kNoticeWhite{255, 255, 255, 255};
constexpr uIdBase::Colour kNoticeGreen{0, 255, 0, 255};

}  // namespace

s32 uIdSessionNotice::messageOf(s32 notice) {
  return notice >= 1 && notice <= kNoticeNum ? kNoticeMessage[notice - 1] : 0;
}

bool uIdSessionNotice::isNamed(s32 notice) { return notice >= 1 && notice <= kNoticeNum && kNoticeNamed[notice - 1]; }

s32 uIdSessionNotice::shownNotice() {
  const aGame* area = aGame::get();
  const s32 notice = area ? area->mSessionNotice : 0;
  return notice >= 1 && notice <= kNoticeNum ? notice : 0;
}

// The joining or departed player's name, as the session record keeps it: at
// most 31 bytes, bytes from 0x80 up dropped as the menus drop them.
const char* uIdSessionNotice::shownName(char (&out)[32]) {
  out[0] = 0;
  const s32 notice = shownNotice();
  const cGameSys* game = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  if (!isNamed(notice) || !game) return out;
  u32 n = 0;
  for (u32 i = 0; i + 1 < sizeof out && i < sizeof game->mSessionSettings && game->mSessionSettings[i]; ++i)
    if (game->mSessionSettings[i] < 0x80) out[n++] = char(game->mSessionSettings[i]);
  out[n] = 0;
  return out;
}

void uIdSessionNotice::move() {
  const sFps* fps = sFps::get();
  watchLobby(fps ? fps->mDeltaSec : 0.0f);
}

void uIdSessionNotice::watchLobby(f32 seconds) {
  const bool up = online::get().getLobbyState() == online::Online::kLobbySignedIn;
  const cGameSys* game = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  const bool coop = game && game->mOnlineSession;
  if (mbLobbyUp && !up && coop) mLobbyLostTimer = kLobbyLostSeconds;
  mbLobbyUp = up;
  if (!coop) mLobbyLostTimer = 0.0f;
  mLobbyLostTimer = mLobbyLostTimer > seconds ? mLobbyLostTimer - seconds : 0.0f;
}

void uIdSessionNotice::draw(cTrans* context) {
  uIdBase::draw(context);
  const s32 notice = shownNotice();
  // The main player of slot 1 has the right of the screen: the lines end
  // there instead.
  sInfoMan* info = sInfoMan::get();
  const bool right = info && (info->getLiveGameInfo().mProgress.mMainPlayer & 1);
  auto line = [&](const char* name, s32 message, s32 y) {
    const s32 width = getTextWidth(kSize, name) + getMessageWidth(kSize, message, -1);
    const s32 x = right ? kRightX - width : kLeftX;
    drawRect(x - kBandMargin, y - kBandMargin / 2, width + 2 * kBandMargin, kSize + kBandMargin, &kNoticeBand,
             kBandLayer);
    mDirectText = 1;
    if (name[0]) drawText(kSize, x, y, &kNoticeGreen, name, kLayer);
    drawMessage(kSize, x + getTextWidth(kSize, name), y, &kNoticeWhite, message, kLayer, -1);
    mDirectText = 0;
  };
  if (notice) {
    char name[32];
    shownName(name);
    line(name, messageOf(notice), kY);
  }
  // Above the area's notice when both show.
  if (isLobbyLostShown()) line("", kLobbyLostMessage, notice ? kY - kSize - 2 * kBandMargin : kY);
}

// The HUD's partner marker (over a partner who needs help, or an arrow at
// the view's edge toward one off screen) and the versus mode's tags over
// the other players.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdCockpit00Nodes.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/uCameraBase.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "platform/os/Clock.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"

using cockpit::node;

namespace {

constexpr f32 kMarkPi = 3.14159265f;
// Radius of the sphere that viewPoint tests around a marker's point, in world units.
constexpr f32 kMarkMargin = 10.0f;
constexpr f32 kMarkNear = 1000.0f, kMarkFar = 10000.0f;
// Within 30 degrees either side of the camera's heading the partner counts as ahead, and only a
// height difference of 100 or more picks an edge.
constexpr f32 kMarkAhead = kMarkPi / 6.0f, kMarkHigh = 100.0f;
constexpr s32 kMarkNull = node("null_attention01");
constexpr s32 kMarkRing[4] = {node("attention00"), node("attention01"), node("attention02"), node("attention03")};
// By the partner's half state 0-4 (red, green, blue).
constexpr u32 kMarkColour[5] = {0xFF8000, 0x005CFF, 0xFFC000, 0xC00000, 0xC00000};
// Edge groups: top, bottom, right, left. The three-part arrow of states 2-4,
// the single node of the others, the two prompts (control types 0/2, 1/3).
struct MarkEdge {
  s32 mArrow[3];
  s32 mSingle;
  s32 mPrompt[2];
};
// Indexed by MarkEdgeSide, so the rows must stay in that enum's order.
constexpr MarkEdge kMarkEdges[4] = {
    {{node("attention12"), node("attention13"), node("attention14")}, node("attention15"),
     {node("attention22"), node("attention26")}},
    {{node("attention16"), node("attention17"), node("attention18")}, node("attention19"),
     {node("attention23"), node("attention27")}},
    {{node("attention04"), node("attention05"), node("attention06")}, node("attention07"),
     {node("attention20"), node("attention24")}},
    {{node("attention08"), node("attention09"), node("attention10")}, node("attention11"),
     {node("attention21"), node("attention25")}},
};
enum MarkEdgeSide : s32 { kMarkTop, kMarkBottom, kMarkRight, kMarkLeft };
constexpr s32 kMarkTags[4] = {node("tag1p"), node("tag2p"), node("tag3p"), node("tag4p")};
// Indexed by character through markCharacter, not by player slot.
constexpr f32 kMarkTagRaise[4] = {22.5f, 20.0f, 20.0f, 25.0f};
constexpr u32 kMarkTagTeam[2] = {0xFF111EFFu, 0xFFA6B378u}, kMarkTagPlain = 0xFFB40000u;
constexpr f32 kMarkTagNear = 1300.0f, kMarkTagRun = 2200.0f;
constexpr u32 kMarkNameColour = 0xFF00FF00u;
constexpr s32 kMarkNameLayer = 225;
// The marker's own fallback names, centred by character count: the marker
// does not read the message table's character names (which the ring draws).
constexpr const char* kMarkNames[4] = {"Dorin", "Ilva", "Mara", "Halloran"};

// Takes bits 8 to 15 of the class id as the character number. Values of 4 and up become 0, so the
// result can always index the four-entry tables here.
s32 markCharacter(const uPlayer& unit) {
  const u32 c = (unit.getDTI()->getId() >> 8) & 0xFF;
  return c < 4 ? s32(c) : 0;
}

}  // namespace

// Full strength up to 1300 units, then a straight fall to zero at 3500 (1300 + 2200). At 2400 the
// result is 1 - 1100/2200 = 0.5.
f32 uIdCockpit00::tagFade(f32 distance) {
  if (distance <= kMarkTagNear) return 1.0f;
  return std::clamp(1.0f - (distance - kMarkTagNear) / kMarkTagRun, 0.0f, 1.0f);
}

// Triangle wave with a 1.5 second period: 0 ms gives 0, 375 gives 0.5, 750 gives 1 and 1125 gives
// 0.5 again. The remainder is taken on the integer, before the float conversion, so a large clock
// value costs no precision.
f32 uIdCockpit00::leaderPulse(u64 milliseconds) {
  const f32 p = f32(milliseconds % 1500) / 1000.0f;
  const f32 q = p <= 0.75f ? p * 4.0f / 3.0f : 1.0f - (p - 0.75f) * 4.0f / 3.0f;
  return std::clamp(q, 0.0f, 1.0f);
}

// Returns the slot with the single highest score, or -1 on a tie for first or when no score
// counts. Negative scores are skipped. A higher score later on clears an earlier tie: {5, 5, 7,
// -1} gives 2, while {3, 5, 5, -1} gives -1.
s32 uIdCockpit00::leaderOf(const s32 (&scores)[4]) {
  s32 best = -1, top = -1;
  bool tie = false;
  for (s32 i = 0; i < 4; ++i) {
    if (scores[i] < 0) continue;
    if (best < 0 || scores[i] > top) {
      best = i, top = scores[i], tie = false;
    } else if (scores[i] == top) {
      tie = true;
    }
  }
  return tie ? -1 : best;
}

// The tests short-circuit, so a null camera or one that is not a uCameraBase gives false without
// projecting. Use x and y only when the result is true.
bool uIdCockpit00::viewPoint(uCamera* camera, const ZeVector3& p, f32* x, f32* y) const {
  const uCameraBase* base = camera ? camera->castTo<uCameraBase>() : nullptr;
  return base && base->isSphereVisible(ZeSphere(p, kMarkMargin)) && projectAimPoint(camera, p, x, y);
}

// Clears the shown flag first, because drawMarkers relies on it and on the stored position to
// decide whether and where to draw the name.
void uIdCockpit00::composeMarkers() {
  mPartnerMarkerShown = 0;
  sNoxCamera* cameras = sNoxCamera::get();
  uCamera* camera = cameras && mViewIndex >= 0 ? cameras->getViewportCamera(u32(mViewIndex)) : nullptr;
  uPlayer* player = mpPlayer.get();
  uPlayer* partner = mpPartner.get();
  const bool players = cockpit::isPlayer(player) && cockpit::isPlayer(partner);
  if (mPartnerNeedsHelp && players) {
    ZeVector3 point;
    if (partner->mbMarkerPos)
      point = partner->mMarkerPos;
    else
      partner->getJointPos(&point, 2, 0.0f);
    // The clamp keeps the half state inside the five entries of kMarkColour.
    const s32 state = std::clamp(mHalfState[1], 0, 4);
    const u32 colour = kMarkColour[state];
    f32 x = 0, y = 0;
    if (viewPoint(camera, point, &x, &y)) {
      // The marker shrinks with the distance between the two players, not from the camera: 2500
      // units gives 1000/2500 = 0.4 of the HUD scale. The lower clamp also keeps the division away
      // from zero.
      const f32 d = std::clamp((player->mPos - partner->mPos).length(), kMarkNear, kMarkFar);
      placeNode(kMarkNull, x, y, kMarkNear / d * mHudScale);
      setNodeDisp(kMarkNull, true);
      for (s32 n : kMarkRing) {
        showNodeAt(n, mLoop[0]);
        setNodeColor(n, colour);
      }
      mPartnerMarkerShown = 1;
      mPartnerMarkerPos[0] = x, mPartnerMarkerPos[1] = y;
    } else {
      // Off screen: the edge toward the partner, by the camera's heading.
      const ZeVector3 to = partner->mPos - player->mPos;
      // A missing camera also lands in this branch, since viewPoint fails without one, so a fixed
      // +Z heading stands in.
      const ZeVector3 look = camera ? camera->mTargetPos - camera->mCameraPos : ZeVector3(0, 0, 1);
      // Both headings are measured in the x-z plane. Looking along +Z (90 degrees) with the
      // partner toward +X (0 degrees) gives -90, the left edge. Wrapping matters where headings
      // cross the half turn: 170 against -170 is a 20 degree gap, not 340.
      const f32 angle = cSub::wrapAngle(std::atan2(to.z, to.x) - std::atan2(look.z, look.x));
      // Stays -1, with no arrow or prompt, when the partner is ahead and less than 100 units
      // higher or lower.
      s32 edge = -1;
      if (std::fabs(angle) < kMarkAhead) {
        if (to.y >= kMarkHigh) edge = kMarkTop;
        if (to.y <= -kMarkHigh) edge = kMarkBottom;
      } else {
        edge = angle > 0 ? kMarkRight : kMarkLeft;
      }
      if (edge >= 0) {
        const MarkEdge& g = kMarkEdges[edge];
        if (state >= 2) {
          for (s32 n : g.mArrow) {
            showNodeAt(n, mLoop[2]);
            setNodeColor(n, colour);
          }
        } else {
          showNodeAt(g.mSingle, mLoop[1]);
          setNodeColor(g.mSingle, colour);
        }
        const sNoxPad* pads = sNoxPad::get();
        const bool pad = pads && pads->getInputKind() == sNoxPad::kInputPad;
        if (pad && player->mPartnerLocate == 0 && player->mPromptByte == 1) {
          const cGameSys* game = cockpit::gameSys();
          const s32 type = game ? game->getControlType(mPlayerSlot) : 0;
          showNodeAt(g.mPrompt[type == 1 || type == 3 ? 1 : 0], mLoop[3]);
        }
      }
    }
  }

  // Versus tags over every other player.
  const cGameSys* game = cockpit::gameSys();
  const sPlayer* all = sPlayer::get();
  // Must come after the partner marker, which is composed in every mode.
  if (!game || !all || cockpit::gameMode() != cGameSys::kModeVersus) return;
  s32 scores[4];
  // The local player's score is included, so when the local player leads no tag pulses.
  for (s32 i = 0; i < 4; ++i) scores[i] = game->mMatchEntry[i].mScore;
  const s32 leader = leaderOf(scores);
  const bool pulse = game->mPlayKind == 0 || game->mPlayKind == 1;
  for (s32 slot = 0; slot < 4; ++slot) {
    uPlayer* other = all->getPlayer(slot);
    if (slot == game->mLocalSlot || !cockpit::isPlayer(other)) continue;
    ZeVector3 point;
    other->getJointPos(&point, 4, 0.0f);
    point.y += kMarkTagRaise[markCharacter(*other)];
    f32 x = 0, y = 0;
    if (!viewPoint(camera, point, &x, &y)) continue;
    u32 colour = game->isVersusTeam() ? kMarkTagTeam[game->getTeamOf(slot) == 0 ? 0 : 1] : kMarkTagPlain;
    if (pulse && slot == leader) {
      const f32 q = leaderPulse(os::clock().now() / 1000000u);
      // Red stays at 254 while green and blue swing up to 183 and 153; q = 0.5 gives 0xFFFE5B4C.
      colour = 0xFF000000u | 254u << 16 | u32(183.0f * q) << 8 | u32(153.0f * q);
    }
    const f32 d = camera ? (point - camera->mCameraPos).length() : 0.0f;
    const f32 k = tagFade(d);
    // Distance never hides a tag completely: alpha falls from 255 to a quarter, 63.75, at 3500
    // units and beyond, while the scale below goes from 1.2 to 1.0.
    const f32 alpha = f32(colour >> 24) * (1.0f - (1.0f - k) * 0.75f);
    const s32 tag = kMarkTags[slot];
    placeNode(tag, x, y, 1.0f + 0.2f * k);
    setNodeColorAlpha(tag, colour & 0xFFFFFF, alpha);
    setNodeDisp(tag, true);
  }
}

// The partner's name under the marker when online names are on: the member
// record's gamer name, else the character's.
void uIdCockpit00::drawMarkers(cTrans* context) {
  const cGameSys* game = cockpit::gameSys();
  const uPlayer* partner = mpPartner.get();
  sMessage* messages = sMessage::get();
  const cNoxMainState* main = cNoxMainState::get();
  // Depends on composeMarkers having run first. The flag is set only for the on-screen marker, so
  // the edge arrow gets no name.
  if (!mPartnerMarkerShown || !game || !main || !main->mbOnlineNames || !messages || !cockpit::isPlayer(partner))
    return;
  // Zero-filled, and the loop copies at most kNameBytes - 1 characters, so the text is always
  // terminated.
  char name[cGameSys::kNameBytes + 1] = {};
  const u8* record = game->mMemberRecord[partner->mPlayerNo & 3];
  u32 n = 0;
  // Bytes of 0x80 or more draw nothing.
  for (u32 i = 0; i < cGameSys::kNameBytes - 1 && record[i]; ++i)
    if (record[i] < 0x80) name[n++] = char(record[i]);
  // An empty record, or one holding only bytes of 0x80 and up, leaves n at 0 and selects the
  // fallback name.
  const char* text = n ? name : kMarkNames[markCharacter(*partner)];
  const f32 glyph = mViewNo == 0 ? 28.0f : 20.0f;
  // Every character counts as one glyph wide: "Mara" at 28 starts 4 * 28 / 2 = 56 left of the
  // marker.
  const f32 x = mPartnerMarkerPos[0] - f32(std::strlen(text)) * glyph / 2.0f;
  messages->drawTextParamTo(context, this, 0, text, x, mPartnerMarkerPos[1], 0, kMarkNameColour, glyph, glyph,
                            u8(mViewIndex * 16 + mViewNo), -1.0f, -1.0f, kMarkNameLayer);
}

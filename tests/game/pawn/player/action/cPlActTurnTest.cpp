// The turns on the spot on a player playing the demo's motions on foot: the
// yaw follows the turn motion's root, a quarter turn per cycle, each way; a
// left-handed player's turn to the positive yaw plays 0x0a, the same list's
// turn the other way, mirrored, and so still turns that way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlActLocomotion.h"
#include "game/view/pad/sNoxPad.h"
#include "input/sMouse.h"
#include "resource/sResource.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

constexpr f32 kTurnDt = 1.0f / 30.0f;

class tTurner : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tTurner)
};
ZE_DTI_DEFINE(tTurner, playerrig::tPlayer, 0, 0x010000f7u)

TEST(PlayerTurnOnTheSpot, YawFollowsTheTurnMotionEachWay) {
  struct Case {
    bool mbLeftHanded;
    s32 mAction;  // 7 to the positive yaw, 8 to the negative
    f32 mRate;    // the control state's walk speed factor
    f32 mSign;
  } cases[] = {
      {false, 7, 1.0f, 1.0f}, {false, 8, 1.0f, -1.0f}, {true, 7, 1.0f, 1.0f}, {true, 8, 1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mbLeftHanded << " " << c.mAction << " " << c.mRate);
    playerrig::PlayerWorld world;
    sFps::get()->mDeltaSec = kTurnDt;
    // Every motion list of the rig holds the motions on foot.
    const std::filesystem::path folder =
        std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / playerrig::kSetFolder;
    const std::vector<u8> foot = motionWriter::buildLmt(playerBuild::footMotionList(c.mbLeftHanded));
    for (u32 bank = 0; bank < playerBuild::kBankNum; ++bank) {
      std::ofstream out(folder / playerBuild::motionFile(bank), std::ios::binary);
      out.write(reinterpret_cast<const char*>(foot.data()), std::streamsize(foot.size()));
    }
    tTurner* player = world.create<tTurner>(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    player->mHandType = c.mbLeftHanded ? 1 : 0;
    player->mCtlWalkSpeedFactor = c.mRate;
    player->setAngle({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(player->requestAction(c.mAction, uPawn::kNetFlagLocal));
    player->stepAction();
    player->updateMotion();  // the blend's first frame binds the motion
    const f32 start = player->getAngle().y;
    const ZeVector3 at = player->mPos;
    constexpr u32 kFrames = 20;
    for (u32 f = 0; f < kFrames; ++f) {
      player->stepAction();
      player->updateMotion();
    }
    const f32 turned = player->getAngle().y - start;
    // A quarter turn per 30-frame cycle at the full rate; the blend in eats a little.
    const f32 full = playerBuild::kTurnPerCycle * std::fabs(c.mRate) * f32(kFrames) / f32(playerBuild::kMotionFrames);
    EXPECT_GT(turned * c.mSign, 0.5f * full);
    EXPECT_LT(turned * c.mSign, full + 1e-3f);
    EXPECT_NEAR(player->mPos.x, at.x, 1e-2f);
    EXPECT_NEAR(player->mPos.z, at.z, 1e-2f);
    EXPECT_EQ(player->mActionNo, c.mAction);
  }
}

// Which motions a player plays mirrored: a left-handed one his motions on
// foot (bank 5, 0x00-0x0d), through the play operations that mirror, and
// nothing else; a right-handed one none.
TEST(PlayerTurnOnTheSpot, ALeftHandedPlayerMirrorsHisMotionsOnFootOnly) {
  playerrig::PlayerWorld world;
  const std::filesystem::path folder =
      std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / playerrig::kSetFolder;
  const std::vector<u8> foot = motionWriter::buildLmt(playerBuild::footMotionList(true));
  for (u32 bank = 0; bank < playerBuild::kBankNum; ++bank) {
    std::ofstream out(folder / playerBuild::motionFile(bank), std::ios::binary);
    out.write(reinterpret_cast<const char*>(foot.data()), std::streamsize(foot.size()));
  }
  tTurner* player = world.create<tTurner>(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  constexpr u32 kMirror = 0x100;
  struct Case {
    u8 mHand;
    u32 mMotion;
    bool mbMirroring;  // played through an operation that mirrors
    u32 mAttr;         // asked for
    bool mbMirrored;   // played mirrored
  } cases[] = {
      {1, 0x509, true, 0, true},       {1, 0x50a, true, 0, true},        {1, 0x500, true, 0, true},
      {1, 0x50d, true, 0, true},       {1, 0x50d, true, kMirror, false},  // an asked-for mirror turns back
      {1, 0x50e, true, 0, false},      {1, 0x519, true, 0, false},        // past the motions on foot: his own
      {1, 0x109, true, 0, false},      {1, 0x509, false, 0, false},       // another bank; a play that never mirrors
      {0, 0x509, true, 0, false},      {0, 0x50d, true, kMirror, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hand " << +c.mHand << " motion " << std::hex << c.mMotion);
    player->mHandType = c.mHand;
    if (c.mbMirroring)
      player->playLayerMotion(1, c.mMotion, 0.0f, 0.0f, 1.0f, c.mAttr);
    else
      player->playLayerMotionOpt1(1, c.mMotion, 0.0f, 0.0f, 1.0f, c.mAttr);
    EXPECT_EQ((player->mMotion[1].mAttr & kMirror) != 0, c.mbMirrored);
  }
}

}  // namespace

// ---- Whole frames of a keyboard-and-mouse player

namespace {
namespace turnframes {

constexpr f32 kPi = 3.14159265f;
// The turn motion's quarter turn per 30-frame cycle, played at two motion
// frames per 1/30 s: half a turn per second at speed 1.
constexpr f32 kTurnRate = playerBuild::kTurnPerCycle * 2.0f * 30.0f / f32(playerBuild::kMotionFrames);
// The game's action keys held here: strafe or turn left and right, turn
// about, and the mouse style's turn keys (each on key id 31 + its number).
constexpr s32 kKeyLeft = 2, kKeyRight = 3, kKeyTurn180 = 6, kKeyTurnL = 9, kKeyTurnR = 10;

// A player of slot 0 on the demo's motions on foot, driven whole frames at a
// time: the frame clock, the control unit's step with the keys and the mouse
// it is given, and the player's passes. It keeps the yaw turned, unwrapped.
class TurnFrames {
public:
  explicit TurnFrames(s32 keyboardStyle) {
    const std::filesystem::path folder =
        std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / playerrig::kSetFolder;
    const std::vector<u8> foot = motionWriter::buildLmt(playerBuild::footMotionList(false));
    for (u32 bank = 0; bank < playerBuild::kBankNum; ++bank) {
      std::ofstream out(folder / playerBuild::motionFile(bank), std::ios::binary);
      out.write(reinterpret_cast<const char*>(foot.data()), std::streamsize(foot.size()));
    }
    sNoxPad* pads = sNoxPad::get();
    pads->mInputKind = sNoxPad::kInputKeyboardMouse;
    sInfoMan* info = sInfoMan::get();
    cSystemInfo::Live& live = info->getLiveSystemInfo().mLive;
    for (s32& key : live.mKey) key = 0;
    live.mWordD = keyboardStyle;
    live.mMouseLevel = 9;  // a pixel of mouse move is a thousandth of the mouse power
    for (s32 key : {kKeyLeft, kKeyRight, kKeyTurn180, kKeyTurnL, kKeyTurnR}) info->setOption(key, keyId(key));
    mApp.mbActive = true;  // the mouse is read in an active window only
    cNoxMainState::get()->updateWindowState();
    mpPlayer = mWorld.create<tTurner>(0, uPlayer::kControlPad);
    // A gun in hand: with none the control asks for a weapon change first.
    const u8 levels[cItem::kLevelNum] = {};
    if (cItem* gun = mpPlayer ? mpPlayer->mItemManager.addItem(0x101, 5, 10, 0, 0, 0, levels, nullptr, -1, nullptr)
                              : nullptr)
      mpPlayer->mItemManager.equip(s32(gun->SlotNo));
    // The control unit's set-up frames and the start's wait.
    for (u32 f = 0; f < 4; ++f) frame(1.0f / 30.0f);
    mTurned = 0.0f;
  }
  ~TurnFrames() {
    for (s32 key : {kKeyLeft, kKeyRight, kKeyTurn180, kKeyTurnL, kKeyTurnR}) hold(key, false);
  }
  TurnFrames(const TurnFrames&) = delete;
  TurnFrames& operator=(const TurnFrames&) = delete;

  static s32 keyId(s32 key) { return 31 + key; }
  void hold(s32 key, bool on, bool pressed = false) {
    sNoxPad* pads = sNoxPad::get();
    const s32 vk = sNoxPad::keyIdToVirtualKey(keyId(key));
    pads->setKeyHeld(vk, on);
    pads->setKeyPressed(vk, on && pressed);
  }
  // The mouse's move over the coming frame, in screen pixels.
  void mouse(s32 dx) { sMouse::get()->mDx = dx; }

  // One frame of the given seconds through the game's passes.
  void frame(f32 seconds) {
    sMain::get()->mDeltaTime = seconds * 30.0f;
    sFps::get()->move();
    sUnit* units = sUnit::get();
    units->move();
    units->moveAfter();
    units->moveLast();
    sMouse::get()->mDx = 0;
    const f32 yaw = mpPlayer->getAngle().y;
    f32 step = yaw - mLastYaw;
    while (step > kPi) step -= 2.0f * kPi;
    while (step < -kPi) step += 2.0f * kPi;
    mTurned += step;
    mLastYaw = yaw;
  }
  // Frames of the pattern's lengths (milliseconds) in turn until the time
  // has passed; the last frame is whole, so the time may be overrun by it.
  f32 run(const std::vector<u32>& pattern, u32 ms) {
    u32 done = 0;
    for (size_t i = 0; done < ms; ++i) {
      const u32 length = pattern[i % pattern.size()];
      frame(f32(length) / 1000.0f);
      done += length;
    }
    return f32(done) / 1000.0f;
  }

  uPlayer* player() const { return mpPlayer; }
  f32 turned() const { return mTurned; }

private:
  playerrig::PlayerWorld mWorld;
  sApp mApp;
  tTurner* mpPlayer = nullptr;
  f32 mTurned = 0.0f, mLastYaw = 0.0f;
};

struct FramePattern {
  const char* mName;
  std::vector<u32> mMs;
};
const FramePattern kPatterns[] = {
    {"16 ms", {16}}, {"100 ms", {100}}, {"150 ms", {150}}, {"mixed", {100, 16, 150, 50, 34}},
};

// Held A or D (the keyboard style that turns a standing player): the yaw
// turned while the key was held is the turn's rate over the time the
// frames covered, whatever their lengths; a tap turns as far as its length
// asks, however few frames saw it.
TEST(PlayerTurnFrames, AHeldTurnKeyTurnsByTheTimeItWasHeld) {
  struct Hold {
    s32 mKey;
    u32 mMs;
    f32 mSign;
  } holds[] = {{kKeyLeft, 1200, 1.0f}, {kKeyRight, 1200, -1.0f}, {kKeyLeft, 300, 1.0f}, {kKeyRight, 150, -1.0f}};
  for (const Hold& h : holds) {
    for (const FramePattern& p : kPatterns) {
      SCOPED_TRACE(testing::Message() << "key " << h.mKey << " held " << h.mMs << " ms, frames " << p.mName);
      TurnFrames frames(1);
      ASSERT_NE(frames.player(), nullptr);
      frames.hold(h.mKey, true);
      const f32 held = frames.run(p.mMs, h.mMs);
      frames.hold(h.mKey, false);
      frames.run(p.mMs, 500);
      EXPECT_NEAR(frames.turned() * h.mSign, kTurnRate * held, 0.03f);
      EXPECT_EQ(frames.player()->mActionNo, 0);
    }
  }
}

// The mouse style (keyboard control style 0): a mouse move sets the yaw the
// player should face, and the turn on the spot brings him there, within the
// 5 degrees it stops at, whatever the frame lengths. The turn keys of that
// style push the camera stick as well as the asked yaw: he turns at least as
// far as they ask, and stands once they are let go.
TEST(PlayerTurnFrames, TheMouseStyleTurnEndsAtTheAskedYaw) {
  constexpr f32 kStopWindow = 0.0873f;
  struct Ask {
    const char* mName;
    s32 mDx;   // one frame's mouse move, pixels
    s32 mKey;  // or a turn key held for mMs
    u32 mMs;
    f32 mYaw;  // the yaw asked for
  } asks[] = {
      {"mouse left", -200, -1, 0, 1.0f},
      {"mouse right", 120, -1, 0, -0.6f},
      {"key left", 0, kKeyTurnL, 600, 1.2f},
      {"key right", 0, kKeyTurnR, 300, -0.6f},
  };
  for (const Ask& a : asks) {
    for (const FramePattern& p : kPatterns) {
      SCOPED_TRACE(testing::Message() << a.mName << ", frames " << p.mName);
      TurnFrames frames(0);
      ASSERT_NE(frames.player(), nullptr);
      if (a.mKey >= 0) {
        frames.hold(a.mKey, true);
        frames.run(p.mMs, a.mMs);
        frames.hold(a.mKey, false);
      } else {
        frames.mouse(a.mDx);
        frames.frame(f32(p.mMs[0]) / 1000.0f);
      }
      frames.run(p.mMs, 1500);
      if (a.mKey >= 0)
        EXPECT_GE(frames.turned() * (a.mYaw > 0 ? 1.0f : -1.0f), std::fabs(a.mYaw) - kStopWindow);
      else
        EXPECT_NEAR(frames.turned(), a.mYaw, kStopWindow + 0.01f);
      const f32 standing = frames.turned();
      frames.run(p.mMs, 300);
      EXPECT_EQ(frames.turned(), standing);
      EXPECT_EQ(frames.player()->mbTurning, 0);
      EXPECT_EQ(frames.player()->mActionNo, 0);
    }
  }
}

// C turns the player about: the turn motion played once, to its last frame,
// whatever the frame lengths.
TEST(PlayerTurnFrames, TheTurnAboutTurnsTheWholeMotion) {
  const f32 about = 2.0f * playerBuild::kTurnPerCycle * f32(playerBuild::kTurnAboutFrames - 1) /
                    f32(playerBuild::kTurnAboutFrames);
  for (const FramePattern& p : kPatterns) {
    SCOPED_TRACE(p.mName);
    TurnFrames frames(1);
    ASSERT_NE(frames.player(), nullptr);
    frames.hold(kKeyTurn180, true, true);
    frames.frame(f32(p.mMs[0]) / 1000.0f);
    frames.hold(kKeyTurn180, false);
    frames.run(p.mMs, 1500);
    EXPECT_NEAR(std::fabs(frames.turned()), about, 0.03f);
    EXPECT_EQ(frames.player()->mActionNo, 0);
  }
}

}  // namespace turnframes
}  // namespace

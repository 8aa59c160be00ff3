// The set pieces' test world: the whole main system of the in-game area's
// tests with the co-op layer (a session opened on demand sends into the
// tests' log), pieces of the object manager made without their files,
// players of the plain class in slots 0-3, the frame's delta injected, and
// one ordered journal of what the pieces do that a player or a peer meets:
// the actions of every unit made here and of the players, the prompts those
// units offer, the watched effect lists, game flags and progress, and the
// object messages sent (3 request, 4 judged, 5 word, 9 event). A case is
// rows of (frame, stimulus) played for a number of frames and the journal's
// slice it expects. Entries read "<who> action <n>" ("event" for an event
// action), "<who> prompt <check word> kind <k> for <player>" (and "... gone"),
// "effect <name> <playing>", "flag <n> on|off", "progress <n>" and "sent
// object <type>"; each keeps the frame it was seen in.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace setpiece {

class Fixture : public cooptest::CoopModelWorld {
protected:
  static constexpr f32 kFrameSeconds = 1.0f / 30.0f;
  static constexpr u32 kRandomSeed = 0x5e7;

  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps::get()->mDeltaSec = kFrameSeconds;
    sObjModel::get()->mbActive = 1;
    ZeRandom::seed(kRandomSeed);
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        p->clearActions();
        p->setMotionList(nullptr, 15);
      }
    for (uObjModel* unit : mUnits) {
      for (u32 i = 0; i < uModel::kMotionListMax; ++i) unit->setMotionList(nullptr, i);
      unit->clearActions();
      unit->mHit.clear();
      unit->kill();
    }
    mUnits.clear();
    releaseFiles();
    CoopModelWorld::TearDown();
  }
  // A case's own resources, given back once no unit holds them.
  virtual void releaseFiles() {}

  // A unit of the object manager (with a work id), active at the place and
  // yaw, its init run; the journal names it `name` (its class's by default).
  template <class T> T& make(const ZeVector3& at, f32 yaw = 0.0f, const char* name = nullptr) {
    sObjModel* objects = sObjModel::get();
    T* unit = static_cast<T*>(objects->create(&T::DTI, sObjModel::kMoveLine, true, 1));
    EXPECT_NE(unit, nullptr);
    objects->update();
    unit->mPos = at;
    unit->setAngleY(yaw);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    unit->init();
    unit->setState(cUnit::kStateActive);
    mUnits.push_back(unit);
    mNames[unit] = name ? name : T::DTI.getName();
    mActions[unit] = -1;
    return *unit;
  }
  // A hit shape of the unit: a sphere (radius, centre) or a box (min, max).
  static cHit::Node* addSphere(uPawn& unit, const ZeVector3& centre, f32 radius,
                               s32 type = cHit::Node::kTypeDamage) {
    cHit::Node* node = addNode(unit, type, cNoxTree::kShapeSphere);
    if (!node) return nullptr;
    node->setOffset(0, centre);
    node->setShapeFromPoints(radius, &centre, nullptr);
    node->mRadius = node->mRadiusBase = radius;
    return node;
  }
  static cHit::Node* addBox(uPawn& unit, const ZeVector3& lo, const ZeVector3& hi,
                            s32 type = cHit::Node::kTypeDamage) {
    cHit::Node* node = addNode(unit, type, cNoxTree::kShapeBox);
    if (!node) return nullptr;
    node->setOffset(0, lo);
    node->setOffset(1, hi);
    node->setShapeFromPoints(0.0f, &lo, &hi);
    return node;
  }
  static cHit::Node* addNode(uPawn& unit, s32 type, u32 shape) {
    if (!unit.mHit.mppNode) unit.mHit.setup(&unit, 8, true);
    cHit::Node* node = unit.mHit.addNode(type, shape);
    if (node) {
      node->mEntry = true;
      node->mpHit = &unit.mHit;
    }
    return node;
  }
  // The player of a slot (made on first use: the plain class, a local pad
  // player, full life) at a place.
  uPlayer* player(s32 slot, const ZeVector3& at = ZeVector3(1200, 0, 300)) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = at;
    char name[16];
    std::snprintf(name, sizeof name, "player%d", slot);
    mNames[p] = name;
    if (!mActions.count(p)) mActions[p] = -1;
    return p;
  }

  // One frame of every unit made here: the players' actions and motions,
  // the objects' steps and updates, then the hit passes, as the unit
  // manager's passes run them; then the journal looks at what changed.
  void frame() {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
        // A plain player has no skeleton to run its motions on: with
        // mbMotionsPlayOut each one is over in the frame after it starts.
        if (mbMotionsPlayOut) p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->stepAction();
      }
    for (uObjModel* unit : mUnits)
      if (unit->getState() == cUnit::kStateActive) unit->move();
    for (uObjModel* unit : mUnits)
      if (unit->getState() == cUnit::kStateActive) unit->moveAfter();
    ++mFrame;
    observe();
  }

  // ---- The journal.
  struct Row {
    u32 mFrame;
    std::function<void()> mStimulus;
  };
  // Plays `frames` frames; each row's stimulus runs just before its frame
  // (frame numbers count from the fixture's first frame, 1 on).
  void play(std::initializer_list<Row> rows, u32 frames) {
    const u32 last = mFrame + frames;
    while (mFrame < last) {
      for (const Row& row : rows)
        if (row.mFrame == mFrame + 1 && row.mStimulus) row.mStimulus();
      frame();
    }
  }
  // The journal watches an effect list (how many of it play), a game flag.
  void watchEffect(const sNoxEffect::EffectKey& key, const char* name) { mEffects.push_back({key, name, 0}); }
  void watchFlag(u32 flag) { mFlags.push_back({flag, false}); }
  // The entries whose text holds `part`, frames dropped: the order of what
  // happened, without the frame it happened in.
  std::vector<std::string> journal(const char* part = "") const {
    std::vector<std::string> out;
    for (const Entry& e : mJournal)
      if (e.mText.find(part) != std::string::npos) out.push_back(e.mText);
    return out;
  }
  // The frame of the first entry equal to `text`, 0 when there is none.
  u32 frameOf(const std::string& text) const {
    for (const Entry& e : mJournal)
      if (e.mText == text) return e.mFrame;
    return 0;
  }
  std::string dump() const {
    std::string out;
    for (const Entry& e : mJournal) out += std::to_string(e.mFrame) + " " + e.mText + "\n";
    return out;
  }
  void clearJournal() { mJournal.clear(); }

  std::vector<uObjModel*> mUnits;
  bool mbMotionsPlayOut = false;
  u32 mFrame = 0;

private:
  struct Entry {
    u32 mFrame;
    std::string mText;
  };
  struct WatchedEffect {
    sNoxEffect::EffectKey mKey;
    std::string mName;
    size_t mCount;
  };
  struct WatchedFlag {
    u32 mFlag;
    bool mbOn;
  };
  struct PromptKey {
    const cUnit* mpOwner;
    s32 mPlayer, mKind, mCheckCode;
    bool operator<(const PromptKey& o) const {
      if (mpOwner != o.mpOwner) return mpOwner < o.mpOwner;
      if (mPlayer != o.mPlayer) return mPlayer < o.mPlayer;
      if (mKind != o.mKind) return mKind < o.mKind;
      return mCheckCode < o.mCheckCode;
    }
  };

  void note(const std::string& text) { mJournal.push_back({mFrame, text}); }
  std::string nameOf(const cUnit* unit) const {
    auto it = mNames.find(unit);
    return it != mNames.end() ? it->second : "unit";
  }
  static std::string hex(u32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
  }
  std::string promptText(const PromptKey& key) const {
    return nameOf(key.mpOwner) + " prompt " + hex(u32(key.mCheckCode)) + " kind " + std::to_string(key.mKind) +
           " for " + std::to_string(key.mPlayer);
  }
  void observe() {
    for (auto& [unit, last] : mActions) {
      const auto* pawn = static_cast<const uPawn*>(unit);
      if (pawn->mActionNo != last)
        note(nameOf(unit) + " action " +
             (pawn->mActionNo == uPawn::kEventAction ? std::string("event") : std::to_string(pawn->mActionNo)));
      last = pawn->mActionNo;
    }
    std::map<PromptKey, bool> shown;
    if (sActionButton* buttons = sActionButton::get())
      for (u32 n = 0; n < buttons->getRequestCount(); ++n) {
        const cActionButton* b = buttons->getRequest(n);
        const cUnit* owner = b ? b->mOwner.get() : nullptr;
        if (!owner || !mNames.count(owner) || !b->mEnable) continue;
        shown[{owner, b->mPlayer, b->mKindNo, b->mCheckCode}] = true;
      }
    for (const auto& [key, on] : shown)
      if (!mPrompts.count(key))
        note(promptText(key));
    for (const auto& [key, on] : mPrompts)
      if (!shown.count(key)) note(promptText(key) + " gone");
    mPrompts = shown;
    for (WatchedEffect& e : mEffects) {
      const size_t count = effecttest::listedOf(e.mKey).size();
      if (count != e.mCount) note("effect " + e.mName + " " + std::to_string(count));
      e.mCount = count;
    }
    if (cNoxMainState* nox = cNoxMainState::get())
      for (WatchedFlag& f : mFlags) {
        const bool on = nox->checkGameFlag(f.mFlag);
        if (on != f.mbOn) note("flag " + std::to_string(f.mFlag) + (on ? " on" : " off"));
        f.mbOn = on;
      }
    const s32 progress = sInfoMan::get() ? sInfoMan::get()->getLiveGameInfo().mProgress.mProgress : 0;
    if (progress != mProgress && mbProgressSeen) note("progress " + std::to_string(progress));
    mProgress = progress;
    mbProgressSeen = true;
    const nettest::RecordingSessionManager& log = nettest::sentLog();
    if (log.num() < mSeenSent) mSeenSent = 0;  // the log was cleared
    for (; mSeenSent < log.num(); ++mSeenSent) {
      const nettest::SentRecord* r = log.get(mSeenSent);
      if (r && cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType))
        note("sent object " + std::to_string(r->mType));
    }
  }

  std::vector<Entry> mJournal;
  std::map<const cUnit*, std::string> mNames;
  std::map<const cUnit*, s32> mActions;
  std::map<PromptKey, bool> mPrompts;
  std::vector<WatchedEffect> mEffects;
  std::vector<WatchedFlag> mFlags;
  s32 mProgress = 0;
  bool mbProgressSeen = false;
  u32 mSeenSent = 0;
};

}  // namespace setpiece

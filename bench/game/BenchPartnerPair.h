// The partner benchmarks' two players: a pad leader in slot 0 and its
// computer partner in slot 1, linked, live, the partner with its control
// unit, stage helper and think (its leader set). Null without them.
#pragma once

#include "bench/game/BenchPlainPlayer.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlIntel.h"

inline cPlIntelNpcThink* makeBenchPartnerPair(uPlayer*& leader, uPlayer*& owner) {
  leader = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 0);
  owner = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 1);
  if (!leader || !owner) return nullptr;
  leader->mControlKind = uPlayer::kControlPad;
  owner->mControlKind = uPlayer::kControlComputer;
  for (uPlayer* p : {leader, owner}) p->setState(cUnit::kStateActive);
  owner->mpPartner[1] = leader;
  leader->mpPartner[1] = owner;
  uPlIntel* intel = uPlIntel::create(owner);
  if (!intel) return nullptr;
  owner->mpPlIntel = intel;
  auto* think = new cPlIntelNpcThink;
  intel->mpNpcThink = think;
  intel->mpNpcStage = new cPlIntelNpcStage;
  think->init(owner, intel, &intel->mPadEx);
  think->mpLeader = leader;
  return think;
}

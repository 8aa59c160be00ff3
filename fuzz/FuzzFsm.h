// Shared part of the state-machine fuzz targets: an accepted resource fills a
// machine, which resolves against a registry and runs a few steps on an agent
// owned by the resource itself; copied back, it saves as binary, loads again
// and fills a machine of as many states.
#pragma once

#include <memory>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "fuzz/FuzzResource.h"
#include "game/ai/fsm/cAIFSMAgent.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "game/ai/sAI.h"

namespace fuzz {

inline void exerciseFsm(rAIFSM& resource) {
  static sAI* ai = [] {
    auto* system = new sAI;
    system->registerModule(&cAIFSMManager::DTI, cAIFSMManager::kLabel);
    cAIFSMManager* registry = system->findFSMManager(nullptr);
    for (const char* name : {"Sound", "Light", "Move"}) registry->registerAction(name, &rAIFSM::DTI, nullptr, nullptr, nullptr);
    registry->registerOwner(registry);
    return system;
  }();
  (void)ai;
  cAIFSM machine;
  if (!resource.setupFsm(&machine, true)) return;
  machine.resolve();
  cAIFSMAgent agent;
  agent.mpOwner = &resource;
  if (!agent.setMachine(&machine)) __builtin_trap();  // a document cannot nest that deep
  agent.reset();
  for (u32 i = 0; i < 4; ++i) agent.step();
  rAIFSMXml back;
  if (!back.copyFrom(&machine)) __builtin_trap();
  ZeMemoryStream binary;
  if (!back.saveNative(&binary)) __builtin_trap();
  rAIFSM again;
  if (!loadInput(again, binary.getBuffer(), binary.tell())) __builtin_trap();
  cAIFSM copy;
  if (!again.setupFsm(&copy, true) || copy.getStateNum() != machine.getStateNum() ||
      copy.getDepth() != machine.getDepth())
    __builtin_trap();
}

}  // namespace fuzz

// A unit that gives the thread that first moves it its own kit memory: a
// thread memory over a stack area from the "Unit" heap. It exists only when
// loaded data names its class; it waits (routine 0) until it moves.
#pragma once

#include <memory>

#include "core/unit/cUnit.h"

namespace phys {
class ThreadMemory;
}

class uHavokJob : public cUnit {
  ZE_DTI_DECLARE(uHavokJob)
public:
  static constexpr u32 kStackSize = 0x80000;
  static constexpr u32 kStackAlignment = 32;
  enum Routine : u32 { kPending = 0, kReady = 1 };

  uHavokJob() = default;
  ~uHavokJob() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;

  // Shared with the moving thread, whose kit memory it stays until that
  // thread ends; the stack area is the unit's and goes with it.
  std::shared_ptr<phys::ThreadMemory> mpThreadMemory;
  void* mpStack = nullptr;
};

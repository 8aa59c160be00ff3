// The AI system's modules: the named objects `sAI` holds and finds by class and
// name (names compare without regard to letter case).
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeObject.h"

class cAIModule : public ZeObject {
  ZE_DTI_DECLARE(cAIModule)
public:
  static constexpr u32 kNameBytes = 32;  // the fixed name stores of the position objects
  explicit cAIModule(const char* name = nullptr);
  ~cAIModule() override = default;
  void setName(const char* name) { mModuleName = name; }
  const char* getName() const { return mModuleName.getText(); }
  // The AI system's clean-up and per-frame passes; nothing in the base.
  virtual void cleanup() {}
  virtual void move() {}

  // AI modules live in the "Unit" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  ZeString mModuleName;
  // The AI system's list runs through its modules.
  cAIModule* mpNextModule = nullptr;
  cAIModule* mpPrevModule = nullptr;
};

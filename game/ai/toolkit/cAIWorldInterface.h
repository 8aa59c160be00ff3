// The AI world interface: a fixed list of modules, each exchanging one value
// (a packet) between the game world and AI code, in the input or the output
// role. Modules come in through the property list (documents, debug tools).
#pragma once

#include "game/ai/toolkit/cAIPacket.h"

class ZeDTI;

class cAIWorldInterfaceModule : public ZeObject {
  ZE_DTI_DECLARE(cAIWorldInterfaceModule)
public:
  cAIWorldInterfaceModule() = default;
  cAIWorldInterfaceModule(const cAIWorldInterfaceModule&) = delete;
  cAIWorldInterfaceModule& operator=(const cAIWorldInterfaceModule&) = delete;
  void registerProperties(ZePropertyList* list) override;
  // The exchange itself belongs to derived modules.
  virtual void update() {}

  cAIPacket mPacket;
  ZeString mName;
  u32 mAttribute = 1;
};

class cAIWorldInterfaceInputModule : public cAIWorldInterfaceModule {
  ZE_DTI_DECLARE(cAIWorldInterfaceInputModule)
public:
  virtual void input(ZeObject* source, ZeObject* target) {}
};

class cAIWorldInterfaceOutputModule : public cAIWorldInterfaceModule {
  ZE_DTI_DECLARE(cAIWorldInterfaceOutputModule)
public:
  virtual void output(ZeObject* target) {}
};

// Owns its modules: the removes and the destructor destroy them.
class cAIWorldInterface : public ZeObject {
  ZE_DTI_DECLARE(cAIWorldInterface)
public:
  static constexpr u32 kCapacity = 32;

  cAIWorldInterface() = default;
  ~cAIWorldInterface() override;
  cAIWorldInterface(const cAIWorldInterface&) = delete;
  cAIWorldInterface& operator=(const cAIWorldInterface&) = delete;
  void registerProperties(ZePropertyList* list) override;

  bool removeModuleAt(u32 i);
  bool removeModuleByClass(const ZeDTI* record);
  // Names compare as the toolkit's names do: letter case ignored, "" and
  // null for no name.
  bool removeModuleByName(const char* text);
  cAIWorldInterfaceModule* findModuleByName(const char* text) const;
  cAIWorldInterfaceModule* findModuleByClass(const ZeDTI* record) const;
  cAIWorldInterfaceModule* getModule(u32 i) const { return i < mNumberOfModule ? mpModuleList[i] : nullptr; }
  u32 getModuleNum() const { return mNumberOfModule; }
  u32 getRefusedCount() const { return mRefusedCount; }

  u32 mNumberOfModule = 0;
  cAIWorldInterfaceModule* mpModuleList[kCapacity] = {};

private:
  s32 indexOf(const cAIWorldInterfaceModule* module) const;
  u32 getNumberOfModule() const { return mNumberOfModule; }
  void setNumberOfModule(u32 n);
  u32 mRefusedCount = 0;
};

// The AI system's modules: the named objects `sAI` holds and finds by class and
// name (names compare without regard to letter case), and `cAIModuleList`, a
// serialisable holder that groups modules in eight named layers.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeObject.h"

class cAIModule : public ZeObject {
  ZE_DTI_DECLARE(cAIModule)
public:
  static constexpr u32 kNameBytes = 32;  // the fixed name stores of the position objects
  explicit cAIModule(const char* name = nullptr);
  ~cAIModule() override = default;
  void registerProperties(ZePropertyList* list) override;
  void setName(const char* name) { mModuleName = name; }
  const char* getName() const { return mModuleName.getText(); }
  // The name rule of every module lookup: both unnamed ("" and null name
  // nobody), or both named with the same length and the same bytes, ASCII
  // letters folded.
  bool isNamed(const char* name) const { return namesMatch(mModuleName, name); }
  // The same rule for any name of the toolkit (packets, world-interface modules).
  static bool namesMatch(const ZeString& name, const char* request);
  // The AI system's clean-up and per-frame passes; nothing in the base.
  virtual void cleanup() {}
  virtual void move() {}

  // AI modules live in the "Unit" heap, 16-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  ZeString mModuleName;
  // The links of whichever list holds the module (the AI system's or a layer).
  cAIModule* mpNextModule = nullptr;
  cAIModule* mpPrevModule = nullptr;
};

// Eight layers of modules, each an owning doubly linked list through the
// modules' own links. Reached through its class record (documents, tools).
class cAIModuleList : public ZeObject {
  ZE_DTI_DECLARE(cAIModuleList)
public:
  static constexpr u32 kLayerNum = 8;

  class Layer : public ZeObject {
    ZE_DTI_DECLARE(Layer)
  public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    // A layer owns its modules.
    ~Layer() override { destroyAllModules(); }
    void registerProperties(ZePropertyList* list) override;

    u32 getModuleCount();
    // The module i steps from the front; null past the end.
    cAIModule* getModuleAt(u32 i);
    // As `addModuleBack`; answers the module (null for null).
    cAIModule* appendModule(cAIModule* module);
    void addModuleFront(cAIModule* module);
    // Closes the links over the module and clears its own; the caller destroys it.
    void unlinkModule(cAIModule* module);
    void destroyAllModules();
    cAIModule* getFirstModule() const { return mpFirstModule; }
    cAIModule* getLastModule() const { return mpLastModule; }

    ZeString mName;
    u32 mNumber = 0;  // its place in a module list; 0 when free-standing
  private:
    cAIModule* mpFirstModule = nullptr;
    cAIModule* mpLastModule = nullptr;
  };

  cAIModuleList();
  ~cAIModuleList() override { destroyAllModules(); }
  void registerProperties(ZePropertyList* list) override;

  // The adds ignore a null module. A layer number past 7 is refused with a
  // diagnostic and counted; the module then stays the caller's (false).
  bool addModuleFront(u32 n, cAIModule* module);
  bool addModuleBack(u32 n, cAIModule* module);
  // Destroys module i of layer n; nothing when i is not below its count.
  void removeModuleAt(u32 n, u32 i);
  // Destroy the first match, layers 0 to 7 each front to back; nothing when none.
  void removeModuleByClass(const ZeDTI* record);
  void removeModuleByName(const char* name);
  void destroyAllModules();

  Layer* getLayer(u32 n) { return n < kLayerNum ? &mLayer[n] : nullptr; }
  u32 getRefusedLayerNum() const { return mRefusedLayerNum; }

  Layer mLayer[kLayerNum];

private:
  Layer* checkedLayer(u32 n, const char* operation);
  void removeFirstMatch(bool (*match)(const cAIModule& module, const void* key), const void* key);
  u32 mRefusedLayerNum = 0;
};

/*
 * Keeps one unowned pointer per hook, null until its setter runs; setting again replaces it and
 * setting null removes it, so callers must test what a getter returns.
 */
#include "render/camera/sRenderHooks.h"

namespace {
sRenderPadHook* gpPadHook = nullptr;
sRenderVibrationHook* gpVibrationHook = nullptr;
sRenderToolHook* gpToolHook = nullptr;
}  // namespace

namespace sRenderHooks {
void setPadHook(sRenderPadHook* hook) { gpPadHook = hook; }
sRenderPadHook* getPadHook() { return gpPadHook; }
void setVibrationHook(sRenderVibrationHook* hook) { gpVibrationHook = hook; }
sRenderVibrationHook* getVibrationHook() { return gpVibrationHook; }
void setToolHook(sRenderToolHook* hook) { gpToolHook = hook; }
sRenderToolHook* getToolHook() { return gpToolHook; }
}  // namespace sRenderHooks

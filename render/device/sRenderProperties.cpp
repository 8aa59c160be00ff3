// The renderer's property list: its editable and inspectable state, in the
// order the tools show it.
#include "core/object/ZePropertyList.h"
#include "render/device/sRenderTempTexture.h"
#include "render/trans/cTransTexture.h"

// Publishes the renderer's state to the property tools as one ordered list. Plain members are
// given by address, so an edit lands in the field directly; values whose change needs further work
// go through a getter and setter pair, and getters without a setter can just be inspected. Markers
// split the list into groups, and array accessors pair an element getter with a count so that
// nested objects such as passes and temporary textures show up too. The element getter here hands
// out a pool entry as a plain ZeObject, which needs the entry's complete type.
ZeObject* sRender::getTempTextureObject(u32 n) { return getTempTextureEntry(n); }

void sRender::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  // Members need this flag to be closed to edits, because they are registered by address and would
  // otherwise be writable.
  constexpr u16 kRead = P::kAttrReadOnly;
  list->addMember(this, "mShadowAlphaRef", P::kF32, &mShadowAlphaRef);
  list->addAccessor<&sRender::getRenderFps>(this, "RenderFps", P::kF32, kRead);
  list->addMember(this, "mLodOffset", P::kU32, &mLodOffset);
  list->addMember(this, "mLodLengthOffset", P::kFloat3, &mLodLengthOffset);
  list->addMember(this, "mSLIEnable", P::kBool, &mSLIEnable, kRead);
  // A marker carries no value; the properties after it belong to its group until the next marker.
  list->addMarker(this, P::kGroup, "Presentation");
  // Edits go through setPresentInterval instead of writing a field, so the setter must stay the
  // place where a change takes effect.
  list->addAccessor<&sRender::getPresentInterval, &sRender::setPresentInterval>(this, "PresentInterval", P::kU32);
  list->addAccessor<&sRender::getPresentThreshold>(this, "PresentThreshold", P::kU32, kRead);
  list->addMember(this, "mPresentRect", P::kRect, &mPresentRect, kRead);
  list->addAccessor<&sRender::getScaleMode, &sRender::setScaleMode>(this, "ScaleMode", P::kU32);
  list->addMarker(this, P::kGroup, "Stereo");
  // A bool in spite of its label: it reads isStereoActive and writes through setStereoActive.
  list->addAccessor<&sRender::isStereoActive, &sRender::setStereoActive>(this, "Separation", P::kBool);
  list->addAccessor<&sRender::getConvergence, &sRender::setConvergence>(this, "Convergence", P::kF32);
  list->addMarker(this, P::kGroup, "Display");
  list->addMember(this, "mDisplaySize", P::kSize, &mDisplaySize, kRead);
  list->addMember(this, "mScreenSize", P::kSize, &mScreenSize, kRead);
  list->addMember(this, "mBaseDisplaySize", P::kSize, &mBaseDisplaySize, kRead);
  list->addMember(this, "BackBufferSize", P::kSize, &mBackBufferSize, kRead);
  list->addMarker(this, P::kGroup, "DAC Control");
  list->addAccessor<&sRender::getGammaValue, &sRender::setGamma>(this, "Gamma", P::kF32);
  list->addMarker(this, P::kGroup, "PassProfile");
  // The element count is asked through getPassNum, and the missing setter (nullptr) keeps the
  // elements from being replaced. Each record's own properties come from Pass::registerProperties.
  list->addArrayAccessor<&sRender::getPassProfile, nullptr, &sRender::getPassNum>(this, "mPassProfile", P::kClassRef,
                                                                                     kRead);
  list->addMarker(this, P::kGroup, "TransProfile");
  list->addArrayAccessor<&sRender::getTransObject, nullptr, &sRender::getTransNum>(this, "mTrans", P::kClassRef, kRead);
  // Closes the group, so the next property stands outside the profiles.
  list->addMarker(this, P::kGroupEnd, "");
  list->addAccessor<&sRender::getEmptySubScene>(this, "Empty SubScene", P::kS32, kRead);
  list->addMarker(this, P::kGroup, "RenderingMode");
  list->addMember(this, "mDynamicTrans", P::kBool, &mDynamicTrans);
  list->addMember(this, "mParallelTrans", P::kBool, &mParallelTrans);
  list->addMember(this, "mParallelRendering", P::kBool, &mParallelRendering);
  // While this is set, translate() returns before it touches the device.
  list->addMember(this, "mDisableRendering", P::kBool, &mDisableRendering);
  list->addMember(this, "mPersRate", P::kF32, &mPersRate);
  list->addAccessor<&sRender::getAntiAliasing, &sRender::setAntiAliasing>(this, "AntiAliasing", P::kU32);
  list->addMarker(this, P::kGroup, "StateObject");
  // Number of cached state combinations; setStateObjects updates it when it adds one. The three
  // counts below are those of the separate blend, rasterizer and depth-stencil caches, updated by
  // findOrCreate.
  list->addMember(this, "mStateObjectNum", P::kU32, &mStateObjectNum, kRead);
  list->addMember(this, "mBDStateNum", P::kU32, &mBDStateNum, kRead);
  list->addMember(this, "mRSStateNum", P::kU32, &mRSStateNum, kRead);
  list->addMember(this, "mDSStateNum", P::kU32, &mDSStateNum, kRead);
  list->addAccessor<&sRender::getVertexDeclNum>(this, "mVertexDeclNum", P::kU32, kRead);
  list->addMarker(this, P::kGroup, "TempTextures");
  // The elements are pool entries, which list their names, counts and texture through
  // TempTexture::registerProperties.
  list->addArrayAccessor<&sRender::getTempTextureObject, nullptr, &sRender::getTempTextureNum>(
      this, "TempTexture", P::kClassRef, kRead);
  list->addMarker(this, P::kGroup, "FrameTexture");
  list->addMember(this, "mpScreenTexture", P::kClassRef, &mpScreenTexture, kRead);
  list->addMember(this, "mpScreenPrevTexture", P::kClassRef, &mpScreenPrevTexture, kRead);
  list->addMember(this, "mpScreenZTexture", P::kClassRef, &mpScreenZTexture, kRead);
  list->addMember(this, "mpScreenQTexture", P::kClassRef, &mpScreenQTexture, kRead);
  list->addMember(this, "mpCacheFrameTexture", P::kClassRef, &mpCacheFrameTexture, kRead);
  list->addMember(this, "mpLightMaskTexture", P::kClassRef, &mpLightMaskTexture, kRead);
  // An event has no value: triggering it calls the method.
  list->addEvent<&sRender::requestStoreFrame>(this, "Store Frame");
  list->addMarker(this, P::kGroup, "Shader");
  list->addMember(this, "mShaderWarming", P::kBool, &mShaderWarming);
  list->addEvent<&sRender::saveShaderLog>(this, "Save Log");
  list->addMarker(this, P::kGroup, "Caps");
  list->addAccessor<&sRender::getDeviceName>(this, "DeviceName", P::kCString, kRead);
  // The capability fields are listed straight from mCaps and closed to edits, since other code
  // bases decisions on them; translation, for instance, relies on the device matching what was
  // chosen.
  list->addMember(this, "VideoMemory", P::kU32, &mCaps.mVideoMemory, kRead);
  list->addMember(this, "VSVersion", P::kU16, &mCaps.mVSVersion, kRead);
  list->addMember(this, "PSVersion", P::kU16, &mCaps.mPSVersion, kRead);
  list->addMember(this, "HDRMSAA", P::kU16, &mCaps.mHDRMSAA, kRead);
  list->addMember(this, "LDRMSAA", P::kU16, &mCaps.mLDRMSAA, kRead);
  list->addMember(this, "MDRMSAA", P::kU16, &mCaps.mMDRMSAA, kRead);
  list->addMember(this, "HDRCSAA", P::kU16, &mCaps.mHDRCSAA, kRead);
  list->addMember(this, "LDRCSAA", P::kU16, &mCaps.mLDRCSAA, kRead);
  list->addMember(this, "MDRCSAA", P::kU32, &mCaps.mMDRCSAA, kRead);
  list->addMember(this, "VTFetch", P::kU32, &mCaps.mVTFetch, kRead);
  list->addMember(this, "GammaCorrent", P::kBool, &mCaps.mGammaCorrent, kRead);
  list->addMember(this, "PureDevice", P::kBool, &mCaps.mPureDevice, kRead);
  list->addMember(this, "HDRBlending", P::kBool, &mCaps.mHDRBlending, kRead);
  list->addMember(this, "HDRFiltering", P::kBool, &mCaps.mHDRFiltering, kRead);
  list->addMember(this, "TexturePow2", P::kBool, &mCaps.mTexturePow2, kRead);
  list->addMember(this, "RTFormat", P::kU32, &mCaps.mRTFormat, kRead);
}

// The renderer on the null device: screen-size choice, device creation and
// its fatal ends, capabilities, frame targets, gamma, present, the result
// check, the shader-use log, stereo and alternate-frame switches, properties.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/app/sApp.h"
#include "core/object/ZePropertyList.h"
#include "platform/online/Overlay.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using Size = sRender::Size;

// Death tests match their pattern against what the child process writes to stderr, so the fatal
// text has to end up there.
void fatalToStderr(const char* text, void*) { std::fputs(text, stderr); }
// Called inside the death test statement, so only the child process gets the changed output and
// the parent's sink stays as it was.
void routeFatalToStderr() {
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputFatal] = &fatalToStderr;
}

// The expected full-screen sizes are multiples of 8. A 1600 x 1200 desktop has room for the start
// width of 1280, and its 4:3 ratio gives 960 rows. In the 2560x1440 case the width drops to 1680,
// 16:9 gives 945 rows, and 952 is the next multiple of 8.
TEST(RenderScreenSize, FollowsTheDesktopAndTheResolutionSetting) {
  struct Case {
    Size desktop;
    const char* resolution;
    Size expected;
  } cases[] = {
      {{1600, 1200}, nullptr, {1280, 960}},      // 4:3 desktop
      {{1366, 768}, nullptr, {1280, 720}},       // ratio 0.562 is nearer 16:9
      {{1680, 1050}, "2560x1440", {1680, 952}},  // width to the desktop, height from 16:9
      {{1280, 1024}, "1600x900", {1280, 720}},
      {{1600, 1200}, "Unknown", {1280, 960}},
      {{1600, 1200}, "uNkNoWn", {1280, 960}},
      {{1920, 1080}, "1024x768", {1024, 768}},
      {{1024, 768}, nullptr, {1024, 768}},       // the start size exceeds the desktop
      {{1285, 1024}, "1600x900", {1288, 720}},  // rounding may pass the desktop
      // Not numbers, zero or negative: as if absent.
      {{1600, 1200}, "abc", {1280, 960}},
      {{1600, 1200}, "0x0", {1280, 960}},
      {{1600, 1200}, "-5x10", {1280, 960}},
      {{1600, 1200}, "800x", {1280, 960}},
      // Too large for the arithmetic: clamped first, then the rules.
      {{1920, 1080}, "99999999999999x99999999999999", {1920, 1080}},
      {{1920, 1200}, "2147483647x100", {1920, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution ? c.resolution : "(none)");
    const Size s = sRender::chooseScreenSize(true, c.desktop, c.resolution, {640, 480});
    EXPECT_EQ(s.mWidth, c.expected.mWidth);
    EXPECT_EQ(s.mHeight, c.expected.mHeight);
  }
  // In a window the given size comes back untouched: desktop and setting are ignored, and 700 is
  // not rounded to a multiple of 8.
  const Size window = sRender::chooseScreenSize(false, {1920, 1080}, "800x600", {1000, 700});
  EXPECT_EQ(window.mWidth, 1000);
  EXPECT_EQ(window.mHeight, 700);
}

TEST(RenderAdapterName, IsCutOnACharacterBoundary) {
  char16_t name[128];
  // 127 characters of three bytes need 381 bytes. The output holds 255 and a terminator, and 255 /
  // 3 is exactly 85 characters.
  for (u32 i = 0; i < 127; ++i) name[i] = u'\u20AC';  // three UTF-8 bytes each
  name[127] = 0;
  char out[256];
  sRender::copyAdapterName(name, out);
  EXPECT_EQ(std::strlen(out), 255u);  // 85 whole characters
  EXPECT_EQ(u8(out[252]), 0xE2);
  // Far shorter than the 128 units above, so the copy has to stop at the terminator. U+00E9
  // becomes the two bytes C3 A9.
  const char16_t ascii[] = u"Null GPU \u00e9";
  sRender::copyAdapterName(ascii, out);
  EXPECT_STREQ(out, "Null GPU \xC3\xA9");
}

using RenderDevice = RenderFixture;

TEST_F(RenderDevice, NewInstanceUsesTheDefaultBudgetsAndStartSize) {
  makeRender();
  EXPECT_EQ(mpRender->mInitFlags, 2u);
  EXPECT_EQ(mpRender->mScreenSize.mWidth, 1280);
  EXPECT_EQ(mpRender->mScreenSize.mHeight, 720);
  EXPECT_EQ(mpRender->mpVertexBuffer[0]->getSize(), 0x200000u);
  EXPECT_EQ(mpRender->mpIndexBuffer[1]->getSize(), 0x80000u * 2);
  EXPECT_FALSE(mpRender->mFullScreen);
  EXPECT_EQ(mpRender->mModeIndex, -1);
  EXPECT_EQ(mpRender->mPresentInterval, 0u);
  EXPECT_TRUE(mpRender->mShaderWarmed);
  EXPECT_FALSE(mpRender->mShaderWarming);
  EXPECT_EQ(sRender::get(), mpRender);
}

TEST_F(RenderDevice, FullScreenTakesTheNearestMode) {
  // The settings are written first because the renderer reads them while it is being made.
  writeConfig("[DISPLAY]\nFullScreen=on\nResolution=1000x740\n");
  makeRender();
  EXPECT_TRUE(mpRender->mFullScreen);
  ASSERT_GE(mpRender->mModeIndex, 0);
  EXPECT_EQ(mpRender->mScreenSize.mWidth, 1024);
  EXPECT_EQ(mpRender->mScreenSize.mHeight, 768);
  EXPECT_EQ(mpRender->mBackBufferSize.mWidth, 1024);
  EXPECT_TRUE(mpRender->mChangeFlags & 0x010);
  EXPECT_TRUE(mpRender->mChangeFlags & 0x004);
}

TEST_F(RenderDevice, CapsHoldTheFixedValuesAndTheSamplingMasks) {
  gpu::NullConfig config;
  const char16_t name[] = u"Test Adapter";
  std::memcpy(config.mAdapterName, name, sizeof(name));
  config.mVideoMemory = 256u << 20;
  // An entry gives a format, a sample count and a number of quality levels. Zero levels mean the
  // count is unsupported, while a pair that is not listed still counts as supported, which is how
  // 2 samples get into the first mask below.
  config.mQualityLevels = {{gpu::kFormatR8G8B8A8Unorm, 4, 17},  // MSAA 4 and both 4-sample CSAA bits
                           {gpu::kFormatR8G8B8A8Unorm, 8, 0},
                           {gpu::kFormatR16G16B16A16Float, 2, 0},
                           {gpu::kFormatR10G10B10A2Unorm, 8, 9}};
  gpu::setNullConfig(config);
  makeRender();
  const sRender::Caps& caps = mpRender->mCaps;
  EXPECT_EQ(caps.mVSVersion, 0x400);
  EXPECT_EQ(caps.mPSVersion, 0x400);
  EXPECT_EQ(caps.mVTFetch, 14u);
  EXPECT_EQ(caps.mRTFormat, 15u);
  EXPECT_FALSE(caps.mPureDevice);
  EXPECT_TRUE(caps.mGammaCorrent);
  // Bit n stands for 2 to the n samples. R8G8B8A8 has no levels at 8 samples, so bit 3 is missing.
  EXPECT_EQ(caps.mLDRMSAA, 0x7);   // 1, 2, 4 samples
  EXPECT_EQ(caps.mHDRMSAA, 0xD);   // 1, 4, 8 samples
  EXPECT_EQ(caps.mMDRMSAA, 0xF);
  EXPECT_EQ(caps.mLDRCSAA, 0x5);   // 4 samples with more than 8 and more than 16
  // Nine levels pass the test for more than 8 but not the one for more than 16, so a single bit is
  // set.
  EXPECT_EQ(caps.mMDRCSAA, 0x2u);  // 8 samples with more than 8
  EXPECT_EQ(caps.mHDRCSAA, 0);
  EXPECT_STREQ(caps.mDeviceName, "Test Adapter");
  EXPECT_EQ(caps.mVideoMemory, 256u << 20);

  struct Case {
    // Modes 1 to 3 test the same bits of the MSAA mask, and modes 5 to 7 test bits 0 to 2 of the
    // CSAA mask; the HDR mode picks the mask. Mode 3 fails for HDR mode 0 (mask 0x7) and passes
    // for 3 (mask 0xD). Mode 6 fails for 0 (mask 0x5) and passes for 1 (mask 0x2).
    u32 hdr, mode;
    bool supported;
  } cases[] = {{0, 0, true}, {0, 2, true}, {0, 3, false}, {0, 4, false}, {0, 5, true}, {0, 6, false},
               {0, 7, true}, {0, 9, false}, {3, 3, true},  {3, 1, false}, {1, 6, true}, {2, 3, true}};
  for (const Case& c : cases) {
    mpRender->mHdrMode = c.hdr;
    EXPECT_EQ(mpRender->isAntiAliasingSupported(c.mode), c.supported) << c.hdr << " " << c.mode;
  }
}

TEST_F(RenderDevice, FrameTargetsFollowTheClassAndTheSampling) {
  makeRender();
  struct Case {
    u32 hdr, aa, format, samples;
  } cases[] = {{0, 0, 28, 1}, {1, 0, 24, 1}, {2, 0, 26, 1}, {3, 0, 10, 1}, {4, 0, 2, 1}, {0, 2, 28, 4}, {0, 4, 28, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hdr * 10 + c.aa);
    mpRender->releaseFrameTargets();
    mpRender->mHdrMode = c.hdr;
    mpRender->mAntiAliasing = c.aa;  // mode 4 is never supported: one sample
    mpRender->createFrameTargets();
    ASSERT_NE(mpRender->mpOffScreenTarget, nullptr);
    const gpu::TextureDesc& d =
        static_cast<gpu::Texture*>(mpRender->mpOffScreenTarget->getResource())->getDesc();
    EXPECT_EQ(d.mFormat, c.format);
    EXPECT_EQ(d.mSampleCount, c.samples);
    EXPECT_EQ(d.mWidth, 1280u);
    EXPECT_EQ(mpRender->mpOffScreenDepth->getDesc().mFormat, u32(gpu::kFormatD24UnormS8Uint));
    // The separate depth resource exists only beside a target with one sample.
    EXPECT_EQ(mpRender->mpOffScreenDepthResource != nullptr, c.samples == 1);
    EXPECT_EQ(mpRender->mpScreenTexture->getFormat(), c.format);
    EXPECT_EQ(mpRender->mpScreenTexture->getFlags(), 0x4004u);
    EXPECT_EQ(mpRender->mpScreenQTexture->getWidth(), 320u);
    EXPECT_EQ(mpRender->mpCacheFrameTexture->getWidth(), 640u);
    EXPECT_EQ(mpRender->mpCacheFrameTexture->getHeight(), 720u);
  }
  EXPECT_NE(mpRender->mpBackBufferSurface, nullptr);
  ASSERT_NE(mpRender->mpConstantBuffer, nullptr);
  EXPECT_EQ(mpRender->mpConstantBuffer->getSize(), 96u);
  EXPECT_EQ(mpRender->mpConstantBuffer->mpVertexBuffer->getDesc().mUsage, u32(gpu::kUsageDynamic));
  EXPECT_TRUE(mpRender->mpConstantBuffer->mpVertexBuffer->getDesc().mBindFlags & gpu::kBindVertexBuffer);
  EXPECT_NE(mpRender->mpLightMaskTexture, nullptr);
}

TEST_F(RenderDevice, TheCacheFrameIsClearedOnARebuildOnly) {
  makeRender();
  // This object outlives the release and the restore. Only the device texture inside it is dropped
  // and made again, so the pointer stays good.
  cTrans::Texture* cache = mpRender->mpCacheFrameTexture;
  EXPECT_EQ(read(cache->mpTexture[0])[1], 0x00);  // not cleared at construction
  mpRender->releaseDeviceResources();
  EXPECT_EQ(cache->mpTexture[0], nullptr);
  mpRender->restoreDeviceResources();
  ASSERT_NE(cache->mpTexture[0], nullptr);
  const std::vector<u8> bytes = read(cache->mpTexture[0]);
  // In YUY2 order this is luma 0, chroma 0x80, luma 0, chroma 0x80, which is black. Zero in all
  // four bytes would put the chroma off centre and show a colour.
  EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 4), (std::vector<u8>{0x00, 0x80, 0x00, 0x80}));
}

TEST_F(RenderDevice, GammaOnlyInFullScreenWithAnOutput) {
  gpu::NullConfig config;
  config.mGamma.mControlPointCount = 4;
  config.mGamma.mMinConvertedValue = 0.25f;
  config.mGamma.mMaxConvertedValue = 0.75f;
  gpu::setNullConfig(config);
  makeRender();
  mpRender->setGammaRamp(2.0f);
  gpu::GammaControl gamma;
  EXPECT_FALSE(mpControl->getLastGamma(&gamma));  // windowed
  mpRender->mpSwapChain->setFullscreenState(true, nullptr);
  mpRender->setGamma(0.5f);
  mpRender->updateGamma();  // 1 / 0.5
  ASSERT_TRUE(mpControl->getLastGamma(&gamma));
  // The setting 0.5 gives the exponent 2. For i = 3, 0.75 squared is 0.5625, times the range 0.5
  // is 0.28125, plus 0.25 is 0.53125. The divisor is the number of points and not one less, so the
  // curve stops short of 0.75.
  const f32 expected[4] = {0.25f, 0.28125f, 0.375f, 0.53125f};  // (i/4)^2 * 0.5 + 0.25
  for (u32 i = 0; i < 4; ++i)
    for (u32 c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(gamma.mCurve[i][c], expected[i]);
  EXPECT_FALSE(mpRender->mGammaDirty);
}

TEST_F(RenderDevice, PresentDrawsTheOverlayPresentsAndPurges) {
  makeRender();
  mpRender->mChangeFlags = 0;  // no display change to apply after the present
  online::Overlay& overlay = online::Overlay::get();
  // The overlay is shared by the whole process, so its counter is compared with the value at the
  // start and not with zero.
  const u32 before = overlay.mRenderCount.load();
  cTrans::Texture* deferred = new cTrans::Texture(8, 8, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0, 0);
  mpRender->setFrame(10);
  deferred->stamp(10);
  deferred->release();
  EXPECT_EQ(mpRender->getDeferredCount(), 1u);
  mpRender->present();
  EXPECT_EQ(mpControl->getPresentCount(), 1u);
  EXPECT_EQ(overlay.mRenderCount.load(), before + 1);
  EXPECT_EQ(mpRender->getDeferredCount(), 1u);  // used by this frame
  // Stamp 10 means use number 11, which frame 12 has passed, so this present purges the texture.
  mpRender->setFrame(12);
  mpRender->present();
  EXPECT_EQ(mpRender->getDeferredCount(), 0u);
}

TEST_F(RenderDevice, NoOverlayWhileMinimised) {
  sApp* app = new sApp(0);
  makeRender();
  mpRender->mChangeFlags = 0;  // no display change to apply after the present
  online::Overlay& overlay = online::Overlay::get();
  const u32 before = overlay.mRenderCount.load();
  app->mbMinimized = true;
  mpRender->present();
  EXPECT_EQ(overlay.mRenderCount.load(), before);
  EXPECT_EQ(mpControl->getPresentCount(), 1u);
  app->mbMinimized = false;
  mpRender->present();
  EXPECT_EQ(overlay.mRenderCount.load(), before + 1);
  // The renderer goes before the application object, and the null leaves no dangling pointer in
  // the fixture.
  delete mpRender;
  mpRender = nullptr;
  delete app;
}

TEST_F(RenderDevice, ExtensionsGiveStereoAndAlternateFrames) {
  os::ScriptedGpuExtensions ext;
  ext.mStereoEnabled = true;
  ext.mSeparation = 0.3f;
  ext.mConvergence = 2.0f;
  ext.mGroups = 2;
  os::setGpuExtensions(&ext);
  makeRender();
  EXPECT_NE(mpRender->mStereoHandle, nullptr);
  EXPECT_FLOAT_EQ(mpRender->mSeparation, 0.3f);
  EXPECT_FLOAT_EQ(mpRender->mConvergence, 2.0f);
  EXPECT_TRUE(mpRender->mSLIEnable);
  EXPECT_TRUE(mpRender->isAlternateFrame());
  // Each translation: convergence follows; switching off keeps the separation.
  mpRender->setConvergence(3.0f);
  // The effect is read after applyStereo, which hands the state to the extension: off is sent as
  // separation 0, while the renderer keeps its own 0.3.
  mpRender->setStereoActive(false);
  mpRender->applyStereo();
  EXPECT_FLOAT_EQ(ext.mConvergence, 3.0f);
  EXPECT_FLOAT_EQ(ext.mSeparation, 0.0f);
  // With 0 on the extension's side, the 0.3 expected below can only come from the renderer.
  ext.mSeparation = 0.0f;
  mpRender->setStereoActive(true);
  mpRender->applyStereo();
  EXPECT_FLOAT_EQ(ext.mSeparation, 0.3f);
  mpRender->applyStereo();
  // One call for off and one for on; the repeated applyStereo had nothing new to send.
  EXPECT_EQ(ext.mSetSeparationCount, 2u);
  delete mpRender;
  mpRender = nullptr;
  EXPECT_EQ(ext.mDestroyCount, 1u);

  ext.mAvailable = false;
  makeRender();
  EXPECT_EQ(mpRender->mStereoHandle, nullptr);
  EXPECT_FALSE(mpRender->mSLIEnable);
}

TEST_F(RenderDevice, PropertiesListSeventyEntriesInOrder) {
  makeRender();
  ZePropertyList list;
  mpRender->registerProperties(&list);
  ASSERT_EQ(list.count(), 70u);
  struct Expect {
    u32 index;
    const char* name;
  } expects[] = {{0, "mShadowAlphaRef"}, {5, "Presentation"}, {24, ""},         {25, "Empty SubScene"},
                 {32, "AntiAliasing"},   {40, "TempTexture"},  {48, "Store Frame"}, {53, "DeviceName"},
                 {69, "RTFormat"}};
  // Spot checks at fixed positions: an entry added or removed earlier in the list shifts the later
  // indices.
  for (const Expect& e : expects) EXPECT_STREQ(list.getAt(e.index)->mpName, e.name) << e.index;
}

struct ResultCase {
  s32 result;
  // A regular expression searched for in the child's stderr, hence the escaped dots. Where it ends
  // in "call", that is the text handed to checkHResult.
  const char* message;
};
const ResultCase kFatalResults[] = {
    {s32(0x8007000E), "ERR08 : Memory overrun\\."},
    {s32(0x887A0004), "ERR09 : Unsupported function\\."},
    {s32(0x887A0001), "ERR09 : Unsupported function\\."},
    {s32(0x8876086C), "ERR09 : Unsupported function\\."},
    {s32(0x80070057), "E_INVALIDARG : call"},
    {s32(0x80004005), "E_FAIL : call"},
    {s32(0x8876021C), "D3DERR_WASSTILLDRAWING : call"},
    {s32(0x88790001), "D3D10_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS : call"},
    {s32(0x88790002), "D3D10_ERROR_FILE_NOT_FOUND : call"},
    {s32(0x887A0002), "DXGI_ERROR_NOT_FOUND : call"},
    {s32(0x887A0003), "DXGI_ERROR_MORE_DATA : call"},
    {s32(0x887A0005), "DXGI_ERROR_DEVICE_REMOVED : call"},
    {s32(0x887A0006), "DXGI_ERROR_DEVICE_HUNG : call"},
    {s32(0x887A0007), "DXGI_ERROR_DEVICE_RESET : call"},
    {s32(0x887A000A), "DXGI_ERROR_WAS_STILL_DRAWING : call"},
    {s32(0x887A0020), "DXGI_ERROR_DRIVER_INTERNAL_ERROR : call"},
    {s32(0x887A0021), "DXGI_ERROR_NONEXCLUSIVE : call"},
};

TEST(RenderCheckResult, EndsTheProgramOnTheNamedCodes) {
  // The threadsafe style starts the test program anew for a death test and runs this test up to
  // the statement, so the work before it is repeated in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const ResultCase& c : kFatalResults) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(
        {
          routeFatalToStderr();
          sRender::checkHResult(c.result, "call");
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

TEST(RenderCheckResult, ReturnsOtherResultsUnchanged) {
  EXPECT_EQ(sRender::checkHResult(0, "call"), 0);
  // An error code that the table does not list comes back to the caller, and so does a positive
  // code such as 0x087A0001, whose top bit is clear.
  EXPECT_EQ(sRender::checkHResult(s32(0x80004001), "call"), s32(0x80004001));
  EXPECT_EQ(sRender::checkHResult(0x087A0001, "call"), 0x087A0001);
}

TEST_F(RenderDevice, FailedDeviceOrSwapChainEndsWithErr03) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One failure at a time; all three have to end with the same message.
  for (int which = 0; which < 3; ++which) {
    gpu::NullConfig config;
    config.mMissingLibrary = which == 0;
    config.mFailDevice = which == 1;
    config.mFailSwapChain = which == 2;
    gpu::setNullConfig(config);
    EXPECT_EXIT(
        {
          routeFatalToStderr();
          sRender::newInstance();
        },
        ::testing::ExitedWithCode(1), "ERR03 : Failed to initialize DirectX10\\.");
  }
}

TEST_F(RenderDevice, FullScreenWithoutAModeEndsWithErr04) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  gpu::NullConfig config;
  // With its single mode dropped as too small, the list has nothing to offer for 800x600.
  config.mModes.resize(1);
  config.mModes[0].mWidth = 320;  // too small to be listed
  config.mModes[0].mHeight = 240;
  gpu::setNullConfig(config);
  writeConfig("[DISPLAY]\nFullScreen=true\nResolution=800x600\n");
  EXPECT_EXIT(
      {
        routeFatalToStderr();
        sRender::newInstance();
      },
      ::testing::ExitedWithCode(1), "ERR04 : Invalid display mode\\. [0-9]+x[0-9]+");
}

// Shader-use logs written byte by byte.
class RenderShaderLog : public RenderFixture {
protected:
  // The stream is a temporary and closes at the end of its statement, so the file is complete when
  // the caller loads it. Each call overwrites the same file.
  std::string write(const std::vector<u8>& bytes) {
    const std::string path = (mFolder / "shaderlog.slg").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
};

TEST_F(RenderShaderLog, KeepsOnlyAMatchingCompleteLog) {
  makeRender();
  RenderErrorCapture errors;
  // Sixteen header bytes: four of magic, the version 1, the record count 1 and four zero bytes,
  // with numbers stored low byte first. One record of eight bytes follows, 24 in all.
  const std::vector<u8> good = {0x53, 0x4C, 0x47, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0, 0};
  EXPECT_TRUE(mpRender->loadShaderLog(write(good).c_str()));
  ASSERT_NE(mpRender->getShaderLog(), nullptr);
  EXPECT_EQ(mpRender->getShaderLog()[16], 0x78);

  std::vector<u8> version = good;
  version[4] = 2;
  EXPECT_FALSE(mpRender->loadShaderLog(write(version).c_str()));
  // A refused file also drops the log loaded before it.
  EXPECT_EQ(mpRender->getShaderLog(), nullptr);
  std::vector<u8> magic = good;
  magic[3] = 1;
  EXPECT_FALSE(mpRender->loadShaderLog(write(magic).c_str()));
  // A wrong version or magic is refused without a message.
  EXPECT_EQ(errors.take(), "");

  std::vector<u8> truncated = good;
  // Two records need 16 + 2 * 8 = 32 bytes and the file has 24. This case does report, with one
  // line that names the file.
  truncated[8] = 2;  // two records, one present
  EXPECT_FALSE(mpRender->loadShaderLog(write(truncated).c_str()));
  EXPECT_EQ(mpRender->getShaderLog(), nullptr);
  const std::string text = errors.take();
  EXPECT_NE(text.find("shaderlog.slg"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  // Seven bytes do not fill a header; like a missing file, this is refused silently.
  const std::vector<u8> shortHeader = {0x53, 0x4C, 0x47, 0x00, 1, 0, 0};
  EXPECT_FALSE(mpRender->loadShaderLog(write(shortHeader).c_str()));
  EXPECT_FALSE(mpRender->loadShaderLog((mFolder / "missing.slg").string().c_str()));
  EXPECT_EQ(errors.take(), "");
}

}  // namespace

// A start-up logo or notice screen of the title flow.
#include "game/view/screen/uOrvLogo.h"

#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"

ZE_DTI_DEFINE(uOrvLogo, uIdBase, 0, 0)

uOrvLogo::Fetch uOrvLogo::spFetch = nullptr;

namespace orvLogo {

// One row per language; only the disclaimer's file name differs, by the
// language's letter (the languages past the sixth read the English one).
// The rating logo's slot is empty: it is chosen by region.
#define ORV_LOGO_ROW(letter)                                                                          \
  {"etc\\logo_maker_NOMIP_BM",        "etc\\logo_partner1_NOMIP_BM", "etc\\logo_partner2_NOMIP_BM",   \
   "etc\\logo_partner3_NOMIP_BM",     "etc\\logo_partner4_NOMIP_BM", nullptr,                         \
   "etc\\notice_disclaimer_" letter "_NOMIP_BM", "etc\\notice_health1_NOMIP_BM",                     \
   "etc\\notice_health2_NOMIP_BM",    "etc\\notice_health3_NOMIP_BM"}
constexpr const char* kTable[uOrvLogo::kLanguageNum][uOrvLogo::kLogoNum] = {
    ORV_LOGO_ROW("j"), ORV_LOGO_ROW("e"), ORV_LOGO_ROW("g"), ORV_LOGO_ROW("f"), ORV_LOGO_ROW("s"),
    ORV_LOGO_ROW("i"), ORV_LOGO_ROW("e"), ORV_LOGO_ROW("e"), ORV_LOGO_ROW("e"), ORV_LOGO_ROW("e"),
};
#undef ORV_LOGO_ROW

constexpr const char* kRatingJ = "etc\\ratinglogo_j_NOMIP_BM";
constexpr const char* kRatingE = "etc\\ratinglogo_e_NOMIP_BM";
constexpr const char* kRatingT = "etc\\ratinglogo_t_NOMIP_BM";

constexpr f32 kHoldSeconds[uOrvLogo::kLogoNum] = {2, 2, 2, 2, 2, 2, 10, 3, 3, 3};
constexpr f32 kHoldDefault = 2.0f;
constexpr f32 kAlphaPerSecond = 510.0f;  // a full fade over half a second
constexpr u32 kWhite = 0xFFFFFF;

// A texture already held, else loaded now when its file is there: a
// missing logo only leaves its screen black.
cResource* fetchPresent(const char* path) {
  sResource* resources = sResource::get();
  return resources && path ? resources->getPresentResource(&rTexture::DTI, path) : nullptr;
}

u32 currentLanguage() {
  sInfoMan* info = sInfoMan::get();
  const s32 language = info ? info->getLiveSystemInfo().mLive.mLanguage : 0;
  return language >= 0 ? u32(language) : 0;
}

// The trunc(timer x 510) of a fade, for a timer below half a second.
u8 fadeLevel(f32 timer) { return u8(s32(timer * kAlphaPerSecond)); }

}  // namespace orvLogo

uOrvLogo::uOrvLogo() = default;

uOrvLogo::~uOrvLogo() = default;

uOrvLogo* uOrvLogo::create() { return new uOrvLogo; }

const char* uOrvLogo::logoPath(u32 index, u32 language, u32 region, u32 systemFlag) {
  if (index >= kLogoNum) return nullptr;
  if (index == kLogoRating) {
    if (region == 0) return orvLogo::kRatingJ;
    return (systemFlag & kSystemFlagRatingT) ? orvLogo::kRatingT : orvLogo::kRatingE;
  }
  return orvLogo::kTable[language < kLanguageNum ? language : 0][index];
}

f32 uOrvLogo::holdSeconds(u32 index) { return index < kLogoNum ? orvLogo::kHoldSeconds[index] : orvLogo::kHoldDefault; }

rTexture* uOrvLogo::getTexture() const { return mTexture.getAs<rTexture>(); }

void uOrvLogo::init() {
  mRno = kRnoStart;
  mTimer = 0.0f;
  mDone = 0;
  const cNoxMainState* main = cNoxMainState::get();
  const char* path = logoPath(mLogoIndex, orvLogo::currentLanguage(), main ? main->getRegion() : 0,
                              main ? main->mSystemFlag : 0);
  cResource* texture = path ? (spFetch ? spFetch : orvLogo::fetchPresent)(path) : nullptr;
  mTexture.set(texture);
  if (texture) texture->release();  // the fetch's reference: the holder keeps its own
  setTransMode(1);
}

void uOrvLogo::move() {
  const sFps* fps = sFps::get();
  mTimer += fps ? fps->mDeltaSec : 0.0f;
  switch (mRno) {
    case kRnoStart:
      mAlpha = 0;
      mRno = kRnoWait;
      break;
    case kRnoWait:
      mAlpha = 0;
      if (mTimer >= kWaitSeconds) {
        mTimer = 0.0f;
        mRno = kRnoFadeIn;
      }
      break;
    case kRnoFadeIn:
      if (mTimer < kFadeSeconds) {
        mAlpha = orvLogo::fadeLevel(mTimer);
      } else {
        mTimer = 0.0f;
        mAlpha = 255;
        mRno = kRnoHold;
      }
      break;
    case kRnoHold:
      mAlpha = 255;
      if (mTimer >= holdSeconds(mLogoIndex)) {
        mTimer = 0.0f;
        mRno = kRnoFadeOut;
      }
      break;
    case kRnoFadeOut:
      if (mTimer < kFadeSeconds) {
        mAlpha = u8(~orvLogo::fadeLevel(mTimer));
      } else {
        mAlpha = 0;
        mRno = kRnoDone;
      }
      break;
    case kRnoDone:
      mDone = 1;
      mAlpha = 0;
      break;
    default:
      mAlpha = 0;
      break;
  }
}

void uOrvLogo::draw(cTrans* context) {
  rTexture* texture = getTexture();
  sPrim* prim = sPrim::get();
  if (!texture || !prim) return;
  sPrim::Context* c = prim->begin(context, kDrawPhase, this);
  if (!c) return;
  c->mTextureSetNo = prim->registerTextureSet(texture, nullptr, nullptr);
  const f32 w = f32(texture->mWidth), h = f32(texture->mHeight);
  const f32 rect[4] = {(kLayoutWidth - w) / 2.0f, (kLayoutHeight - h) / 2.0f, w, h};
  const u16 uv[4] = {0, 0, u16(texture->mWidth), u16(texture->mHeight)};
  c->drawRectUV(rect, 0.0f, 0, uv, u32(mAlpha) << 24 | orvLogo::kWhite, sPrim::DefaultParam, kDrawPriority, 0);
}

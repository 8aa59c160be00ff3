// The HUD's own texts over a message system and the primitive batcher: the
// button-guide notice's words and the partner's name under its marker.
#include <cstring>
#include <map>
#include <vector>

#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"
#include "render/prim/sPrim.h"
#include "tests/game/interface/base/GlyphQuadsTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

// A main system whose state the name reads.
class tTextsMain : public sMain, public cNoxMainState {
public:
  tTextsMain() : cNoxMainState(this) {}
};

class CockpitTexts : public CockpitWorld, public messageTest::Fixture {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    // Every message three letters long.
    std::vector<std::vector<u32>> texts(1200 - 32, msgWriter::text("ABC"));
    ASSERT_TRUE(open(0, messageTest::tableOf(texts, 1200)));
    mpPlayer = makePlayer(0);
    mpHud = makeHud(mpPlayer);
  }
  template <class Draw>
  std::vector<glyphTest::Glyph> glyphsOf(Draw&& draw) {
    return glyphTest::drawnGlyphs(mPrim, mFont.get(), draw);
  }
  static u32 countOnLayer(const std::vector<glyphTest::Glyph>& glyphs, u32 layer) {
    u32 n = 0;
    for (const glyphTest::Glyph& g : glyphs) n += g.layer == layer;
    return n;
  }

  sPrim mPrim;
  uPlayer* mpPlayer = nullptr;
  uIdCockpit00* mpHud = nullptr;
};

// The notice's words on layer 191, inside its box, once it has faded in.
TEST_F(CockpitTexts, TheNoticesWordsDrawOnTheirLayerInsideTheBox) {
  mpHud->showNotice(2, 2.0f);
  EXPECT_TRUE(glyphsOf([&](cTrans* t) { mpHud->drawNoticeText(t); }).empty()) << "nothing before the fade";
  for (s32 i = 0; i < 20; ++i) mpHud->stepNotice();
  ASSERT_EQ(mpHud->mNoticeAlpha, 1.0f);
  const std::vector<glyphTest::Glyph> glyphs = glyphsOf([&](cTrans* t) { mpHud->drawNoticeText(t); });
  EXPECT_EQ(countOnLayer(glyphs, 191), 3u);
  EXPECT_EQ(glyphs.size(), 3u);
  const cSprite* box = node(mpHud, "null_tutorial");
  ASSERT_FALSE(glyphs.empty());
  EXPECT_GE(glyphs[0].x, box->mPos.x + 8.0f - 1.0f);
}

// The partner's name from its member record, bytes of 0x80 and up left out;
// a name of such bytes alone gives the character's name.
TEST_F(CockpitTexts, ThePartnersTagLeavesOutBytesOfEightyHexAndUp) {
  tTextsMain main;
  main.mbOnlineNames = 1;
  uPlayer* partner = makePlayer(1);
  pair(mpPlayer, partner);
  mpHud->setPlayers(mpPlayer);
  const struct {
    const char* record;
    u32 glyphs;
  } cases[] = {{"Kay", 3}, {"K\xC3\xA4y\x80Z", 3}, {"\xE3\x81\x82\xE3\x81\x84", 0}};
  for (const auto& c : cases) {
    std::memset(mSession->mMemberRecord[1], 0, cGameSys::kNameBytes);
    std::memcpy(mSession->mMemberRecord[1], c.record, std::strlen(c.record));
    mpHud->mPartnerMarkerShown = 1;
    mpHud->mPartnerMarkerPos[0] = 400, mpHud->mPartnerMarkerPos[1] = 300;
    const std::vector<glyphTest::Glyph> glyphs = glyphsOf([&](cTrans* t) { mpHud->drawMarkers(t); });
    std::map<u32, u32> byLayer;
    for (const glyphTest::Glyph& g : glyphs) ++byLayer[g.layer];
    ASSERT_EQ(byLayer.size(), 1u) << c.record;
    if (c.glyphs) EXPECT_EQ(byLayer.begin()->second, c.glyphs) << c.record;
    else EXPECT_GT(byLayer.begin()->second, 0u) << "the character's name";
  }
}

}  // namespace

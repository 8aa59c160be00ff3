// Position evaluation function lists as data: the tool's XML document read,
// saved as binary and read back as "pef", the XML form again, who owns the
// list, and slots that take no object of another class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/resource/rAIPositionEvaluationFuncListXml.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tools/ai/AiWriter.h"

namespace rAIPositionEvaluationFuncListTest {

// The bytes are copied because the stream is built on a writable pointer. The copy is gone when
// the call returns, so a loaded resource has to hold its own data afterwards.
bool loadBytes(cResource& resource, const void* data, size_t size) {
  std::vector<u8> bytes(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

bool loadText(cResource& resource, const std::string& text) { return loadBytes(resource, text.data(), text.size()); }

// The sample list as the tool describes it.
void expectSample(const cAIPositionEvaluationFuncList* list) {
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->getName(), "Main");
  EXPECT_TRUE(list->mAutoDelete);
  ASSERT_EQ(list->getFuncNum(), 2u);
  const cAIPositionEvaluationFunc* cover = list->findFunc("CoverPoint");
  ASSERT_NE(cover, nullptr);
  ASSERT_NE(cover->getFilter(), nullptr);
  // The class is compared by DTI address before the cast, since static_cast itself checks nothing.
  // The ranges are then read through cPositionFilterDoughnutAroundPos, which works as long as the
  // player class derives from it.
  ASSERT_EQ(cover->getFilter()->getDTI(), &cPositionFilterDoughnutAroundPlayerPos::DTI);
  auto* ring = static_cast<const cPositionFilterDoughnutAroundPos*>(cover->getFilter());
  EXPECT_EQ(ring->mRangeNearXZ, 300.0f);
  EXPECT_EQ(ring->mRangeFarXZ, 1200.0f);
  EXPECT_EQ(ring->mRangeY, 500.0f);
  ASSERT_EQ(cover->getEvaluationNum(), 2u);
  ASSERT_EQ(cover->getEvaluation(0)->getDTI(), &cPositionEvaluationPlayerVisibility::DTI);
  auto* sight = static_cast<const cPositionEvaluationPlayerVisibility*>(cover->getEvaluation(0));
  EXPECT_EQ(sight->mWeight, 300);
  EXPECT_STREQ(sight->mAnalyzerName.getText(), "VisibilityHigh");
  ASSERT_EQ(cover->getEvaluation(1)->getDTI(), &cPositionEvaluationDistToPos::DTI);
  // Floats are compared exactly, so the text form has to carry enough digits to give -0.02f back
  // bit for bit.
  EXPECT_EQ(static_cast<const cPositionEvaluationDistToPos*>(cover->getEvaluation(1))->mRatio, -0.02f);
  const cAIPositionEvaluationFunc* npc = list->findFunc("NpcNearPoint");
  ASSERT_NE(npc, nullptr);
  auto* range = static_cast<const cPositionFilterRangeAroundPos*>(npc->getFilter());
  ASSERT_EQ(range->getDTI(), &cPositionFilterRangeAroundPos::DTI);
  EXPECT_EQ(range->mRangeXZ, 250.0f);
  EXPECT_FALSE(range->mInner);
  ASSERT_EQ(npc->getEvaluationNum(), 1u);
  EXPECT_EQ(npc->getEvaluation(0)->getDTI(), &cPositionEvaluationNearRange::DTI);
  EXPECT_EQ(npc->getEvaluation(0)->mWeight, 2);
}

TEST(PefResource, ReadsTheToolDocumentSavesItAsBinaryAndReadsThatBack) {
  rAIPositionEvaluationFuncListXml xml;
  EXPECT_STREQ(xml.getExtension(), "pef.xml");
  EXPECT_EQ(xml.mAttr, 0x0Eu);
  ASSERT_TRUE(loadText(xml, AiWriter::writePefXml(AiWriter::samplePef())));
  EXPECT_FALSE(xml.isExternal());
  expectSample(xml.getFuncList());

  ZeMemoryStream binary;
  ASSERT_TRUE(xml.saveNative(&binary));
  rAIPositionEvaluationFuncList pef;
  EXPECT_STREQ(pef.getExtension(), "pef");
  EXPECT_EQ(pef.mAttr, 0x12u);
  // tell() stands just past the last byte written and so gives the length of the file; the buffer
  // pointer alone does not say how much is filled.
  ASSERT_TRUE(loadBytes(pef, binary.getBuffer(), binary.tell()));
  expectSample(pef.getFuncList());
  ZeMemoryStream none;
  EXPECT_FALSE(pef.save(&none));  // "pef" has no save

  ZeMemoryStream text;
  ASSERT_TRUE(xml.save(&text));
  const std::string document(text.getBuffer(), text.getBuffer() + text.tell());
  EXPECT_NE(document.find("name=\"rAIPositionEvaluationFuncListXml\""), std::string::npos);
  rAIPositionEvaluationFuncListXml again;
  ASSERT_TRUE(loadText(again, document));
  expectSample(again.getFuncList());
  // Reading back what was just saved would not show a mistake made alike in save and load, so the
  // saved bytes are also compared with those AiWriter makes from the same sample.
  const std::vector<u8> tool = AiWriter::writePef(AiWriter::samplePef());
  EXPECT_EQ(writtenBytes(binary), tool);
}

TEST(PefResource, RefusesDocumentsItCannotReadAndMakesNoObjectOfAnotherClass) {
  rAIPositionEvaluationFuncList pef;
  {
    DiagnosticsCapture capture;
    // The text holds a zero byte, so sizeof is used: it passes 19 bytes, the final zero included,
    // where strlen would stop at 3.
    const char junk[] = "QDS\0not a document";
    EXPECT_FALSE(loadBytes(pef, junk, sizeof junk));
    EXPECT_NE(capture.take(), "");
  }
  EXPECT_EQ(pef.getFuncList(), nullptr);

  // A filter slot named with an evaluation class, an evaluation slot with a
  // resource class: neither is taken (nothing is left over either).
  std::string text = AiWriter::writePefXml(AiWriter::samplePef());
  const std::string filter = "type=\"cPositionFilterRangeAroundPos\"";
  // replace throws std::out_of_range when find returns npos, so a sample that no longer has this
  // type ends the test instead of going through unchanged.
  text.replace(text.find(filter), filter.size(), "type=\"cPositionEvaluationDistToPos\"");
  const std::string evaluation = "type=\"cPositionEvaluationNearRange\"";
  text.replace(text.find(evaluation), evaluation.size(), "type=\"rAIPositionEvaluationFuncList\"");
  rAIPositionEvaluationFuncListXml xml;
  // The result of the load is not tested. What counts is that the list and the function are there
  // while the two wrong slots are empty.
  loadText(xml, text);
  ASSERT_NE(xml.getFuncList(), nullptr);
  const cAIPositionEvaluationFunc* npc = xml.getFuncList()->findFunc("NpcNearPoint");
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->getFilter(), nullptr);
  EXPECT_EQ(npc->getEvaluation(0), nullptr);
  // A list slot named with a function class takes nothing.
  std::string wrongList = AiWriter::writePefXml(AiWriter::samplePef());
  // The opening quote belongs to the pattern and keeps it from matching the resource class
  // rAIPositionEvaluationFuncList.
  const std::string list = "type=\"cAIPositionEvaluationFuncList\"";
  wrongList.replace(wrongList.find(list), list.size(), "type=\"cAIPositionEvaluationFunc\"");
  rAIPositionEvaluationFuncListXml other;
  loadText(other, wrongList);
  EXPECT_EQ(other.getFuncList(), nullptr);
}

TEST(PefResource, RefusesADocumentThatGivesOneFilterToTwoFunctions) {
  std::string text = AiWriter::writePefXml(AiWriter::samplePef());
  const size_t start = text.find("<classref name=\"mpFilter\" type=\"cPositionFilterRangeAroundPos\"");
  // If start is npos, end wraps round to a small number; the assert that follows stops the test
  // before replace uses either.
  const size_t end = text.find("</classref>", start) + std::string("</classref>").size();
  ASSERT_NE(start, std::string::npos);
  // The second function names the first one's filter (object 4) again.
  text.replace(start, end - start, "<classref name=\"mpFilter\" type=\"cPositionFilterDoughnutAroundPlayerPos\" id=\"4\"/>");
  rAIPositionEvaluationFuncListXml xml;
  DiagnosticsCapture capture;
  EXPECT_FALSE(loadText(xml, text));
  const std::string lines = capture.take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  EXPECT_EQ(xml.getFuncList(), nullptr);
}

TEST(PefResource, AnExternalListOutlivesItAndAnOwnedOneGoesWithIt) {
  cAIPositionEvaluationFuncList given("Given", false);
  given.addFunc(new cAIPositionEvaluationFunc("CoverPoint"));
  {
    // given is a local object, so a resource that deleted it on leaving this block would free
    // memory that never came from new.
    rAIPositionEvaluationFuncList external(&given);
    EXPECT_TRUE(external.isExternal());
    EXPECT_EQ(external.getFuncList(), &given);
  }
  EXPECT_EQ(given.getFuncNum(), 1u);

  // On the heap, because release() below gives up the reference and ends the object; nothing may
  // touch the resource after that.
  auto* resource = new rAIPositionEvaluationFuncListXml;
  ASSERT_TRUE(loadText(*resource, AiWriter::writePefXml(AiWriter::samplePef())));
  resource->setFuncList(&given);  // the loaded list is deleted (the sanitizer sees a leak otherwise)
  EXPECT_TRUE(resource->isExternal());
  EXPECT_EQ(resource->getFuncList(), &given);
  // createFuncList swaps the outside list for a new empty one that belongs to the resource. given
  // is let go unchanged, which its name still shows after the release.
  ASSERT_TRUE(resource->createFuncList());
  EXPECT_FALSE(resource->isExternal());
  EXPECT_EQ(resource->getFuncList()->getFuncNum(), 0u);
  EXPECT_STREQ(resource->getFuncList()->getName(), "");
  resource->release();  // takes its own list along
  EXPECT_STREQ(given.getName(), "Given");
}

}  // namespace rAIPositionEvaluationFuncListTest

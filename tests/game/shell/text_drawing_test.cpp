// The help line drawn through the game's own services on the recording device: the fading band
// behind it and the glyph quads of its text, outlined.
#include <gtest/gtest.h>

#include <cstring>

#include "../../engine/device_test_util.h"
#include "engine/font.h"
#include "engine/font_sprite.h"
#include "engine/sprite.h"
#include "game/shell/comment.h"
#include "game/shell/text_services.h"

namespace {

class TextDrawing : public RecordingGraphics {
 protected:
  void SetUp() override {
    RecordingGraphics::SetUp();
    Start();
    InitializeTexture();
    InitializeSprite();
    InitializeFont();
    InitializeFontSprite();
    TextServicesInstall();
    CommentInit();
  }
  void TearDown() override {
    CommentExit();
    SetTextServiceHooks(nullptr);
    DestroyFontSprite();
    DestroyFont();
    DestroySprite();
    DestroyTexture();
    RecordingGraphics::TearDown();
  }
};

TEST_F(TextDrawing, HelpLineShowsItsBandAndOutlinedGlyphs) {
  CommentSet("COM_PAUSE_RETURN", 0);
  for (int i = 0; i < 200; ++i) CommentRevealStep();  // the whole line revealed
  PlatformRecordingCalls().clear();
  CommentDraw();
  auto draws = Calls(RecCall::Draw);
  ASSERT_GE(draws.size(), 2u);
  // The band: a gradient quad from x 0 at y 450 to 470, dark on the left and clear on the right.
  struct Plain {
    f32 x, y, z, rhw;
    u32 colour;
  } band[4];
  ASSERT_GE(draws[0].bytes.size(), sizeof band);
  memcpy(band, draws[0].bytes.data(), sizeof band);
  EXPECT_FLOAT_EQ(band[0].x, 0.0f);
  EXPECT_FLOAT_EQ(band[0].y, 450.0f);
  EXPECT_FLOAT_EQ(band[2].y, 470.0f);
  EXPECT_EQ(band[0].colour, 0x80000000u);
  EXPECT_EQ(band[1].colour, 0x00000000u);
  // The glyphs: one draw of the text's sheet, holding the four shadow passes and the white pass.
  size_t glyphBytes = 0;
  for (size_t i = 1; i < draws.size(); ++i) glyphBytes += draws[i].bytes.size();
  // Four shadow passes and one white pass of every character, two triangles each.
  const size_t quads = 5 * g_comment.fullText.size();
  ASSERT_GT(quads, 0u);
  ASSERT_EQ(glyphBytes % quads, 0u);
  const size_t perQuad = glyphBytes / quads;
  EXPECT_TRUE(perQuad % 6 == 0 || perQuad % 4 == 0) << perQuad;
}

}  // namespace

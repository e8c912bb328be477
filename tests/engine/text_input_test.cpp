#include "engine/text_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Type(const std::string& bytes) {
  for (unsigned char b : bytes) TextInputChar(b);
}

struct TextInput : ::testing::Test {
  void SetUp() override { TextInputInitForTest(true); }
  void TearDown() override { TextInputExit(); }
};

}  // namespace

TEST(TextInputContext, NothingHappensWithoutTheWindowsContext) {
  ResetApplicationStateForTest();
  ASSERT_EQ(GetWindowHandle(), 0u);  // no engine window
  EXPECT_EQ(TextInputInit(), 1u);
  Type("abc");
  EXPECT_EQ(TextInputPendingText(), "");
  TextInputInitForTest(true);
  Type("ab");
  TextInputExit();  // the context is released: input and backspace stop
  Type("cd");
  TextInputBackspace();
  EXPECT_EQ(TextInputPendingText(), "ab");
}

TEST_F(TextInput, LineHoldsAtMost256Bytes) {
  std::string typed;
  for (int i = 0; i < 300; ++i) typed.push_back(char('a' + i % 26));
  Type(typed);
  EXPECT_EQ(TextInputPendingText(), typed.substr(0, 256));
  // Deleting makes room again.
  TextInputChar(8);
  TextInputChar('#');
  EXPECT_EQ(TextInputPendingText(), typed.substr(0, 255) + "#");
  TextInputChar('!');
  EXPECT_EQ(TextInputPendingText().size(), 256u);
}

TEST_F(TextInput, EnterAndEscNeverReachTheLine) {
  TextInputChar('a');
  TextInputChar(13);
  TextInputChar(27);
  TextInputChar(0x1200 + 'b');  // only the low byte of a wider code is kept
  EXPECT_EQ(TextInputPendingText(), "ab");
}

TEST_F(TextInput, BackspaceRemovesExactlyTheLastCharacter) {
  // Shift-JIS bytes: "\x83\x65" (テ) has an ASCII-range trail byte, "\x83\x5C" (ソ) a backslash
  // trail, "\xB1" a half-width katakana (one byte), "\x88\x9F" a trail that is itself a lead byte.
  struct Case {
    std::string typed, left;
  } cases[] = {
      {"ab", "a"},
      {"a\x83\x65", "a"},
      {"\x83\x65" "a", "\x83\x65"},
      {"\x83\x5C\x83\x5C", "\x83\x5C"},
      {"\x88\x9F\x88\x9F", "\x88\x9F"},
      {"\xB1\xB1", "\xB1"},
      {"x\x88\x9F" "e", "x\x88\x9F"},
      {"\x83", ""},           // a lone lead byte is one (one-byte) line: cleared
      {"ab\x83", "ab"},       // a lead byte without its trail goes on its own
      {"\x83\x65", ""},
  };
  for (const Case& c : cases) {
    TextInputInitForTest(true);
    Type(c.typed);
    TextInputChar(8);
    EXPECT_EQ(TextInputPendingText(), c.left) << c.typed;
  }
}

TEST_F(TextInput, BackspaceOnFullAndEmptyLines) {
  TextInputBackspace();  // empty: nothing to remove
  EXPECT_EQ(TextInputPendingText(), "");
  // A full line of double-byte characters has no terminator within 256 bytes.
  std::string full;
  for (int i = 0; i < 128; ++i) full += "\x82\xA0";
  Type(full);
  ASSERT_EQ(TextInputPendingText().size(), 256u);
  TextInputBackspace();
  EXPECT_EQ(TextInputPendingText(), full.substr(0, 254));
  for (int i = 0; i < 127; ++i) TextInputBackspace();
  EXPECT_EQ(TextInputPendingText(), "");
  Type("z");
  EXPECT_EQ(TextInputPendingText(), "z");
}

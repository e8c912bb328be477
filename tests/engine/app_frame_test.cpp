#include "engine/app_frame.h"

#include <gtest/gtest.h>

TEST(ShiftJis, LeadBytesAndCharacterLengths) {
  struct Case {
    u8 byte;
    u32 lead;
  } cases[] = {{0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xA0, 0}, {0xDF, 0}, {0xE0, 1}, {0xFE, 1}, {0xFF, 0}, {'A', 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsShiftJisLeadByte(c.byte), c.lead) << int(c.byte);
    u8 text[3] = {c.byte, 0x40, 0};
    u16 code = 0;
    EXPECT_EQ(ReadShiftJisChar(text, &code), c.lead ? 2u : 1u);
    EXPECT_EQ(code, c.lead ? u16(c.byte * 256 + 0x40) : u16(c.byte));
  }
  const u8 two[] = {0x12, 0x34};
  EXPECT_EQ(GetDoubleByteCode(two), 0x1234);
}

TEST(WriteLog, NothingHappensWithoutAName) {
  SetLogFileName("");
  WriteLog("x %d\n", 1);  // must not create a file or crash
  std::string cap;
  SetLogCapture(&cap);
  WriteLog("a %s %d\n", "b", 2);
  SetLogCapture(nullptr);
  EXPECT_EQ(cap, "a b 2\n");
}

/*
 * Writes, reads back and deliberately damages small files through the scrambled-file functions,
 * then checks the exact bytes on disk and in memory. Each fixture test works on one path in its
 * own temporary folder, which goes away afterwards. Progress calls are counted in a static shared
 * by the fixture. A last test asks for the memory totals and needs no file.
 */
#include "engine/scrambled.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/path.h"

namespace {

class ScrambledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tesk-scrambled-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a string literal.
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/data.bin";
    calls_ = 0;
  }
  void TearDown() override {
    std::remove(path_.c_str());
    // rmdir takes only an empty folder, so the data file has to be removed first.
    rmdir(dir_.c_str());
  }
  std::vector<u8> FileBytes() {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::vector<u8>& b) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write((const char*)b.data(), (std::streamsize)b.size());
  }
  std::string dir_, path_;
  static int calls_;
  // The progress callback is a plain function pointer without a context argument, so the counter
  // it raises is static and SetUp sets it back to 0.
  static void Count(u32 v) {
    EXPECT_EQ(v, 0u);
    ++calls_;
  }
};
int ScrambledTest::calls_ = 0;

TEST_F(ScrambledTest, RoundTripHasHeaderAndScrambledPayload) {
  std::vector<u8> data = {7, 7, 7, 7, 0, 255, 1, 2};
  ASSERT_EQ(WriteScrambledFile(path_.c_str(), data.data(), (u32)data.size(), nullptr), 1u);
  std::vector<u8> file = FileBytes();
  ASSERT_EQ(file.size(), data.size() + 8);
  // The header is four magic bytes and then the payload length, low byte first: 8 bytes of data
  // give 8, 0, 0, 0.
  EXPECT_EQ(std::vector<u8>(file.begin(), file.begin() + 8), (std::vector<u8>{'L', 'S', 'D', 0, 8, 0, 0, 0}));
  // Equal neighbours come out different, since the key moves on with every byte.
  EXPECT_NE(file[8], file[9]);
  EXPECT_NE(file[9], file[10]);
  // The reader's step is the writer's undone: swap the halves, then XOR with a key that grows by one.
  u8 k0 = (u8)(((file[8] << 4) | (file[8] >> 4)) ^ data[0]);
  // The starting key isn't known here, so it is worked out from the first byte; the other seven
  // then have to fit it. The cast to u8 lets the key wrap past 255.
  for (size_t i = 0; i < data.size(); ++i) {
    u8 c = file[8 + i];
    EXPECT_EQ((u8)(((c << 4) | (c >> 4)) ^ (u8)(k0 + i)), data[i]) << i;
  }
  std::vector<u8> back(data.size(), 0xEE);
  ASSERT_EQ(ReadScrambledFile(path_.c_str(), back.data(), (u32)back.size(), nullptr), 1u);
  EXPECT_EQ(back, data);
  // Same data and length, same file.
  std::vector<u8> first = file;
  ASSERT_EQ(WriteScrambledFile(path_.c_str(), data.data(), (u32)data.size(), nullptr), 1u);
  EXPECT_EQ(FileBytes(), first);
}

TEST_F(ScrambledTest, EmptyPayloadIsEightBytesAndNoCallback) {
  ASSERT_EQ(WriteScrambledFile(path_.c_str(), nullptr, 0, Count), 1u);
  EXPECT_EQ(FileBytes(), (std::vector<u8>{'L', 'S', 'D', 0, 0, 0, 0, 0}));
  EXPECT_EQ(calls_, 0);
  u8 none = 0x5A;
  EXPECT_EQ(ReadScrambledFile(path_.c_str(), &none, 0, Count), 1u);
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(none, 0x5A);
}

TEST_F(ScrambledTest, ProgressIsCalledEvery65536Bytes) {
  std::vector<u8> data(65537);
  for (size_t i = 0; i < data.size(); ++i) data[i] = (u8)(i * 31);
  ASSERT_EQ(WriteScrambledFile(path_.c_str(), data.data(), (u32)data.size(), Count), 1u);
  // 65537 bytes are one full block of 65536 and one byte more, and two calls are expected.
  EXPECT_EQ(calls_, 2);
  calls_ = 0;
  std::vector<u8> back(data.size());
  ASSERT_EQ(ReadScrambledFile(path_.c_str(), back.data(), (u32)back.size(), Count), 1u);
  EXPECT_EQ(calls_, 2);
  EXPECT_EQ(back, data);
}

TEST_F(ScrambledTest, RefusedFilesLeaveTheBufferUntouched) {
  std::vector<u8> data = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(WriteScrambledFile(path_.c_str(), data.data(), 6, nullptr), 1u);
  const std::vector<u8> good = FileBytes();
  std::vector<u8> badMagic = good;
  badMagic[2] = 'X';
  std::vector<u8> shortFile(good.begin(), good.end() - 1);
  std::vector<u8> longFile = good;
  longFile.push_back(0);
  struct Case {
    const char* what;
    std::vector<u8> file;
    u32 length;
  } cases[] = {
      {"length one greater", good, 7},
      {"length one smaller", good, 5},
      {"wrong magic", badMagic, 6},
      {"file ends before the payload", shortFile, 6},
      {"file runs past the payload", longFile, 6},
      {"only part of the header", std::vector<u8>(good.begin(), good.begin() + 5), 6},
  };
  for (const Case& c : cases) {
    WriteBytes(c.file);
    std::vector<u8> buffer(8, 0xCD);
    // The 8-byte buffer is longer than any length asked for, and its 0xCD fill would show a single
    // stored byte. The reader therefore has to finish its checks before it copies anything out.
    EXPECT_EQ(ReadScrambledFile(path_.c_str(), buffer.data(), c.length, nullptr), 0u) << c.what;
    EXPECT_EQ(buffer, std::vector<u8>(8, 0xCD)) << c.what;
  }
  u8 b = 0;
  EXPECT_EQ(ReadScrambledFile((dir_ + "/missing").c_str(), &b, 1, nullptr), 0u);
  EXPECT_EQ(WriteScrambledFile((dir_ + "/no/such/folder").c_str(), &b, 1, nullptr), 0u);
}

TEST_F(ScrambledTest, AWriteThatDoesNotGoThroughIsReported) {
  // /dev/full takes the open and refuses the bytes.
  std::vector<u8> data(100, 1);
  // The backslashes have to become slashes for this path to reach the device.
  EXPECT_EQ(WriteScrambledFile("\\dev\\full", data.data(), 100, nullptr), 0u);
}

TEST(MemoryStatus, ReportsTotalAtLeastFree) {
  u32 total = 0, avail = 0;
  GetMemoryStatus(&total, &avail);
  EXPECT_GT(total, 0u);
  EXPECT_LE(avail, total);
  GetMemoryStatus(nullptr, nullptr);  // either pointer may be null
}

}  // namespace

// The built-in texts against what the rest of the program looks up in them: every key the menus,
// the pause menu and the weapon records name, every talk and voice script the stage scripts and
// bosses start, the line counts and waits the stage scripts time their events by, and a stand
// picture for every character a talk shows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app_frame.h"
#include "game/shell/comment.h"
#include "game/shell/talk.h"
#include "game/shell/voice.h"
#include "platform/resource.h"

namespace {

// Help-line keys (TEXT_COMMENT) and who sets them.
const char* const kCommentKeys[] = {
    // title menu items, difficulty, ranking and replay screens
    "COM_TITLE_STORY", "COM_TITLE_ARCADE", "COM_TITLE_MATCH", "COM_TITLE_WEAPON", "COM_TITLE_RECORD",
    "COM_TITLE_MEMORY", "COM_TITLE_CONFIG", "COM_TITLE_EXIT", "COM_TITLE_DIFF", "COM_RANKING_MAIN",
    "COM_REPLAY_MAIN", "COM_REPLAY_STAGE", "COM_REPLAY_MODE",
    // configuration screen
    "COM_CONFIG_WINDOW", "COM_CONFIG_SCREEN", "COM_CONFIG_TEXTURE", "COM_CONFIG_HYPER", "COM_CONFIG_SKIT",
    "COM_CONFIG_SE", "COM_CONFIG_BGM", "COM_CONFIG_KEY", "COM_CONFIG_EXIT", "COM_CONFIG_KEY_SET",
    "COM_CONFIG_KEY_ERROR",
    // pause menu
    "COM_PAUSE_RETURN", "COM_PAUSE_RETRY", "COM_PAUSE_RESET", "COM_PAUSE_EXIT",
    // result screen
    "COM_RESULT_RANKING", "COM_RESULT_REPLAYCONFIR", "COM_RESULT_REPLAY", "COM_RESULT_REPLAY_SAVE",
    // stage select, match select, weapon chooser and loadout screen
    "COM_STAGE_SELECT", "COM_MATCH_SELECT", "COM_WEAPON_SLOT", "COM_WEAPON_ERROR", "COM_WEAPON_WEAPON",
};

// Story panel keys (TEXT_STORY): the stage select's stories and the weapon records' descriptions.
const char* const kStoryKeys[] = {
    "COM_STORY_STAGE_PR", "COM_STORY_STAGE1", "COM_STORY_STAGE2", "COM_STORY_STAGE3", "COM_STORY_STAGE4",
    "COM_STORY_STAGE5", "COM_STORY_STAGE6", "COM_STORY_STAGE7", "COM_STORY_STAGE8", "COM_STORY_UNKNOWN",
    "COM_WEAPON_NONE", "COM_WEAPON_RIFLE_M", "COM_WEAPON_RIFLE_C", "COM_WEAPON_RIFLE_S", "COM_WEAPON_BAZOOKA",
    "COM_WEAPON_BULLET", "COM_WEAPON_SWORD", "COM_WEAPON_TRAP", "COM_WEAPON_POD", "COM_WEAPON_BUSTER",
    "COM_WEAPON_FLAME", "COM_WEAPON_SHOCK", "COM_WEAPON_LAUNCHER", "COM_WEAPON_MACHINEGUN", "COM_WEAPON_BATTERY",
    "COM_WEAPON_PILEBUNKER", "COM_WEAPON_EDGE", "COM_WEAPON_PULSEGUN", "COM_WEAPON_RIFLE_H", "COM_WEAPON_BOMBER",
    "COM_WEAPON_SPRITE", "COM_WEAPON_ACCEL", "COM_WEAPON_LANCE", "COM_WEAPON_SWORD_L", "COM_WEAPON_ZAPPER",
    "COM_WEAPON_FUSE",
};

// Talks: number and the shown lines (the closing entry not counted) the stage scripts need.
struct TalkNeed {
  int talk;
  int minLines;
};
const TalkNeed kTalkNeeds[] = {
    {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},  // tutorial lessons
    {11, 1}, {12, 2}, {13, 1}, {14, 6},  // stage 1: the heroine glides in at line 1 of 12; 14 acts at lines 3, 5
    {21, 1}, {22, 1},                    // stage 2
    {30, 1}, {31, 1}, {32, 1},           // stage 3 (32 after the flash hit)
    {40, 59}, {41, 1}, {42, 1},          // stage 4: the opening scene runs to line 58
    {50, 1}, {51, 1}, {52, 1}, {53, 20}, // stage 5: the closing talk acts at lines 17 to 19
    {60, 1}, {61, 1}, {62, 1},           // stage 6
    {70, 1}, {71, 17},                   // stage 7: the departure at line 16
    {80, 1},                             // stage 8
};

// Lines that move on by themselves, so the frame a stage script waits for comes: talk, line, the
// least wait and the most (-1: any).
struct WaitNeed {
  int talk;
  int line;
  int minWait;
  int maxWait;
};
const WaitNeed kWaitNeeds[] = {
    {40, 7, 100, 100}, {40, 9, 100, 100}, {40, 57, 100, 100}, {40, 58, 50, 50},  // stage 4 scene
    {53, 17, 10, -1},  // stage 5: the laser at frame 10 of line 17
    {53, 19, 51, -1},  // stage 5: the heroine edges away after frame 50 of line 19
    {71, 16, 50, -1},  // stage 7: the departure at frame 50 of line 16
};

// Voice-event scripts and the frames they must end within (0: no limit): the staff roll ends
// 1500 frames after voice 72 starts, the stage-8 opening 3000 after voice 80, the epilogue 13900
// after voice 90.
struct VoiceNeed {
  int number;
  int maxEndTime;
};
const VoiceNeed kVoiceNeeds[] = {{70, 0}, {71, 0}, {72, 1500}, {80, 3000}, {81, 0},
                                 {86, 0}, {89, 0}, {90, 13900}, {91, 0}};

TextData Resource(const std::string& name) {
  TextData data{nullptr, nullptr};
  EXPECT_TRUE(TextResourceLoad(name.c_str(), &data)) << name;
  return data;
}

TextTable Table(const char* name) {
  TextTable table;
  TextTableFill(&table, Resource(name), "");
  return table;
}

std::vector<TalkLine> Talk(int n) {
  std::vector<TalkLine> lines;
  TalkParseScript(Resource(TalkResourceName(n)), &lines);
  return lines;
}

}  // namespace

TEST(BuiltinTexts, CommentTableHoldsEveryHelpKeyButTheHidingOne) {
  TextTable table = Table("TEXT_COMMENT");
  for (const char* key : kCommentKeys) {
    auto it = table.find(key);
    ASSERT_NE(it, table.end()) << key;
    EXPECT_FALSE(it->second.empty()) << key;
  }
  // The menus hide the help line with a key the table must not hold.
  EXPECT_EQ(table.count("COM_NONE"), 0u);
  EXPECT_EQ(table.at("COM_CONFIG_KEY_ERROR"), std::u16string(u"\u3000"));
}

TEST(BuiltinTexts, StoryTableHoldsEveryStageAndWeaponKeyWithinTenLines) {
  TextTable table = Table("TEXT_STORY");
  for (const char* key : kStoryKeys) {
    auto it = table.find(key);
    ASSERT_NE(it, table.end()) << key;
    size_t breaks = 0;
    for (char16_t c : it->second) breaks += c == u'\uFF20';
    EXPECT_LE(breaks, 9u) << key;
  }
}

TEST(BuiltinTexts, EveryTalkHasItsLinesAndClosingEntry) {
  for (const TalkNeed& need : kTalkNeeds) {
    std::vector<TalkLine> lines = Talk(need.talk);
    ASSERT_GE((int)lines.size(), need.minLines + 1) << "talk " << need.talk;
    const TalkLine& last = lines.back();
    EXPECT_EQ(last.char1, "なし") << "talk " << need.talk;
    EXPECT_EQ(last.char2, "なし") << "talk " << need.talk;
    EXPECT_EQ(last.shift1, 1);
    EXPECT_EQ(last.shift2, 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const TalkLine& l = lines[i];
      EXPECT_FALSE(l.text.empty()) << "talk " << need.talk << " line " << i;
      EXPECT_TRUE(l.side == 0 || l.side == 1) << "talk " << need.talk << " line " << i;
      EXPECT_TRUE(l.wait == -1 || l.wait > 0) << "talk " << need.talk << " line " << i;
      EXPECT_FALSE(l.voice.empty());
      // Only the closing entry may have both sides empty.
      EXPECT_FALSE(l.char1 == "なし" && l.char2 == "なし") << "talk " << need.talk << " line " << i;
    }
  }
  TextData none;
  EXPECT_FALSE(TextResourceLoad("TEXT_TALK10", &none));
}

TEST(BuiltinTexts, TimedTalkLinesWaitLongEnough) {
  for (const WaitNeed& need : kWaitNeeds) {
    std::vector<TalkLine> lines = Talk(need.talk);
    ASSERT_LT(need.line + 1, (int)lines.size());
    i32 wait = lines[(size_t)need.line].wait;
    EXPECT_GE(wait, need.minWait) << "talk " << need.talk << " line " << need.line;
    if (need.maxWait >= 0) {
      EXPECT_LE(wait, need.maxWait) << "talk " << need.talk << " line " << need.line;
    }
  }
}

TEST(BuiltinTexts, EveryCharacterShownHasAStandPicture) {
  std::vector<std::pair<std::string, std::string>> rows;
  TalkReadCharacterTable(Resource("TEXT_CHARACTER"), &rows);
  std::set<std::string> labels;
  for (const auto& row : rows) {
    EXPECT_TRUE(labels.insert(row.first).second) << "listed twice";
    EXPECT_FALSE(row.second.empty());
  }
  bool nobody = false;
  for (const auto& row : rows)
    if (row.first == "なし") nobody = row.second == "none";
  EXPECT_TRUE(nobody);
  for (const TalkNeed& need : kTalkNeeds)
    for (const TalkLine& l : Talk(need.talk)) {
      EXPECT_EQ(labels.count(l.char1), 1u) << "talk " << need.talk;
      EXPECT_EQ(labels.count(l.char2), 1u) << "talk " << need.talk;
    }
}

TEST(BuiltinTexts, EveryVoiceScriptEndsWithItsMarkerInTime) {
  for (const VoiceNeed& need : kVoiceNeeds) {
    std::vector<VoiceEventRecord> entries;
    VoiceEventParseScript(Resource(VoiceEventResourceName(need.number)), &entries);
    ASSERT_GE(entries.size(), 2u) << "voice " << need.number;
    EXPECT_EQ(entries.back().wav, "EOE") << "voice " << need.number;
    EXPECT_EQ(entries.front().time, 1);
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
      EXPECT_NE(entries[i].wav, "EOE") << "voice " << need.number << " entry " << i;
      EXPECT_FALSE(entries[i].subtitle.empty());
    }
    if (need.maxEndTime > 0) {
      EXPECT_LE(entries.back().time, need.maxEndTime) << "voice " << need.number;
    }
  }
}

TEST(BuiltinTexts, TableEntriesAreTerminatedAndEveryTalkEntryIsLogged) {
  for (const PlatformResource* r = g_builtinResources; r->type; ++r) {
    if (std::string(r->type) != "TXT") continue;
    ASSERT_GT(r->size, 0u) << r->name;
    EXPECT_EQ(r->data[r->size], 0) << "the terminator after " << r->name;
  }
  std::string log;
  SetLogCapture(&log);
  std::vector<TalkLine> lines = Talk(40);
  SetLogCapture(nullptr);
  // "[%s]  [%s] [%s]\n" per entry.
  size_t count = 0;
  for (size_t at = log.find("]  ["); at != std::string::npos; at = log.find("]  [", at + 1)) ++count;
  EXPECT_EQ(count, lines.size());
}

TEST(PlatformFindResource, LooksUpTypeAndNameWithoutRegardToCaseInTheTableInPlace) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(PlatformFindResource("txt", "text_talk40", &data, &size));
  EXPECT_GT(size, 0u);
  EXPECT_FALSE(PlatformFindResource("BMP", "TEXT_TALK40", &data, &size));
  static const uint8_t kBytes[] = {'x', 0};
  const PlatformResource one[] = {{"TXT", "ONLY", kBytes, 1}, {nullptr, nullptr, nullptr, 0}};
  PlatformSetResourcesForTest(one);
  EXPECT_FALSE(PlatformFindResource("TXT", "TEXT_TALK40", &data, &size));
  ASSERT_TRUE(PlatformFindResource("TXT", "ONLY", &data, &size));
  EXPECT_EQ(data, kBytes);
  EXPECT_EQ(size, 1u);
  const PlatformResource none[] = {{nullptr, nullptr, nullptr, 0}};
  PlatformSetResourcesForTest(none);
  EXPECT_FALSE(PlatformFindResource("TXT", "ONLY", &data, &size));
  PlatformSetResourcesForTest(nullptr);
  EXPECT_TRUE(PlatformFindResource("TXT", "TEXT_CHARACTER", &data, &size));
}

// What every boss behaviour shares: the lookup of the heroine that opens each run, and the one
// pattern chooser that picks the next pattern from the boss's sequence table by its hit points.
#pragma once
#include "engine/matrix.h"
#include "engine/types.h"

constexpr i32 kPatternSequenceLength = 100;

// One boss's pattern numbers, cut into three sections by the thirds of its hit points.
struct PatternSequenceTable {
  i32 entry[kPatternSequenceLength];
};

// How a boss's choice differs from the others'. A section ends at the entry -1 unless it has a
// fixed end position (a position equal to it wraps to the section's start).
struct BossChoiceRule {
  i32 start[3];    // the first position of each section; start[0] is 0
  i32 end[3];      // fixed end positions, -1 = the section ends at its marker
  bool inclusive;  // third when hp <= maxHp / 3, second when hp <= 2 * (maxHp / 3)
  i32 firstWrap;   // where the first section starts again (0, or later for a one-off opening)
  // Run when the boss drops into a lower section (section 1 or 2); may write `routine`, and a
  // routine other than -1 is played instead of the table's entry.
  void (*onSectionEntry)(i32 boss, i32 section);
  // Run in order after the routine is set; each may replace it.
  void (*adjust[4])(i32 boss);
};

// The index of the heroine in PlayerList, or -1 after the lost-player line has gone to the log
// (the boss then does nothing this run).
i32 BossFindPlayer();
// 0, 1 or 2: the section the boss's hit points put it in.
i32 BossSection(i32 hp, i32 maxHp, bool inclusive);
// The next pattern: `step` on, the section's position, the routine from the table (or the entry
// action), the adjustments, `stepTimer` 0.
void BossChoosePattern(i32 boss, const PatternSequenceTable& table, const BossChoiceRule& rule);

// True when every section of the table ends (by its marker or its end position) before the end
// of the table, and the first section's wrap target lies inside it.
constexpr bool BossTableEnds(const PatternSequenceTable& table, const BossChoiceRule& rule) {
  for (i32 s = 0; s < 3; ++s) {
    const i32 from = s == 0 ? rule.firstWrap : rule.start[s];
    if (rule.start[s] < 0 || rule.start[s] >= kPatternSequenceLength || from < rule.start[s]) return false;
    bool ended = false;
    for (i32 p = from; p < kPatternSequenceLength && !ended; ++p) {
      if (rule.end[s] >= 0 ? p == rule.end[s] : table.entry[p] == -1) ended = true;
      // An entry of the section must not reach into the next one.
      if (!ended && s < 2 && p >= rule.start[s + 1]) return false;
    }
    if (!ended) return false;
    if (s == 0 && rule.end[0] >= 0 && rule.firstWrap >= rule.end[0]) return false;
  }
  return true;
}

// The boss's position as a point.
Vector3 BossPosition(i32 boss);
// Writes the rate of an effect only when the effect was made.
void BossEffectRate(i32 effect, f32 rate);

// The explosion sequence of routine 990, in three parts the bosses share. Frame 1: the blast
// (900) along the boss's angle, the slow motion, the blur and the slow flash (911).
void BossDefeatBlast(i32 boss);
// Frame 101: the slow flash (921), the burst (901) along the boss's angle and sixteen pairs of
// shards (902, 903) about it, each shard with its own draw of jitter.
void BossDefeatShards(i32 boss);
// Frame 101, after the shards: twenty particles of the kind at n/20 of a turn (taken as n times
// a turn over 20) and the explosion sound.
void BossDefeatRing(i32 boss, i32 particle);
// The whole sequence at frame t with those three parts; from frame 300 on, routine 999 (at or
// past: the frames run on while the heroine is missing, so one exact frame could pass unseen).
void BossDefeatStep(i32 boss, i32 t, i32 particle);

// The target of the bosses' hop across the arena: x within 80 of 160 on the side the boss
// stands (drawn first), y crossed to the other half (-220 to -20 from above, 40 to 160 from below).
void BossCrossTarget(i32 boss, f32* tx, f32* ty);

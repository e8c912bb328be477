// Floating combat words (cancel, pass, charge, guard) and the caution markers that sit on an
// enemy for a while.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/types.h"

class Texture;

// 0 cancel, 1 pass, 2 charge, 3 guard (rising words); 4 small and 5 large caution markers.
using MessageKind = i32;

struct MessageRecord {
  MessageKind kind;
  f32 position[3];
  i32 age;
  i32 enemyId;  // the enemy a caution marker follows; kept but unread for the words
};
extern std::vector<MessageRecord> MessageList;

// Slots 0 to 3 hold the word pictures by kind; 4 and 5 stay empty.
extern Texture* MessageTextures[6];

void MessageInit();
void MessageExit();
void MessageLoadTextures();
void MessageAdd(const f32* position, i32 kind, i32 id);
// The same for a caller that keeps its position as a vector (the players).
void MessageAdd(const Vector3* position, i32 kind, i32 id);
void MessageUpdate();
void MessageDraw();

// The bosses not yet written: their behaviours pass the index on and the draws draw nothing.
#include "game/boss/boss.h"

i32 BossAiMira(i32 enemy) { return enemy; }
i32 BossAiSham(i32 enemy) { return enemy; }
i32 BossAiNath(i32 enemy) { return enemy; }
i32 BossAiSb(i32 enemy) { return enemy; }
i32 BossAiSb2(i32 enemy) { return enemy; }
i32 BossAiStage8(i32 enemy) { return enemy; }
i32 BossAiMiraSpecial(i32 enemy) { return enemy; }
i32 BossAiShamSpecial(i32 enemy) { return enemy; }
i32 BossAiNathSpecial(i32 enemy) { return enemy; }
i32 BossAiSbSpecial(i32 enemy) { return enemy; }
i32 BossAiHimeSpecial(i32 enemy) { return enemy; }
i32 BossAiMrnSpecial(i32 enemy) { return enemy; }
void BossDrawAlte(i32) {}
void BossDrawCih(i32) {}
void BossDrawMira(i32) {}
void BossDrawSham(i32) {}
void BossDrawNath(i32) {}
void BossDrawSb(i32) {}
void BossDrawSb2(i32) {}
void BossDrawStage8(i32) {}
void BossDrawAlteSpecial(i32) {}
void BossDrawCihSpecial(i32) {}
void BossDrawMiraSpecial(i32) {}
void BossDrawShamSpecial(i32) {}
void BossDrawSbSpecial(i32) {}
void BossDrawStage8Special(i32) {}

// Missiles: shots with hit points, drawn by layer.
#pragma once
#include "engine/types.h"

void MissileInit();
void MissileExit();
void MissileUpdate();
void MissileDraw(u32 layer);
i32 MissileUpdateStage0(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage1(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage2(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage3(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage4(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage5(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage6(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage7(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);
i32 MissileUpdateStage8(i32 missile, i32 targetPlayer, i32 targetEnemy, i32 ownerPlayer, i32 ownerEnemy);

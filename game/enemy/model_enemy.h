// The loaders that fill the sprite-set table when a stage starts: one per enemy family or boss,
// called by ModelEnemyInit in the stage's fixed order.
#pragma once
#include "engine/types.h"

// By the stage of PlayState, calls that stage's loaders between its two log lines. Stage 9
// and every value above 18 load nothing.
void ModelEnemyInit();

void ModelEnemyLoadPlugWire();
void ModelEnemyLoadPlugBall();
void ModelEnemyLoadPlugShtBody();
void ModelEnemyLoadPlugLnchBody();
void ModelEnemyLoadPlugGigBody();
void ModelEnemyLoadAlte();
void ModelEnemyLoadPlugFlyer();
void ModelEnemyLoadPlugBugS();
void ModelEnemyLoadPlugBluster();
void ModelEnemyLoadPlugMoth();
void ModelEnemyLoadRockSml();
void ModelEnemyLoadRockBig();
void ModelEnemyLoadCihStand();
void ModelEnemyLoadCihForward();
void ModelEnemyLoadCihBack();
void ModelEnemyLoadCihLose();
void ModelEnemyLoadCihSprink();
void ModelEnemyLoadCihOver();
void ModelEnemyLoadCihWireS();
void ModelEnemyLoadCihWireX();
void ModelEnemyLoadPlugVul();
void ModelEnemyLoadPlugTorto();
void ModelEnemyLoadPlugSlater();
void ModelEnemyLoadPlugSquid();
void ModelEnemyLoadPlugBab();
void ModelEnemyLoadMiraStand();
void ModelEnemyLoadMiraForward();
void ModelEnemyLoadMiraBack();
void ModelEnemyLoadMiraThrow();
void ModelEnemyLoadMiraThrowD();
void ModelEnemyLoadMiraLose();
void ModelEnemyLoadMiraWheel();
void ModelEnemyLoadMiraDirk();
void ModelEnemyLoadMiraGimlet();
void ModelEnemyLoadMiraCross();
void ModelEnemyLoadMiraTor();
void ModelEnemyLoadBulbDwarf();
void ModelEnemyLoadBulbWisp();
void ModelEnemyLoadBulbKraken();
void ModelEnemyLoadBulbUroH();
void ModelEnemyLoadSham();
void ModelEnemyLoadBlk();
void ModelEnemyLoadBulbTroll();
void ModelEnemyLoadBulbHarpy();
void ModelEnemyLoadBulbArgos();
void ModelEnemyLoadBulbBouq();
void ModelEnemyLoadBulbGorgon();
void ModelEnemyLoadBulbHump();
void ModelEnemyLoadNathStand();
void ModelEnemyLoadNathForward();
void ModelEnemyLoadNathBack();
void ModelEnemyLoadNathAttach();
void ModelEnemyLoadPlugBlitz();
void ModelEnemyLoadPlugFish();
void ModelEnemyLoadPlugPillar();
void ModelEnemyLoadPlugAnmn();
// Sets 130-134; at the fourth difficulty (PlayState difficulty 3) also 160, 152 and 146.
void ModelEnemyLoadSb();
void ModelEnemyLoadSbBomb();
void ModelEnemyLoadSbFlame();
void ModelEnemyLoadSb2();
void ModelEnemyLoadHime();
void ModelEnemyLoadHimeChain();
void ModelEnemyLoadHimeLnceB();
void ModelEnemyLoadHimeSword();
void ModelEnemyLoadHimeLaser();
void ModelEnemyLoadHimeFthrB();
void ModelEnemyLoadMrn();

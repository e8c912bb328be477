// Once a frame after the hit tests, each stage decides the fate of the parts whose parent is
// gone: defeated and erased, erased, replaced by a missile, or set free.
#pragma once

void EnemySweepStage0();
void EnemySweepStage1();
void EnemySweepStage2();
void EnemySweepStage3();
void EnemySweepStage4();
void EnemySweepStage5();
void EnemySweepStage6();
void EnemySweepStage7();
void EnemySweepStage8();

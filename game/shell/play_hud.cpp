/*
 * Keeps the orthographic camera on the manually controlled player, answers whether a point lies in
 * the view or the arena, and draws the pulsing arena edge and the timed banners. GameCameraUpdate
 * stores its result in gScreenView.centreX and centreY, which the view tests and the edge circles
 * then read, so they follow the last camera update. Arena sizes and the frame counter come from
 * gPlayState. The banners run apart from this on gGComment: GCommentShow starts one,
 * GCommentUpdate times it and GCommentDraw turns the timer into transparency.
 */
#include "game/shell/play_hud.h"

#include <cmath>

#include "engine/app_frame.h"
#include "engine/camera.h"
#include "engine/primitive2d.h"
#include "engine/primitive3d.h"
#include "engine/texture.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/mode3d.h"
#include "game/shell/talk.h"

GCommentState gGComment;

namespace {

// Centre of the view along one axis for the follow modes; half the visible extent a, arena
// half extent h.
f32 FollowAxis(u32 mode, f32 player, f32 a, f32 h, f32 current) {
  // The player's place in the arena is mapped onto the range the centre may travel, so the view
  // meets the arena edge just as the player does. With h 600 and a 320, a player at 300 gives 300
  // / 600 * 280 = 140. The test a < h also keeps a zero h out of the division.
  if (mode == 2) return a < h ? player / h * (h - a) : 0.0f;
  if (mode == 1) {
    // An arena no larger than the view is simply centred. Past this test h - a is positive, so the
    // two clamps below cannot both apply. With h 600 and a 320, a player at 500 gives a centre of
    // 280.
    if (a >= h) return 0.0f;
    f32 c = player;
    if (c + a > h) c = h - a;
    if (c - a < -h) c = a - h;
    return c;
  }
  // Other modes leave the centre where it was, so it can be set from elsewhere.
  return current;
}

}  // namespace

void GameCameraUpdate() {
  i32 p = PlayerFindById(ManualPlayerId);
  // Without a player the centre and the camera keep their last values.
  if (p < 0) {
    WriteLog("▲マニュアルプレイヤーをロストしました。\n");
    return;
  }
  Camera* camera = gScreenView.camera;
  if (!camera) return;
  const f32 zoom = gScreenView.zoom;
  // The view measures 640 by 480 pixels times the zoom. With the eye at z 500 looking towards z 0,
  // the depth range 0 to 1500 covers z from 500 down to -1000.
  camera->SetOrthographic(640.0f * zoom, 480.0f * zoom, 0.0f, 1500.0f);
  const f32 ax = 320.0f * zoom, ay = 240.0f * zoom;
  gScreenView.centreX =
      FollowAxis(gScreenView.followMode, PlayerList[p].position.x, ax, gPlayState.arenaHalfWidth, gScreenView.centreX);
  gScreenView.centreY =
      FollowAxis(gScreenView.followMode, PlayerList[p].position.y, ay, gPlayState.arenaHalfHeight, gScreenView.centreY);
  Vector3 eye = {gScreenView.centreX, gScreenView.centreY, 500.0f};
  Vector3 target = {gScreenView.centreX, gScreenView.centreY, 0.0f};
  Vector3 up = {0.0f, 1.0f, 0.0f};
  camera->LookAt(&eye, &target, &up);
  camera->UpdateView();
  camera->Apply();
}

bool GameInViewX(const f32* p, f32 margin) {
  // The margin is in screen pixels and scales with the zoom: margin 10 at zoom 2 gives a half
  // width of 660 world units. A point exactly on the border counts as outside.
  f32 half = (320.0f + margin) * gScreenView.zoom;
  return gScreenView.centreX - half < p[0] && p[0] < gScreenView.centreX + half;
}

bool GameInViewY(const f32* p, f32 margin) {
  f32 half = (240.0f + margin) * gScreenView.zoom;
  return gScreenView.centreY - half < p[1] && p[1] < gScreenView.centreY + half;
}

bool GameInView(const f32* p, f32 margin) { return GameInViewX(p, margin) && GameInViewY(p, margin); }

bool GameInArena(const f32* p, f32 margin) {
  // Unlike the view tests, the margin here is in world units.
  f32 w = gPlayState.arenaHalfWidth + margin, h = gPlayState.arenaHalfHeight + margin;
  return -w < p[0] && p[0] < w && -h < p[1] && p[1] < h;
}

bool GameInArenaCircle(const f32* p, f32 margin) {
  f32 r = gPlayState.arenaRadius;
  // A radius of zero or less means there is no round arena, so every point passes.
  if (r <= 0.0f) return true;
  // Comparing squares avoids a square root, and f64 keeps precision for large coordinates.
  f64 x = p[0], y = p[1], rm = (f64)(r + margin);
  return x * x + y * y < rm * rm;
}

void GameDrawArenaEdge() {
  const f32 R = gPlayState.arenaRadius;
  if (R <= 0.0f) return;
  // One pulse takes 100 frames. At its peak the glow is 15 units wide with alpha 124, at its
  // lowest 25 wide with alpha 60.
  f32 s = std::sin(kTwoPi * (f32)(gPlayState.frameIndex % 100) / 100.0f);
  f32 w = 20.0f - 5.0f * s;
  u32 glowAlpha = (u32)(92 - (i32)(-32.0f * s));
  u32 G = glowAlpha << 24 | 0xFF8040;
  // Same colour as the glow but with zero alpha, so the band fades out without changing hue.
  u32 E = 0x00FF8040;
  Primitive3D* edge = gPlayState.hudArenaEdge;
  if (edge) {
    // The triangles are rebuilt on each call; without the clear they would pile up on those of
    // earlier frames.
    edge->Clear();
    auto at = [](f32 rho, f32 theta, f32* x, f32* y) {
      *x = rho * std::cos(theta);
      *y = rho * std::sin(theta);
    };
    for (i32 i = 0; i < 72; ++i) {
      // Each of the 72 segments spans 5 degrees. Points 2 and 3 lie on the circle itself, 0 and 1
      // outside it, 4 and 5 inside, giving one outer and one inner quad that share the bright
      // edge.
      f32 a = kTwoPi * (f32)i / 72.0f, b = kTwoPi * (f32)(i + 1) / 72.0f;
      f32 p[6][2];
      at(R + w, a, &p[0][0], &p[0][1]);
      at(R + w, b, &p[1][0], &p[1][1]);
      at(R, b, &p[2][0], &p[2][1]);
      at(R, a, &p[3][0], &p[3][1]);
      at(R - w, a, &p[4][0], &p[4][1]);
      at(R - w, b, &p[5][0], &p[5][1]);
      auto tri = [&](int i0, u32 c0, int i1, u32 c1, int i2, u32 c2) {
        Prim3DVertex v[3] = {{p[i0][0], p[i0][1], 0.0f, c0, 0.0f, 0.0f},
                             {p[i1][0], p[i1][1], 0.0f, c1, 0.0f, 0.0f},
                             {p[i2][0], p[i2][1], 0.0f, c2, 0.0f, 0.0f}};
        edge->AddTriangle(v);
      };
      tri(0, E, 1, E, 2, G);
      tri(0, E, 2, G, 3, G);
      tri(4, E, 5, E, 2, G);
      tri(4, E, 2, G, 3, G);
    }
    edge->Draw();
  }
  Begin2D(2);
  f32 cx = 320.0f + gScreenView.centreX / gScreenView.zoom;
  f32 cy = 240.0f + gScreenView.centreY / gScreenView.zoom;
  // The circles are drawn in screen pixels, so the world radius is divided by the zoom: 400 units
  // at zoom 2 become 200 pixels.
  f32 r = R / gScreenView.zoom;
  DrawCircle(cx, cy, r, 5, 72, G);
  DrawCircle(cx, cy, r - 1.0f, 5, 72, 0xFFFFFFFF);
  DrawCircle(cx, cy, r - 2.0f, 5, 72, G);
  End2D();
}

void GCommentInit() {
  WriteLog("-------------------------->> GComment Init start <<--------------------------\n");
  gGComment = GCommentState{};
  // Pictures are loaded for stage 0 alone, so gPlayState.stage must be set beforehand. In other
  // stages both pointers stay null and a banner would show just its dark band.
  if (gPlayState.stage == 0) {
    gGComment.picture = CreateTextureFromPack("mdl\\comment.dat", "comment00", 1, nullptr);
    gGComment.glowPicture = CreateTextureFromPack("mdl\\comment.dat", "comment00B", 1, nullptr);
  }
  WriteLog("-------------------------->> GComment Init orver <<--------------------------\n");
}

void GCommentExit() {
  WriteLog("-------------------------->> GComment Exit start <<--------------------------\n");
  if (gGComment.picture) gGComment.picture->Release();
  if (gGComment.glowPicture) gGComment.glowPicture->Release();
  gGComment.picture = nullptr;
  gGComment.glowPicture = nullptr;
  WriteLog("-------------------------->> GComment Exit orver <<--------------------------\n");
}

// A call during a running banner restarts it from the fade-in with the new number.
void GCommentShow(i32 number) {
  gGComment.active = 1;
  gGComment.number = number;
  gGComment.state = 100;
  gGComment.timer = 0;
}

void GCommentUpdate() {
  // The timer stands still while a talk is active, so a banner resumes where it stopped.
  // Uninterrupted, it lasts 100 + 200 + 50 = 350 updates.
  if (!gGComment.active || (g_talk.active != 0)) return;
  gGComment.timer += 1;
  if (gGComment.state == 100 && gGComment.timer >= 100) {
    gGComment.state = 200;
    gGComment.timer = 0;
  } else if (gGComment.state == 200 && gGComment.timer >= 200) {
    gGComment.state = 900;
    gGComment.timer = 0;
  } else if (gGComment.state == 900 && gGComment.timer >= 50) {
    gGComment.active = 0;
  }
}

void GCommentDraw() {
  if (!gGComment.active) return;
  i32 A = 255;
  // Halfway through the fade-in, timer 50 gives 127.5, cut to 127; the fade-out gives the same at
  // timer 25.
  if (gGComment.state == 100) A = (i32)((f32)gGComment.timer / 100.0f * 255.0f);
  if (gGComment.state == 900) A = (i32)(255.0f - (f32)gGComment.timer / 50.0f * 255.0f);
  u32 a = (u32)A & 0xFF;
  Begin2D(1);
  RECT band = {0, 210, 640, 270};
  FillRect(&band, (a / 2) << 24);
  End2D();
  RECT dst = {64, 215, 576, 265};
  // Banners are stacked in the picture in rows of 50 pixels: number 2 takes rows 100 to 149.
  RECT src = {0, 50 * gGComment.number, 511, 50 * gGComment.number + 49};
  if (gGComment.glowPicture) gGComment.glowPicture->Draw(&dst, 0.0f, &src, a << 24 | 0xFFFFFF, 2);
  if (gGComment.picture) gGComment.picture->Draw(&dst, 0.0f, &src, a << 24 | 0xFFFFFF, 2);
}

void GameDrawEnemyGauges() {}

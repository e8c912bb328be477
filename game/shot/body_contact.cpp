// Solid enemy bodies: a player whose point touches an invulnerable enemy's hit shape is set back
// outside it. Contact never costs HP.
#include <cmath>

#include "game/enemy/enemy_table.h"
#include "game/player/player_list.h"
#include "game/shell/game_scene.h"
#include "game/shell/geometry.h"
#include "game/shot/hit.h"

namespace {

// The gap left between a pushed player and the face of a turned box.
constexpr f32 kBoxMargin = 4.0f;
// The player counts as a circle of radius 1 here, not with their own hit area, so a body stops the
// player's centre and not their outline.
const HitShape kPlayerPoint = {0.0f, 0.0f, 1.0f};

f32 Cross(f32 ax, f32 ay, f32 bx, f32 by) { return ax * by - ay * bx; }

// A side of the box from p to q. Its length turns a cross product into a distance. Its axis tells
// which way the player is pushed: 1 along the box's length direction, -1 along its width
// direction.
struct Edge {
  f32 p[2], q[2];
  f32 length;
  i32 axis;
};

// Top, bottom, right, left.
void BoxEdges(const EnemyRecord& e, Edge edges[4]) {
  // (ux, uy) points along the enemy's angle and carries the half width; (vx, vy) is a quarter turn
  // further and carries the half length.
  f32 ux = std::cos(e.angle), uy = std::sin(e.angle);
  f32 vx = std::cos(e.angle + kPi / 2.0f), vy = std::sin(e.angle + kPi / 2.0f);
  f32 w = e.hitShape.shape.halfWidth, h = e.hitShape.shape.halfLength;
  f32 cx = e.position[0], cy = e.position[1];
  auto set = [](Edge& edge, f32 mx, f32 my, f32 dx, f32 dy, f32 length, i32 axis) {
    edge.p[0] = mx - dx;
    edge.p[1] = my - dy;
    edge.q[0] = mx + dx;
    edge.q[1] = my + dy;
    edge.length = length;
    edge.axis = axis;
  };
  set(edges[0], cx + h * vx, cy + h * vy, w * ux, w * uy, 2.0f * w, 1);
  set(edges[1], cx - h * vx, cy - h * vy, w * ux, w * uy, 2.0f * w, 1);
  set(edges[2], cx + w * ux, cy + w * uy, h * vx, h * vy, 2.0f * h, -1);
  set(edges[3], cx - w * ux, cy - w * uy, h * vx, h * vy, 2.0f * h, -1);
}

// The sign tells on which side of the edge's line the point lies, and the size divided by the
// edge's length is its distance from that line.
f32 EdgeCross(const Edge& edge, const f32* point) {
  return Cross(point[0] - edge.p[0], point[1] - edge.p[1], edge.q[0] - edge.p[0], edge.q[1] - edge.p[1]);
}

// The walls of the stages whose boxes stand square: set back onto a face without margin.
void PushOutOfWall(const EnemyRecord& e, PlayerRecord& p) {
  f32 w = e.hitShape.shape.halfWidth, h = e.hitShape.shape.halfLength;
  f32 prevX = p.previousPosition.x, prevY = p.previousPosition.y;
  auto touching = [&]() {
    return ShapeHitTest(e.position, &p.position.x, &e.hitShape.shape, &kPlayerPoint, 0.0f, p.aimAngle);
  };
  // The enemy's heading decides which axis is settled first: x for quadrants 2 and 3, y for the
  // others.
  i32 q = AngleQuadrant(e.heading);
  if (q == 2 || q == 3) {
    // The player goes back onto the face they came from, judged by their previous position. With a
    // wall at x 100 and half width 20, a player moving from 125 to 115 is set to 120.
    if (e.position[0] + w < prevX) p.position.x = e.position[0] + w;
    if (e.position[0] - w > prevX) p.position.x = e.position[0] - w;
    // Still touching means the first axis did not free the player, for example because they were
    // already within the wall's width. The other axis then sets them on the face nearest their
    // previous side.
    if (touching()) p.position.y = prevY > e.position[1] ? e.position[1] + h : e.position[1] - h;
  } else {
    if (e.position[1] + h < prevY) p.position.y = e.position[1] + h;
    if (e.position[1] - h > prevY) p.position.y = e.position[1] - h;
    if (touching()) p.position.x = prevX > e.position[0] ? e.position[0] + w : e.position[0] - w;
  }
}

void PushOutOfBox(const EnemyRecord& e, PlayerRecord& p) {
  f32 ux = std::cos(e.angle), uy = std::sin(e.angle);
  f32 vx = std::cos(e.angle + kPi / 2.0f), vy = std::sin(e.angle + kPi / 2.0f);
  f32 dx = p.position.x - e.position[0], dy = p.position.y - e.position[1];
  f32 foot[2];
  if (BodyPushAxis(e, p) > 0) {
    // The foot is where the box's centre line along its width meets the line through the player
    // along its length. Measuring from it replaces only the distance across the box and keeps the
    // player's place along the face.
    f32 a1[2] = {e.position[0] - 1000.0f * ux, e.position[1] - 1000.0f * uy};
    f32 a2[2] = {e.position[0] + 1000.0f * ux, e.position[1] + 1000.0f * uy};
    f32 b1[2] = {p.position.x - 100.0f * vx, p.position.y - 100.0f * vy};
    f32 b2[2] = {p.position.x, p.position.y};
    LineIntersection(foot, a1, a2, b1, b2);
    f32 reach = e.hitShape.shape.halfLength + kBoxMargin;
    // The player leaves on the side of the centre they are on now; exactly on the centre line
    // counts as the negative side. A half length of 20 puts them 24 away.
    if (dx * vx + dy * vy <= 0.0f) reach = -reach;
    p.position.x = foot[0] + reach * vx;
    p.position.y = foot[1] + reach * vy;
  } else {
    f32 a1[2] = {e.position[0] - 1000.0f * vx, e.position[1] - 1000.0f * vy};
    f32 a2[2] = {e.position[0] + 1000.0f * vx, e.position[1] + 1000.0f * vy};
    f32 b1[2] = {p.position.x - 100.0f * ux, p.position.y - 100.0f * uy};
    f32 b2[2] = {p.position.x, p.position.y};
    LineIntersection(foot, a1, a2, b1, b2);
    f32 reach = e.hitShape.shape.halfWidth + kBoxMargin;
    if (dx * ux + dy * uy <= 0.0f) reach = -reach;
    p.position.x = foot[0] + reach * ux;
    p.position.y = foot[1] + reach * uy;
  }
}

}  // namespace

i32 BodyPushAxis(const EnemyRecord& enemy, const PlayerRecord& player) {
  Edge edges[4];
  BoxEdges(enemy, edges);
  const f32* p = &player.position.x;
  const f32* q = &player.previousPosition.x;
  // Only a player who moved can have crossed an edge line. A product of zero or less means the two
  // positions lie on opposite sides of the line, or one is on it. The first match in the order
  // top, bottom, right, left decides.
  if (p[0] != q[0] || p[1] != q[1]) {
    for (const Edge& edge : edges)
      if (EdgeCross(edge, q) * EdgeCross(edge, p) <= 0.0f) return edge.axis;
  }
  // Nearest edge line: top, right, bottom, left; a later one wins only when strictly nearer.
  const i32 order[4] = {0, 2, 1, 3};
  i32 choice = edges[order[0]].axis;
  // Dividing by the edge's length gives true distances, so long and short sides compare fairly.
  f32 best = std::fabs(EdgeCross(edges[order[0]], p)) / edges[order[0]].length;
  for (i32 k = 1; k < 4; ++k) {
    const Edge& edge = edges[order[k]];
    f32 d = std::fabs(EdgeCross(edge, p)) / edge.length;
    if (d < best) {
      best = d;
      choice = edge.axis;
    }
  }
  return choice;
}

void HitPlayersVsEnemyBodies() {
  for (PlayerRecord& p : PlayerList) {
    // Enemies are handled in table order, and each is tested against the position the previous
    // push left.
    for (EnemyRecord& e : EnemyTable) {
      if (!e.invulnerable) continue;
      const HitShape& shape = e.hitShape.shape;
      if (shape.radius > 0.0f &&
          ShapeHitTest(e.position, &p.position.x, &shape, &kPlayerPoint, e.angle, p.aimAngle)) {
        // The player is set exactly one radius from the centre in their present direction. A box
        // on the same enemy is tested afterwards, with the moved position.
        f32 a = std::atan2(p.position.y - e.position[1], p.position.x - e.position[0]);
        p.position.x = e.position[0] + std::cos(a) * shape.radius;
        p.position.y = e.position[1] + std::sin(a) * shape.radius;
      }
      if (shape.halfWidth <= 0.0f) continue;
      bool wallStage = gPlayState.stage == 4 || gPlayState.stage == 13;
      if (e.angle == 0.0f && wallStage) {
        if (ShapeHitTest(e.position, &p.position.x, &shape, &kPlayerPoint, 0.0f, p.aimAngle)) {
          // The heading is wrapped in the enemy's own record before PushOutOfWall takes its
          // quadrant.
          AngleWrap(&e.heading);
          PushOutOfWall(e, p);
        }
      } else if (ShapeHitTest(e.position, &p.position.x, &shape, &kPlayerPoint, e.angle, p.aimAngle)) {
        PushOutOfBox(e, p);
      }
    }
  }
}

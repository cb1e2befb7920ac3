/*
 * Runs the star field of the about scroller. Stars get random positions around the area's centre
 * and random depths. Each frame they lose StarSpeed of depth, and once they pass the viewer they
 * start again at the far end. They are projected onto the area by dividing their position by their
 * depth.
 */
#include "shell/about_stars.h"

#include <cmath>
#include <random>

namespace quillo {

namespace {

// Touched by one scroller at a time: seeded before its thread starts.
std::minstd_rand StarGenerator;

constexpr int Lens = 900;

void PlaceOnArea(TStar& star, int width, int height) {
  // For a width of 640, StarRandom gives 0 to 639, so x runs from -320 to 319.
  star.x = StarRandom(width) - width / 2;
  star.y = StarRandom(height) - height / 2;
}

}  // namespace

void SeedStarRandom(uint32_t seed) { StarGenerator.seed(seed); }

int StarRandom(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(StarGenerator);
}

void PlaceStars(TStarField& stars, int width, int height) {
  for (TStar& star : stars) {
    PlaceOnArea(star, width, height);
    star.z = StarRandom(StarFarthest) + 1;
  }
}

void MoveStars(TStarField& stars, int width, int height) {
  for (TStar& star : stars) {
    star.z -= StarSpeed;
    if (star.z <= 0) {
      PlaceOnArea(star, width, height);
      star.z = StarFarthest;
    }
  }
}

bool ProjectStar(const TStar& star, int width, int height, int* sx, int* sy) {
  if (star.z <= 0) return false;
  const double z = star.z;
  // With x = 100, z = 450 and width 640: 100 * 900 / 450 = 200, so the star shows at x = 520.
  const int x = static_cast<int>(std::lrint(static_cast<int32_t>(star.x * Lens) / z)) + width / 2;
  const int y = static_cast<int>(std::lrint(static_cast<int32_t>(star.y * Lens) / z)) + height / 2 + StarCentreDy;
  if (x < 0 || x > width || y < 0 || y > height) return false;
  *sx = x;
  *sy = y;
  return true;
}

int StarGrey(int z) {
  if (z > 900) return 96;
  if (z > 800) return 128;
  if (z > 700) return 167;
  if (z > 600) return 196;
  if (z > 500) return 225;
  if (z > 400) return 255;
  return 64;
}

}  // namespace quillo

// The about scroller's star field: stars fly towards the viewer and are
// projected onto the area, nearer stars brighter.
#pragma once

#include <array>
#include <cstdint>

namespace quillo {

constexpr int StarCount = 1500;
constexpr int StarFarthest = 1000;
constexpr int StarSpeed = 20;      // depth lost per frame
constexpr int StarCentreDy = -70;  // the field's vanishing point sits above the middle

// Position relative to the area's centre, and depth (1 to 1000).
struct TStar {
  int32_t x;
  int32_t y;
  int32_t z;
};
using TStarField = std::array<TStar, StarCount>;

// Seeds the generator behind the star positions (once per opening).
void SeedStarRandom(uint32_t seed);
// A uniform integer from 0 to n - 1; 0 when n is not positive.
int StarRandom(int n);

// Every star at a random spot of a width x height area, at a random depth.
void PlaceStars(TStarField& stars, int width, int height);
// One frame nearer; a star that passes the viewer starts again far away.
void MoveStars(TStarField& stars, int width, int height);
// The pixel where the star shows; false when it falls outside the area
// (whose right and bottom edges count as inside).
bool ProjectStar(const TStar& star, int width, int height, int* sx, int* sy);
// The grey level of a star at depth z: brighter as it nears, then dim again
// for the last stretch before it passes.
int StarGrey(int z);

}  // namespace quillo

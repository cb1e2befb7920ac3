/*
 * Table-driven tests for the about box star field. They cover StarGrey's brightness by depth,
 * where ProjectStar puts a star on screen and which stars it clips, and PlaceStars and MoveStars
 * over seeded random values. They also check StarRandom's range, including empty ranges. Each
 * random test calls SeedStarRandom first, so its field comes out the same on every run.
 */
#include "shell/about_stars.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillo;

// The depth bands are 100 wide and include their upper end: 901 to 1000 give 96, and 401 to 500
// give 255. Every depth of 400 or less gives 64.
TEST(StarGrey, BrightensAsTheStarNearsThenDims) {
  struct Case {
    int z;
    int grey;
  } cases[] = {
      {1000, 96}, {901, 96}, {900, 128}, {801, 128}, {800, 167}, {701, 167}, {700, 196},
      {601, 196}, {600, 225}, {501, 225}, {500, 255}, {401, 255}, {400, 64},  {1, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(StarGrey(c.z), c.grey) << "z " << c.z;
}

// The expected points follow sx = width/2 + x*900/z and sy = height/2 - 70 + y*900/z, each rounded
// away from zero. For {1, 1, 7}, 900/7 = 128.57 rounds to 129, giving 200 + 129 = 329 and 80 + 129
// = 209. A point exactly on the width or height still counts as inside.
TEST(ProjectStar, Table) {
  struct Case {
    TStar star;
    int width, height;
    bool shown;
    int sx, sy;
  } cases[] = {
      {{0, 0, 500}, 400, 300, true, 200, 80},    // the vanishing point, 70 above the middle
      {{10, 20, 900}, 400, 300, true, 210, 100},
      {{1, 1, 7}, 400, 300, true, 329, 209},     // 128.57 rounds to 129
      {{-1, -1, 7}, 400, 600, true, 71, 101},    // -128.57 rounds to -129
      {{200, 0, 900}, 400, 300, true, 400, 80},  // the right edge counts as inside
      {{201, 0, 900}, 400, 300, false, 0, 0},
      {{0, 220, 900}, 400, 300, true, 200, 300}, // so does the bottom edge
      {{0, 100, 300}, 400, 300, false, 0, 0},    // below the area
      {{0, -85, 900}, 400, 300, false, 0, 0},    // above the area
      {{0, 0, 0}, 400, 300, false, 0, 0},        // passed the viewer
  };
  for (const Case& c : cases) {
    // Both start at -1, so a position is compared only when both the call and the case say the
    // star is shown.
    int sx = -1, sy = -1;
    const bool shown = ProjectStar(c.star, c.width, c.height, &sx, &sy);
    EXPECT_EQ(shown, c.shown) << c.star.x << "," << c.star.y << "," << c.star.z;
    if (shown && c.shown) {
      EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(c.sx, c.sy)) << c.star.x << "," << c.star.y;
    }
  }
}

TEST(StarField, PlacesEveryStarOnTheAreaAtSomeDepth) {
  SeedStarRandom(1234);
  TStarField stars;
  // With a width of 471 and a height of 225, x must lie in [-235, 236) and y in [-112, 113): each
  // axis starts half the area, rounded down, below 0.
  PlaceStars(stars, 471, 225);
  std::set<int> depths;
  for (const TStar& s : stars) {
    EXPECT_GE(s.x, -235);
    EXPECT_LT(s.x, 471 - 235);
    EXPECT_GE(s.y, -112);
    EXPECT_LT(s.y, 225 - 112);
    EXPECT_GE(s.z, 1);
    EXPECT_LE(s.z, StarFarthest);
    depths.insert(s.z);
  }
  // More than 500 different depths must appear, so depths must be spread over the range and not
  // bunched at a few values.
  EXPECT_GT(depths.size(), 500u) << "depths spread over the range";
}

TEST(StarField, MovesNearerAndRestartsFarAway) {
  SeedStarRandom(99);
  TStarField stars;
  PlaceStars(stars, 400, 300);
  // After one move, z = 21 becomes 1, so each move brings a star 20 nearer. A star at 20 reaches 0
  // and counts as passed, as does a star at 3. Both restart at StarFarthest with a new x and y
  // inside the 400 by 300 area.
  stars[0] = {5, 6, 21};
  stars[1] = {5, 6, 20};
  stars[2] = {5, 6, 3};
  MoveStars(stars, 400, 300);
  EXPECT_EQ(stars[0].z, 1);
  EXPECT_EQ(stars[0].x, 5);
  EXPECT_EQ(stars[1].z, StarFarthest);  // reaching 0 counts as passed
  EXPECT_EQ(stars[2].z, StarFarthest);
  for (const TStar& s : {stars[1], stars[2]}) {
    EXPECT_GE(s.x, -200);
    EXPECT_LT(s.x, 200);
    EXPECT_GE(s.y, -150);
    EXPECT_LT(s.y, 150);
  }
}

TEST(StarRandom, StaysInRangeAndCopesWithEmptyAreas) {
  SeedStarRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    // Over 1000 draws, every value from 0 to 4 must appear at least once.
    const int r = StarRandom(5);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 5);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
  // A range of zero or less yields 0 and does not fail.
  EXPECT_EQ(StarRandom(0), 0);
  EXPECT_EQ(StarRandom(-3), 0);
}

/*
 * Tests the per-pixel sample sequence: r2Point gives the shared sequence and pixelJitter gives a
 * pixel's own copy of it. firstPoints collects the first n points of either one, and
 * anchoredDiscrepancy scores how evenly those points fill the unit square. The tests use both
 * helpers to check three things: every prefix is stratified, points start at the pixel centre and
 * stay in [0, 1), and neighbouring pixels get distinct offsets while keeping the sequence's
 * spread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "PixelJitter.h"

namespace {

// A negative px selects the unshifted r2Point sequence; any other value takes pixel (px, py)'s
// jittered points, with py passed on as given.
std::vector<Point2> firstPoints(int n, int px = -1, int py = -1) {
    std::vector<Point2> points;
    for (int i = 0; i < n; ++i)
        points.push_back(px < 0 ? r2Point(static_cast<std::uint32_t>(i))
                                : pixelJitter(px, py, static_cast<std::uint32_t>(i)));
    return points;
}

// Largest difference between the fraction of points in an anchored box [0, a) x [0, b) and
// its area, over a 32 x 32 grid of boxes.
double anchoredDiscrepancy(const std::vector<Point2>& points) {
    double worst = 0.0;
    for (int i = 1; i <= 32; ++i) {
        for (int j = 1; j <= 32; ++j) {
            const double a = i / 32.0;
            const double b = j / 32.0;
            // Only points strictly below both a and b count, so the full box with a = b = 1 holds
            // every point in [0, 1) and scores 0.
            const auto inside = std::count_if(points.begin(), points.end(), [&](const Point2& p) {
                return static_cast<double>(p.x) < a && static_cast<double>(p.y) < b;
            });
            worst = std::max(
                worst, std::fabs(static_cast<double>(inside) / static_cast<double>(points.size()) -
                                 a * b));
        }
    }
    return worst;
}

TEST(PixelJitter, EveryPrefixIsStratified) {
    for (int n : {64, 256, 1024}) {
        SCOPED_TRACE(n);
        const std::vector<Point2> points = firstPoints(n);
        // Well below the 1/sqrt(n) of independent random points.
        EXPECT_LT(anchoredDiscrepancy(points), 1.5 * std::log(n) / n);
        // k is the side of a square grid with about n cells: 8, 16 and 32 for the three sizes,
        // with at most two points allowed per cell.
        const int k = static_cast<int>(std::lround(std::sqrt(n)));
        std::vector<int> cells(static_cast<std::size_t>(k * k), 0);
        std::vector<int> columns(static_cast<std::size_t>(n), 0);
        std::vector<int> rows(static_cast<std::size_t>(n), 0);
        for (const Point2& p : points) {
            ++cells[static_cast<std::size_t>(static_cast<int>(p.y * k) * k +
                                             static_cast<int>(p.x * k))];
            // Each axis is cut into n strips of width 1/n, and each strip may hold at most two
            // points; coordinates below 1 keep the index below n.
            ++columns[static_cast<std::size_t>(p.x * n)];
            ++rows[static_cast<std::size_t>(p.y * n)];
        }
        EXPECT_LE(*std::max_element(cells.begin(), cells.end()), 2) << "no clumps";
        EXPECT_LE(*std::max_element(columns.begin(), columns.end()), 2) << "x spread";
        EXPECT_LE(*std::max_element(rows.begin(), rows.end()), 2) << "y spread";
    }
}

TEST(PixelJitter, StartsAtThePixelCentreAndStaysInsideThePixel) {
    EXPECT_EQ(r2Point(0), Point2(0.5f, 0.5f));
    for (int y : {0, 1, 7, -3, 100000}) {
        for (int x : {0, 5, -1, 65535}) {
            // The indices include 0xFFFFFFFF, the top of the range, and the pixels include
            // negative and large coordinates.
            for (std::uint32_t i : {0u, 1u, 2u, 1000u, 0xFFFFFFFFu}) {
                const Point2 j = pixelJitter(x, y, i);
                EXPECT_GE(j.x, 0.0f);
                EXPECT_LT(j.x, 1.0f);
                EXPECT_GE(j.y, 0.0f);
                EXPECT_LT(j.y, 1.0f);
            }
        }
    }
}

TEST(PixelJitter, NeighbouringPixelsDoNotRepeatOnePattern) {
    std::set<std::pair<float, float>> firsts;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            firsts.insert({pixelJitter(x, y, 0).x, pixelJitter(x, y, 0).y});
    // 256 distinct first points over a 16 x 16 block means no two pixels share their index-0
    // offset.
    EXPECT_EQ(firsts.size(), 256u);
    // A pixel's own samples keep the sequence's spread: it is only shifted.
    const std::vector<Point2> points = firstPoints(64, 3, 9);
    // The allowance is four times the prefix bound, about 0.39 for 64 points.
    EXPECT_LT(anchoredDiscrepancy(points), 4 * 1.5 * std::log(64.0) / 64.0);
}

}  // namespace

/*
 * Tests the preview scheduler: centreOutTiles splits an image into tiles ordered outward from the
 * centre, runPreviewJobs runs numbered jobs across worker threads and can be cancelled, and
 * previewThreadCount picks a bounded thread count. The tiling test checks exact coverage and the
 * ordering; the job tests check that each job runs once, that thread indices stay in range, and
 * that cancelling stops new jobs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "TileScheduler.h"

namespace {

TEST(TileScheduler, TilesCoverEveryPixelExactlyOnceCentreFirst) {
    const struct {
        int width, height, tile;
        std::size_t tiles;
    } cases[] = {
        {64, 64, 16, 16}, {40, 32, 8, 20}, {17, 5, 16, 2}, {1, 1, 16, 1}, {33, 70, 0, 2310}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.tile);
        const std::vector<TileRect> tiles = centreOutTiles(c.width, c.height, c.tile);
        ASSERT_EQ(tiles.size(), c.tiles);
        // A count per pixel, so any overlap or gap shows up as a count other than 1.
        std::vector<int> covered(static_cast<std::size_t>(c.width * c.height), 0);
        for (const TileRect& t : tiles) {
            ASSERT_LT(t.x0, t.x1);
            ASSERT_LT(t.y0, t.y1);
            for (int y = t.y0; y < t.y1; ++y)
                for (int x = t.x0; x < t.x1; ++x)
                    ++covered[static_cast<std::size_t>(y * c.width + x)];
        }
        for (int n : covered) ASSERT_EQ(n, 1);
        // The first tile holds the centre pixel (or touches it, for even sizes).
        const TileRect& first = tiles.front();
        EXPECT_LE(first.x0, c.width / 2);
        EXPECT_GE(first.x1, c.width / 2);
        EXPECT_LE(first.y0, c.height / 2);
        EXPECT_GE(first.y1, c.height / 2);
        // Later tiles lie no nearer the centre than earlier ones.
        auto distance = [&](const TileRect& t) {
            // These are twice the offset of the tile's centre from the image's centre, which keeps
            // the values whole; a tile spanning x 0 to 16 in width 64 gives dx = -48.
            const long dx = t.x0 + t.x1 - c.width;
            const long dy = t.y0 + t.y1 - c.height;
            return dx * dx + dy * dy;
        };
        for (std::size_t i = 1; i < tiles.size(); ++i)
            EXPECT_LE(distance(tiles[i - 1]), distance(tiles[i]));
    }
    // A zero width yields no tiles.
    EXPECT_TRUE(centreOutTiles(0, 10).empty());
}

TEST(TileScheduler, EveryJobRunsExactlyOnceOnTheAskedThreads) {
    for (int threads : {1, 2, 7}) {
        for (int jobs : {0, 1, 5, 300}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << jobs << " jobs");
            // Jobs run concurrently, so each job's count and the highest thread index are atomics.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(jobs));
            std::atomic<int> highestThread{-1};
            EXPECT_TRUE(runPreviewJobs(jobs, threads, [&](int job, int thread) {
                runs[static_cast<std::size_t>(job)].fetch_add(1);
                int seen = highestThread.load();
                // Raises highestThread to the largest index seen; a failed exchange reloads seen
                // and the loop retries.
                while (thread > seen && !highestThread.compare_exchange_weak(seen, thread)) {
                }
            }));
            for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
            // Thread indices stay below the smaller of threads and jobs, and at 0 whenever there
            // are no jobs.
            EXPECT_LT(highestThread.load(), std::max(std::min(threads, jobs), 1));
        }
    }
}

TEST(TileScheduler, CancelStopsHandingOutJobs) {
    std::atomic<bool> cancel{false};
    std::atomic<int> ran{0};
    const bool completed = runPreviewJobs(
        1000, 2,
        [&](int, int) {
            // The tenth job sets the flag; jobs already handed out may still finish, hence at
            // least 10 runs but fewer than 1000.
            if (ran.fetch_add(1) == 9) cancel = true;
        },
        &cancel);
    EXPECT_FALSE(completed);
    EXPECT_LT(ran.load(), 1000);
    EXPECT_GE(ran.load(), 10);
}

TEST(TileScheduler, ThreadCountsStayWithinTheirBounds) {
    EXPECT_EQ(previewThreadCount(4, 100), 4);
    EXPECT_EQ(previewThreadCount(4, 2), 2);
    // The count is capped at kMaxPreviewThreads; zero jobs still give one thread, and zero
    // requested gives at least one.
    EXPECT_EQ(previewThreadCount(100000, 100000), kMaxPreviewThreads);
    EXPECT_EQ(previewThreadCount(3, 0), 1);
    EXPECT_GE(previewThreadCount(0, 100), 1);
}

}  // namespace

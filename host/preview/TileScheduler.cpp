/*
 * Cuts an image into tiles ordered from the image centre outward, and runs numbered jobs on a pool
 * of threads that all pull indices from one shared atomic counter. centreOutTiles first builds the
 * grid in row order, then stable-sorts it by squared distance to the centre, so tiles at equal
 * distance keep row order. runPreviewJobs sizes its pool with previewThreadCount and uses the
 * calling thread as thread 0.
 */
#include "TileScheduler.h"

#include <algorithm>
#include <cstdint>
#include <thread>

std::vector<TileRect> centreOutTiles(int width, int height, int tileSize) {
    std::vector<TileRect> tiles;
    if (width < 1 || height < 1) return tiles;
    const int size = std::max(tileSize, 1);
    // Rounds up so a partial last column still gets a tile: width 70 with size 16 gives (70+15)/16
    // = 5 columns, the last spanning x 64 to 70.
    const int columns = (width + size - 1) / size;
    const int rows = (height + size - 1) / size;
    tiles.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            tiles.push_back({c * size, r * size, std::min((c + 1) * size, width),
                             std::min((r + 1) * size, height)});
        }
    }
    // Doubled coordinates keep the distances of tile centres to the image centre integral.
    auto distance = [&](const TileRect& t) {
        // Twice the offset of the tile centre from the image centre: a tile [0,16) in a width of
        // 64 gives 0+16-64 = -48, twice the real -24.
        const std::int64_t dx = t.x0 + t.x1 - width;
        const std::int64_t dy = t.y0 + t.y1 - height;
        return dx * dx + dy * dy;
    };
    std::stable_sort(tiles.begin(), tiles.end(), [&](const TileRect& a, const TileRect& b) {
        return distance(a) < distance(b);
    });
    return tiles;
}

int previewThreadCount(int requested, int jobs) {
    int n = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
    n = std::clamp(n, 1, kMaxPreviewThreads);
    return std::min(n, std::max(jobs, 1));
}

bool runPreviewJobs(int jobs, int threads, const std::function<void(int job, int thread)>& work,
                    const std::atomic<bool>* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    // The counter sits on a cache line of its own: the workers' own state never shares it.
    struct alignas(64) Counter {
        std::atomic<int> next{0};
    } counter;
    auto loop = [&](int thread) {
        // Indices past `jobs` are drawn and dropped, so each thread stops at its first index of at
        // least `jobs`, or as soon as cancellation is seen.
        for (int job = counter.next.fetch_add(1, std::memory_order_relaxed);
             job < jobs && !cancelled(); job = counter.next.fetch_add(1, std::memory_order_relaxed))
            work(job, thread);
    };
    const int n = previewThreadCount(threads, jobs);
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(n - 1));
    for (int i = 1; i < n; ++i) pool.emplace_back(loop, i);
    loop(0);
    for (std::thread& t : pool) t.join();
    // Cancellation is read again after every thread has joined, so a cancel set after the last job
    // still yields false.
    return !cancelled();
}

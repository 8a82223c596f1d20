// The host's one pool of preview threads: a render is cut into square tiles, handed out in
// centre-out order (the sample object sits in the middle, so the part of the image a user looks
// at first is done first) from a single atomic counter, so a thread that finishes early takes
// the next tile rather than waiting for a fixed share. tavro-preview and the editor both render
// through it.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

// Most worker threads a render starts, whatever it is asked for.
constexpr int kMaxPreviewThreads = 256;
// Edge of a tile in pixels: small enough that 2 threads on a 64x64 preview still share
// work, large enough that handing out a tile costs nothing next to shading it.
constexpr int kPreviewTileSize = 16;

// A rectangle of pixels [x0, x1) x [y0, y1).
struct TileRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The tiles covering a width x height image, nearest to the image centre first (ties in row
// order). Sizes below 1 give no tiles; a tile size below 1 is taken as 1.
std::vector<TileRect> centreOutTiles(int width, int height, int tileSize = kPreviewTileSize);

// Threads for `jobs` pieces of work: `requested` (0: the hardware's concurrency), at least
// 1, at most kMaxPreviewThreads and at most `jobs`.
int previewThreadCount(int requested, int jobs);

// Calls work(job, thread) once for every job in [0, jobs) on previewThreadCount(threads, jobs)
// threads, the calling thread among them; `thread` is in [0, thread count). Jobs go out in
// index order. Once `cancel` (optional) is set no further job is started; gives false then.
bool runPreviewJobs(int jobs, int threads, const std::function<void(int job, int thread)>& work,
                    const std::atomic<bool>* cancel = nullptr);

// How tavro-preview --all-materials splits a library into shards and names its images.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Part K (1-based) of N: the materials whose 0-based index i has i mod N = K - 1.
struct Shard {
    int index = 1;
    int count = 1;
};

// Largest N of --shard: far more jobs than any array a batch scheduler runs.
constexpr int kMaxShardCount = 100000;

// Parses "K/N" with 1 <= K <= N <= kMaxShardCount; the reason on failure.
std::string parseShard(const std::string& text, Shard& shard);
bool inShard(int materialIndex, const Shard& shard);

// File names (without extension) for the materials named `names`, in the same order: only
// letters, digits, '-', '_' and '.' kept (others become '_'), no leading '.', at most
// kMaxFileStem bytes, and a name met again numbered "-2", "-3"... The numbering runs over
// the whole library, so every shard names a material alike.
constexpr std::size_t kMaxFileStem = 100;
std::vector<std::string> safeFileStems(const std::vector<std::string>& names);

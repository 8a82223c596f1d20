/*
 * Turns the --shard text into a Shard, tests which materials a shard owns, and derives one
 * distinct file stem per material name. The stems are built from the whole name list at once, so
 * every shard gives a material the same stem.
 */
#include "LibraryNames.h"

#include <cctype>
#include <set>

std::string parseShard(const std::string& text, Shard& shard) {
    const std::size_t slash = text.find('/');
    auto number = [](const std::string& s, int& v) {
        // Six digits at most keeps stoi within int, and any sign, space or empty side is refused.
        // For example, "0/3" fails later on the index and "2/" fails here on the count.
        if (s.empty() || s.size() > 6) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        v = std::stoi(s);
        return true;
    };
    Shard s;
    if (slash == std::string::npos || !number(text.substr(0, slash), s.index) ||
        !number(text.substr(slash + 1), s.count) || s.count < 1 || s.count > kMaxShardCount ||
        s.index < 1 || s.index > s.count)
        return "expected K/N with 1 <= K <= N <= " + std::to_string(kMaxShardCount);
    shard = s;
    return {};
}

bool inShard(int materialIndex, const Shard& shard) {
    // Material 7 under shard 4/4: 7 % 4 = 3 = 4 - 1, so that shard takes it and no other does.
    return materialIndex % shard.count == shard.index - 1;
}

std::vector<std::string> safeFileStems(const std::vector<std::string>& names) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        std::string base;
        for (unsigned char c : name) {
            const bool keep = std::isalnum(c) || c == '-' || c == '_' || c == '.';
            base += keep ? char(c) : '_';
        }
        if (base.size() > kMaxFileStem) base.resize(kMaxFileStem);
        if (base.empty()) base = "material";
        // This runs after truncation, so ".abc" becomes "_abc" whatever the length.
        if (base.front() == '.') base.front() = '_';
        std::string stem = base;
        // The suffix counts from 2 against every stem taken so far: "a b", "a_b" and "a?b" become
        // a_b, a_b-2 and a_b-3.
        for (int n = 2; taken.count(stem); ++n) stem = base + "-" + std::to_string(n);
        taken.insert(stem);
        stems.push_back(stem);
    }
    return stems;
}

// How tavro-preview --all-materials names its images and splits a library into shards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apps/tavro-preview/LibraryNames.h"

namespace {

TEST(LibraryNames, FileStemsAreSafeAndUnique) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> stems;
    };
    // 150 characters, expected back as exactly kMaxFileStem copies of 'x'.
    const std::string longName(150, 'x');
    // Traced: a repeated name gets "-2", then "-3". A given "Gold-2" meets the "Gold-2" made for
    // the second "Gold" and becomes "Gold-2-2". "a b" is cleaned to "a_b", so the later "a_b"
    // becomes "a_b-2". Each of the five bytes of the accented name becomes one character, and each
    // non-ASCII byte becomes an underscore.
    const Case cases[] = {
        {{"Material 1", "Brushed/steel", "a\\b:c*?"}, {"Material_1", "Brushed_steel", "a_b_c__"}},
        {{"", ".hidden", "..", "Gold.v2"}, {"material", "_hidden", "_.", "Gold.v2"}},
        {{"Gold", "Gold", "Gold", "Gold-2"}, {"Gold", "Gold-2", "Gold-3", "Gold-2-2"}},
        {{"a b", "a_b"}, {"a_b", "a_b-2"}},
        {{"\xC3\xA9t\xC3\xA9"}, {"__t__"}},
        {{longName}, {std::string(kMaxFileStem, 'x')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safeFileStems(c.names), c.stems) << c.names.front();
    }
}

TEST(LibraryNames, ParsesShardsAndRefusesBadOnes) {
    struct Case {
        const char* text;
        bool ok;
        int index, count;
    };
    // Only "K/N" with 1 <= K <= N <= 100000 is accepted. A sign, a space, a missing or extra part,
    // letters and a number too large for int are refused.
    for (const Case& c :
         {Case{"1/1", true, 1, 1}, Case{"3/8", true, 3, 8}, Case{"8/8", true, 8, 8},
          Case{"100000/100000", true, 100000, 100000}, Case{"0/8", false, 0, 0},
          Case{"9/8", false, 0, 0}, Case{"1/0", false, 0, 0}, Case{"1/100001", false, 0, 0},
          Case{"-1/8", false, 0, 0}, Case{"1", false, 0, 0}, Case{"1/8/2", false, 0, 0},
          Case{"a/b", false, 0, 0}, Case{"/8", false, 0, 0}, Case{"1 /8", false, 0, 0},
          Case{"99999999999/1", false, 0, 0}}) {
        Shard s;
        // An empty string means success. Otherwise it holds the reason, and `s` is only read on
        // success.
        const std::string why = parseShard(c.text, s);
        EXPECT_EQ(why.empty(), c.ok) << c.text << ": " << why;
        if (c.ok) {
            EXPECT_EQ(s.index, c.index) << c.text;
            EXPECT_EQ(s.count, c.count) << c.text;
        }
    }
}

TEST(LibraryNames, ShardsCoverEveryMaterialExactlyOnce) {
    for (int n : {1, 2, 3, 7, 8}) {
        // Counts how many of the n shards claim each of 50 indices. The set of counts must be
        // exactly {1}: none skipped and none taken twice.
        std::vector<int> seen(50, 0);
        for (int k = 1; k <= n; ++k)
            for (int i = 0; i < int(seen.size()); ++i)
                if (inShard(i, Shard{k, n})) ++seen[std::size_t(i)];
        EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), std::set<int>{1}) << n << " shards";
    }
}

}  // namespace

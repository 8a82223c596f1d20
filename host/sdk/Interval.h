// A span of host time [start, end]. Empty is start = end = TIME_NegInfinity;
// forever is TIME_NegInfinity .. TIME_PosInfinity.
#pragma once

#include <algorithm>

#include "HostTypes.h"

// Stores a closed span of host time as two tick values. The empty interval is marked by both ends
// being TIME_NegInfinity, so every query checks for that pair first. Validity is narrowed by
// intersecting with operator& or &=.
class Interval {
public:
    constexpr Interval() = default;  // empty
    constexpr Interval(TimeValue s, TimeValue e) : start_(s), end_(e) {}

    constexpr TimeValue Start() const { return start_; }
    constexpr TimeValue End() const { return end_; }
    constexpr void Set(TimeValue s, TimeValue e) {
        start_ = s;
        end_ = e;
    }
    constexpr void SetEmpty() { start_ = end_ = TIME_NegInfinity; }
    constexpr void SetInfinite() {
        start_ = TIME_NegInfinity;
        end_ = TIME_PosInfinity;
    }
    constexpr void SetInstant(TimeValue t) { start_ = end_ = t; }
    // Only the exact pair counts as empty, so SetInstant(TIME_NegInfinity) also gives the empty
    // interval.
    constexpr bool Empty() const { return start_ == TIME_NegInfinity && end_ == TIME_NegInfinity; }
    // Both ends are inclusive: [5, 10] holds t = 5 and t = 10.
    constexpr bool InInterval(TimeValue t) const { return !Empty() && start_ <= t && t <= end_; }

    // Intersection; a disjoint pair gives the empty interval.
    constexpr Interval operator&(const Interval& o) const {
        // An empty operand always makes the result empty, even against FOREVER.
        if (Empty() || o.Empty()) return Interval();
        const TimeValue s = std::max(start_, o.start_);
        // For example, [0, 10] & [5, 20] gives [5, 10], while [0, 5] & [6, 9] gives s = 6 > e = 5,
        // which is empty.
        const TimeValue e = std::min(end_, o.end_);
        // The case s == e keeps a one-tick instant rather than emptying it.
        return s <= e ? Interval(s, e) : Interval();
    }
    constexpr Interval& operator&=(const Interval& o) { return *this = *this & o; }
    constexpr bool operator==(const Interval&) const = default;

private:
    TimeValue start_ = TIME_NegInfinity;
    TimeValue end_ = TIME_NegInfinity;
};

constexpr Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
constexpr Interval NEVER;

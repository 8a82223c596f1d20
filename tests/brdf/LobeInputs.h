// What the reflection models' tests hand the samplers: a shading context under a white
// environment, recognisable map pointers and a result no sampler writes.
#pragma once

#include <cstdint>

#include "tests/support/TestShadeContext.h"

// A context seen along `view` whose environment is white in every direction (a white furnace):
// a sampler's written colour is then its weight.
inline TestShadeContext whiteFurnace(const Point3& view = {0.0f, 0.0f, -1.0f}) {
    TestShadeContext sc;
    sc.view = view;
    sc.environment = uniformEnvironment({1.0f, 1.0f, 1.0f, 1.0f});
    return sc;
}

// Any non-null map pointer: the models pass it through to the context untouched.
inline Texmap* fakeMap(int tag) {
    return reinterpret_cast<Texmap*>(static_cast<std::uintptr_t>(0x1000 + 16 * tag));
}

// What a result holds before a sampler writes it.
inline constexpr Color kUnwritten{-7.0f, -7.0f, -7.0f};

// A shading context the tests control: its lights, normal, view, background and environment,
// with every environment lookup recorded.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "SampleShadeContext.h"
#include "ShadeContext.h"

// The colour of an environment along a direction, whatever the map.
using TestEnvironment = std::function<AColor(const Point3&)>;

// An environment of one colour in every direction.
inline TestEnvironment uniformEnvironment(const AColor& color) {
    return [color](const Point3&) { return color; };
}

class TestShadeContext : public ShadeContext {
public:
    std::vector<LightDesc*> lights;
    Point3 normal{0.0f, 0.0f, 1.0f};
    Point3 view{0.0f, 0.0f, -1.0f};
    Color bg;
    TestEnvironment environment = uniformEnvironment({0.0f, 0.0f, 0.0f, 1.0f});
    // Every environment lookup's direction, and the maps they were made with.
    std::vector<Point3> envDirections;
    std::vector<Texmap*> envMaps;
    int setNormalCalls = 0;

    int nLights() override { return static_cast<int>(lights.size()); }
    LightDesc* Light(int n) override { return lights[static_cast<std::size_t>(n)]; }
    Point3 Normal() override { return normal; }
    void SetNormal(Point3 n) override {
        normal = n;
        ++setNormalCalls;
    }
    Point3 P() override { return {}; }
    Point3 V() override { return view; }
    Point3 ReflectVector() override { return mirrorDirection(view, normal); }
    // Straight through: refraction without bending, so that tests tell it from reflection.
    Point3 RefractVector(float) override { return view; }
    void SetIOR(float ior) override { out.ior = ior; }
    float GetIOR() override { return out.ior; }
    Point3 UVW(int) override { return {0.5f, 0.5f, 0.0f}; }
    void DPdUVW(Point3 dP[3], int) override {
        dP[0] = {1.0f, 0.0f, 0.0f};
        dP[1] = {0.0f, 1.0f, 0.0f};
        dP[2] = {0.0f, 0.0f, 0.0f};
    }
    void GetBGColor(Color& bgcol, Color& transp, BOOL) override {
        bgcol = bg;
        transp = Color();
    }
    AColor EvalEnvironMap(Texmap* map, Point3 dir) override {
        envDirections.push_back(dir);
        envMaps.push_back(map);
        return environment(dir);
    }
};

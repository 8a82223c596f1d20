/*
 * Implements the context a material queries for one sample. The constructor turns the normals
 * toward the viewer and records backFace. Reflection and refraction are derived from V and the
 * current normal, and environment lookups remember whether the last map seen was a bitmap texture.
 */
#include "SampleShadeContext.h"

#include <cmath>

#include "BitmapTexture.h"

Point3 mirrorDirection(const Point3& v, const Point3& n) {
    return v - n * (2.0f * (n % v));
}

Point3 refractDirection(const Point3& v, const Point3& n, float eta) {
    Point3 facing = n;
    // cosI is the cosine between -v and n. When v arrives from the side n points away from, the
    // normal is flipped so that cosI is positive and facing opposes v.
    float cosI = -(n % v);
    if (cosI < 0.0f) {
        facing = -n;
        cosI = -cosI;
    }
    // k is the squared cosine of the transmitted angle, and a negative k means total internal
    // reflection: eta 1.5 at cosI 0.5 gives k = 1 - 2.25 * 0.75 < 0, so the mirror direction is
    // returned.
    const float k = 1.0f - eta * eta * (1.0f - cosI * cosI);
    if (k < 0.0f) return mirrorDirection(v, facing);
    return Normalize(v * eta + facing * (eta * cosI - std::sqrt(k)));
}

SampleShadeContext::SampleShadeContext(const SampleScene& scene, const Ray& ray,
                                       const SurfaceHit& hit, float px, float py)
    : scene_(&scene),
      p_(hit.p),
      v_(ray.dir),
      normal_(hit.normal),
      origNormal_(hit.normal),
      uvw_(hit.uvw),
      dpdu_(hit.dpdu),
      dpdv_(hit.dpdv),
      px_(px),
      py_(py) {
    // The view direction points from the camera to the surface, so a positive dot product with the
    // outward normal means the back side is seen.
    if ((hit.normal % ray.dir) > 0.0f) {
        backFace = TRUE;
        normal_ = -hit.normal;
        origNormal_ = normal_;
    }
}

Point3 SampleShadeContext::ReflectVector() {
    return mirrorDirection(v_, normal_);
}

Point3 SampleShadeContext::RefractVector(float ior) {
    if (!(ior > 0.0f)) return v_;
    // A ray entering through a front face uses the ratio 1 / ior; on a back face it leaves the
    // medium, so the ratio is ior.
    return refractDirection(v_, normal_, backFace ? ior : 1.0f / ior);
}

Point3 SampleShadeContext::UVW(int) {
    return uvw_;
}

void SampleShadeContext::DPdUVW(Point3 dP[3], int) {
    dP[0] = dpdu_;
    dP[1] = dpdv_;
    dP[2] = {0.0f, 0.0f, 0.0f};
}

void SampleShadeContext::GetBGColor(Color& bgcol, Color& transp, BOOL) {
    bgcol = scene_->backgroundAt(px_, py_);
    transp = {0.0f, 0.0f, 0.0f};
}

AColor SampleShadeContext::EvalEnvironMap(Texmap* map, Point3 viewDir) {
    if (!map) return {0.0f, 0.0f, 0.0f, 0.0f};
    // The dynamic_cast runs only when the map pointer changes between calls.
    if (map != envMapSeen_) {
        envMapSeen_ = map;
        envBitmap_ = dynamic_cast<BitmapTexture*>(map);
    }
    const Point3 dir = scene_->environmentDirection(viewDir);
    AColor c;
    if (envBitmap_) {
        c = envBitmap_->EvalDirection(dir);
    } else {
        // V is switched to the lookup direction for the EvalColor call and restored afterwards, so
        // later queries see the camera direction again.
        const Point3 view = v_;
        v_ = dir;
        c = map->EvalColor(*this);
        v_ = view;
    }
    const float strength = scene_->environment().strength;
    // Strength scales only the colour channels, never alpha.
    return {c.r * strength, c.g * strength, c.b * strength, c.a};
}

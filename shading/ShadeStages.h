// The stages of the preview shade call, in the order TavroMtl::Shade runs them: the host's
// lights on the diffuse and translucency layers, the inputs of the environment sampling at the
// lit normal, the sampling passes averaged until the average settles, and the finish
// (emission, exposure, roll-off and the cut-out against the background).
#pragma once

#include "Color.h"
#include "Point3.h"
#include "params/ReflectionModelList.h"

class ShadeContext;
class TavroMtl;
class Texmap;

// The diffuse layer after the lights, and the normal it was lit with.
struct LitSurface {
    Point3 sourceNormal;  // the sample's own normal, which the shade call gives back at the end
    Point3 normal;        // the relief normal once a normal map applied, else sourceNormal
    bool normalChanged = false;  // the context's normal is `normal` rather than sourceNormal
    Color diffuse;               // lit diffuse colour with the translucency blended in
};

// Lights the diffuse and translucency layers with each of the context's lights. With
// `normalMap` (and the context's maps on) every light sees the relief normal, which is left
// set in the context.
LitSurface lightSurface(ShadeContext& sc, const TavroMtl& mtl, Texmap* normalMap);

// What every sampling pass reads: directions, background and the layers' inputs at the sample.
struct SamplingInputs {
    Point3 tbnBasis[2];  // tangents of the anisotropic models about the lit normal
    Point3 reflVect;
    Point3 refractVect;
    Color bg;
    Color transpColor;
    float transpWeight = 0.0f;
    float opacity = 0.0f;
    float reflGloss = 0.0f;
    float reflCosPower = 0.0f;
    float refrGloss = 0.0f;
    float refrCosPower = 0.0f;
    float anisotropy = 0.0f;
    float rotation = 0.0f;
    Color reflColor;
    float reflWeight = 0.0f;
    float fresnel = 1.0f;  // without the Fresnel option, the reflection is taken whole
    bool refracts = false;
    ReflectionModel reflectionModel = kDefaultReflectionModel;
};

// Reads the sampling inputs with the context's normal at `normal` (the lit normal); sets the
// context's index of refraction to the material's.
SamplingInputs samplingInputs(ShadeContext& sc, const TavroMtl& mtl, const Point3& normal);

// Reseeds the module's generator and averages the layered colour over passes of environment
// samples until the average has settled.
Color averageSamplingPasses(ShadeContext& sc, const SamplingInputs& in, const LitSurface& lit);

// The shade call's output from the settled average: emission added, exposure, roll-off, and
// the background showing through where the material is not opaque.
Color finishColor(const Color& average, const Color& emission, const Color& bg, float opacity);

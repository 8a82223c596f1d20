// The preview shade call: diffuse and translucency lit by the host's lights, then reflection
// and refraction of the preview environment averaged over random samples until the average
// settles, then emission, exposure, roll-off and the cut-out against the background.
#include "material/TavroMtl.h"
#include "shading/ShadeStages.h"

void TavroMtl::Shade(ShadeContext& sc) {
    if (GetGBufID() != 0) sc.SetGBufferID(GetGBufID());
    sc.shadow = FALSE;

    const LitSurface lit = lightSurface(sc, *this, GetNormalTexmap());
    const SamplingInputs in = samplingInputs(sc, *this, lit.normal);
    const Color average = averageSamplingPasses(sc, in, lit);
    sc.out.c = finishColor(average, evalEmissionColor(sc), in.bg, in.opacity);

    if (lit.normalChanged) sc.SetNormal(lit.sourceNormal);
}

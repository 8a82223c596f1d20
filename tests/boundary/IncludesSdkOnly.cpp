// What every module source may include: the host's interfaces and the module's own folders.
#include "BitmapTex.h"
#include "Mtl.h"
#include "material/TavroMtl.h"
#include "params/TavroParamIds.h"

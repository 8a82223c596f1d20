// A module source naming a host implementation header: it must not compile.
#include "BitmapTexture.h"
#include "material/TavroMtl.h"

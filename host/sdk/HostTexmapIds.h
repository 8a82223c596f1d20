// Class identities of the host's own texture maps, by which modules and renderers recognise
// them among a material's maps.
#pragma once

#include "HostTypes.h"

// "Normal Bump": a tangent-space normal map held as its one sub-texture.
constexpr Class_ID kNormalBumpClassID(0x243e22c6, 0x63f6a014);

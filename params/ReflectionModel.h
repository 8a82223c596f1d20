// The reflection models a material offers. The stored value of mtl_reflect_brdf (and of the
// former mtl_specular_brdf) is the model's position in the panel's list.
#pragma once

#include <initializer_list>

#include "resources/StringIds.h"

enum class ReflectionModel : int { Phong = 0, TorrSparr = 1, Beckmann = 2, Ggx = 3, Trggx = 4 };

constexpr int kReflectionModelCount = 5;

// The list's item texts in value order: item i names the model of value i.
constexpr std::initializer_list<int> kReflectionModelItems = {IDS_PHONG, IDS_TORRSPARR,
                                                              IDS_BECKMANN, IDS_GGX, IDS_TRGGX};
static_assert(kReflectionModelItems.size() == kReflectionModelCount);

// The model new materials start with.
constexpr ReflectionModel kDefaultReflectionModel = ReflectionModel::Ggx;

// Whether the model's lobe is anisotropic: only those models read anisotropy and rotation.
constexpr bool isAnisotropic(ReflectionModel model) {
    return model == ReflectionModel::Beckmann || model == ReflectionModel::Trggx;
}

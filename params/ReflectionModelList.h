// The reflection-model list of mtl_reflect_brdf: its item texts and the model new materials
// start with. The models and their numbers are material/ReflectionModel.h.
#pragma once

#include <initializer_list>

#include "material/ReflectionModel.h"
#include "resources/StringIds.h"

// The list's item texts in value order: item i names the model of value i.
constexpr std::initializer_list<int> kReflectionModelItems = {IDS_PHONG, IDS_TORRSPARR,
                                                              IDS_BECKMANN, IDS_GGX, IDS_TRGGX};
static_assert(kReflectionModelItems.size() == kReflectionModelCount);

// The model new materials start with.
constexpr ReflectionModel kDefaultReflectionModel = ReflectionModel::Ggx;

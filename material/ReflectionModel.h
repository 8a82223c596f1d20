// The reflection models a material offers, by the number ITavroMtl::GetReflectBrdf answers
// and mtl_reflect_brdf (and the former mtl_specular_brdf) stores: the model's position in the
// panel's list. Renderers read the numbers through this header, as the module does.
#pragma once

enum class ReflectionModel : int { Phong = 0, TorrSparr = 1, Beckmann = 2, Ggx = 3, Trggx = 4 };

constexpr int kReflectionModelCount = 5;

// Whether the model's lobe is anisotropic: only those models read anisotropy and rotation.
constexpr bool isAnisotropic(ReflectionModel model) {
    return model == ReflectionModel::Beckmann || model == ReflectionModel::Trggx;
}

// A plug-in module for the module-opening tests. It exports what the loader asks for and
// offers classes that only resemble the Tavro material: its Class_ID under the texture-map
// super class, and a material of another Class_ID. Built with TAVRO_STANDIN_WITH_TAVRO_CLASS
// it offers a class with the Tavro material's identity after them.
#include <iterator>

#include "ClassDesc2.h"
#include "PluginExports.h"
#include "material/TavroMtl.h"

namespace {

class StandInClass : public ClassDesc2 {
public:
    StandInClass(SClass_ID superClass, Class_ID id) : superClass_(superClass), id_(id) {}
    int IsPublic() override { return TRUE; }
    void* Create(BOOL) override { return nullptr; }
    const MCHAR* ClassName() override { return L"Stand-in"; }
    SClass_ID SuperClassID() override { return superClass_; }
    Class_ID ClassID() override { return id_; }
    const MCHAR* Category() override { return L""; }

private:
    SClass_ID superClass_;
    Class_ID id_;
};

StandInClass texmapWithTheTavroId(TEXMAP_CLASS_ID, TAVROMTL_CLASS_ID);
StandInClass otherMaterial(MATERIAL_CLASS_ID, Class_ID(0x5EA7ED00, 0x00C1A55));
#ifdef TAVRO_STANDIN_WITH_TAVRO_CLASS
StandInClass tavroMaterial(MATERIAL_CLASS_ID, TAVROMTL_CLASS_ID);
ClassDesc* const kClasses[] = {&texmapWithTheTavroId, &otherMaterial, &tavroMaterial};
#else
ClassDesc* const kClasses[] = {&texmapWithTheTavroId, &otherMaterial};
#endif
constexpr int kClassCount = static_cast<int>(std::size(kClasses));

}  // namespace

ULONG LibVersion() {
    return 1;
}
const MCHAR* LibDescription() {
    return L"Stand-in module";
}
int LibNumberClasses() {
    return kClassCount;
}
ClassDesc* LibClassDesc(int i) {
    return i >= 0 && i < kClassCount ? kClasses[i] : nullptr;
}
int LibInitialize() {
    return TRUE;
}
int LibShutdown() {
    return TRUE;
}

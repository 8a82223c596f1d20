// tavro-preview --all-materials: every material of a scene file rendered, one image per
// material named after it, or the whole library as one labelled grid (--contact-sheet);
// --shard K/N renders only the K-th of N disjoint parts, so that the jobs of a batch array
// can share a large library without talking to each other.
#pragma once

#include <string>
#include <vector>

#include "LibraryNames.h"
#include "PreviewRenderer.h"
#include "SampleScene.h"
#include "SceneFile.h"

class ClassDesc2;

struct LibraryOptions {
    std::string output;  // a folder, or the grid's image file with contactSheet
    bool contactSheet = false;
    Shard shard;
    std::vector<std::string> sets;  // applied to every material
    std::vector<std::string> maps;
    int width = 256;
    int height = 256;
    SampleObject object = SampleObject::Sphere;
    TimeValue time = 0;
    // How each material is sampled (threads, samples per pixel, time limit, denoising; its
    // progress callback is the library's own) and lit.
    PreviewRenderOptions render;
    SampleEnvironment environment;
};

// Renders the library and reports progress and a summary on stderr. Returns the exit
// status: 0, or 1 when a setting was refused, the output cannot be written or any material
// could not be rendered as asked (those are named; the others are still written).
int renderLibrary(Scene& scene, ClassDesc2& cd, const LibraryOptions& options);

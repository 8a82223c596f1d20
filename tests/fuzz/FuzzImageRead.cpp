// libFuzzer target of the host's image reader (built with -DTAVRO_FUZZ=ON and clang): every
// input either decodes to a whole image or is refused with a message naming the file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Image image;
    std::string error;
    if (readImageBytes("fuzz.img", {data, size}, image, error)) {
        if (image.empty() ||
            image.rgba.size() != 4 * static_cast<std::size_t>(image.width) * image.height) {
            std::fprintf(stderr, "decoded image of %d x %d holds %zu values\n", image.width,
                         image.height, image.rgba.size());
            std::abort();
        }
    } else if (error.rfind("fuzz.img: ", 0) != 0) {
        std::fprintf(stderr, "refusal without the file's name: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

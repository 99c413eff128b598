// Pictures of downloaded packs (PNG and JPEG).
#include "FuzzSupport.h"
#include "engine/sprites/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    engine::Image image;
    image.initWithImageData(data, size, true);
    return 0;
}

// Property lists of particle files, sprite sheets and animations.
#include "FuzzSupport.h"
#include "engine/services/PlistReader.h"

// Parses the input as a property list and, when that yields a dictionary, reads one text, one
// number and one flag from it by key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const std::string xml = fuzzsupport::text(data, size);
    engine::Dictionary* d = engine::PlistReader::dictionaryWithContentsOfString(xml);
    if (d) {
        engine::plistText(d, "frames");
        engine::plistFloat(d, "duration");
        engine::plistBool(d, "loop");
    }
    return 0;
}

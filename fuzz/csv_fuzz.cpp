// Csv tables of the game package, with both separators the game uses, read
// and written back.
#include "FuzzSupport.h"
#include "io/qkCsvFile.h"
#include "io/qkStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const std::string text = fuzzsupport::text(data, size);
    for (const char* separator : {",", "\t"}) {
        qk::qkCsvFile* csv = qk::qkCsvFile::createWithString(text.c_str(), separator);
        if (!csv) continue;
        csv->getItemsHorizontal(0);
        csv->getItemsVertical(0);
        csv->getItemIntByKey(1, "id", 0);
        qk::qkStreamBuffer out(64);
        csv->writeBuff(&out);
    }
    return 0;
}

// Ini files of the game package and of downloaded packs, read and written back.
#include "FuzzSupport.h"
#include "io/qkIniFile.h"
#include "io/qkStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    const std::string text = fuzzsupport::text(data, size);
    qk::qkIniFile* ini = qk::qkIniFile::createWithString(text.c_str());
    if (!ini) return 0;
    ini->getItemInt("Config", "Orientation", 0);
    ini->copyField("copy", "Config");
    ini->renameField("renamed", "copy");
    qk::qkStreamBuffer out(64);
    ini->writeBuff(&out);
    return 0;
}

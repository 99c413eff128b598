// The random text of the text table until its body lands: recorded, and the
// text a test set (empty by default).
#include "shell/GameCommonFun.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void GameCommonFun::RandomStrMethod(const char* countKey, const char* prefix, std::string& out) {
    stubs::record("GameCommonFun::RandomStrMethod", countKey, prefix);
    out = stubs::textAnswer("GameCommonFun::RandomStrMethod");
}

}  // namespace kelvo

// The shell's material hook until the common rules land: recorded.
#include "shell/CommonHelper.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void updateUIMaterial(int materialId) { stubs::record("updateUIMaterial", materialId); }

}  // namespace kelvo

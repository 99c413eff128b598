// The shell's screen helpers of the common rules until they land: recorded.
#include "shell/CommonHelper.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void updateUIMaterial(int materialId) { stubs::record("updateUIMaterial", materialId); }

}  // namespace kelvo

/*
 * Records that the call was made and does nothing else.
 */
#include "shell/AppDelegate.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void AppDidFinishResUpdate() { stubs::record("AppDidFinishResUpdate"); }

}  // namespace kelvo

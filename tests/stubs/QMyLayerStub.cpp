// Showing a layer until the dialog stack lands: recorded; shown unless a
// test set "QMyLayer::MakeSureShowMe.refuse".
#include "shell/QMyLayer.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool QMyLayer::MakeSureShowMe(bool modal, bool force) {
    stubs::record("QMyLayer::MakeSureShowMe", modal, force);
    return stubs::intAnswer("QMyLayer::MakeSureShowMe.refuse") == 0;
}

}  // namespace kelvo

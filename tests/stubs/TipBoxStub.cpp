/*
 * Both overloads journal under the one name "TipBox", so their arguments alone tell them apart.
 */
#include "shell/ui/TipBox.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void TipBox(const char* text, bool flag) { stubs::record("TipBox", text, flag); }

void TipBox(const char* templateName, const char* mainText, const char* extraText) {
    stubs::record("TipBox", templateName, mainText, extraText);
}

}  // namespace kelvo

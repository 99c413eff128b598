#include "shell/ui/TipBox.h"

#include "shell/ui/TipLayer.h"

namespace kelvo {

// The flag only chose how the text was copied: the layer keeps its own copy.
void TipBox(const char* text, bool) { TipLayer::Show(text); }

void TipBox(const char* templateName, const char* mainText, const char* extraText) {
    TipLayer::Show(templateName, mainText, extraText);
}

}  // namespace kelvo

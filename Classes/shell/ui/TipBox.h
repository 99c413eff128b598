// Tip boxes: the short notice shown over the current screen for one second.
// The layer itself comes with the shell's widgets; these are the entry
// points the rest of the game calls.
#pragma once

namespace kelvo {

// Shows the text (taken as it stands) as a tip and plays "SOUND_TIP". The
// flag only chooses how the text is copied.
void TipBox(const char* text, bool flag);
// A tip laid out by the named template of "ini/TipBox.ini" with two texts.
void TipBox(const char* templateName, const char* mainText, const char* extraText);

}  // namespace kelvo

// Tip boxes: the short notice shown over the current screen for one second.
// These are the entry points the rest of the game calls; both go through
// TipLayer::Show, and neither shows anything when the tip cannot be built
// (one log line says why). Main thread only.
#pragma once

namespace kelvo {

// Plays "SOUND_TIP" and shows the text (taken as it stands) at once, even
// while the scene changes. The flag only chose how the text was copied: it
// changes nothing.
void TipBox(const char* text, bool flag);
// A tip laid out by the named template of "ini/TipBox.ini" with two texts;
// silent, and waiting for a stable scene when the template's
// "AllowAddToModuleLayer" is 0.
void TipBox(const char* templateName, const char* mainText, const char* extraText);

}  // namespace kelvo

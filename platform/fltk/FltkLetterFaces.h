// Letters the drawn face lacks (Chinese and Japanese names, fullwidth punctuation) are drawn in
// an installed face that has them, as desktop text libraries do; the toolkit's own text drawing
// takes one face for a whole string and shows boxes for them. Letters the face has are drawn and
// measured in it exactly as before, so no layout moves.
#pragma once

#include <string>

namespace vxfltk {

// The toolkit font number for a font name ("B", " ", "I" or "P" before the family for bold,
// plain, italic and bold italic), taking a number of its own the first time.
int NamedFont(const std::string& name);

// The toolkit font a letter of a text set in the font is drawn with: the font itself when its
// face has the letter (or no face has it, and a box is all there is), else a font of the same
// style in the first face, in fontconfig's order of likeness, that has it.
int LetterFont(int font, unsigned letter);

// The family a toolkit font draws: its name without the style mark.
std::string FontFamily(int font);

// Makes the screen's text drawing and measuring take LetterFont for each letter. Once, before
// anything is drawn.
void DrawLettersInFacesThatHaveThem();

} // namespace vxfltk

#pragma once

// The editor's pictures, drawn by the program itself rather than loaded:
// the marker glyphs of the left margin and the margin cursor.

#include <QCursor>
#include <QImage>

// Ten glyphs of MarkerGlyphSize x MarkerGlyphSize pixels side by side;
// glyph k shows the digit k in black on a light grey raised tile.
const QImage& MarkerGlyphImage();

// An arrow pointing up and to the right, its hot spot at the tip: shown
// over the left margin, where a click selects whole lines.
QCursor MarginCursor();

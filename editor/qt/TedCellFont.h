#pragma once

// A font laid on a grid of equal cells, the way the editor shows text:
// every byte of the code page takes exactly one cell whatever its glyph.
// The editor's window draws its rows with it and the print job its lines,
// so that paper shows what the screen shows.

#include <QChar>
#include <QFont>

#include <array>
#include <string_view>

class QPainter;
class QPaintDevice;

class TTedCellFont {
public:
    // Lays the font out for the device, the screen when it is null. A cell
    // is as wide as the font's digit. On the screen that is rounded to
    // whole pixels, so that the caret and the mouse meet the text, and the
    // letters are spaced to match. A printer's dots are too fine for the
    // rounding to matter, and the spacing would be given in screen pixels
    // there: its cells keep the digit's own width.
    void SetFont(const QFont& font, const QPaintDevice* device);

    // The font to select before Draw, without kerning, which would pull
    // pairs off the grid.
    const QFont& Font() const { return font_; }
    // A whole number on the screen.
    qreal CellWidth() const { return cellWidth_; }

    // Draws the bytes with the painter's pen, one cell each from x, on the
    // baseline. A glyph that is not one cell wide is centred in its cell
    // and cut to it; the cells reach from top down by height.
    void Draw(QPainter& painter, std::string_view bytes, qreal x, qreal top, qreal height, qreal baseline) const;

private:
    // What a byte shows in its cell.
    struct TCellGlyph {
        QChar Ch;
        // Drawn in a box: a control character's caret letter.
        bool Boxed = false;
        // The glyph advances by exactly one cell, so a run of such glyphs
        // can be drawn with one call and stay on the grid.
        bool Fits = true;
        // From the cell's left to where a glyph that does not fit starts, so
        // that it stands centred in its cell.
        qreal Offset = 0;
    };

    QFont font_;
    std::array<TCellGlyph, 256> glyphs_{};
    qreal cellWidth_ = 8;
    // The box's stroke: a pixel on the screen, where a cell is some eight
    // pixels wide; on a printer, whose dots would make a pixel a hairline,
    // the same share of the cell.
    qreal lineWidth_ = 1;
};

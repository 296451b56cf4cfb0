/*
 * Builds a strip of ten digit tiles pixel by pixel from the patterns below, and a mirrored arrow
 * cursor with QPainter. The strip is drawn on the first request and then shared by all callers,
 * while each request for the cursor draws a new one. The cursor goes through QPixmap and so needs
 * the QGuiApplication to exist; the strip is a plain QImage.
 */
#include "editor/qt/TedResources.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <array>

#include "editor/TedEdit.h"

namespace {

// Digits 5 pixels wide and 7 high, one row per string, so the glyphs are
// crisp at their small size whatever fonts the system has.
constexpr std::array<std::array<const char*, 7>, 10> DigitRows{{
    {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
    {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
    {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
    {"11111", "00010", "00100", "00010", "00001", "10001", "01110"},
    {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
    {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
    {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
    {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
    {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
    {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
}};

QImage DrawMarkerGlyphs() {
    constexpr int size = TTedCustomEditor::MarkerGlyphSize;
    QImage image(size * 10, size, QImage::Format_RGB32);
    const QRgb face = qRgb(192, 192, 192);
    const QRgb light = qRgb(255, 255, 255);
    const QRgb shadow = qRgb(128, 128, 128);
    const QRgb ink = qRgb(0, 0, 0);
    for (int k = 0; k < 10; ++k) {
        int left = k * size;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Raised: lit from the top left, shadowed at the bottom right.
                QRgb colour = face;
                // Shadow is tested first, so the top right and bottom left corners, which lie on
                // both kinds of edge, come out dark.
                if (x == size - 1 || y == size - 1)
                    colour = shadow;
                else if (x == 0 || y == 0)
                    colour = light;
                image.setPixel(left + x, y, colour);
            }
        // The digit goes over the finished tile, in its columns 3 to 7 and rows 2 to 8; a tile
        // under 10 pixels would let it run into the shadow edge.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (DigitRows[static_cast<std::size_t>(k)][static_cast<std::size_t>(row)][col] == '1')
                    image.setPixel(left + 3 + col, 2 + row, ink);
    }
    return image;
}

} // namespace

const QImage& MarkerGlyphImage() {
    static const QImage glyphs = DrawMarkerGlyphs();
    return glyphs;
}

QCursor MarginCursor() {
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // The usual arrow, mirrored so that it points up and to the right.
    QPolygon arrow;
    // Mirroring maps x to 31 - x: the tip (0, 0) lands on (31, 0), and (11, 11) on (20, 11).
    for (QPoint p :
         {QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(9, 18), QPoint(6, 11), QPoint(11, 11)})
        arrow << QPoint(size - 1 - p.x(), p.y());
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.end();
    // The hot spot is the mirrored tip's pixel, so the two must change together.
    return QCursor(pixmap, size - 1, 0);
}

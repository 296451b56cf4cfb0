#include "editor/qt/TedCellFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

#include "platform/Cp1252Table.h"

namespace {

// Control characters, DEL among them.
bool IsBoxed(unsigned char byte) { return byte < 32 || byte == 0x7F; }

// What a byte shows in its cell. Control characters, the soft hyphen and
// the bytes the code page leaves unassigned have no ink, or no width, of
// their own: each shows a symbol instead, so the user sees that it is there
// and everything after it keeps its column. A control character shows the
// letter of its caret form (^M for CR, ^? for DEL) in a box, which every
// font can draw in one cell.
QChar CellCharacter(unsigned char byte) {
    if (IsBoxed(byte)) return QLatin1Char(static_cast<char>(byte ^ 0x40));
    if (byte == 0xAD) return QLatin1Char('-'); // the soft hyphen, as where it would break
    const char32_t unicode = UnicodeFromCp1252(byte);
    if (unicode >= 0x80 && unicode < 0xA0) return QChar(0xFFFD);
    return QChar(static_cast<char16_t>(unicode));
}

QFontMetricsF MetricsF(const QFont& font, const QPaintDevice* device) {
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

} // namespace

void TTedCellFont::SetFont(const QFont& font, const QPaintDevice* device) {
    font_ = font;
    // Pairs must not move closer together than the grid allows.
    font_.setKerning(false);
    const qreal advance = MetricsF(font_, device).horizontalAdvance(QLatin1Char('0'));
    cellWidth_ = std::max(1, static_cast<int>(std::lround(advance)));
    // A fractional advance would let the glyphs drift off the grid; spacing
    // the letters by the difference keeps every glyph on its cell.
    if (advance != cellWidth_) font_.setLetterSpacing(QFont::AbsoluteSpacing, cellWidth_ - advance);
    const QFontMetricsF drawn = MetricsF(font_, device);
    lineWidth_ = std::max(1, static_cast<int>(std::lround(drawn.lineWidth())));
    for (int byte = 0; byte < 256; ++byte) {
        TCellGlyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
        glyph.Ch = CellCharacter(static_cast<unsigned char>(byte));
        glyph.Boxed = IsBoxed(static_cast<unsigned char>(byte));
        // A glyph the font lacks comes from another font, which need not
        // have the same width.
        const qreal width = drawn.horizontalAdvance(glyph.Ch);
        glyph.Fits = !glyph.Boxed && std::abs(width - cellWidth_) < 0.01;
        glyph.Offset = static_cast<int>(std::lround((cellWidth_ - width) / 2));
    }
}

void TTedCellFont::Draw(QPainter& painter, std::string_view bytes, int x, int top, int height, int baseline) const {
    // Glyphs one cell wide go out in runs, any other alone.
    QString run;
    int runStart = 0;
    auto drawRun = [&] {
        if (run.isEmpty()) return;
        painter.drawText(QPoint(x + runStart * cellWidth_, baseline), run);
        run.clear();
    };
    for (int i = 0; i < static_cast<int>(bytes.size()); ++i) {
        const TCellGlyph& glyph = glyphs_[static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])];
        if (glyph.Fits) {
            if (run.isEmpty()) runStart = i;
            run += glyph.Ch;
            continue;
        }
        drawRun();
        const QRect cell(x + i * cellWidth_, top, cellWidth_, height);
        painter.save();
        painter.setClipRect(cell, Qt::IntersectClip);
        if (glyph.Boxed) {
            const QColor ink = painter.pen().color();
            const int w = lineWidth_;
            painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), w), ink);
            painter.fillRect(QRect(cell.left(), cell.bottom() - w + 1, cell.width(), w), ink);
            painter.fillRect(QRect(cell.left(), cell.top(), w, cell.height()), ink);
            painter.fillRect(QRect(cell.right() - w + 1, cell.top(), w, cell.height()), ink);
        }
        painter.drawText(QPoint(cell.left() + glyph.Offset, baseline), QString(glyph.Ch));
        painter.restore();
    }
    drawRun();
}

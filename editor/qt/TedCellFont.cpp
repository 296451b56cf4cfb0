#include "editor/qt/TedCellFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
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
    font_.setKerning(false);
    const QFontMetricsF exact = MetricsF(font_, device);
    const qreal advance = exact.horizontalAdvance(QLatin1Char('0'));
    cellWidth_ = advance;
    if (!device) {
        cellWidth_ = std::max<qreal>(1, std::round(advance));
        if (advance != cellWidth_) font_.setLetterSpacing(QFont::AbsoluteSpacing, cellWidth_ - advance);
    }
    lineWidth_ = device ? std::max<qreal>(1, cellWidth_ / 8) : 1;
    for (int byte = 0; byte < 256; ++byte) {
        TCellGlyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
        glyph.Ch = CellCharacter(static_cast<unsigned char>(byte));
        glyph.Boxed = IsBoxed(static_cast<unsigned char>(byte));
        // A glyph as wide as the digit lands on the grid with the spacing
        // the digit takes. One the font lacks comes from another font,
        // which need not have the same width.
        const qreal width = exact.horizontalAdvance(glyph.Ch);
        glyph.Fits = !glyph.Boxed && std::abs(width - advance) < 0.01;
        glyph.Offset = device ? (cellWidth_ - width) / 2 : std::round((cellWidth_ - width) / 2);
    }
}

void TTedCellFont::Draw(QPainter& painter, std::string_view bytes, qreal x, qreal top, qreal height,
                        qreal baseline) const {
    // Glyphs one cell wide go out in runs, any other alone.
    QString run;
    int runStart = 0;
    auto drawRun = [&] {
        if (run.isEmpty()) return;
        painter.drawText(QPointF(x + runStart * cellWidth_, baseline), run);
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
        const QRectF cell(x + i * cellWidth_, top, cellWidth_, height);
        painter.save();
        painter.setClipRect(cell, Qt::IntersectClip);
        if (glyph.Boxed) {
            // A stroke inside the cell; at a printer's dots under a pixel
            // of a preview it still shows, as a pen never grows thinner
            // than one.
            QPen pen = painter.pen();
            pen.setWidthF(lineWidth_);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            const qreal half = lineWidth_ / 2;
            painter.drawRect(cell.adjusted(half, half, -half, -half));
        }
        painter.drawText(QPointF(cell.left() + glyph.Offset, baseline), QString(glyph.Ch));
        painter.restore();
    }
    drawRun();
}

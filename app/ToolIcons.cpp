/*
 * Supplies the tool button pictures, from the desktop's icon theme where it has them and otherwise
 * painted here. ToolIcon looks in its store first; on a miss it asks the theme for the name from
 * ThemeName, and failing that DrawnIcon runs Draw once for each of three sizes.
 */
#include "app/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cstddef>

namespace {

// Drawn on a 16 x 16 grid, scaled to the size asked for.
void Draw(QPainter& p, TToolGlyph glyph) {
    const QColor ink(40, 40, 40);
    p.setRenderHint(QPainter::Antialiasing);
    // Most outlines lie on half coordinates: a pen one unit wide centred on 3.5 covers exactly 3
    // to 4, so at 16 pixels the edges stay sharp despite antialiasing.
    p.setPen(QPen(ink, 1));
    switch (glyph) {
    case TToolGlyph::New: {
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.fillPath(page, Qt::white);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
        break;
    }
    case TToolGlyph::Open: {
        p.setBrush(QColor(230, 190, 80));
        p.drawPolygon(QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(QColor(250, 215, 110));
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
        break;
    }
    case TToolGlyph::Save:
        p.setBrush(QColor(50, 80, 150));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case TToolGlyph::Find:
    case TToolGlyph::Replace:
        p.setBrush(QColor(200, 225, 255));
        p.setPen(QPen(ink, 1.5));
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(12.5, 12.5));
        // Replace is the magnifier of Find with a red arrow added over it.
        if (glyph == TToolGlyph::Replace) {
            p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(10, 2.5), QPointF(15, 2.5));
            p.drawPolyline(QPolygonF({{13, 0.5}, {15, 2.5}, {13, 4.5}}));
        }
        break;
    case TToolGlyph::Check: {
        QFont font = p.font();
        // The size is in grid units and grows with the painter's scale: 7 becomes 14 pixels in the
        // 32 pixel picture.
        font.setPixelSize(7);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 16, 8), Qt::AlignCenter, QStringLiteral("ABC"));
        p.setPen(QPen(QColor(30, 140, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{4, 11}, {7, 14}, {13, 8}}));
        break;
    }
    }
}

QIcon DrawnIcon(TToolGlyph glyph) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // At 24 pixels the factor is 1.5, so grid point 3.5 lands on 5.25.
        painter.scale(size / 16.0, size / 16.0);
        Draw(painter, glyph);
        // Painting must end before the pixmap is handed over, since it should not be copied while
        // a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const char* ThemeName(TToolGlyph glyph) {
    switch (glyph) {
    case TToolGlyph::New: return "document-new";
    case TToolGlyph::Open: return "document-open";
    case TToolGlyph::Save: return "document-save";
    case TToolGlyph::Find: return "edit-find";
    case TToolGlyph::Replace: return "edit-find-replace";
    case TToolGlyph::Check: return "tools-check-spelling";
    }
    return "";
}

} // namespace

QIcon ToolIcon(TToolGlyph glyph) {
    // Made once per run: every document window shows the same six, and the
    // theme lookup reads the icon directories.
    static std::array<QIcon, 6> made;
    // The enum value is the index, so a new glyph needs a larger array as well as its cases in
    // Draw and ThemeName.
    QIcon& icon = made[static_cast<std::size_t>(glyph)];
    // A null icon marks a place not filled yet.
    if (icon.isNull()) {
        const QString name = QString::fromLatin1(ThemeName(glyph));
        icon = QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : DrawnIcon(glyph);
    }
    return icon;
}

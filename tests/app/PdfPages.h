#pragma once

// Reads printed pages back from a PDF file with poppler's tools, so that
// tests check what a reader of the file sees.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pdfpages {

inline QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

// The text of every page, in reading order with the layout kept.
inline QStringList PageTexts(const QString& pdf) {
    QStringList pages =
        QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
            .split(u'\f');
    // The output ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The non-empty lines of a page, without their leading and trailing blanks.
inline QStringList Lines(const QString& page) {
    QStringList lines;
    for (const QString& line : page.split(u'\n'))
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    return lines;
}

struct TWordBox {
    int Page = 0;
    QRectF Box; // in points, from the page's top left corner
    QString Text;
};

struct TBoxes {
    QList<QSizeF> PageSizes;
    QList<TWordBox> Words;
};

// Every word with the box pdftotext gives it.
inline TBoxes WordBoxes(const QString& pdf) {
    const QString html =
        QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression item(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    TBoxes boxes;
    for (const QRegularExpressionMatch& match : item.globalMatch(html)) {
        if (match.capturedLength(1) > 0) {
            boxes.PageSizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
        } else {
            const double left = match.captured(3).toDouble();
            const double top = match.captured(4).toDouble();
            boxes.Words.append(
                {static_cast<int>(boxes.PageSizes.size()),
                 QRectF(left, top, match.captured(5).toDouble() - left, match.captured(6).toDouble() - top),
                 match.captured(7)});
        }
    }
    return boxes;
}

// Page number page (from 1) drawn in grey at dpi dots per inch.
inline QImage PageImage(const QString& pdf, int page, int dpi, const QString& root) {
    const QString number = QString::number(page);
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
         QStringLiteral("-l"), number, QStringLiteral("-singlefile"), pdf, root});
    return QImage(root + QStringLiteral(".pgm"));
}

} // namespace pdfpages

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <string>
#include <vector>

#include "editor/qt/TedWidget.h"
#include "tests/editor/EditorText.h"

// An editor widget of a fixed size on the offscreen platform, with its text
// set directly in the store, and helpers to look at its pixels cell by cell.
class TWidgetTest : public ::testing::Test {
protected:
    TTedWidget widget;

    void SetUp() override {
        // An error box would wait for a click that never comes.
        TTedWidget::ReportException = [](QWidget*, const std::exception& error) { ADD_FAILURE() << error.what(); };
        // Laid out like a shown window, but without a window on the screen:
        // no activation, so no focus and no caret in the pictures.
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.resize(420, 300);
        widget.show();
        widget.Editor().SetHideSelection(false);
        widget.HighlightColors().SetTextColor(QColor(255, 255, 255));
        widget.HighlightColors().SetBackColor(QColor(10, 120, 200));
    }

    TTedTextFileEditor& Editor() { return widget.Editor(); }

    void SetText(const std::vector<std::string>& paras) { SetEditorText(Editor(), paras); }

    QImage Grab() { return widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QColor Background() const { return widget.palette().color(QPalette::Active, QPalette::Base); }

    int CellLeft(int displayColumn) const {
        return widget.Editor().LeftMargin() + (displayColumn - 1) * widget.Editor().CharWidth();
    }
    int RowTop(int row) const { return (row - 1) * widget.Editor().LineHeight(); }

    // True when some pixel of the cell differs from the background.
    bool HasInk(const QImage& image, int row, int displayColumn) const {
        const QRgb back = Background().rgb();
        for (int y = RowTop(row); y < RowTop(row + 1); ++y)
            for (int x = CellLeft(displayColumn); x < CellLeft(displayColumn + 1); ++x)
                if (image.pixel(x, y) != back) return true;
        return false;
    }
};

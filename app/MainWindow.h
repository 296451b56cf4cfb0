#pragma once

// The first main window: one editor per file in tabs, a File and an Edit
// menu, and the status line with the caret's line, column and mode.

#include <QMainWindow>
#include <QStringList>
#include <QTabWidget>

class QLabel;
class QTabWidget;
class TTedWidget;

class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindow(QWidget* parent = nullptr);

    // Opens each file in a tab of its own; a file that cannot be read is
    // reported and left out.
    void OpenFiles(const QStringList& names);
    // An empty, untitled document.
    TTedWidget* NewDocument();
    TTedWidget* CurrentEditor() const;
    QTabWidget* Tabs() const { return tabs; }

    // Saves the current document under its name, or asks for one; false
    // when it was not saved.
    bool Save1Click();
    bool SaveAs1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TTedWidget* AddEditor(const QString& caption);
    void SetUpEditor(TTedWidget& widget);
    bool SaveAs(TTedWidget& widget, const QString& name);
    // Asks about unsaved changes; false when the user cancels.
    bool MayClose(TTedWidget& widget);
    void UpdateCaption(TTedWidget& widget);
    void Edit1Click();
    void EditorShowStatus(TTedWidget& widget, int Line, int Column);
    void CurrentChanged();

    QTabWidget* tabs;
    QLabel* LabelLine;
    QLabel* LabelColumn;
    QLabel* LabelInsMode;
    QAction* Undo1;
    QAction* Redo1;
    QAction* Cut1;
    QAction* Copy1;
    QAction* Paste1;
    int untitledCount = 0;
};

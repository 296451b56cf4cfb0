#pragma once

// A frame window on the offscreen platform with its home directories in a
// temporary directory, files to open, and a way to answer the modal
// dialogs the commands show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/TSChild.h"
#include "app/TSParent.h"
#include "editor/qt/TedWidget.h"

// Points the settings, data and state homes at a directory of the test, so
// that no test reads or writes the real home. Built before the frame.
class TXdgHome {
public:
    TXdgHome() {
        EXPECT_TRUE(dir.isValid());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qputenv(name, QFile::encodeName(dir.filePath(QString::fromLatin1(name))));
    }
    QTemporaryDir dir;
};

class TFrameTest : public ::testing::Test {
protected:
    TXdgHome home;
    QTemporaryDir files;
    TTSParent frame;

    void SetUp() override {
        TTedWidget::ReportException = [](QWidget*, const std::exception& error) { ADD_FAILURE() << error.what(); };
        ASSERT_TRUE(files.isValid());
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    void TearDown() override {
        // A dialog a test did not expect would wait for ever.
        EXPECT_EQ(pendingAnswers, 0) << "a dialog that was to be answered never showed";
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The file's text with each line break as LF: which break a new
    // document gets is the text file layer's choice, not the window's.
    static QByteArray ReadLines(const QString& path) { return Read(path).replace("\r\n", "\n"); }

    // Answers the next modal dialog that shows, with `answer`.
    void Answer(std::function<void(QDialog&)> answer) {
        ++pendingAnswers;
        Poll(std::move(answer), 0);
    }

    // Answers the next modal dialog by clicking its button of that name;
    // the texts of its labels go to `text` when given.
    void Click(const char* button, QString* text = nullptr) {
        Answer([button, text](QDialog& dialog) {
            if (text) {
                QString all;
                for (QLabel* label : dialog.findChildren<QLabel*>()) all += label->text() + QLatin1Char('|');
                *text = all;
            }
            auto* target = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(target, nullptr) << button;
            target->click();
        });
    }

    TTSChild* Open(const QString& path) {
        TTSChild* child = frame.OpenInNewChild(path);
        EXPECT_NE(child, nullptr);
        return child;
    }

    // Types text into a document as the keyboard would.
    static void Type(TTSChild& child, const QString& text) {
        child.EditorWidget().setFocus();
        QTest::keyClicks(&child.EditorWidget(), text);
    }

    int pendingAnswers = 0;

private:
    void Poll(std::function<void(QDialog&)> answer, int tries) {
        QTimer::singleShot(tries == 0 ? 0 : 10, [this, answer = std::move(answer), tries]() mutable {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                --pendingAnswers;
                answer(*dialog);
            } else if (tries < 500) {
                Poll(std::move(answer), tries + 1);
            }
        });
    }
};

#pragma once

// The settings the frame window holds for the whole run: read from
// TESSALY.INI once at start and written back once when the frame closes.
// The frame window derives from this struct, so every window reaches a
// setting by its own name through the one frame (`Frame->WrapColumns`).
// Start values are the ones a first run uses before any file is read.

#include <QRect>
#include <QString>

#include <array>

struct TTSSettings {
    static constexpr int HistoryCount = 4;
    static constexpr int MaxHeaderLength = 100;
    static constexpr int MaxHistoryLength = 128;

    // 0 wraps every document at its window's width; otherwise the fixed
    // wrap column (10..253).
    int WrapColumns = 0;
    bool OpenMaximized = false;
    // Which file mask the Open and Save As dialogs offer first: 1 text
    // files, 2 doc files, 3 all files, 4 the custom mask.
    int MaskChoice = 1;
    QString CustomMask = QStringLiteral("*.*");
    bool MakeBackups = false;
    // Fixed-pitch family of every editor; empty until the start-up puts the
    // system's fixed font there.
    QString EditorFontName;
    int EditorFontSize = 10;
    // Directories end with "/".
    QString UserDictDir;
    QString MainDictDir;
    // File name, without directory, of the main dictionary.
    QString MainDictFile = QStringLiteral("US_LARGE.DCT");
    bool MoreSuggestions = false;
    bool CloseMatch = true;
    // Page header and footer with their codes (&f file, &p page...).
    QString HeaderText = QStringLiteral("&f");
    QString FooterText = QStringLiteral("Page &p");
    bool Portrait = true;
    // Page margins in inches.
    float MarginTop = 0.75f;
    float MarginBottom = 0.75f;
    float MarginLeft = 0.75f;
    float MarginRight = 0.75f;
    // Recently used files, most recent first; whole paths in their own case.
    std::array<QString, HistoryCount> History;
    // Where the Open and Save As dialogs start.
    QString LastDir;
    // The frame window's bounds as last stored; empty when none were.
    QRect FrameBounds;
};

#pragma once

// Adds a menu command whose object name is its form name, so tests and the
// menu rebuild find it by that name.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

template <typename Handler>
QAction* AddMenuAction(QMenu* menu, const QObject* receiver, const char* name, const QString& caption, Handler handler,
                       const QKeySequence& key = QKeySequence()) {
    QAction* action = menu->addAction(caption, receiver, handler);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    return action;
}

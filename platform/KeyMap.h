#pragma once

// Qt keys and modifiers onto the virtual-key codes and shift state the key
// tables are written in (VirtualKeys.h).

#include "platform/VirtualKeys.h"

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);

// The key code of a Qt key, VirtualKey::None for a key that has none.
// Shifted symbols give the key they are on (Shift+1 is "!" to Qt but the
// key "1" to the tables), read from a US layout; nativeScanCode, when it is
// an X key code (as xcb and Wayland report it), identifies the digit row
// under any layout.
TVirtualKey VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

TKeyStroke KeyStrokeFromQt(const QKeyEvent& event);

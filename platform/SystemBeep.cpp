/*
 * Hands the beep to Qt's QApplication, which sounds the system's bell.
 */
#include "platform/SystemBeep.h"

#include <QApplication>

void SystemBeep() { QApplication::beep(); }

/*
 * Runs the calling thread's pending Qt events, so their handlers execute before this returns.
 */
#include "platform/PendingEvents.h"

#include <QCoreApplication>

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

/*
 * Checks that a call queued to the application object waits until pending events are processed,
 * runs once, and is not run again by a second round.
 */
#include "platform/PendingEvents.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(PendingEvents, RunsWhatWasPostedAndReturns) {
    // QCoreApplication refers to argc and argv for as long as it lives, so they are declared
    // before it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int runs = 0;
    QMetaObject::invokeMethod(
        &app, [&] { ++runs; }, Qt::QueuedConnection);
    EXPECT_EQ(runs, 0);
    ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
    ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
}

} // namespace

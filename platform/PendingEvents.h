#pragma once

// Lets the user interface handle what has queued up (repaints, posted calls,
// input) in the middle of a long operation, and returns.
void ProcessPendingEvents();

#pragma once

// The short system beep for a command with nothing to do (undo with an
// empty history, for one).
void SystemBeep();

#pragma once

// The controller that editors share their key tables through, and the base
// of the editor control's class chain.

#include "editor/TedCmd.h"
#include "editor/TedWindow.h"

// Holds the command processor an editor translates its keys with, and the
// insert mode an editor hands over when it loses the focus and takes back
// when it gains it again, so that each document keeps its own mode.
class TTedController {
public:
    TTedCommandProcessor& EntryCommands();
    const TTedCommandProcessor& EntryCommands() const;

    // True for a new controller.
    bool InsertMode() const;
    void SetInsertMode(bool value);

private:
    TTedCommandProcessor entryCommands_;
    bool insertMode_ = true;
};

// The root of the editor control's class chain: the link to the controller
// that translates the control's keys, and to the window that shows it.
class TTedBase {
public:
    TTedBase() = default;
    virtual ~TTedBase() = default;
    TTedBase(const TTedBase&) = delete;
    TTedBase& operator=(const TTedBase&) = delete;

    TTedController* Controller() const { return controller_; }
    void SetController(TTedController* value) { controller_ = value; }

    // A control that has no window yet behaves as a window of 200 x 150
    // pixels that is never shown: it has no focus and drops queued calls.
    TTedWindow& Window() const;
    bool HasWindow() const { return window_ != nullptr; }

protected:
    // Window creation: a control cannot take keys without a controller, so
    // it refuses a window until it has one (ENoControllerAssigned).
    virtual void SetWindow(TTedWindow* value);
    // The controller; raises ENoControllerAssigned when there is none.
    TTedController& RequireController() const;

private:
    TTedController* controller_ = nullptr;
    TTedWindow* window_ = nullptr;
};

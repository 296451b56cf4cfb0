/*
 * Ties an editor control to the controller holding its key tables and insert mode, and to the
 * window that shows it. A control without a window gets a do-nothing one that answers queries with
 * fixed values and ignores requests, so callers of Window() need no null check. The controller has
 * to be set before a window is, and RequireController raises an error while it is missing.
 */
#include "editor/TedBase.h"

#include "editor/TedExcept.h"

TTedCommandProcessor& TTedController::EntryCommands() { return entryCommands_; }

const TTedCommandProcessor& TTedController::EntryCommands() const { return entryCommands_; }

bool TTedController::InsertMode() const { return insertMode_; }

void TTedController::SetInsertMode(bool value) { insertMode_ = value; }

namespace {

// Stands in for the window of a control that has none: the size a new
// control is created with, a font of 8 x 16 pixels, and no effects.
class TTedNullWindow final : public TTedWindow {
public:
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 150; }
    TTedFontMetrics FontMetrics() const override { return {}; }
    bool HasFocus() const override { return false; }
    bool IsEnabled() const override { return true; }
    void Invalidate(const TTedRect&) override {}
    void InvalidateAll() override {}
    void UpdateNow() override {}
    void ScrollPixels(const TTedRect&, int, int) override {}
    void SetScrollRange(TTedScrollBar, int, int) override {}
    void SetScrollPos(TTedScrollBar, int) override {}
    void FrameChanged() override {}
    void CreateCaret(int, int, bool) override {}
    void DestroyCaret() override {}
    void MoveCaret(int, int) override {}
    void SetMouseCapture(bool) override {}
    std::optional<std::string> ClipboardText() override { return std::nullopt; }
    void SetClipboardText(const std::string&) override {}
    void PostCall(std::function<void()>) override {}
    void ProcessEvents() override {}
    void Beep() override {}
    void SetBusy(bool) override {}
};

} // namespace

TTedWindow& TTedBase::Window() const {
    // One instance can serve all controls without a window because it holds no state.
    static TTedNullWindow none;
    return window_ ? *window_ : none;
}

void TTedBase::SetWindow(TTedWindow* value) {
    // Null passes without a controller, so a window can be detached at that point too. The throw
    // comes before the assignment and leaves the old window in place.
    if (value && !controller_) throw ENoControllerAssigned();
    window_ = value;
}

TTedController& TTedBase::RequireController() const {
    if (!controller_) throw ENoControllerAssigned();
    return *controller_;
}

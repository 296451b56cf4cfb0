#pragma once

#include <functional>
#include <optional>
#include <string>

// The editor's logic never touches a window system: everything it needs from
// the window that shows it goes through this interface. The Qt widget
// implements it; tests use a fake with fixed metrics. All coordinates are
// client pixels, (0, 0) at the top left of the client area.

struct TTedRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const TTedRect&, const TTedRect&) = default;
};

// Metrics of the one fixed-pitch font the text is drawn with.
struct TTedFontMetrics {
    int AveCharWidth = 8;
    int Height = 16;
    int ExternalLeading = 0;
};

enum class TTedScrollBar { Horizontal, Vertical };

class TTedWindow {
public:
    virtual ~TTedWindow() = default;

    // Size of the client area, without border and scroll bars.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual TTedFontMetrics FontMetrics() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsEnabled() const = 0;

    // Marks an area for repainting; the background is never erased first,
    // since painting covers every pixel.
    virtual void Invalidate(const TTedRect& area) = 0;
    virtual void InvalidateAll() = 0;
    // Paints whatever is marked, at once.
    virtual void UpdateNow() = 0;
    // Moves the pixels inside clip by (dx, dy) and marks the strip that is
    // uncovered; pixels leaving clip are dropped.
    virtual void ScrollPixels(const TTedRect& clip, int dx, int dy) = 0;

    // A range of min..max with min == max hides the bar.
    virtual void SetScrollRange(TTedScrollBar bar, int min, int max) = 0;
    virtual void SetScrollPos(TTedScrollBar bar, int pos) = 0;
    // The border style or the set of scroll bars changed: rebuild the frame.
    virtual void FrameChanged() = 0;

    // The caret exists only while the window has the focus. The window's
    // caret objects pick the shape for the mode, size it to the cell and
    // place it inside the cell at (x, y), the cell's top left corner.
    virtual void CreateCaret(int cellWidth, int cellHeight, bool insertMode) = 0;
    virtual void DestroyCaret() = 0;
    virtual void MoveCaret(int x, int y) = 0;

    virtual void SetMouseCapture(bool captured) = 0;

    // Plain text in the program's single-byte form; CR LF between lines.
    virtual std::optional<std::string> ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;

    // Runs call later on the same thread, after the current operation has
    // finished (a queued call).
    virtual void PostCall(std::function<void()> call) = 0;
    // Lets the user interface handle pending events, user input excepted,
    // in the middle of a load.
    virtual void ProcessEvents() = 0;
    // The load that called ProcessEvents has ended: what the window put off
    // meanwhile (its own deletion) may happen now.
    virtual void LoadEnded() {}
    virtual void Beep() = 0;
    // Busy cursor; calls nest, each true matched by one false.
    virtual void SetBusy(bool busy) = 0;
};

// Shows the busy cursor for as long as it lives, so every way out of a long
// operation, an exception included, restores the cursor.
class TTedBusy {
public:
    explicit TTedBusy(TTedWindow& window) : window_(window) { window_.SetBusy(true); }
    ~TTedBusy() { window_.SetBusy(false); }
    TTedBusy(const TTedBusy&) = delete;
    TTedBusy& operator=(const TTedBusy&) = delete;

private:
    TTedWindow& window_;
};

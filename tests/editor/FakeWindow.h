#pragma once

#include "editor/TedWindow.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A window without a display: fixed metrics, and a record of what the editor
// asked of it so that tests can check repaint bands, scroll-bar settings,
// caret places and queued calls.
class TFakeWindow : public TTedWindow {
public:
    int Width = 15 + 80 * 8 + 5; // margins of 15 and 5, 80 columns
    int Height = 25 * 17;        // 25 rows of 17 pixels
    TTedFontMetrics Metrics{8, 16, 0};
    bool Focused = false;
    bool Enabled = true;

    std::vector<TTedRect> Invalidated;
    int InvalidateAllCount = 0;
    int UpdateCount = 0;
    struct TScroll {
        TTedRect Clip;
        int Dx;
        int Dy;
    };
    std::vector<TScroll> Scrolls;
    int HMin = 0, HMax = 0, HPos = 0;
    int VMin = 0, VMax = 0, VPos = 0;
    int FrameChanges = 0;
    bool CaretExists = false;
    bool CaretInsertMode = true;
    int CaretX = -1, CaretY = -1;
    bool Captured = false;
    std::optional<std::string> Clipboard;
    std::deque<std::function<void()>> Queue;
    int Beeps = 0;
    int BusyDepth = 0;
    int ProcessEventsCount = 0;
    // Stands for the widget's paint handler; runs when something is invalid.
    std::function<void()> Paint;
    bool Invalid = false;

    int ClientWidth() const override { return Width; }
    int ClientHeight() const override { return Height; }
    TTedFontMetrics FontMetrics() const override { return Metrics; }
    bool HasFocus() const override { return Focused; }
    bool IsEnabled() const override { return Enabled; }
    void Invalidate(const TTedRect& Area) override {
        Invalidated.push_back(Area);
        Invalid = true;
    }
    void InvalidateAll() override {
        ++InvalidateAllCount;
        Invalid = true;
    }
    void UpdateNow() override {
        ++UpdateCount;
        PaintIfInvalid();
    }
    void ScrollPixels(const TTedRect& Clip, int Dx, int Dy) override {
        Scrolls.push_back({Clip, Dx, Dy});
        Invalid = true;
    }
    void SetScrollRange(TTedScrollBar Bar, int Min, int Max) override {
        (Bar == TTedScrollBar::Horizontal ? HMin : VMin) = Min;
        (Bar == TTedScrollBar::Horizontal ? HMax : VMax) = Max;
    }
    void SetScrollPos(TTedScrollBar Bar, int Pos) override { (Bar == TTedScrollBar::Horizontal ? HPos : VPos) = Pos; }
    void FrameChanged() override { ++FrameChanges; }
    void CreateCaret(int, int, bool InsertMode) override {
        CaretExists = true;
        CaretInsertMode = InsertMode;
    }
    void DestroyCaret() override { CaretExists = false; }
    void MoveCaret(int X, int Y) override {
        CaretX = X;
        CaretY = Y;
    }
    void SetMouseCapture(bool On) override { Captured = On; }
    std::optional<std::string> ClipboardText() override { return Clipboard; }
    void SetClipboardText(const std::string& Text) override { Clipboard = Text; }
    void PostCall(std::function<void()> Call) override { Queue.push_back(std::move(Call)); }
    void ProcessEvents() override { ++ProcessEventsCount; }
    void Beep() override { ++Beeps; }
    void SetBusy(bool Busy) override { BusyDepth += Busy ? 1 : -1; }

    // Paints what is invalid, then runs the queued calls, as the event loop
    // would once the current operation has returned.
    void RunQueued() {
        PaintIfInvalid();
        while (!Queue.empty()) {
            auto Call = std::move(Queue.front());
            Queue.pop_front();
            Call();
        }
    }
    void PaintIfInvalid() {
        if (Invalid && Paint) {
            Invalid = false;
            Paint();
        }
    }
    void ClearRecords() {
        Invalidated.clear();
        InvalidateAllCount = 0;
        UpdateCount = 0;
        Scrolls.clear();
    }
};

#pragma once

// The caret: its shape as a value object (TTedCaret), the driver that sizes
// and shows one caret inside a character cell (TTedSingleCaret), and the
// pair that shows the insert or the overwrite caret (TTedCaretPair). The
// widget draws the caret itself, blinking with the platform's cursor flash
// time, since Qt has no system caret.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>

class QPainter;

enum TTedCaretShape { csBlock, csHalfBlock, csVertLine, csHorzLine, csCustom, csBitmap };
enum TTedCaretAlign { caLeft, caTop, caRight, caBottom, caCenter };

// A caret's shape and behaviour. Several owners may use one object (it is
// held by shared_ptr, which counts them); every change that alters a value
// emits Changed, which each owner answers by rebuilding its caret.
class TTedCaret : public QObject {
    Q_OBJECT
public:
    TTedCaret() = default;

    TTedCaretShape Shape() const { return shape_; }
    void SetShape(TTedCaretShape value);
    TTedCaretAlign Align() const { return align_; }
    void SetAlign(TTedCaretAlign value);
    int CaretHeight() const { return caretHeight_; }
    void SetCaretHeight(int value);
    int CaretWidth() const { return caretWidth_; }
    void SetCaretWidth(int value);
    // Milliseconds between two blinks; 0 keeps the platform's.
    int BlinkTime() const { return blinkTime_; }
    void SetBlinkTime(int value);
    bool IsGray() const { return isGray_; }
    void SetIsGray(bool value);
    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& value);
    int BitmapHotSpotX() const { return hotSpotX_; }
    void SetBitmapHotSpotX(int value);
    int BitmapHotSpotY() const { return hotSpotY_; }
    void SetBitmapHotSpotY(int value);

    // Copies every value of source through the setters.
    void Assign(const TTedCaret& source);

    // The driver writes the size it computed back, without a notification
    // (the caret is being rebuilt already).
    void StoreSize(int width, int height);

signals:
    void Changed();

private:
    // Sets field to value and notifies when it differs.
    template <typename T>
    void Change(T& field, T value);

    TTedCaretShape shape_ = csVertLine;
    TTedCaretAlign align_ = caLeft;
    int caretHeight_ = 10;
    int caretWidth_ = 2;
    int blinkTime_ = 0;
    bool isGray_ = false;
    QImage bitmap_;
    int hotSpotX_ = 0;
    int hotSpotY_ = 0;
};

// Shows one caret in a window: sizes it to the character cell, places it
// inside the cell by its alignment, blinks it while active and paints it.
// The window asks for a repaint of a rectangle through the callback.
class TTedSingleCaret : public QObject {
    Q_OBJECT
public:
    explicit TTedSingleCaret(std::function<void(const QRect&)> invalidate);
    ~TTedSingleCaret() override;

    const std::shared_ptr<TTedCaret>& Caret() const { return caret_; }
    // Uses the given object (shared, not copied) and rebuilds.
    void SetCaret(std::shared_ptr<TTedCaret> value);

    QSize Cell() const { return cell_; }
    void SetCell(QSize value);

    // The caret exists between these two: created for the focus, destroyed
    // on its loss.
    void Activate();
    void Deactivate();
    bool Active() const { return active_; }

    // Places the caret in the cell whose top left corner is (x, y); a
    // negative coordinate puts it outside the window.
    void MoveTo(int x, int y);

    // The caret's rectangle in the window, empty while it is not shown.
    QRect Rect() const;
    // True while the blink shows the caret.
    bool Lit() const { return active_ && lit_; }
    // Draws the caret by inverting what lies under it.
    void Paint(QPainter& painter) const;

    // Computed from the shape, the cell and the alignment.
    QSize Size() const { return size_; }
    QPoint Offset() const { return offset_; }

private:
    void Rebuild();
    void Blink();
    void RestartBlink();

    std::function<void(const QRect&)> invalidate_;
    std::shared_ptr<TTedCaret> caret_;
    QMetaObject::Connection caretConnection_;
    QSize cell_{8, 16};
    QSize size_;
    QPoint offset_;
    // A thin caret stands one pixel left of its cell.
    bool thin_ = false;
    QPoint cellPos_{-1, -1};
    bool active_ = false;
    bool lit_ = false;
    QTimer blinkTimer_;
};

// The insert caret and the overwrite caret; shows the one for the mode.
class TTedCaretPair : public TTedSingleCaret {
    Q_OBJECT
public:
    explicit TTedCaretPair(std::function<void(const QRect&)> invalidate);

    TTedCaret& CaretIns() const { return *caretIns_; }
    TTedCaret& CaretOvr() const { return *caretOvr_; }
    // The pair uses the given object from now on.
    void SetCaretIns(std::shared_ptr<TTedCaret> value);
    void SetCaretOvr(std::shared_ptr<TTedCaret> value);

    bool InsertMode() const { return insertMode_; }
    void SetInsertMode(bool value);

private:
    std::shared_ptr<TTedCaret> caretIns_;
    std::shared_ptr<TTedCaret> caretOvr_;
    bool insertMode_ = true;
};

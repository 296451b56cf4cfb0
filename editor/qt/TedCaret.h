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

    TTedCaretShape Shape() const { return shape; }
    void SetShape(TTedCaretShape value);
    TTedCaretAlign Align() const { return align; }
    void SetAlign(TTedCaretAlign value);
    int CaretHeight() const { return caretHeight; }
    void SetCaretHeight(int value);
    int CaretWidth() const { return caretWidth; }
    void SetCaretWidth(int value);
    // Milliseconds between two blinks; 0 keeps the platform's.
    int BlinkTime() const { return blinkTime; }
    void SetBlinkTime(int value);
    bool IsGray() const { return isGray; }
    void SetIsGray(bool value);
    const QImage& Bitmap() const { return bitmap; }
    void SetBitmap(const QImage& value);
    int BitmapHotSpotX() const { return hotSpotX; }
    void SetBitmapHotSpotX(int value);
    int BitmapHotSpotY() const { return hotSpotY; }
    void SetBitmapHotSpotY(int value);

    // Copies every value of Source through the setters.
    void Assign(const TTedCaret& Source);

    // The driver writes the size it computed back, without a notification
    // (the caret is being rebuilt already).
    void StoreSize(int width, int height);

signals:
    void Changed();

private:
    // Sets field to value and notifies when it differs.
    template <typename T>
    void Change(T& field, T value);

    TTedCaretShape shape = csVertLine;
    TTedCaretAlign align = caLeft;
    int caretHeight = 10;
    int caretWidth = 2;
    int blinkTime = 0;
    bool isGray = false;
    QImage bitmap;
    int hotSpotX = 0;
    int hotSpotY = 0;
};

// Shows one caret in a window: sizes it to the character cell, places it
// inside the cell by its alignment, blinks it while active and paints it.
// The window asks for a repaint of a rectangle through the callback.
class TTedSingleCaret : public QObject {
    Q_OBJECT
public:
    explicit TTedSingleCaret(std::function<void(const QRect&)> invalidate);
    ~TTedSingleCaret() override;

    const std::shared_ptr<TTedCaret>& Caret() const { return caret; }
    // Uses the given object (shared, not copied) and rebuilds.
    void SetCaret(std::shared_ptr<TTedCaret> value);

    QSize Cell() const { return cell; }
    void SetCell(QSize value);

    // The caret exists between these two: created for the focus, destroyed
    // on its loss.
    void Activate();
    void Deactivate();
    bool Active() const { return active; }

    // Places the caret in the cell whose top left corner is (X, Y); a
    // negative coordinate puts it outside the window.
    void MoveTo(int X, int Y);

    // The caret's rectangle in the window, empty while it is not shown.
    QRect Rect() const;
    // True while the blink shows the caret.
    bool Lit() const { return active && lit; }
    // Draws the caret by inverting what lies under it.
    void Paint(QPainter& painter) const;

    // Computed from the shape, the cell and the alignment.
    QSize Size() const { return size; }
    QPoint Offset() const { return offset; }

private:
    void Rebuild();
    void Blink();
    void RestartBlink();
    bool Thin() const;

    std::function<void(const QRect&)> invalidate_;
    std::shared_ptr<TTedCaret> caret;
    QMetaObject::Connection caretConnection;
    QSize cell{8, 16};
    QSize size;
    QPoint offset;
    QPoint cellPos{-1, -1};
    bool active = false;
    bool lit = false;
    QTimer blinkTimer;
};

// The insert caret and the overwrite caret; shows the one for the mode.
class TTedCaretPair : public TTedSingleCaret {
    Q_OBJECT
public:
    explicit TTedCaretPair(std::function<void(const QRect&)> invalidate);

    TTedCaret& CaretIns() const { return *caretIns; }
    TTedCaret& CaretOvr() const { return *caretOvr; }
    // The pair uses the given object from now on.
    void SetCaretIns(std::shared_ptr<TTedCaret> value);
    void SetCaretOvr(std::shared_ptr<TTedCaret> value);

    bool InsertMode() const { return insertMode; }
    void SetInsertMode(bool value);

private:
    std::shared_ptr<TTedCaret> caretIns;
    std::shared_ptr<TTedCaret> caretOvr;
    bool insertMode = true;
};

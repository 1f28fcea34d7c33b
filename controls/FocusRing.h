#pragma once
// A frame drawn around whichever control of a window has the keyboard focus,
// in a colour that stands out on the panel under it (a contrast of at least
// 3:1), over the control's own look. It takes no clicks.

#include <QColor>
#include <QPointer>
#include <QWidget>

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// Yellow or black, whichever has more contrast against the panel's colour.
QColor FocusColourOn(const QColor& panel);

class TFocusRing : public QWidget {
    Q_OBJECT
public:
    // The ring lives in area and follows the focus among area's descendants.
    explicit TFocusRing(QWidget* area);
    // The control it is drawn around now; null while the focus is elsewhere.
    QWidget* Target() const { return FTarget; }
    QColor Colour() const { return FColour; }
    // Moves the ring to the focus widget (or hides it); called on every change
    // of focus and when the area is laid out anew.
    void Follow(QWidget* focus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> FTarget;
    QColor FColour;
};

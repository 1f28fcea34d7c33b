/*
 * Draws a keyboard-focus frame as a child widget of an area. The constructor hides the frame and
 * connects the application's focus changes to Follow. Follow places the frame around the focused
 * widget, widened by the gap and ring width, and raises it above its siblings. It chooses yellow
 * or black against the colour of the nearest TPanel above the control, or white if there is none.
 * paintEvent fills only four bands along the edges.
 */
#include "controls/FocusRing.h"

#include "controls/ControlParts.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int RingWidth = 2;
// The ring stands this far outside the control, so it never hides a caption.
constexpr int RingGap = 1;

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        // Turns each 0..1 channel into linear light before the weighted sum, so the luminance runs
        // from 0 for black to 1 for white.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor PanelColourUnder(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget())
        if (const auto* panel = qobject_cast<const TPanel*>(w)) return panel->Colour();
    return QColor(Qt::white);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 keeps the ratio finite for black: black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusColourOn(const QColor& panel) {
    const QColor yellow(255, 255, 0), black(0, 0, 0);
    // On a white panel, yellow gives about 1.07 and black 21, so the ring is black; on a black
    // panel it is yellow.
    return ContrastRatio(yellow, panel) >= ContrastRatio(black, panel) ? yellow : black;
}

TFocusRing::TFocusRing(QWidget* area)
    : QWidget(area) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void TFocusRing::Follow(QWidget* focus) {
    QWidget* area = parentWidget();
    // The ring hides whenever the focus leaves the area, lands on the ring itself or is on a
    // hidden widget.
    if (focus == nullptr || focus == this || !area->isAncestorOf(focus) || !focus->isVisible()) {
        FTarget = nullptr;
        hide();
        return;
    }
    FTarget = focus;
    FColour = FocusColourOn(PanelColourUnder(focus->parentWidget()));
    const int out = RingGap + RingWidth;
    // With out = 3, a 40×20 control gets a 46×26 ring, placed in the area's coordinates.
    setGeometry(QRect(focus->mapTo(area, QPoint(0, 0)), focus->size()).adjusted(-out, -out, out, out));
    raise();
    show();
    update();
}

void TFocusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(FColour);
    const QRect r = rect();
    p.drawRect(r.left(), r.top(), r.width(), RingWidth);
    // QRect::bottom() is height − 1, hence the +1 so the band ends on the last row.
    p.drawRect(r.left(), r.bottom() + 1 - RingWidth, r.width(), RingWidth);
    p.drawRect(r.left(), r.top(), RingWidth, r.height());
    p.drawRect(r.right() + 1 - RingWidth, r.top(), RingWidth, r.height());
}

#include "controls/ControlParts.h"

#include <QPainter>
#include <QToolButton>

TPanel::TPanel(const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , FColour(colour) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FColour);
    const int r = width() - 1;
    const int b = height() - 1;
    p.setPen(DeskColour::White);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(DeskColour::Grey);
    p.drawLine(r, 0, r, b);
    p.drawLine(0, b, r, b);
}

TShape::TShape(Kind kind, const QColor& brush, QWidget* parent)
    : QWidget(parent)
    , FKind(kind)
    , FBrush(brush) {}

void TShape::SetBrush(const QColor& brush) {
    if (brush == FBrush) return;
    FBrush = brush;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(DeskColour::Black, 1));
    p.setBrush(FBrush);
    const QRect r(0, 0, width() - 1, height() - 1);
    if (FKind == Kind::Circle) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, 0.5, 0.5));
    } else {
        p.drawRect(r);
    }
}

TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent)
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this)) {
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {FUp, FDown}) b->setFocusPolicy(Qt::NoFocus);
    connect(FUp, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(FDown, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

void TSpinButton::resizeEvent(QResizeEvent*) {
    const int upHeight = (height() + 1) / 2;
    FUp->setGeometry(0, 0, width(), upHeight);
    FDown->setGeometry(0, upHeight, width(), height() - upHeight);
}

#include "controls/ControlParts.h"

#include <QPainter>
#include <QToolButton>

#include <cmath>

QFont DeskFont(const QString& face, int points, bool bold) {
    QFont font;
    // Fontconfig stands Liberation fonts in for Arial and Arial Narrow by
    // itself; "MS Sans Serif" it would give another face, so name the stand-in.
    if (face.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        font.setFamilies({face, QStringLiteral("Liberation Sans")});
    else
        font.setFamily(face);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

int DeskFontPoints(const QFont& font) {
    if (font.pixelSize() > 0) return static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    return static_cast<int>(std::lround(font.pointSizeF()));
}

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

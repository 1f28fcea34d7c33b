#pragma once
// An analogue meter with a decade read-out: a needle on a dial (a linear scale
// 0..10 showing the mantissa, or an inverse scale 10..200 showing 10/value of
// the span), the mantissa and the exponent below it, and a caption. The
// exponent follows the value (automatic range) or is stepped by hand.

#include "controls/DeskScale.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <tuple>

class QLabel;
class QLineEdit;
class TPanel;
class TShape;

// Shows an image that its owner paints; repaints only when told. The image
// has the widget's size in logical pixels and the screen's pixel density
// (its device pixel ratio), so that it is painted sharp on any screen.
class TDialImage : public QWidget {
    Q_OBJECT
public:
    TDialImage(QWidget* parent, int width, int height);
    QImage& Picture() { return FPicture; }
    const QImage& Picture() const { return FPicture; }
    // Device pixels of the picture to one design pixel: the widget's device
    // pixel ratio times the desk's scale. The picture carries the screen's
    // ratio (a painter takes none below 1); its owner paints it in the
    // design's coordinates through a painter scaled by Scale().
    qreal Density() const { return devicePixelRatioF() * FScale; }
    double Scale() const { return FScale; }
    void SetScale(double scale) { FScale = scale; }
    // The picture's size in device pixels.
    QSize PictureSize() const { return FLogicalSize * Density(); }
    // A blank picture of the logical size at that density.
    QImage BlankPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize FLogicalSize;
    QImage FPicture;
    double FScale = 1.0;
};

class TMuszer : public QWidget, public TScaledPart {
    Q_OBJECT
    Q_PROPERTY(double Mant READ Mant)
    Q_PROPERTY(int XExp READ XExp)
    Q_PROPERTY(double Value READ Value)
    // Writing these only stores them; the meter shows them at the next
    // SetValue or StepRange.
    Q_PROPERTY(bool Auto MEMBER FAuto)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int XMax MEMBER FXMax)
    Q_PROPERTY(bool Inverse MEMBER FInverse)

public:
    explicit TMuszer(QWidget* parent = nullptr);
    ~TMuszer() override;

    double Mant() const { return FMant; }
    int XExp() const { return FXExp; }
    double Value() const { return FValue; }
    bool Auto() const { return FAuto; }
    void SetAuto(bool value) { FAuto = value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    int XMax() const { return FXMax; }
    void SetXMax(int value) { FXMax = value; }
    bool Inverse() const { return FInverse; }
    void SetInverse(bool value) { FInverse = value; }

    // Shows v: in automatic range the exponent comes from v written as
    // "%10.3e" and the mantissa is v to three digits in [1, 10); in manual
    // range the mantissa is v / 10^XExp. A value that is not finite shows as
    // "INF", "-INF" or "NAN" with exponent 0 in automatic range.
    void SetValue(double v);
    // The needle at v as SetValue puts it, with a dash in place of the number
    // and no exponent until the next SetValue: a reading of nothing that no
    // one takes for a 0.
    void SetNoValue(double v);
    // Steps the manual range one decade up or down (turning automatic range off).
    void StepRange(bool up);
    // Repaints the dial from the state and refreshes the three texts.
    void DrawDial();
    // The dial is painted anew at the scale.
    void ScaleChanged(double scale) override;
    // Leading blanks that right-align (mode R) or centre (mode C) s in an edit
    // of the given width in pixels, measured in Edit1's font; other modes
    // return s unchanged.
    QString PadText(const QString& s, int width, QChar mode);

    // Angles in radians: the scale's ends and the needle as last painted.
    double StartAngle() const { return FStartAngle; }
    double EndAngle() const { return FEndAngle; }
    double NeedleAngle() const { return FNeedleAngle; }
    // The painted dial: 264 x 193 design pixels at the desk's scale and the
    // screen's density (Dial().devicePixelRatio() device pixels to one
    // logical pixel); the needle's pivot is at (132, 168) of the design.
    const QImage& Dial() const;
    // The point of the dial at an angle (radians) and radius (pixels).
    static QPoint DialPoint(double angle, double radius);

public:
    // The children, in their places; the owner may set their fonts.
    TPanel* Panel1;
    TDialImage* Image1;
    TShape* Shape1;   // the needle's hub
    QLineEdit* Edit1; // the mantissa
    QLineEdit* EdExp; // the exponent
    QLineEdit* ECaption;
    QLabel* Label1; // "EXP"

private:
    void PaintBackground(QImage& image);
    void PaintScale(class QPainter& painter);
    void SetEditText(QLineEdit* edit, const QString& text);
    // The value and the needle's mantissa and exponent, then the dial.
    void ShowValue(double v);
    // PadText's measuring, in the canvas font.
    QString FitText(const QString& s, int width, QChar mode) const;

    bool FInverse = false;
    bool FAuto = true;
    int FDialWidth = 265;
    int FDialHeight = 280;
    QString FCaption;
    int FXMax = 10;
    double FValue = 0.0;
    double FMant = 0.0;
    int FXExp = 0;
    double FStartAngle = 0.0;
    double FEndAngle = 0.0;
    double FNeedleAngle = 0.0;
    bool FNoValue = false; // the read-out shows the dash (SetNoValue)

    // The canvas font keeps the face that PadText gives it, as the scale
    // numbers are written in it.
    QFont FCanvasFont;
    // What the last picture showed: an unchanged picture is not repainted.
    std::tuple<bool, int, int, int, QString, qreal> FShown{false, 0, -1, -1, QString(), 0.0};
    bool FPainted = false;
    // The dial without its needle, for the scale it was painted for.
    QImage FBackground;
    std::tuple<bool, int, QString, qreal> FBackgroundScale;
    // The last texts PadText fitted: measuring is the dearest part of a value
    // shown, and a text fits a width in a font the same way every time.
    struct TFitted {
        QString Text;
        int Width = -1;
        QChar Mode;
        QString FontKey;
        QString Padded;
    };
    std::array<TFitted, 4> FFitted;
    std::size_t FNextFitted = 0;
};

// Fills with `fill` the area of colour `target` that is 4-connected to start;
// nothing happens when the pixel at start has another colour. Works on the
// image's own (device) pixels.
void FloodFill(QImage& image, QPoint start, QRgb target, QRgb fill);

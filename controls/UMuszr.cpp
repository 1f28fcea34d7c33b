#include "controls/UMuszr.h"

#include "controls/ControlParts.h"
#include "platform/NumberFormat.h"
#include "platform/TextToNumber.h"
#include "platform/qt/DeskFonts.h"
#include "platform/qt/DeskLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The dial's geometry in bitmap pixels.
constexpr int kPivotX = 132;
constexpr int kPivotY = 168;
constexpr double kTickOuter = 130;
constexpr double kTickInner = 120;
constexpr double kLabelRadius = 140;
constexpr double kStopBeyondEnd = 0.17; // the needle's stop past the scale's end, radians

QLineEdit* ReadOut(QWidget* parent, int left, int top, int width, const QColor& background,
                   const QColor& text) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFont(DeskFont(TDeskFace::Arial, DeskPixels(14), QFont::Bold));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    edit->setPalette(palette);
    // Height as a single-line edit sizes itself to its font.
    edit->setGeometry(left, top, width, QFontMetrics(edit->font()).height() + 8);
    return edit;
}

} // namespace

TDialImage::TDialImage(QWidget* parent, int width, int height)
    : QWidget(parent)
    , FLogicalSize(width, height) {
    FPicture = BlankPicture();
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage TDialImage::BlankPicture() const {
    QImage picture(PictureSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(DeskColour::White);
    return picture;
}

void TDialImage::paintEvent(QPaintEvent*) {
    // The painter is clipped to the region to repaint; the picture's density
    // maps its device pixels onto the screen's one to one.
    QPainter p(this);
    // Onto the widget's whole area: one device pixel of the picture to one of
    // the screen, at any scale.
    p.drawImage(QRectF(rect()), FPicture);
}

void FloodFill(QImage& image, QPoint start, QRgb target, QRgb fill) {
    if (!image.rect().contains(start) || target == fill) return;
    // Compare without the alpha byte, which RGB32 keeps at 0xff.
    const QRgb mask = 0x00ffffff;
    target &= mask;
    auto at = [&image](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; };
    if ((at(start.x(), start.y()) & mask) != target) return;
    const QRgb fillPixel = fill | 0xff000000;
    // Scanline fill: each popped seed fills its run and seeds the runs above and below.
    std::vector<QPoint> seeds{start};
    const int w = image.width();
    const int h = image.height();
    while (!seeds.empty()) {
        const QPoint s = seeds.back();
        seeds.pop_back();
        if ((at(s.x(), s.y()) & mask) != target) continue;
        int left = s.x();
        while (left > 0 && (at(left - 1, s.y()) & mask) == target) --left;
        int right = s.x();
        while (right < w - 1 && (at(right + 1, s.y()) & mask) == target) ++right;
        for (int x = left; x <= right; ++x) at(x, s.y()) = fillPixel;
        for (int y : {s.y() - 1, s.y() + 1}) {
            if (y < 0 || y >= h) continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool match = (at(x, y) & mask) == target;
                if (match && !inRun) seeds.emplace_back(x, y);
                inRun = match;
            }
        }
    }
}

TMuszer::TMuszer(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(FDialWidth, FDialHeight);

    Panel1 = new TPanel(DeskColour::Black, this);
    Panel1->setGeometry(0, 0, FDialWidth, FDialHeight);

    Image1 = new TDialImage(Panel1, FDialWidth - 1, 193);
    Image1->setGeometry(1, 0, FDialWidth - 1, 193);

    Shape1 = new TShape(TShape::Kind::Circle, DeskColour::Grey, Panel1);
    Shape1->setGeometry(124, 160, 16, 16);

    Edit1 = ReadOut(Panel1, 15, 190, 115, DeskColour::Black, DeskColour::White);
    EdExp = ReadOut(Panel1, 178, 190, 76, DeskColour::Black, DeskColour::White);
    EdExp->setText(QStringLiteral("0"));

    Label1 = new QLabel(QStringLiteral("EXP"), Panel1);
    Label1->setFont(DeskFont(TDeskFace::Arial, DeskPixels(12), QFont::Bold));
    Label1->setAutoFillBackground(true);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::Window, DeskColour::Black);
    labelPalette.setColor(QPalette::WindowText, DeskColour::White);
    Label1->setPalette(labelPalette);
    Label1->move(138, 196);
    Label1->adjustSize();

    // On the meter itself, over the panel.
    ECaption = ReadOut(this, 15, 235, 237, DeskColour::White, DeskColour::Black);
    ECaption->setText(QStringLiteral("Caption"));

    FCaption = QStringLiteral("Caption");
    FXMax = 10;
    FStartAngle = std::atan2(170.0, 120.0);
    FEndAngle = std::numbers::pi - FStartAngle;
    FNeedleAngle = FStartAngle + (FEndAngle - FStartAngle) * FValue / FXMax;
    FCanvasFont = DeskFont(TDeskFace::MsSansSerif, DeskPixels(8));
    DrawDial();
}

TMuszer::~TMuszer() = default;

void TMuszer::ScaleChanged(double scale) {
    Image1->SetScale(scale);
    DrawDial();
}

const QImage& TMuszer::Dial() const {
    return Image1->Picture();
}

QPoint TMuszer::DialPoint(double angle, double radius) {
    // Truncated toward zero, as the dial's points are.
    return QPoint(static_cast<int>(kPivotX - radius * std::cos(angle)),
                  static_cast<int>(kPivotY - radius * std::sin(angle)));
}

void TMuszer::SetValue(double v) {
    FNoValue = false;
    ShowValue(v);
}

void TMuszer::SetNoValue(double v) {
    // The dash goes straight into the read-out: no number shown first and
    // overwritten, which would repaint it on every value.
    FNoValue = true;
    ShowValue(v);
}

void TMuszer::ShowValue(double v) {
    FValue = v;
    if (FAuto) {
        // The exponent and mantissa as "%10.3e" writes them, carry included.
        const std::string text = FormatE10_3(FValue);
        const auto e = text.find('E');
        std::optional<double> mant;
        std::optional<std::int32_t> exp;
        if (e != std::string::npos) {
            mant = TextToReal(std::string_view(text).substr(0, e));
            exp = TextToInt(std::string_view(text).substr(e + 1));
        }
        if (mant && exp) {
            FMant = *mant;
            FXExp = *exp;
        } else {
            // Not finite: no exponent to show; the mantissa reads INF or NAN.
            FMant = FValue;
            FXExp = 0;
        }
    } else {
        FMant = FValue == 0 ? 0.0 : FValue / std::pow(10.0, FXExp);
    }
    DrawDial();
}

void TMuszer::StepRange(bool up) {
    FAuto = false;
    FXExp += up ? 1 : -1;
    FMant = FValue == 0 ? 0.0 : FValue / std::pow(10.0, FXExp);
    DrawDial();
}

void TMuszer::PaintScale(QPainter& p) {
    const double span = FEndAngle - FStartAngle;
    const QFontMetrics fm(FCanvasFont);
    auto tick = [&p](double angle, int penWidth) {
        const QPoint outer = DialPoint(angle, kTickOuter);
        const QPoint inner = DialPoint(angle, kTickInner);
        p.setPen(QPen(DeskColour::Black, penWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(outer, inner);
    };
    // Numbers are written on white, centred on the point at the label radius.
    auto number = [&p, &fm](double angle, int n, int shiftLeft) {
        const QString text = QString::fromStdString(std::to_string(n));
        const QPoint at = DialPoint(angle, kLabelRadius);
        const int w = fm.horizontalAdvance(text);
        const int h = fm.height();
        const QPoint topLeft(at.x() - w / 2 - shiftLeft, at.y() - h / 2);
        p.fillRect(QRect(topLeft, QSize(w, h)), DeskColour::White);
        p.setPen(DeskColour::Black);
        p.drawText(topLeft + QPoint(0, fm.ascent()), text);
    };
    if (FInverse) {
        tick(FStartAngle, 1); // the end for an infinite value
        static constexpr int kMarks[] = {10, 11, 12, 13, 14, 15, 20, 25, 30, 40, 50, 100, 200};
        for (int n : kMarks) {
            const double a = FStartAngle + span * 10 / n;
            const bool major = n == 10 || n == 15 || n == 20 || n == 30 || n == 50 || n == 100;
            tick(a, major ? 2 : 1);
            if (major) number(a, n, n == 100 ? 5 : 0);
        }
    } else {
        if (FXMax == 0) return; // no scale to place
        for (int n = 0; n <= 10; ++n) {
            const double a = FStartAngle + span * n / FXMax;
            tick(a, 1);
            number(a, n, 0);
        }
    }
}

void TMuszer::PaintBackground(QImage& image) {
    // Drawn in logical pixels; the painter maps them onto the image's density.
    const double scale = Image1->Scale();
    const int imageHeight = qRound(image.deviceIndependentSize().height() / scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The face, white inside a black outline; then the surround turns black
    // (and stays so, as the fill finds no white at the corner later).
    p.setPen(QPen(DeskColour::Black, 1));
    p.setBrush(DeskColour::White);
    p.drawRoundedRect(QRect(20, 10, FDialWidth - 20 - 20 - 1, imageHeight - 40 - 10 - 1), 25, 25);
    p.end();
    FloodFill(image, QPoint(0, 0), DeskColour::White.rgb(), DeskColour::Black.rgb());
    p.begin(&image);
    p.scale(scale, scale);
    // Lines and shapes keep exact colours; the small scale numbers are
    // smoothed, as they read poorly without it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(FCanvasFont);

    // The arc over the scale: the ellipse in (10, 40)..(253, 293), from the
    // direction of (280, 0) anticlockwise to the direction of (0, 0).
    const QRectF box(10, 40, 253 - 10 - 1, imageHeight + 100 - 40 - 1);
    const QPointF c = box.center();
    const double a = box.width() / 2;
    const double b = box.height() / 2;
    // Qt takes ellipse angles as parameters, not directions: convert.
    auto parameter = [&](QPointF towards) {
        return std::atan2((c.y() - towards.y()) / b, (towards.x() - c.x()) / a) * 180 / std::numbers::pi;
    };
    const double from = parameter(QPointF(280, 0));
    const double to = parameter(QPointF(0, 0));
    p.setPen(QPen(DeskColour::Black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(box, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround((to - from) * 16)));

    PaintScale(p);
}

void TMuszer::DrawDial() {
    const double span = FEndAngle - FStartAngle;
    FCanvasFont.setPixelSize(11); // 8 points
    FCanvasFont.setBold(true);

    // Everything but the needle depends only on the scale and the canvas font:
    // it is painted when one of them changes and kept; each picture is that
    // background with the needle drawn on it, the same pixels as painting all.
    // A screen of another density needs a background painted for it.
    const qreal density = Image1->Density();
    const std::tuple<bool, int, QString, qreal> scale{FInverse, FXMax, FCanvasFont.key(), density};
    bool freshBackground = false;
    if (FBackground.isNull() || scale != FBackgroundScale) {
        if (FBackground.isNull() || FBackground.size() != Image1->PictureSize())
            FBackground = Image1->BlankPicture();
        PaintBackground(FBackground);
        FBackgroundScale = scale;
        freshBackground = true;
    }
    // The needle: the mantissa on the linear scale, 10/value on the inverse.
    if (!FInverse)
        FNeedleAngle = FStartAngle + span * FMant / FXMax;
    else if (FValue != 0)
        FNeedleAngle = FStartAngle + span * 10 / FValue;
    else
        FNeedleAngle = FStartAngle;
    if (FNeedleAngle > FEndAngle + kStopBeyondEnd) FNeedleAngle = FEndAngle + kStopBeyondEnd;
    // No value to point at (NaN, or minus infinity): the needle rests at the start.
    if (!std::isfinite(FNeedleAngle)) FNeedleAngle = FStartAngle;

    const QPoint tip = DialPoint(FNeedleAngle, kLabelRadius);
    const std::tuple<bool, int, int, int, QString, qreal> shown{FInverse,          FXMax,  tip.x(), tip.y(),
                                                                FCanvasFont.key(), density};
    // The picture shows this needle on this background already: its pixels
    // would not change, so they are neither drawn again nor repainted.
    QImage& image = Image1->Picture();
    const bool same = FPainted && !freshBackground && shown == FShown && image.size() == FBackground.size() &&
                      image.devicePixelRatio() == FBackground.devicePixelRatio();
    if (!same) {
        // Copied into the picture's own pixels: no new image on every value.
        if (image.size() == FBackground.size() && image.format() == FBackground.format() &&
            image.devicePixelRatio() == FBackground.devicePixelRatio() &&
            image.bytesPerLine() == FBackground.bytesPerLine())
            std::memcpy(image.bits(), FBackground.constBits(),
                        static_cast<std::size_t>(FBackground.sizeInBytes()));
        else
            image = FBackground.copy();
        {
            QPainter p(&image);
            p.scale(Image1->Scale(), Image1->Scale());
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(DeskColour::Black, 1));
            p.drawLine(QPoint(kPivotX, kPivotY), tip);
        }
        FShown = shown;
        FPainted = true;
        Image1->update();
    }

    if (FNoValue) {
        SetEditText(Edit1, PadText(QString(QChar(0x2013)), Edit1->width(), QLatin1Char('R')));
        SetEditText(EdExp, QString());
    } else {
        SetEditText(Edit1,
                    PadText(QString::fromStdString(FormatG12_4(FMant)), Edit1->width(), QLatin1Char('R')));
        SetEditText(EdExp,
                    PadText(QString::fromStdString(FormatD10(FXExp)), EdExp->width(), QLatin1Char('R')));
    }
    QPalette palette = ECaption->palette();
    if (palette.color(QPalette::Text) != DeskColour::Black) {
        palette.setColor(QPalette::Text, DeskColour::Black);
        ECaption->setPalette(palette);
    }
    SetEditText(ECaption, PadText(FCaption, ECaption->width(), QLatin1Char('C')));
}

void TMuszer::SetEditText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

QString TMuszer::PadText(const QString& s, int width, QChar mode) {
    FCanvasFont = Edit1->font();
    const QString fontKey = FCanvasFont.key();
    for (const TFitted& f : FFitted)
        if (f.Width == width && f.Mode == mode && f.Text == s && f.FontKey == fontKey) return f.Padded;
    QString padded = FitText(s, width, mode);
    FFitted[FNextFitted] = TFitted{s, width, mode, fontKey, padded};
    FNextFitted = (FNextFitted + 1) % FFitted.size();
    return padded;
}

QString TMuszer::FitText(const QString& s, int width, QChar mode) const {
    const QFontMetrics fm(FCanvasFont);
    const int w = fm.horizontalAdvance(s);
    const int p = DeskFontPoints(FCanvasFont);
    int target = 0;
    if (mode == QLatin1Char('C') || mode == QLatin1Char('c'))
        target = (width + w) / 2 - p;
    else if (mode == QLatin1Char('R') || mode == QLatin1Char('r'))
        target = width - p;
    else
        return s;
    if (w >= target) return s;
    // The fewest leading blanks that reach the target. Blanks add about one
    // blank's width each, so start from that count and measure from there:
    // two or three measurements instead of one per blank, on every value the
    // meter shows.
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    if (blank <= 0) return s; // a blank of no width would never get there
    const auto padded = [&](int n) { return QString(n, QLatin1Char(' ')) + s; };
    int n = std::max(1, (target - w + blank - 1) / blank);
    while (fm.horizontalAdvance(padded(n)) < target) ++n;
    while (n > 0 && fm.horizontalAdvance(padded(n - 1)) >= target) --n;
    return padded(n);
}

#pragma once
// How a picture looks to eyes without red (protanopia) or green (deuteranopia)
// cones: the full-severity matrices of Machado, Oliveira and Fernandes (2009),
// applied to linear RGB. Used to check that the desk's lamps tell their state
// by more than a hue.

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

enum class TSight { Normal, RedBlind, GreenBlind };

namespace colour_sight {

inline double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double ToGamma(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

using Matrix = std::array<std::array<double, 3>, 3>;

inline const Matrix& MatrixOf(TSight sight) {
    static const Matrix normal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const Matrix protan{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static const Matrix deutan{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    return sight == TSight::RedBlind ? protan : sight == TSight::GreenBlind ? deutan : normal;
}

// The colour's linear RGB as the eye sees it.
inline std::array<double, 3> Seen(const QColor& c, TSight sight) {
    const std::array<double, 3> in{ToLinear(c.redF()), ToLinear(c.greenF()), ToLinear(c.blueF())};
    const Matrix& m = MatrixOf(sight);
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    return out;
}

} // namespace colour_sight

// The picture as the eye sees it.
inline QImage SimulateSight(const QImage& picture, TSight sight) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const auto s = colour_sight::Seen(out.pixelColor(x, y), sight);
            out.setPixelColor(x, y,
                              QColor::fromRgbF(static_cast<float>(colour_sight::ToGamma(s[0])),
                                               static_cast<float>(colour_sight::ToGamma(s[1])),
                                               static_cast<float>(colour_sight::ToGamma(s[2]))));
        }
    return out;
}

// The CIE lightness L* (0 black to 100 white) of a colour as the eye sees it.
inline double SeenLightness(const QColor& c, TSight sight) {
    const auto s = colour_sight::Seen(c, sight);
    const double y = std::clamp(0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2], 0.0, 1.0);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// The share of the pixels of two pictures of one size whose lightness, as the
// eye sees them, differs by at least minDifference: the part of the picture
// that tells the two apart without the hue.
inline double ShareSeenApart(const QImage& a, const QImage& b, TSight sight, double minDifference = 15.0) {
    if (a.size() != b.size() || a.isNull()) return 0.0;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(SeenLightness(a.pixelColor(x, y), sight) -
                         SeenLightness(b.pixelColor(x, y), sight)) >= minDifference)
                ++apart;
    return static_cast<double>(apart) / (a.width() * a.height());
}

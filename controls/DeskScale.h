#pragma once
// The desk at any size: every widget of a tree laid out in the design's
// pixels takes its designed place, size and font size times one scale, so
// that the desk keeps its proportions and everything is drawn at its own
// resolution (no enlarged picture). An instrument that places parts while it
// runs (the rod's bar) or paints a picture (the meter's dial) hears of the
// scale through TScaledPart.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

class TScaledPart {
public:
    virtual ~TScaledPart() = default;
    // The scale has changed: place the moving parts and repaint at it.
    virtual void ScaleChanged(double scale) = 0;
};

class TDeskScaler {
public:
    // The smallest and the largest scale of the desk.
    static constexpr double MinScale = 0.6;
    static constexpr double MaxScale = 2.0;

    // Takes the design of root's descendants as they stand (scale 1).
    explicit TDeskScaler(QWidget* root);

    double Scale() const { return FScale; }
    // Places, sizes and fonts of every descendant at the scale. A part that
    // the program placed or resized since the last scale (a caption that
    // fitted itself to its text) keeps that as its design.
    void SetScale(double scale);
    // A value of the design in pixels at the scale.
    int Px(double design) const;

    // The root's design size.
    QSize DesignSize() const { return FDesignSize; }

private:
    struct TPart {
        QPointer<QWidget> Widget;
        QRect Design;
        QRect Applied;
        int FontDesign = 0; // pixel size; 0: not a pixel-sized font
        bool Fixed = false;
    };
    QRect Scaled(const QRect& r, double scale) const;

    QWidget* FRoot;
    QSize FDesignSize;
    double FScale = 1.0;
    std::vector<TPart> FParts;
};

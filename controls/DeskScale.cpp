#include "controls/DeskScale.h"

#include <QAbstractScrollArea>

#include <cmath>

namespace {

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// Widgets that place themselves (the focus ring) carry this property.
constexpr const char* SelfPlaced = "deskSelfPlaced";

} // namespace

TDeskScaler::TDeskScaler(QWidget* root)
    : FRoot(root)
    , FDesignSize(root->size()) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->property(SelfPlaced).toBool() || w->isWindow()) continue;
        // A scroll area lays out its own viewport and scroll bars.
        bool insideScrollArea = false;
        for (QWidget* up = w->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up) != nullptr) insideScrollArea = true;
        if (insideScrollArea) continue;
        TPart part;
        part.Widget = w;
        part.Design = part.Applied = w->geometry();
        part.FontDesign = w->font().pixelSize() > 0 ? w->font().pixelSize() : 0;
        part.Fixed = w->minimumSize() == w->maximumSize();
        FParts.push_back(part);
    }
}

int TDeskScaler::Px(double design) const {
    return Round(design * FScale);
}

QRect TDeskScaler::Scaled(const QRect& r, double scale) const {
    // Edges, not sizes, are scaled, so parts that meet at the design meet at every scale.
    const int left = Round(r.left() * scale), top = Round(r.top() * scale);
    const int right = Round((r.left() + r.width()) * scale), bottom = Round((r.top() + r.height()) * scale);
    return {left, top, std::max(1, right - left), std::max(1, bottom - top)};
}

void TDeskScaler::SetScale(double scale) {
    const double old = FScale;
    FScale = scale;
    FRoot->setUpdatesEnabled(false);
    // Parents first (findChildren lists them so), so children land inside.
    for (TPart& part : FParts) {
        QWidget* w = part.Widget;
        if (w == nullptr) continue;
        if (w->geometry() != part.Applied) {
            // The program moved or resized it at the old scale: that is its design now.
            const QRect r = w->geometry();
            part.Design = QRect(Round(r.left() / old), Round(r.top() / old), Round(r.width() / old),
                                Round(r.height() / old));
        }
        // Fonts are the design's (the program sets none while it runs); a
        // child's inherited font is made its own here, at its scaled size.
        const int fontNow = w->font().pixelSize();
        if (part.FontDesign > 0) {
            const int px = std::max(1, Round(part.FontDesign * scale));
            if (px != fontNow) {
                QFont f = w->font();
                f.setPixelSize(px);
                w->setFont(f);
            }
        }
        const QRect target = Scaled(part.Design, scale);
        if (part.Fixed) w->setFixedSize(target.size());
        w->setGeometry(target);
        part.Applied = w->geometry();
    }
    for (TPart& part : FParts)
        if (auto* scaled = dynamic_cast<TScaledPart*>(part.Widget.data())) scaled->ScaleChanged(scale);
    // The parts may have moved their own children: take that as applied.
    for (TPart& part : FParts)
        if (part.Widget != nullptr) part.Applied = part.Widget->geometry();
    FRoot->setUpdatesEnabled(true);
}

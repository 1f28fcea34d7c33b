// The trend plots' value axes keep their tick labels apart at any height.

#include "trends/TrendPlot.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TrendTicks, ValueLabelsNeverOverlapAtAnyHeight) {
    TTrendPlot plot;
    plot.ValueAxis(2)->setRange(-7.3, 12.9); // a reactivity range of an awkward span
    plot.show();                             // a hidden widget hears of no resize
    for (const int height : {160, 220, 300, 372, 450, 600, 800, 1200}) {
        plot.resize(700, height);
        plot.replot();
        for (int p = 0; p < TrendPlotCount; ++p) {
            QCPAxis* axis = plot.ValueAxis(p);
            // Too low for two labels: none at all.
            if (!axis->tickLabels()) {
                EXPECT_LT(plot.axisRect(p)->height(), 3 * QFontMetrics(axis->tickLabelFont()).height());
                continue;
            }
            const int label = QFontMetrics(axis->tickLabelFont()).height();
            const QVector<double> ticks = axis->tickVector();
            int shown = 0;
            double last = NAN;
            for (const double t : ticks) {
                if (!axis->range().contains(t)) continue;
                const double y = axis->coordToPixel(t);
                if (!std::isnan(last))
                    EXPECT_GE(std::abs(y - last), label) << "height " << height << ", plot " << p;
                last = y;
                ++shown;
            }
            // Still a value to read where there is room for one.
            EXPECT_GE(shown, 1) << "height " << height << ", plot " << p;
        }
    }
}

} // namespace

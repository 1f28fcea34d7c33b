/*
 * Formats the lab's numbers for display: a reactivity in dollars with an explicit sign, and a fit
 * marked in the trends as one sentence in the desk's language. The helpers turn plain values into
 * strings, and MarkedFitText combines them with the language's words.
 */
#include "lab/qt/LabText.h"

#include "lab/LabTexts.h"
#include "platform/NumberFormat.h"
#include "platform/qt/DeskLook.h"
#include "texts/qt/DeskText.h"

#include <cmath>

namespace {

QString Number(double value, int digits) {
    return QString::fromStdString(FormatGeneral(value, 1, digits));
}

// The fixed format with no decimals is trimmed so that no surrounding spaces reach the sentence it
// is placed in.
QString Whole(double value) {
    return QString::fromStdString(FormatFixed(value, 1, 0)).trimmed();
}

} // namespace

QString ReactivityText(double rho) {
    if (!std::isfinite(rho)) return DeskText(TextLabNoReading);
    // No "-0.0000": a reading that rounds to zero shows without a sign.
    const double shown = std::abs(rho) < 0.00005 ? 0.0 : rho;
    // A negative value takes the Unicode minus sign. Its magnitude is formatted separately so the
    // sign is never printed twice.
    return QString::fromUtf8(shown > 0   ? "+"
                             : shown < 0 ? "\u2212"
                                         : "") +
           QString::fromStdString(FormatFixed(std::abs(shown), 1, 4)) + QStringLiteral(" $");
}

QString MarkedFitText(const TMarkedFit& fit) {
    const QString dash = QString::fromUtf8("\u2013"), pm = QString::fromUtf8(" \u00B1 ");
    QString text = DeskText(TextLabFitHeading) + QString::fromStdString(TrendTimeText(fit.From)) + dash +
                   QString::fromStdString(TrendTimeText(fit.To)) + QStringLiteral(": ");
    const TPeriodFit& f = fit.Fit;
    // A fit that failed, or whose period is not finite, ends straight after the heading and time
    // span with the "not stable" word.
    if (!f.Ok || !std::isfinite(f.Period)) return text + DeskText(TextLabNotStable);
    text += DeskText(TextLabDoubling) + QLatin1Char(' ') + Number(f.Doubling, 4) + pm +
            Number(f.DoublingUncertainty, 2) + QStringLiteral(" s, ") + DeskText(TextLabPeriod) +
            QLatin1Char(' ') + Number(f.Period, 4) + pm + Number(f.PeriodUncertainty, 2) +
            QStringLiteral(" s, ") + DeskText(TextLabInhour) + QLatin1Char(' ') + ReactivityText(fit.Rho) +
            QStringLiteral(", ") + DeskText(f.Stable() ? TextLabStable : TextLabNotStable);
    // When the fit starts too early, this adds the whole seconds since the rods moved (floored, so
    // 29.8 shows as 29) and the wait required.
    if (fit.StartsTooEarly())
        text += QStringLiteral("; ") +
                DeskText(TextLabTooEarly).arg(Whole(std::floor(fit.SinceRods)), Whole(fit.Wait));
    return text;
}

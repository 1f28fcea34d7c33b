/*
 * Turns readings of steady power at rod positions into inverse multiplication, and fits a
 * least-squares line of 1/M against position to find where 1/M reaches zero. Every 1/M is the
 * first reading's power over the reading's own, so the growing prefixes that
 * ExtrapolationsAfterEachReading passes to ExtrapolateCritical all share that first reading.
 */
#include "lab/InverseMultiplication.h"

#include <cmath>

std::vector<double> InverseMultiplication(std::span<const TMultiplicationReading> readings) {
    std::vector<double> inverse;
    inverse.reserve(readings.size());
    // With no readings, or a first power that is not positive, every entry is NaN, as is any entry
    // whose own power is not positive. Example: powers 2, 4 and 8 give 1, 0.5 and 0.25.
    const double first = readings.empty() ? 0.0 : readings.front().Power;
    for (const TMultiplicationReading& reading : readings) {
        inverse.push_back(first > 0 && reading.Power > 0 ? first / reading.Power : std::nan(""));
    }
    return inverse;
}

TCriticalExtrapolation ExtrapolateCritical(std::span<const TMultiplicationReading> readings, int count) {
    TCriticalExtrapolation result;
    if (readings.size() < 2) return result;
    const std::size_t used = count <= 0 || static_cast<std::size_t>(count) > readings.size()
                                 ? readings.size()
                                 : static_cast<std::size_t>(count);
    const std::size_t first = readings.size() - used;
    if (used < 2) return result;
    // 1/M of the readings used, relative to the very first reading: the
    // work is the count's, not the whole series'.
    const double reference = readings.front().Power;
    std::vector<double> inverse(used);
    for (std::size_t k = first; k < readings.size(); ++k)
        inverse[k - first] =
            reference > 0 && readings[k].Power > 0 ? reference / readings[k].Power : std::nan("");
    double sx = 0, sy = 0;
    for (std::size_t k = first; k < readings.size(); ++k) {
        // A NaN 1/M, from a power that is not positive, or a position that is not finite ends the
        // fit as not Ok instead of entering the sums.
        if (!std::isfinite(inverse[k - first]) || !std::isfinite(readings[k].Position)) return result;
        sx += readings[k].Position;
        sy += inverse[k - first];
    }
    const double mx = sx / used, my = sy / used;
    double sxx = 0, sxy = 0;
    for (std::size_t k = first; k < readings.size(); ++k) {
        const double dx = readings[k].Position - mx;
        sxx += dx * dx;
        sxy += dx * (inverse[k - first] - my);
    }
    if (!(sxx > 0)) return result;
    const double slope = sxy / sxx;
    // The readings went from the first to the last of them; the line must
    // fall along that way.
    const double direction = readings.back().Position - readings[first].Position;
    // Example: positions 0 and 100 with 1/M of 1 and 0.5 give means 50 and 0.75 and a slope of
    // -0.005 against a direction of +100. The line passes and meets 0 at 50 + 0.75 / 0.005 = 200.
    if (!(slope * direction < 0) || !(my > 0)) return result;
    result.Position = mx - my / slope;
    result.Readings = static_cast<int>(used);
    result.Ok = std::isfinite(result.Position);
    return result;
}

std::vector<TCriticalExtrapolation>
ExtrapolationsAfterEachReading(std::span<const TMultiplicationReading> readings, int count) {
    std::vector<TCriticalExtrapolation> all;
    all.reserve(readings.size());
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const std::span<const TMultiplicationReading> upTo = readings.subspan(0, k + 1);
        // 1/M stays relative to the very first reading.
        all.push_back(ExtrapolateCritical(upTo, count));
    }
    return all;
}

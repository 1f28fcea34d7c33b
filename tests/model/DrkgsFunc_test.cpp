#include "model/DrkgsFunc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The integrator on small test systems, with its calls recorded.
struct Harness {
    static constexpr int N = 2;
    std::array<double, 6> prmt{};
    std::array<double, N + 1> y{}, d{};
    std::array<std::array<double, N + 1>, 9> rows{};
    TAux aux;
    int fctCalls = 0;
    struct Point {
        double x;
        int ihlf;
        double y1;
    };
    std::vector<Point> points;
    int stopAtCall = 0; // OUTP call (1-based) that sets PRMT(5)
    double rate = -1.0; // y1' = rate * y1 + exp(burst * (x - burstAt)), y2' = 1
    double burst = 0.0; // 0: no burst term
    double burstAt = 0.0;

    Harness() {
        for (int r = 0; r <= 8; ++r) aux[r] = rows[r];
    }
    void Run(double x0, double x1, double h0, double bound, int ndim = N) {
        prmt = {0.0, x0, x1, h0, bound, 0.0};
        d = {0.0, 1.0, 1.0};
        auto fct = [this](double& x, TVector Y, TVector D) {
            ++fctCalls;
            D[1] = rate * Y[1];
            if (burst != 0.0) D[1] += std::exp(burst * (x - burstAt));
            D[2] = 1.0;
        };
        auto outp = [this](double& x, TVector Y, TVector, int ihlf, int, TVector P) {
            points.push_back({x, ihlf, Y[1]});
            if (stopAtCall == static_cast<int>(points.size())) P[5] = 1.0;
        };
        Drkgs(prmt, y, d, ndim, 0, fct, outp, aux);
    }
};

TEST(Drkgs, ZeroOrBackwardIntervalEndsAtOnce) {
    struct Case {
        double x0, x1, h0;
        int code;
    };
    for (const Case& c : {Case{0.5, 0.5, 0.1, 12}, Case{0.0, 1.0, 0.0, 12}, Case{1.0, 0.0, 0.1, 13}}) {
        Harness h;
        h.y = {0.0, 3.0, 4.0};
        h.Run(c.x0, c.x1, c.h0, 1e-6);
        EXPECT_EQ(h.fctCalls, 1);
        ASSERT_EQ(h.points.size(), 1u);
        EXPECT_EQ(h.points[0].ihlf, c.code);
        EXPECT_EQ(h.points[0].x, c.x0);
        EXPECT_EQ(h.y[1], 3.0);
        EXPECT_EQ(h.y[2], 4.0);
    }
}

TEST(Drkgs, SmoothSystemWithoutHalvingShowsEveryGridPoint) {
    Harness h;
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 0.1, 0.001, 1e-3);
    // One call at entry, eleven per double step, fifty double steps.
    EXPECT_EQ(h.fctCalls, 551);
    ASSERT_EQ(h.points.size(), 101u);
    for (std::size_t k = 0; k < h.points.size(); ++k) {
        EXPECT_NEAR(h.points[k].x, 0.001 * k, 1e-12) << k;
        EXPECT_EQ(h.points[k].ihlf, 0) << k;
    }
    EXPECT_NEAR(h.points.back().x, 0.1, 1e-15);
    EXPECT_NEAR(h.y[1], std::exp(-0.1), 1e-13);
    EXPECT_NEAR(h.y[2], 0.1, 1e-14);
}

TEST(Drkgs, StiffComponentHalvesAndStaysAccurate) {
    Harness h;
    h.rate = -2000.0;
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 0.01, 0.001, 1e-7);
    int maxHalvings = 0;
    for (const auto& p : h.points) maxHalvings = std::max(maxHalvings, p.ihlf <= 10 ? p.ihlf : 0);
    EXPECT_GT(maxHalvings, 0);
    EXPECT_LE(h.points.back().ihlf, 10);
    EXPECT_NEAR(h.points.back().x, 0.01, 1e-14);
    EXPECT_NEAR(h.y[1], std::exp(-20.0), 1e-7);
    // Points come in increasing X.
    for (std::size_t k = 1; k < h.points.size(); ++k) EXPECT_GT(h.points[k].x, h.points[k - 1].x) << k;
}

// Every point after the first lies one small step after the one before, the
// small step being H0 / 2^IHLF of the point's own code: the start of a double
// step carries the code of the pair just accepted, a midpoint and the end
// point that of their own pair.
void ExpectOneSmallStepApart(const Harness& h, double h0, double tolerance) {
    for (std::size_t k = 1; k < h.points.size(); ++k)
        EXPECT_NEAR(h.points[k].x - h.points[k - 1].x, std::ldexp(h0, -h.points[k].ihlf), tolerance)
            << "point " << k << " at " << h.points[k].x;
}

// A component that decays fast at first halves the increment; once it has
// died away the increment doubles back, one level per accepted double step
// and only where the coarser grid allows, to H0 again.
TEST(Drkgs, HalvingThenDoublingBackToTheFirstIncrement) {
    Harness h;
    const double h0 = std::ldexp(1.0, -10); // binary steps: every X is exact
    h.rate = -1000.0;
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 20 * h0, h0, 1e-5);
    ASSERT_GE(h.points.size(), 3u);
    const auto& p = h.points;
    EXPECT_EQ(p[0].ihlf, 0); // IREC on the first call
    EXPECT_GE(p[1].ihlf, 2) << "the first double step is halved at once";
    for (std::size_t k = 2; k < p.size(); ++k) {
        const int drop = p[k - 1].ihlf - p[k].ihlf;
        EXPECT_TRUE(drop == 0 || drop == 1) << "point " << k << ": " << p[k - 1].ihlf << " -> " << p[k].ihlf;
        if (drop == 1) {
            // The doubled pair starts on the grid of its own double steps.
            const double pairStart = p[k].x - std::ldexp(h0, -p[k].ihlf);
            const double doubleStep = std::ldexp(h0, 1 - p[k].ihlf);
            EXPECT_EQ(std::fmod(pairStart, doubleStep), 0.0) << "doubled at " << p[k].x;
        }
    }
    ExpectOneSmallStepApart(h, h0, 0.0);
    // Back at H0 for the last double steps.
    ASSERT_GE(p.size(), 5u);
    for (std::size_t k = p.size() - 4; k < p.size(); ++k) EXPECT_EQ(p[k].ihlf, 0) << k;
    EXPECT_EQ(p.back().x, 20 * h0);
    EXPECT_NEAR(h.y[1], std::exp(-1000.0 * 20 * h0), 1e-7);
}

// The last double step is cut to the end of the interval and then rejected:
// the halved steps must still go on to the end, not stop at the first pair.
TEST(Drkgs, RejectionInTheLastDoubleStepStillEndsAtTheEnd) {
    Harness h;
    h.rate = 0.0;
    h.burst = 3000.0; // y1' = exp(3000 (x - 0.01)): quiet at first, steep at the end
    h.burstAt = 0.01;
    h.y = {0.0, 0.0, 0.0};
    h.Run(0.0, 0.01, 0.001, 1e-9);
    ASSERT_GE(h.points.size(), 3u);
    const auto& p = h.points;
    // The last point at a coarser level starts a double step that reaches the
    // end: that step was cut to the end, then rejected and halved.
    std::size_t coarser = p.size() - 1;
    while (coarser > 0 && p[coarser].ihlf >= p.back().ihlf) --coarser;
    ASSERT_GT(coarser, 0u) << "no halving in the run";
    EXPECT_GE(p[coarser].x + std::ldexp(0.001, 1 - p[coarser].ihlf), 0.01);
    EXPECT_LE(p.back().ihlf, 10);
    EXPECT_NEAR(p.back().x, 0.01, 1e-15);
    ExpectOneSmallStepApart(h, 0.001, 1e-15);
    EXPECT_NEAR(h.y[1], (1.0 - std::exp(-30.0)) / 3000.0, 1e-8);
    EXPECT_NEAR(h.y[2], 0.01, 1e-15);
}

// When X + H lands exactly on the end, H stays as it is and that double step
// is the last one: no step of zero length follows.
TEST(Drkgs, ExactEndIsTheLastDoubleStep) {
    Harness h;
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 1.0, 0.25, 1e-2);
    const double xs[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    ASSERT_EQ(h.points.size(), std::size(xs));
    for (std::size_t k = 0; k < std::size(xs); ++k) {
        EXPECT_EQ(h.points[k].x, xs[k]) << k;
        EXPECT_EQ(h.points[k].ihlf, 0) << k;
    }
    EXPECT_EQ(h.fctCalls, 1 + 2 * 11);
    EXPECT_EQ(h.y[2], 1.0);
}

TEST(Drkgs, ZeroErrorBoundEndsWithCode11) {
    Harness h;
    h.rate = -1e5; // fast enough that even the smallest step shows a truncation difference
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 0.1, 0.001, 0.0);
    EXPECT_EQ(h.points.back().ihlf, 11);
    // Ten halvings were tried before giving up: the first small step was H0/1024.
    EXPECT_NEAR(h.points.back().x, 2 * 0.001 / 1024, 1e-15);
}

TEST(Drkgs, ShortIntervalIsOneCutDoubleStep) {
    Harness h;
    h.y = {0.0, 1.0, 0.0};
    h.Run(0.0, 0.0015, 0.001, 1e-3);
    ASSERT_EQ(h.points.size(), 3u);
    EXPECT_EQ(h.points[0].x, 0.0);
    EXPECT_NEAR(h.points[1].x, 0.00075, 1e-18);
    EXPECT_EQ(h.points[2].x, 0.0015);
    EXPECT_NEAR(h.y[1], std::exp(-0.0015), 1e-15);
}

TEST(Drkgs, OutputCanStopTheRun) {
    {
        Harness h;
        h.y = {0.0, 2.0, 0.0};
        h.stopAtCall = 1;
        h.Run(0.0, 0.1, 0.001, 1e-3);
        EXPECT_EQ(h.points.size(), 1u);
        EXPECT_EQ(h.fctCalls, 1) << "no Runge-Kutta-Gill step after the stop";
        EXPECT_EQ(h.y[1], 2.0);
        EXPECT_EQ(h.d[1], -2.0) << "DERY holds the derivatives at the start";
    }
    {
        Harness h; // stopping at a midpoint leaves the midpoint values
        h.y = {0.0, 1.0, 0.0};
        h.stopAtCall = 2;
        h.Run(0.0, 0.1, 0.001, 1e-3);
        EXPECT_EQ(h.points.size(), 2u);
        EXPECT_NEAR(h.y[1], std::exp(-0.001), 1e-14);
        EXPECT_NEAR(h.y[2], 0.001, 1e-16);
    }
}

TEST(Drkgs, NoComponentsStillCoversTheInterval) {
    Harness h;
    h.Run(0.0, 0.01, 0.001, 0.0, 0);
    EXPECT_NEAR(h.points.back().x, 0.01, 1e-15);
    EXPECT_EQ(h.points.back().ihlf, 0) << "with no components DELT is 0 and never exceeds the bound";
}

} // namespace

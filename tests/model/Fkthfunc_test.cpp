#include "ModelFixture.h"

#include "model/Fkthfunc.h"

#include <array>
#include <cmath>

namespace {

class FkthTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SelectDataSet();
        ExtraHeat = 0.0;
    }
    // All temperatures 20, power n with its precursors in equilibrium.
    void Critical(double n) {
        y[1] = n;
        for (int i = 1; i <= 6; ++i) y[1 + i] = GroupBeta[i] * n / (pnet * GroupLambda[i]);
        y[8] = y[9] = y[10] = 20.0;
    }
    void Eval(double x = 0.0) { Fkth(x, y, d); }
    std::array<double, 11> y{}, d{};
};

TEST_F(FkthTest, DataSetOne) {
    EXPECT_NEAR(BetaSum, 0.0069994, 1e-16);
    EXPECT_NEAR(BetaRate, 93.32533333333333, 1e-10);
}

TEST_F(FkthTest, CriticalStateHoldsItsPowerAndHeatsSlowly) {
    Critical(1.0);
    Eval();
    for (int k = 1; k <= 7; ++k) EXPECT_NEAR(d[k], 0.0, 1e-12) << "DERY(" << k << ")";
    EXPECT_NEAR(d[8], 0.972 / (33.47 * 336.86496), 1e-15);
    EXPECT_NEAR(d[8], 8.6209e-05, 1e-9);
    EXPECT_EQ(d[9], 0.0);
    EXPECT_NEAR(d[10], 0.028 / (43.7 * 4181.13684), 1e-18);
    EXPECT_NEAR(d[10], 1.5324e-07, 1e-11);
    EXPECT_EQ(y[1], 1.0) << "Fkth must not change Y";
}

TEST_F(FkthTest, CoolantSpecificHeat) {
    EXPECT_NEAR(CpModerator(20.0), 4181.13684, 1e-9);
}

// The cladding-coolant coefficient read back from the cladding balance with the
// fuel at the cladding temperature (no gap flow): DERY(9) = -Kcm (Tc - Tm) / HC.
TEST_F(FkthTest, CladdingCoolantCoefficientJumpsWhereTheDifferenceCrossesZero) {
    struct Case {
        double tc, tm, kcm, tol;
    };
    const Case cases[] = {
        {19.0, 20.0, 5073.495, 0.001}, // cladding not hotter: plain form, 875.314 * 5.7962
        {21.0, 20.0, 3206.67, 0.01},   // cladding hotter: with the two power factors
    };
    for (const Case& c : cases) {
        y = {};
        y[8] = y[9] = c.tc;
        y[10] = c.tm;
        Eval();
        const double hc = emc * (cpc0 + cpc1 * c.tc + cpc2 * c.tc * c.tc);
        EXPECT_NEAR(-d[9] * hc / (c.tc - c.tm), c.kcm, c.tol) << "Tc=" << c.tc;
    }
}

TEST_F(FkthTest, GapCoefficientAtTheFuelTemperature) {
    y = {};
    y[8] = 20.0;
    y[9] = y[10] = 19.0;
    Eval();
    const double hf = emf * 336.86496;
    EXPECT_NEAR(-d[8] * hf, 0.02599208 * 4.0574 / 5e-05, 1e-6);
    EXPECT_NEAR(-d[8] * hf, 2109.205, 0.001);
}

TEST_F(FkthTest, FuelFeedbackInDollars) {
    Critical(1.0);
    y[8] = 120.0;
    Eval();
    EXPECT_NEAR(RhoTotal, -0.142869, 1e-6);
}

TEST_F(FkthTest, ReactivityAndSourceRampOverTheStep) {
    RhoPrev = -2.0;
    rbes = 0.5;
    SourcePrev = 0.01;
    SourceNow = 0.03;
    y = {}; // no power, no precursors: DERY(1) is the source alone
    y[8] = y[9] = y[10] = 20.0;
    struct Case {
        double x, rho, source;
    };
    for (const Case& c : {Case{0.0, -2.0, 0.01}, Case{0.05, -0.75, 0.02}, Case{0.1, 0.5, 0.03}}) {
        Eval(c.x);
        EXPECT_NEAR(RhoTotal, c.rho, 1e-15) << "X=" << c.x;
        EXPECT_NEAR(d[1], c.source, 1e-17) << "X=" << c.x;
    }
}

} // namespace

#include "model/DrkgsFunc.h"

#include <cmath>

namespace {

// The Gill constants of the four stages, indexed 1..4.
constexpr double A[5] = {0.0, 0.5, 0.2928932188134525, 1.7071067811865475, 0.16666666666666666};
constexpr double B[5] = {0.0, 2.0, 1.0, 1.0, 2.0};
constexpr double C[5] = {0.0, 0.5, 0.2928932188134525, 1.7071067811865475, 0.5};

// The vectors never overlap; saying so lets the compiler vectorise the loops.
void Copy(TVector to, TVector from, int ndim) {
    double* __restrict t = to.data();
    const double* __restrict f = from.data();
    for (int i = 1; i <= ndim; ++i) t[i] = f[i];
}

// One stage of the Gill scheme over every component: Y advances, and the
// accumulator Q carries the rounding compensation from stage to stage.
void GillStage(int ndim, double H, int J, double* __restrict y, const double* __restrict dery,
               double* __restrict q) {
    const double a = A[J], b = B[J], c = C[J];
    for (int i = 1; i <= ndim; ++i) {
        const double R1 = H * dery[i];
        double R2 = a * (R1 - b * q[i]);
        y[i] = y[i] + R2;
        R2 = R2 + R2 + R2;
        q[i] = q[i] + R2 - c * R1;
    }
}

double ErrorTest(int ndim, const double* __restrict large, const double* __restrict y,
                 const double* __restrict weight) {
    double delt = 0.0;
    for (int i = 1; i <= ndim; ++i) delt = delt + std::fabs(large[i] - y[i]) * weight[i];
    return delt;
}

} // namespace

void Drkgs(TVector PRMT, TVector Y, TVector DERY, int NDIM, int IHLF, TFct FCT, TOutp OUTP, const TAux& AUX) {
    // The control flow jumps between the numbered stages of the method; the
    // labels carry those numbers.
    for (int i = 1; i <= NDIM; ++i) AUX[8][i] = DERY[i] * 0.06666666666666667;
    double X = PRMT[1];
    const double XEND = PRMT[2];
    double H = PRMT[3];
    PRMT[5] = 0.0;
    FCT(X, Y, DERY);

    int ISTEP = 0, IREC = 0, ITEST = 0, IEND = 0;
    double DELT = 0.0;
    {
        const double product = H * (XEND - X);
        if (product < 0.0) {
            IHLF = 13;
            goto step24;
        }
        if (product == 0.0) {
            IHLF = 12;
            goto step24;
        }
    }

    for (int i = 1; i <= NDIM; ++i) {
        AUX[1][i] = Y[i];
        AUX[2][i] = DERY[i];
        AUX[3][i] = 0.0;
        AUX[6][i] = 0.0;
    }
    IREC = 0;
    H = H + H;
    IHLF = -1;
    ISTEP = 0;
    IEND = 0;

step6 : // start of a double step
{
    const double T = (X + H - XEND) * H;
    if (!(T < 0.0)) {
        if (T > 0.0) H = XEND - X;
        IEND = 1;
    }
}
    OUTP(X, Y, DERY, IREC, NDIM, PRMT);
    if (PRMT[5] != 0.0) return;
    ITEST = 0;

step9: // one Runge-Kutta-Gill step of size H
    ++ISTEP;
    for (int J = 1;; ++J) {
        GillStage(NDIM, H, J, Y.data(), DERY.data(), AUX[6].data());
        if (J == 4) break;
        if (J + 1 != 3) X = X + 0.5 * H;
        FCT(X, Y, DERY);
    }

    if (ITEST <= 0) { // the single large step is done: now the two small ones
        Copy(AUX[4], Y, NDIM);
        ITEST = 1;
        ISTEP = 2 * ISTEP - 2;
        goto step12;
    }
    if (ISTEP % 2 != 0) { // the first small step is done
        FCT(X, Y, DERY);
        Copy(AUX[5], Y, NDIM);
        Copy(AUX[7], DERY, NDIM);
        goto step9;
    }

    DELT = ErrorTest(NDIM, AUX[4].data(), Y.data(), AUX[8].data());
    if (DELT <= PRMT[4]) goto step18;
    if (IHLF >= 10) {
        IHLF = 11;
        FCT(X, Y, DERY);
        goto step24;
    }
    // The midpoint result becomes the large step of the halved level.
    Copy(AUX[4], AUX[5], NDIM);
    ISTEP = 2 * ISTEP - 4;
    X = X - H;
    IEND = 0;

step12: // halving
    ++IHLF;
    X = X - H;
    H = 0.5 * H;
    for (int i = 1; i <= NDIM; ++i) {
        Y[i] = AUX[1][i];
        DERY[i] = AUX[2][i];
        AUX[6][i] = AUX[3][i];
    }
    goto step9;

step18: // accept the pair of small steps
    FCT(X, Y, DERY);
    for (int i = 1; i <= NDIM; ++i) {
        AUX[1][i] = Y[i];
        AUX[2][i] = DERY[i];
        AUX[3][i] = AUX[6][i];
        Y[i] = AUX[5][i];
        DERY[i] = AUX[7][i];
    }
    {
        double midpoint = X - H;
        OUTP(midpoint, Y, DERY, IHLF, NDIM, PRMT);
    }
    if (PRMT[5] != 0.0) return;
    Copy(Y, AUX[1], NDIM);
    Copy(DERY, AUX[2], NDIM);
    IREC = IHLF;
    if (IEND > 0) goto step24;

    --IHLF;
    ISTEP = ISTEP / 2;
    H = H + H;
    if (IHLF < 0) goto step6;
    if (ISTEP % 2 == 0 && DELT <= 0.02 * PRMT[4]) { // doubling
        --IHLF;
        ISTEP = ISTEP / 2;
        H = H + H;
    }
    goto step6;

step24:
    OUTP(X, Y, DERY, IHLF, NDIM, PRMT);
}

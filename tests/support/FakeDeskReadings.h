#pragma once
// The desk's readings as a test sets them, for the history recorder.

#include "model/Outputfv.h"

struct TFakeDeskReadings : TDeskReadings {
    double Source = 0, BV1 = 0, BV2 = 0, Man = 0, Auto = 0;
    double SourcePosition() const override { return Source; }
    double WorthBV1() const override { return BV1; }
    double WorthBV2() const override { return BV2; }
    double WorthMan() const override { return Man; }
    double WorthAuto() const override { return Auto; }
};

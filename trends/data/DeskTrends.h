#pragma once
// The desk's side of the trends: the sample of a tick, read from the model's
// state after the tick's step. Qt-free.

#include "trends/data/TrendStore.h"

#include <limits>

// Power LastState[1], Period, rbes, RhoTotal, fuel, cladding and coolant
// temperatures LastState[8..10] and the inlet temperature tin, at time.
// Call after AfterStep, so that Period is this tick's. meter: the reactivity
// meter's reading of the tick ($; NaN without one).
TTrendSample TrendSampleOfModel(double time, double meter = std::numeric_limits<double>::quiet_NaN());

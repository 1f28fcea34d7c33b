#pragma once
// The desk's side of the trends: the sample of a tick, read from the model's
// state after the tick's step. Qt-free.

#include "trends/TrendStore.h"

// Power LastState[1], Period, rbes, RhoTotal, fuel, cladding and coolant
// temperatures LastState[8..10] and the inlet temperature tin, at time.
// Call after AfterStep, so that Period is this tick's.
TTrendSample TrendSampleOfModel(double time);

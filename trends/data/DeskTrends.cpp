/*
 * Builds one trend sample from the model's current state, plus the reactivity meter's reading.
 */
#include "trends/data/DeskTrends.h"

#include "model/Futas.h"
#include "model/ReData.h"

TTrendSample TrendSampleOfModel(double time, double meter) {
    return TTrendSample{time,         LastState[1], Period,        rbes, RhoTotal,
                        LastState[8], LastState[9], LastState[10], tin,  meter};
}

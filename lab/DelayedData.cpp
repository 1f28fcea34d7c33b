/*
 * Builds TDelayedData from the model's tables for one of three data sets, or from the loaded
 * reactor data.
 */
#include "lab/DelayedData.h"

#include "model/Futas.h"
#include "model/ReData.h"

#include <stdexcept>

TDelayedData DelayedDataOf(int dataSet, double generation) {
    // Checked before the tables are read, so an index outside them is never used.
    if (dataSet < 1 || dataSet > 3) throw std::out_of_range("delayed-neutron data set outside 1..3");
    TDelayedData data;
    for (int i = 1; i <= 6; ++i) {
        data.Beta[i] = BetaTable[i][dataSet];
        data.Lambda[i] = LambdaTable[i][dataSet];
    }
    for (int i = 1; i <= 6; ++i) data.BetaSum += data.Beta[i];
    data.Generation = generation;
    data.DataSet = dataSet;
    return data;
}

TDelayedData LoadedDelayedData() {
    return DelayedDataOf(menepa, pnet);
}

#pragma once
// The delayed-neutron data that the lab's instruments compute with: the six
// groups' fractions and decay constants and the prompt neutron generation
// time, as the model's kinetics uses them. Reactivity is in dollars of
// BetaSum, the sum of the six fractions.

#include <array>

struct TDelayedData {
    std::array<double, 7> Beta{};   // [1..6] group fractions beta_i
    std::array<double, 7> Lambda{}; // [1..6] decay constants, 1/s
    double BetaSum = 0.0;           // sum of beta_i, summed in group order as the model does
    double Generation = 0.0;        // prompt neutron generation time, s (pnet)
    int DataSet = 0;                // 1..3; 0 when the data came from elsewhere
    bool operator==(const TDelayedData&) const = default;
};

// The model's data set dataSet (1..3) with the generation time generation (s).
// Throws std::out_of_range for a data set outside 1..3.
TDelayedData DelayedDataOf(int dataSet, double generation);

// The data of the loaded reactor data: menepa and pnet.
TDelayedData LoadedDelayedData();

#pragma once
// The derivatives of the reactor state: point kinetics in dollars with six
// delayed-neutron groups and a source, temperature feedback, and the heat
// balance of fuel, cladding and coolant.

#include "model/DrkgsFunc.h"

// Indices of the reactor state vector (from 1).
enum TStateIndex : int {
    SiPower = 1, // neutron power, W
    SiC1 = 2,    // precursors C1..C6 at 2..7, in power units, W
    SiFuel = 8,  // fuel temperature, degC
    SiClad = 9,  // cladding temperature, degC
    SiCool = 10, // mean coolant temperature, degC
};
inline constexpr int StateSize = 10;

// The temperature feedback: dk/k per degC of the fuel above 20 degC and of
// the mean coolant above 20 degC (divided by BetaSum for dollars).
inline constexpr double FuelTemperatureCoefficient = -1e-05;
inline constexpr double CoolantTemperatureCoefficient = -1e-07;

// The total reactivity ($) at X of the step for the state Y, as Fkth forms
// it: the external reactivity's ramp over the step and the temperature
// feedback of the fuel and the coolant.
double ReactivityAt(double X, TVector Y);

// X: time since the start of the 0.1 s step, s. Fills DERY(1..10) from Y(1..10)
// and the model's globals; sets RhoTotal to the total reactivity at X.
void Fkth(double& X, TVector Y, TVector DERY);

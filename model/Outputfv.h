#pragma once
// The history recorder: the output routine that the simulation step hands to
// the integrator. It keeps one THistoryRec per second of the time of day in
// HistoryList, with the desk's settings and the state of the point it is shown.

#include "model/DrkgsFunc.h"

#include <string>

class TClock;

// What the history needs of the desk, read at the moment a record is made.
// The desk implements it; the model never reaches into the desk otherwise.
class TDeskReadings {
public:
    virtual ~TDeskReadings() = default;
    // The neutron source position: 0 fully in .. 100 fully out.
    virtual double SourcePosition() const = 0;
    // Inserted worths of the four rods, $.
    virtual double WorthBV1() const = 0;
    virtual double WorthBV2() const = 0;
    virtual double WorthMan() const = 0;
    virtual double WorthAuto() const = 0;
};

// The whole time of day of the last record; empty until the first record.
extern std::string LastRecTime;

// The clock that stamps the records and the desk that they read. Both must
// outlive every later Outp call; nullptr for either makes Outp record nothing.
void SetHistorySources(TClock* clock, const TDeskReadings* desk);

// The integrator's OUTP routine: reads Y(1), Y(8), Y(9), Y(10); never stops
// the integration and changes none of its arguments.
void Outp(double& X, TVector Y, TVector DERY, int IHLF, int NDIM, TVector PRMT);

// The unit's initialisation: no sources, LastRecTime empty.
void InitOutputfv();

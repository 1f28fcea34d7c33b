#include "model/Outputfv.h"

#include "model/ReData.h"
#include "platform/Clock.h"

std::string LastRecTime;

namespace {
TClock* HistoryClock = nullptr;
const TDeskReadings* HistoryDesk = nullptr;

// The two characters at positions 7 and 8 (1-based) of a time text; a
// shorter text contributes what it has.
bool SameSeconds(const std::string& a, const std::string& b) {
    for (std::size_t i = 6; i < 8; ++i) {
        const bool inA = i < a.size(), inB = i < b.size();
        if (inA != inB) return false;
        if (inA && a[i] != b[i]) return false;
    }
    return true;
}
} // namespace

void SetHistorySources(TClock* clock, const TDeskReadings* desk) {
    HistoryClock = clock;
    HistoryDesk = desk;
}

void InitOutputfv() {
    HistoryClock = nullptr;
    HistoryDesk = nullptr;
    LastRecTime.clear();
}

void Outp(double& /*X*/, TVector Y, TVector /*DERY*/, int /*IHLF*/, int /*NDIM*/, TVector /*PRMT*/) {
    if (HistoryClock == nullptr || HistoryDesk == nullptr) return;
    // "hh:mm:ss" fits the string's own buffer: no allocation on this path.
    const std::string t = HistoryClock->TimeOfDay();
    if (SameSeconds(t, LastRecTime)) return;
    LastRecTime = t;
    THistoryRec& rec = HistoryList.emplace_back();
    rec.TimeText = t.substr(0, 8);
    rec.SourcePos = HistoryDesk->SourcePosition();
    rec.WorthBV1 = HistoryDesk->WorthBV1();
    rec.WorthBV2 = HistoryDesk->WorthBV2();
    rec.WorthMan = HistoryDesk->WorthMan();
    rec.WorthAuto = HistoryDesk->WorthAuto();
    rec.Pump = PumpOn ? 1.0 : 0.0;
    rec.Power = Y[1];
    rec.Period = Period;
    rec.TFuel = Y[8];
    rec.TClad = Y[9];
    rec.TCool = Y[10];
    rec.TInlet = tin;
}

#pragma once
// The reactor model's named parameters, the table that describes them for the
// reactor data file, and the variables that the model and the desk share.
// Units: W, J, kg, degC, s, m; reactivity in dollars.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// ---- Parameters (defaults in InitReData) ----
extern std::string Identifier; // szazon: operator identifier
extern std::int32_t menepa;    // delayed-neutron data set, 1..3
extern double pnet;            // prompt neutron generation time, s
extern double doppco;
extern double power0; // neutron power at the start of the step, W
extern double tin;    // coolant inlet temperature, degC
extern double emf;    // fuel mass, kg
extern double rbek;
extern double rbeh;
extern double rbes; // external reactivity of the current desk tick, $
extern double emc;  // cladding mass, kg
extern double emm;  // coolant mass in the core, kg
extern double remoco;
extern double pdarany; // factor of the extra heat source
extern double eta;     // share of the heat released in the fuel
extern double wcore;   // coolant mass flow, kg/s
extern double bizido;
extern double bizrea;
extern std::int32_t ibizes;
extern double cpf0, cpf1, cpf2; // fuel specific heat polynomial, J/(kg K)
extern double cpc0, cpc1, cpc2; // cladding specific heat polynomial
extern double cpm0, cpm1, cpm2; // coolant specific heat polynomial
extern double ufc0, ufc1, ufc2; // fuel-cladding gap conductivity polynomial, W/(m K)
extern double burbfel;          // fuel-cladding heat-transfer surface, m2
extern double alegres;          // fuel-cladding gap width, m
extern double uc0, uc1, uc2;    // cladding-temperature polynomial of the cladding-coolant transfer
extern double um0, um1, um2;    // coolant-temperature polynomial of the cladding-coolant transfer
extern double burkfel;          // cladding-coolant heat-transfer surface, m2
extern double neuido;
extern double neuact;      // source term with the source fully in, W/s
extern std::int32_t neues; // source drive motion: 1 in, -1 out, 0 still

// ---- The parameter table ----
enum TParamKind : std::int32_t { PkText = 0, PkInteger = 1, PkReal = 2 };

struct TParamRec {
    std::int32_t Kind = PkText;
    double Min = 0.0;
    double Max = 0.0;
    // The parameter's variable; std::monostate in an empty slot.
    std::variant<std::monostate, std::string*, std::int32_t*, double*> Ptr;
    std::string Name;
    std::int32_t Group = 0;
};

inline constexpr int ParamSlots = 50;
extern std::array<TParamRec, ParamSlots> ParamTable;

// ---- Shared variables ----
extern std::string ExeDir;                  // the executable's folder, ending in the path separator
extern double RhoTotal;                     // total reactivity of the latest derivative evaluation, $
extern double RhoPrev;                      // rbes of the previous tick, $
extern double SourceNow;                    // source term of this tick, W/s
extern double SourcePrev;                   // source term of the previous tick, W/s
extern std::array<double, 7> GroupLambda;   // [1..6] decay constants of the data set, 1/s
extern std::array<double, 7> GroupBetaRate; // [1..6] beta_i / pnet, 1/s
extern double BetaSum;                      // sum of beta_i
extern double BetaRate;                     // BetaSum / pnet, 1/s
extern double ExtraHeat;                    // extra heat source, W
extern double Period;                       // reactor period shown by the desk, s (NoPeriod = none)
extern bool PumpOn;
extern bool CoolantTripLatch;

// One history record per wall-clock second.
struct THistoryRec {
    std::string TimeText; // hh:mm:ss
    double SourcePos = 0, WorthBV1 = 0, WorthBV2 = 0, WorthMan = 0, WorthAuto = 0, Pump = 0;
    double Power = 0, Period = 0, TFuel = 0, TClad = 0, TCool = 0, TInlet = 0;
};
// A deque, not a vector: a day's 86,400 records grow in small blocks, so the
// history never holds a doubled spare capacity nor copies itself inside the
// desk tick, and a record stays where it was made.
using THistoryList = std::deque<THistoryRec>;
extern THistoryList HistoryList;

// ---- Start-up ----

// A value as a message quotes it: its first QuotedValueMaxChars characters
// (UTF-8), and an ellipsis when there were more.
inline constexpr std::size_t QuotedValueMaxChars = 80;
std::string QuotedValue(const std::string& text);

// A reactor data file that cannot be used. The program reports it and ends.
class TReakDataError : public std::runtime_error {
public:
    TReakDataError(std::string file, int line, std::string param, std::string text, std::string reason);
    std::string File;
    int Line;          // 1-based; 0 when the file as a whole failed
    std::string Param; // the parameter's name as in the table; empty when the file failed
    std::string Text;  // the value text that failed
    std::string Reason;
};

// The unit's initialisation, run before any window: ExeDir, defaults in slot
// order, the reactor data file (skipped when dataFile is empty), the identifier
// fallback and the start values of the shared variables. It runs again on
// fresh state, so tests can call it before each case. Throws TReakDataError.
void InitReData(const std::string& exeDir, const std::string& dataFile);
// The program's form: the executable's folder and the reactor data file that
// FindLocations names (beside the executable, or for an installed program the
// user's configuration folder when none lies there).
void InitReData();

// Reads the reactor data file at ExeDir + "ReakData.ini" (no file: silent).
void LoadReakData();
// Reads the given reactor data file into the parameters (a UTF-8 byte order
// mark at its start is dropped). A missing file changes nothing. Throws
// TReakDataError for a file that cannot be read, a value that does not
// convert (too small, too large or not a number), menepa outside 1..3, a 0
// for a parameter that the model divides by, a mass, surface, gap width,
// flow or pnet that is not positive or lies more than a factor of 100
// outside its range in the table, a power0 or neuact more than 100 times
// above its range, values with which the steady start of the first step is
// not finite (Line 0; the reason names the failing term and its parameters),
// a specific heat that is not positive somewhere from 0 to 300 degC or a
// heat-transfer polynomial that is not from 20 to 300 degC (Line 0, the
// coefficients named), and last data with which the trial of the first
// minute (TrialFirstMinute) fails (Line 0, what happened and when).
void LoadReakDataFile(const std::string& path);

// base^exponent for base > 0; 0 for any other base (NaN included).
double PowerOrZero(double base, double exponent);

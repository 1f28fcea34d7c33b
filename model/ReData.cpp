#include "model/ReData.h"

#include "model/Futas.h"
#include "model/Period.h"
#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/TextToNumber.h"

#include <clocale>
#include <cmath>
#include <cstdio>

std::string Identifier;
std::int32_t menepa;
double pnet, doppco, power0, tin, emf, rbek, rbeh, rbes;
double emc, emm, remoco, pdarany, eta, wcore, bizido, bizrea;
std::int32_t ibizes;
double cpf0, cpf1, cpf2, cpc0, cpc1, cpc2, cpm0, cpm1, cpm2;
double ufc0, ufc1, ufc2, burbfel, alegres;
double uc0, uc1, uc2, um0, um1, um2, burkfel, neuido, neuact;
std::int32_t neues;

std::array<TParamRec, ParamSlots> ParamTable;

std::string ExeDir;
double RhoTotal, RhoPrev, SourceNow, SourcePrev;
std::array<double, 7> GroupLambda, GroupBetaRate;
double BetaSum, BetaRate, ExtraHeat, Period;
bool PumpOn, CoolantTripLatch;
THistoryList HistoryList;

std::string QuotedValue(const std::string& text) {
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < QuotedValueMaxChars; ++chars) {
        ++end;
        // A character's continuation bytes stay with it.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return end < text.size() ? text.substr(0, end) + "\u2026" : text;
}

TReakDataError::TReakDataError(std::string file, int line, std::string param, std::string text,
                               std::string reason)
    : std::runtime_error(line > 0 ? file + ", line " + std::to_string(line) + ": parameter " + param +
                                        " = \"" + QuotedValue(text) + "\": " + reason
                                  : file + ": " + reason)
    , File(std::move(file))
    , Line(line)
    , Param(std::move(param))
    , Text(std::move(text))
    , Reason(std::move(reason)) {}

namespace {

struct TDefault {
    int Slot;
    const char* Name;
    std::int32_t Kind;
    double Min, Max;
    std::variant<std::monostate, std::string*, std::int32_t*, double*> Ptr;
    double Value; // for text parameters the default is empty
};

// Slots 19, 29 and 35..39 stay empty.
const TDefault Defaults[] = {
    {0, "szazon", PkText, 0, 0, &Identifier, 0},
    {1, "menepa", PkInteger, 1.0, 3.0, &menepa, 1},
    {2, "pnet", PkReal, 1e-05, 0.01, &pnet, 7.5e-05},
    {3, "doppco", PkReal, -1000.0, 1000.0, &doppco, 0.05},
    {4, "power0", PkReal, 1e-06, 1000000.0, &power0, 0.0},
    {5, "tin", PkReal, 0.0, 300.0, &tin, 20.0},
    {6, "emf", PkReal, 0.01, 100000.0, &emf, 33.47},
    {7, "rbek", PkReal, 0.0, 1.0, &rbek, 0.0},
    {8, "rbeh", PkReal, 0.0, 4.0, &rbeh, 0.01},
    {9, "rbes", PkReal, 0.0, 50.0, &rbes, 0.0},
    {10, "emc", PkReal, 0.01, 100000.0, &emc, 19.93},
    {11, "emm", PkReal, 0.01, 100000.0, &emm, 43.7},
    {12, "remoco", PkReal, -0.1, 0.0, &remoco, -5e-06},
    {13, "pdarany", PkReal, 0.0, 1000.0, &pdarany, 0.0673},
    {14, "eta", PkReal, 0.0, 1.0, &eta, 0.972},
    {15, "wcore", PkReal, 0.001, 1000.0, &wcore, 1.66},
    {16, "bizido", PkReal, 0.001, 2.0, &bizido, 0.5},
    {17, "bizrea", PkReal, 0.0, 10.0, &bizrea, 4.0},
    {18, "ibizes", PkInteger, 0.0, 1.0, &ibizes, 0},
    {20, "cpf0", PkReal, 10.0, 10000.0, &cpf0, 331.545},
    {21, "cpf1", PkReal, -500.0, 500.0, &cpf1, 0.26902},
    {22, "cpf2", PkReal, -100.0, 100.0, &cpf2, -0.0001511},
    {23, "cpc0", PkReal, 10.0, 10000.0, &cpc0, 896.565},
    {24, "cpc1", PkReal, -500.0, 500.0, &cpc1, 0.159406},
    {25, "cpc2", PkReal, -100.0, 100.0, &cpc2, 0.00061357},
    {26, "cpm0", PkReal, 10.0, 10000.0, &cpm0, 4190.7},
    {27, "cpm1", PkReal, -500.0, 500.0, &cpm1, -0.66069},
    {28, "cpm2", PkReal, -100.0, 100.0, &cpm2, 0.0091266},
    {30, "ufc0", PkReal, 1e-06, 1.0, &ufc0, 0.02442},
    {31, "ufc1", PkReal, -0.01, 0.01, &ufc1, 7.907e-05},
    {32, "ufc2", PkReal, -0.1, 0.1, &ufc2, -2.33e-08},
    {33, "burbfel", PkReal, 0.001, 1000.0, &burbfel, 4.0574},
    {34, "alegres", PkReal, 1e-08, 0.01, &alegres, 5e-05},
    {40, "uc0", PkReal, -50.0, 50.0, &uc0, 11.42},
    {41, "uc1", PkReal, -5.0, 5.0, &uc1, -0.27},
    {42, "uc2", PkReal, -1.0, 1.0, &uc2, 0.0023},
    {43, "um0", PkReal, -500.0, 500.0, &um0, -139.67},
    {44, "um1", PkReal, -100.0, 100.0, &um1, 38.147},
    {45, "um2", PkReal, -10.0, 10.0, &um2, 0.63011},
    {46, "burkfel", PkReal, 0.001, 1000.0, &burkfel, 5.7962},
    {47, "neuido", PkReal, 0.001, 1000.0, &neuido, 29.0},
    {48, "neuact", PkReal, 0.001, 1000.0, &neuact, 0.01},
    {49, "neues", PkInteger, -1.0, 1.0, &neues, 0},
};

// Parameters that the model divides by: a 0 from the data file would turn the
// first step into a division by zero.
bool IsDivisor(const double* variable) {
    return variable == &pnet || variable == &emf || variable == &emc || variable == &emm ||
           variable == &alegres || variable == &wcore;
}

// Parameters that must be positive and within a factor of PhysicalFactor of
// the table's range, and those that must not lie more than that above it:
// values outside stop the model for good or drive it to absurd states.
constexpr double PhysicalFactor = 100.0;

bool IsPositiveQuantity(const double* variable) {
    return variable == &emf || variable == &emc || variable == &emm || variable == &burbfel ||
           variable == &burkfel || variable == &alegres || variable == &wcore || variable == &pnet;
}

std::string NumberWords(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string OutsidePhysicalRange(const double* variable, const TParamRec& rec, double v) {
    if (IsPositiveQuantity(variable)) {
        const double lo = rec.Min / PhysicalFactor, hi = rec.Max * PhysicalFactor;
        if (!(v > 0.0) || v < lo || v > hi)
            return "out of range: must lie between " + NumberWords(lo) + " and " + NumberWords(hi);
    } else if (variable == &power0 || variable == &neuact) {
        const double hi = rec.Max * PhysicalFactor;
        if (v > hi) return "out of range: must not exceed " + NumberWords(hi);
    }
    return {};
}

// A polynomial c0 + c1 T + c2 T^2 of the heat balance that must stay positive
// over a span of temperatures.
struct TPolynomialRule {
    const char* What;
    const char* Names;
    const double *C0, *C1, *C2;
    double From, To;
};

const TPolynomialRule PolynomialRules[] = {
    {"the fuel's specific heat", "cpf0, cpf1, cpf2", &cpf0, &cpf1, &cpf2, 0.0, 300.0},
    {"the cladding's specific heat", "cpc0, cpc1, cpc2", &cpc0, &cpc1, &cpc2, 0.0, 300.0},
    {"the coolant's specific heat", "cpm0, cpm1, cpm2", &cpm0, &cpm1, &cpm2, 0.0, 300.0},
    {"the fuel-cladding gap conductivity", "ufc0, ufc1, ufc2", &ufc0, &ufc1, &ufc2, 20.0, 300.0},
    {"the cladding's heat-transfer polynomial", "uc0, uc1, uc2", &uc0, &uc1, &uc2, 20.0, 300.0},
    {"the coolant's heat-transfer polynomial", "um0, um1, um2", &um0, &um1, &um2, 20.0, 300.0},
};

// Empty when the polynomial stays positive over its span; else where it does not.
std::string PolynomialFault(const TPolynomialRule& rule) {
    const double c0 = *rule.C0, c1 = *rule.C1, c2 = *rule.C2;
    auto at = [&](double t) { return c0 + c1 * t + c2 * t * t; };
    // Its least value over the span: at an end, or at the vertex inside it.
    double worstT = at(rule.From) <= at(rule.To) ? rule.From : rule.To;
    if (c2 > 0.0) {
        const double vertex = -c1 / (2.0 * c2);
        if (vertex > rule.From && vertex < rule.To && at(vertex) < at(worstT)) worstT = vertex;
    }
    if (at(worstT) > 0.0) return {};
    return std::string(rule.What) + " (" + rule.Names + ") is " + NumberWords(at(worstT)) + " at " +
           NumberWords(worstT) + " \u00b0C: it must stay positive from " + NumberWords(rule.From) + " to " +
           NumberWords(rule.To) + " \u00b0C";
}

// The reactivity of the desk's start: all four rods in (their full worths
// 2.3, 2.5, 1.9 and 0.8 $ below 1).
constexpr double RodsInReactivity = 1.0 - (2.3 + 2.5 + 1.9 + 0.8);

// Drops blanks and control characters at both ends.
std::string Trim(std::string_view s) {
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0, end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

void SetDefaults() {
    ParamTable = {};
    for (const TDefault& d : Defaults) {
        TParamRec& rec = ParamTable[d.Slot];
        rec.Kind = d.Kind;
        rec.Min = d.Min;
        rec.Max = d.Max;
        rec.Ptr = d.Ptr;
        rec.Name = d.Name;
        rec.Group = d.Slot / 10;
        if (auto* text = std::get_if<std::string*>(&d.Ptr)) **text = std::string();
        if (auto* integer = std::get_if<std::int32_t*>(&d.Ptr))
            **integer = static_cast<std::int32_t>(d.Value);
        if (auto* real = std::get_if<double*>(&d.Ptr)) **real = d.Value;
    }
}

} // namespace

double PowerOrZero(double base, double exponent) {
    return base > 0.0 ? std::pow(base, exponent) : 0.0;
}

void LoadReakDataFile(const std::string& path) {
    // No file is silent; anything else in its place is a file that cannot be read.
    if (FileKindAt(path) == "missing") return;
    std::setlocale(LC_NUMERIC, "C");
    TReadLinesResult file = ReadLines(path, DataFileBound);
    if (!file.Ok) throw TReakDataError(path, 0, "", "", "cannot be read: " + file.Error);

    for (const TParamRec& rec : ParamTable) {
        if (std::holds_alternative<std::monostate>(rec.Ptr)) continue;
        // The first line whose name (the text before its first "=") matches.
        int lineNo = 0;
        std::string value;
        bool found = false;
        for (const std::string& line : file.Lines) {
            ++lineNo;
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos ||
                !EqualsIgnoreAsciiCase(std::string_view(line).substr(0, eq), rec.Name))
                continue;
            value = line.substr(eq + 1);
            found = true;
            break;
        }
        if (!found || value.empty()) continue;
        if (const std::size_t comment = value.find("//"); comment != std::string::npos) value.resize(comment);
        const std::string text = Trim(value);

        auto refuse = [&](const std::string& reason) {
            throw TReakDataError(path, lineNo, rec.Name, text, reason);
        };
        if (auto* s = std::get_if<std::string*>(&rec.Ptr)) {
            **s = text;
        } else if (auto* i = std::get_if<std::int32_t*>(&rec.Ptr)) {
            const auto v = TextToInt(text);
            if (!v) refuse("not a whole number");
            // menepa picks a column of the delayed-neutron tables.
            if (*i == &menepa && (*v < 1 || *v > 3)) refuse("the delayed-neutron data set must be 1, 2 or 3");
            **i = *v;
        } else if (auto* d = std::get_if<double*>(&rec.Ptr)) {
            const auto v = TextToReal(text);
            if (!v) {
                switch (RealFaultOf(text)) {
                case TRealFault::TooSmall:
                    refuse("too small: a number this close to 0 cannot be held");
                    break;
                case TRealFault::TooLarge:
                    refuse("too large: a number this large cannot be held");
                    break;
                case TRealFault::NotANumber:
                    refuse("not a number");
                    break;
                }
            }
            if (*v == 0.0 && IsDivisor(*d)) refuse("must not be 0: the model divides by it");
            if (const std::string why = OutsidePhysicalRange(*d, rec, *v); !why.empty()) refuse(why);
            **d = *v;
        }
    }

    // The first step starts from the steady state of these values: a file with
    // which it is not finite would leave the model without a start.
    const TSteadyStart start = SteadyStart(power0 > 0.0 ? power0 : 1e-06);
    if (start.Failed)
        throw TReakDataError(path, 0, "", "",
                             std::string("the model cannot start with these values: ") + start.Failed->What +
                                 " of the steady start is not finite (it depends on " +
                                 start.Failed->Parameters + ")");
    for (const TPolynomialRule& rule : PolynomialRules)
        if (const std::string why = PolynomialFault(rule); !why.empty())
            throw TReakDataError(path, 0, "", "", why);

    // Last: the first minute from the desk's start, on a copy of the model.
    const TTrialRun trial = TrialFirstMinute(RodsInReactivity);
    if (!trial.Passed)
        throw TReakDataError(path, 0, "", "",
                             "the model cannot run on these values: in a trial of the first minute from the "
                             "desk's start (rods in, no source) " +
                                 trial.What + " after " + NumberWords(trial.At) + " s");
}

void LoadReakData() {
    LoadReakDataFile(ExeDir + "ReakData.ini");
}

void InitReData(const std::string& exeDir, const std::string& dataFile) {
    ExeDir = exeDir;
    if (ExeDir.empty() || ExeDir.back() != PathSeparator) ExeDir += PathSeparator;
    // Every conversion in the program is locale-independent as well; this keeps
    // any C library formatting on the point too.
    std::setlocale(LC_NUMERIC, "C");
    SetDefaults();

    RhoPrev = SourceNow = SourcePrev = 0.0;
    GroupLambda = {};
    GroupBetaRate = {};
    BetaSum = BetaRate = ExtraHeat = 0.0;
    PumpOn = false;

    if (!dataFile.empty()) LoadReakDataFile(dataFile);
    if (Identifier.empty()) Identifier = "Pelx2093";
    RhoTotal = -0.39;
    Period = NoPeriod;
    HistoryList.clear();
    CoolantTripLatch = false;
}

void InitReData() {
    const TLocations where = FindLocations(ExecutableDir());
    InitReData(where.ExeDir, where.ReakDataFile);
}

// The state file's writer and reader over one table of the state's values:
// each with its name, what it is, its kind and the range the desk can hold.

#include "desk/StateFile.h"

#include "desk/StateTexts.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace {

enum class TKind { Double, Int, Int64, UInt64, Bool, Text, Clock, OptClock };

struct TField {
    std::string Name;
    std::string What;
    TKind Kind;
    std::function<void*(TDeskState&)> Ref;
    double Min = -std::numeric_limits<double>::max();
    double Max = std::numeric_limits<double>::max();
};

constexpr double Huge = std::numeric_limits<double>::max();

template <class T> std::function<void*(TDeskState&)> At(T TDeskState::*member) {
    return [member](TDeskState& s) -> void* { return &(s.*member); };
}

std::vector<TField> MakeFields() {
    std::vector<TField> f;
    const auto add = [&](std::string name, std::string what, TKind kind,
                         std::function<void*(TDeskState&)> ref, double min = -Huge, double max = Huge) {
        f.push_back({std::move(name), std::move(what), kind, std::move(ref), min, max});
    };
    const auto last = [](int i) { return [i](TDeskState& s) -> void* { return &s.LastState[i]; }; };
    add("model.power", "the reactor's power (W)", TKind::Double, last(1), 0.0);
    for (int i = 2; i <= 7; ++i)
        add("model.precursors" + std::to_string(i - 1),
            "delayed neutron precursors of group " + std::to_string(i - 1) + " (W, as the power)",
            TKind::Double, last(i), 0.0);
    add("model.fuel", "the fuel's temperature (degC)", TKind::Double, last(8), -273.15, 5000.0);
    add("model.cladding", "the cladding's temperature (degC)", TKind::Double, last(9), -273.15, 5000.0);
    add("model.moderator", "the moderator's temperature (degC)", TKind::Double, last(10), -273.15, 5000.0);
    add("model.first_step", "the model has not stepped yet (yes/no)", TKind::Bool,
        At(&TDeskState::FirstStep));
    add("model.rho_prev", "the reactivity at the last step ($)", TKind::Double, At(&TDeskState::RhoPrev));
    add("model.rho_rods", "the reactivity of the rods (rbes, $)", TKind::Double, At(&TDeskState::Rbes));
    add("model.rho_total", "the total reactivity ($)", TKind::Double, At(&TDeskState::RhoTotal));
    add("model.source_now", "the neutron source now (W)", TKind::Double, At(&TDeskState::SourceNow), 0.0);
    add("model.source_prev", "the neutron source at the last step (W)", TKind::Double,
        At(&TDeskState::SourcePrev), 0.0);
    add("model.power0", "the power the model started from (W)", TKind::Double, At(&TDeskState::Power0), 0.0);
    add("model.wcore", "the coolant's flow through the core (kg/s)", TKind::Double, At(&TDeskState::Wcore),
        0.0);
    add("model.inlet", "the coolant's inlet temperature (degC)", TKind::Double, At(&TDeskState::Tin), -273.15,
        5000.0);
    add("model.period", "the reactor period (s; 1010 when there is none)", TKind::Double,
        At(&TDeskState::Period));
    add(
        "model.fault_count", "steps of the model that went wrong (count)", TKind::Int,
        [](TDeskState& s) -> void* { return &s.ModelFault.Count; }, 0);
    add(
        "model.fault_code", "what went wrong last (0 none, 1 start, 2 not finite, 3 error bound)", TKind::Int,
        [](TDeskState& s) -> void* { return &s.ModelFault.Code; }, 0, 3);
    add("inlet.position", "the inlet spin box (tenths of a degC, 200..600)", TKind::Int,
        At(&TDeskState::InletPosition), 200, 600);
    add("inlet.text", "the inlet read-out", TKind::Text, At(&TDeskState::InletText));

    const char* rodNames[] = {"bv1", "bv2", "man", "auto"};
    for (int i = 0; i < DeskRodCount; ++i) {
        const std::string r = std::string("rod.") + rodNames[i] + ".";
        const auto rod = [i](auto member) {
            return [i, member](TDeskState& s) -> void* { return &(s.Rods[i].*member); };
        };
        const auto timer = [i](auto member) {
            return [i, member](TDeskState& s) -> void* { return &(s.RodTimers[i].*member); };
        };
        add(r + "position", "the rod's position (steps, 0 in .. 600 out)", TKind::Int,
            rod(&TRodState::Position), 0, 600);
        add(r + "motion", "its motion (-1 down, 0 bottom, 1 up, 2 top)", TKind::Int,
            rod(&TRodState::MotionStatus), -1, 2);
        add(r + "status_shown", "the motion last shown (-1..2)", TKind::Int, rod(&TRodState::StatusStored),
            -1, 2);
        add(r + "up", "a withdrawal requested (yes/no)", TKind::Bool, rod(&TRodState::Up));
        add(r + "down", "an insertion requested (yes/no)", TKind::Bool, rod(&TRodState::Down));
        add(r + "scram", "dropping (yes/no)", TKind::Bool, rod(&TRodState::Scram));
        add(r + "auto", "under automatic control (yes/no)", TKind::Bool, rod(&TRodState::Auto));
        add(r + "enabled", "takes clicks (yes/no)", TKind::Bool, rod(&TRodState::Enabled));
        add(r + "worth", "its inserted worth ($)", TKind::Double, rod(&TRodState::Worth));
        add(r + "caption", "its caption", TKind::Text, rod(&TRodState::Caption));
        add(
            r + "line_status", "the motion its message line was last written for (-1..2)", TKind::Int,
            [i](TDeskState& s) -> void* { return &s.PrevStatus[i]; }, -1, 2);
        add(r + "timer.on", "its step timer runs (yes/no)", TKind::Bool, timer(&DeskClock::TPhase::Enabled));
        add(r + "timer.interval", "its step timer's interval (ms)", TKind::Int,
            timer(&DeskClock::TPhase::Interval), 0, 3'600'000);
        add(r + "timer.due_in", "until its step timer fires (ms)", TKind::Int64,
            timer(&DeskClock::TPhase::DueIn), 0, 3'600'000);
        add(r + "timer.order", "its place among timers due together", TKind::UInt64,
            timer(&DeskClock::TPhase::Order), 0, 1e6);
    }
    const auto phase = [](DeskClock::TPhase TDeskState::*p, auto member) {
        return [p, member](TDeskState& s) -> void* { return &((s.*p).*member); };
    };
    const auto timerFields = [&](const std::string& n, const std::string& what,
                                 DeskClock::TPhase TDeskState::*p) {
        add(n + ".on", what + " runs (yes/no)", TKind::Bool, phase(p, &DeskClock::TPhase::Enabled));
        add(n + ".interval", what + "'s interval (ms)", TKind::Int, phase(p, &DeskClock::TPhase::Interval), 0,
            3'600'000);
        add(n + ".due_in", "until " + what + " fires (ms)", TKind::Int64, phase(p, &DeskClock::TPhase::DueIn),
            0, 3'600'000);
        add(n + ".order", what + "'s place among timers due together", TKind::UInt64,
            phase(p, &DeskClock::TPhase::Order), 0, 1e6);
    };

    add("source.position", "the source's position (0 in .. 100 out)", TKind::Int, At(&TDeskState::SourcePos),
        0, 100);
    add("source.sent_in", "the drive was last sent in (yes/no)", TKind::Bool, At(&TDeskState::SourceIn));
    add("source.motion", "the drive's motion (1 in, -1 out, 0 still)", TKind::Int, At(&TDeskState::Neues), -1,
        1);
    add("source.lamp_in", "the 'in' lamp lit (yes/no)", TKind::Bool, At(&TDeskState::SourceInLamp));
    add("source.lamp_out", "the 'out' lamp lit (yes/no)", TKind::Bool, At(&TDeskState::SourceOutLamp));
    timerFields("source.timer", "the source drive's timer", &TDeskState::SourceDrive);

    add("pump.on", "the pump runs (yes/no)", TKind::Bool, At(&TDeskState::PumpOn));
    const auto meter = [&](const std::string& n, const std::string& what, TMeterState TDeskState::*m) {
        const auto ref = [m](auto member) {
            return [m, member](TDeskState& s) -> void* { return &((s.*m).*member); };
        };
        add(n + ".auto", what + " ranges itself (yes/no)", TKind::Bool, ref(&TMeterState::Auto));
        add(n + ".exponent", what + "'s manual range (power of ten)", TKind::Int, ref(&TMeterState::XExp),
            -20, 20);
        add(n + ".value", what + "'s value (its units)", TKind::Double, ref(&TMeterState::Value));
    };
    meter("meter.power", "the power meter", &TDeskState::PowerMeter);
    meter("meter.period", "the period meter", &TDeskState::PeriodMeter);
    add("auto.on", "automatic control on (yes/no)", TKind::Bool, At(&TDeskState::AutoControl));
    add("auto.setpoint_base", "the set-point's decade (W)", TKind::Double, At(&TDeskState::SetPointBase),
        0.0);
    add("auto.setpoint", "the set-point (W)", TKind::Double, At(&TDeskState::SetPoint), 0.0);
    add("auto.prev_power", "the power at the last control step (W)", TKind::Double,
        At(&TDeskState::PrevPower), 0.0);
    add("auto.setpoint_position", "the set-point spin box (0..100)", TKind::Int,
        At(&TDeskState::SetPointPosition), 0, 100);

    add("trip.on", "the reactor is tripped (yes/no)", TKind::Bool, At(&TDeskState::Tripped));
    add("trip.coolant_latch", "the coolant trip is latched (yes/no)", TKind::Bool,
        At(&TDeskState::CoolantTripLatch));

    add("memory.prev_period", "the period at the last tick (s)", TKind::Double, At(&TDeskState::PrevPeriod));
    add("memory.have_prev_power", "a power at the last tick is kept (yes/no)", TKind::Bool,
        At(&TDeskState::HavePrevPower));
    add("memory.faults_seen", "the model's faults seen (count)", TKind::Int, At(&TDeskState::FaultsSeen), 0);
    add("memory.fault_shown", "the model's faults told (count)", TKind::Int, At(&TDeskState::FaultShown), 0);
    add("memory.faulting", "the model is in fault (yes/no)", TKind::Bool, At(&TDeskState::Faulting));
    add("memory.ticks", "desk ticks so far (count)", TKind::Int64, At(&TDeskState::Ticks), 0);
    add("memory.inlet_line_tick", "the tick of the last inlet line (-1 none)", TKind::Int64,
        At(&TDeskState::InletLineTick), -1);
    add("memory.inlet_change_tick", "the tick of the last inlet change", TKind::Int64,
        At(&TDeskState::InletChangeTick), 0);
    add("memory.inlet_line_value", "the inlet the last line told (degC)", TKind::Double,
        At(&TDeskState::InletLineValue));
    add("memory.inlet_pending_value", "the inlet waiting to be told (degC)", TKind::Double,
        At(&TDeskState::InletPendingValue));
    add("memory.inlet_pending", "an inlet change waits to be told (yes/no)", TKind::Bool,
        At(&TDeskState::InletPending));

    add("time.desk", "desk time since the run began (ms)", TKind::Int64, At(&TDeskState::DeskMs), 0, 1e15);
    add("time.of_day", "the desk's time of day (hh:mm:ss)", TKind::Clock, At(&TDeskState::TimeOfDay));
    add("time.of_day_ms", "and the milliseconds past that second (ms, 0..999)", TKind::Int,
        At(&TDeskState::TimeOfDayMs), 0, 999);
    timerFields("time.tick", "the desk cycle's timer", &TDeskState::Tick);
    add("time.last_record", "the second of the last history record (hh:mm:ss, empty: none)", TKind::OptClock,
        At(&TDeskState::LastRecTime));
    return f;
}

const std::vector<TField>& Fields() {
    static const std::vector<TField> fields = MakeFields();
    return fields;
}

std::string DoubleText(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

bool IsClock(std::string_view t) {
    return ParseTimeOfDay(t) >= 0;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Why a line is refused: in English, and as a reason for the desk's texts.
struct TRefusal {
    std::string Reason; // empty: taken
    TTextReason Why;
};

TRefusal Refusal(std::string reason, int text, std::vector<std::string> args) {
    return {std::move(reason), {text, std::move(args)}};
}

TRefusal RangeRefusal(const TField& f) {
    const auto bound = [](double v) { return DoubleText(v); };
    if (f.Min > -Huge && f.Max < Huge)
        return Refusal(f.Name + " must be between " + bound(f.Min) + " and " + bound(f.Max),
                       TextReasonBetween, {f.Name, bound(f.Min), bound(f.Max)});
    if (f.Min > -Huge)
        return Refusal(f.Name + " must be at least " + bound(f.Min), TextReasonAtLeast,
                       {f.Name, bound(f.Min)});
    return Refusal(f.Name + " must be at most " + bound(f.Max), TextReasonAtMost, {f.Name, bound(f.Max)});
}

// Reads value into the field of s; no reason when it was taken.
TRefusal Take(const TField& f, std::string_view value, TDeskState& s) {
    void* ref = f.Ref(s);
    if (f.Kind == TKind::Bool) {
        if (value == "yes" || value == "no") {
            *static_cast<bool*>(ref) = value == "yes";
            return {};
        }
        return Refusal(f.Name + " must be yes or no, not \"" + std::string(value) + "\"", TextReasonNotYesNo,
                       {f.Name, std::string(value)});
    }
    if (f.Kind == TKind::Text || f.Kind == TKind::Clock || f.Kind == TKind::OptClock) {
        const auto notText = [&](std::string reason) {
            return Refusal(std::move(reason), TextReasonNotText, {f.Name});
        };
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return notText(f.Name + " must be a text in double quotes");
        std::string text;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            char c = value[i];
            if (c == '\\') {
                if (i + 2 >= value.size()) return notText(f.Name + ": a \\ at the end of the text");
                c = value[++i];
                if (c != '"' && c != '\\')
                    return notText(f.Name + ": only \\\" and \\\\ may be written with \\");
            } else if (c == '"')
                return notText(f.Name + ": a \" inside the text must be written \\\"");
            text += c;
        }
        if (f.Kind == TKind::Clock && !IsClock(text))
            return Refusal(f.Name + " must be a time of day hh:mm:ss", TextReasonNotClock, {f.Name});
        if (f.Kind == TKind::OptClock && !text.empty() && !IsClock(text))
            return Refusal(f.Name + " must be a time of day hh:mm:ss or empty", TextReasonNotClock, {f.Name});
        *static_cast<std::string*>(ref) = text;
        return {};
    }
    double number = 0.0;
    const char* end = value.data() + value.size();
    if (f.Kind == TKind::Double) {
        const auto r = std::from_chars(value.data(), end, number);
        if (value.empty() || r.ec != std::errc() || r.ptr != end)
            return Refusal(f.Name + " is not a number", TextReasonNotNumber, {f.Name});
        if (!std::isfinite(number))
            return Refusal(f.Name + " must be a finite number", TextReasonNotFinite, {f.Name});
    } else {
        long long whole = 0;
        const auto r = std::from_chars(value.data(), end, whole);
        if (value.empty() || r.ec != std::errc() || r.ptr != end)
            return Refusal(f.Name + " is not a whole number", TextReasonNotWhole, {f.Name});
        number = static_cast<double>(whole);
        if (number < f.Min || number > f.Max) return RangeRefusal(f);
        switch (f.Kind) {
        case TKind::Int:
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
                // A whole number that an int cannot hold: its bounds are the int's.
                TField bounded = f;
                bounded.Min = std::max<double>(f.Min, std::numeric_limits<int>::min());
                bounded.Max = std::min<double>(f.Max, std::numeric_limits<int>::max());
                TRefusal refused = RangeRefusal(bounded);
                refused.Reason = f.Name + " is out of range";
                return refused;
            }
            *static_cast<int*>(ref) = static_cast<int>(whole);
            break;
        case TKind::Int64:
            *static_cast<std::int64_t*>(ref) = whole;
            break;
        default:
            if (whole < 0) return Refusal(f.Name + " must not be negative", TextReasonAtLeast, {f.Name, "0"});
            *static_cast<std::uint64_t*>(ref) = static_cast<std::uint64_t>(whole);
            break;
        }
        return {};
    }
    if (number < f.Min || number > f.Max) return RangeRefusal(f);
    *static_cast<double*>(ref) = number;
    return {};
}

std::string ValueText(const TField& f, TDeskState& s) {
    void* ref = f.Ref(s);
    switch (f.Kind) {
    case TKind::Double:
        return DoubleText(*static_cast<double*>(ref));
    case TKind::Int:
        return std::to_string(*static_cast<int*>(ref));
    case TKind::Int64:
        return std::to_string(*static_cast<std::int64_t*>(ref));
    case TKind::UInt64:
        return std::to_string(*static_cast<std::uint64_t*>(ref));
    case TKind::Bool:
        return *static_cast<bool*>(ref) ? "yes" : "no";
    default:
        return Quoted(*static_cast<std::string*>(ref));
    }
}

} // namespace

TDeskState WithoutRecord(TDeskState s) {
    s.Records = TRecordMark();
    return s;
}

std::string WriteStateText(const TDeskState& state) {
    TDeskState s = state;
    std::string out = std::string(StateFileFormat) + " " + std::to_string(StateFileVersion) + "\n";
    out += "# The reactor desk at a moment. A new run starts from it; its record (messages,\n"
           "# history, trends) begins empty. Each value below follows what it is and its units.\n";
    for (const TField& f : Fields()) out += "\n# " + f.What + "\n" + f.Name + " = " + ValueText(f, s) + "\n";
    return out;
}

TStateRead ReadStateText(std::string_view text) {
    TStateRead result;
    const auto refuse = [&](int line, std::string reason, int text, std::vector<std::string> args = {}) {
        result.Line = line;
        result.Reason = std::move(reason);
        result.Why = {text, std::move(args)};
        return result;
    };
    std::map<std::string_view, const TField*> byName;
    for (const TField& f : Fields()) byName[f.Name] = &f;
    std::map<std::string_view, int> given;
    TDeskState s;
    int lineNumber = 0;
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (line.find('\0') != std::string_view::npos)
            return refuse(lineNumber, "a NUL byte: the file is damaged", TextReasonNulByte);
        if (first) {
            first = false;
            if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            line = Trim(line);
            const std::string format(StateFileFormat);
            if (line.substr(0, format.size()) != format || line.size() <= format.size() ||
                line[format.size()] != ' ')
                return refuse(lineNumber, "not a state file (its first line is not \"" + format + " N\")",
                              TextReasonNotStateFile, {format});
            const std::string_view version = Trim(line.substr(format.size() + 1));
            int v = 0;
            const auto r = std::from_chars(version.data(), version.data() + version.size(), v);
            if (version.empty() || r.ec != std::errc() || r.ptr != version.data() + version.size() || v < 1)
                return refuse(lineNumber, "the version \"" + std::string(version) + "\" is not a number",
                              TextReasonBadVersion, {std::string(version)});
            if (v > StateFileVersion)
                return refuse(lineNumber,
                              "made by a newer desk (version " + std::to_string(v) + "; this desk reads " +
                                  std::to_string(StateFileVersion) + ")",
                              TextReasonNewerVersion, {std::to_string(v), std::to_string(StateFileVersion)});
            continue;
        }
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return refuse(lineNumber, "not a line \"name = value\"", TextReasonNotNameValue);
        const std::string_view name = Trim(line.substr(0, eq));
        const auto found = byName.find(name);
        if (found == byName.end())
            return refuse(lineNumber, "unknown name \"" + std::string(name) + "\"", TextReasonUnknownName,
                          {std::string(name)});
        if (given.count(name) != 0)
            return refuse(lineNumber,
                          std::string(name) + " is given twice (first on line " +
                              std::to_string(given[name]) + ")",
                          TextReasonGivenTwice, {std::string(name), std::to_string(given[name])});
        given[name] = lineNumber;
        TRefusal refused = Take(*found->second, Trim(line.substr(eq + 1)), s);
        if (!refused.Reason.empty())
            return refuse(lineNumber, std::move(refused.Reason), refused.Why.Text,
                          std::move(refused.Why.Args));
    }
    if (first) return refuse(1, "the file is empty", TextReasonEmpty);
    for (const TField& f : Fields())
        if (given.count(f.Name) == 0)
            return refuse(lineNumber, "the file ends without " + f.Name + ": it is truncated",
                          TextReasonTruncated, {f.Name});
    result.Ok = true;
    result.State = WithoutRecord(s);
    return result;
}

TStateRead ReadStateFile(const std::string& path) {
    const TReadTextResult read = ReadTextFile(path, DataFileBound);
    if (!read.Ok) {
        TStateRead result;
        result.Reason = read.Error;
        return result;
    }
    return ReadStateText(read.Text);
}

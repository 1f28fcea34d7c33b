// The table of the desk's whole state: each value with its name and range in
// the state file and where the desk keeps it.

#include "controls/CntRod.h"
#include "controls/ControlParts.h"
#include "controls/UMuszr.h"
#include "controls/UpDown.h"
#include "desk/DeskState.h"
#include "desk/Main.h"
#include "desk/StateFields.h"
#include "model/Futas.h"
#include "model/Outputfv.h"
#include "model/ReData.h"
#include "platform/qt/DeskLook.h"

#include <QLineEdit>

#include <limits>
#include <type_traits>

namespace {

// The widest range a row can give, and every row's default: a row without Min or Max spans all
// finite doubles.
constexpr double Huge = std::numeric_limits<double>::max();

// The most any counter of the state may hold: far beyond any run (a tick a
// tenth of a second for three million years) and far from its type's end, so
// that the desk's arithmetic on it never overflows, and exact as a double.
constexpr double CounterMax = 1e15;
// The model's own counters are ints.
constexpr double IntCounterMax = 1e9;

// How a row is described beyond its place: its bounds, kept as doubles even for an int or enum row
// (a rod's motion is -1..2), its restore stage, and the kind that a text or another type becomes.
struct TRowOptions {
    double Min = -Huge;
    double Max = Huge;
    // RestoreState gives back the stage 0 rows first, then the rods and meters whole, then stage 1
    // and stage 2; for example the set-point's spin box is stage 1 and the set-point itself stage
    // 2.
    int Stage = 0;
    bool Clock = false;    // a text that is a time of day
    bool OptClock = false; // ... or empty
    // Set only by the lesson's two rows below, which then count as Kept though one is a bool and
    // one an int64.
    bool Kept = false;     // compared only, whatever its type
};

// Picks a row's kind from the value's C++ type at compile time: Kept overrides everything, an enum
// counts as Int, a string is OptClock, Clock or plain Text in that order, and any other type (a
// struct, a vector) falls to Kept; bool gives Bool.
template <class T> constexpr TStateKind KindOf(const TRowOptions& options) {
    using U = std::remove_cvref_t<T>;
    if (options.Kept) return TStateKind::Kept;
    if constexpr (std::is_same_v<U, bool>)
        return TStateKind::Bool;
    else if constexpr (std::is_same_v<U, double>)
        return TStateKind::Double;
    else if constexpr (std::is_same_v<U, int> || std::is_enum_v<U>)
        return TStateKind::Int;
    else if constexpr (std::is_same_v<U, std::int64_t>)
        return TStateKind::Int64;
    else if constexpr (std::is_same_v<U, std::uint64_t>)
        return TStateKind::UInt64;
    else if constexpr (std::is_same_v<U, std::string>)
        return options.OptClock ? TStateKind::OptClock : options.Clock ? TStateKind::Clock : TStateKind::Text;
    else
        return TStateKind::Kept;
}

// The rows of the table: each made from where the value lies in a state (at)
// and, for a value the desk keeps in one place, where it lies on the desk.
class TTable {
public:
    // The rows in the order they are added below; capture, restore within a stage and equality all
    // walk them in this order.
    std::vector<TStateField> Fields;

    // A value of one of the desk's parts, taken and given back with the part.
    template <class At>
    void Part(std::string name, std::string what, TStatePart part, At at, const TRowOptions& options = {}) {
        using T = std::remove_reference_t<decltype(at(std::declval<TDeskState&>()))>;
        // An enum row is of kind Int and is reached through Ref as one, so only an int-sized enum
        // may be a row; any other stops the build.
        static_assert(std::is_enum_v<T> ? sizeof(T) == sizeof(int) : true, "an enum is kept as an int");
        // A Part row gets no Capture or Restore, so the table loops of CaptureState and
        // RestoreState skip it; its value travels with its whole part (rods, meters, clock,
        // progress, record).
        TStateField f;
        f.Name = std::move(name);
        f.What = std::move(what);
        f.Kind = KindOf<T>(options);
        f.Min = options.Min;
        f.Max = options.Max;
        f.Part = part;
        f.Stage = options.Stage;
        // The value's place in a given state, untyped; Kind says what lies there.
        f.Ref = [at](TDeskState& s) -> void* { return &at(s); };
        // Compares with the value's own ==, so a struct such as TFaultParts uses its defaulted
        // member-wise one; the accessors take a mutable state, hence the casts, but nothing is
        // written through them.
        f.Equal = [at](const TDeskState& a, const TDeskState& b) {
            return at(const_cast<TDeskState&>(a)) == at(const_cast<TDeskState&>(b));
        };
        Fields.push_back(std::move(f));
    }

    // A value the desk reads with get and sets with set.
    template <class At, class Get, class Set>
    void Bound(std::string name, std::string what, At at, Get get, Set set, const TRowOptions& options = {}) {
        // Every Bound row belongs to the desk's own part; its Capture and Restore are added to the
        // row Part has just appended, which Fields.back() names.
        Part(std::move(name), std::move(what), TStatePart::Own, at, options);
        TStateField& f = Fields.back();
        // Capture stores get's result in the state; Restore hands the state's value to set, which
        // may do more than assign (move a spin box, paint a lamp).
        f.Capture = [at, get](const TForm1& desk, TDeskState& s) { at(s) = get(desk); };
        f.Restore = [at, set](TForm1& desk, const TDeskState& s) {
            set(desk, at(const_cast<TDeskState&>(s)));
        };
    }

    // A value the desk keeps in a variable of its own (desk(d) is it).
    template <class At, class Desk>
    void Var(std::string name, std::string what, At at, Desk desk, const TRowOptions& options = {}) {
        using T = std::remove_reference_t<decltype(at(std::declval<TDeskState&>()))>;
        // Var is Bound with a getter that copies desk(d) out and a setter that assigns into it;
        // desk takes a mutable desk, so the getter casts away const only to read.
        Bound(
            std::move(name), std::move(what), at,
            [desk](const TForm1& d) -> T { return desk(const_cast<TForm1&>(d)); },
            [desk](TForm1& d, const T& v) { desk(d) = v; }, options);
    }
};

} // namespace

// The members are the desk's: the table is made where it may reach them.
std::vector<TStateField> TForm1::MakeStateFields() {
    // Runs once, from DeskStateFields; each call below appends one row, or several through the
    // helper lambdas.
    TTable t;
    using S = TDeskState;
    using D = TForm1;
    // Ranges shared by many rows: celsius for fuel and cladding, water for the moderator and every
    // inlet value, watts up to MaxStatePower, dollars for the reactivities.
    const TRowOptions celsius{.Min = 0.0, .Max = 1200.0};
    const TRowOptions water{.Min = 0.0, .Max = 100.0};
    const TRowOptions watts{.Min = 0.0, .Max = MaxStatePower};
    const TRowOptions dollars{.Min = -20.0, .Max = 5.0};

    // ---- The reactor model ----
    const auto last = [](int i) { return [i](S& s) -> double& { return s.LastState[i]; }; };
    // The model's values lie in a LastState array outside the desk, so the desk argument goes
    // unused; the state keeps the same indices, 1 to 10.
    const auto model = [](int i) { return [i](D&) -> double& { return LastState[i]; }; };
    t.Var("model.power", "the reactor's power (W)", last(1), model(1), watts);
    // Six precursor rows: i runs 2..7 and names groups 1..6, so i = 2 gives model.precursors1 from
    // LastState[2]; each is bounded below only.
    for (int i = 2; i <= 7; ++i)
        t.Var("model.precursors" + std::to_string(i - 1),
              "delayed neutron precursors of group " + std::to_string(i - 1) + " (W, as the power)", last(i),
              model(i), {.Min = 0.0});
    t.Var("model.fuel", "the fuel's temperature (degC)", last(8), model(8), celsius);
    t.Var("model.cladding", "the cladding's temperature (degC)", last(9), model(9), celsius);
    t.Var("model.moderator", "the moderator's temperature (degC)", last(10), model(10), water);
    t.Var(
        "model.first_step", "the model has not stepped yet (yes/no)",
        [](S& s) -> bool& { return s.FirstStep; }, [](D&) -> bool& { return FirstStep; });
    t.Var(
        "model.rho_prev", "the reactivity at the last step ($)", [](S& s) -> double& { return s.RhoPrev; },
        [](D&) -> double& { return RhoPrev; }, dollars);
    t.Var(
        "model.rho_rods", "the reactivity of the rods (rbes, $)", [](S& s) -> double& { return s.Rbes; },
        [](D&) -> double& { return rbes; }, dollars);
    t.Var(
        "model.rho_total", "the total reactivity ($)", [](S& s) -> double& { return s.RhoTotal; },
        [](D&) -> double& { return RhoTotal; }, dollars);
    t.Var(
        "model.source_now", "the neutron source now (W)", [](S& s) -> double& { return s.SourceNow; },
        [](D&) -> double& { return SourceNow; }, watts);
    t.Var(
        "model.source_prev", "the neutron source at the last step (W)",
        [](S& s) -> double& { return s.SourcePrev; }, [](D&) -> double& { return SourcePrev; }, watts);
    t.Var(
        "model.power0", "the power the model started from (W)", [](S& s) -> double& { return s.Power0; },
        [](D&) -> double& { return power0; }, watts);
    t.Var(
        "model.wcore", "the coolant's flow through the core (kg/s)", [](S& s) -> double& { return s.Wcore; },
        [](D&) -> double& { return wcore; }, {.Min = 0.0, .Max = 100.0});
    t.Var(
        "model.inlet", "the coolant's inlet temperature (degC)", [](S& s) -> double& { return s.Tin; },
        [](D&) -> double& { return tin; }, water);
    // No options, so the period is unbounded.
    t.Var(
        "model.period", "the reactor period (s; 1010 when there is none)",
        [](S& s) -> double& { return s.Period; }, [](D&) -> double& { return Period; });
    t.Var(
        "model.fault_count", "steps of the model that went wrong (count)",
        [](S& s) -> int& { return s.ModelFault.Count; }, [](D&) -> int& { return ModelFault.Count; },
        {.Min = 0, .Max = IntCounterMax});
    // An enum row: TModelFaultCode is kept as an Int with bounds 0..3, matching the four codes its
    // text lists.
    t.Var(
        "model.fault_code", "what went wrong last (0 none, 1 start, 2 not finite, 3 error bound)",
        [](S& s) -> TModelFaultCode& { return s.ModelFault.Code; },
        [](D&) -> TModelFaultCode& { return ModelFault.Code; }, {.Min = 0, .Max = 3});
    // Stage 1: the spin box is moved only after the rods and meters are back.
    t.Bound(
        "inlet.position", "the inlet spin box (tenths of a degC, 200..600)",
        [](S& s) -> int& { return s.InletPosition; }, [](const D& d) { return d.UpDown2->Position(); },
        [](D& d, int v) { d.UpDown2->SetPosition(v); }, {.Min = 200, .Max = 600, .Stage = 1});
    // Stage 2, after the spin box's stage 1, so the kept read-out is the last text written to
    // Edit7, whatever moving the box did.
    t.Bound(
        "inlet.text", "the inlet read-out", [](S& s) -> std::string& { return s.InletText; },
        [](const D& d) { return d.Edit7->text().toStdString(); },
        [](D& d, const std::string& v) { d.Edit7->setText(QString::fromStdString(v)); }, {.Stage = 2});

    // ---- Rods: each drive, its message line's status and its step timer ----
    const char* rodNames[] = {"bv1", "bv2", "man", "auto"};
    // One set of rows per rod in desk order, named like rod.bv1.position; rodNames follows
    // TDeskRod's order.
    for (int i = 0; i < DeskRodCount; ++i) {
        const std::string r = std::string("rod.") + rodNames[i] + ".";
        // rod(member) turns a pointer to a TRodState member into an accessor of that member of rod
        // i; the auto& return keeps the member's type, so KindOf sees a bool, int, double or
        // string.
        const auto rod = [i](auto member) {
            return [ i, member ](S & s) -> auto& {
                return s.Rods[i].*member;
            };
        };
        const auto timer = [i](auto member) {
            return [ i, member ](S & s) -> auto& {
                return s.RodTimers[i].*member;
            };
        };
        // Rods rows are given back by each rod's SetState in RestoreState, not one by one.
        const auto part = TStatePart::Rods;
        t.Part(r + "position", "the rod's position (steps, 0 in .. 600 out)", part, rod(&TRodState::Position),
               {.Min = 0, .Max = 600});
        t.Part(r + "motion", "its motion (-1 down, 0 bottom, 1 up, 2 top)", part,
               rod(&TRodState::MotionStatus), {.Min = -1, .Max = 2});
        t.Part(r + "status_shown", "the motion last shown (-1..2)", part, rod(&TRodState::StatusStored),
               {.Min = -1, .Max = 2});
        t.Part(r + "up", "a withdrawal requested (yes/no)", part, rod(&TRodState::Up));
        t.Part(r + "down", "an insertion requested (yes/no)", part, rod(&TRodState::Down));
        t.Part(r + "scram", "dropping (yes/no)", part, rod(&TRodState::Scram));
        t.Part(r + "auto", "under automatic control (yes/no)", part, rod(&TRodState::Auto));
        t.Part(r + "enabled", "takes clicks (yes/no)", part, rod(&TRodState::Enabled));
        t.Part(r + "worth", "its inserted worth ($)", part, rod(&TRodState::Worth),
               {.Min = 0.0, .Max = 10.0});
        t.Part(r + "caption", "its caption", part, rod(&TRodState::Caption));
        // The one rod row held on the desk apart from the rod: PrevStatusOf(i) picks
        // PrevStatusBV1, BV2, Man or Auto by i & 3, so this row is captured and restored through
        // the table.
        t.Var(
            r + "line_status", "the motion its message line was last written for (-1..2)",
            [i](S& s) -> int& { return s.PrevStatus[i]; }, [i](D& d) -> int& { return d.PrevStatusOf(i); },
            {.Min = -1, .Max = 2});
        // Clock rows: FDeskClock->Restore gives back each timer's phase together with desk time.
        t.Part(r + "timer.on", "its step timer runs (yes/no)", TStatePart::Clock,
               timer(&DeskClock::TPhase::Enabled));
        t.Part(r + "timer.interval", "its step timer's interval (ms)", TStatePart::Clock,
               timer(&DeskClock::TPhase::Interval), {.Min = 1, .Max = 3'600'000});
        t.Part(r + "timer.due_in", "until its step timer fires (ms)", TStatePart::Clock,
               timer(&DeskClock::TPhase::DueIn), {.Min = 0, .Max = 3'600'000});
        // CaptureState renumbers the running timers 0, 1, ... by their order, so a captured order
        // stays small; the bound limits what a state may hold.
        t.Part(r + "timer.order", "its place among timers due together", TStatePart::Clock,
               timer(&DeskClock::TPhase::Order), {.Min = 0, .Max = 1e6});
    }
    // The same four rows for a timer held directly in the state, reached through a pointer to its
    // TPhase member; timerFields("source.timer", ...) gives source.timer.on, .interval, .due_in
    // and .order.
    const auto timerFields = [&](const std::string& n, const std::string& what, DeskClock::TPhase S::*p) {
        const auto phase = [p](auto member) {
            return [ p, member ](S & s) -> auto& {
                return (s.*p).*member;
            };
        };
        t.Part(n + ".on", what + " runs (yes/no)", TStatePart::Clock, phase(&DeskClock::TPhase::Enabled));
        t.Part(n + ".interval", what + "'s interval (ms)", TStatePart::Clock,
               phase(&DeskClock::TPhase::Interval), {.Min = 1, .Max = 3'600'000});
        t.Part(n + ".due_in", "until " + what + " fires (ms)", TStatePart::Clock,
               phase(&DeskClock::TPhase::DueIn), {.Min = 0, .Max = 3'600'000});
        t.Part(n + ".order", what + "'s place among timers due together", TStatePart::Clock,
               phase(&DeskClock::TPhase::Order), {.Min = 0, .Max = 1e6});
    };

    // ---- The source drive ----
    t.Var(
        "source.position", "the source's position (0 in .. 100 out)",
        [](S& s) -> int& { return s.SourcePos; }, [](D& d) -> int& { return d.SourcePos; },
        {.Min = 0, .Max = 100});
    t.Var(
        "source.sent_in", "the drive was last sent in (yes/no)", [](S& s) -> bool& { return s.SourceIn; },
        [](D& d) -> bool& { return d.SourceIn; });
    t.Var(
        "source.motion", "the drive's motion (1 in, -1 out, 0 still)",
        [](S& s) -> std::int32_t& { return s.Neues; }, [](D&) -> std::int32_t& { return neues; },
        {.Min = -1, .Max = 1});
    // A lamp's state is its brush: it reads lit only when Lime and is painted Lime or Black, so
    // any other colour reads as unlit; the pair is the getter and setter for Bound.
    const auto lamp = [](TShape* D::*shape) {
        return std::pair{
            [shape](const D& d) { return (d.*shape)->Brush() == DeskColour::Lime; },
            [shape](D& d, bool on) { (d.*shape)->SetBrush(on ? DeskColour::Lime : DeskColour::Black); }};
    };
    const auto [inGet, inSet] = lamp(&D::Shape1);
    const auto [outGet, outSet] = lamp(&D::Shape2);
    // Stage 1, with the other painted controls, after the rods and meters are back.
    t.Bound("source.lamp_in", "the 'in' lamp lit (yes/no)", [](S& s) -> bool& { return s.SourceInLamp; },
            inGet, inSet, {.Stage = 1});
    t.Bound("source.lamp_out", "the 'out' lamp lit (yes/no)", [](S& s) -> bool& { return s.SourceOutLamp; },
            outGet, outSet, {.Stage = 1});
    timerFields("source.timer", "the source drive's timer", &S::SourceDrive);

    // ---- Pump, meters, automatic control ----
    t.Var(
        "pump.on", "the pump runs (yes/no)", [](S& s) -> bool& { return s.PumpOn; },
        [](D&) -> bool& { return PumpOn; });
    // Three rows per meter, of part Meters: SetMeterState gives them back whole, stepping the
    // manual range a decade at a time to the kept exponent.
    const auto meter = [&](const std::string& n, const std::string& what, TMeterState S::*m) {
        const auto at = [m](auto member) {
            return [ m, member ](S & s) -> auto& {
                return (s.*m).*member;
            };
        };
        t.Part(n + ".auto", what + " ranges itself (yes/no)", TStatePart::Meters, at(&TMeterState::Auto));
        t.Part(n + ".exponent", what + "'s manual range (power of ten)", TStatePart::Meters,
               at(&TMeterState::XExp), {.Min = -20, .Max = 20});
        t.Part(n + ".value", what + "'s value (its units)", TStatePart::Meters, at(&TMeterState::Value));
    };
    meter("meter.power", "the power meter", &S::PowerMeter);
    meter("meter.period", "the period meter", &S::PeriodMeter);
    t.Bound(
        "auto.on", "automatic control on (yes/no)", [](S& s) -> bool& { return s.AutoControl; },
        [](const D& d) { return d.AutoRod->Auto(); },
        // The regulating rod's own switch: given back with the rod (rod.auto.auto).
        [](D&, bool) {});
    t.Var(
        "auto.setpoint_base", "the set-point's decade (W)", [](S& s) -> double& { return s.SetPointBase; },
        [](D&) -> double& { return SetPointBase; }, watts);
    // After the spin box below, which computes it from its position.
    t.Var(
        "auto.setpoint", "the set-point (W)", [](S& s) -> double& { return s.SetPoint; },
        [](D&) -> double& { return SetPoint; }, {.Min = 0.0, .Max = MaxStatePower, .Stage = 2});
    t.Var(
        "auto.prev_power", "the power at the last control step (W)",
        [](S& s) -> double& { return s.PrevPower; }, [](D&) -> double& { return PrevPower; }, watts);
    t.Bound(
        "auto.setpoint_position", "the set-point spin box (0..100)",
        [](S& s) -> int& { return s.SetPointPosition; }, [](const D& d) { return d.UpDown1->Position(); },
        [](D& d, int v) {
            d.UpDown1->SetPosition(v);
            // Edit2Change derives a set-point from the new position; auto.setpoint, in stage 2,
            // then writes the kept one over it.
            d.Edit2Change();
        },
        {.Min = 0, .Max = 100, .Stage = 1});

    // ---- Protection ----
    t.Bound(
        "trip.on", "the reactor is tripped (yes/no)", [](S& s) -> bool& { return s.Tripped; },
        [](const D& d) { return d.Tripped(); },
        [](D& d, bool on) { d.ScramLight->SetBrush(on ? DeskColour::Red : DeskColour::Black); },
        {.Stage = 1});
    // A plain variable outside the desk, given back in stage 0; trip.on's setter above only paints
    // the lamp.
    t.Var(
        "trip.coolant_latch", "the coolant trip is latched (yes/no)",
        [](S& s) -> bool& { return s.CoolantTripLatch; }, [](D&) -> bool& { return CoolantTripLatch; });

    // ---- The period's memory and the tick's own counts ----
    const TRowOptions counter{.Min = 0, .Max = CounterMax};
    t.Var(
        "memory.prev_period", "the period at the last tick (s)", [](S& s) -> double& { return s.PrevPeriod; },
        [](D& d) -> double& { return d.PrevPeriod; });
    t.Var(
        "memory.have_prev_power", "a power at the last tick is kept (yes/no)",
        [](S& s) -> bool& { return s.HavePrevPower; }, [](D& d) -> bool& { return d.FHavePrevPower; });
    // The model's int counters stop at IntCounterMax, 1e9, below the int's limit.
    t.Var(
        "memory.faults_seen", "the model's faults seen (count)", [](S& s) -> int& { return s.FaultsSeen; },
        [](D& d) -> int& { return d.FFaultsSeen; }, {.Min = 0, .Max = IntCounterMax});
    t.Var(
        "memory.fault_shown", "the model's faults told (count)", [](S& s) -> int& { return s.FaultShown; },
        [](D& d) -> int& { return d.FFaultShown; }, {.Min = 0, .Max = IntCounterMax});
    t.Var(
        "memory.faulting", "the model is in fault (yes/no)", [](S& s) -> bool& { return s.Faulting; },
        [](D& d) -> bool& { return d.FFaulting; });
    // Bounded by CounterMax, 1e15, so a state never holds a tick count near the int64's end.
    t.Var(
        "memory.ticks", "desk ticks so far (count)", [](S& s) -> std::int64_t& { return s.Ticks; },
        [](D& d) -> std::int64_t& { return d.FTicks; }, counter);
    // -1 means no inlet line yet, so this counter alone may go below zero.
    t.Var(
        "memory.inlet_line_tick", "the tick of the last inlet line (-1 none)",
        [](S& s) -> std::int64_t& { return s.InletLineTick; },
        [](D& d) -> std::int64_t& { return d.FInletLineTick; }, {.Min = -1, .Max = CounterMax});
    t.Var(
        "memory.inlet_change_tick", "the tick of the last inlet change",
        [](S& s) -> std::int64_t& { return s.InletChangeTick; },
        [](D& d) -> std::int64_t& { return d.FInletChangeTick; }, counter);
    t.Var(
        "memory.inlet_line_value", "the inlet the last line told (degC)",
        [](S& s) -> double& { return s.InletLineValue; }, [](D& d) -> double& { return d.FInletLineValue; },
        water);
    t.Var(
        "memory.inlet_pending_value", "the inlet waiting to be told (degC)",
        [](S& s) -> double& { return s.InletPendingValue; },
        [](D& d) -> double& { return d.FInletPendingValue; }, water);
    t.Var(
        "memory.inlet_pending", "an inlet change waits to be told (yes/no)",
        [](S& s) -> bool& { return s.InletPending; }, [](D& d) -> bool& { return d.FInletPending; });

    // ---- Desk time ----
    t.Part(
        "time.desk", "desk time since the run began (ms)", TStatePart::Clock,
        [](S& s) -> std::int64_t& { return s.DeskMs; }, counter);
    // Clock: the text must be a time of day; time.last_record below may also be empty, hence
    // OptClock there.
    t.Part("time.of_day", "the desk's time of day (hh:mm:ss)", TStatePart::Clock,
           [](S& s) -> std::string& { return s.TimeOfDay; }, {.Clock = true});
    t.Part("time.of_day_ms", "and the milliseconds past that second (ms, 0..999)", TStatePart::Clock,
           [](S& s) -> int& { return s.TimeOfDayMs; }, {.Min = 0, .Max = 999});
    timerFields("time.tick", "the desk cycle's timer", &S::Tick);
    // An empty text means no record yet, so the row is OptClock rather than Clock.
    t.Var(
        "time.last_record", "the second of the last history record (hh:mm:ss, empty: none)",
        [](S& s) -> std::string& { return s.LastRecTime; }, [](D&) -> std::string& { return LastRecTime; },
        {.OptClock = true});

    // ---- The malfunctions, the lesson's progress, what awaits (not in the file) ----
    const auto progress = TStatePart::Progress;
    // From here on the rows have empty names and part Progress or Record; RestoreProgress and
    // FRecords.CutAt give them back, and the table serves equality for them. TFaultParts, a
    // struct, falls to the Kept kind.
    t.Part("", "the malfunctions of the desk's parts", progress,
           [](S& s) -> TFaultParts& { return s.Faults; });
    // Two rows per rod, rod 0 to 3 in desk order, for the drive faults each rod keeps itself.
    for (int i = 0; i < DeskRodCount; ++i) {
        t.Part("", "rod " + std::to_string(i) + " stuck", progress,
               [i](S& s) -> bool& { return s.RodStuck[i]; });
        t.Part("", "rod " + std::to_string(i) + " runs on", progress,
               [i](S& s) -> bool& { return s.RodRunOn[i]; });
    }
    t.Part("", "the inlet setting a drift runs from", progress,
           [](S& s) -> double& { return s.InletSetting; });
    // The lesson's three go with the lesson that plays, not alone.
    const TRowOptions withLesson{.Kept = true};
    // Kept despite their bool and int64 types: RestoreProgress uses them only together, taking the
    // lesson's progress back only when a lesson played and its start matches the one now playing.
    t.Part(
        "", "a lesson plays", progress, [](S& s) -> bool& { return s.LessonPlays; }, withLesson);
    t.Part(
        "", "when the lesson began", progress, [](S& s) -> std::int64_t& { return s.LessonStartMs; },
        withLesson);
    t.Part("", "how far the lesson has come", progress, [](S& s) -> TLessonProgress& { return s.Lesson; });
    // A vector, so KindOf gives it the Kept kind, as it does the Awaiting vector below.
    t.Part("", "the lesson's criteria, weighed so far", progress,
           [](S& s) -> std::vector<TCriterionProgress>& { return s.Assessment; });
    t.Part("", "the faults the student has not answered", progress,
           [](S& s) -> std::vector<std::pair<std::int64_t, std::string>>& { return s.Awaiting; });
    t.Part("", "the warnings before a trip", progress, [](S& s) -> TTripWarnings& { return s.Warnings; });

    // ---- Where the record of the run stood (not in the file) ----
    t.Part("", "where the record of the run stood", TStatePart::Record,
           [](S& s) -> TRecordMark& { return s.Records; });
    // The table is local, so its rows are moved out rather than copied.
    return std::move(t.Fields);
}

// The one table that capture, restore and equality go through: a function-local static, built by
// MakeStateFields on the first call (C++ makes that initialisation happen once, even across
// threads) and shared by every later call.
const std::vector<TStateField>& DeskStateFields() {
    static const std::vector<TStateField> fields = TForm1::MakeStateFields();
    return fields;
}

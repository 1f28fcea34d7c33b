#pragma once
// The whole state of the desk at a moment when no command waits: the
// reactor model, the rods, the source drive, the pump, the meters' ranges,
// automatic control and its set-point, the trip lamp and latch, the period's
// memory, desk time with the phases of the desk's timers, the history
// recorder's last second, the malfunctions and the lesson's progress, and
// where every record of the run stood. A plain value, Qt-free: copy it,
// keep it, compare it.
//
// TForm1::CaptureState() takes one (only while WaitsRunning() == 0) and
// TForm1::RestoreState() puts the desk back into it; nothing else reads or
// sets this state in the desk's widgets. The record of the run (TRunRecords)
// is held by where it stood, not copied: a restore drops what came after the
// moment, and a state can only be restored into the run it was taken from
// while that run still holds the records it names (a restore never adds any).
//
// Every value here is a row of the one table in desk/StateFields.h, which
// capture, restore, equality and the state file all go through: a value
// added here takes its place in that table.

#include "controls/RodState.h"
#include "desk/Guidance.h"
#include "desk/RunRecords.h"
#include "lessons/Criteria.h"
#include "lessons/Lesson.h"
#include "model/Futas.h"
#include "platform/DeskClock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A meter: its range mode, the exponent of its manual range and its value.
struct TMeterState {
    bool Auto = false;
    int XExp = 0;
    double Value = 0.0;
    bool operator==(const TMeterState&) const = default;
};

// The malfunctions of the desk's parts other than the rods' drives (each rod
// keeps its own, TCntrlRod::Stuck and RunOn). The desk's parts behave by
// them; nothing in the desk asks which lesson set them.
struct TFaultParts {
    bool PumpTripped = false;      // the pump stops and does not start
    bool SourceStuck = false;      // the source drive stops at position 50
    bool InletDrifting = false;    // the inlet temperature drifts ...
    double InletDriftPerMin = 0.0; // ... at this rate, degC per minute
    double InletOffset = 0.0;      // the drift so far, degC
    double Reactivity = 0.0;       // the samples' reactivity, $
    // The meters: how each has failed; none while it is sound.
    std::optional<TMeterFailure> PowerMeter, PeriodMeter;
    bool FlowLost = false; // the coolant flows as with the pump stopped
    bool operator==(const TFaultParts&) const = default;
};

// The rods in the desk's order.
enum TDeskRod : int { DeskRodBV1 = 0, DeskRodBV2 = 1, DeskRodMan = 2, DeskRodAuto = 3, DeskRodCount = 4 };

struct TDeskState {
    // ---- The reactor model ----
    std::array<double, 11> LastState{}; // [1..10]
    bool FirstStep = true;
    double RhoPrev = 0.0, Rbes = 0.0, RhoTotal = 0.0;
    double SourceNow = 0.0, SourcePrev = 0.0;
    double Power0 = 0.0, Wcore = 0.0, Tin = 0.0;
    double Period = 0.0;
    TModelFault ModelFault;
    // The inlet spin box's position and the read-out that the next tick reads.
    int InletPosition = 0;
    std::string InletText;

    // ---- Rods: each drive and its step timer's phase ----
    std::array<TRodState, DeskRodCount> Rods{};
    std::array<DeskClock::TPhase, DeskRodCount> RodTimers{};
    // The motion status each rod's line was last written for.
    std::array<int, DeskRodCount> PrevStatus{};

    // ---- The source drive ----
    int SourcePos = 100;   // 0 in .. 100 out
    bool SourceIn = false; // the direction it was last sent
    int Neues = 0;         // the model's drive motion: 1 in, -1 out, 0 still
    bool SourceInLamp = false, SourceOutLamp = true;
    DeskClock::TPhase SourceDrive;

    // ---- Pump, meters, automatic control ----
    bool PumpOn = false;
    TMeterState PowerMeter, PeriodMeter;
    bool AutoControl = false;
    double SetPointBase = 0.0, SetPoint = 0.0, PrevPower = 0.0;
    int SetPointPosition = 50;

    // ---- Protection ----
    bool Tripped = false;
    bool CoolantTripLatch = false;

    // ---- The period's memory and the tick's own counts ----
    double PrevPeriod = 0.0;
    bool HavePrevPower = false;
    int FaultsSeen = 0, FaultShown = 0;
    bool Faulting = false;
    std::int64_t Ticks = 0, InletLineTick = -1, InletChangeTick = 0;
    double InletLineValue = 0.0, InletPendingValue = 0.0;
    bool InletPending = false;

    // ---- Desk time ----
    std::int64_t DeskMs = 0; // desk milliseconds since the desk was made
    std::string TimeOfDay;   // the desk's "hh:mm:ss" then
    int TimeOfDayMs = 0;     // and the milliseconds past that second, 0..999
    DeskClock::TPhase Tick;  // the desk cycle's timer
    std::string LastRecTime; // the history recorder's last second

    // ---- Malfunctions, the lesson's progress, what awaits the student ----
    TFaultParts Faults;
    std::array<bool, DeskRodCount> RodStuck{}, RodRunOn{};
    double InletSetting = 0.0; // the setting a drift runs from
    // The lesson that plays: when it began and how far it has come.
    bool LessonPlays = false;
    std::int64_t LessonStartMs = 0;
    TLessonProgress Lesson;
    std::vector<TCriterionProgress> Assessment; // the lesson's criteria, weighed so far
    // Faults begun that the student has not answered yet: when, and the name.
    std::vector<std::pair<std::int64_t, std::string>> Awaiting;
    // The warnings before a trip that are on.
    TTripWarnings Warnings;

    // ---- Where the record of the run stood ----
    TRecordMark Records;

    // Every value of the state's table (desk/StateFields.h) alike.
    bool operator==(const TDeskState& other) const;
};

// The most power a state may hold (W): ten times the reactor's full power,
// far above where the desk trips.
inline constexpr double MaxStatePower = 1e6;

#pragma once
// A lesson: a desk-run script with three more kinds of line,
//
//   0 state FILE                     the initial condition to start from
//   TIME fault FAULT [tell]          a malfunction begins at desk time TIME
//   TIME clear FAULT                 it ends
//   [TIME] when CONDITION fault FAULT [tell]
//   [TIME] when CONDITION clear FAULT
//                                    once CONDITION holds (from TIME on)
//
// FAULT is one of
// (SR1 and SR2 name the safety rods BV1 and BV2 too)
//   rod BV1|BV2|MAN|AUTO stuck       the rod ignores its buttons; its SCRAM drop waits
//   rod BV1|BV2|MAN|AUTO drop        the rod falls in on its own (no clear)
//   rod BV1|BV2|MAN|AUTO runon       the drive runs on after a click, to its end
//   pump trip                        the pump stops and does not start
//   inlet drift RATE                 the inlet temperature drifts, degC per minute
//   source stuck                     the source drive stops halfway (position 50)
//   reactivity STEP                  a sample put in (+) or taken out (-), in $ (no clear:
//                                    the opposite step undoes it)
//   meter power|period stuck|zero    the meter freezes at its value, or shows zero
//   flow loss                        the coolant flow falls to natural circulation
// For `clear` the meter is named without stuck|zero and the drift without RATE.
// `tell` shows the fault's name in the operator's message list too.
//
//   criterion ...                    what a good run is (lessons/Criteria.h)
//   forbid backtrack|state|replay    the desk refuses it during the lesson
//
// CONDITION is TERM [and TERM]... [for N s], where TERM is
//   QUANTITY OP NUMBER     QUANTITY: power (W), period (s), coolant, fuel,
//                          inlet (degC), time (s of desk time), BV1, BV2, MAN,
//                          AUTO (rod position 0..600); OP: < <= > >= = !=
//   ROD in|out|up|down     the rod fully in, fully out, moving up, moving down
//   QUANTITY between LOW and HIGH   LOW <= QUANTITY <= HIGH
//   trip on|off            the SCRAM lamp lit or dark
//   auto on|off            automatic power control on or off
// A condition fires once, at the first desk tick at which it holds (with
// `for N s`: has held for N s). Qt-free.

#include "platform/TextReason.h"
#include "script/DeskScript.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TFaultKind {
    RodStuck,
    RodDrop,
    RodRunOn,
    PumpTrip,
    InletDrift,
    SourceStuck,
    ReactivityStep,
    PowerMeter,
    PeriodMeter,
    FlowLoss,
};

// How a failed meter misleads: frozen at what it showed, or reading zero.
enum class TMeterFailure { Stuck, Zero };

struct TFault {
    TFaultKind Kind = TFaultKind::PumpTrip;
    int Rod = 0;                                // RodStuck, RodDrop, RodRunOn: 0 BV1, 1 BV2, 2 MAN, 3 AUTO
    double Value = 0.0;                         // InletDrift: degC per minute; ReactivityStep: $
    TMeterFailure Meter = TMeterFailure::Stuck; // PowerMeter, PeriodMeter
    bool operator==(const TFault&) const = default;
};

// The one table of faults: each that a lesson, the instructor and the class
// can name (a kind, and for a meter its failure), with its key (the ASCII
// words that lesson files and the class link write: ROD where a rod's name
// goes, an upper-case word where its number goes), the words that clear it,
// the bound of its number and the text of its name in each language.
struct TFaultChoice {
    TFaultKind Kind;
    TMeterFailure Meter;   // PowerMeter, PeriodMeter: the failure named
    const char* Key;       // "rod ROD stuck", "inlet drift RATE", "meter power zero"
    const char* ClearKey;  // "rod ROD stuck", "inlet drift", "meter power"; null: no clear
    double Bound;          // a number, not 0, from -Bound to Bound; 0: none
    const char* ValueWhat; // what the number is, for the reason of one out of bounds
    const char* Unit;      // its unit
    int NameText;          // the fault's name (lessons/LessonTexts.h)
    bool HasRod() const;
};
// In the instructor window's order.
const std::vector<TFaultChoice>& FaultChoices();
// The row of a fault (for a meter, of its failure).
const TFaultChoice& ChoiceOf(const TFault& fault);
// The words that clear every fault that clears, each rod's alike, once each.
std::vector<std::string> EveryClearWords();

// The most reactivity the samples may add or take together, $: a single step
// is within it, and so is every sum that a lesson's steps may make.
inline constexpr double MaxSampleReactivity = 2.0;
// Whether the samples' reactivity sum stays within MaxSampleReactivity (with
// a rounding's room).
bool SampleReactivityHolds(double sum);

// Whether a fault of this kind ends on a clear (a drop and a step do not).
bool FaultClears(TFaultKind kind);
// Faults that clear are the same fault when they are of the same part: the
// drift of any rate, the meter in either failure.
bool SameFaultPart(const TFault& a, const TFault& b);

// The fault as a lesson writes it ("rod BV1 stuck", "inlet drift 0.5").
std::string FaultWords(const TFault& fault);
// Parses FAULT from its words; empty error when it reads. why, when given,
// gets the error's reason for a text in the desk's language.
std::string ParseFault(const std::vector<std::string_view>& words, bool clear, TFault& fault,
                       TTextReason* why = nullptr);

struct TFaultAction {
    bool Clear = false;
    bool Tell = false;
    TFault Fault;
    int Line = 0;
};

enum class TQuantity { Power, Period, Coolant, Fuel, Inlet, Time, RodPosition, RodState, Trip, Auto };
enum class TCompare { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

struct TTerm {
    TQuantity Quantity = TQuantity::Power;
    int Rod = 0; // RodPosition, RodState
    TCompare Compare = TCompare::Greater;
    // The number compared with; RodState: the motion status asked for (0 in,
    // 2 out, 1 up, -1 down); Trip: 1 on, 0 off.
    double Value = 0.0;
};

inline constexpr int MaxTerms = 8;

struct TCondition {
    std::array<TTerm, MaxTerms> Terms{};
    int TermCount = 0;
    std::int64_t ForMs = 0;  // how long it must hold before it fires
    std::int64_t FromMs = 0; // armed from this desk time on
    TFaultAction Action;
};

// A criterion of a good run (lessons/Criteria.h has its grammar).
enum class TCriterionRule : std::uint8_t { Keep, Reach, Respond, Never };
enum class TCriterionEvent : std::uint8_t { Fault, Scram, Trip };

// The margin of "a limit nears" when a criterion names none: a tenth of the
// limit's value, or of the time allowed.
inline constexpr double DefaultCriterionMargin = 0.10;

struct TCriterion {
    TCriterionRule Rule = TCriterionRule::Keep;
    std::array<TTerm, MaxTerms> Terms{};
    int TermCount = 0;
    std::int64_t FromMs = 0; // Keep: the stretch, lesson time; UntilMs -1: to the run's end
    std::int64_t UntilMs = -1;
    std::int64_t HoldMs = 0;                        // Reach: how long the terms must hold
    std::int64_t WithinMs = 0;                      // Reach: by when; Respond: how long after the event
    TCriterionEvent Event = TCriterionEvent::Fault; // Respond, Never
    TFault Fault;                                   // Event Fault: the fault whose beginning counts
    double Weight = 1.0;
    bool Hidden = false; // not shown to the student until the run ends
    double Margin = DefaultCriterionMargin;
    std::array<std::string, 2> Text; // English, Hungarian
    int Line = 0;
};

// What a lesson may forbid the student: each is refused at the desk.
struct TLessonForbids {
    bool Backtrack = false;
    bool OpenState = false; // Open state...
    bool Replay = false;    // going on from a replayed run
    bool operator==(const TLessonForbids&) const = default;
};

struct TTimedFault {
    std::int64_t TimeMs = 0;
    TFaultAction Action;
};

struct TLesson {
    std::string StateFile; // as written, relative to the lesson; empty: none
    int StateLine = 0;
    std::vector<TTimedFault> Timed; // in time order
    std::vector<TCondition> Conditions;
    std::vector<TCriterion> Criteria;
    TLessonForbids Forbids;
    // The operator's actions: the lines that are not the lesson's own.
    TDeskScript Script;
};

struct TLessonParse {
    bool Ok = false;
    TLesson Lesson;
    int Line = 0;
    std::string Error; // "line N: ...", empty when Ok
    // The reason of Error for a text in the desk's language (without the
    // line); no text when the reason is the script parser's, told in Error.
    TTextReason Why;
};

TLessonParse ParseLesson(std::string_view text);

// What conditions read, taken from the desk at the end of a tick.
struct TLessonReadings {
    std::int64_t TimeMs = 0; // desk time since the lesson began
    double Power = 0.0, Period = 0.0, Coolant = 0.0, Fuel = 0.0, Inlet = 0.0;
    std::array<int, 4> RodPosition{};
    std::array<int, 4> RodStatus{};
    bool Tripped = false;
    bool Auto = false; // automatic power control on
};

bool TermHolds(const TTerm& term, const TLessonReadings& r);

// How far a lesson has played: the timed faults handed over, and for each
// condition since when it has held and whether it has fired.
struct TLessonProgress {
    std::size_t NextTimed = 0;
    std::vector<std::int64_t> HeldSinceMs; // -1: not holding
    std::vector<bool> Fired;
    bool operator==(const TLessonProgress&) const = default;
};

// Plays a lesson's faults and conditions: each desk tick it hands over what
// falls due, in line order of the timed faults, then the conditions. Nothing
// is allocated on a tick.
class TLessonRunner {
public:
    explicit TLessonRunner(const TLesson& lesson);
    // The actions due at this tick; valid until the next call.
    const std::vector<const TFaultAction*>& Tick(const TLessonReadings& readings);
    bool Done() const { return FNextTimed == FTimed.size() && FConditionsLeft == 0; }
    // How far it has played, and back (or on) to a point taken from this
    // lesson; a progress of another lesson starts it from its beginning.
    TLessonProgress Progress() const;
    void SetProgress(const TLessonProgress& progress);

private:
    struct TArmed {
        TCondition Condition;
        std::int64_t HeldSinceMs = -1;
        bool Fired = false;
    };
    std::vector<TTimedFault> FTimed;
    std::size_t FNextTimed = 0;
    std::vector<TArmed> FConditions;
    std::size_t FConditionsLeft = 0;
    std::vector<const TFaultAction*> FDue;
};

#pragma once
// Text numbers of what a results file holds: its title and column headings,
// and the operator messages of the desk, which its message list copies and
// which the plot tool reads back as marks. The desk writes the messages.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_RESULTS_TEXTS(X)                                                                 \
    X(TextResultsTitle, 131)        /* the identifier follows */                                 \
    X(TextResultsColumnsStart, 132) /* 132 and 133 make the line of column headings */          \
    X(TextResultsColumnsEnd, 133)                                                                \
    X(TextResultsMessages, 134)     /* the line before the copy of the messages */              \
    X(TextInletSet, 103)            /* the new inlet temperature follows */                      \
    X(TextScramByHand, 104)         /* the SCRAM reasons, in the order of the trip reasons */    \
    X(TextScramPeriod, 105)                                                                      \
    X(TextScramCoolant, 106)                                                                     \
    X(TextScramOverload, 107)                                                                    \
    X(TextSourceMovingIn, 108)                                                                   \
    X(TextSourceIsIn, 109)                                                                       \
    X(TextSourceMovingOut, 110)                                                                  \
    X(TextSourceIsOut, 111)                                                                      \
    X(TextRangeAutomatic, 112)      /* also the range mode field's caption */                   \
    X(TextRangeManual, 114)         /* also the range mode field's caption */                   \
    X(TextRangeChanged, 116)        /* " E" and the new exponent follow */                       \
    X(TextScramReset, 117)                                                                       \
    X(TextAutoControlOn, 119)                                                                    \
    X(TextAutoControlOff, 120)                                                                   \
    X(TextSafetyRod, 124)           /* rod names: "1 ", "2 " or a blank and the state follow */ \
    X(TextManualRod, 125)                                                                        \
    X(TextAutomaticRod, 126)                                                                     \
    X(TextRodMovingUp, 121)         /* rod states */                                             \
    X(TextRodMovingDown, 123)                                                                    \
    X(TextRodOut, 122)              /* fully out; also the lamp's label */                       \
    X(TextRodIn, 137)               /* fully in; also the lamp's label */                        \
    X(TextPumpOn, 128)                                                                           \
    X(TextPumpOff, 130)                                                                          \
    X(TextFaultSteadyStart, 170)    /* faults of the reactor model, told once as they begin */   \
    X(TextFaultStep, 171)                                                                        \
    X(TextFaultAccuracy, 172)
// clang-format on

REACTOR_RESULTS_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int ResultsTextNumbers[] = {REACTOR_RESULTS_TEXTS(REACTOR_TEXT_NUMBER)};

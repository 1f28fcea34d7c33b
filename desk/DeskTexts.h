#pragma once
// Text numbers of the desk window's captions, menu and closing question, and
// the mark of the student's note. Its
// operator messages are in results/ResultsTexts.h (a results file copies them
// and the plot tool reads them back); the help item's in dialogs/DialogTexts.h,
// the trends item's in trends/TrendTexts.h.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_DESK_TEXTS(X)                                                                     \
    X(TextDeskTitle, 3)            /* four blanks and the operator's identifier follow */        \
    X(TextExit, 5)                                                                                \
    X(TextClosingCaption, 6)                                                                      \
    X(TextClosingQuestion, 100)                                                                   \
    X(TextResetButton, 21)                                                                        \
    X(TextPumpStop, 40)            /* the pump switch offers the other state */                   \
    X(TextPumpStart, 41)                                                                          \
    X(TextPeriodMeter, 101)                                                                       \
    X(TextPowerMeter, 102)                                                                        \
    X(TextManualButton, 113)       /* the range mode button */                                    \
    X(TextAuto, 115)               /* the range mode and AUTO buttons, the regulating rod */      \
    X(TextMan, 118)                /* the AUTO button and the regulating rod under control */     \
    X(TextRangeUp, 135)                                                                           \
    X(TextRangeDown, 136)                                                                         \
    X(TextPumpRunning, 127)        /* the pump lamp */                                            \
    X(TextPumpStopped, 129)                                                                       \
    X(TextSafetyRodsHeading, 150)                                                                 \
    X(TextControlRodsHeading, 151)                                                                \
    X(TextSourceHeading, 152)                                                                     \
    X(TextSourceOutButton, 153)                                                                   \
    X(TextSetPointHeading, 154)                                                                   \
    X(TextInletLabel, 155)                                                                        \
    X(TextScramHeading, 156)                                                                      \
    X(TextMessagesHeading, 157)                                                                   \
    X(TextSourceInButton, 158)                                                                    \
    X(TextTemperaturesHeading, 159)                                                               \
    X(TextFuelLabel, 160)                                                                         \
    X(TextCladdingLabel, 161)                                                                     \
    X(TextCoolantLabel, 162)                                                                      \
    X(TextPumpLabelTop, 163)       /* "Coolant" over "pump" above the lamp */                     \
    X(TextPumpLabelBottom, 164)                                                                   \
    X(TextNoteMark, 575)           /* before the student's note in the message list */            \
    X(TextNotePlaceholder, 576)    /* the empty note field under the message list */
// clang-format on

REACTOR_DESK_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int DeskTextNumbers[] = {REACTOR_DESK_TEXTS(REACTOR_TEXT_NUMBER)};

#pragma once
// Text numbers of what a screen reader is told of the desk: the names of
// controls and read-outs that have no caption of their own (or share one),
// and the words of a lamp's state.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_ACCESS_TEXTS(X)                                                                   \
    X(AccSafetyRod1, 900)                                                                         \
    X(AccSafetyRod2, 901)                                                                         \
    X(AccManualRod, 902)                                                                          \
    X(AccAutoRod, 903)                                                                            \
    X(AccRodPosition, 904)          /* %1 the rod's name */                                       \
    X(AccSourceIn, 905)                                                                           \
    X(AccSourceOut, 906)                                                                          \
    X(AccRangeDown, 907)                                                                          \
    X(AccRangeUp, 908)                                                                            \
    X(AccRangeMode, 909)                                                                          \
    X(AccSourceInLamp, 910)                                                                       \
    X(AccSourceOutLamp, 911)                                                                      \
    X(AccScramLamp, 912)                                                                          \
    X(AccPumpLamp, 913)                                                                           \
    X(AccLit, 914)                                                                                \
    X(AccDark, 915)                                                                               \
    X(AccSetPointArrows, 916)                                                                     \
    X(AccInletArrows, 917)                                                                        \
    X(AccReactivity, 918)                                                                         \
    X(AccRodPositionTip, 919)                                                                     \
    X(AccPump, 920)                                                                               \
    X(AccRangeModeButton, 921)                                                                    \
    X(AccAutoControl, 922)
// clang-format on

REACTOR_ACCESS_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int AccessTextNumbers[] = {REACTOR_ACCESS_TEXTS(REACTOR_TEXT_NUMBER)};

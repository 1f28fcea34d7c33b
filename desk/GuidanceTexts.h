#pragma once
// Text numbers of the desk's guidance: the status line (what blocks the next
// step, the warnings before a trip), the warning marks of the trends, and the
// tooltips of the controls and read-outs with the reasons of a lock. The
// trends' texts of this range (the warning mark, the power axis) are in
// trends/TrendTexts.h.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_GUIDANCE_TEXTS(X)                                                                \
    /* The status line: what holds the operator's next step */                                    \
    X(TextBlockSourceNotIn, 450)                                                                  \
    X(TextBlockBV1Waits, 451)                                                                     \
    X(TextBlockBV2Waits, 452)                                                                     \
    X(TextBlockSafetyRodsNotOut, 453)                                                             \
    X(TextBlockTripped, 454)                                                                      \
    X(TextBlockResetWaits, 455)                                                                   \
    X(TextStatusDeskTime, 456)      /* the time read-out's tooltip */                             \
    /* Warnings before a trip, in the status line and as marks of the trends */                   \
    X(TextWarnPeriod, 460)                                                                        \
    X(TextWarnNeedle, 461)                                                                        \
    X(TextWarnCoolant, 462)                                                                       \
    /* Tooltips: what a control or read-out does */                                               \
    X(TipSafetyRod, 470)                                                                          \
    X(TipManualRod, 471)                                                                          \
    X(TipAutoRod, 472)                                                                            \
    X(TipSourceIn, 473)                                                                           \
    X(TipSourceOut, 474)                                                                          \
    X(TipSourceInLamp, 475)                                                                       \
    X(TipSourceOutLamp, 476)                                                                      \
    X(TipPeriodMeter, 477)                                                                        \
    X(TipPowerMeter, 478)                                                                         \
    X(TipRangeDown, 479)                                                                          \
    X(TipRangeUp, 480)                                                                            \
    X(TipRangeMode, 481)                                                                          \
    X(TipRangeModeButton, 482)                                                                    \
    X(TipScram, 483)                                                                              \
    X(TipScramLamp, 484)                                                                          \
    X(TipReset, 485)                                                                              \
    X(TipAuto, 486)                                                                               \
    X(TipSetPoint, 487)                                                                           \
    X(TipSetPointArrows, 488)                                                                     \
    X(TipMessages, 489)                                                                           \
    X(TipNote, 577)                                                                               \
    X(TipFuel, 490)                                                                               \
    X(TipCoolant, 491)                                                                            \
    X(TipInlet, 492)                                                                              \
    X(TipPump, 493)                                                                               \
    X(TipPumpLamp, 494)                                                                           \
    /* Tooltips: why a control is locked */                                                       \
    X(LockSourceNotIn, 500)                                                                       \
    X(LockOtherSafetyRod, 501)                                                                    \
    X(LockSafetyRodsNotOut, 502)                                                                  \
    X(LockTripped, 503)                                                                           \
    X(LockNotTripped, 504)                                                                        \
    X(LockAutoOff, 505)
// clang-format on

REACTOR_GUIDANCE_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int GuidanceTextNumbers[] = {REACTOR_GUIDANCE_TEXTS(REACTOR_TEXT_NUMBER)};

#pragma once
// Text numbers of desk time: the Time menu, the lines of freeze, rates and
// backtrack, the frozen desk's banner and explanation, the backtrack dialog.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_DESK_TIME_TEXTS(X)                                                                \
    X(TextTimeMenu, 550)                                                                          \
    X(TextFreezeItem, 551)        /* the menu item while the desk runs */                        \
    X(TextRunItem, 552)           /* the menu item while it is frozen */                         \
    X(TextBacktrackItem, 553)                                                                     \
    X(TextTimeRateLine, 554)      /* the rate follows: "Time: 10×" */                             \
    X(TextFrozenLine, 555)                                                                        \
    X(TextRunningLine, 556)                                                                       \
    X(TextFrozenBanner, 557)                                                                      \
    X(TextFrozenIgnored, 558)     /* the status line for a command while frozen */               \
    X(TextTakenBack, 559)         /* %1 the time left, %2 the moment gone back to */             \
    X(TextBacktrackCaption, 560)                                                                  \
    X(TextBacktrackChoose, 561)                                                                   \
    X(TextBacktrackNone, 562)                                                                     \
    X(TextBacktrackGo, 563)                                                                       \
    X(TextBacktrackWaits, 564)    /* the status line while a command waits */                    \
    X(TextRealTime, 565)          /* after "1×" in the menu */
// clang-format on

REACTOR_DESK_TIME_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int DeskTimeTextNumbers[] = {REACTOR_DESK_TIME_TEXTS(REACTOR_TEXT_NUMBER)};

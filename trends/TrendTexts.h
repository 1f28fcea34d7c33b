#pragma once
// Text numbers of the trend window and its plots, in the language files.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_TREND_TEXTS(X)                                                                  \
    X(TextTrendMenu, 300)           /* the desk's menu item that opens the window */            \
    X(TextTrendTitle, 301)          /* the window's title */                                    \
    X(TextTrendPowerAxis, 302)                                                                  \
    X(TextTrendPeriodAxis, 303)                                                                 \
    X(TextTrendReactivityAxis, 304)                                                             \
    X(TextTrendTemperatureAxis, 305)                                                            \
    X(TextTrendTimeAxis, 306)                                                                   \
    X(TextTrendPowerLine, 307)      /* legend entries 307..314, in the order of TTrendChannel */ \
    X(TextTrendPeriodLine, 308)                                                                 \
    X(TextTrendRbesLine, 309)                                                                   \
    X(TextTrendRhoTotalLine, 310)                                                               \
    X(TextTrendFuelLine, 311)                                                                   \
    X(TextTrendCladdingLine, 312)                                                               \
    X(TextTrendCoolantLine, 313)                                                                \
    X(TextTrendInletLine, 314)                                                                  \
    X(TextTrendTripLimit, 315)                                                                  \
    X(TextTrendPresent, 316)                                                                    \
    X(TextTrendWholeRun, 317)                                                                   \
    X(TextTrendOpen, 318)                                                                       \
    X(TextTrendLive, 319)                                                                       \
    X(TextTrendFileShown, 320)      /* the file's name follows */                               \
    X(TextTrendFileRefused, 321)                                                                \
    X(TextTrendFileFilter, 322)     /* " (*.txt)" follows */                                    \
    X(TextTrendNoPeriod, 323)                                                                   \
    X(TextTrendHint, 324)                                                                       \
    X(TextTrendTripMark, 325)       /* legend entries of the marks 325..328 */                  \
    X(TextTrendResetMark, 326)                                                                  \
    X(TextTrendCommandMark, 327)                                                                \
    X(TextTrendOtherMark, 328)                                                                  \
    X(TextTrendFromStartAxis, 329)  /* results-plot --from-start: from each run's start */        \
    X(TextTrendWarningMark, 463)    /* legend entry of the marks of a warning before a trip */   \
    X(TextTrendFixedPowerAxis, 510) /* the button of the power axis's fixed range */             \
    X(TipTrendFixedPowerAxis, 511)
// clang-format on

REACTOR_TREND_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int TrendTextNumbers[] = {REACTOR_TREND_TEXTS(REACTOR_TEXT_NUMBER)};

// The legend entries of the channels and of the marks are looked up by their
// first number and the channel's or mark kind's index.
inline constexpr int TextTrendFirstLine = TextTrendPowerLine;
inline constexpr int TextTrendFirstMark = TextTrendTripMark;
static_assert(TextTrendInletLine == TextTrendFirstLine + 7 && TextTrendOtherMark == TextTrendFirstMark + 3);

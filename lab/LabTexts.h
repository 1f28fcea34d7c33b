#pragma once
// Text numbers of the lab: the reactivity meter, the marked fit in the trend
// window, the Lab window with its readings, and the lab report.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_LAB_TEXTS(X)                                                                     \
    X(TextLabMeterLine, 650)        /* the meter's line in the trend window's legend */         \
    X(TextLabMenu, 651)             /* the desk's menu of the lab */                             \
    X(TextLabMeterMenu, 652)                                                                     \
    X(TextLabReadingsMenu, 653)                                                                  \
    X(TextLabMeterTitle, 654)                                                                    \
    X(TextLabSource, 655)           /* the meter's source term, W/s */                           \
    X(TextLabEstimate, 656)         /* starts collecting for the source estimate */              \
    X(TextLabUseEstimate, 657)                                                                   \
    X(TextLabNoReading, 658)        /* the meter while the power is 0 */                         \
    X(TextLabEstimating, 659)       /* the number of samples follows */                          \
    X(TextLabMarkFit, 660)          /* the trend window's button: a drag marks the fit */        \
    X(TextLabFitHeading, 661)       /* the times of the window follow */                         \
    X(TextLabDoubling, 662)                                                                      \
    X(TextLabPeriod, 663)                                                                        \
    X(TextLabInhour, 664)                                                                        \
    X(TextLabStable, 665)                                                                        \
    X(TextLabNotStable, 666)                                                                     \
    X(TextLabTitle, 667)            /* the Lab window */                                         \
    X(TextLabTakeReading, 668)                                                                   \
    X(TextLabAverage, 669)          /* the seconds the reading's power is averaged over */       \
    X(TextLabNote, 670)                                                                          \
    X(TextLabTimeColumn, 671)                                                                    \
    X(TextLabPowerColumn, 672)                                                                   \
    X(TextLabPeriodColumn, 673)                                                                  \
    X(TextLabRhoColumn, 674)                                                                     \
    X(TextLabNoteColumn, 675)                                                                    \
    X(TextLabInverseM, 676)         /* the 1/M plot's value axis */                              \
    X(TextLabRodPosition, 677)      /* its position axis; the rod's name follows */              \
    X(TextLabCriticalThree, 678)    /* the extrapolated position follows */                      \
    X(TextLabCriticalTwo, 679)                                                                   \
    X(TextLabFitHint, 680)          /* the trend window's hint while marking */                  \
    X(TextLabNoFit, 681)                                                                         \
    X(TextLabNoCritical, 682)       /* no extrapolation yet */                                   \
    X(TextLabEstimateFailed, 683)                                                                \
    X(TextLabTooEarly, 880)         /* the seconds since the rods moved, the wait needed */     \
    X(TextLabDropMenu, 881)         /* the Lab menu's drop of a safety rod */                    \
    X(TextLabDropTitle, 882)        /* its dialog */                                             \
    X(TextLabDropRod, 883)                                                                       \
    X(TextLabDropped, 884)          /* the message line; the rod's name follows */               \
    X(TextLabReplaceFile, 897)      /* before a lab file left by an earlier run is replaced */   \
    X(TextLabFileExists, 898)       /* its caption */                                            \
    X(TextLabSafetyRod1, 895)       /* the safety rods' names */                                 \
    X(TextLabSafetyRod2, 896)
// clang-format on

REACTOR_LAB_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int LabTextNumbers[] = {REACTOR_LAB_TEXTS(REACTOR_TEXT_NUMBER)};

#pragma once
// Text numbers of the class link: the desk's lines about its class and the
// teacher's station.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_CLASS_TEXTS(X)                                                                    \
    X(TextClassTeacher, 750)          /* before a teacher's text message */                       \
    X(TextClassHandedIn, 751)         /* the file's name follows */                               \
    X(TextClassOpenRoom, 752)                                                                     \
    X(TextClassJoined, 753)           /* the class's name follows */                              \
    X(TextClassLost, 754)                                                                         \
    X(TextClassBack, 755)                                                                         \
    X(TextClassFrozen, 756)                                                                       \
    X(TextClassRunning, 757)                                                                      \
    X(TextClassRate, 758)             /* the rate follows */                                      \
    X(TextClassMessageCaption, 759)                                                               \
    X(TextClassRefused, 760)          /* the broker's reason follows */                           \
    X(TextStationTitle, 770)          /* the class's name follows */                              \
    X(TextStationSortBy, 771)                                                                     \
    X(TextStationSortName, 772)                                                                   \
    X(TextStationSortPower, 773)                                                                  \
    X(TextStationSortTripped, 774)                                                                \
    X(TextStationShow, 775)                                                                       \
    X(TextStationShowAll, 776)                                                                    \
    X(TextStationShowTripped, 777)                                                                \
    X(TextStationShowLost, 778)                                                                   \
    X(TextStationFreeze, 779)                                                                     \
    X(TextStationRun, 780)                                                                        \
    X(TextStationRate, 781)                                                                       \
    X(TextStationState, 782)                                                                      \
    X(TextStationLesson, 783)                                                                     \
    X(TextStationFault, 784)                                                                      \
    X(TextStationClear, 785)                                                                      \
    X(TextStationText, 786)                                                                       \
    X(TextStationHandIn, 787)                                                                     \
    X(TextStationToSelected, 788)                                                                 \
    X(TextStationToAll, 789)                                                                      \
    X(TextStationLog, 790)                                                                        \
    X(TextStationOpenRoom, 791)                                                                   \
    X(TextStationLostTile, 792)                                                                   \
    X(TextStationTripTile, 793)                                                                   \
    X(TextStationAutoTile, 794)                                                                   \
    X(TextStationPeriodTile, 795)     /* the period follows */                                    \
    X(TextStationNoPeriod, 796)                                                                   \
    X(TextStationSent, 797)           /* what was sent follows */                                 \
    X(TextStationAnswered, 798)       /* the desk and its answer follow */                        \
    X(TextStationHandedIn, 799)       /* the desk and the file follow */                          \
    X(TextStationConnected, 800)                                                                  \
    X(TextStationDisconnected, 801)                                                               \
    X(TextStationPlot, 802)                                                                       \
    X(TextStationReport, 803)                                                                     \
    X(TextStationMessages, 804)       /* the desk's message list window */                        \
    X(TextStationDone, 805)                                                                       \
    X(TextStationRefusedAnswer, 806)  /* the reason follows */                                    \
    X(TextStationValuePrompt, 807)                                                                \
    X(TextStationDesks, 808)          /* the count follows */                                     \
    X(TextStationOfflineTile, 809)                                                                \
    X(TextStationFloodTile, 810)      /* a seat that floods the station */                        \
    X(TextStationTripsTile, 811)      /* the count follows */                                     \
    X(TextStationFaultsTile, 812)     /* the malfunctions that hold follow */                     \
    X(TextStationSinceTile, 813)      /* the time since the desk's last line follows */           \
    X(TextStationNoOffer, 814)                                                                    \
    X(TextStationScoreTile, 965)      /* the score in per cent follows */                         \
    X(TextStationOpenTile, 966)       /* the open criteria follow */
// clang-format on

REACTOR_CLASS_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int ClassTextNumbers[] = {REACTOR_CLASS_TEXTS(REACTOR_TEXT_NUMBER)};

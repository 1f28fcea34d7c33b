#pragma once
// Text numbers of lessons and malfunctions: the menu items, the instructor
// window and its lines, the fault names and the reset refused by a stuck rod.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_LESSON_TEXTS(X)                                                                   \
    X(TextOpenLesson, 580)          /* the menu item */                                          \
    X(TextInstructorTitle, 581)     /* the instructor window's caption */                        \
    X(TextInstructorPrefix, 582)    /* starts every instructor line */                           \
    X(TextResetRefused, 583)        /* the reset with a rod stuck out */                         \
    X(TextFaultBegins, 584)         /* ": " and the fault's name follow */                       \
    X(TextFaultEnds, 585)                                                                        \
    X(TextFirstAction, 586)         /* the seconds, then ": " and the fault's name follow */     \
    X(TextLessonRefused, 587)       /* the box's caption; the file and the reason follow */     \
    X(TextLessonDialog, 588)        /* the file dialog's caption */                              \
    X(TextLessonFiles, 589)         /* the file dialog's filter name */                          \
    X(TextRodStuck, 590)            /* fault names: the rod's name follows */                    \
    X(TextRodDrop, 591)                                                                          \
    X(TextRodRunOn, 592)                                                                         \
    X(TextPumpTrip, 593)                                                                         \
    X(TextInletDrift, 594)          /* the rate in degC per minute follows */                    \
    X(TextSourceStuck, 595)                                                                      \
    X(TextReactivityStep, 596)      /* the step in $ follows */                                  \
    X(TextPowerMeterStuck, 597)                                                                  \
    X(TextPowerMeterZero, 598)                                                                   \
    X(TextPeriodMeterStuck, 599)                                                                 \
    X(TextPeriodMeterZero, 600)                                                                  \
    X(TextFlowLoss, 601)                                                                         \
    X(TextSpringFault, 602)         /* the instructor window's buttons */                        \
    X(TextClearFault, 603)                                                                       \
    X(TextInstructorLines, 604)     /* the heading of the instructor's lines */                  \
    X(TextLessonStarted, 605)       /* the lesson's file name follows */                         \
    X(TextFaultLabel, 606)                                                                       \
    X(TextRodLabel, 607)                                                                         \
    X(TextValueLabel, 608)                                                                       \
    X(TextFaultsActive, 609)        /* the heading of the faults that hold */                    \
    X(TextFaultSeconds, 610)        /* "s" after the response time */
// clang-format on

REACTOR_LESSON_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int LessonTextNumbers[] = {REACTOR_LESSON_TEXTS(REACTOR_TEXT_NUMBER)};

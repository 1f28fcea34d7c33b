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
    X(TextFaultSeconds, 610)        /* "s" after the response time */                           \
    X(TextSampleBound, 874)         /* a step refused: %1 the sum it makes, %2 the bound ($) */  \
    REACTOR_LESSON_REASON_TEXTS(X)

// Why a lesson file is refused, for the lesson's own lines (the reasons of
// the script lines are desk-run's, in English); TTextReason names them, and
// some of the state file's reasons (lessons/StateTexts.h) too.
#define REACTOR_LESSON_REASON_TEXTS(X)                                                            \
    X(TextReasonLine, 611)          /* %1 the line, %2 the reason */                             \
    X(TextReasonLessonState, 612)   /* %1 the state file, %2 why it is refused */                \
    X(TextReasonExpected, 613)      /* %1 the form expected, in the lesson's own words */        \
    X(TextReasonNotTime, 614)       /* %1 the word */                                            \
    X(TextReasonValueRange, 615)    /* %1 the form, %2..%3 the bounds, %4 the unit */            \
    X(TextReasonDropNoClear, 616)                                                                 \
    X(TextReasonStepNoClear, 617)                                                                 \
    X(TextReasonGoesBack, 618)      /* %1 the time, %2 the line of the later time */             \
    X(TextReasonTerms, 619)         /* %1 the most terms */                                      \
    X(TextReasonRunTooLong, 648)    /* %1 the days a run may last */                             \
    X(TextReasonNotOneOf, 649)      /* %1 the word, %2 the words allowed */                     \
    X(TextReasonStepsSum, 873)      /* %1 the sum the steps may reach, %2 the bound ($) */
// clang-format on

REACTOR_LESSON_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int LessonTextNumbers[] = {REACTOR_LESSON_TEXTS(REACTOR_TEXT_NUMBER)};
inline constexpr int LessonReasonTextNumbers[] = {REACTOR_LESSON_REASON_TEXTS(REACTOR_TEXT_NUMBER)};

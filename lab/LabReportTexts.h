#pragma once
// Text numbers of lab-report: the report's headings, table columns, plot
// labels and sentences. "%1", "%2"... stand for what the report fills in.
// The CSV's column names are a data format and stay as they are.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_LAB_REPORT_TEXTS(X)                                                                       \
    X(TextReportTitle, 684)           /* the results file's identifier follows */                        \
    X(TextReportResults, 685)         /* file name, number of records */                                 \
    X(TextReportResultsSpan, 686)     /* file name, number of records, first and last time */            \
    X(TextReportDataLab, 687)         /* data set, generation time; with a lab file */                   \
    X(TextReportDataNoLab, 688)       /* the same without one */                                         \
    X(TextReportPowerTitle, 689)                                                                          \
    X(TextReportTimeAxis, 690)                                                                            \
    X(TextReportPowerAxis, 691)                                                                           \
    X(TextReportStableHeading, 692)                                                                       \
    X(TextReportNoStretch, 693)                                                                           \
    X(TextReportStart, 694)                                                                               \
    X(TextReportEnd, 695)                                                                                 \
    X(TextReportSamples, 696)                                                                             \
    X(TextReportDoubling, 697)                                                                            \
    X(TextReportPeriod, 698)                                                                              \
    X(TextReportRhoInhour, 699)                                                                           \
    X(TextReportRhoTrue, 700)                                                                             \
    X(TextReportDifference, 701)                                                                          \
    X(TextReportApproachHeading, 702)                                                                     \
    X(TextReportApproachTitle, 703)   /* the rod's name follows */                                       \
    X(TextReportApproachAxis, 704)    /* the rod's name */                                               \
    X(TextReportPosition, 705)                                                                            \
    X(TextReportCriticalTwo, 706)                                                                         \
    X(TextReportCriticalThree, 707)                                                                       \
    X(TextReportCalibrationHeading, 708) /* the rod's name */                                            \
    X(TextReportFrom, 709)                                                                                \
    X(TextReportTo, 710)                                                                                  \
    X(TextReportRho, 711)                                                                                 \
    X(TextReportIntegralTotal, 712)   /* the measured integral worth */                                  \
    X(TextReportDifferentialTitle, 713) /* the rod's name */                                             \
    X(TextReportWorthAxis, 714)       /* the rod's name */                                               \
    X(TextReportPerStep, 715)                                                                             \
    X(TextReportIntegralTitle, 716)   /* the rod's name */                                               \
    X(TextReportIntegralTrue, 717)    /* the true worth, measured - true */                              \
    X(TextReportTemperatureHeading, 718)                                                                  \
    X(TextReportInlet, 719)                                                                               \
    X(TextReportFuel, 720)                                                                                \
    X(TextReportCoolant, 721)                                                                             \
    X(TextReportAutoWorth, 722)                                                                           \
    X(TextReportBefore, 723)                                                                              \
    X(TextReportAfter, 724)                                                                               \
    X(TextReportCoefficient, 725)     /* the coefficient, $ per degree */                                \
    X(TextReportSummaryHeading, 726)                                                                      \
    X(TextReportFile, 727)                                                                                \
    X(TextReportIdentifier, 728)                                                                          \
    X(TextReportStretches, 729)                                                                           \
    X(TextReportDropHeading, 885)     /* the rod's name */                                               \
    X(TextReportDropAt, 886)          /* rod, time, position, power, steady seconds */                   \
    X(TextReportDropSourceIn, 887)                                                                        \
    X(TextReportDropNotSteady, 888)                                                                       \
    X(TextReportDropIntegral, 889)    /* seconds, integral, tail, period, worth, difference, % */        \
    X(TextReportDropTooShort, 890)    /* the seconds recorded after the drop */                          \
    X(TextReportDropPrompt, 891)      /* power, worth, difference, %, worth read at the drop's end */    \
    X(TextReportDropTrue, 892)        /* position, true worth, the model's fall */                       \
    X(TextReportDropWhy, 893)         /* the error of the worth read at the drop's end, % */             \
    X(TextReportDropPlot, 894)        /* the rod's name */
// clang-format on

REACTOR_LAB_REPORT_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int LabReportTextNumbers[] = {REACTOR_LAB_REPORT_TEXTS(REACTOR_TEXT_NUMBER)};

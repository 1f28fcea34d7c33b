#pragma once
// Text numbers of a lesson's assessment: its file's words, the criteria's
// panel, the status line's warning and what a lesson forbids.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_ASSESSMENT_TEXTS(X)                                                               \
    X(TextAssessmentTitle, 950)      /* the file's first line; ": " and the lesson follow */     \
    X(TextAssessmentScore, 951)      /* ": " and the per cent follow */                          \
    X(TextCriterionMet, 952)                                                                     \
    X(TextCriterionFailed, 953)                                                                  \
    X(TextCriterionOpen, 954)                                                                    \
    X(TextCriterionNotApplicable, 955)                                                           \
    X(TextCriterionResponse, 956)    /* the seconds follow */                                    \
    X(TextAssessmentBacktracks, 957) /* ": " and their count and times follow */                 \
    X(TextAssessmentStates, 958)     /* ": " and their count follows */                          \
    X(TextCriterionNears, 959)       /* %1 the criterion's text */                               \
    X(TextForbidsBacktrack, 960)                                                                 \
    X(TextForbidsState, 961)                                                                     \
    X(TextCriteriaCaption, 962)      /* the panel's caption */                                   \
    X(TextCriterionTimeLeft, 963)    /* %1 the seconds left */                                   \
    X(TextCriterionHidden, 964)      /* a hidden criterion's text until the run ends */
// clang-format on

REACTOR_ASSESSMENT_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int AssessmentTextNumbers[] = {REACTOR_ASSESSMENT_TEXTS(REACTOR_TEXT_NUMBER)};

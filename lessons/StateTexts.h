#pragma once
// Text numbers of state files at the desk: the Time menu's items, their
// dialogs, the lines and the refusals. The reasons of a refusal are the texts
// that a TTextReason of the state file's reader names (Qt-free: the reader
// names them too); lessons tell some of them as well, so they live with the
// lessons, below the desk.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_STATE_TEXTS(X)                                                                    \
    X(TextSaveStateItem, 620)                                                                     \
    X(TextOpenStateItem, 621)                                                                     \
    X(TextStateFilter, 622)       /* the file dialogs' filter */                                 \
    X(TextStateRefused, 623)      /* %1 the file, %2 its line, %3 the reason */                  \
    X(TextOpenStateCaption, 624)                                                                  \
    X(TextStateNotSaved, 625)     /* %1 the file, %2 the reason */                               \
    X(TextSaveStateCaption, 626)                                                                  \
    X(TextRunFromState, 627)      /* the line of a run started from %1 */                        \
    X(TextStateSaved, 628)        /* the line of a state saved to %1 */                          \
    X(TextStateUnreadable, 629)   /* %1 the file, %2 the reason */                               \
    X(TextNewRunQuestion, 566)    /* before a new run from a state or a lesson's state */        \
    X(TextStateReplace, 842)      /* %1 the file that exists */                                  \
    X(TextStateReadOnly, 843)     /* why not saved: the file's mode */                           \
    X(TextStateIsInput, 844)      /* why not saved: the desk reads it */                         \
    X(TextStateNotAFile, 845)     /* why not saved: a folder, FIFO or socket stands there */     \
    REACTOR_STATE_REASON_TEXTS(X)

// The reasons: %1 is the value's name unless told otherwise.
#define REACTOR_STATE_REASON_TEXTS(X)                                                             \
    X(TextReasonEmpty, 630)                                                                       \
    X(TextReasonNulByte, 631)                                                                     \
    X(TextReasonNotStateFile, 632) /* %1 the first line's format */                              \
    X(TextReasonBadVersion, 633)   /* %1 the version as written */                               \
    X(TextReasonNewerVersion, 634) /* %1 the file's version, %2 the one this desk reads */       \
    X(TextReasonNotNameValue, 635)                                                                \
    X(TextReasonUnknownName, 636)                                                                 \
    X(TextReasonGivenTwice, 637)   /* %2 the line where it was first given */                    \
    X(TextReasonTruncated, 638)    /* %1 the first value missing */                              \
    X(TextReasonNotYesNo, 639)     /* %2 the value as written */                                 \
    X(TextReasonNotText, 640)      /* not in double quotes, or a quote or backslash unescaped */ \
    X(TextReasonNotClock, 641)                                                                    \
    X(TextReasonNotNumber, 642)    /* %1 the name, or the word in quotes */                      \
    X(TextReasonNotWhole, 643)                                                                    \
    X(TextReasonNotFinite, 644)                                                                   \
    X(TextReasonBetween, 645)      /* %2 and %3 the bounds */                                    \
    X(TextReasonAtLeast, 646)      /* %2 the bound */                                            \
    X(TextReasonAtMost, 647)       /* %2 the bound */                                            \
    X(TextReasonTrialModel, 870)   /* the state's trial minute: %1 the seconds into it */        \
    X(TextReasonTrialPower, 871)   /* %1 the seconds, %2 the power passed (W) */                  \
    X(TextReasonTrialHeat, 872)    /* %1 the seconds, %2 the temperature, %3..%4 the bounds */
// clang-format on

REACTOR_STATE_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int StateTextNumbers[] = {REACTOR_STATE_TEXTS(REACTOR_TEXT_NUMBER)};
inline constexpr int StateReasonTextNumbers[] = {REACTOR_STATE_REASON_TEXTS(REACTOR_TEXT_NUMBER)};

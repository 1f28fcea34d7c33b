#pragma once
// Text numbers of state files at the desk: the Time menu's items, their
// dialogs, the lines and the refusals.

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
    X(TextStateUnreadable, 629)   /* %1 the file, %2 the reason */
// clang-format on

REACTOR_STATE_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int StateTextNumbers[] = {REACTOR_STATE_TEXTS(REACTOR_TEXT_NUMBER)};

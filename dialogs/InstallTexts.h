#pragma once
// Text numbers of the installed program, in the language files (730..749).

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_INSTALL_TEXTS(X)                                                              \
    X(TextResultsGoTo, 730)   /* an installed desk's line naming its results file; the path follows */ \
    X(TextProgramName, 731)   /* with its version, follows the help window's caption */
// clang-format on

REACTOR_INSTALL_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int InstallTextNumbers[] = {REACTOR_INSTALL_TEXTS(REACTOR_TEXT_NUMBER)};

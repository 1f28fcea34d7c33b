#pragma once
// Text numbers of how a desk's link to its class stands: its encryption and
// its seat.

#include "platform/TextNumbers.h"

// clang-format off
#define REACTOR_CLASS_LINK_TEXTS(X)                                                               \
    X(TextClassPlainTcp, 840)         /* a class.ini without CaFile */                            \
    X(TextClassSeatTaken, 841)        /* the seat's name follows */
// clang-format on

REACTOR_CLASS_LINK_TEXTS(REACTOR_TEXT_NAME)
inline constexpr int ClassLinkTextNumbers[] = {REACTOR_CLASS_LINK_TEXTS(REACTOR_TEXT_NUMBER)};

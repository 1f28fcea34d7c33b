#pragma once
// The texts of the chosen language as the windows show them: text n of the
// catalogue, and a reason's text with its %1, %2, ... filled in.

#include "platform/TextReason.h"

#include <QString>

// Text n of the chosen language.
QString DeskText(int n);
// A reason's text in the chosen language, its %1, %2, ... filled in.
QString DeskReason(const TTextReason& why);

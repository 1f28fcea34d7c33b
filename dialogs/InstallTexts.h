#pragma once
// Text numbers of the installed program, in the language files (730..749).

// The message line of an installed desk that names its results file; the
// file's path follows after a blank.
inline constexpr int TextResultsGoTo = 730;
// The program's name, which with its version follows the help window's caption.
inline constexpr int TextProgramName = 731;

#pragma once
// Text numbers of the trend window and its plots, in the language files.

inline constexpr int TextTrendMenu = 300;  // the desk's menu item that opens the window
inline constexpr int TextTrendTitle = 301; // the window's title
inline constexpr int TextTrendPowerAxis = 302;
inline constexpr int TextTrendPeriodAxis = 303;
inline constexpr int TextTrendReactivityAxis = 304;
inline constexpr int TextTrendTemperatureAxis = 305;
inline constexpr int TextTrendTimeAxis = 306;
// Legend entries 307..314, one per channel in the order of TTrendChannel.
inline constexpr int TextTrendFirstLine = 307;
inline constexpr int TextTrendTripLimit = 315;
inline constexpr int TextTrendPresent = 316;
inline constexpr int TextTrendWholeRun = 317;
inline constexpr int TextTrendOpen = 318;
inline constexpr int TextTrendLive = 319;
inline constexpr int TextTrendFileShown = 320; // the file's name follows
inline constexpr int TextTrendFileRefused = 321;
inline constexpr int TextTrendFileFilter = 322; // " (*.txt)" follows
inline constexpr int TextTrendNoPeriod = 323;
inline constexpr int TextTrendHint = 324;
// Legend entries of the marks 325..328: trip, reset, command, other message.
inline constexpr int TextTrendFirstMark = 325;
// results-plot --from-start: the time axis counts from each run's start.
inline constexpr int TextTrendFromStartAxis = 329;

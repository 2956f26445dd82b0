#pragma once
#include <QtGlobal>

// The string-table entries that say what the search needs before it may send raw network frames.
// The capture driver is missing (only Windows has one to miss): install Npcap.
inline constexpr int NpcapMissingText = 858;
// The system refuses raw frames to this program: Npcap restricted to administrators on Windows, the
// raw-socket capability elsewhere.
#ifdef Q_OS_WIN
inline constexpr int RawFramesAdviceText = 858;
#else
inline constexpr int RawFramesAdviceText = 830;
#endif

#pragma once
// Figures of the communication settings window's layout, in pixels of the client area.
#include <QWidget>

namespace TFParGenLayout {

inline constexpr int ClientWidth = 312;
inline constexpr int GroupLeft = 8;
inline constexpr int GroupWidth = ClientWidth - 2 * GroupLeft;
inline constexpr int ProfinetTop = 70;
inline constexpr int CollapsedHeight = 26;
inline constexpr int GroupGap = 6;
inline constexpr int BelowGroup = 15;
inline constexpr int ButtonsBelowDali = 13;
inline constexpr int ClientBelowDali = 54;
inline constexpr int GlyphLeft = 280;
inline constexpr int GlyphTop = 10;
inline constexpr int FieldHeight = 21;
inline constexpr int CheckHeight = 17;

inline int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

}

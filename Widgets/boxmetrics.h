#pragma once

// Design sizes shared by the message box and the OK/Cancel question, which look alike.
namespace BoxMetrics {
constexpr int kWidth = 360;
constexpr int kHeight = 190;
constexpr int kTextFontPixels = 12;
constexpr int kButtonFontPixels = 13;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 30;
} // namespace BoxMetrics

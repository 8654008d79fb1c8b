#pragma once

namespace sky {
// Registers the UI widgets (Canvas, UiRect, TextLabel, UiImage, UiButton,
// UiSlider, ScrollView, TouchControl, RowLayout) with the scene loader.
// Safe to call twice.
void registerUiTypes();
}  // namespace sky

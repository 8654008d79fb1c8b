// Scene names the code opens, and the build-index rules of the roster.
#pragma once

namespace skyhop::scenes {

inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kSelectionMenu = "SelectionMenu";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kWinScene = "WinScene";
inline constexpr const char* kLoseScene = "LoseScene";

// Build index 0 is the boot scene; level n sits at build index n.
inline constexpr int kBootIndex = 0;
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 30;
// The scene after the last level (the next-level button of level 30 opens it).
inline constexpr int kAfterLastLevel = kLastLevel + 1;

constexpr bool isLevelIndex(int buildIndex) { return buildIndex >= kFirstLevel && buildIndex <= kLastLevel; }

}  // namespace skyhop::scenes

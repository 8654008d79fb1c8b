// Every key of the progress store. Keys are exact and case-sensitive.
#pragma once

namespace skyhop::keys {

inline constexpr const char* kLevels = "Levels";  // highest level reached (build index)
inline constexpr const char* kButton = "Button";  // level most recently started
inline constexpr const char* kNextLevel = "NextLevel";  // level most recently won
inline constexpr const char* kPlayerSelection = "PlayerSelection";  // chosen skin 0, 1, 2
inline constexpr const char* kPlayerHodie = "PlayerHodie";  // skin 1 owned (sic: the stored spelling)
inline constexpr const char* kPlayerPolice = "PlayerPolice";  // skin 2 owned
inline constexpr const char* kPrefCoin = "prefCoin";  // coin wallet
inline constexpr const char* kPrefMoney = "prefMoney";  // money wallet
inline constexpr const char* kEarnedCoin = "EarnedCoin";  // stars of the level, paid on a win
inline constexpr const char* kLosedEarnedCoin = "LosedEarnedCoin";  // stars of the level, offered after a loss
inline constexpr const char* kWinUnpaid = "WinUnpaid";  // 1: a won level's EarnedCoin waits to be paid
inline constexpr const char* kSound = "sound";  // 1 on, 0 off (a first start is silent)
inline constexpr const char* kRookieEnd = "RookieEnd";  // achievement rewards claimed
inline constexpr const char* kBeginnerEnd = "BeginnerEnd";
inline constexpr const char* kSemiPro = "SemiPro";
inline constexpr const char* kPro = "Pro";
inline constexpr const char* kExtreme = "Extreme";

inline constexpr const char* kAll[] = {kLevels,       kButton,    kNextLevel,   kPlayerSelection, kPlayerHodie,
                                       kPlayerPolice, kPrefCoin,  kPrefMoney,   kEarnedCoin,      kLosedEarnedCoin,
                                       kSound,        kRookieEnd, kBeginnerEnd, kSemiPro,         kPro,
                                       kExtreme,      kWinUnpaid};

}  // namespace skyhop::keys

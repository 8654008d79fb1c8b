// Object tags the code compares (exact, case-sensitive).
#pragma once

namespace skyhop::tags {

inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kStar = "Star";
inline constexpr const char* kWatch = "Watch";
inline constexpr const char* kFinish = "finish";

}  // namespace skyhop::tags

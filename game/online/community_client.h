// The community's shared levels on the game's server: the lists, a level's
// design, likes, reports and publishing. Every answer arrives between
// frames; with online off each call answers at once with a reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skyhop::online::community {

struct SharedLevel {
  std::string id, name, author, theme;
  std::string authorId;  // the author's player id: Unpublish is theirs alone
  std::int32_t botMs = 0;
  std::int32_t bestMs = 0;  // 0 while nobody has a verified time
  long long plays = 0, likes = 0;
};

// The lists a page can show, in its tabs' order.
inline constexpr const char* kSorts[] = {"new", "top", "plays"};

// The key a shared level's runs and board are kept under.
std::string levelKey(const std::string& id);

using ListDone = std::function<void(std::vector<SharedLevel> levels, bool more, std::string why)>;
void list(const std::string& sort, int page, ListDone done);

// The level's export document (the design with the server's proof).
void fetchDesign(const std::string& id, std::function<void(std::string document, std::string why)> done);

void like(const std::string& id, std::function<void(long long likes, std::string why)> done);
void report(const std::string& id, const std::string& reason, std::function<void(std::string why)> done);
// Takes the player's own level off the server (the author alone may).
void unpublish(const std::string& id, std::function<void(std::string why)> done);

struct Published {
  std::string id;
  std::int32_t botMs = 0;
  int blocker = -1;  // the piece the server's bot could not pass
  std::string why;  // "" when the level is out there
};
void publish(const std::string& document, std::function<void(Published)> done);

}  // namespace skyhop::online::community

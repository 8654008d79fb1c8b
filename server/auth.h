// Bearer tokens: "<player id>.<secret>", 256 random bits of secret, of
// which the server keeps only a SHA-256.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyserver {

// Random bytes as lower-case hex (2 digits a byte).
std::string randomHex(std::size_t bytes);
std::string sha256Hex(std::string_view data);

struct NewToken {
  std::string token;  // handed to the player once
  std::string hash;  // stored
};
NewToken makeToken(const std::string& playerId);

struct TokenParts {
  std::string playerId;
  std::string secret;
};
// The parts of "Bearer <id>.<secret>"; nullopt for anything else.
std::optional<TokenParts> parseBearer(std::string_view header);
// Whether the secret hashes to the stored hash, in time that does not
// depend on where they differ.
bool secretMatches(const std::string& secret, const std::string& storedHash);

}  // namespace skyserver

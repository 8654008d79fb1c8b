/*
 * Issues bearer tokens and checks the ones that come back. makeToken joins a player id and a
 * random secret with a dot and returns the secret's hash beside it for storage. parseBearer takes
 * such a token apart again, and secretMatches hashes the presented secret and compares it with the
 * stored hash.
 */
#include "server/auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace skyserver {

namespace {
std::string hex(const unsigned char* p, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    s[2 * i] = digits[p[i] >> 4];
    s[2 * i + 1] = digits[p[i] & 15];
  }
  return s;
}
bool isHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return !s.empty();
}
}  // namespace

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> b(bytes);
  // Aborting here means a failed random source cannot lead to a token built from the zero-filled
  // buffer.
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::fputs("fatal: no random source for tokens\n", stderr);
    std::abort();
  }
  return hex(b.data(), b.size());
}

std::string sha256Hex(std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), out, &n, EVP_sha256(), nullptr);
  return hex(out, n);
}

NewToken makeToken(const std::string& playerId) {
  const std::string secret = randomHex(32);
  return {playerId + "." + secret, sha256Hex(secret)};
}

std::optional<TokenParts> parseBearer(std::string_view h) {
  constexpr std::string_view kBearer = "Bearer ";
  if (h.substr(0, kBearer.size()) != kBearer) return std::nullopt;
  h.remove_prefix(kBearer.size());
  const std::size_t dot = h.find('.');
  if (dot == std::string_view::npos || h.size() > 200) return std::nullopt;
  TokenParts t{std::string(h.substr(0, dot)), std::string(h.substr(dot + 1))};
  // isHex refuses an empty part, so "Bearer .ab" fails, and a second dot fails because it lands in
  // the secret.
  if (!isHex(t.playerId) || t.playerId.size() > 64 || !isHex(t.secret)) return std::nullopt;
  return t;
}

bool secretMatches(const std::string& secret, const std::string& storedHash) {
  const std::string h = sha256Hex(secret);
  // The sizes must agree first, since CRYPTO_memcmp reads h.size() bytes from both.
  return h.size() == storedHash.size() && CRYPTO_memcmp(h.data(), storedHash.data(), h.size()) == 0;
}

}  // namespace skyserver

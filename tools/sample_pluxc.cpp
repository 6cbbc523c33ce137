// Byte-pair encoder for compressed PluxC scripts (".d"): the most frequent
// adjacent pair becomes the next code until codes run out or no pair pays
// for its two table bytes. Never decides where scripts go.
#include "sample_pluxc.h"

#include <array>

namespace sample {

static constexpr int FIRST_CODE = 128;
static constexpr int MAX_PAIRS = 127;
// A pair costs two table bytes; it must save more than that.
static constexpr int MIN_USES = 3;

std::optional<std::vector<uint8_t>> byte_pair_compress(std::string_view text) {
  std::vector<uint8_t> body(text.begin(), text.end());
  for (uint8_t c : body)
    if (c >= FIRST_CODE) return std::nullopt;

  std::vector<std::array<uint8_t, 2>> pairs;
  std::vector<int> counts(256 * 256);
  while (static_cast<int>(pairs.size()) < MAX_PAIRS) {
    std::fill(counts.begin(), counts.end(), 0);
    int best = -1;
    for (std::size_t i = 0; i + 1 < body.size(); i++) {
      int key = body[i] * 256 + body[i + 1];
      if (++counts[key] > (best < 0 ? 0 : counts[best])) best = key;
    }
    if (best < 0 || counts[best] < MIN_USES) break;
    const uint8_t first = static_cast<uint8_t>(best / 256);
    const uint8_t second = static_cast<uint8_t>(best % 256);
    const uint8_t code = static_cast<uint8_t>(FIRST_CODE + pairs.size());
    std::vector<uint8_t> next;
    next.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); i++) {
      if (i + 1 < body.size() && body[i] == first && body[i + 1] == second) {
        next.push_back(code);
        i++;
      } else {
        next.push_back(body[i]);
      }
    }
    body = std::move(next);
    pairs.push_back({first, second});
  }

  std::vector<uint8_t> out;
  // Without pairs the text is its own body: its first byte is below 128.
  if (!pairs.empty()) {
    out.push_back(static_cast<uint8_t>(FIRST_CODE + pairs.size()));
    for (const auto& pair : pairs) out.insert(out.end(), pair.begin(), pair.end());
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace sample

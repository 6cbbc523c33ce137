// Byte-pair encoder for compressed PluxC scripts (".d"), the inverse of the
// engine's decoder; used by the sample game generator and test fixtures.
// Never decides where scripts go.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sample {

// The ".d" bytes of `text`; nullopt when the text holds a byte of 128 or
// more (such bytes are pair codes in the format).
std::optional<std::vector<uint8_t>> byte_pair_compress(std::string_view text);

}  // namespace sample

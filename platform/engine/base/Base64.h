// Base64 decoding through libcrypto's decoder, for data carried in text files
// (the pictures embedded in particle files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes standard base64 (A-Z a-z 0-9 + /). Line breaks, spaces and tabs
// are skipped, as editors wrap the text; missing final padding is accepted.
// False, with out emptied, on any other character, on data after the padding
// or on a dangling single character.
bool decodeBase64(const std::string& text, std::vector<uint8_t>* out);

}  // namespace engine

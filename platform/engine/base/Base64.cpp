/*
 * Strips white space from base64 text, restores its padding and runs libcrypto's streaming decoder
 * over the result, leaving the output empty on failure.
 */
#include "engine/base/Base64.h"

#include <openssl/evp.h>

#include <cctype>
#include <climits>
#include <memory>

namespace engine {

bool decodeBase64(const std::string& text, std::vector<uint8_t>* out) {
    if (!out) return false;
    out->clear();
    // White space out first, so the padding check below sees the characters
    // that count; the missing padding is put back (libcrypto requires it).
    std::string compact;
    compact.reserve(text.size() + 2);
    for (const char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch))) compact += ch;
    // A single leftover character carries 6 bits, too few for a byte.
    if (compact.size() % 4 == 1) return false;
    // 6 characters get two padding signs, 7 get one.
    if (compact.size() % 4 != 0) compact.append(4 - compact.size() % 4, '=');
    if (compact.empty()) return true;
    if (compact.size() > static_cast<size_t>(INT_MAX / 2)) return false;

    std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> context(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    if (!context) return false;
    EVP_DecodeInit(context.get());
    // Room to spare: 8 characters reserve 86 bytes for at most 6 decoded ones. The resize at the
    // end cuts this to the real length.
    out->resize(compact.size() / 4 * 3 + 80);
    int written = 0;
    int last = 0;
    // Only negative results are errors, as EVP_DecodeUpdate also returns 0 once it has reached the
    // end of the data. EVP_DecodeFinal writes behind the bytes already written.
    if (EVP_DecodeUpdate(context.get(), out->data(), &written, reinterpret_cast<const unsigned char*>(compact.data()),
                         static_cast<int>(compact.size())) < 0 ||
        EVP_DecodeFinal(context.get(), out->data() + written, &last) < 0) {
        out->clear();
        return false;
    }
    out->resize(static_cast<size_t>(written + last));
    return true;
}

}  // namespace engine

/*
 * Checks format texts against typed arguments and prints them, with one function, walk, for both
 * jobs. FormatDataTextArgs walks the text once without output to check it and a second time to
 * print, so a misfit near the end leaves nothing half printed. Each conversion is rebuilt as a
 * small format of its own and passed to snprintf with one value of the matching type. DataTextFits
 * uses the same walk, so both agree on what fits.
 */
#include "shell/text/DataText.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Macros.h"

namespace {

constexpr int kMaxFieldDigits = 4;

// Reads up to four digits; false when there are more.
bool readNumber(const char*& at, std::string& spec) {
    // No digits at all is fine too, as in "%d". The limit keeps a width or precision at 9999 or
    // less, so a short text cannot ask for a huge output.
    int digits = 0;
    while (*at >= '0' && *at <= '9') {
        if (++digits > kMaxFieldDigits) return false;
        spec += *at++;
    }
    return true;
}

// Measures with a first snprintf and writes with a second. The string is grown by one extra byte
// for the terminating zero and then cut back: 42 through "%5d" measures 5, grows by 6 and keeps 5.
// An empty result or an error adds nothing.
template <typename T>
void appendPrinted(std::string& out, const std::string& spec, T value) {
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n <= 0) return;
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + 1);
    std::snprintf(&out[start], static_cast<size_t>(n) + 1, spec.c_str(), value);
    out.resize(start + static_cast<size_t>(n));
}

// Walks the text; with out, prints it. False at the first conversion that
// does not fit.
bool walk(const char* text, const DataTextArg* args, size_t count, std::string* out) {
    size_t used = 0;
    const char* at = text;
    while (*at) {
        if (*at != '%') {
            const char* next = std::strchr(at, '%');
            size_t n = next ? static_cast<size_t>(next - at) : std::strlen(at);
            if (out) out->append(at, n);
            at += n;
            continue;
        }
        ++at;
        if (*at == '%') {
            if (out) *out += '%';
            ++at;
            continue;
        }
        std::string spec = "%";
        while (*at && std::strchr("-+ #0", *at)) spec += *at++;
        // A "*" would make snprintf read a further argument that is not passed to it.
        if (*at == '*' || !readNumber(at, spec)) return false;
        if (*at == '.') {
            spec += *at++;
            if (*at == '*' || !readNumber(at, spec)) return false;
        }
        std::string length;
        while (*at == 'h' || *at == 'l') length += *at++;
        // The loop above takes any run of h and l, so mixtures such as "lh" or "lll" are turned
        // away here.
        if (!length.empty() && length != "h" && length != "hh" && length != "l" && length != "ll") return false;
        const char conversion = *at;
        // A text that ends inside a conversion, such as "50%", stops here. The test must come
        // before the strchr calls below, which would find the terminating zero in their lists and
        // count it as a match.
        if (!conversion) return false;
        ++at;
        // Checked before the read, so args is not read past count.
        if (used >= count) return false;
        const DataTextArg& arg = args[used++];
        if (std::strchr("diuxX", conversion)) {
            if (arg.kind != DataTextArg::Integer) return false;
            if (!out) continue;
            const bool isSigned = conversion == 'd' || conversion == 'i';
            if (length == "h" || length == "hh") spec += length;
            // The size follows the argument, not the text: an int through "%ld" is printed with
            // "%d", and a 64-bit value through "%d" with "%lld". An l or ll from the text is
            // therefore not copied.
            if (arg.wide) {
                spec += "ll";
                spec += conversion;
                if (isSigned)
                    appendPrinted(*out, spec, arg.integer);
                else
                    appendPrinted(*out, spec, static_cast<unsigned long long>(arg.integer));
            } else {
                spec += conversion;
                if (isSigned)
                    appendPrinted(*out, spec, static_cast<int>(arg.integer));
                else
                    appendPrinted(*out, spec, static_cast<unsigned int>(arg.integer));
            }
        } else if (std::strchr("fFeEgG", conversion)) {
            // An l is accepted but not copied, since it changes nothing for a double.
            if (arg.kind != DataTextArg::Floating || (!length.empty() && length != "l")) return false;
            if (!out) continue;
            spec += conversion;
            appendPrinted(*out, spec, arg.floating);
        } else if (conversion == 's') {
            // No length is allowed here, because "%ls" would expect wide characters.
            if (arg.kind != DataTextArg::Text || !length.empty()) return false;
            if (!out) continue;
            spec += 's';
            appendPrinted(*out, spec, arg.text);
        } else {
            return false;  // %n, %c, %p and everything else
        }
    }
    // Arguments left over make the text a misfit too. The spare zero that FormatDataText puts at
    // the end of its list is outside count and is not missed.
    return used == count;
}

}  // namespace

// A null text is treated as empty, so it fits only when there are no arguments.
bool DataTextFits(const char* text, const DataTextArg* args, size_t count) {
    return walk(text ? text : "", args, count, nullptr);
}

std::string FormatDataTextArgs(const char* text, const DataTextArg* args, size_t count) {
    if (!text) return std::string();
    std::string out;
    if (walk(text, args, count, nullptr) && walk(text, args, count, &out)) return out;
    // The text goes to the log as an argument of a fixed format, so its own conversions are not
    // carried out.
    engine::log("data text does not fit its %d argument(s), shown as it stands: %s", static_cast<int>(count), text);
    return text;
}

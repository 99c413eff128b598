#include "formulas/FormulaText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvo {

namespace {

// "%f" of the largest double: 309 integer digits, a point and six decimals.
constexpr size_t kFixedTextMax = 320;

}  // namespace

FormulaText::FormulaText(const char* callee) : m_text(callee) { m_text += '('; }

void FormulaText::separate() {
    if (!m_first) m_text += ',';
    m_first = false;
}

FormulaText& FormulaText::arg(int value) {
    separate();
    char digits[16];
    m_text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

FormulaText& FormulaText::arg(double value) {
    separate();
    char digits[kFixedTextMax];
    if (!std::isfinite(value)) {
        int length = snprintf(digits, sizeof digits, "%f", value);
        m_text.append(digits, static_cast<size_t>(length));
        return *this;
    }
    // With a precision, to_chars rounds the exact binary value half to even,
    // as printf does in the default rounding mode.
    m_text.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr);
    return *this;
}

const std::string& FormulaText::close() {
    m_text += ')';
    return m_text;
}

}  // namespace kelvo

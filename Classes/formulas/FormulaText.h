// The call text of one formula evaluation, such as
// "formula.baseValue(4.000000,30.000000)": integers as "%d" and reals as
// "%f" print them, byte for byte, without printf's multi-precision path
// (sixteen "%f" arguments cost more than the evaluation itself).
#pragma once

#include <string>

namespace kelvo {

// Builds "callee(arg,arg)". An int is written as "%d" writes it; a double as
// "%f" writes it in the C locale: optional minus, the integer digits, a point
// and six decimals, rounded half to even on the exact binary value ("nan" and
// "inf" through printf itself). Cannot fail.
class FormulaText {
public:
    explicit FormulaText(const char* callee);
    FormulaText& arg(int value);
    FormulaText& arg(double value);
    // The text with its closing parenthesis; call once.
    const std::string& close();

private:
    void separate();

    std::string m_text;
    bool m_first = true;
};

}  // namespace kelvo

#include "net/AgreementLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(AgreementLayer, ParagraphsAreTheNonEmptyLines) {
    struct Row {
        const char* name;
        std::string text;
        Lines paragraphs;
    } rows[] = {
        {"empty file", "", {}},
        {"only line feeds", "\n\n\n", {}},
        {"empty lines dropped", "\nfirst\n\n\nsecond\n", {"first", "second"}},
        {"CR LF ends", "first\r\n\r\nsecond\r\n", {"first", "second"}},
        {"a lone CR line", "\r\nfirst", {"first"}},
        {"inner CR kept", "a\rb\n", {"a\rb"}},
        {"no final line feed", "one", {"one"}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.paragraphs, kelvo::AgreementParagraphs(row.text)) << row.name;
}

}  // namespace

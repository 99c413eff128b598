#include "net/AgreementLayer.h"

#include "shell/text/Utility.h"

namespace kelvo {

std::vector<std::string> AgreementParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    for (std::string& line : StringSplit(text.c_str(), "\n")) {
        // A file saved with CR LF ends makes the same paragraphs.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) paragraphs.push_back(std::move(line));
    }
    return paragraphs;
}

}  // namespace kelvo

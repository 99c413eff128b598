// The user agreement as a scrolling text dialog, read from
// "ini/UserAgreement.ini". No screen opens it: registration opens the
// agreement as a web page instead.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

// The paragraphs of the agreement text: its lines (split at line feeds), each
// without a trailing carriage return, empty lines left out.
std::vector<std::string> AgreementParagraphs(const std::string& text);

}  // namespace kelvo

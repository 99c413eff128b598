// Small helpers of the shell tests: text files under a root, made with their
// folders.
#pragma once

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace shelltest {

// Writes root + relative (making its folders) and answers the full path.
inline std::string putFile(const std::string& root, const std::string& relative, const std::string& text) {
    const std::string path = root + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::writeFile(path, text);
    return path;
}

// Lines of the log recorder that contain the fragment.
inline int countLines(const testsupport::LogRecorder& log, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : log.lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace shelltest

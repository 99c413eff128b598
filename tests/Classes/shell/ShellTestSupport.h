// Small helpers of the shell tests: text files under a root, made with their
// folders.
#pragma once

#include <cstdlib>
#include <ctime>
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

// Sets TZ for the life of the object and restores it afterwards; set()
// changes it meanwhile.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        set(zone);
    }
    ~ScopedZone() {
        if (m_had) {
            set(m_old.c_str());
        } else {
            unsetenv("TZ");
            tzset();
        }
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;
    static void set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

}  // namespace shelltest

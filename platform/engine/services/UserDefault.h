// The engine stand-in's user-default store: typed values under text keys,
// kept in memory and written by flush() to "UserDefault.txt" in the writable
// folder. The file is replaced atomically (temporary file, then rename), so a
// crash during a flush leaves the previous file whole.
//
// Main thread only, except that reads and writes are serialised by one lock.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

class UserDefault {
public:
    // The process store, loaded from the writable folder on first use.
    static UserDefault& shared();
    // Drops the in-memory store without flushing; the next shared() loads the
    // file again (what a restart of the process does).
    static void destroyInstance();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Each getter answers def when the key is missing or its stored text does
    // not parse as the type asked for.
    bool getBoolForKey(const char* key, bool def = false) const;
    int getIntegerForKey(const char* key, int def = 0) const;
    float getFloatForKey(const char* key, float def = 0.0f) const;
    double getDoubleForKey(const char* key, double def = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& def = std::string()) const;

    // Setters replace the value in memory; flush() makes it durable.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes the store; false (previous file untouched) when the temporary
    // file cannot be written or renamed.
    bool flush();
    // Full path of the store's file.
    static std::string filePath();

private:
    UserDefault();
    void load();
    void set(const char* key, std::string value);
    bool lookup(const char* key, std::string* out) const;

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

}  // namespace engine

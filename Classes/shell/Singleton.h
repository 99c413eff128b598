// The process-wide instance of a manager, made on first use and never
// destroyed. Main thread only.
#pragma once

template <class T>
class Singleton {
public:
    static T* getObject() {
        static T* s_object = new T();
        return s_object;
    }
};

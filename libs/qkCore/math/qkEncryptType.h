// Masked values: the fight keeps its sensitive numbers in TEncryptType so that
// the plain value never sits in memory where a scanner could find or change
// it. Only memory is masked: a value is unmasked before it is saved, sent or
// shown. Plain values; a copy carries its mask and unmasks to the same value.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qk {

// Per-instance byte mask. Every mask byte is non-zero, so each masked byte
// differs from its plain byte. Masks come from a process-wide counter of
// their own: the fight's lrand48 sequence is never touched.
class CEncrypt {
public:
    static constexpr int kMaskSize = 8;

    // Sets up a fresh mask. Thread-safe.
    CEncrypt();

    // Masks length bytes in place; a null pointer or length <= 0 does nothing.
    void Encrypt(unsigned char* bytes, int length) const;
    // Undoes Encrypt on length bytes in place.
    void Decrypt(unsigned char* bytes, int length) const;

private:
    unsigned char m_mask[kMaskSize];
};

// A value of T (int or float) stored masked.
template <typename T>
class TEncryptType {
    static_assert(std::is_arithmetic<T>::value, "TEncryptType holds plain numbers");

public:
    TEncryptType() { store(T()); }
    TEncryptType(T value) { store(value); }  // NOLINT: reads like the plain number it replaces

    TEncryptType& operator=(T value) {
        store(value);
        return *this;
    }

    // The unmasked value; the stored form is unchanged.
    operator T() const { return load(); }

    TEncryptType& operator+=(T value) {
        store(load() + value);
        return *this;
    }

    // The masked bytes as stored, for inspection.
    const unsigned char* storedBytes() const { return m_stored; }

private:
    void store(T value) {
        std::memcpy(m_stored, &value, sizeof(T));
        m_crypt.Encrypt(m_stored, sizeof(T));
    }

    T load() const {
        unsigned char plain[sizeof(T)];
        std::memcpy(plain, m_stored, sizeof(T));
        m_crypt.Decrypt(plain, sizeof(T));
        T value;
        std::memcpy(&value, plain, sizeof(T));
        return value;
    }

    CEncrypt m_crypt;
    unsigned char m_stored[sizeof(T)];
};

}  // namespace qk

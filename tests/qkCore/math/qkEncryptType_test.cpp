/*
 * Checks that masked numbers read back exactly while their stored bytes differ from the plain
 * ones. Values enter by construction, assignment or +=, leave through the conversion to T, and
 * storedBytes() shows the masked form. The last case runs CEncrypt directly on a raw buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "math/qkEncryptType.h"

using namespace qk;

namespace {

// Every byte has to differ, not just the value as a whole, so a mask that leaves one byte
// unchanged fails.
template <typename T>
void expectMasked(const TEncryptType<T>& masked, T plain) {
    unsigned char plainBytes[sizeof(T)];
    std::memcpy(plainBytes, &plain, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) EXPECT_NE(plainBytes[i], masked.storedBytes()[i]) << "byte " << i;
}

}  // namespace

TEST(QkMaskedValues, RoundTripWithStoredBytesMasked) {
    for (int v : {0, 1, -1, 42, -123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        TEncryptType<int> masked;
        masked = v;
        EXPECT_EQ(v, static_cast<int>(masked));
        expectMasked(masked, v);
        EXPECT_EQ(v, static_cast<int>(masked));  // reading leaves the stored form alone
    }
    for (float v : {0.0f, -0.0f, 1.5f, -2.25f, 1e-30f, 3.4e38f}) {
        TEncryptType<float> masked(v);
        const float back = masked;
        // An ordinary == would accept 0.0 for -0.0, so the bits are compared.
        EXPECT_EQ(0, std::memcmp(&v, &back, sizeof v)) << v;  // bit for bit, -0 included
        expectMasked(masked, v);
    }
}

TEST(QkMaskedValues, InstancesUseTheirOwnMasks) {
    TEncryptType<int> a(1000), b(1000);
    // Equal values in two objects must not look equal in memory.
    EXPECT_NE(0, std::memcmp(a.storedBytes(), b.storedBytes(), sizeof(int)));
    // A default value is a masked 0.
    TEncryptType<int> zero;
    EXPECT_EQ(0, static_cast<int>(zero));
    expectMasked(zero, 0);
}

TEST(QkMaskedValues, CopiesStillUnmask) {
    TEncryptType<float> source(12.5f);
    // Since masks differ per object, copying the stored bytes without regard to the mask would
    // read back as a wrong number.
    TEncryptType<float> copy(source);
    EXPECT_EQ(12.5f, static_cast<float>(copy));
    TEncryptType<float> assigned(-1.0f);
    assigned = source;
    EXPECT_EQ(12.5f, static_cast<float>(assigned));

    // Records holding masked values copy like plain ones, also when a vector moves them.
    struct Unit {
        TEncryptType<int> hp;
        TEncryptType<float> attack;
    };
    std::vector<Unit> units;
    // No capacity is reserved, so the vector reallocates several times and relocates the records
    // it already holds.
    for (int i = 0; i < 50; ++i) units.push_back(Unit{TEncryptType<int>(i * 10), TEncryptType<float>(i * 0.5f)});
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(i * 10, static_cast<int>(units[i].hp));
        EXPECT_EQ(i * 0.5f, static_cast<float>(units[i].attack));
    }
}

TEST(QkMaskedValues, ArithmeticMatchesPlainArithmetic) {
    TEncryptType<float> masked(0.1f);
    float plain = 0.1f;
    TEncryptType<int> count(-7);
    int plainCount = -7;
    const float steps[] = {0.2f, -1.75f, 1e-3f, 100.0f, -0.3f};
    for (int round = 0; round < 20; ++round) {
        for (float s : steps) {
            masked += s;
            plain += s;
            // Truncation turns the steps into 2, -17, 0, 1000 and -3, so count gains 982 a round.
            count += static_cast<int>(s * 10);
            plainCount += static_cast<int>(s * 10);
        }
    }
    const float back = masked;
    // Bit equality holds only if each += unmasks, adds and masks again with the same rounding as
    // the plain float.
    EXPECT_EQ(0, std::memcmp(&plain, &back, sizeof plain));
    EXPECT_EQ(plainCount, static_cast<int>(count));
    expectMasked(masked, plain);
}

TEST(QkMaskedValues, MaskIsItsOwnInverseOnAnyLength) {
    CEncrypt crypt;
    // 23 is not a multiple of 4 or 8, so a tail shorter than a word must be masked too.
    unsigned char bytes[23];
    for (int i = 0; i < 23; ++i) bytes[i] = static_cast<unsigned char>(i * 11);
    unsigned char original[23];
    std::memcpy(original, bytes, sizeof bytes);
    crypt.Encrypt(bytes, 23);
    for (int i = 0; i < 23; ++i) EXPECT_NE(original[i], bytes[i]) << i;
    crypt.Decrypt(bytes, 23);
    EXPECT_EQ(0, std::memcmp(original, bytes, sizeof bytes));
    crypt.Encrypt(nullptr, 4);  // nothing happens
    crypt.Encrypt(bytes, 0);
    EXPECT_EQ(0, std::memcmp(original, bytes, sizeof bytes));
}

// Scalar math of the engine layer: float bit handling, table trigonometry,
// random numbers, fast rounding and clamping, and a small statistics toolkit.
//
// The sine, cosine and arc-tangent tables are filled by this module's start-up
// initialiser before any static constructor of ordinary priority runs; after
// that every function here is pure except the random ones, which advance the
// process-wide lrand48 sequence (never seeded here; the fight seeds it).
// Main thread only for the random functions; the rest is thread-safe.
#pragma once

#include <cstdint>
#include <vector>

namespace qk {

// ---- constants and tables -------------------------------------------------

constexpr int kTrigTableSize = 8192;
constexpr int kTrigTableMask = 0x1FFF;
constexpr int kAtan2Dim = 128;

// Single-precision pi and the factors every angle conversion of the engine
// layer uses; each is one float constant (not evaluated as a quotient per call).
constexpr float qk_PI = 3.14159265358979323846f;
constexpr float qk_PI2 = 6.28318530717958647692f;
constexpr float qk_degreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float qk_radiansToDegrees = 180.0f / 3.14159265358979323846f;
// Table index per degree (8192 / 360) and per radian (8192 / 2 pi), as floats.
constexpr float qk_degreesToIndex = 8192.0f / 360.0f;
constexpr float qk_radiansToIndex = static_cast<float>(8192.0 / 6.28318530717958647692);

extern float sinTable[kTrigTableSize];
extern float cosTable[kTrigTableSize];
// atan2Table[i + j * 128] = atan2(j / 128, i / 128): i is the x step, j the y step.
extern float atan2Table[kAtan2Dim * kAtan2Dim];

extern const float g_positive_infinity;  // bits 0x7F800000
extern const float g_negative_infinity;  // bits 0xFF800000
extern const float g_float_nan;          // bits 0x7F7FFFFF: the largest finite float, not a NaN

// ---- bit handling and comparison -----------------------------------------

// The float's 32 bits as an int. Cannot fail.
int qk_floatToRawIntBits(float value);
// As the raw bits, but every NaN answers 0x7FC00000.
int qk_floatToIntBits(float value);
float qk_intBitsToFloat(int bits);
int64_t qk_doubleToRawLongBits(double value);
// As the raw bits, but NaNs and both infinities answer 0x7FF8000000000000.
int64_t qk_doubleToLongBits(double value);
double qk_longBitsToDouble(int64_t bits);

// Total order: -1, 0 or 1; -0 sorts below 0, NaN equals NaN and sorts above all.
int qk_comparef(float a, float b);
// b when qk_comparef(a, b) < 0, else a.
float qk_maxf(float a, float b);
// a when qk_comparef(a, b) <= 0, else b.
float qk_minf(float a, float b);
// 1, -1 or 0 (0 also for NaN and both zeros).
float qk_signumf(float x);
float qk_signum(float x);
// Sign bit flipped when x < 0; -0 and NaN come back unchanged.
float qk_absf(float x);
// Near-zero test: true when -2^-23 < x < 2^-23.
bool qk_isValid(float x);

// ---- table trigonometry ----------------------------------------------------
// One multiply, one truncation toward zero, one mask, one read: negative angles
// wrap into the table. An angle too large for an int (or NaN) reads entry 0.

float qk_sin(float radians);
float qk_cos(float radians);
float qk_sinDeg(float degrees);
float qk_cosDeg(float degrees);
// Arc tangent of y / x in radians, -pi..pi, from the 128 x 128 table.
// (0, 0) and any non-finite argument answer 0.
float qk_atan2(float y, float x);

// ---- random numbers (process-wide lrand48 sequence) -----------------------

// 0..n inclusive. n below 0 answers 0 without drawing.
int qk_randomi(int n);
// lo..hi inclusive. hi below lo answers lo without drawing.
int qk_randomRangei(int lo, int hi);
// 0 up to but never reaching 1, so int(n * qk_randomf()) is a valid index.
float qk_randomf();
// lo + qk_randomf() * (hi - lo).
float qk_randomRangef(float lo, float hi);
// True when qk_randomi(1) is 0.
bool qk_randomBoolean();
// An index drawn with probability proportional to its weight. An empty list
// answers -1; a total weight of 0 or less answers the last index (no draw).
int qk_randomGroupId(const std::vector<int>& weights);
// Each index included independently when a fresh draw falls below its weight;
// index order kept. Empty when the list is empty or the total is 0 or less.
std::vector<int> qk_randomGroupIds(const std::vector<int>& weights);

// ---- visual random numbers (the visual generator) -------------------------
// Effects (lightning, shattering) draw from the engine's visual generator,
// the one the particles are seeded from (engine/base/VisualRandom.h), never
// from the lrand48 sequence the fight seeds: what is shown never changes the
// board that follows. Main thread only.

// 0 up to but never reaching 1, in steps of 2^-24.
float qk_visualRandomf();
// lo + qk_visualRandomf() * (hi - lo).
float qk_visualRandomRangef(float lo, float hi);
// Restarts the sequence (tests and replays); 0 counts as 1.
void qk_visualRandomSeed(uint32_t seed);

// ---- rounding, clamping, powers of two ------------------------------------
// Results outside the int range saturate; NaN answers 0.

// Mathematically right floor for every float.
int qk_floor(float x);
// Truncation: the floor for x >= 0.
int qk_floorPositive(float x);
// Mathematically right ceiling for every float (saturated like qk_floor).
int qk_ceil(float x);
// int(x + 0.9999999) in double precision, for x >= 0.
int qk_ceilPositive(float x);
// Nearest integer, an exact half going toward positive infinity.
int qk_round(float x);
// Nearest integer for x >= 0, an exact half going up (computed without the
// single-precision error that turned 0.49999997 into 1).
int qk_roundPositive(float x);
int qk_clampi(int v, int lo, int hi);
short qk_clamps(short v, short lo, short hi);
// A NaN passes through unchanged.
float qk_clampf(float v, float lo, float hi);
// Smallest power of two not below n (1 for 0); 0 when none fits 32 bits.
unsigned int qk_nextPowerOfTwo(unsigned int n);
bool qk_isPowerOfTwo(unsigned int n);

// ---- statistics ------------------------------------------------------------
// Empty or all-zero sample lists give whatever the divisions give.

struct qkStatisticsSample {
    double value;
    double frequency;  // non-negative weight or count
};

struct qkStatisticsProbSample {
    double value;
    double probability;
};

struct qkStatisticsResult {
    double expected;
    double variance;
    double skewnessSquared;  // third central moment squared over variance cubed
    double kurtosis;         // fourth central moment over variance squared (not minus 3)
};

struct qkStatisticsPairResult {
    qkStatisticsResult x;
    qkStatisticsResult y;
    double covariance;
    double correlation;
};

// Weighted mean.
double qk_calcExpected(const std::vector<qkStatisticsSample>& samples);
// Sum of value times probability (no normalisation).
double qk_calcExpected(const std::vector<qkStatisticsProbSample>& samples);
// Each frequency over the sum of frequencies, in sample order.
std::vector<double> qk_calcProbability(const std::vector<qkStatisticsSample>& samples);
void qk_calcStatistic(const std::vector<qkStatisticsProbSample>& samples, qkStatisticsResult& result);
void qk_calcStatistic(const std::vector<qkStatisticsSample>& samples, qkStatisticsResult& result);

// Joint distribution of two discrete variables: m_frequencys[i][j] counts the
// pairs (m_xValues[i], m_yValues[j]).
struct qkStatisticsSamplePair {
    std::vector<std::vector<double>> m_probabilities;
    std::vector<std::vector<double>> m_frequencys;
    std::vector<double> m_xValues;
    std::vector<double> m_yValues;
    bool m_isProbability = false;

    // Sizes m_frequencys to the value lists; new cells are 0.
    void resizeFrequencys();
    // Derives m_probabilities once; later frequency changes are not picked up.
    void changeToProbability();
    void calcStatistic(qkStatisticsPairResult& result);
    // Distribution of y given x = m_xValues[row]. A row out of range leaves result alone.
    void calcStatisticConditon1(qkStatisticsResult& result, int row);
    // Distribution of x given y = m_yValues[column]. A column out of range leaves result alone.
    void calcStatisticConditon2(qkStatisticsResult& result, int column);
};

}  // namespace qk

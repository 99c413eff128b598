/*
 * Implements the scalar helpers as short, mostly branch-light functions in which inputs that would
 * make a conversion or index undefined are caught first. Angle functions scale their argument to a
 * step number and read tables that fillTables has written beforehand, so they depend on that
 * start-up pass. Float-to-int rounding is done in double precision, largely through one saturating
 * conversion. The random functions share the lrand48 state, so how many draws each call makes
 * matters to whatever draws next. The statistics part reduces frequencies to probabilities and
 * passes them to one moment routine, which the joint distribution reuses for its marginals and
 * conditionals.
 */
#include "math/qkMath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/VisualRandom.h"

namespace qk {

// ---- tables and constants -------------------------------------------------

float sinTable[kTrigTableSize];
float cosTable[kTrigTableSize];
float atan2Table[kAtan2Dim * kAtan2Dim];

// These three are constant expressions, so they already hold their values when fillTables and
// other early constructors run.
const float g_positive_infinity = std::numeric_limits<float>::infinity();
const float g_negative_infinity = -std::numeric_limits<float>::infinity();
// Being an ordinary finite number, it equals itself and can be matched with ==, while std::isnan
// answers false for it.
const float g_float_nan = std::numeric_limits<float>::max();

namespace {

// 1/127 as the float the arc-tangent lookup scales by (the table itself
// stands at steps of 1/128).
constexpr float kInv127 = 1.0f / 127.0f;
// 2^-31 (float bits 0x30000000): lrand48 to 0..1.
constexpr float kInv2Pow31 = 1.0f / 2147483648.0f;

// Runs before the ordinary static constructors so that static objects of
// other files may already use the table functions.
__attribute__((constructor(101))) void fillTables() {
    for (int i = 0; i < kTrigTableSize; ++i) {
        // The half step samples the middle of each table step. tableIndex truncates, so every
        // non-negative angle within a step shares one entry, and the midpoint keeps the largest
        // error to half a step on either side.
        const float angle = (static_cast<float>(i) + 0.5f) * (1.0f / kTrigTableSize) * qk_PI2;
        sinTable[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
        cosTable[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
    }
    // The quarter angles read exact values where the single-precision angle allows.
    for (int degrees = 0; degrees < 360; degrees += 90) {
        // Gives entries 0, 2048, 4096 and 6144. It has to follow the loop above, which left entry
        // 0 with the sine of half a step, about 0.00038; afterwards the sine of 0 reads exactly 0
        // and its cosine exactly 1.
        const int index = static_cast<int>(static_cast<float>(degrees) * qk_degreesToIndex) & kTrigTableMask;
        const float radians = static_cast<float>(degrees) * qk_degreesToRadians;
        sinTable[index] = static_cast<float>(std::sin(static_cast<double>(radians)));
        cosTable[index] = static_cast<float>(std::cos(static_cast<double>(radians)));
    }
    for (int i = 0; i < kAtan2Dim; ++i) {
        for (int j = 0; j < kAtan2Dim; ++j) {
            const double x = i / 128.0;
            const double y = j / 128.0;
            // Only the ratio of the two steps matters to the angle, so qk_atan2 may scale by 127
            // while the table is built on 128ths.
            atan2Table[i + j * kAtan2Dim] = static_cast<float>(std::atan2(y, x));
        }
    }
}

// Truncation toward zero that stays defined: out of range saturates, NaN is 0.
int saturate(double v) {
    // Only NaN differs from itself. It must be caught here because it fails both range tests below
    // and would reach the undefined cast.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Table index of an angle already scaled to table steps.
inline int tableIndex(float scaled) {
    // NaN and values beyond the int range would make the conversion undefined;
    // every float in [-2^31, 2^31) converts.
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    // The mask wraps in two's complement, so whole turns drop out and negative steps count back
    // from the end: -90 degrees is step -2048, which reads entry 6144, the same as 270 degrees.
    return static_cast<int>(scaled) & kTrigTableMask;
}

// Range in which the biased fast forms below are exact.
inline bool inBiasRange(float x) { return x > -16384.0f && x < 1073741824.0f; }

}  // namespace

// ---- bit handling and comparison -----------------------------------------

int qk_floatToRawIntBits(float value) {
    int bits;
    // Copying the bytes is the defined way to reinterpret the value; a pointer cast would break
    // the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int qk_floatToIntBits(float value) {
    const int bits = qk_floatToRawIntBits(value);
    // All exponent bits set with a non-zero mantissa means NaN; the mantissa test lets the
    // infinities keep their own bits.
    if ((bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0) return 0x7FC00000;
    return bits;
}

float qk_intBitsToFloat(int bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int64_t qk_doubleToRawLongBits(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int64_t qk_doubleToLongBits(double value) {
    const int64_t bits = qk_doubleToRawLongBits(value);
    if ((bits & 0x7FF0000000000000LL) == 0x7FF0000000000000LL) return 0x7FF8000000000000LL;
    return bits;
}

double qk_longBitsToDouble(int64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int qk_comparef(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    // Reached only for equal values or when a NaN is involved. As signed ints, -0 is the smallest
    // value and so sorts below +0, while the single NaN pattern 0x7FC00000 lies above +infinity's
    // 0x7F800000.
    const int ba = qk_floatToIntBits(a);
    const int bb = qk_floatToIntBits(b);
    if (ba == bb) return 0;
    return ba < bb ? -1 : 1;
}

// Since NaN sorts highest, a NaN in either argument is the result here, whereas qk_minf answers
// the other argument.
float qk_maxf(float a, float b) { return qk_comparef(a, b) < 0 ? b : a; }
float qk_minf(float a, float b) { return qk_comparef(a, b) <= 0 ? a : b; }

float qk_signumf(float x) {
    if (x > 0.0f) return 1.0f;
    if (x < 0.0f) return -1.0f;
    return 0.0f;
}

float qk_signum(float x) { return qk_signumf(x); }

float qk_absf(float x) {
    return x < 0.0f ? qk_intBitsToFloat(qk_floatToRawIntBits(x) ^ static_cast<int>(0x80000000u)) : x;
}

// NaN fails both comparisons and answers false, as do the two bounds themselves.
bool qk_isValid(float x) { return x > -1.1920928955078125e-7f && x < 1.1920928955078125e-7f; }

// ---- table trigonometry ----------------------------------------------------

float qk_sin(float radians) { return sinTable[tableIndex(radians * qk_radiansToIndex)]; }
float qk_cos(float radians) { return cosTable[tableIndex(radians * qk_radiansToIndex)]; }
float qk_sinDeg(float degrees) { return sinTable[tableIndex(degrees * qk_degreesToIndex)]; }
float qk_cosDeg(float degrees) { return cosTable[tableIndex(degrees * qk_degreesToIndex)]; }

float qk_atan2(float y, float x) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    float add;
    float mul;
    // Folds the point into the quadrant where x and y are non-negative, the only one the table
    // covers; add and mul undo the folding at the end. For (y, x) = (1, -1) the table gives pi/4,
    // add is -pi and mul is -1, so the answer is (pi/4 - pi) * -1 = 3pi/4.
    if (x < 0.0f) {
        add = -qk_PI;
        x = -x;
        if (y < 0.0f) {
            y = -y;
            mul = 1.0f;
        } else {
            mul = -1.0f;
        }
    } else {
        add = 0.0f;
        if (y < 0.0f) {
            y = -y;
            mul = -1.0f;
        } else {
            mul = 1.0f;
        }
    }
    float big = x > y ? x : y;
    // Must come before the division by big below.
    if (big == 0.0f) return 0.0f;
    if (big < 1e-30f) {
        // Scale tiny arguments up by 2^64 (exact) so the step below stays finite.
        constexpr float kUp = 18446744073709551616.0f;
        x *= kUp;
        y *= kUp;
        big *= kUp;
    }
    // Equals about 127 / big, so the larger coordinate lands at the last step and the other in
    // proportion: x = 4, y = 2 gives steps near 127 and 63. The clamps below keep rounding from
    // leaving the table.
    const float invDiv = 1.0f / (big * kInv127);
    int xi = static_cast<int>(x * invDiv);
    int yi = static_cast<int>(y * invDiv);
    xi = xi < kAtan2Dim - 1 ? xi : kAtan2Dim - 1;
    yi = yi < kAtan2Dim - 1 ? yi : kAtan2Dim - 1;
    return (atan2Table[xi + yi * kAtan2Dim] + add) * mul;
}

// ---- random numbers --------------------------------------------------------

int qk_randomi(int n) {
    if (n < 0) return 0;
    // Adding 1 as a long avoids int overflow at the largest n where long is 64 bits. n = 0 still
    // consumes a draw, although the answer can only be 0.
    return static_cast<int>(lrand48() % (static_cast<long>(n) + 1));
}

int qk_randomRangei(int lo, int hi) {
    if (hi < lo) return lo;
    // Counts both ends: -2..3 has a span of 6, so the remainder 0..5 is shifted to -2..3. Equal
    // bounds still consume one draw.
    const long span = static_cast<long>(hi) - lo + 1;
    return static_cast<int>(lo + lrand48() % span);
}

float qk_randomf() {
    // The factor is a power of two, so only the conversion to float rounds: a draw of 2^31 - 1
    // becomes 2^31 and then exactly 1, which the next line replaces by the float just below 1.
    const float r = static_cast<float>(lrand48()) * kInv2Pow31;
    // The top 64 draws round up to 2^31; keep them just below 1.
    return r < 1.0f ? r : 0.99999994f;
}

float qk_randomRangef(float lo, float hi) { return lo + qk_randomf() * (hi - lo); }

bool qk_randomBoolean() { return qk_randomi(1) == 0; }

namespace {

long long totalWeight(const std::vector<int>& weights) {
    // Summed in 64 bits, so that many large int weights do not overflow.
    long long total = 0;
    for (int w : weights) total += w;
    return total;
}

// qk_randomi(total - 1) for totals beyond the int range as well.
long long drawBelow(long long total) { return total <= 0 ? 0 : lrand48() % total; }

}  // namespace

int qk_randomGroupId(const std::vector<int>& weights) {
    if (weights.empty()) return -1;
    // Walks the weights with the remainder of one draw. For weights 1, 3, 6 and r = 4: 4 < 1 fails
    // and leaves 3, 3 < 3 fails and leaves 0, 0 < 6 answers index 2. Among non-negative weights a
    // zero is never matched, so an all-zero list falls through to the last index.
    long long r = drawBelow(totalWeight(weights));
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
}

std::vector<int> qk_randomGroupIds(const std::vector<int>& weights) {
    std::vector<int> ids;
    const long long total = totalWeight(weights);
    if (total <= 0) return ids;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Draws once per weight, so the list length decides how far the sequence advances. Weights
        // 1, 3, 6 are included with chances of about 10, 30 and 60 percent each; the result may be
        // empty or hold several indices, and a lone positive weight is certain.
        if (drawBelow(total) < weights[i]) ids.push_back(static_cast<int>(i));
    }
    return ids;
}

// ---- visual random numbers -------------------------------------------------

float qk_visualRandomf() { return engine::visualRandomUnit(); }

float qk_visualRandomRangef(float lo, float hi) { return lo + qk_visualRandomf() * (hi - lo); }

void qk_visualRandomSeed(uint32_t seed) { engine::seedVisualRandom(seed); }

// ---- rounding, clamping, powers of two ------------------------------------

int qk_floor(float x) { return saturate(std::floor(static_cast<double>(x))); }

int qk_floorPositive(float x) { return saturate(static_cast<double>(x)); }

int qk_ceil(float x) { return saturate(std::ceil(static_cast<double>(x))); }

// A whole number stays put, as 2 becomes 2.9999999 and truncates to 2, while 2.1 reaches 3. Floats
// from 1 up are spaced wider than 1e-7, so any fraction there carries over; a positive x below
// about 1e-7 answers 0.
int qk_ceilPositive(float x) { return saturate(static_cast<double>(x) + 0.9999999); }

int qk_round(float x) {
    // The bias makes the sum positive, so the cast's truncation acts as a floor: -2.5 gives
    // 16382.0 and then -2, and -2.6 gives 16381 and then -3. The upper limit of the range keeps
    // the sum within int; NaN fails the range test and goes to saturate.
    if (inBiasRange(x)) return static_cast<int>(static_cast<double>(x) + 16384.5) - 16384;
    return saturate(std::floor(static_cast<double>(x) + 0.5));
}

int qk_roundPositive(float x) { return saturate(static_cast<double>(x) + 0.5); }

// The lower bound is tested first, so with lo above hi the answer is lo for v below lo and hi
// otherwise.
int qk_clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
short qk_clamps(short v, short lo, short hi) { return v < lo ? lo : (v > hi ? hi : v); }
float qk_clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

unsigned int qk_nextPowerOfTwo(unsigned int n) {
    if (n == 0) return 1;
    // Lets a power of two map to itself. The shifts then copy the highest set bit into every lower
    // one: 5 becomes 4, fills to 7 and answers 8. Above 2^31 all 32 bits fill and the final
    // increment wraps to 0.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

// n & (n - 1) clears the lowest set bit, leaving 0 only when there was just one; 0 itself needs
// the separate test.
bool qk_isPowerOfTwo(unsigned int n) { return n != 0 && (n & (n - 1)) == 0; }

// ---- statistics ------------------------------------------------------------

namespace {

// Central moments of (value, probability) pairs around a given mean.
template <typename Sample, typename Prob>
void fillMoments(const std::vector<Sample>& samples, Prob prob, double expected, qkStatisticsResult& result) {
    double variance = 0.0, m3 = 0.0, m4 = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double d = samples[i].value - expected;
        const double p = prob(i);
        // term grows by one factor of d at a time, through d^2 p, d^3 p and d^4 p. Values 0 and 1
        // at probability 0.5 give d = -0.5 and 0.5, variance 0.25, m3 = 0, m4 = 0.0625 and so a
        // kurtosis of 1.
        double term = d * d * p;
        variance += term;
        term *= d;
        m3 += term;
        term *= d;
        m4 += term;
    }
    result.expected = expected;
    result.variance = variance;
    // With a variance of 0, as for a single certain value, this and the kurtosis below are 0 / 0
    // and come out as NaN.
    result.skewnessSquared = m3 * m3 / (variance * variance * variance);
    result.kurtosis = m4 / (variance * variance);
}

}  // namespace

double qk_calcExpected(const std::vector<qkStatisticsSample>& samples) {
    double sum = 0.0, weight = 0.0;
    for (const auto& s : samples) {
        sum += s.value * s.frequency;
        weight += s.frequency;
    }
    return sum / weight;
}

double qk_calcExpected(const std::vector<qkStatisticsProbSample>& samples) {
    double sum = 0.0;
    for (const auto& s : samples) sum += s.value * s.probability;
    return sum;
}

std::vector<double> qk_calcProbability(const std::vector<qkStatisticsSample>& samples) {
    double weight = 0.0;
    for (const auto& s : samples) weight += s.frequency;
    std::vector<double> probabilities;
    probabilities.reserve(samples.size());
    for (const auto& s : samples) probabilities.push_back(s.frequency / weight);
    return probabilities;
}

void qk_calcStatistic(const std::vector<qkStatisticsProbSample>& samples, qkStatisticsResult& result) {
    fillMoments(
        samples, [&](size_t i) { return samples[i].probability; }, qk_calcExpected(samples), result);
}

void qk_calcStatistic(const std::vector<qkStatisticsSample>& samples, qkStatisticsResult& result) {
    // Kept in a local because the lambda below reads it by reference during the call.
    const std::vector<double> probabilities = qk_calcProbability(samples);
    fillMoments(
        samples, [&](size_t i) { return probabilities[i]; }, qk_calcExpected(samples), result);
}

void qkStatisticsSamplePair::resizeFrequencys() {
    m_frequencys.resize(m_xValues.size());
    // Cells within the new size keep their counts, so the table can grow after counting has begun;
    // shrinking a value list drops the cells beyond it.
    for (auto& row : m_frequencys) row.resize(m_yValues.size(), 0.0);
}

void qkStatisticsSamplePair::changeToProbability() {
    if (m_isProbability) return;
    // Because the flag alone decides, a caller that fills m_probabilities itself and sets it skips
    // the division. m_frequencys keeps its counts either way.
    m_isProbability = true;
    double sum = 0.0;
    for (const auto& row : m_frequencys)
        for (double cell : row) sum += cell;
    m_probabilities = m_frequencys;
    for (auto& row : m_probabilities)
        for (double& cell : row) cell /= sum;
}

namespace {

// Cell [i][j] of a possibly ragged table, 0 where absent.
double cellAt(const std::vector<std::vector<double>>& table, size_t i, size_t j) {
    // The row test has to come first, as table[i] is read in the column test. Indices are
    // unsigned, so callers reject negative ones beforehand.
    return i < table.size() && j < table[i].size() ? table[i][j] : 0.0;
}

}  // namespace

void qkStatisticsSamplePair::calcStatistic(qkStatisticsPairResult& result) {
    changeToProbability();
    std::vector<qkStatisticsProbSample> xs, ys;
    for (size_t i = 0; i < m_xValues.size(); ++i) {
        double p = 0.0;
        // Summing a row over all columns gives the marginal probability of that x; the next loop
        // does the same by column for y.
        for (size_t j = 0; j < m_yValues.size(); ++j) p += cellAt(m_probabilities, i, j);
        xs.push_back({m_xValues[i], p});
    }
    for (size_t j = 0; j < m_yValues.size(); ++j) {
        double p = 0.0;
        for (size_t i = 0; i < m_xValues.size(); ++i) p += cellAt(m_probabilities, i, j);
        ys.push_back({m_yValues[j], p});
    }
    qk_calcStatistic(xs, result.x);
    qk_calcStatistic(ys, result.y);
    double exy = 0.0;
    for (size_t i = 0; i < m_xValues.size(); ++i)
        for (size_t j = 0; j < m_yValues.size(); ++j)
            exy += m_xValues[i] * m_yValues[j] * cellAt(m_probabilities, i, j);
    // Uses the means that the two calls above have just stored in result. For x and y both in {0,
    // 1} with equal counts on the diagonal only, exy = 0.5, so the covariance is 0.5 - 0.25 = 0.25
    // and, with both variances 0.25, the correlation is 1.
    result.covariance = exy - result.x.expected * result.y.expected;
    result.correlation = result.covariance / std::sqrt(result.x.variance * result.y.variance);
}

void qkStatisticsSamplePair::calcStatisticConditon1(qkStatisticsResult& result, int row) {
    changeToProbability();
    if (row < 0 || static_cast<size_t>(row) >= m_xValues.size()) return;
    // The row's own total rescales it to a distribution: joint probabilities 0.1 and 0.3 become
    // 0.25 and 0.75. A row whose cells are all 0 divides 0 by 0 and yields NaN results.
    double sum = 0.0;
    for (size_t j = 0; j < m_yValues.size(); ++j) sum += cellAt(m_probabilities, row, j);
    std::vector<qkStatisticsProbSample> samples;
    for (size_t j = 0; j < m_yValues.size(); ++j)
        samples.push_back({m_yValues[j], cellAt(m_probabilities, row, j) / sum});
    qk_calcStatistic(samples, result);
}

void qkStatisticsSamplePair::calcStatisticConditon2(qkStatisticsResult& result, int column) {
    changeToProbability();
    if (column < 0 || static_cast<size_t>(column) >= m_yValues.size()) return;
    // Same rescaling along a column, so the samples pair each x value with its share of that
    // column's total.
    double sum = 0.0;
    for (size_t i = 0; i < m_xValues.size(); ++i) sum += cellAt(m_probabilities, i, column);
    std::vector<qkStatisticsProbSample> samples;
    for (size_t i = 0; i < m_xValues.size(); ++i)
        samples.push_back({m_xValues[i], cellAt(m_probabilities, i, column) / sum});
    qk_calcStatistic(samples, result);
}

}  // namespace qk

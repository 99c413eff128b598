/*
 * Reduces a stroke to a fixed number of centred points and finds the stored template with the
 * smallest mean distance to it. Templates and candidates go through the same normalize, so point i
 * of one can be paired with point i of the other. For each template recognize searches for the
 * turn that fits best, then turns the smallest distance found into a score. The constructor fills
 * the template list, which recognize only reads.
 */
#include "ui/qkUnistrokeRecognizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qk {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleRange = 45.0 * kPi / 180.0;
constexpr double kAnglePrecision = 2.0 * kPi / 180.0;
// About 0.618. Since kPhi² = 1 - kPhi, narrowing the search interval leaves one old probe exactly
// where a new one is needed.
const double kPhi = 0.5 * (-1.0 + std::sqrt(5.0));
// About 176.8 for a square of 250; a mean distance this large scores 0.
const double kHalfDiagonal =
    0.5 * std::sqrt(2.0 * qkUnistrokeRecognizer::kSquareSize * qkUnistrokeRecognizer::kSquareSize);

double distance(const qkStrokePoint& a, const qkStrokePoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double pathLength(const qkStroke& points) {
    double d = 0;
    for (size_t i = 1; i < points.size(); ++i) d += distance(points[i - 1], points[i]);
    return d;
}

// The mean of the points, not of the enclosed area; the stroke must not be empty, as the sum is
// divided by its size.
qkStrokePoint centroid(const qkStroke& points) {
    qkStrokePoint c{0, 0};
    for (const qkStrokePoint& p : points) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= static_cast<double>(points.size());
    c.y /= static_cast<double>(points.size());
    return c;
}

// Walks the path and emits a point each time one interval has been covered. Needs a non-empty
// input and n of at least 2.
qkStroke resample(const qkStroke& input, int n) {
    const double interval = pathLength(input) / (n - 1);
    qkStroke points = input;
    qkStroke out{points.front()};
    double covered = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double d = distance(points[i - 1], points[i]);
        // Repeated points give d = 0, which must not reach the division.
        if (covered + d >= interval && d > 0) {
            // With interval 10, covered 4 and d 12, t is 6 / 12, so the new point lies halfway
            // along the segment.
            const double t = (interval - covered) / d;
            const qkStrokePoint q{points[i - 1].x + t * (points[i].x - points[i - 1].x),
                                  points[i - 1].y + t * (points[i].y - points[i - 1].y)};
            out.push_back(q);
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), q);  // q starts the next segment
            covered = 0;
        } else {
            covered += d;
        }
    }
    // Rounding can leave the last point out.
    while (static_cast<int>(out.size()) < n) out.push_back(points.back());
    // pathDistance pairs points by index, so the count must be exact.
    out.resize(static_cast<size_t>(n));
    return out;
}

qkStroke rotateBy(const qkStroke& points, double radians) {
    const qkStrokePoint c = centroid(points);
    const double cs = std::cos(radians), sn = std::sin(radians);
    qkStroke out;
    out.reserve(points.size());
    for (const qkStrokePoint& p : points)
        out.push_back({(p.x - c.x) * cs - (p.y - c.y) * sn + c.x, (p.x - c.x) * sn + (p.y - c.y) * cs + c.y});
    return out;
}

// Scales each axis on its own: a 180 x 120 rectangle becomes 250 x 250, so proportions do not
// count in matching.
qkStroke scaleAndCentre(const qkStroke& points) {
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const qkStrokePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A straight line has no extent on one axis: leave that axis unscaled.
    const double w = maxX - minX > 1e-9 ? maxX - minX : 1.0;
    // Replacing a tiny extent by 1 avoids a division by almost zero.
    const double h = maxY - minY > 1e-9 ? maxY - minY : 1.0;
    qkStroke out;
    out.reserve(points.size());
    for (const qkStrokePoint& p : points)
        out.push_back({p.x * qkUnistrokeRecognizer::kSquareSize / w, p.y * qkUnistrokeRecognizer::kSquareSize / h});
    const qkStrokePoint c = centroid(out);
    for (qkStrokePoint& p : out) {
        p.x -= c.x;
        p.y -= c.y;
    }
    return out;
}

// Mean distance between points of equal index; b needs at least as many points as a, and a must
// not be empty.
double pathDistance(const qkStroke& a, const qkStroke& b) {
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += distance(a[i], b[i]);
    return d / static_cast<double>(a.size());
}

double distanceAtAngle(const qkStroke& points, const qkStroke& model, double radians) {
    return pathDistance(rotateBy(points, radians), model);
}

// Golden-section search for the turn that brings the stroke nearest the model.
double distanceAtBestAngle(const qkStroke& points, const qkStroke& model) {
    double a = -kAngleRange, b = kAngleRange;
    // The first probes lie at about -10.6° and +10.6°.
    double x1 = kPhi * a + (1 - kPhi) * b, f1 = distanceAtAngle(points, model, x1);
    double x2 = (1 - kPhi) * a + kPhi * b, f2 = distanceAtAngle(points, model, x2);
    while (std::fabs(b - a) > kAnglePrecision) {
        if (f1 < f2) {
            // The minimum is taken to lie below x2, so the old x1 serves as the new x2 and only
            // one distance is computed per round.
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = kPhi * a + (1 - kPhi) * b;
            f1 = distanceAtAngle(points, model, x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = (1 - kPhi) * a + kPhi * b;
            f2 = distanceAtAngle(points, model, x2);
        }
    }
    return std::min(f1, f2);
}

// A polyline through the corners (the resampling spaces its points).
qkStroke polyline(std::initializer_list<qkStrokePoint> corners) { return qkStroke(corners); }

// An arc around (cx, cy) from angle a0 to a1 (degrees, y down), in steps.
qkStroke arc(double cx, double cy, double r, double a0, double a1, int steps) {
    qkStroke out;
    for (int i = 0; i <= steps; ++i) {
        // With y down, -90° is the top and falling angles run anticlockwise on screen.
        const double a = (a0 + (a1 - a0) * i / steps) * kPi / 180.0;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

}  // namespace

qkUnistrokeRecognizer::qkUnistrokeRecognizer() { loadSampleTemplates(); }

// Resampling comes first so that the centroid does not depend on how densely the input points were
// recorded.
qkStroke qkUnistrokeRecognizer::normalize(const qkStroke& points) {
    qkStroke p = resample(points, kSamplePoints);
    const qkStrokePoint c = centroid(p);
    // Brings the first point to the right of the centroid, whatever the stroke's original turn.
    p = rotateBy(p, -std::atan2(p.front().y - c.y, p.front().x - c.x));
    return scaleAndCentre(p);
}

void qkUnistrokeRecognizer::addTemplate(const std::string& name, const qkStroke& points) {
    if (points.size() < 2 || pathLength(points) <= 0) return;
    // Names may repeat, so one shape can have several templates.
    m_templates.push_back({name, normalize(points)});
}

void qkUnistrokeRecognizer::loadSampleTemplates() {
    // Drops templates added by callers too, and keeps a second call from doubling the set.
    m_templates.clear();
    // Circles from the top, anticlockwise and clockwise on screen.
    addTemplate("circle", arc(100, 100, 80, -90, -450, 48));
    // Points are paired in drawing order, so each direction needs its own template.
    addTemplate("circle", arc(100, 100, 80, -90, 270, 48));
    // Rectangles from the top-left corner, down first and right first.
    addTemplate("rectangle", polyline({{0, 0}, {0, 120}, {180, 120}, {180, 0}, {0, 0}}));
    addTemplate("rectangle", polyline({{0, 0}, {180, 0}, {180, 120}, {0, 120}, {0, 0}}));
    addTemplate("triangle", polyline({{90, 0}, {0, 150}, {180, 150}, {90, 0}}));
    addTemplate("check", polyline({{0, 60}, {40, 110}, {120, 0}}));
    addTemplate("caret", polyline({{0, 120}, {60, 0}, {120, 120}}));
    addTemplate("v", polyline({{0, 0}, {60, 120}, {120, 0}}));
    addTemplate("zigzag", polyline({{0, 0}, {40, 100}, {80, 0}, {120, 100}, {160, 0}, {200, 100}}));
    addTemplate("star", polyline({{50, 100}, {80, 0}, {110, 100}, {30, 38}, {130, 38}, {50, 100}}));
    addTemplate("left square bracket", polyline({{60, 0}, {0, 0}, {0, 160}, {60, 160}}));
    addTemplate("right square bracket", polyline({{0, 0}, {60, 0}, {60, 160}, {0, 160}}));
    qkStroke pigtail = polyline({{0, 160}, {60, 60}});
    // The loop starts and ends at about (60, 60), where the stem stops, and makes one full turn.
    for (const qkStrokePoint& p : arc(80, 40, 28, 135, -225, 24)) pigtail.push_back(p);
    pigtail.push_back({160, 160});
    addTemplate("pigtail", pigtail);
}

qkStrokeResult qkUnistrokeRecognizer::recognize(const qkStroke& points) const {
    qkStrokeResult result{"Unknown", 0.0};
    if (m_templates.empty() || points.size() < 2 || pathLength(points) <= 0) return result;
    const qkStroke candidate = normalize(points);
    double best = std::numeric_limits<double>::max();
    for (const Template& t : m_templates) {
        const double d = distanceAtBestAngle(candidate, t.points);
        // On a tie the earlier template stays.
        if (d < best) {
            best = d;
            result.name = t.name;
        }
    }
    // A mean distance of 17.7 gives about 0.9. The nearest name is returned however low the score,
    // so callers must judge the score themselves.
    result.score = std::max(0.0, 1.0 - best / kHalfDiagonal);
    return result;
}

}  // namespace qk

// Single-stroke gesture recognition by template matching ($1 unistroke):
// a stroke is resampled to a fixed number of points, turned so that the line
// from its centroid to its first point is horizontal, scaled into a square and
// centred; it is then compared with every template at the best turn within
// ±45°, and the nearest template names it. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace qk {

struct qkStrokePoint {
    double x;
    double y;
};

using qkStroke = std::vector<qkStrokePoint>;

struct qkStrokeResult {
    std::string name;  // "Unknown" when nothing matched
    double score;      // 0 … 1, 1 for a perfect match
};

class qkUnistrokeRecognizer {
public:
    static constexpr int kSamplePoints = 64;
    static constexpr double kSquareSize = 250.0;

    // Loaded with the built-in templates (loadSampleTemplates).
    qkUnistrokeRecognizer();

    // Adds a template; a stroke of fewer than two distinct points is ignored.
    void addTemplate(const std::string& name, const qkStroke& points);
    // The shapes a finger draws in view space (y down): circles both ways,
    // rectangle, triangle, check, caret, v, zigzag, star, pigtail, brackets.
    void loadSampleTemplates();
    void clearTemplates() { m_templates.clear(); }
    size_t templateCount() const { return m_templates.size(); }

    // The best template for the stroke; "Unknown" with score 0 when there is
    // no template or the stroke has no length.
    qkStrokeResult recognize(const qkStroke& points) const;

    // The normalised form used for matching (exposed for tests).
    static qkStroke normalize(const qkStroke& points);

private:
    struct Template {
        std::string name;
        qkStroke points;
    };
    std::vector<Template> m_templates;
};

}  // namespace qk

#include "platform/ballistics/drag_table.h"

#include <algorithm>
#include <cmath>

namespace lw::ballistics {

const char* dragModelName(DragModel model) {
    return model == DragModel::G1 ? "G1" : "G7";
}

namespace {

double sign(double v) {
    return (v > 0.0) - (v < 0.0);
}

// Slope at an end of the table: the three-point estimate, kept shape-preserving.
double endSlope(double h0, double h1, double d0, double d1) {
    double slope = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (sign(slope) != sign(d0)) return 0.0;
    if (sign(d0) != sign(d1) && std::abs(slope) > 3.0 * std::abs(d0)) return 3.0 * d0;
    return slope;
}

}  // namespace

// The tables are checked when they are embedded (rising Mach, positive drag, at least two rows), so
// the construction here can trust its input.
DragCurve::DragCurve(std::span<const DragSample> samples)
    : m_samples(samples.begin(), samples.end()) {
    const std::size_t n = m_samples.size();
    m_firstMach = m_samples.front().mach;
    m_lastMach = m_samples.back().mach;

    std::vector<double> h(n - 1), delta(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = m_samples[i + 1].mach - m_samples[i].mach;
        delta[i] = (m_samples[i + 1].cd - m_samples[i].cd) / h[i];
    }

    std::vector<double> slope(n, 0.0);
    if (n == 2) {
        slope[0] = slope[1] = delta[0];
    } else {
        slope[0] = endSlope(h[0], h[1], delta[0], delta[1]);
        slope[n - 1] = endSlope(h[n - 2], h[n - 3], delta[n - 2], delta[n - 3]);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            // A local extremum stays flat; elsewhere the weighted harmonic mean of the two
            // neighbouring secants keeps the curve monotone on unevenly spaced rows.
            if (delta[i - 1] * delta[i] <= 0.0) continue;
            const double w1 = 2.0 * h[i] + h[i - 1];
            const double w2 = h[i] + 2.0 * h[i - 1];
            slope[i] = (w1 + w2) / (w1 / delta[i - 1] + w2 / delta[i]);
        }
    }

    const double span = m_lastMach - m_firstMach;
    const double narrowest = *std::min_element(h.begin(), h.end());
    const double cells = std::min(std::ceil(span / narrowest), 65536.0);
    m_cellsPerMach = cells / span;
    m_cellSegment.resize(static_cast<std::size_t>(cells) + 1);
    for (std::size_t c = 0, segment = 0; c < m_cellSegment.size(); ++c) {
        const double mach = m_firstMach + static_cast<double>(c) / m_cellsPerMach;
        while (segment + 2 < n && mach >= m_samples[segment + 1].mach) ++segment;
        m_cellSegment[c] = segment;
    }

    m_segments.reserve(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double d0 = slope[i], d1 = slope[i + 1];
        m_segments.push_back({m_samples[i].mach, m_samples[i].cd, d0,
                              (3.0 * delta[i] - 2.0 * d0 - d1) / h[i],
                              (d0 + d1 - 2.0 * delta[i]) / (h[i] * h[i])});
    }
    m_segments.push_back({m_lastMach, m_samples.back().cd, 0.0, 0.0, 0.0});
}

double DragCurve::operator()(double mach) const {
    if (!(mach > m_firstMach)) return m_samples.front().cd;  // also catches NaN
    if (mach >= m_lastMach) return m_samples.back().cd;
    const auto cell = static_cast<std::size_t>((mach - m_firstMach) * m_cellsPerMach);
    std::size_t i = m_cellSegment[std::min(cell, m_cellSegment.size() - 1)];
    while (mach >= m_segments[i + 1].mach) ++i;
    const Segment& s = m_segments[i];
    const double t = mach - s.mach;
    // Two halves evaluated side by side: this sits on the critical path of every RK4 stage.
    return (s.c0 + s.c1 * t) + (t * t) * (s.c2 + s.c3 * t);
}

const DragCurve& dragCurve(DragModel model) {
    static const DragCurve g1(detail::g1Samples());
    static const DragCurve g7(detail::g7Samples());
    return model == DragModel::G1 ? g1 : g7;
}

}  // namespace lw::ballistics

#pragma once
// The standard drag functions: drag coefficient of the reference projectile against Mach number,
// from content/ballistics/drag_g1.csv and drag_g7.csv (embedded at build time).

#include <cstddef>
#include <span>
#include <vector>

namespace lw::ballistics {

// Which reference projectile the ballistic coefficient is published against: G1 (flat base) or
// G7 (long boat tail, the better fit for modern long-range bullets).
enum class DragModel { G1, G7 };

const char* dragModelName(DragModel model);

struct DragSample {
    double mach;
    double cd;
};

// A drag table interpolated with a monotone cubic (Fritsch-Carlson). Linear interpolation would put
// a kink in the drag at every row, and the integrator's accuracy would depend on how the steps
// fall against those kinks; an ordinary cubic spline would overshoot around the steep transonic
// rise (G7 more than doubles between Mach 0.925 and 1.0). The monotone cubic is smooth and never
// leaves the range of the two rows around it. Outside the table the end rows hold.
class DragCurve {
  public:
    explicit DragCurve(std::span<const DragSample> samples);

    double operator()(double mach) const;

    std::span<const DragSample> samples() const { return m_samples; }

  private:
    // One interval: cd = c0 + c1 t + c2 t² + c3 t³ with t = M - mach. A last entry holds only the
    // end of the table, so a lookup can always read the next interval's start.
    struct Segment {
        double mach, c0, c1, c2, c3;
    };
    std::vector<DragSample> m_samples;
    std::vector<Segment> m_segments;
    // The drag is looked up several times per integration step: a uniform grid no wider than the
    // narrowest interval gives the interval in one look and at most one move.
    std::vector<std::size_t> m_cellSegment;
    double m_firstMach = 0.0, m_lastMach = 0.0;
    double m_cellsPerMach = 0.0;
};

// The embedded curve of a model, built once.
const DragCurve& dragCurve(DragModel model);

inline double dragCoefficient(DragModel model, double mach) {
    return dragCurve(model)(mach);
}

namespace detail {
// Generated from the CSV files by embed_drag_table.cmake.
std::span<const DragSample> g1Samples();
std::span<const DragSample> g7Samples();
}  // namespace detail

}  // namespace lw::ballistics

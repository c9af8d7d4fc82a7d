/*
 * Turns a list of points into a path that can be sampled by distance. Queries first call
 * refresh(), which gathers the world points and rebuilds the arc-length table if anything differs
 * from the cached copy. sample() looks a distance up in that table and has evaluate() compute the
 * point on the segment. Setters therefore need no invalidation, and moved objects are picked up at
 * the next query. Const queries write to m_table and m_scratch, so concurrent calls on one path
 * must be kept apart.
 */
#include "platform/paths/waypoint_path.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"

namespace lw {

namespace {

// Sub-steps per curved segment for the arc-length table; plenty for paths a few metres to a few
// hundred metres long.
constexpr int kCurveSteps = 24;

}  // namespace

// An empty list gives a path without waypoints; it does not fall back to the children.
void WaypointPath::setPoints(std::vector<Vec3> localPoints) {
    m_localPoints = std::move(localPoints);
    m_useChildren = false;
}

void WaypointPath::useChildren() {
    m_localPoints.clear();
    m_useChildren = true;
}

// Both sources yield world positions, so a given point list moves, turns and scales with the
// path's object.
void WaypointPath::gather(std::vector<Vec3>& out) const {
    out.clear();
    const Transform& t = transform();
    if (m_useChildren) {
        for (const Transform* child : t.children()) out.push_back(child->position());
    } else {
        for (const Vec3& p : m_localPoints) out.push_back(t.transformPoint(p));
    }
}

// Needs at least two points in m_table, with its closed and interpolation fields already set. `t`
// runs from 0 at waypoint `segment` to 1 at the next.
Vec3 WaypointPath::evaluate(int segment, float t) const {
    const auto& p = m_table.points;
    const int n = static_cast<int>(p.size());
    const auto at = [&](int i) -> Vec3 {
        // The remainder of a negative index is negative in C++, hence the second step: for n = 4,
        // index -1 gives -1, then 3.
        if (m_table.closed) return p[static_cast<std::size_t>(((i % n) + n) % n)];
        // Past the ends of an open path the curve continues straight.
        if (i < 0) return 2.f * p[0] - p[1];
        if (i >= n)
            return 2.f * p[static_cast<std::size_t>(n - 1)] - p[static_cast<std::size_t>(n - 2)];
        return p[static_cast<std::size_t>(i)];
    };
    const Vec3 p1 = at(segment), p2 = at(segment + 1);
    if (m_table.interpolation == PathInterpolation::Linear) return glm::mix(p1, p2, t);

    // Centripetal Catmull-Rom (Barry and Goldman's pyramid), knots spaced by the square root of
    // the chord lengths.
    const Vec3 p0 = at(segment - 1), p3 = at(segment + 2);
    // The floor keeps coincident points from giving equal knots, which would divide by zero below.
    const auto knot = [](Vec3 a, Vec3 b) {
        return std::max(std::sqrt(glm::distance(a, b)), 1e-3f);
    };
    const float t0 = 0.f;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    // Only the middle knot interval is drawn: t = 0 gives t1 and lands on p1, t = 1 gives t2 and
    // lands on p2.
    const float u = t1 + (t2 - t1) * t;
    const Vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
    const Vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
    const Vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
    const Vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
    const Vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
    return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

void WaypointPath::refresh() const {
    gather(m_scratch);
    // Compares the loop setting as asked for, not as followed. A closed path of two points is
    // followed as open, and comparing that would rebuild the table on every query.
    if (m_table.valid && m_table.closedAsked == m_closed &&
        m_table.interpolation == m_interpolation && m_table.points == m_scratch) {
        return;
    }
    // evaluate() reads this table, so the points and settings must be stored before the measuring
    // loop runs.
    Table& t = m_table;
    t.points = m_scratch;
    t.closedAsked = m_closed;
    t.closed = m_closed && t.points.size() > 2;
    t.interpolation = m_interpolation;
    t.stepsPerSegment = m_interpolation == PathInterpolation::Linear ? 1 : kCurveSteps;
    t.valid = true;
    t.arc.clear();
    t.waypointDistance.clear();
    const int n = static_cast<int>(t.points.size());
    if (n == 0) return;
    // Four points make three segments when open and four when closed, the last one returning to
    // waypoint 0.
    const int segments = n < 2 ? 0 : (t.closed ? n : n - 1);
    t.arc.push_back(0.f);
    t.waypointDistance.push_back(0.f);
    float total = 0.f;
    for (int s = 0; s < segments; ++s) {
        Vec3 previous = evaluate(s, 0.f);
        for (int k = 1; k <= t.stepsPerSegment; ++k) {
            const Vec3 p =
                evaluate(s, static_cast<float>(k) / static_cast<float>(t.stepsPerSegment));
            total += glm::distance(previous, p);
            t.arc.push_back(total);
            previous = p;
        }
        // The list ends up with one entry more than there are segments, so on a closed path index
        // n holds the full length.
        t.waypointDistance.push_back(total);
    }
}

int WaypointPath::waypointCount() const {
    refresh();
    return static_cast<int>(m_table.points.size());
}

Vec3 WaypointPath::waypoint(int index) const {
    refresh();
    if (m_table.points.empty()) return transform().position();
    const int last = static_cast<int>(m_table.points.size()) - 1;
    return m_table.points[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

float WaypointPath::waypointDistance(int index) const {
    refresh();
    if (m_table.waypointDistance.empty()) return 0.f;
    const int last = static_cast<int>(m_table.waypointDistance.size()) - 1;
    return m_table.waypointDistance[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

// Curves are measured along their chords, so the length comes out slightly below that of the true
// curve.
float WaypointPath::length() const {
    refresh();
    return m_table.arc.empty() ? 0.f : m_table.arc.back();
}

PathSample WaypointPath::sample(float distance) const {
    refresh();
    PathSample out;
    const Table& t = m_table;
    if (t.points.empty()) {
        out.position = transform().position();
        out.tangent = transform().forward();
        return out;
    }
    const float total = t.arc.back();
    // A single point, or points that all coincide, has no direction of its own; the object's
    // forward stands in.
    if (t.points.size() < 2 || total <= 0.f) {
        out.position = t.points.front();
        out.tangent = transform().forward();
        return out;
    }
    if (!std::isfinite(distance)) distance = 0.f;
    if (t.closed) {
        // fmod keeps the sign: on a length of 40, a distance of -3 stays -3 and becomes 37.
        distance = std::fmod(distance, total);
        if (distance < 0.f) distance += total;
    } else {
        distance = std::clamp(distance, 0.f, total);
    }
    // The sub-step holding `distance`, then the parameter within it by its share of the length.
    auto it = std::upper_bound(t.arc.begin(), t.arc.end(), distance);
    std::size_t step =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - t.arc.begin(), 1)) - 1;
    // At the very end upper_bound finds nothing larger, and the last sub-step must be used. With
    // arc 0, 5, 10, distance 7 gives step 1 and a share of 0.4; distance 10 gives step 2, cut back
    // to 1, with a share of 1.
    step = std::min(step, t.arc.size() - 2);
    const float a = t.arc[step], b = t.arc[step + 1];
    const float within = b > a ? (distance - a) / (b - a) : 0.f;
    // With 24 sub-steps per segment, step 30 and a share of 0.5 give segment 1 and local 6.5 / 24,
    // about 0.27.
    const int segment = static_cast<int>(step) / t.stepsPerSegment;
    const float local = (static_cast<float>(static_cast<int>(step) % t.stepsPerSegment) + within) /
                        static_cast<float>(t.stepsPerSegment);
    out.position = evaluate(segment, local);

    const float h = 1e-3f;
    // Clamping to the segment keeps the two legs of a corner from being blended; at either end the
    // difference is one-sided.
    const Vec3 ahead = evaluate(segment, std::min(local + h, 1.f));
    const Vec3 behind = evaluate(segment, std::max(local - h, 0.f));
    const Vec3 d = ahead - behind;
    // If the two samples coincide, the default tangent stays, since normalizing a zero vector
    // would give NaN.
    if (glm::dot(d, d) > 1e-14f) out.tangent = glm::normalize(d);
    return out;
}

}  // namespace lw

// Curve helpers: cubic polynomials and piecewise-linear curve tables.
#include "cmn/core/math/Curves.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"

#include <cassert>
#include <climits>
#include <cmath>

namespace {

// Past this depth the finer estimate is taken whatever the tolerance.
constexpr int kMaxIntegrateDepth = 10;

double EvaluateDouble(const Cubic& f, double x)
{
    return f.c.x + x * (f.c.y + x * (f.c.z + x * static_cast<double>(f.c.w)));
}

// Simpson's rule is exact for a cubic, so the two estimates differ only by
// rounding; in double that stays far below any tolerance a caller gives and
// a cubic is integrated at the first level.
double IntegrateDouble(const Cubic& f, double a, double b, double tolerance, int depth)
{
    const double h = b - a, m = (a + b) / 2.0, ql = (a + m) / 2.0, qr = (m + b) / 2.0;
    const double fa = EvaluateDouble(f, a), fm = EvaluateDouble(f, m), fb = EvaluateDouble(f, b);
    const double fine = h * (fa + 4.0 * EvaluateDouble(f, ql) + 2.0 * fm + 4.0 * EvaluateDouble(f, qr) + fb) / 12.0;
    if (depth > kMaxIntegrateDepth) return fine;
    const double coarse = h * (fa + 4.0 * fm + fb) / 6.0;
    if (std::fabs(fine - coarse) < tolerance) return fine;
    return IntegrateDouble(f, a, m, tolerance / 2.0, depth + 1) + IntegrateDouble(f, m, b, tolerance / 2.0, depth + 1);
}

}  // namespace

float Cubic::Evaluate(float x) const { return c.x + x * (c.y + x * (c.z + x * c.w)); }

float Cubic::Integrate(float a, float b, float tolerance, int depth) const
{
    return static_cast<float>(IntegrateDouble(*this, a, b, tolerance, depth));
}

bool CurveTable::Init(std::int32_t rowCount)
{
    assert(rows == nullptr);
    count = 0;
    capacity = 0;
    if (rowCount <= 0 || rowCount > INT_MAX / static_cast<int>(sizeof(Row))) return false;
    rows = static_cast<Row*>(MemAlloc(rowCount * static_cast<int>(sizeof(Row)), 0));
    if (rows == nullptr) return false;
    capacity = rowCount;
    return true;
}

void CurveTable::Free()
{
    MemFree(rows);
    rows = nullptr;
    capacity = 0;
    count = 0;
}

bool CurveTable::Push(float x, float y)
{
    if (count >= capacity) {
        PrintToChannel(kPrintChMath, "CurveTable: full at %d rows, point (%g, %g) dropped\n", capacity,
                       static_cast<double>(x), static_cast<double>(y));
        return false;
    }
    if (count == 0) {
        minX = maxX = x;
    } else {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        Row& previous = rows[count - 1];
        const float step = x - previous.x;
        previous.inverseStep = step == 0.0f ? 0.0f : 1.0f / step;
    }
    rows[count++] = {x, y, 0.0f};
    return true;
}

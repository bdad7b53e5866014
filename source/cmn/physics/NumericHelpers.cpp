// The eigen-decomposition, hull ranking and fast exponential.
#include "cmn/physics/NumericHelpers.h"

#include <cmath>

namespace Physics {

namespace {

// The QL iteration of one matrix gives up after this many rounds on one
// eigenvalue; convergence takes two or three.
constexpr int kEigenRounds = 32;

float Hypotenuse(float a, float b) { return std::sqrt(a * a + b * b); }

}  // namespace

void SymmetricEigen3(const Matrix3& a, Vector4* eigenvalues, Matrix3* eigenvectors)
{
    // z holds the accumulated rotations, eigenvectors in its columns.
    float z[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float d[3] = {a.At(0, 0), a.At(1, 1), a.At(2, 2)};
    float e[3] = {a.At(0, 1), a.At(1, 2), 0.0f};
    // If a(0,2) is already 0 the matrix is tridiagonal and z stays the identity. Example: a(0,1) =
    // 3 and a(0,2) = 4 give r = 5, c = 0.6 and s = 0.8, and e[0] becomes 5.
    if (a.At(0, 2) != 0.0f) {
        // A rotation in the (1, 2) plane zeroes element (0, 2).
        const float r = Hypotenuse(a.At(0, 1), a.At(0, 2));
        const float c = a.At(0, 1) / r, s = a.At(0, 2) / r;
        const float a11 = a.At(1, 1), a12 = a.At(1, 2), a22 = a.At(2, 2);
        d[1] = c * c * a11 + 2.0f * c * s * a12 + s * s * a22;
        d[2] = s * s * a11 - 2.0f * c * s * a12 + c * c * a22;
        e[0] = r;
        e[1] = c * s * (a22 - a11) + (c * c - s * s) * a12;
        z[1][1] = c;
        z[1][2] = -s;
        z[2][1] = s;
        z[2][2] = c;
    }
    // Eigenvalues settle one index at a time. Rounds repeat until e[l] is negligible or
    // kEigenRounds is spent, and d[l] is then kept.
    for (int l = 0; l < 3; ++l) {
        for (int round = 0; round < kEigenRounds; ++round) {
            int m = l;
            // m becomes the first index from l whose off-diagonal counts as zero. e[2] is 0, so
            // the search ends at 2 at the latest, and m == l means d[l] has converged.
            for (; m < 2; ++m) {
                const float dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd) break;
            }
            if (m == l) break;
            float g = (d[l + 1] - d[l]) / (2.0f * e[l]);
            float r = Hypotenuse(g, 1.0f);
            // Because r = sqrt(g^2 + 1) >= |g|, copysign gives r the sign of g, so the
            // denominator's magnitude is |g| + r, which is at least 1.
            g = d[m] - d[l] + e[l] / (g + std::copysign(r, g));
            float s = 1.0f, c = 1.0f, p = 0.0f;
            bool underflow = false;
            // Chases the bulge from m-1 up to l with plane rotations, updating d and e and
            // applying each rotation to columns i and i+1 of z.
            for (int i = m - 1; i >= l; --i) {
                const float f = s * e[i], b = c * e[i];
                r = Hypotenuse(f, g);
                e[i + 1] = r;
                // A zero r ends the sweep early, and the round repeats without the final updates
                // of d[l] and e[l].
                if (r == 0.0f) {
                    d[i + 1] -= p;
                    e[m] = 0.0f;
                    underflow = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0f * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                for (auto& row : z) {
                    const float zi1 = row[i + 1];
                    row[i + 1] = s * row[i] + c * zi1;
                    row[i] = c * row[i] - s * zi1;
                }
            }
            if (underflow) continue;
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0f;
        }
    }
    *eigenvalues = {d[0], d[1], d[2], 0.0f};
    // Eigenvectors are the columns of z, so each is copied out as a row with w 0; row k pairs with
    // d[k].
    for (int k = 0; k < 3; ++k) eigenvectors->row[k] = {z[0][k], z[1][k], z[2][k], 0.0f};
}

void ConvexHull2D(const Vector4* points, std::int32_t* ranks, std::int32_t n)
{
    constexpr float kTwoPi = 6.2831855f;
    if (n <= 0) return;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        ranks[i] = -1;
        // Strict < keeps the lowest index among points that share the smallest y.
        if (points[i].y < points[start].y) start = i;
    }
    ranks[start] = 0;
    std::int32_t current = start;
    float direction = -1.5707964f;
    // Each round ranks one more point, so n rounds close any hull.
    for (std::int32_t rank = 1; rank <= n; ++rank) {
        std::int32_t best = -1;
        float bestTurn = 0.0f, bestAngle = 0.0f;
        for (std::int32_t i = 0; i < n; ++i) {
            // The start is still a candidate so that the wrap can close on it. The current point
            // and any point coinciding with it are skipped.
            if (i == current || (ranks[i] != -1 && i != start)) continue;
            const float dx = points[i].x - points[current].x, dy = points[i].y - points[current].y;
            if (dx == 0.0f && dy == 0.0f) continue;
            const float angle = std::atan2(dy, dx);
            // The turn is brought into [0, 2pi). Example: from (0,0) facing -pi/2, the point (1,0)
            // has angle 0 and turn pi/2, while (0,1) has turn pi, so (1,0) is taken.
            float turn = angle - direction;
            while (turn < 0.0f) turn += kTwoPi;
            while (turn >= kTwoPi) turn -= kTwoPi;
            if (best < 0 || turn < bestTurn) {
                best = i;
                bestTurn = turn;
                bestAngle = angle;
            }
        }
        // Points the wrap never reaches keep -1.
        if (best < 0 || best == start) return;
        ranks[best] = rank;
        current = best;
        direction = bestAngle;
    }
}

float FastExp(float x)
{
    const float a = -x;
    // p is a Horner polynomial in a = -x, and 1/p^4 comes from squaring p twice. Example: x = 0
    // gives p = 1 and a result of 1.
    const float p = 1.0f + a * (0.249999f + a * (0.0312576f + a * (0.00259137f + a * (0.000171562f +
                                                                                    a * (5.4302e-06f + a * 6.906e-07f)))));
    const float p2 = p * p;
    return 1.0f / (p2 * p2);
}

}  // namespace Physics

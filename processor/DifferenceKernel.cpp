#include "processor/DifferenceKernel.h"

#include "processor/InstructionSet.h"

#include <array>

#if defined(__x86_64__) || defined(_M_X64)
 #include <immintrin.h>
 #define SOBREL_X86 1
#else
 #define SOBREL_X86 0
#endif

namespace sobrel::detail
{
namespace
{
constexpr int terms = 256;
constexpr int lanes = 32;

// The lags read these runs: x = same + xBase for every lag, and for lag t the
// run (t even ? same : other) + zBase(t).
struct Runs
{
    const float* same;
    const float* other;
    int sameBase, otherBase;

    const float* x() const noexcept { return same + sameBase; }
    const float* z (int t) const noexcept
    {
        const int m = t / 2;
        return (t & 1) == 0 ? same + sameBase - m : other + otherBase - m;
    }
};

#if ! SOBREL_X86
// Lane k sums the terms j = k mod 32; the lanes are then added pairwise,
// halving the width each time, the order the vector forms use as well.
void differenceScalar (const Runs& runs, int maxLag, float* d) noexcept
{
    const float* x = runs.x();
    for (int t = 1; t <= maxLag; ++t)
    {
        const float* z = runs.z (t);
        float partial[lanes] = {};
        for (int j = 0; j < terms; j += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                const float diff = x[j + k] - z[j + k];
                partial[k] += diff * diff;
            }
        for (int width = lanes / 2; width > 0; width /= 2)
            for (int i = 0; i < width; ++i)
                partial[i] += partial[i + width];
        d[t] = partial[0];
    }
}
#else
inline float reduce128 (__m128 v) noexcept
{
    // [v0 + v2, v1 + v3], then their sum.
    const __m128 pair = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

void differenceSse (const Runs& runs, int maxLag, float* d) noexcept
{
    const float* x = runs.x();
    for (int t = 1; t <= maxLag; ++t)
    {
        const float* z = runs.z (t);
        __m128 acc[8];
        for (auto& a : acc)
            a = _mm_setzero_ps();

        for (int j = 0; j < terms; j += lanes)
            for (int q = 0; q < 8; ++q)
            {
                const __m128 diff = _mm_sub_ps (_mm_loadu_ps (x + j + 4 * q), _mm_loadu_ps (z + j + 4 * q));
                acc[q] = _mm_add_ps (acc[q], _mm_mul_ps (diff, diff));
            }

        // Lanes j and j + 16, then j and j + 8, then j and j + 4.
        for (int q = 0; q < 4; ++q)
            acc[q] = _mm_add_ps (acc[q], acc[q + 4]);
        acc[0] = _mm_add_ps (acc[0], acc[2]);
        acc[1] = _mm_add_ps (acc[1], acc[3]);
        d[t] = reduce128 (_mm_add_ps (acc[0], acc[1]));
    }
}

// The same pairing as the narrower forms: j + 16, j + 8, j + 4.
__attribute__ ((target ("avx"))) inline float reduceAvx (__m256 acc0, __m256 acc1, __m256 acc2, __m256 acc3) noexcept
{
    const __m256 sum = _mm256_add_ps (_mm256_add_ps (acc0, acc2), _mm256_add_ps (acc1, acc3));
    const __m128 half = _mm_add_ps (_mm256_castps256_ps128 (sum), _mm256_extractf128_ps (sum, 1));
    const __m128 pair = _mm_add_ps (half, _mm_movehl_ps (half, half));
    return _mm_cvtss_f32 (_mm_add_ss (pair, _mm_shuffle_ps (pair, pair, 1)));
}

__attribute__ ((target ("avx"))) void differenceAvx (const Runs& runs, int maxLag, float* d) noexcept
{
    const float* x = runs.x();
    int t = 1;

    // Three lags at a time share each load of x; each lag's sums take the
    // same steps as on its own.
    for (; t + 2 <= maxLag; t += 3)
    {
        const float* z = runs.z (t);
        const float* y = runs.z (t + 1);
        const float* w = runs.z (t + 2);
        __m256 a[4], b[4], c[4];
        for (int q = 0; q < 4; ++q)
            a[q] = b[q] = c[q] = _mm256_setzero_ps();

        for (int j = 0; j < terms; j += lanes)
            for (int q = 0; q < 4; ++q)
            {
                const __m256 v = _mm256_loadu_ps (x + j + 8 * q);
                const __m256 p = _mm256_sub_ps (v, _mm256_loadu_ps (z + j + 8 * q));
                const __m256 r = _mm256_sub_ps (v, _mm256_loadu_ps (y + j + 8 * q));
                const __m256 s = _mm256_sub_ps (v, _mm256_loadu_ps (w + j + 8 * q));
                a[q] = _mm256_add_ps (a[q], _mm256_mul_ps (p, p));
                b[q] = _mm256_add_ps (b[q], _mm256_mul_ps (r, r));
                c[q] = _mm256_add_ps (c[q], _mm256_mul_ps (s, s));
            }

        d[t] = reduceAvx (a[0], a[1], a[2], a[3]);
        d[t + 1] = reduceAvx (b[0], b[1], b[2], b[3]);
        d[t + 2] = reduceAvx (c[0], c[1], c[2], c[3]);
    }

    for (; t <= maxLag; ++t)
    {
        const float* z = runs.z (t);
        __m256 acc0 = _mm256_setzero_ps(), acc1 = acc0, acc2 = acc0, acc3 = acc0;

        for (int j = 0; j < terms; j += lanes)
        {
            const __m256 d0 = _mm256_sub_ps (_mm256_loadu_ps (x + j), _mm256_loadu_ps (z + j));
            const __m256 d1 = _mm256_sub_ps (_mm256_loadu_ps (x + j + 8), _mm256_loadu_ps (z + j + 8));
            const __m256 d2 = _mm256_sub_ps (_mm256_loadu_ps (x + j + 16), _mm256_loadu_ps (z + j + 16));
            const __m256 d3 = _mm256_sub_ps (_mm256_loadu_ps (x + j + 24), _mm256_loadu_ps (z + j + 24));
            acc0 = _mm256_add_ps (acc0, _mm256_mul_ps (d0, d0));
            acc1 = _mm256_add_ps (acc1, _mm256_mul_ps (d1, d1));
            acc2 = _mm256_add_ps (acc2, _mm256_mul_ps (d2, d2));
            acc3 = _mm256_add_ps (acc3, _mm256_mul_ps (d3, d3));
        }
        d[t] = reduceAvx (acc0, acc1, acc2, acc3);
    }
}
#endif
} // namespace

void computeDifference (const float* w, int maxLag, float* d, [[maybe_unused]] bool allowWide) noexcept
{
    // Samples of the same parity as maxLag, and of the other parity.
    std::array<float, 512> same, other;
    const int n = maxLag + 512;
    const int parity = maxLag & 1;

    int sameCount = 0, otherCount = 0;
    for (int i = parity; i < n; i += 2)
        same[(size_t) sameCount++] = w[i];
    for (int i = 1 - parity; i < n; i += 2)
        other[(size_t) otherCount++] = w[i];

    // w[maxLag + 2j] = same[sameBase + j]; w[maxLag - 1 + 2j] = other[otherBase + j].
    const Runs runs { same.data(), other.data(), maxLag / 2, maxLag / 2 - 1 + parity };

#if SOBREL_X86
    if (avxAvailable() && allowWide)
        differenceAvx (runs, maxLag, d);
    else
        differenceSse (runs, maxLag, d);
#else
    differenceScalar (runs, maxLag, d);
#endif
}
} // namespace sobrel::detail

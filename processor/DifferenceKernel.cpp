#include "processor/DifferenceKernel.h"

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

float reduceLanes (float* partial) noexcept
{
    for (int width = lanes / 2; width > 0; width /= 2)
        for (int i = 0; i < width; ++i)
            partial[i] += partial[i + width];
    return partial[0];
}

#if ! SOBREL_X86
float sumSquaredDifferenceScalar (const float* x, const float* z) noexcept
{
    float partial[lanes] = {};
    for (int j = 0; j < terms; j += lanes)
        for (int k = 0; k < lanes; ++k)
        {
            const float diff = x[j + k] - z[j + k];
            partial[k] += diff * diff;
        }
    return reduceLanes (partial);
}
#endif

#if SOBREL_X86
float sumSquaredDifferenceSse (const float* x, const float* z) noexcept
{
    __m128 acc[8];
    for (auto& a : acc)
        a = _mm_setzero_ps();

    for (int j = 0; j < terms; j += lanes)
        for (int q = 0; q < 8; ++q)
        {
            const __m128 diff = _mm_sub_ps (_mm_loadu_ps (x + j + 4 * q), _mm_loadu_ps (z + j + 4 * q));
            acc[q] = _mm_add_ps (acc[q], _mm_mul_ps (diff, diff));
        }

    alignas (16) float partial[lanes];
    for (int q = 0; q < 8; ++q)
        _mm_store_ps (partial + 4 * q, acc[q]);
    return reduceLanes (partial);
}

__attribute__ ((target ("avx"))) float sumSquaredDifferenceAvx (const float* x, const float* z) noexcept
{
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

    alignas (32) float partial[lanes];
    _mm256_store_ps (partial, acc0);
    _mm256_store_ps (partial + 8, acc1);
    _mm256_store_ps (partial + 16, acc2);
    _mm256_store_ps (partial + 24, acc3);
    return reduceLanes (partial);
}

// Decided once at load time, before any audio thread exists.
const bool useAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
#endif

float sumSquaredDifference (const float* x, const float* z) noexcept
{
#if SOBREL_X86
    return useAvx ? sumSquaredDifferenceAvx (x, z) : sumSquaredDifferenceSse (x, z);
#else
    return sumSquaredDifferenceScalar (x, z);
#endif
}
} // namespace

void computeDifference (const float* w, int maxLag, float* d) noexcept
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

    const int sameBase = maxLag / 2;          // w[maxLag + 2j] = same[sameBase + j]
    const int otherBase = maxLag / 2 - 1 + parity; // w[maxLag - 1 + 2j] = other[otherBase + j]
    const float* x = same.data() + sameBase;

    for (int t = 1; t <= maxLag; ++t)
    {
        const int m = t / 2;
        const float* z = (t & 1) == 0 ? same.data() + sameBase - m : other.data() + otherBase - m;
        d[t] = sumSquaredDifference (x, z);
    }
}
} // namespace sobrel::detail

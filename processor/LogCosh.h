#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define SOBREL_LOGCOSH_SSE 1
#else
 #define SOBREL_LOGCOSH_SSE 0
#endif

namespace sobrel
{
// ln cosh x = |x| + log1p(exp(-2|x|)) - ln 2, the integral of tanh that the
// output clipper differentiates. The library's expf and log1pf cost about 90
// instructions a sample; here both are short polynomials (each within about
// one unit in the last place, as the library's are) that run four samples at
// a time. The sum keeps the same float steps as the plain formula, so the
// result stays within a unit or two of the sum's last place of it. Scalar
// calls run the very same kernel in one lane, so a sample's result does not
// depend on where it falls in a vector.
#if SOBREL_LOGCOSH_SSE
inline __m128 logCosh4 (__m128 x) noexcept
{
    const __m128 signMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 a = _mm_and_ps (x, signMask);

    // exp(y) for y = -2|x|, held above the normal range's end: beyond it the
    // log1p term is far below the last place of |x| and drops out of the sum.
    const __m128 y = _mm_max_ps (_mm_mul_ps (a, _mm_set1_ps (-2.0f)), _mm_set1_ps (-87.0f));
    const __m128 halfBias = _mm_set1_ps (-0.5f); // y <= 0: round to nearest by adding -0.5 and truncating
    const __m128i n = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (y, _mm_set1_ps (1.44269504088896341f)), halfBias));
    const __m128 nf = _mm_cvtepi32_ps (n);
    __m128 r = _mm_sub_ps (y, _mm_mul_ps (nf, _mm_set1_ps (0.693359375f)));
    r = _mm_sub_ps (r, _mm_mul_ps (nf, _mm_set1_ps (-2.12194440e-4f)));

    __m128 p = _mm_set1_ps (1.9875691500e-4f);
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.3981999507e-3f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (8.3334519073e-3f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (4.1665795894e-2f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (1.6666665459e-1f));
    p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (5.0000001201e-1f));
    p = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, r), r), r), _mm_set1_ps (1.0f));
    const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    const __m128 e = _mm_mul_ps (p, scale); // in (0, 1]

    // log1p(e): log of u = 1 + e, plus what the rounding of u lost, over u.
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 u = _mm_add_ps (one, e);
    const __m128 lost = _mm_sub_ps (e, _mm_sub_ps (u, one));
    const __m128 high = _mm_cmpgt_ps (u, _mm_set1_ps (1.41421356237f));
    const __m128 k = _mm_and_ps (high, one);
    const __m128 m = _mm_sub_ps (u, _mm_and_ps (high, _mm_mul_ps (u, _mm_set1_ps (0.5f))));
    const __m128 f = _mm_sub_ps (m, one);
    const __m128 z = _mm_mul_ps (f, f);

    __m128 q = _mm_set1_ps (7.0376836292e-2f);
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (-1.1514610310e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (1.1676998740e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (-1.2420140846e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (1.4249322787e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (-1.6668057665e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (2.0000714765e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (-2.4999993993e-1f));
    q = _mm_add_ps (_mm_mul_ps (q, f), _mm_set1_ps (3.3333331174e-1f));
    q = _mm_mul_ps (_mm_mul_ps (q, f), z);
    q = _mm_add_ps (q, _mm_mul_ps (k, _mm_set1_ps (-2.12194440e-4f)));
    q = _mm_sub_ps (q, _mm_mul_ps (z, _mm_set1_ps (0.5f)));
    __m128 logU = _mm_add_ps (f, q);
    logU = _mm_add_ps (logU, _mm_mul_ps (k, _mm_set1_ps (0.693359375f)));
    const __m128 l = _mm_add_ps (logU, _mm_div_ps (lost, u));

    return _mm_sub_ps (_mm_add_ps (a, l), _mm_set1_ps (0.693147182f));
}

inline float logCosh (float x) noexcept
{
    return _mm_cvtss_f32 (logCosh4 (_mm_set_ss (x)));
}
#else
inline float logCosh (float x) noexcept
{
    const float a = std::abs (x);
    return a + std::log1p (std::exp (-2.0f * a)) - 0.693147182f;
}
#endif

// The plain formula with the library's functions, the reference the fast
// form is held to.
inline float logCoshReference (float x) noexcept
{
    const float a = std::abs (x);
    return a + std::log1p (std::exp (-2.0f * a)) - 0.693147182f;
}
} // namespace sobrel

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
// ln cosh x, the integral of tanh that the output clipper differentiates, in
// double precision. The clipper divides the difference of two successive
// values by an input step that can be as small as 1e-4, so an integral good
// to single precision (an absolute error near 6e-8 for every x, since it is a
// difference of two numbers near ln 2) comes out as noise up to 6e-4. Here
// the error stays within a few units of 1e-16 for |x| up to 1 (a few units of
// 1e-17 near 0) and a unit in the last place of |x| above.
//
// ln cosh a = a + ln((1 + e) / 2) with e = exp(-2a), a = |x|: no ln 2 is
// subtracted, so for small a the result is a + log(m) with log(m) close to -a,
// each accurate to its own last place. exp and log are the classic
// range-reduced kernels (a rational exp on |r| <= ln 2 / 2, the log through
// s = f / (2 + f)), two lanes at a time. Scalar calls run the very same
// kernel in one lane, so a value does not depend on where it falls in a
// vector.
#if SOBREL_LOGCOSH_SSE
inline __m128d logCosh2 (__m128d x) noexcept
{
    const __m128d a = _mm_andnot_pd (_mm_set1_pd (-0.0), x);
    const __m128d one = _mm_set1_pd (1.0);

    // exp(y), y = -2a held at -40 and above: e^-40 is below half a unit in
    // the last place of every a that reaches it.
    const __m128d y = _mm_max_pd (_mm_mul_pd (a, _mm_set1_pd (-2.0)), _mm_set1_pd (-40.0));
    // y <= 0: round to the nearest k by subtracting a half and truncating.
    const __m128i k = _mm_cvttpd_epi32 (_mm_sub_pd (_mm_mul_pd (y, _mm_set1_pd (1.44269504088896338700e+00)),
                                                    _mm_set1_pd (0.5)));
    const __m128d kd = _mm_cvtepi32_pd (k);
    const __m128d hi = _mm_sub_pd (y, _mm_mul_pd (kd, _mm_set1_pd (6.93147180369123816490e-01)));
    const __m128d lo = _mm_mul_pd (kd, _mm_set1_pd (1.90821492927058770002e-10));
    const __m128d r = _mm_sub_pd (hi, lo);
    const __m128d t = _mm_mul_pd (r, r);
    __m128d p = _mm_set1_pd (4.13813679705723846039e-08);
    p = _mm_add_pd (_mm_mul_pd (p, t), _mm_set1_pd (-1.65339022054652515390e-06));
    p = _mm_add_pd (_mm_mul_pd (p, t), _mm_set1_pd (6.61375632143793436117e-05));
    p = _mm_add_pd (_mm_mul_pd (p, t), _mm_set1_pd (-2.77777777770155933842e-03));
    p = _mm_add_pd (_mm_mul_pd (p, t), _mm_set1_pd (1.66666666666666019037e-01));
    const __m128d c = _mm_sub_pd (r, _mm_mul_pd (t, p));
    const __m128d q = _mm_div_pd (_mm_mul_pd (r, c), _mm_sub_pd (_mm_set1_pd (2.0), c));
    const __m128d er = _mm_sub_pd (one, _mm_sub_pd (_mm_sub_pd (lo, q), hi));
    // 2^k (k from -58 to 0) made as a float and widened, which is exact.
    const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    const __m128d e = _mm_mul_pd (er, _mm_cvtps_pd (scale)); // in (0, 1]

    // ln((1 + e) / 2) = log(u / 2) + lost / u, u = 1 + e rounded, lost what the
    // rounding dropped. u / 2 = m x 2^j with m near 1: m = u / 2 (j = 0) from
    // u = sqrt 2 up, else m = u (j = -1). f = m - 1 is exact either way.
    const __m128d u = _mm_add_pd (one, e);
    const __m128d lost = _mm_sub_pd (e, _mm_sub_pd (u, one));
    const __m128d upper = _mm_cmpge_pd (u, _mm_set1_pd (1.41421356237309504880));
    const __m128d m = _mm_or_pd (_mm_and_pd (upper, _mm_mul_pd (u, _mm_set1_pd (0.5))), _mm_andnot_pd (upper, u));
    const __m128d f = _mm_sub_pd (m, one);
    const __m128d j = _mm_andnot_pd (upper, _mm_set1_pd (-1.0));
    const __m128d s = _mm_div_pd (f, _mm_add_pd (_mm_set1_pd (2.0), f));
    const __m128d z = _mm_mul_pd (s, s);
    const __m128d w = _mm_mul_pd (z, z);
    // The log kernel's polynomial R(z), z = s^2, split into its odd and even
    // powers of z, as the classic kernel evaluates it.
    __m128d odd = _mm_add_pd (_mm_mul_pd (w, _mm_set1_pd (1.479819860511658591e-01)), _mm_set1_pd (1.818357216161805012e-01));
    odd = _mm_add_pd (_mm_mul_pd (w, odd), _mm_set1_pd (2.857142874366239149e-01));
    odd = _mm_add_pd (_mm_mul_pd (w, odd), _mm_set1_pd (6.666666666666735130e-01));
    __m128d even = _mm_add_pd (_mm_mul_pd (w, _mm_set1_pd (1.531383769920937332e-01)), _mm_set1_pd (2.222219843214978396e-01));
    even = _mm_add_pd (_mm_mul_pd (w, even), _mm_set1_pd (3.999999999940941908e-01));
    const __m128d R = _mm_add_pd (_mm_mul_pd (z, odd), _mm_mul_pd (w, even));
    const __m128d hfsq = _mm_mul_pd (_mm_set1_pd (0.5), _mm_mul_pd (f, f));
    const __m128d inner = _mm_add_pd (_mm_mul_pd (s, _mm_add_pd (hfsq, R)), _mm_mul_pd (j, _mm_set1_pd (1.90821492927058770002e-10)));
    const __m128d logHalfU = _mm_sub_pd (_mm_mul_pd (j, _mm_set1_pd (6.93147180369123816490e-01)),
                                         _mm_sub_pd (_mm_sub_pd (hfsq, inner), f));

    return _mm_add_pd (_mm_add_pd (a, logHalfU), _mm_div_pd (lost, u));
}

inline double logCosh (float x) noexcept
{
    return _mm_cvtsd_f64 (logCosh2 (_mm_set_sd ((double) x)));
}
#else
inline double logCosh (float x) noexcept
{
    const double a = std::abs ((double) x);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942;
}
#endif

// The plain formula in double precision with the library's functions, the
// reference the kernel is held to.
inline double logCoshReference (float x) noexcept
{
    const double a = std::abs ((double) x);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942;
}
} // namespace sobrel

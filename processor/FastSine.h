#pragma once

#include "processor/VectorLanes.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define SOBREL_FASTSINE_SSE 1
#else
 #define SOBREL_FASTSINE_SSE 0
#endif

namespace sobrel
{
struct SineCosine
{
    double sine = 0.0, cosine = 1.0;
};

namespace sine_detail
{
constexpr double invHalfPi = 6.36619772367581382433e-01;
constexpr double halfPiHigh = 1.57079632673412561417e+00; // first 33 bits of pi/2
constexpr double halfPiLow = 6.07710050650619224932e-11;  // pi/2 - halfPiHigh

// Minimax kernels on [-pi/4, pi/4], highest power first.
constexpr double sinePoly[] = { 1.58969099521155010221e-10, -2.50507602534068634195e-08, 2.75573137070700676789e-06,
                                -1.98412698298579493134e-04, 8.33333333332248946124e-03, -1.66666666666666324348e-01 };
constexpr double cosinePoly[] = { -1.13596475577881948265e-11, 2.08757232129817482790e-09, -2.75573143513906633035e-07,
                                  2.48015872894767294178e-05, -1.38888888888741095749e-03, 4.16666666666666019037e-02 };
} // namespace sine_detail

// Sine and cosine together in double precision, within a few units in the
// last place of the library's, for the few turns a generator phase spans
// (|x| below about 1e5). One quadrant reduction serves both, so a generator
// and its harmonics cost one evaluation instead of three library calls.
inline SineCosine sineCosine (double x) noexcept
{
    using namespace sine_detail;

    const double nearest = x * invHalfPi;
    const long long k = (long long) (nearest + (nearest >= 0.0 ? 0.5 : -0.5));
    const double r = (x - (double) k * halfPiHigh) - (double) k * halfPiLow;

    // The sine's and the cosine's polynomials have the same shape, so on x86
    // they run side by side in the two lanes of one register; each lane does
    // exactly the scalar steps.
    const double z = r * r;
#if SOBREL_FASTSINE_SSE
    const __m128d zz = _mm_set1_pd (z);
    __m128d p = _mm_set_pd (cosinePoly[0], sinePoly[0]);
    for (int i = 1; i < 6; ++i)
        p = _mm_add_pd (_mm_set_pd (cosinePoly[i], sinePoly[i]), _mm_mul_pd (zz, p));
    p = _mm_mul_pd (_mm_set_pd (z * z, r * z), p);
    const double s = r + _mm_cvtsd_f64 (p);
    const double cr = _mm_cvtsd_f64 (_mm_unpackhi_pd (p, p));
#else
    double ps = sinePoly[0], pc = cosinePoly[0];
    for (int i = 1; i < 6; ++i)
    {
        ps = sinePoly[i] + z * ps;
        pc = cosinePoly[i] + z * pc;
    }
    const double s = r + (r * z) * ps;
    const double cr = (z * z) * pc;
#endif
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    const double c = w + (((1.0 - w) - hz) + cr);

    switch (k & 3)
    {
        case 0: return { s, c };
        case 1: return { c, -s };
        case 2: return { -s, -c };
        default: return { -c, s };
    }
}

// sineCosine of N values at once on the compiler's generic vectors
// (VectorLanes.h): each lane takes exactly the steps of the scalar form, so
// the results are the same to the last bit at every width.
template <int N>
__attribute__ ((always_inline)) inline void sineCosineLanes (const typename lanes::Of<N>::Double& x,
                                                             typename lanes::Of<N>::Double& sine,
                                                             typename lanes::Of<N>::Double& cosine) noexcept
{
    using namespace sine_detail;
    using D = typename lanes::Of<N>::Double;
    using M = typename lanes::Of<N>::Mask;
    using I = typename lanes::Of<N>::Int;
    const D zero {};

    const D nearest = x * invHalfPi;
    const D bias = nearest >= 0.0 ? zero + 0.5 : zero - 0.5;
    const I k = __builtin_convertvector (nearest + bias, I);
    const D kd = __builtin_convertvector (k, D);
    const D r = (x - kd * halfPiHigh) - kd * halfPiLow;

    const D z = r * r;
    D ps = zero + sinePoly[0], pc = zero + cosinePoly[0];
    for (int i = 1; i < 6; ++i)
    {
        ps = sinePoly[i] + z * ps;
        pc = cosinePoly[i] + z * pc;
    }
    const D s = r + (r * z) * ps;
    const D cr = (z * z) * pc;
    const D hz = 0.5 * z;
    const D w = 1.0 - hz;
    const D c = w + (((1.0 - w) - hz) + cr);

    // Quadrant k & 3: odd quadrants swap sine and cosine; the sine is negated
    // in quadrants 2 and 3, the cosine in 1 and 2. The bits are tested as
    // doubles, which gives masks as wide as the lanes.
    const M odd = __builtin_convertvector (k & 1, D) != 0.0;
    const M negateSine = __builtin_convertvector (k & 2, D) != 0.0;
    const M negateCosine = __builtin_convertvector ((k + 1) & 2, D) != 0.0;
    const D sn = odd ? c : s;
    const D cs = odd ? s : c;
    sine = negateSine ? -sn : sn;
    cosine = negateCosine ? -cs : cs;
}
} // namespace sobrel

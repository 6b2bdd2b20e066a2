#pragma once

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace sobrel
{
struct SineCosine
{
    double sine = 0.0, cosine = 1.0;
};

// Sine and cosine together in double precision, within a few units in the
// last place of the library's, for the few turns a generator phase spans
// (|x| below about 1e5). One quadrant reduction serves both, so a generator
// and its harmonics cost one evaluation instead of three library calls.
inline SineCosine sineCosine (double x) noexcept
{
    constexpr double invHalfPi = 6.36619772367581382433e-01;
    constexpr double halfPiHigh = 1.57079632673412561417e+00; // first 33 bits of pi/2
    constexpr double halfPiLow = 6.07710050650619224932e-11;  // pi/2 - halfPiHigh

    const double nearest = x * invHalfPi;
    const long long k = (long long) (nearest + (nearest >= 0.0 ? 0.5 : -0.5));
    const double r = (x - (double) k * halfPiHigh) - (double) k * halfPiLow;

    // Minimax kernels on [-pi/4, pi/4]. The sine's and the cosine's
    // polynomials have the same shape, so on x86 they run side by side in
    // the two lanes of one register; each lane does exactly the scalar steps.
    const double z = r * r;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128d zz = _mm_set1_pd (z);
    __m128d p = _mm_set_pd (-1.13596475577881948265e-11, 1.58969099521155010221e-10);
    p = _mm_add_pd (_mm_set_pd (2.08757232129817482790e-09, -2.50507602534068634195e-08), _mm_mul_pd (zz, p));
    p = _mm_add_pd (_mm_set_pd (-2.75573143513906633035e-07, 2.75573137070700676789e-06), _mm_mul_pd (zz, p));
    p = _mm_add_pd (_mm_set_pd (2.48015872894767294178e-05, -1.98412698298579493134e-04), _mm_mul_pd (zz, p));
    p = _mm_add_pd (_mm_set_pd (-1.38888888888741095749e-03, 8.33333333332248946124e-03), _mm_mul_pd (zz, p));
    p = _mm_add_pd (_mm_set_pd (4.16666666666666019037e-02, -1.66666666666666324348e-01), _mm_mul_pd (zz, p));
    p = _mm_mul_pd (_mm_set_pd (z * z, r * z), p);
    const double s = r + _mm_cvtsd_f64 (p);
    const double cr = _mm_cvtsd_f64 (_mm_unpackhi_pd (p, p));
#else
    const double s = r + r * z * (-1.66666666666666324348e-01
                                  + z * (8.33333333332248946124e-03
                                  + z * (-1.98412698298579493134e-04
                                  + z * (2.75573137070700676789e-06
                                  + z * (-2.50507602534068634195e-08
                                  + z * 1.58969099521155010221e-10)))));
    const double cr = z * z * (4.16666666666666019037e-02
                               + z * (-1.38888888888741095749e-03
                               + z * (2.48015872894767294178e-05
                               + z * (-2.75573143513906633035e-07
                               + z * (2.08757232129817482790e-09
                               + z * -1.13596475577881948265e-11)))));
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
} // namespace sobrel

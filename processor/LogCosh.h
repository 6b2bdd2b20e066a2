#pragma once

#include "processor/VectorLanes.h"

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
// double precision. The clipper divides the difference of 2.0 successive
// values by an input step that can be as small as 1e-4, so an integral good
// to single precision (an absolute error near 6e-8 for every x, since it is a
// difference of 2.0 numbers near ln 2) comes out as noise up to 6e-4. Here
// the error stays within a few units of 1e-16 for |x| up to 1 (a few units of
// 1e-17 near 0) and a unit in the last place of |x| above.
//
// ln cosh a = a + ln((1 + e) / 2) with e = exp(-2a), a = |x|: no ln 2 is
// subtracted, so for small a the result is a + log(m) with log(m) close to -a,
// each accurate to its own last place. exp and log are the classic
// range-reduced kernels (a rational exp on |r| <= ln 2 / 2, the log through
// s = f / (2 + f)). The kernel is written once on N-lane vectors
// (VectorLanes.h); every width, and the scalar call, gives the same bits.
template <int N>
__attribute__ ((always_inline)) inline void logCoshLanes (const float* x, double* result) noexcept
{
    using D = typename lanes::Of<N>::Double;
    using M = typename lanes::Of<N>::Mask;
    using I = typename lanes::Of<N>::Int;
    using F = typename lanes::Of<N>::Float;
    const D zero {};

    F xf;
    lanes::load (xf, x);
    const D xd = __builtin_convertvector (xf, D);
    const D a = xd < 0.0 ? -xd : xd;

    // exp(y), y = -2a held at -40 and above: e^-40 is below half a unit in
    // the last place of every a that reaches it.
    D y = a * -2.0;
    y = y > -40.0 ? y : -40.0;
    // y <= 0: the nearest k by subtracting a half and truncating.
    const I k = __builtin_convertvector (y * 1.44269504088896338700e+00 - 0.5, I);
    const D kd = __builtin_convertvector (k, D);
    const D hi = y - kd * 6.93147180369123816490e-01;
    const D lo = kd * 1.90821492927058770002e-10;
    const D r = hi - lo;
    const D t = r * r;
    D p = zero + 4.13813679705723846039e-08;
    p = p * t + -1.65339022054652515390e-06;
    p = p * t + 6.61375632143793436117e-05;
    p = p * t + -2.77777777770155933842e-03;
    p = p * t + 1.66666666666666019037e-01;
    const D c = r - t * p;
    const D q = (r * c) / (2.0 - c);
    const D er = 1.0 - ((lo - q) - hi);
    // 2^k (k from -58 to 0) made as a float and widened, which is exact.
    const D e = er * __builtin_convertvector ((F) ((k + 127) << 23), D); // in (0, 1]

    // ln((1 + e) / 2) = log(u / 2) + lost / u, u = 1 + e rounded, lost what the
    // rounding dropped. u / 2 = m x 2^j with m near 1: m = u / 2 (j = 0) from
    // u = sqrt 2 up, else m = u (j = -1). f = m - 1 is exact either way.
    const D u = 1.0 + e;
    const D lost = e - (u - 1.0);
    const M upper = u >= 1.41421356237309504880;
    const D m = upper ? u * 0.5 : u;
    const D f = m - 1.0;
    const D j = upper ? zero : -1.0;
    const D s = f / (2.0 + f);
    const D z = s * s;
    const D w = z * z;
    // The log kernel's polynomial R(z), z = s^2, split into its odd and even
    // powers of z, as the classic kernel evaluates it.
    D odd = w * 1.479819860511658591e-01 + 1.818357216161805012e-01;
    odd = w * odd + 2.857142874366239149e-01;
    odd = w * odd + 6.666666666666735130e-01;
    D even = w * 1.531383769920937332e-01 + 2.222219843214978396e-01;
    even = w * even + 3.999999999940941908e-01;
    const D R = z * odd + w * even;
    const D hfsq = 0.5 * (f * f);
    const D inner = s * (hfsq + R) + j * 1.90821492927058770002e-10;
    const D logHalfU = j * 6.93147180369123816490e-01 - ((hfsq - inner) - f);

    lanes::store (result, (a + logHalfU) + lost / u);
}

inline double logCosh (float x) noexcept
{
    const float pair[2] = { x, x };
    double result[2];
    logCoshLanes<2> (pair, result);
    return result[0];
}

// logCosh of x[0] to x[n - 1] into result, n a multiple of 4, four lanes at a
// time where the processor has them (allowWide false keeps to two, for
// comparison).
void logCoshRun (const float* x, double* result, int n, bool allowWide = true) noexcept;

// The plain formula in double precision with the library's functions, the
// reference the kernel is held to.
inline double logCoshReference (float x) noexcept
{
    const double a = std::abs ((double) x);
    return a + std::log1p (std::exp (-2.0 * a)) - 0.69314718055994530942;
}
} // namespace sobrel

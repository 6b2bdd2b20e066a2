#pragma once

#include <cstring>

namespace sobrel::lanes
{
// Vector types of N doubles and their companions, in the compiler's generic
// vector extension. A kernel written once on them is compiled to whatever the
// calling function may use: two-double registers on the baseline, four-double
// registers inside a function built for AVX. Each lane takes the same IEEE
// steps either way (the build turns floating-point contraction off, so no
// multiply and add are ever fused), so every width gives the same bits.
template <int N>
struct Of;

template <>
struct Of<2>
{
    typedef double Double __attribute__ ((vector_size (16)));
    typedef long long Mask __attribute__ ((vector_size (16)));
    typedef float Float __attribute__ ((vector_size (8)));
    typedef int Int __attribute__ ((vector_size (8)));
};

template <>
struct Of<4>
{
    typedef double Double __attribute__ ((vector_size (32)));
    typedef long long Mask __attribute__ ((vector_size (32)));
    typedef float Float __attribute__ ((vector_size (16)));
    typedef int Int __attribute__ ((vector_size (16)));
};

template <typename Vector, typename Element>
__attribute__ ((always_inline)) inline void load (Vector& v, const Element* p) noexcept
{
    std::memcpy (&v, p, sizeof v);
}

template <typename Vector, typename Element>
__attribute__ ((always_inline)) inline void store (Element* p, const Vector& v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}
} // namespace sobrel::lanes

#pragma once

namespace sobrel
{
// Whether the processor runs AVX instructions, decided once when the plug-in
// loads (before any audio thread exists). The kernels that have an AVX form
// give the same bits with and without it. A build with SOBREL_BASELINE_ONLY
// (for measuring) answers no everywhere.
bool avxAvailable() noexcept;
} // namespace sobrel

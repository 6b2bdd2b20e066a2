#pragma once

#include "processor/InstructionSet.h"

#include <gtest/gtest.h>

#include <iostream>

namespace sobrel::test
{
// A kernel's wide arm runs AVX only where the processor has it, and the
// baseline otherwise: a test that holds the wide arm to the baseline then
// compares the baseline with itself. It says so in the test output.
inline void noteWhenTheWideArmIsTheBaseline()
{
    if (avxAvailable())
        return;
    std::cout << "[   NOTE   ] no AVX here: the wide arm ran the baseline, so it was compared with itself\n";
    ::testing::Test::RecordProperty ("wideArm", "baseline");
}
} // namespace sobrel::test

/*
 * Compares the complex and real transforms, in float and double, with a directly summed
 * double-precision transform at powers of two up to 2048. A plan must be initialised for its
 * length before use, and the transforms then overwrite their data in place. A real transform of 2n
 * samples uses a plan of length n, and running it forward and back leaves the samples multiplied
 * by n. One longer line is checked by that round trip alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/fft.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps the work memory and the plan alive together, since the transforms are handed the plan
// alone. The memory is sized in the initialiser list, before the body passes it to FftPlanInit.
template <typename Real> struct Plan {
    explicit Plan(std::int32_t n) : work(static_cast<std::size_t>(FftWorkReals(n)))
    {
        FftPlanInit(&plan, n, work.data());
    }
    std::vector<Real> work;
    FftPlan<Real> plan;
};

// X[k] = sum x[j] e^(sign 2 pi i jk / n), in double precision.
std::vector<std::complex<double>> Dft(const std::vector<std::complex<double>>& x, int sign)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> acc = 0;
        // Taking jk modulo n keeps the angle within one turn, so large products lose no precision:
        // for n = 8 and j = k = 7, 49 becomes 1.
        for (std::size_t j = 0; j < n; ++j)
            acc += x[j] * std::polar(1.0, sign * 2.0 * kPi * double((j * k) % n) / n);
        out[k] = acc;
    }
    return out;
}

// The allowed error grows with sqrt(n) and the number of halvings. The + 1 keeps it above zero at
// n = 1, where the logarithm is 0.
template <typename Real> double Tolerance(std::int32_t n)
{
    return (sizeof(Real) == sizeof(float) ? 2e-6 : 1e-14) * std::sqrt(double(n)) *
        (std::log2(double(n)) + 1) * 4;
}

template <typename Real> void CheckComplex(std::int32_t n, int sign)
{
    std::mt19937 rng(n * 3 + sign);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Real> data(2 * n);
    std::vector<std::complex<double>> x(n);
    for (std::int32_t j = 0; j < n; ++j) {
        data[2 * j] = static_cast<Real>(u(rng));
        data[2 * j + 1] = static_cast<Real>(u(rng));
        // The reference reads the stored value back, so both transforms start from the same
        // rounded input.
        x[j] = {double(data[2 * j]), double(data[2 * j + 1])};
    }
    const auto want = Dft(x, sign);
    Plan<Real> p(n);
    ComplexFFT(p.plan, data.data(), sign);
    for (std::int32_t k = 0; k < n; ++k) {
        ASSERT_NEAR(data[2 * k], want[k].real(), Tolerance<Real>(n))
            << "n " << n << " sign " << sign << " bin " << k;
        ASSERT_NEAR(data[2 * k + 1], want[k].imag(), Tolerance<Real>(n))
            << "n " << n << " sign " << sign << " bin " << k;
    }
}

template <typename Real> void CheckReal(std::int32_t n)
{
    std::mt19937 rng(n);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Real> data(2 * n);
    std::vector<std::complex<double>> x(2 * n);
    for (std::int32_t j = 0; j < 2 * n; ++j) {
        data[j] = static_cast<Real>(u(rng));
        x[j] = double(data[j]);
    }
    const std::vector<Real> samples = data;
    const auto want = Dft(x, +1);
    Plan<Real> p(n);
    RealFFT(p.plan, data.data(), 1);
    const double tol = Tolerance<Real>(2 * n);
    // Bins 0 and n of a real signal have no imaginary part, so their real parts share the first
    // pair. Bins 1 to n - 1 follow as ordinary pairs.
    ASSERT_NEAR(data[0], want[0].real(), tol) << n;
    ASSERT_NEAR(data[1], want[n].real(), tol) << n;
    for (std::int32_t k = 1; k < n; ++k) {
        ASSERT_NEAR(data[2 * k], want[k].real(), tol) << "n " << n << " bin " << k;
        ASSERT_NEAR(data[2 * k + 1], want[k].imag(), tol) << "n " << n << " bin " << k;
    }
    // The inverse of the packed spectrum gives n times the samples.
    RealFFT(p.plan, data.data(), -1);
    // The tolerance is scaled by n because the values are.
    for (std::int32_t j = 0; j < 2 * n; ++j)
        ASSERT_NEAR(data[j], n * double(samples[j]), tol * n) << "n " << n << " j " << j;
}

TEST(FftTest, ComplexTransformMatchesTheDefinition)
{
    for (std::int32_t n = 1; n <= 2048; n *= 2) {
        for (int sign : {1, -1}) {
            CheckComplex<float>(n, sign);
            CheckComplex<double>(n, sign);
        }
    }
}

TEST(FftTest, RealTransformPacksTheSpectrumAndInvertsUnnormalised)
{
    for (std::int32_t n = 1; n <= 2048; n *= 2) {
        CheckReal<float>(n);
        CheckReal<double>(n);
    }
}

TEST(FftTest, LongestLinesOfTheSpectralBlurRoundTrip)
{
    // 8192 samples: a glow of width 999 on a full tile.
    const std::int32_t n = 4096;
    Plan<double> p(n);
    std::vector<double> data(2 * n);
    // A slow sine plus a sawtooth of period 7 gives repeatable input with both slow and abrupt
    // changes.
    for (std::int32_t j = 0; j < 2 * n; ++j)
        data[j] = std::sin(j * 0.01) + (j % 7) * 0.125;
    const std::vector<double> samples = data;
    RealFFT(p.plan, data.data(), 1);
    RealFFT(p.plan, data.data(), -1);
    // The division by n undoes the gain of the forward and inverse pair.
    for (std::int32_t j = 0; j < 2 * n; ++j)
        ASSERT_NEAR(data[j] / n, samples[j], 1e-12) << j;
}

}  // namespace

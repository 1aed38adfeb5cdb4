// Gradient noise that repeats every `period` pixels in both directions, so that textures made
// from it tile without a seam. The same seed gives the same noise on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

class PeriodicNoise {
public:
    // `cells` lattice cells across one period of `period` pixels.
    PeriodicNoise(int period, int cells, std::uint32_t seed);
    // About -1..1.
    double At(double x, double y) const;

private:
    int cells_;
    double scale_;
    std::vector<double> gx_, gy_;
};

// Octaves of periodic noise, each with twice the cells of the one before and `gain` its weight.
class PeriodicFractal {
public:
    PeriodicFractal(int period, int firstCells, int octaves, double gain, std::uint32_t seed);
    double At(double x, double y) const;

private:
    std::vector<PeriodicNoise> octaves_;
    std::vector<double> weights_;
};

// A small deterministic generator (xorshift) for the artwork's random choices.
class Random {
public:
    explicit Random(std::uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double Unit() { return (Next() >> 8) / double(1u << 24); }  // 0..1

private:
    std::uint32_t s_;
};

}  // namespace art

#pragma once

#include <cmath>
#include <cstdint>

// Deterministic hashing, random draws and 2-D value noise for the picture generator. Everything
// here depends only on its inputs, so a picture is the same on every run.
namespace Procedural {

inline uint64_t mix64(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// SplitMix64: a small generator whose sequence is fixed by its seed.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() { return mix64(m_state += 0x9e3779b97f4a7c15ULL); }
    // Uniform in [0, 1).
    float unit() { return float(next() >> 40) * (1.0f / float(1 << 24)); }
    float range(float low, float high) { return low + (high - low) * unit(); }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t m_state;
};

// Smoothly interpolated lattice noise in [0, 1), with fractal sums of octaves.
class ValueNoise
{
public:
    explicit ValueNoise(uint64_t seed) : m_seed(uint32_t(mix64(seed))) {}

    float at(float x, float y) const
    {
        const int ix = floorToInt(x), iy = floorToInt(y);
        const float tx = smooth(x - float(ix)), ty = smooth(y - float(iy));
        const float a = lattice(ix, iy), b = lattice(ix + 1, iy);
        const float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }

    // Fractal sum normalised to [0, 1).
    float fbm(float x, float y, int octaves, float gain = 0.5f) const
    {
        float sum = 0, amplitude = 1, total = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amplitude * at(x, y);
            total += amplitude;
            amplitude *= gain;
            // Rotate a little per octave so lattice rows do not line up.
            const float nx = 1.6f * x + 1.2f * y + 17.3f, ny = -1.2f * x + 1.6f * y + 9.1f;
            x = nx;
            y = ny;
        }
        return sum / total;
    }

private:
    static int floorToInt(float v)
    {
        const int i = int(v);
        return i - (v < float(i));
    }
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    float lattice(int x, int y) const
    {
        uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ m_seed;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        h *= 0x297a2d39u;
        h ^= h >> 15;
        return float(h >> 8) * (1.0f / float(1 << 24));
    }
    uint32_t m_seed;
};

} // namespace Procedural

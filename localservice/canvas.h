/*
 * Colour arithmetic and a float picture for the procedural generator. Rgb gives per-channel
 * operators, linear mixing and conversions from packed hex and HSV. Canvas stores width × height
 * of them row by row. The operators never clamp, so callers use clamp01 where a channel must stay
 * in range.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Linear colour in [0, 1] per channel and a float picture for the procedural generator.
struct Rgb {
    float r = 0, g = 0, b = 0;

    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
    Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    static Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
    static Rgb hex(unsigned v)
    {
        // The bytes run from high to low as red, green, blue: hex(0xFF8000) gives {1, about 0.502,
        // 0}.
        return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f};
    }
    // Hue in turns [0, 1), saturation and value in [0, 1].
    static Rgb hsv(float h, float s, float v)
    {
        // Wraps the hue into [0, 1) and scales it to six sectors. For example, h = 1.25 becomes
        // 1.5: sector 1, f = 0.5, giving {q, v, p}.
        h = (h - std::floor(h)) * 6.f;
        // The % 6 keeps the sector in 0..5 even if rounding brings h to exactly 6.
        const int i = int(h) % 6;
        const float f = h - std::floor(h);
        const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
        }
    }
};

inline float clamp01(float x) { return std::clamp(x, 0.f, 1.f); }
// This is the cubic ease between a and b. Below a it gives 0 and above b it gives 1; smoothstep(0,
// 1, 0.5) = 0.5 and smoothstep(0, 1, 0.25) ≈ 0.156.
inline float smoothstep(float a, float b, float x)
{
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

struct Canvas {
    int width;
    int height;
    std::vector<Rgb> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    // Row-major indexing as y·width + x, done in size_t so that large pictures do not overflow
    // int. There is no bounds check.
    Rgb &at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgb &at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The unit of layout: the shorter side, so shapes keep their proportions at any aspect.
    float unit() const { return float(std::min(width, height)); }
};

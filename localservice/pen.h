#pragma once

#include "canvas.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <initializer_list>
#include <vector>

// Draws one subject in its own frame: x to the right and y up, in units of the subject's size,
// from the middle of its base; a mirrored pen draws it facing left. Pictures are 8-bit RGB.
// Every fill also marks the subject mask; lit colours pass through the scene's light, glowing
// ones (lamps, windows, eyes) keep their colour and mark the glow mask for the halo.
struct Pen {
    cv::Mat &image;
    cv::Mat &mask;
    cv::Mat &glow;
    cv::Point2f base;
    float size;
    bool mirrored = false;
    Rgb light{1, 1, 1};

    static constexpr int Shift = 4; // sub-pixel bits of OpenCV's drawing
    static cv::Scalar scalar(Rgb c)
    {
        return {clamp01(c.r) * 255.0, clamp01(c.g) * 255.0, clamp01(c.b) * 255.0};
    }

    cv::Point2f screen(float x, float y) const
    {
        return {base.x + (mirrored ? -x : x) * size, base.y - y * size};
    }
    cv::Point at(float x, float y) const
    {
        const cv::Point2f p = screen(x, y);
        return {int(std::lround(p.x * (1 << Shift))), int(std::lround(p.y * (1 << Shift)))};
    }
    cv::Scalar paint(Rgb colour, bool glowing) const
    {
        return scalar(glowing ? colour : colour * light);
    }

    void polygon(std::initializer_list<cv::Point2f> points, Rgb colour, bool glowing = false) const
    {
        std::vector<cv::Point> outline;
        outline.reserve(points.size());
        for (const cv::Point2f &p : points)
            outline.push_back(at(p.x, p.y));
        fill(outline, colour, glowing);
    }
    void polygon(const std::vector<cv::Point2f> &points, Rgb colour, bool glowing = false) const
    {
        std::vector<cv::Point> outline;
        outline.reserve(points.size());
        for (const cv::Point2f &p : points)
            outline.push_back(at(p.x, p.y));
        fill(outline, colour, glowing);
    }
    void fill(const std::vector<cv::Point> &outline, Rgb colour, bool glowing = false) const
    {
        const cv::Point *data = outline.data();
        const int count = int(outline.size());
        cv::fillPoly(image, &data, &count, 1, paint(colour, glowing), cv::LINE_AA, Shift);
        cv::fillPoly(mask, &data, &count, 1, cv::Scalar(255), cv::LINE_8, Shift);
        if (glowing)
            cv::fillPoly(glow, &data, &count, 1, cv::Scalar(255), cv::LINE_8, Shift);
    }
    void rect(float x0, float y0, float x1, float y1, Rgb colour, bool glowing = false) const
    {
        polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour, glowing);
    }
    // An ellipse turned by degrees (counter-clockwise as the subject faces).
    void ellipse(float x, float y, float rx, float ry, float degrees, Rgb colour,
                 bool glowing = false) const
    {
        const cv::Size axes(std::max(1, int(std::lround(rx * size * (1 << Shift)))),
                            std::max(1, int(std::lround(ry * size * (1 << Shift)))));
        const double angle = mirrored ? degrees : -degrees;
        cv::ellipse(image, at(x, y), axes, angle, 0, 360, paint(colour, glowing), cv::FILLED,
                    cv::LINE_AA, Shift);
        cv::ellipse(mask, at(x, y), axes, angle, 0, 360, cv::Scalar(255), cv::FILLED, cv::LINE_8,
                    Shift);
        if (glowing)
            cv::ellipse(glow, at(x, y), axes, angle, 0, 360, cv::Scalar(255), cv::FILLED,
                        cv::LINE_8, Shift);
    }
    void circle(float x, float y, float r, Rgb colour, bool glowing = false) const
    {
        ellipse(x, y, r, r, 0, colour, glowing);
    }
    // Part of an ellipse's outline, from and to in degrees counter-clockwise from the right.
    void arc(float x, float y, float rx, float ry, float from, float to, float width, Rgb colour,
             bool glowing = false) const
    {
        std::vector<cv::Point2f> points;
        const int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            const float a = (from + (to - from) * float(i) / steps) * float(CV_PI) / 180.f;
            points.push_back(
                {x + (rx + width / 2) * std::cos(a), y + (ry + width / 2) * std::sin(a)});
        }
        for (int i = steps; i >= 0; --i) {
            const float a = (from + (to - from) * float(i) / steps) * float(CV_PI) / 180.f;
            points.push_back(
                {x + (rx - width / 2) * std::cos(a), y + (ry - width / 2) * std::sin(a)});
        }
        polygon(points, colour, glowing);
    }
    // Light only: a shape that the halo makes visible (a lamp's beam), drawn into the glow mask.
    void beam(std::initializer_list<cv::Point2f> points) const
    {
        std::vector<cv::Point> outline;
        for (const cv::Point2f &p : points)
            outline.push_back(at(p.x, p.y));
        const cv::Point *data = outline.data();
        const int count = int(outline.size());
        cv::fillPoly(glow, &data, &count, 1, cv::Scalar(110), cv::LINE_AA, Shift);
    }
    void line(float x0, float y0, float x1, float y1, float width, Rgb colour,
              bool glowing = false) const
    {
        const int thickness = std::max(1, int(std::lround(width * size)));
        cv::line(image, at(x0, y0), at(x1, y1), paint(colour, glowing), thickness, cv::LINE_AA,
                 Shift);
        cv::line(mask, at(x0, y0), at(x1, y1), cv::Scalar(255), thickness, cv::LINE_8, Shift);
        if (glowing)
            cv::line(glow, at(x0, y0), at(x1, y1), cv::Scalar(255), thickness, cv::LINE_8, Shift);
    }
};

#pragma once

#include "subjects.h"

// The drawings of the subject table, each in the pen's frame (see Pen): about one unit tall,
// standing on y = 0 and facing right.
namespace Shapes
{
// Animals, people and creatures.
void cat(const Pen &, const Appearance &);
void dog(const Pen &, const Appearance &);
void fox(const Pen &, const Appearance &);
void wolf(const Pen &, const Appearance &);
void horse(const Pen &, const Appearance &);
void bear(const Pen &, const Appearance &);
void deer(const Pen &, const Appearance &);
void lion(const Pen &, const Appearance &);
void rabbit(const Pen &, const Appearance &);
void bird(const Pen &, const Appearance &);
void owl(const Pen &, const Appearance &);
void fish(const Pen &, const Appearance &);
void whale(const Pen &, const Appearance &);
void butterfly(const Pen &, const Appearance &);
void dragon(const Pen &, const Appearance &);
void person(const Pen &, const Appearance &);
void face(const Pen &, const Appearance &);
void robot(const Pen &, const Appearance &);

// Buildings, vehicles, plants, lights and things of the sky.
void house(const Pen &, const Appearance &);
void castle(const Pen &, const Appearance &);
void tower(const Pen &, const Appearance &);
void lighthouse(const Pen &, const Appearance &);
void windmill(const Pen &, const Appearance &);
void pyramid(const Pen &, const Appearance &);
void bridge(const Pen &, const Appearance &);
void ship(const Pen &, const Appearance &);
void train(const Pen &, const Appearance &);
void car(const Pen &, const Appearance &);
void tree(const Pen &, const Appearance &);
void flower(const Pen &, const Appearance &);
void mushroom(const Pen &, const Appearance &);
void cactus(const Pen &, const Appearance &);
void snowman(const Pen &, const Appearance &);
void lantern(const Pen &, const Appearance &);
void balloon(const Pen &, const Appearance &);
void rocket(const Pen &, const Appearance &);
void island(const Pen &, const Appearance &);
void waterfall(const Pen &, const Appearance &);
void moon(const Pen &, const Appearance &);
void sun(const Pen &, const Appearance &);
void planet(const Pen &, const Appearance &);
void rainbow(const Pen &, const Appearance &);
void cloud(const Pen &, const Appearance &);
} // namespace Shapes

// Colours and colour helpers of the drawings.
inline const Rgb Dark{0.08f, 0.07f, 0.07f};
inline const Rgb White{0.96f, 0.95f, 0.92f};

inline Rgb shade(Rgb c, float k)
{
    return c * k;
}
inline Rgb tintToward(Rgb c, Rgb to, float k)
{
    return Rgb::mix(c, to, k);
}

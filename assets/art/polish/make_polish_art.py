#!/usr/bin/env python3
"""Makes the per-model art of the wipe-over from the car bodies in ../cars:

- polishBoxN.sym: the wipe zones of model N, one `overBox` on every point of a 60-unit grid
  that lies inside the body (the zones are 60 wide, so together they tile the body);
- shinyCarN.sym: model N polished, the layer the wipe reveals: the car, and a gloss masked by
  its body.

Run it again after a car body changes: python3 assets/art/polish/make_polish_art.py
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CARS = os.path.join(HERE, '..', 'cars')
SPACING = 60


def body_polygon(model):
    """The body outline of a model as points, its curves cut into short lines."""
    svg = open(os.path.join(CARS, 'car%d_body.svg' % model)).read()
    d = re.search(r' d="([^"]+)"', svg).group(1)
    tokens = re.findall(r'[MLCZ]|-?\d+(?:\.\d+)?', d)
    points, i, cmd, pen = [], 0, None, (0.0, 0.0)
    while i < len(tokens):
        if tokens[i] in 'MLCZ':
            cmd = tokens[i]
            i += 1
            if cmd == 'Z':
                continue
        nums = lambda k: [float(t) for t in tokens[i:i + k]]
        if cmd in 'ML':
            pen = tuple(nums(2))
            points.append(pen)
            i += 2
        elif cmd == 'C':
            x1, y1, x2, y2, x3, y3 = nums(6)
            for s in range(1, 13):
                t = s / 12
                u = 1 - t
                points.append((u ** 3 * pen[0] + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
                               u ** 3 * pen[1] + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3))
            pen = (x3, y3)
            i += 6
    return points


def inside(p, poly):
    x, y = p
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def zones(model):
    poly = body_polygon(model)
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    # A grid centred on the body's box, so the zones sit evenly inside it.
    cols = int((max(xs) - min(xs)) // SPACING) + 1
    rows = int((max(ys) - min(ys)) // SPACING) + 1
    x0 = (min(xs) + max(xs)) / 2 - (cols - 1) * SPACING / 2
    y0 = (min(ys) + max(ys)) / 2 - (rows - 1) * SPACING / 2
    return [(x0 + c * SPACING, y0 + r * SPACING) for r in range(rows) for c in range(cols)
            if inside((x0 + c * SPACING, y0 + r * SPACING), poly)]


def car_layers(model):
    """The layers of carN.sym but its shadow, as lines of a symbol."""
    lines, keep = [], False
    for line in open(os.path.join(CARS, 'car%d.sym' % model)).read().splitlines():
        if line.startswith('layer '):
            keep = line.split()[1] != 'shadow'
            if keep and lines:
                lines.append('')
        if keep and line.strip() and not line.startswith('#'):
            lines.append(line)
    return lines + ['']


def number(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')


def main():
    for model in range(1, 11):
        points = zones(model)
        lines = ['# Made by make_polish_art.py: the %d wipe zones of car %d, on a %d-unit grid inside its body.'
                 % (len(points), model, SPACING), 'symbol polishBox%d' % model, '']
        for k, (x, y) in enumerate(points, 1):
            lines += ['layer o%d' % k, 'span 1 overBox name=o%d' % k, 'key 1 x=%s y=%s' % (number(x), number(y)), '']
        open(os.path.join(HERE, 'polishBox%d.sym' % model), 'w').write('\n'.join(lines))
        shiny = ['# Made by make_polish_art.py: car %d polished, the layer the wipe reveals: the car\'s own'
                 % model, '# layers but its shadow (the dull car below casts it), and a gloss masked by its body.',
                 'symbol shinyCar%d' % model, ''] + car_layers(model) + [
                 'layer gloss', 'span 1 polish/gloss', '',
                 'layer glossMask masks gloss', 'span 1 cars/car%d_body' % model, '']
        open(os.path.join(HERE, 'shinyCar%d.sym' % model), 'w').write('\n'.join(shiny))
        print('car %d: %d zones' % (model, len(points)))


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
# Writes the images of the sample themes: plain RGBA PNG files without colour-space
# chunks, so that every decoder reads the same pixels.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from samplepng import mix, write_png  # noqa: E402


def rounded(x, y, w, h, r):
    # inside test of a rounded rectangle with corner radius r
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def frames(states, w, h, border):
    # states: list of (top, bottom) colours, one frame each, side by side
    def pixel(x, y):
        i, fx = divmod(x, w)
        if not rounded(fx, y, w, h, 3):
            return (0, 0, 0, 0)
        inner = rounded(fx, y, w, h, 3) and 1 <= fx < w - 1 and 1 <= y < h - 1
        color = mix(states[i][0], states[i][1], y / (h - 1)) if inner else border
        return color + (255,)
    return pixel


WHITE, INK = (255, 255, 255), (40, 28, 0)


def sign_shape(kind, x, y):
    """The colour of the sign of that kind at a point of its 32x32 cell: "face" for the
    disc or triangle, "edge" for its outline, "mark" for the symbol, None outside."""
    cx, cy = 16.0, 16.0
    dx, dy = x - cx, y - cy
    if kind == 2:  # warning: a triangle standing on its base, an exclamation mark in it
        half = (y - 2.5) * 14.5 / 27
        if not (2.5 <= y <= 29.5 and abs(dx) <= half):
            return None
        if y > 28 or abs(dx) > half - 1.6:
            return "edge"
        if (abs(dx) <= 1.9 and 10 <= y <= 21.5) or dx * dx + (y - 25) ** 2 <= 2.2 ** 2:
            return "mark"
        return "face"
    r2 = dx * dx + dy * dy
    if r2 > 15 ** 2:
        return None
    if r2 > 13.8 ** 2:
        return "edge"
    if kind == 0:  # error: a cross
        u, v = (dx + dy) / 1.4142, (dx - dy) / 1.4142
        if max(abs(u), abs(v)) <= 8.5 and min(abs(u), abs(v)) <= 2.0:
            return "mark"
    elif kind == 1:  # question: a hook over a stem and a dot
        hx, hy = dx, y - 12.0
        ring = 3.6 <= (hx * hx + hy * hy) ** 0.5 <= 7.0
        lower_left = hy > 0 and hx < 0
        if (ring and not lower_left) or (abs(dx) <= 1.7 and 16.5 <= y <= 20.5) or \
                dx * dx + (y - 24.5) ** 2 <= 2.2 ** 2:
            return "mark"
    else:  # information: a dot over a stem with a foot
        if dx * dx + (y - 8.5) ** 2 <= 2.4 ** 2 or (abs(dx) <= 1.8 and 12.5 <= y <= 24) or \
                (abs(dx) <= 4 and 22 <= y <= 24) or (-4 <= dx <= 1.8 and 12.5 <= y <= 14):
            return "mark"
    return "face"


def sign_pixel(x, y, signs):
    # four by four samples a pixel, so that the edges are smooth
    kind, fx = divmod(x, 32)
    face = signs[kind]
    colours = {"face": None, "edge": mix(face, (0, 0, 0), 0.45), "mark": INK if kind == 2 else WHITE}
    total, alpha = [0.0, 0.0, 0.0], 0
    for sy in range(4):
        for sx in range(4):
            px, py = fx + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            part = sign_shape(kind, px, py)
            if part is None:
                continue
            c = colours[part] or mix(mix(face, WHITE, 0.45), face, py / 32)
            total = [t + v for t, v in zip(total, c)]
            alpha += 1
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(t / alpha)) for t in total) + (int(round(255 * alpha / 16)),)


def write_theme(folder, palette):
    os.makedirs(folder, exist_ok=True)
    b = palette
    # push button: five 24x24 frames (normal, hot, pushed, disabled, default), then a
    # row of five 16x16 icons for the same states below them
    button = frames(b["button"], 24, 24, b["border"])
    def button_pixel(x, y):
        if y < 24:
            return button(x, y)
        i, fx = divmod(x, 24)
        fy = y - 24
        if fx < 16 and (fx - 7.5) ** 2 + (fy - 7.5) ** 2 <= 36:
            return b["icon"][i] + (255,)
        return (0, 0, 0, 0)
    write_png(os.path.join(folder, "pushbutton.png"), 120, 40, button_pixel)
    # progress bar: background 16x16, bar 16x16, marquee 48x16
    def progress(x, y):
        if x < 16:
            return frames([b["track"]], 16, 16, b["border"])(x, y)
        if x < 32:
            return frames([b["bar"]], 16, 16, b["border"])(x - 16, y)
        t = abs((x - 32) - 24) / 24
        return mix(b["bar"][0], b["track"][0], t) + (int(255 * (1 - t)),)
    write_png(os.path.join(folder, "progress.png"), 80, 16, progress)
    # step bar: three 40x24 frames (to do, current, done) stacked vertically
    step = frames(b["steps"], 40, 24, b["border"])
    write_png(os.path.join(folder, "stepbar.png"), 40, 72, lambda x, y: step(x + 40 * (y // 24), y % 24))
    # message box icons, 32x32 each: error (a cross on a disc), question (a question mark on
    # a disc), warning (an exclamation mark on a triangle), information (an "i" on a disc)
    write_png(os.path.join(folder, "msgicons.png"), 128, 32, lambda x, y: sign_pixel(x, y, b["signs"]))
    # tab control: four 24x24 tab looks side by side (normal, hot, selected, hot
    # selected; slices 6, 12 and 6 wide), the strip background 24x24 below them, and
    # below that two rows of four 16x16 tab icons (unselected, selected)
    def tab_look(i, fx, y):
        top, bottom = b["tabs"][i]
        # rounded top corners only: the tab stands on the page
        if y < 3 and not rounded(fx, y, 24, 48, 3):
            return (0, 0, 0, 0)
        edge = y == 0 or fx == 0 or fx == 23 or (y < 3 and not rounded(fx, y, 24, 48, 2))
        if i < 2 and y == 23:
            edge = True
        return (b["border"] if edge else mix(top, bottom, y / 23)) + (255,)
    def tabs(x, y):
        if y < 24:
            return tab_look(x // 24, x % 24, y) if x < 96 else (0, 0, 0, 0)
        if y < 48:
            if x >= 24:
                return (0, 0, 0, 0)
            fy = y - 24
            if fy == 23:
                return b["border"] + (255,)
            return mix(b["strip"][0], b["strip"][1], fy / 23) + (int(255 * fy / 23),)
        row, fy = divmod(y - 48, 16)
        i, fx = divmod(x, 16)
        if i > 3 or (fx - 7.5) ** 2 + (fy - 7.5) ** 2 > 30:
            return (0, 0, 0, 0)
        color = b["icon"][i] if row else mix(b["icon"][i], (160, 160, 160), 0.5)
        return color + (255,)
    write_png(os.path.join(folder, "tabs.png"), 96, 80, tabs)

    # shortcut bar: four looks of 56 rows each (normal, hot, selected, hot selected),
    # slices Left 8, Middle 16, Right 8 wide; right of them each look's strip of four
    # 32x32 icons (circle, square, diamond, triangle)
    def deck_icon(shape, fx, fy):
        dx, dy = fx - 15.5, fy - 15.5
        if shape == 0:
            return dx * dx + dy * dy <= 121
        if shape == 1:
            return abs(dx) <= 10 and abs(dy) <= 10
        if shape == 2:
            return abs(dx) + abs(dy) <= 13
        return 5 <= fy <= 26 and abs(dx) <= (fy - 5) / 2

    def deck(x, y):
        look, fy = divmod(y, 56)
        if x < 32:
            top, bottom = b["deck"][look]
            if (x in (0, 31)) or fy in (0, 55):
                return b["border"] + (255,)
            return mix(top, bottom, fy / 55) + (255,)
        cell, fx = divmod(x - 32, 32)
        if fy >= 32 or not deck_icon(cell, fx, fy):
            return (0, 0, 0, 0)
        color = b["icon"][cell]
        return (mix(color, (160, 160, 160), 0.4) if look == 0 else color) + (255,)
    write_png(os.path.join(folder, "deckbar.png"), 160, 224, deck)

    # skin buttons: five states (normal, hot, pushed, disabled, checked) side by side;
    # row 0 a 120x40 pill with room for a two-line caption, row 1 a 40x40 disc
    def pill(fx, fy, w, h):
        r = h / 2
        cx = min(max(fx + 0.5, r), w - r)
        return (fx + 0.5 - cx) ** 2 + (fy + 0.5 - r) ** 2 <= r * r

    def skin_buttons(x, y):
        row, fy = divmod(y, 40)
        w = 120 if row == 0 else 40
        i, fx = divmod(x, w)
        if i > 4 or not pill(fx, fy, w, 40):
            return (0, 0, 0, 0)
        edge = not pill(fx, fy, w, 40) or not (pill(fx - 1, fy, w, 40) and pill(fx + 1, fy, w, 40)
                                               and pill(fx, fy - 1, w, 40) and pill(fx, fy + 1, w, 40))
        top, bottom = b["skin"][i]
        return (b["border"] if edge else mix(top, bottom, fy / 39)) + (255,)
    write_png(os.path.join(folder, "buttons.png"), 600, 80, skin_buttons)

    # explorer bar: row 0-23 four 24x24 header looks (collapsed, hot collapsed, expanded,
    # hot expanded; pieces 8 wide), row 24-43 four 24x20 item looks (normal, selected,
    # hot, hot selected), row 44-59 four strips of four 16x16 item pictures (normal, hot,
    # selected, hot selected), row 60-107 four 48x48 pictograms
    def explorer(x, y):
        if y < 24:
            i, fx = divmod(x, 24)
            if i > 3:
                return (0, 0, 0, 0)
            top, bottom = b["deck"][i]
            if y < 4 and not rounded(fx, y, 24, 48, 4):
                return (0, 0, 0, 0)
            edge = y == 0 or fx == 0 or fx == 23 or (y < 4 and not rounded(fx, y, 24, 48, 3))
            return (b["border"] if edge else mix(top, bottom, y / 23)) + (255,)
        if y < 44:
            i, fx = divmod(x, 24)
            fy = y - 24
            if i > 3 or i == 0:
                return (0, 0, 0, 0)
            top, bottom = b["deck"][i]
            if not rounded(fx, fy, 24, 20, 3):
                return (0, 0, 0, 0)
            return mix(top, bottom, 0.3 + fy / 40) + (200,)
        if y < 60:
            state, rest = divmod(x, 64)
            cell, fx = divmod(rest, 16)
            if not deck_icon(cell, fx * 2, (y - 44) * 2):
                return (0, 0, 0, 0)
            color = b["icon"][cell]
            return (mix(color, (160, 160, 160), 0.4) if state == 0 else color) + (255,)
        cell, fx = divmod(x, 48)
        if cell > 3 or not deck_icon(cell, fx * 32 // 48, (y - 60) * 32 // 48):
            return (0, 0, 0, 0)
        return b["icon"][cell] + (160,)
    write_png(os.path.join(folder, "explorer.png"), 256, 108, explorer)


here = os.path.dirname(os.path.abspath(__file__))
write_theme(os.path.join(here, "Kalvo"), {
    "border": (0, 0, 128),
    "button": [((255, 255, 255), (212, 226, 250)), ((255, 244, 204), (255, 213, 154)),
               ((254, 145, 78), (255, 211, 142)), ((236, 236, 236), (214, 214, 214)),
               ((221, 236, 254), (129, 169, 226))],
    "icon": [(40, 90, 200), (230, 140, 20), (200, 80, 10), (150, 150, 150), (20, 60, 160)],
    "track": ((246, 246, 246), (221, 236, 254)),
    "bar": ((129, 169, 226), (3, 56, 147)),
    "steps": [((246, 246, 246), (221, 236, 254)), ((255, 244, 204), (255, 213, 154)),
              ((196, 218, 250), (89, 135, 214))],
    "signs": [(200, 30, 30), (40, 90, 200), (230, 170, 20), (40, 90, 200)],
    "tabs": [((236, 240, 250), (210, 220, 240)), ((255, 244, 204), (255, 213, 154)),
             ((255, 255, 255), (250, 250, 250)), ((255, 255, 255), (255, 236, 200))],
    "strip": ((221, 236, 254), (196, 218, 250)),
    "deck": [((200, 223, 251), (127, 166, 224)), ((255, 244, 204), (255, 213, 154)),
             ((255, 223, 154), (255, 168, 80)), ((254, 142, 75), (254, 204, 136))],
    "skin": [((60, 150, 110), (10, 90, 60)), ((80, 190, 140), (20, 120, 80)), ((10, 80, 50), (40, 130, 90)),
             ((170, 170, 170), (120, 120, 120)), ((40, 110, 200), (10, 60, 140))],
})
write_theme(os.path.join(here, "Ember"), {
    "border": (90, 30, 10),
    "button": [((255, 238, 220), (240, 190, 150)), ((255, 220, 170), (250, 160, 80)),
               ((200, 80, 30), (240, 140, 60)), ((220, 210, 200), (190, 180, 170)),
               ((250, 200, 140), (210, 110, 50))],
    "icon": [(160, 40, 10), (230, 120, 20), (120, 30, 0), (140, 130, 120), (190, 70, 20)],
    "track": ((60, 40, 30), (90, 60, 45)),
    "bar": ((255, 170, 60), (200, 60, 20)),
    "steps": [((70, 50, 40), (50, 35, 28)), ((255, 170, 60), (200, 90, 30)),
              ((150, 90, 50), (110, 60, 30))],
    "signs": [(190, 30, 20), (200, 110, 30), (240, 170, 30), (200, 110, 30)],
    "tabs": [((110, 75, 55), (80, 55, 42)), ((255, 200, 140), (240, 150, 70)),
             ((255, 238, 220), (252, 232, 212)), ((255, 238, 220), (255, 210, 160))],
    "strip": ((90, 60, 45), (60, 40, 30)),
    "deck": [((110, 70, 50), (60, 40, 30)), ((255, 200, 144), (255, 170, 60)),
             ((255, 170, 60), (200, 80, 30)), ((255, 120, 40), (200, 80, 30))],
    "skin": [((200, 90, 40), (120, 40, 10)), ((240, 130, 60), (170, 70, 20)), ((110, 35, 5), (190, 80, 30)),
             ((150, 140, 130), (100, 95, 90)), ((230, 170, 40), (170, 100, 10))],
})

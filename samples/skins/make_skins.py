#!/usr/bin/env python3
# Writes the sample window skins: for each, a PNG skin image (plain RGBA, no colour-space
# chunks) and its definition file. Every frame piece is cut from one small frame drawn
# whole, so that the pieces meet without seams.
#   Slate: an opaque frame with rounded top corners, a maximised and a caption-less layout,
#          caption buttons and a drop shadow.
#   Glass: a translucent frame (the layered border draws it), with a maximised layout.
# Both have an icon, a caption text, caption buttons, a status bar in the bottom band of
# their normal layout and a "Help" text button beside it.
# It also writes the dialog frame skin that each sample theme names ([Dialog] FrameShape,
# samples/themes/<theme>/dialog.skn): a thin frame in the theme's caption colours, with a
# caption text and a close button, and a caption-less layout for dialog frames without one.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from samplepng import mix, write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 200, 120


# One whole frame: its size, the thickness of caption, sides and bottom, the radius of the
# rounded top corners. The pieces of a layout are cut from it at these places.
class Frame:
    def __init__(self, x, y, corner, middle, top, side, bottom, radius):
        self.x, self.y = x, y
        self.corner, self.middle = corner, middle
        self.top, self.side, self.bottom, self.radius = top, side, bottom, radius
        self.w = 2 * corner + middle
        self.h = top + 4 + bottom

    def contains(self, x, y):
        return self.x <= x < self.x + self.w and self.y <= y < self.y + self.h

    def pieces(self):
        c, m, s, t, b, x, y = self.corner, self.middle, self.side, self.top, self.bottom, self.x, self.y
        return {
            "TopLeft": (x, y, c, t), "TopMiddle": (x + c, y, m, t), "TopRight": (x + c + m, y, c, t),
            "MiddleRight": (x + self.w - s, y + t, s, 4), "BottomRight": (x + c + m, y + t + 4, c, b),
            "BottomMiddle": (x + c, y + t + 4, m, b), "BottomLeft": (x, y + t + 4, c, b),
            "MiddleLeft": (x, y + t, s, 4),
        }


def frame_pixel(f, x, y, look):
    fx, fy = x - f.x, y - f.y
    r = f.radius
    if r and fy < r and (fx < r or fx >= f.w - r):
        cx = r if fx < r else f.w - 1 - r
        d2 = (fx - cx) ** 2 + (fy - r) ** 2
        if d2 > r * r:
            return (0, 0, 0, 0)
    inside_x = f.side <= fx < f.w - f.side
    inside_y = f.top <= fy < f.h - f.bottom
    if inside_x and inside_y:
        return (0, 0, 0, 0)  # the client area: never cut into a piece
    edge = fx == 0 or fy == 0 or fx == f.w - 1 or fy == f.h - 1
    if edge:
        return look["outline"]
    if fy < f.top and inside_x or fy < f.top - 1:
        c = mix(look["caption"][0], look["caption"][1], fy / max(f.top - 1, 1))
        return c + (look["alpha"],)
    next_to_client = (fx == f.side - 1 or fx == f.w - f.side) or fy == f.h - f.bottom
    return (look["inner"] if next_to_client else look["border"] + (look["alpha"],))


BUTTON = 16
BUTTONS = {"Close": 0, "Minimize": 16, "Maximize": 32, "Restore": 48}
BUTTON_X = 136


def glyph(kind, x, y):
    if kind == "Close":
        return 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0 or abs(x - y) == 1
                                                   or abs(x + y - 15) == 1)
    if kind == "Minimize":
        return 4 <= x <= 11 and 10 <= y <= 11
    if kind == "Maximize":
        return 4 <= x <= 11 and 4 <= y <= 11 and (x in (4, 11) or y in (4, 5, 11))
    return (6 <= x <= 11 and 4 <= y <= 9 and (x in (6, 11) or y in (4, 9))) or \
           (4 <= x <= 9 and 6 <= y <= 11 and (x in (4, 9) or y in (6, 11)))


def button_pixel(x, y, look, buttons):
    state, bx = divmod(x - BUTTON_X, BUTTON)
    for kind, row in buttons.items():
        if row <= y < row + BUTTON:
            by = y - row
            if (bx in (0, 15) and by in (0, 15)):
                return (0, 0, 0, 0)
            face = look["buttons"][kind if kind == "Close" else "Other"][state]
            if bx in (0, 15) or by in (0, 15):
                return look["outline"]
            if glyph(kind, bx, by):
                return (255, 255, 255, 255) if state != 3 else (200, 200, 200, 255)
            return mix(face, (0, 0, 0), by / 40) + (255,)
    return (0, 0, 0, 0)


ICON = (BUTTON_X, 64, 16, 16)
# The status bar's left, middle and right backgrounds and its separator, side by side.
BAR = (BUTTON_X, 84, 16)
BAR_PIECES = {"Left": (0, 4), "Middle": (4, 4), "Right": (8, 4), "Separator": (12, 2)}
# The text button's left, middle and right pieces (4 wide each) per state, 16 apart.
TEXT_BUTTON = (BUTTON_X, 100, 16)
TEXT_BUTTON_STATES = ("Normal", "Hot", "Pushed")


def icon_pixel(x, y):
    ix, iy = x - ICON[0], y - ICON[1]
    d2 = (ix - 7.5) ** 2 + (iy - 7.5) ** 2
    if d2 > 49:
        return (0, 0, 0, 0)
    return mix((250, 210, 90), (200, 120, 30), iy / 15) + (255,)


def bar_pixel(x, y, look):
    bx, by = x - BAR[0], y - BAR[1]
    if bx >= 12:
        return look["outline"] if bx == 12 else look["inner"]  # the separator groove
    edge = by == 0 or by == BAR[2] - 1 or (bx == 0) or (bx == 11)
    if edge:
        return look["inner"]
    return mix(look["bar"][0], look["bar"][1], by / (BAR[2] - 1)) + (255,)


def text_button_pixel(x, y, look):
    state, px = divmod(x - TEXT_BUTTON[0], 16)
    by = y - TEXT_BUTTON[1]
    if px >= 12:
        return (0, 0, 0, 0)
    if (px in (0, 11)) and by in (0, TEXT_BUTTON[2] - 1):
        return (0, 0, 0, 0)  # rounded ends
    if px in (0, 11) or by in (0, TEXT_BUTTON[2] - 1):
        return look["outline"]
    face = look["buttons"]["Other"][state]
    return mix(face, (0, 0, 0), by / 40) + (255,)


def element_lines(top):
    """The status bar and the text button sit in the bottom band of the normal layout."""
    band = top.y + top.top + 4
    left_x, right_edge = top.x + top.side, top.x + top.w - top.side
    bar_top = band + (top.bottom - BAR[2]) // 2
    # The bar ends inside the bottom-right piece, so that it stretches with the window.
    bar_right = top.x + top.corner + top.middle + 4
    lines = []
    for piece, window in (("Left", (left_x, 4)), ("Middle", (left_x + 4, bar_right - 4 - left_x - 4)),
                          ("Right", (bar_right - 4, 4)), ("Separator", None)):
        offset, width = BAR_PIECES[piece]
        lines.append("[Statusbar.%s Image]" % piece)
        if piece == "Middle":
            lines.append("Type = Tile")
        if window is not None:
            lines.append("Window = %d, %d, %d, %d" % (window[0], bar_top, window[1], BAR[2]))
        lines += ["Normal = %d, %d, %d, %d" % (BAR[0] + offset, BAR[1], width, BAR[2]), ""]
    lines += ["[Statusbar]", "Margins = 6, 6, 2, 2", "",
              "[Statusbar.Text Text]", "Text Color = #FFFFFF", "Text Font = Tahoma", "Text Size = 8", ""]
    button_x = bar_right + 2
    lines += ["[Help TextButton]",
              "Window = %d, %d, %d, %d" % (button_x, bar_top, right_edge - 2 - button_x, TEXT_BUTTON[2]),
              "Cursor = Hand", "Style = ExpandLeft FxFading", ""]
    for state, key in enumerate(TEXT_BUTTON_STATES):
        x = TEXT_BUTTON[0] + 16 * state
        lines += ["[Help TextButton.%s]" % key,
                  "Left = %d, %d, 4, %d" % (x, TEXT_BUTTON[1], TEXT_BUTTON[2]),
                  "Middle = %d, %d, 4, %d" % (x + 4, TEXT_BUTTON[1], TEXT_BUTTON[2]),
                  "Right = %d, %d, 4, %d" % (x + 8, TEXT_BUTTON[1], TEXT_BUTTON[2]),
                  "Text Color = #FFFFFF", "Text Font = Tahoma", "Text Size = 8", ""]
    return lines


# What a skin holds besides its frame: a window skin has them all, a dialog frame skin only
# the close button and the caption text.
WINDOW_PARTS = {"buttons": BUTTONS, "icon": True, "statusbar": True, "caption_left": 26}
DIALOG_PARTS = {"buttons": {"Close": 0}, "icon": False, "statusbar": False, "caption_left": 8}


def write_skin(name, look, layouts, extra, folder=None, base="window", definition="window.skin",
               parts=WINDOW_PARTS, kind="a window skin"):
    folder = folder or os.path.join(HERE, name)
    os.makedirs(folder, exist_ok=True)
    buttons = parts["buttons"]

    def pixel(x, y):
        for section, f in layouts:
            if f.contains(x, y):
                return frame_pixel(f, x, y, look)
        if BUTTON_X <= x < BUTTON_X + 4 * BUTTON and y < 4 * BUTTON:
            return button_pixel(x, y, look, buttons)
        if not parts["icon"]:
            return (0, 0, 0, 0)
        if ICON[0] <= x < ICON[0] + ICON[2] and ICON[1] <= y < ICON[1] + ICON[3]:
            return icon_pixel(x, y)
        if BAR[0] <= x < BAR[0] + 14 and BAR[1] <= y < BAR[1] + BAR[2]:
            return bar_pixel(x, y, look)
        if TEXT_BUTTON[0] <= x < TEXT_BUTTON[0] + 48 and TEXT_BUTTON[1] <= y < TEXT_BUTTON[1] + TEXT_BUTTON[2]:
            return text_button_pixel(x, y, look)
        return (0, 0, 0, 0)

    write_png(os.path.join(folder, base + ".png"), WIDTH, HEIGHT, pixel)
    lines = ["; %s: %s of Kalvox64, written by samples/skins/make_skins.py." % (name, kind), "",
             "[General]", "Image = %s.png" % base, ""]
    for section, f in layouts:
        lines.append("[%s]" % section)
        lines += look["style"].get(section, [])
        for key, rect in f.pieces().items():
            lines.append("%s = %d, %d, %d, %d" % ((key,) + rect))
        for corner in ("TopLeft", "TopRight"):
            if f.radius:
                lines.append("%s.SizingMargins = %d, %d, 0, 0" % (corner, f.radius, f.radius))
        # The sizing band stays thin where the bottom band holds the status bar.
        lines.append("ThickFrame.SizingThickness = %d, %d, %d, %d" % (f.side, f.side, 4, min(f.bottom, 5)))
        lines.append("")
    top = layouts[0][1]
    for button, row in buttons.items():
        # Buttons sit inside the top-right corner piece, right-aligned, 2 pixels apart.
        order = {"Close": 0, "Maximize": 1, "Restore": 1, "Minimize": 2}[button]
        right = top.x + top.w - top.side - 2 - order * (BUTTON + 2)
        lines += ["[%s Button]" % button,
                  "Window = %d, %d, %d, %d" % (right - BUTTON, top.y + (top.top - BUTTON) // 2, BUTTON, BUTTON),
                  "Style = FxFading"]
        for state, key in enumerate(("Normal", "Hot", "Pushed", "Disabled")):
            lines.append("%s = %d, %d, %d, %d" % (key, BUTTON_X + state * BUTTON, row, BUTTON, BUTTON))
        lines.append("")
    if parts["icon"]:
        lines += ["[Icon Image]", "Window = %d, %d, 16, 16" % (top.x + 6, top.y + (top.top - 16) // 2),
                  "Normal = %d, %d, %d, %d" % ICON, ""]
    # The caption text ends left of the buttons, inside the top-right piece, so that it
    # stretches with the window.
    left = parts["caption_left"]
    right = top.x + top.w - top.side - 2 - len(buttons) * (BUTTON + 2) if not parts["icon"] else top.w - 60
    lines += ["[Caption Text]", "Window = %d, %d, %d, %d" % (top.x + left, top.y + 4, right - left, top.top - 8),
              "Text Color = %s" % look.get("caption_text", "#FFFFFF"),
              "Text Size = %d" % look.get("caption_size", 9), "Text Font = Tahoma", "Text Attributes = bold", ""]
    if parts["statusbar"]:
        lines += element_lines(top)
    lines += extra
    with open(os.path.join(folder, definition), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


SLATE = {
    "outline": (24, 30, 42, 255), "caption": ((96, 122, 160), (48, 66, 96)), "border": (60, 80, 112),
    "inner": (32, 40, 56, 255), "alpha": 255, "bar": ((70, 90, 124), (44, 58, 84)),
    "buttons": {"Close": [(200, 70, 60), (230, 100, 90), (150, 40, 30), (140, 140, 140)],
                "Other": [(90, 110, 150), (120, 140, 180), (60, 80, 110), (140, 140, 140)]},
    # Stretched edges: one blend per edge instead of one per tile.
    "style": {"Framework": ["Style = StretchMiddle"], "Framework.FullScreen": ["Style = StretchMiddle"],
              "Framework.NoCaption": ["Style = StretchMiddle"]},
}
GLASS = {
    "outline": (20, 40, 60, 200), "caption": ((150, 200, 240), (60, 120, 180)), "border": (80, 140, 200),
    "inner": (30, 60, 90, 220), "alpha": 160, "bar": ((90, 150, 210), (50, 100, 160)),
    "buttons": {"Close": [(210, 80, 70), (240, 110, 100), (160, 50, 40), (150, 150, 150)],
                "Other": [(70, 130, 190), (100, 160, 220), (50, 100, 150), (150, 150, 150)]},
    "style": {"Framework": ["Style = Translucent", "Shadow.Thickness = 0, 0, 0, 0"]},
}

write_skin("Slate", SLATE, [("Framework", Frame(0, 0, 60, 8, 28, 5, 20, 6)),
                            ("Framework.FullScreen", Frame(0, 56, 4, 8, 24, 2, 2, 0)),
                            ("Framework.NoCaption", Frame(0, 90, 6, 4, 5, 5, 5, 0))],
           ["[Shadow]", "Darkness = 120", "Sharpness = 6", "XOffset = 4", "YOffset = 4", ""])
write_skin("Glass", GLASS, [("Framework", Frame(0, 0, 60, 8, 28, 6, 20, 7)),
                            ("Framework.FullScreen", Frame(0, 56, 4, 8, 24, 2, 2, 0))], [])

# The dialog frames of the sample themes, in each theme's [Window] colours: a 24-pixel
# caption with the CaptionBackground gradient over 4-pixel sides in its dark end, the
# Border colour as outline.
THEMES = os.path.join(HERE, "..", "themes")
KALVO_DIALOG = {
    "outline": (0, 0, 128, 255), "caption": ((89, 135, 214), (3, 56, 147)), "border": (36, 82, 170),
    "inner": (0, 0, 128, 255), "alpha": 255, "caption_text": "#FFFFFF", "caption_size": 8,
    "buttons": {"Close": [(226, 98, 64), (245, 140, 110), (178, 58, 30), (150, 150, 150)]},
    "style": {},
}
EMBER_DIALOG = {
    "outline": (90, 30, 10, 255), "caption": ((200, 80, 30), (90, 30, 10)), "border": (120, 50, 22),
    "inner": (60, 40, 30, 255), "alpha": 255, "caption_text": "#FFF0E0", "caption_size": 8,
    "buttons": {"Close": [(255, 150, 60), (255, 190, 110), (190, 80, 20), (140, 130, 120)]},
    "style": {},
}
for theme, look in (("Kalvo", KALVO_DIALOG), ("Ember", EMBER_DIALOG)):
    write_skin(theme, look, [("Framework", Frame(0, 0, 34, 8, 24, 4, 4, 4)),
                             ("Framework.NoCaption", Frame(0, 40, 6, 4, 4, 4, 4, 0))], [],
               folder=os.path.join(THEMES, theme), base="dialog", definition="dialog.skn", parts=DIALOG_PARTS,
               kind="the dialog frame skin of the theme %s" % theme)

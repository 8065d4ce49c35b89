"""The game's 21 pieces of music. Each function composes one piece and returns
a compose.Piece. A piece with a loop start gets an intro of exactly that many
samples (its tempo is fitted to the intro's beats) and a loop that runs on into
its start; a piece without one loops whole; a jingle plays once.
"""

from compose import (Composer, Part, Piece, MAJOR, MINOR, HARM_MINOR, DORIAN,
                     PHRYGIAN, PHRYG_DOM, LYDIAN)


def T(inst, gain=0.5, pan=0.0, rev=0.2):
    return dict(inst=inst, gain=gain, pan=pan, rev=rev)


def DR(gain=0.6, rev=0.12):
    return dict(drum=True, gain=gain, pan=0.0, rev=rev)


MARCH = [[1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [0.75, 0.25, 1, 1, 1]]
LYRIC = [[2, 1, 1], [3, 1], [1, 1, 2], [1.5, 0.5, 2], [2, 2]]
DANCE = [[0.5, 0.5, 0.5, 0.5, 1, 1], [1, 0.5, 0.5, 1, 1], [1.5, 0.5, 1.5, 0.5], [0.5, 0.5, 0.5, 0.5, 2]]
WALTZ = [[2, 1], [1, 1, 1], [1.5, 0.5, 1], [3]]
JIG = [[3, 3], [2, 1, 2, 1], [1, 1, 1, 3], [2, 1, 3], [1, 1, 1, 1, 1, 1]]

DRUM_PAN = {"hat": 0.3, "ohat": 0.3, "tamb": -0.35, "castanet": 0.4, "tek": 0.25,
            "doum": -0.1, "shaker": 0.35, "tom_hi": -0.3, "tom_lo": 0.3, "timp_lo": -0.2,
            "timp_hi": -0.2, "timp_d": -0.2, "timp_a": -0.2}


def bars_of(c, n):
    return n * c.bpb


# --- armies ----------------------------------------------------------------


def purisisu():
    """Nation 0: a bright, quick march in D major."""
    c = Composer("k_purisisu", 62, MAJOR)
    loop = Part()
    A = c.harmony(["D", "G", "A", "D", "Bm", "G", ("Em", "A"), "D"])
    B = c.harmony(["G", "D", "Em", "A", "G", "D", "Bm", ("E", "A")], 32)
    A2 = c.harmony(["D", "G", "A", "D", "Bm", "G", "Em", "A7"], 64)
    c.melody(loop, "lead", A, "AABC", MARCH, 67, 86, start=0)
    c.melody(loop, "lead2", B, "DDEF", LYRIC, 62, 81, start=32, vel=0.75)
    c.melody(loop, "lead", A2, "AABG", MARCH, 67, 86, start=64, cadence_long=False)
    c.melody(loop, "flute", A2, "AABG", MARCH, 79, 98, start=64, vel=0.5, cadence_long=False)
    for h in (A, B, A2):
        c.pads(loop, "str", h, 62, 3, 0.45)
        c.bass(loop, "tuba", h, 38, ((0, 1, 0), (2, 1, 7)), 0.8, 0.6)
        c.strum(loop, "horns", h, 60, ((1, 0.7), (3, 0.7)), 0.45, 3, 0.0, False)
    march = {"snare": "x..o.gx.x..o.go.", "kick": "x.......x.......", "hat": "..o...o...o...o."}
    fill = {"snare": "x.o.x.o.rrrrx.xx", "kick": "x.......x...x...", "crash": "................"}
    c.drums(loop, 0, 8, march, 0.8, fill)
    c.drums(loop, 32, 8, {"snare": "x...o...x...o.g.", "kick": "x.......x......."}, 0.6, fill)
    c.drums(loop, 64, 8, march, 0.85, fill)
    for st in (0, 32, 64):
        c.add(loop, st, 2, "crash", 0.55, "drums", 0)
        c.add(loop, st, 1, "timp_d", 0.8, "drums", 0)
    loop.beats = 96
    return Piece("k_purisisu.ogg", dict(
        lead=T("brass", 0.42, 0.1, 0.2), lead2=T("strings", 0.5, -0.15, 0.3),
        flute=T("flute", 0.25, 0.35, 0.25), str=T("strings", 0.16, -0.3, 0.3),
        tuba=T("horn", 0.55, 0.0, 0.1), horns=T("horn", 0.22, 0.3, 0.2), drums=DR(0.55)),
        Part(), loop, bpm=116, loop_start=0, drum_pan=DRUM_PAN)


def iberia():
    """Nation 3, the foe of the campaign: a fierce Andalusian dance in A."""
    c = Composer("k_iberia", 57, PHRYG_DOM)
    intro, loop = Part(), Part()
    rasg = ((0, 1.0), (1, 0.6), (1.5, 0.7), (2, 0.9), (2.5, 0.6), (3, 0.8), (3.5, 0.6))
    andal = ["Am", "G", "F", "E"]
    # 4 bars of guitar alone
    g0 = c.harmony(andal)
    c.strum(intro, "guitar", g0, 57, rasg, 0.6, 5, 0.014)
    c.drums(intro, 8, 2, {"castanet": "..x.x.x...x.x.xx"}, 0.6)
    # theme A, 16 bars
    hA = c.harmony(andal * 2 + ["Dm", "Am", "E", "Am", "Dm", "G", ("F", "E"), "E"], 16)
    c.melody(intro, "reed", hA, "AABCAABD", DANCE, 64, 81, start=16, ornament=0.4)
    # theme B, 16 bars: strings take the tune
    hB = c.harmony(["Dm", "Am", "E", "Am", "Dm", "Am", "Bb", "E",
                    "F", "G", "Am", "Am", "Dm", "E", ("F", "E"), "E"], 80)
    c.melody(intro, "vln", hB, "EEFGEEFH", LYRIC, 60, 84, start=80)
    # theme A with the whole band, 16 bars, then a 2-bar drum break
    hA2 = c.harmony(andal * 2 + ["Dm", "Am", "E", "Am", "Dm", "G", ("F", "E"), "E"], 144)
    c.melody(intro, "reed", hA2, "AABCAABD", DANCE, 64, 81, start=144, ornament=0.4)
    c.melody(intro, "brass", hA2, "AABCAABD", DANCE, 52, 69, start=144, vel=0.5, ornament=0.0)
    brk = c.harmony(["E", "E"], 208)
    for h in (g0[:0], hA, hB, hA2, brk):
        if not h:
            continue
        c.strum(intro, "guitar", h, 57, rasg, 0.5, 5, 0.012)
        c.bass(intro, "bass", h, 33, ((0, 1.5, 0), (1.5, 0.5, 7), (2, 2, 0)), 0.75)
    for h in (hB, hA2):
        c.pads(intro, "str", h, 60, 3, 0.4)
    dance = {"kick": "x.....x.x.......", "castanet": "..o.x.o...o.x.oo", "tamb": "o.o.o.o.o.o.o.o.",
             "snare": "....x.......x..."}
    c.drums(intro, 16, 16, {"castanet": "..o.x.o...o.x.oo", "doum": "x.....x.x......."}, 0.7)
    c.drums(intro, 80, 16, {"tamb": "o...o...o...o...", "doum": "x.......x......."}, 0.6)
    c.drums(intro, 144, 16, dance, 0.8, {"kick": "x.x.x.x.x.x.x.x.", "snare": "..x...x.rrrrrrrr"})
    c.drums(intro, 208, 2, {"kick": "x.....x.x.....x.", "snare": "x..x..x...x.rrrr",
                            "castanet": "xxxx..xx..xx..xx"}, 0.8)
    c.add(intro, 144, 2, "crash", 0.6, "drums", 0)
    intro.beats = 216

    # the loop: a new brass theme, the dance again with choir, then theme B's end
    hC = c.harmony(["F", "G", "Am", "Am", "F", "G", "E", "E"])
    hA3 = c.harmony(andal * 2, 32)
    hB2 = c.harmony(["Dm", "Am", "Bb", "E", "Dm", "Am", ("Bb", "F"), "E"], 64)
    c.melody(loop, "brass", hC, "IJIK", LYRIC, 57, 76, start=0, vel=0.85)
    c.melody(loop, "reed", hA3, "AABC", DANCE, 64, 81, start=32, ornament=0.4)
    c.melody(loop, "vln", hB2, "EEFL", LYRIC, 62, 84, start=64, cadence_long=False)
    c.pads(loop, "choir", hA3, 62, 3, 0.4)
    for h in (hC, hA3, hB2):
        c.strum(loop, "guitar", h, 57, rasg, 0.5, 5, 0.012)
        c.bass(loop, "bass", h, 33, ((0, 1.5, 0), (1.5, 0.5, 7), (2, 2, 0)), 0.75)
        c.pads(loop, "str", h, 60, 3, 0.35)
    c.drums(loop, 0, 8, {"kick": "x.......x.......", "snare": "....x.......x...",
                         "tamb": "o.o.o.o.o.o.o.o."}, 0.8)
    c.drums(loop, 32, 8, dance, 0.85)
    c.drums(loop, 64, 8, {"castanet": "..o.x.o...o.x.oo", "doum": "x.....x.x......."}, 0.75,
            {"kick": "x.x.x.x.x.x.x.x.", "snare": "..x...x.rrrrrrrr"})
    c.add(loop, 0, 2, "crash", 0.6, "drums", 0)
    c.add(loop, 32, 2, "crash", 0.5, "drums", 0)
    loop.beats = 96
    return Piece("k_iberia_+4792752.ogg", dict(
        guitar=T("guitar", 0.22, -0.25, 0.2), reed=T("reed", 0.5, 0.15, 0.25),
        vln=T("strings", 0.5, 0.2, 0.3), brass=T("brass", 0.4, -0.1, 0.25),
        str=T("strings", 0.13, -0.35, 0.35), choir=T("choir", 0.2, 0.3, 0.4),
        bass=T("bass", 0.6, 0.0, 0.05), drums=DR(0.6)),
        intro, loop, loop_start=4792752, drum_pan=DRUM_PAN)


def jaruban():
    """Nation 2: a desert march in D with frame drums, dulcimer and a shawm."""
    c = Composer("k_jaruban", 62, PHRYG_DOM)
    intro, loop = Part(), Part()
    fr = {"doum": "x.....x...x.....", "tek": "..o.o...o.o.o.oo", "tamb": "....x.......x..."}
    hD = c.harmony(["D", "D", "Eb", "D"])
    c.drums(intro, 0, 2, {"doum": "x.....x...x.....", "tek": "..g.g...g.g.g.gg"}, 0.6)
    c.arpeggio(intro, "dulc", c.harmony(["D", "D", "Eb", "D"], 8), 62, 0.5, (0, 1, 2, 1, 3, 1, 2, 1), 0.55)
    hA = c.harmony(["D", "Eb", "D", "Cm", "Gm", "Eb", ("Cm", "Eb"), "D"], 24)
    hB = c.harmony(["Gm", "Cm", "D", "D", "Gm", "Eb", "Cm", "D"], 56)
    hA2 = c.harmony(["D", "Eb", "D", "Cm", "Gm", "Eb", ("Cm", "Eb"), "D"], 88)
    c.melody(intro, "shawm", hA, "AABC", DANCE, 62, 79, start=24, ornament=0.5)
    c.melody(intro, "flute", hB, "DDEF", LYRIC, 69, 86, start=56, ornament=0.3)
    c.melody(intro, "shawm", hA2, "AABC", DANCE, 62, 79, start=88, ornament=0.5)
    c.pads(intro, "choir", hA2, 57, 2, 0.4)
    for h in (hD, hA, hB, hA2):
        c.bass(intro, "drone", h, 38, ((0, 4, 0),), 0.5, 1.0)
    for h in (hA, hB, hA2):
        c.arpeggio(intro, "dulc", h, 62, 0.5, (0, 1, 2, 1, 3, 1, 2, 1), 0.45)
        c.bass(intro, "bass", h, 38, ((0, 0.75, 0), (1.5, 0.5, 0), (2.5, 0.5, 7), (3, 1, 0)), 0.6)
    c.drums(intro, 8, 4, {"doum": "x.....x...x....."}, 0.5)
    c.drums(intro, 24, 24, fr, 0.7, {"doum": "x..x..x.x.x.x.x.", "tek": "rrrr..o.o.rrrr.."})
    intro.beats = 120
    # loop: strings' answer, then the shawm again
    hC = c.harmony(["Cm", "D", "Gm", "D", "Cm", "Eb", "D", "D"])
    hA3 = c.harmony(["D", "Eb", "D", "Cm", "Gm", "Eb", ("Cm", "Eb"), "D"], 32)
    c.melody(loop, "vln", hC, "GGHI", LYRIC, 62, 82, start=0)
    c.melody(loop, "shawm", hA3, "AABC", DANCE, 62, 79, start=32, ornament=0.5)
    c.melody(loop, "flute", hA3, "AABC", DANCE, 74, 91, start=32, vel=0.4)
    for h in (hC, hA3):
        c.bass(loop, "drone", h, 38, ((0, 4, 0),), 0.5, 1.0)
        c.arpeggio(loop, "dulc", h, 62, 0.5, (0, 1, 2, 1, 3, 1, 2, 1), 0.45)
        c.bass(loop, "bass", h, 38, ((0, 0.75, 0), (1.5, 0.5, 0), (2.5, 0.5, 7), (3, 1, 0)), 0.6)
        c.pads(loop, "choir", h, 57, 2, 0.35)
    c.drums(loop, 0, 16, fr, 0.75, {"doum": "x..x..x.x.x.x.x.", "tek": "rrrr..o.o.rrrr.."})
    loop.beats = 64
    return Piece("k_jaruban_+3082714.ogg", dict(
        shawm=T("reed", 0.5, 0.1, 0.25), flute=T("flute", 0.35, -0.2, 0.3),
        vln=T("strings", 0.45, 0.2, 0.3), dulc=T("dulcimer", 0.22, -0.3, 0.2),
        choir=T("choir_o", 0.18, 0.3, 0.4), drone=T("pad", 0.25, 0.0, 0.2),
        bass=T("bass", 0.5, 0.0, 0.05), drums=DR(0.6)),
        intro, loop, loop_start=3082714, drum_pan=DRUM_PAN)


def buritisu():
    """Nation 1: a proud highland march in 6/8, pipes over a drone."""
    c = Composer("k_buritisu", 64, DORIAN, bpb=6)
    loop = Part()
    A = c.harmony(["Em", "D", "Em", "G", "Em", "D", "A", "Em"])
    B = c.harmony(["G", "D", "Em", "Em", "C", "D", "A", "D"], 48)
    A2 = c.harmony(["Em", "D", "Em", "G", "Em", "D", "A", "D"], 96)
    c.melody(loop, "pipes", A, "AABC", JIG, 64, 83, start=0, strong_unit=3.0, ornament=0.35)
    c.melody(loop, "flute", B, "DDEF", JIG, 71, 88, start=48, strong_unit=3.0, ornament=0.3)
    c.melody(loop, "pipes", A2, "AABG", JIG, 64, 83, start=96, strong_unit=3.0, ornament=0.35,
             cadence_long=False)
    for h in (A, B, A2):
        c.bass(loop, "drone", h, 40, ((0, 6, 0),), 0.5, 1.0)
        c.bass(loop, "bass", h, 40, ((0, 2, 0), (3, 2, 7)), 0.7, 0.8)
        c.strum(loop, "str", h, 64, ((0, 0.8), (3, 0.6)), 0.4, 3, 0.0, False)
    jig = {"snare": "x.gx.gx.gxgg", "kick": "x.....x.....", "tom_lo": "......o....."}
    fill = {"snare": "rrrrrrx.xx.x", "kick": "x..x..x....."}
    c.drums(loop, 0, 8, jig, 0.75, fill)
    c.drums(loop, 48, 8, {"snare": "x..o..x..o..", "kick": "x.....x....."}, 0.55, fill)
    c.drums(loop, 96, 8, jig, 0.8, fill)
    for st in (0, 96):
        c.add(loop, st, 2, "crash", 0.45, "drums", 0)
    loop.beats = 144
    return Piece("k_buritisu.ogg", dict(
        pipes=T("pipes", 0.5, 0.05, 0.3), flute=T("flute", 0.45, -0.2, 0.3),
        drone=T("pipes", 0.12, 0.0, 0.3), bass=T("bass", 0.5, 0.0, 0.05),
        str=T("strings", 0.16, 0.3, 0.3), drums=DR(0.6)),
        Part(), loop, bpm=270, loop_start=0, drum_pan=DRUM_PAN)


def rengou():
    """The allied army of the last battles: a broad, heroic anthem in B flat."""
    c = Composer("k_rengou", 58, MAJOR)
    intro, loop = Part(), Part()
    hI = c.harmony(["Bb", "Eb", "Bb", "F"])
    c.roll(intro, "timp_lo", 0, 4, 0.2, 0.7)
    c.pads(intro, "horns", hI, 58, 3, 0.55)
    c.melody(intro, "tpt", hI, "XY", MARCH, 65, 82, cadence_long=False)
    c.drums(intro, 8, 2, {"taiko": "x.......x.......", "snare": "....x.......rrrr"}, 0.7)
    intro.beats = 16
    A = c.harmony(["Bb", "F", "Gm", "Eb", "Bb", "Eb", ("Cm", "F"), "Bb"])
    B = c.harmony(["Eb", "Bb", "Gm", "F", "Eb", "Bb", "Cm", "F"], 32)
    A2 = c.harmony(["Bb", "F", "Gm", "Eb", "Bb", "Eb", "Cm", "F7"], 64)
    c.melody(loop, "tpt", A, "AABC", MARCH, 65, 84)
    c.melody(loop, "choir", B, "DDEF", LYRIC, 62, 79, vel=0.7, start=32)
    c.melody(loop, "horns", B, "DDEF", LYRIC, 50, 67, vel=0.5, start=32)
    c.melody(loop, "tpt", A2, "AABG", MARCH, 65, 84, start=64, cadence_long=False)
    c.melody(loop, "vln", A2, "AABG", MARCH, 77, 96, start=64, vel=0.45, cadence_long=False)
    for h in (A, B, A2):
        c.pads(loop, "str", h, 62, 4, 0.4)
        c.bass(loop, "bass", h, 34, ((0, 1.5, 0), (1.5, 0.5, 0), (2, 2, 7)), 0.8)
        c.arpeggio(loop, "harp", h, 70, 0.5, (0, 1, 2, 3), 0.4, 3)
    mar = {"taiko": "x.......x.......", "snare": "....x..g....x.gg", "hat": "o.o.o.o.o.o.o.o."}
    fill = {"taiko": "x...x...x.x.x.x.", "snare": "....x...rrrrrrrr"}
    c.drums(loop, 0, 8, mar, 0.8, fill)
    c.drums(loop, 32, 8, {"taiko": "x.......x.......", "snare": "....o.......o..."}, 0.65, fill)
    c.drums(loop, 64, 8, mar, 0.85, fill)
    for st in (0, 32, 64):
        c.add(loop, st, 2, "crash", 0.55, "drums", 0)
    loop.beats = 96
    return Piece("k_rengou_+395664.ogg", dict(
        tpt=T("brass", 0.42, 0.1, 0.25), choir=T("choir", 0.35, -0.1, 0.4),
        horns=T("horn", 0.35, 0.3, 0.3), vln=T("strings", 0.25, -0.3, 0.3),
        str=T("strings", 0.12, -0.25, 0.35), bass=T("bass_bowed", 0.45, 0.0, 0.1),
        harp=T("harp", 0.15, 0.4, 0.3), drums=DR(0.6)),
        intro, loop, loop_start=395664, drum_pan=DRUM_PAN)


def densetu():
    """The legendary foe: dark, driving E phrygian with choir and taiko."""
    c = Composer("k_densetu", 52, PHRYGIAN)
    loop = Part()
    A = c.harmony(["Em", "F", "Em", "D", "Em", "F", "G", "F"])
    B = c.harmony(["Am", "G", "F", "Em", "Am", "G", "F", "F"], 32)
    A2 = c.harmony(["Em", "F", "Em", "D", "C", "D", "F", "F"], 64)
    for h in (A, B, A2):
        c.arpeggio(loop, "ost", h, 52, 0.5, (0, 0, 1, 0, 2, 0, 1, 0), 0.6, 2, 0.8)
        c.bass(loop, "bass", h, 28, ((0, 0.5, 0), (0.5, 0.5, 0), (1.5, 0.5, 0), (2, 0.5, 0),
                                     (3, 0.5, 0), (3.5, 0.5, 12)), 0.8)
        c.pads(loop, "choir", h, 64, 3, 0.5)
    c.melody(loop, "brass", A, "AABC", MARCH, 52, 69, vel=0.9)
    c.melody(loop, "choirlead", B, "DDEF", LYRIC, 64, 79, start=32, vel=0.8)
    c.melody(loop, "brass", A2, "AABG", MARCH, 52, 69, start=64, vel=0.9, cadence_long=False)
    c.melody(loop, "vln", A2, "AABG", MARCH, 76, 93, start=64, vel=0.45, cadence_long=False)
    heavy = {"taiko": "x..x..x.x.......", "tom_lo": "........o..o.o..", "snare": "....x.......x...",
             "hat": "o.o.o.o.o.o.o.o."}
    fill = {"taiko": "x.x.x.x.x.xxxxxx", "tom_hi": "..o...o...o.o.o.", "snare": "....x...rrrrrrrr"}
    c.drums(loop, 0, 8, heavy, 0.85, fill)
    c.drums(loop, 32, 8, {"taiko": "x.......x.......", "tom_lo": "......o.......o."}, 0.7, fill)
    c.drums(loop, 64, 8, heavy, 0.9, fill)
    for st in (0, 32, 64):
        c.add(loop, st, 2, "crash", 0.6, "drums", 0)
    c.add(loop, 0, 4, "gong", 0.6, "drums", 0)
    loop.beats = 96
    return Piece("k_densetu.ogg", dict(
        ost=T("strings", 0.22, -0.3, 0.2), bass=T("bass_bowed", 0.4, 0.0, 0.1),
        choir=T("choir_o", 0.14, 0.25, 0.45), choirlead=T("choir", 0.45, 0.0, 0.45),
        brass=T("brass", 0.45, 0.1, 0.25), vln=T("strings", 0.25, 0.35, 0.3), drums=DR(0.65)),
        Part(), loop, bpm=132, loop_start=0, drum_pan=DRUM_PAN)


# --- scenes ---------------------------------------------------------------


def main_theme_composer():
    c = Composer("k_mainTheme", 62, MINOR)
    return c


def main_theme():
    """The title: a broad, hopeful D minor theme that swells into brass and choir."""
    c = main_theme_composer()
    loop = Part()
    A = c.harmony(["Dm", "Bb", "F", "C", "Gm", "Dm", "Bb", "A"])
    B = c.harmony(["F", "C", "Dm", "Bb", "Gm", "C", "A", "A7"], 32)
    c.melody(loop, "horn", A, "AABC", LYRIC, 62, 79, vel=0.85)
    c.melody(loop, "brass", B, "DDEF", LYRIC, 65, 84, start=32, vel=0.8, cadence_long=False)
    c.melody(loop, "choir", B, "DDEF", LYRIC, 65, 84, start=32, vel=0.5, cadence_long=False)
    for h in (A, B):
        c.arpeggio(loop, "harp", h, 62, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.45, 3)
        c.pads(loop, "str", h, 60, 4, 0.45)
        c.bass(loop, "bass", h, 38, ((0, 3, 0), (3, 1, 7)), 0.7, 0.95)
    c.drums(loop, 0, 8, {"timp_d": "x...............", "snare_soft": "..........g.g..."}, 0.6)
    c.drums(loop, 32, 8, {"timp_d": "x.......o.......", "snare": "....o.......o..o",
                          "kick": "x.......x......."}, 0.7,
            {"timp_d": "x...x...rrrrrrrr", "snare": "....x...x.x.rrrr"})
    c.add(loop, 32, 2, "crash", 0.6, "drums", 0)
    loop.beats = 64
    return Piece("k_mainTheme.ogg", dict(
        horn=T("horn", 0.55, 0.1, 0.3), brass=T("brass", 0.4, 0.1, 0.3),
        choir=T("choir", 0.3, -0.2, 0.45), harp=T("harp", 0.2, -0.35, 0.3),
        str=T("strings", 0.14, 0.25, 0.35), bass=T("bass_bowed", 0.4, 0.0, 0.15),
        drums=DR(0.6)), Part(), loop, bpm=84, loop_start=0, drum_pan=DRUM_PAN)


def hensei():
    """Formation: businesslike and busy, a pizzicato ostinato under clarinet."""
    c = Composer("k_hensei", 65, MAJOR)
    intro, loop = Part(), Part()
    c.drums(intro, 0, 1, {"snare_soft": "o.g.o.g.o.g.rrrr", "kick": "x.......x......."}, 0.6)
    h0 = c.harmony(["F", "Dm", "Bb", "C"], 4)
    hA = c.harmony(["F", "C", "Dm", "Bb", "F", "Gm", ("Bb", "C"), "C"], 20)
    c.melody(intro, "clar", hA, "AABC", MARCH, 60, 77, start=20, cadence_long=False)
    for h in (h0, hA):
        c.arpeggio(intro, "pizz", h, 65, 0.5, (0, 2, 1, 2), 0.55)
        c.bass(intro, "bass", h, 41, ((0, 1, 0), (1, 1, 7), (2, 1, 12), (3, 1, 7)), 0.6, 0.5)
    c.drums(intro, 20, 8, {"snare_soft": "o.g.o.g.o.g.o.gg", "kick": "x.......x.......",
                           "shaker": "o.o.o.o.o.o.o.o."}, 0.55)
    intro.beats = 52
    hB = c.harmony(["Bb", "C", "Am", "Dm", "Gm", "C", "F", "C"])
    hA2 = c.harmony(["F", "C", "Dm", "Bb", "F", "Gm", ("Bb", "C"), "C7"], 32)
    c.melody(loop, "flute", hB, "DDEF", MARCH, 72, 89)
    c.melody(loop, "clar", hA2, "AABG", MARCH, 60, 77, start=32, cadence_long=False)
    c.melody(loop, "horn", hA2, "AABG", MARCH, 53, 70, start=32, vel=0.4, cadence_long=False)
    for h in (hB, hA2):
        c.arpeggio(loop, "pizz", h, 65, 0.5, (0, 2, 1, 2), 0.55)
        c.bass(loop, "bass", h, 41, ((0, 1, 0), (1, 1, 7), (2, 1, 12), (3, 1, 7)), 0.6, 0.5)
        c.pads(loop, "str", h, 65, 3, 0.35)
    c.drums(loop, 0, 16, {"snare_soft": "o.g.o.g.o.g.o.gg", "kick": "x.......x.......",
                          "shaker": "o.o.o.o.o.o.o.o."}, 0.55,
            {"snare_soft": "o.g.o.g.rrrrrrrr", "kick": "x.......x.x.x.x."})
    loop.beats = 64
    return Piece("k_hensei_+1217627.ogg", dict(
        clar=T("clarinet", 0.5, 0.1, 0.2), flute=T("flute", 0.42, -0.15, 0.25),
        horn=T("horn", 0.3, 0.3, 0.2), pizz=T("pizz", 0.3, -0.3, 0.2),
        bass=T("bass", 0.5, 0.0, 0.05), str=T("strings", 0.12, 0.3, 0.3), drums=DR(0.5)),
        intro, loop, loop_start=1217627, drum_pan=DRUM_PAN)


def settei():
    """Setting screens: light and calm, piano and bells over soft strings."""
    c = Composer("k_settei", 60, LYDIAN)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Cmaj7", "D", "Em", "D"])
    c.arpeggio(intro, "piano", h0, 64, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.45, 4)
    c.bass(intro, "bass", h0, 36, ((0, 4, 0),), 0.45, 0.95)
    intro.beats = 16
    h = c.harmony(["Cmaj7", "D", "Em7", "Am7", "Fmaj7", "G", "Em", "Am",
                   "Dm7", "G", "Cmaj7", "Am7", "Fmaj7", "Em7", "Dm7", "D"])
    c.melody(loop, "bell", h, "AABCAABD", LYRIC, 72, 88, vel=0.6)
    c.arpeggio(loop, "piano", h, 64, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.4, 4)
    c.pads(loop, "str", h, 60, 3, 0.4)
    c.bass(loop, "bass", h, 36, ((0, 2.5, 0), (2.5, 1.5, 7)), 0.45, 0.95)
    c.drums(loop, 0, 16, {"shaker": "o.g.o.g.o.g.o.g.", "kick": "g.......g......."}, 0.4)
    loop.beats = 64
    return Piece("k_settei_+384873.ogg", dict(
        bell=T("celesta", 0.35, 0.2, 0.35), piano=T("piano", 0.35, -0.2, 0.3),
        str=T("strings", 0.1, 0.3, 0.4), bass=T("bass", 0.45, 0.0, 0.1), drums=DR(0.45)),
        intro, loop, loop_start=384873, level=0.8, drum_pan=DRUM_PAN)


def loading():
    """Story scenes between battles: a wistful tale told by flute and harp."""
    c = Composer("k_loading", 57, MINOR)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Am", "F", "G"])
    hA = c.harmony(["Am", "F", "C", "G", "Am", "Dm", "E", "Am"], 12)
    hB = c.harmony(["F", "G", "C", "Am", "Dm", "Am", "Bm7b5", "E"], 44)
    c.melody(intro, "flute", hA, "AABC", LYRIC, 67, 86)
    c.melody(intro, "vln", hB, "DDEF", LYRIC, 64, 84, cadence_long=False, start=44)
    for h in (h0, hA, hB):
        c.arpeggio(intro, "harp", h, 60, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.45, 3)
        c.bass(intro, "bass", h, 33, ((0, 3, 0), (3, 1, 7)), 0.5, 0.95)
    c.pads(intro, "str", hB, 60, 3, 0.4)
    intro.beats = 76
    hC = c.harmony(["Am", "Em", "F", "C", "Dm", "Am", "F", "E"])
    hA2 = c.harmony(["Am", "F", "C", "G", "Am", "Dm", "F", "E"], 32)
    c.melody(loop, "oboe", hC, "GGHI", LYRIC, 64, 81)
    c.melody(loop, "flute", hA2, "AABJ", LYRIC, 67, 86, start=32, cadence_long=False)
    for h in (hC, hA2):
        c.arpeggio(loop, "harp", h, 60, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.4, 3)
        c.bass(loop, "bass", h, 33, ((0, 3, 0), (3, 1, 7)), 0.5, 0.95)
        c.pads(loop, "str", h, 60, 3, 0.38)
    c.drums(loop, 32, 8, {"doum": "x.......o.......", "shaker": "....o.......o..."}, 0.35)
    loop.beats = 64
    return Piece("k_loading_+2490353.ogg", dict(
        flute=T("flute", 0.45, 0.1, 0.35), oboe=T("reed", 0.4, 0.15, 0.35),
        vln=T("strings", 0.4, -0.15, 0.35), harp=T("harp", 0.28, -0.3, 0.3),
        str=T("strings", 0.11, 0.3, 0.4), bass=T("bass_bowed", 0.35, 0.0, 0.15),
        drums=DR(0.5)), intro, loop, loop_start=2490353, level=0.85, drum_pan=DRUM_PAN)


def kaidan():
    """Talks behind closed doors: low pizzicato, a wary clarinet, held breath."""
    c = Composer("k_kaidan", 59, HARM_MINOR)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Bm", "G", "F#"])
    c.bass(intro, "pizz", h0, 35, ((0, 0.5, 0), (1, 0.5, 7), (2, 0.5, 12), (3, 0.5, 7)), 0.7)
    c.pads(intro, "str", h0, 59, 3, 0.35)
    c.drums(intro, 0, 3, {"tom_lo": "x.......o......."}, 0.45)
    intro.beats = 12
    h = c.harmony(["Bm", "Bm", "G", "F#", "Em", "Bm", "C", "F#", "Bm", "Em", "G", "F#"])
    c.melody(loop, "clar", h[:16], "AABC", LYRIC, 59, 76)
    c.melody(loop, "clar", h, "DE", LYRIC, 59, 76, start=32, cadence_long=False)
    c.melody(loop, "vln", h, "DE", LYRIC, 71, 88, start=32, vel=0.4, cadence_long=False)
    c.bass(loop, "pizz", h, 35, ((0, 0.5, 0), (1, 0.5, 7), (2, 0.5, 12), (3, 0.5, 7)), 0.7)
    c.pads(loop, "str", h, 59, 3, 0.35)
    c.drums(loop, 0, 12, {"tom_lo": "x.......o.......", "shaker": "......g.......g."}, 0.45)
    loop.beats = 48
    return Piece("k_kaidan_+391999.ogg", dict(
        clar=T("clarinet", 0.5, 0.1, 0.3), vln=T("strings", 0.3, -0.3, 0.35),
        pizz=T("pizz", 0.6, -0.1, 0.2), str=T("strings", 0.12, 0.3, 0.4), drums=DR(0.5)),
        intro, loop, loop_start=391999, level=0.8, drum_pan=DRUM_PAN)


def interval():
    """A quiet room, or a lost war: a sad little waltz on the piano."""
    c = Composer("k_interval", 64, HARM_MINOR, bpb=3)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Em", "Am", "B"])
    for h, part in ((h0, intro),):
        c.arpeggio(part, "piano", h, 59, 1.0, (0, 1, 2), 0.45, 3, 1.8)
        c.bass(part, "bass", h, 40, ((0, 3, 0),), 0.45, 1.0)
    intro.beats = 9
    h = c.harmony(["Em", "C", "Am", "B", "Em", "Am", ("B", "B7"), "B"])
    c.melody(loop, "piano_m", h, "AABC", WALTZ, 64, 83, strong_unit=3.0, cadence_long=False)
    c.melody(loop, "celesta", h, "AABC", WALTZ, 76, 95, vel=0.25, strong_unit=3.0,
             cadence_long=False)
    c.arpeggio(loop, "piano", h, 59, 1.0, (0, 1, 2), 0.4, 3, 1.8)
    c.bass(loop, "bass", h, 40, ((0, 3, 0),), 0.45, 1.0)
    c.pads(loop, "str", h, 60, 3, 0.35)
    loop.beats = 24
    return Piece("k_interval_+395664.ogg", dict(
        piano_m=T("piano", 0.5, 0.05, 0.35), celesta=T("celesta", 0.3, 0.3, 0.4),
        piano=T("piano", 0.3, -0.15, 0.35), bass=T("bass_bowed", 0.3, 0.0, 0.2),
        str=T("strings", 0.1, 0.3, 0.45)),
        intro, loop, loop_start=395664, level=0.75)


def event_dark():
    """Battle orders: slow, low and ominous, C minor."""
    c = Composer("k_event_dark", 48, MINOR)
    loop = Part()
    h = c.harmony(["Cm", "Cm", "Ab", "G", "Cm", "Fm", "Db", "G", "Ab", "Fm", "G", "G"])
    c.pads(loop, "choir", h, 60, 3, 0.45)
    c.bass(loop, "low", h, 36, ((0, 1, 0), (1, 1, 0), (2, 1, 0), (3, 1, 12)), 0.6, 0.7)
    c.melody(loop, "horn", h, "ABCDEF", LYRIC, 55, 70, vel=0.7, cadence_long=False)
    c.drums(loop, 0, 12, {"timp_lo": "x.......o......."}, 0.7,
            {"timp_lo": "x...o...rrrrrrrr"})
    c.add(loop, 0, 4, "gong", 0.5, "drums", 0)
    loop.beats = 48
    return Piece("k_event_dark.ogg", dict(
        choir=T("choir_o", 0.22, 0.0, 0.5), low=T("bass_bowed", 0.4, -0.1, 0.2),
        horn=T("horn", 0.45, 0.2, 0.35), drums=DR(0.6, 0.3)),
        Part(), loop, bpm=68, loop_start=0, level=0.85, reverb=(3.0, 2.6))


def event_silent():
    """After the battle: almost still, a pad and a few bells."""
    c = Composer("k_event_silent", 53, MAJOR, bpb=3)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Fmaj7"])
    c.pads(intro, "pad", h0, 60, 4, 0.4)
    c.bass(intro, "bass", h0, 41, ((0, 3, 0),), 0.4, 1.0)
    intro.beats = 3
    h = c.harmony(["Fmaj7", "Fmaj7", "Em7", "Em7", "Dm7", "Dm7", "Cmaj7", "Cmaj7",
                   "Bb", "Bb", "Csus4", "C"])
    c.pads(loop, "pad", h, 60, 4, 0.4)
    c.bass(loop, "bass", h, 41, ((0, 3, 0),), 0.4, 1.0)
    c.melody(loop, "bell", h, "ABCDEF", [[3], [2, 1], [3], [1.5, 1.5]], 72, 86, vel=0.5,
             strong_unit=3.0, cadence_long=False)
    loop.beats = 36
    return Piece("k_event_silent+113806.ogg", dict(
        pad=T("pad", 0.2, 0.0, 0.5), bass=T("bass_bowed", 0.25, 0.0, 0.3),
        bell=T("bell", 0.3, 0.2, 0.5)),
        intro, loop, loop_start=113806, level=0.5, reverb=(3.0, 2.8))


def result_2b():
    """A calm result loop: piano and strings in E flat."""
    c = Composer("result_2b_lp", 63, MAJOR)
    intro, loop = Part(), Part()
    h0 = c.harmony(["Eb", "Ab", "Bb", "Bb"])
    c.arpeggio(intro, "piano", h0, 63, 0.5, (0, 1, 2, 1), 0.45, 3)
    c.bass(intro, "bass", h0, 39, ((0, 4, 0),), 0.4, 0.95)
    intro.beats = 16
    h = c.harmony(["Eb", "Cm", "Ab", "Bb", "Eb", "Ab", "Fm", "Bb"])
    c.melody(loop, "vln", h, "AABC", LYRIC, 67, 84, cadence_long=False)
    c.arpeggio(loop, "piano", h, 63, 0.5, (0, 1, 2, 1), 0.4, 3)
    c.pads(loop, "str", h, 60, 3, 0.35)
    c.bass(loop, "bass", h, 39, ((0, 3, 0), (3, 1, 7)), 0.4, 0.95)
    loop.beats = 32
    return Piece("result_2b_lp+507670.ogg", dict(
        vln=T("strings", 0.4, 0.15, 0.35), piano=T("piano", 0.35, -0.2, 0.3),
        str=T("strings", 0.1, 0.3, 0.4), bass=T("bass_bowed", 0.35, 0.0, 0.15)),
        intro, loop, loop_start=507670, level=0.8)


def roll():
    """The grade roulette: a snare roll over a timpani rumble."""
    c = Composer("k_roll", 60, MAJOR)
    intro, loop = Part(), Part()
    c.roll(intro, "snare_soft", 0, 4, 0.25, 0.7)
    c.roll(intro, "timp_lo", 0, 4, 0.15, 0.4, rate=4)
    intro.beats = 4
    for b in range(8):
        c.roll(loop, "snare_soft", b, 1, 0.7, 0.7)
        c.roll(loop, "timp_lo", b, 1, 0.4, 0.4, rate=4)
    loop.beats = 8
    return Piece("k_roll_+90955.ogg", dict(drums=DR(0.8, 0.15)), intro, loop,
                 loop_start=90955, level=0.7, drum_pan=DRUM_PAN)


def staff_roll():
    """The ending: the title's theme turned to G major, warm and grand."""
    theme = main_theme_composer()
    theme.melody(Part(), "horn", theme.harmony(["Dm"] * 8), "AABC", LYRIC, 62, 79)
    c = Composer("k_staffRoll", 67, MAJOR)
    c.motifs.update(theme.motifs)
    intro, loop = Part(), Part()
    h0 = c.harmony(["G", "Em", "C", "D"])
    hA = c.harmony(["G", "D", "Em", "C", "G", "Am", "C", "D"], 16)
    c.arpeggio(intro, "piano", h0, 62, 0.5, (0, 1, 2, 3, 2, 1, 2, 1), 0.45, 3)
    c.melody(intro, "flute", hA, "AABC", LYRIC, 67, 86, start=16, cadence_long=False)
    c.pads(intro, "str", hA, 62, 3, 0.4)
    for h in (h0, hA):
        c.bass(intro, "bass", h, 43, ((0, 3, 0), (3, 1, 7)), 0.45, 0.95)
    c.arpeggio(intro, "harp", hA, 67, 0.5, (0, 1, 2, 3), 0.35, 3)
    intro.beats = 48
    A = c.harmony(["G", "D", "Em", "C", "G", "Am", "C", "D"])
    B = c.harmony(["C", "D", "Bm", "Em", "Am", "D", "G", "D7"], 32)
    c.melody(loop, "horn", A, "AABC", LYRIC, 62, 81, vel=0.85)
    c.melody(loop, "choir", A, "AABC", LYRIC, 67, 84, vel=0.45)
    c.melody(loop, "vln", B, "DDEF", LYRIC, 67, 88, start=32, cadence_long=False)
    for h in (A, B):
        c.pads(loop, "str", h, 62, 4, 0.4)
        c.arpeggio(loop, "harp", h, 67, 0.5, (0, 1, 2, 3), 0.35, 3)
        c.bass(loop, "bass", h, 43, ((0, 3, 0), (3, 1, 7)), 0.5, 0.95)
    c.drums(loop, 0, 8, {"timp_hi": "x.......o.......", "snare_soft": "....g.......g..."}, 0.5)
    c.drums(loop, 32, 8, {"kick": "o.......o.......", "shaker": "o.o.o.o.o.o.o.o."}, 0.35,
            {"timp_hi": "x...o...rrrrrrrr"})
    c.add(loop, 0, 2, "crash", 0.45, "drums", 0)
    loop.beats = 64
    return Piece("k_staffRoll_+1411200.ogg", dict(
        piano=T("piano", 0.35, -0.1, 0.3), flute=T("flute", 0.45, 0.15, 0.35),
        horn=T("horn", 0.5, 0.1, 0.3), choir=T("choir", 0.3, -0.2, 0.45),
        vln=T("strings", 0.45, 0.2, 0.35), str=T("strings", 0.12, -0.3, 0.4),
        harp=T("harp", 0.2, -0.35, 0.3), bass=T("bass_bowed", 0.35, 0.0, 0.15),
        drums=DR(0.5)), intro, loop, loop_start=1411200, drum_pan=DRUM_PAN)


# --- jingles ----------------------------------------------------------------


def win():
    """Victory fanfare."""
    c = Composer("k_win", 60, MAJOR)
    p = Part()
    fan = [(0, 1 / 3, 67), (1 / 3, 1 / 3, 67), (2 / 3, 1 / 3, 67), (1, 1, 72), (2, 0.5, 76),
           (2.5, 0.5, 74), (3, 0.5, 76), (3.5, 0.5, 79), (4, 3, 84)]
    for b, d, m in fan:
        c.add(p, b, d * 0.9, m, 0.9, "tpt", 0)
        c.add(p, b, d * 0.9, m - 12, 0.6, "horn", 0)
    for b, d, sym in c.harmony([("C", "G")], 1) + c.harmony(["C"], 4):
        for m in c.voicing(sym, 60, 4):
            c.add(p, b, d if b < 4 else 3, m, 0.5, "str", 0)
        c.add(p, b, d if b < 4 else 3, 36 + (ord(sym[0]) - ord("C")) % 12 if sym == "C" else 43,
              0.7, "bass", 0)
    c.roll(p, "timp_lo", 0, 1, 0.3, 0.8)
    c.add(p, 1, 1, "timp_lo", 1.0, "drums", 0)
    c.add(p, 4, 1, "timp_lo", 1.0, "drums", 0)
    c.add(p, 4, 2, "crash", 0.7, "drums", 0)
    c.add(p, 4, 1, "snare", 0.8, "drums", 0)
    p.beats = 7
    return Piece("k_win.ogg", dict(tpt=T("brass", 0.5, 0.1, 0.3), horn=T("horn", 0.4, -0.2, 0.3),
                                   str=T("strings", 0.16, 0.3, 0.35), bass=T("bass_bowed", 0.4),
                                   drums=DR(0.7)), p, None, bpm=120, tail=2.0)


def draw():
    """A drawn battle: a question left open on suspended chords."""
    c = Composer("k_hikiwake_2", 60, MAJOR)
    p = Part()
    line = [(0, 1, 69), (1, 1, 67), (2, 2, 72), (4, 1, 70), (5, 1, 69), (6, 3, 67)]
    for b, d, m in line:
        c.add(p, b, d * 0.95, m, 0.8, "horn", 0)
    for b, sym in ((0, "Fadd9"), (2, "Csus2"), (4, "Bbadd9"), (6, "Csus4")):
        for m in c.voicing(sym, 57, 4):
            c.add(p, b, 2 if b < 6 else 3, m, 0.45, "str", 0)
        root = {"F": 41, "C": 36, "B": 34}[sym[0]]
        c.add(p, b, 2 if b < 6 else 3, root, 0.6, "bass", 0)
    c.add(p, 0, 1, "timp_lo", 0.5, "drums", 0)
    c.add(p, 6, 1, "timp_lo", 0.4, "drums", 0)
    p.beats = 9
    return Piece("k_hikiwake_2.ogg", dict(horn=T("horn", 0.5, 0.1, 0.35),
                                          str=T("strings", 0.18, -0.2, 0.4),
                                          bass=T("bass_bowed", 0.4), drums=DR(0.6)),
                 p, None, bpm=96, tail=2.0)


def game_over():
    """Defeat: a slow lament falling to C minor."""
    c = Composer("k_gameOver_2", 60, MINOR)
    p = Part()
    line = [(0, 1, 67), (1, 1, 68), (2, 1, 67), (3, 1, 65), (4, 1, 63), (5, 1, 62), (6, 4, 60)]
    for b, d, m in line:
        c.add(p, b, d * 0.95, m, 0.8, "vln", 0)
    for b, sym, dur in ((0, "Cm", 2), (2, "Ab", 2), (4, "Fm", 1), (5, "G", 1), (6, "Cm", 4)):
        for m in c.voicing(sym, 55, 3):
            c.add(p, b, dur, m, 0.45, "str", 0)
        root = {"C": 36, "A": 32, "F": 41, "G": 43}[sym[0]]
        c.add(p, b, dur, root, 0.7, "bass", 0)
    c.add(p, 0, 1, "timp_lo", 0.7, "drums", 0)
    c.add(p, 6, 1, "timp_lo", 0.9, "drums", 0)
    c.add(p, 6, 2, "timp_hi", 0.5, "drums", 0)
    p.beats = 9
    return Piece("k_gameOver_2.ogg", dict(vln=T("strings", 0.5, 0.1, 0.35),
                                          str=T("strings", 0.18, -0.2, 0.4),
                                          bass=T("bass_bowed", 0.45), drums=DR(0.6, 0.3)),
                 p, None, bpm=88, tail=2.0, reverb=(2.6, 2.2))


def roll_jan():
    """The roulette's end: one bright stroke."""
    c = Composer("k_roll_jan", 60, MAJOR)
    p = Part()
    for m in (60, 64, 67, 72, 76):
        c.add(p, 0, 0.7, m, 0.6, "brass", 0)
    c.add(p, 0, 0.7, 48, 0.7, "bass", 0)
    c.add(p, 0, 1, "crash", 0.9, "drums", 0)
    c.add(p, 0, 1, "snare", 0.9, "drums", 0)
    c.add(p, 0, 1, "timp_lo", 1.0, "drums", 0)
    p.beats = 1
    return Piece("k_roll_jan.ogg", dict(brass=T("brass", 0.3, 0.0, 0.3), bass=T("bass_bowed", 0.5),
                                        drums=DR(0.7)), p, None, bpm=120, tail=1.2)


ALL = [purisisu, iberia, jaruban, buritisu, main_theme, hensei, settei, win, draw, game_over,
       roll, roll_jan, rengou, result_2b, loading, event_silent, event_dark, staff_roll, densetu,
       kaidan, interval]

# file name of each piece, so a build can be asked for by either name
FILE_NAMES = {
    "purisisu": "k_purisisu.ogg", "iberia": "k_iberia_+4792752.ogg",
    "jaruban": "k_jaruban_+3082714.ogg", "buritisu": "k_buritisu.ogg",
    "main_theme": "k_mainTheme.ogg", "hensei": "k_hensei_+1217627.ogg",
    "settei": "k_settei_+384873.ogg", "win": "k_win.ogg", "draw": "k_hikiwake_2.ogg",
    "game_over": "k_gameOver_2.ogg", "roll": "k_roll_+90955.ogg", "roll_jan": "k_roll_jan.ogg",
    "rengou": "k_rengou_+395664.ogg", "result_2b": "result_2b_lp+507670.ogg",
    "loading": "k_loading_+2490353.ogg", "event_silent": "k_event_silent+113806.ogg",
    "event_dark": "k_event_dark.ogg", "staff_roll": "k_staffRoll_+1411200.ogg",
    "densetu": "k_densetu.ogg", "kaidan": "k_kaidan_+391999.ogg",
    "interval": "k_interval_+395664.ogg",
}

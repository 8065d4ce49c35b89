"""Harmony, melody and accompaniment generators, and the renderer that turns a
piece into samples, with the looped part rendered so that its end runs on into
its loop start without a seam.
"""

import zlib

import numpy as np

import synth
from synth import SR

# scales as semitone offsets from the tonic
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
HARM_MINOR = [0, 2, 3, 5, 7, 8, 11]
DORIAN = [0, 2, 3, 5, 7, 9, 10]
MIXOLYDIAN = [0, 2, 4, 5, 7, 9, 10]
PHRYGIAN = [0, 1, 3, 5, 7, 8, 10]
PHRYG_DOM = [0, 1, 4, 5, 7, 8, 10]
LYDIAN = [0, 2, 4, 6, 7, 9, 11]

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = [
    ("maj7", [0, 4, 7, 11]), ("m7b5", [0, 3, 6, 10]), ("m7", [0, 3, 7, 10]),
    ("madd9", [0, 3, 7, 14]), ("add9", [0, 4, 7, 14]), ("sus4", [0, 5, 7]),
    ("sus2", [0, 2, 7]), ("dim", [0, 3, 6]), ("aug", [0, 4, 8]), ("m", [0, 3, 7]),
    ("7", [0, 4, 7, 10]), ("5", [0, 7]), ("", [0, 4, 7]),
]


def seed_of(text):
    return zlib.crc32(text.encode()) & 0x7FFFFFFF


def parse_chord(sym):
    """'F#m7' -> (root pitch class, intervals)."""
    root = NOTE_PC[sym[0]]
    rest = sym[1:]
    if rest[:1] == "#":
        root, rest = root + 1, rest[1:]
    elif rest[:1] == "b":
        root, rest = root - 1, rest[1:]
    for q, iv in QUALITIES:
        if rest == q:
            return root % 12, iv
    raise ValueError(sym)


class Note:
    __slots__ = ("beat", "dur", "pitch", "vel", "track")

    def __init__(self, beat, dur, pitch, vel, track):
        self.beat, self.dur, self.pitch, self.vel, self.track = beat, dur, pitch, vel, track


class Part:
    """A stretch of music: its notes and its length in beats."""

    def __init__(self):
        self.notes = []
        self.beats = 0.0


class Composer:
    def __init__(self, name, tonic, scale, bpb=4):
        self.rng = np.random.RandomState(seed_of(name))
        self.tonic, self.scale, self.bpb = tonic, scale, bpb
        self.motifs = {}

    # -- harmony ---------------------------------------------------------
    def harmony(self, bars, start=0.0):
        """bars: chord symbols, one per bar, or a tuple to split a bar evenly."""
        out, t = [], start
        for b in bars:
            parts = b if isinstance(b, tuple) else (b,)
            d = self.bpb / len(parts)
            for sym in parts:
                out.append((t, d, sym))
                t += d
        return out

    def chord_at(self, harm, beat):
        for t, d, sym in harm:
            if t <= beat + 1e-6 < t + d:
                return sym
        return harm[-1][2]

    # -- scale degrees -------------------------------------------------
    def deg_to_midi(self, d):
        n = len(self.scale)
        return self.tonic + self.scale[d % n] + 12 * (d // n)

    def midi_to_deg(self, m):
        best, bd = 0, 99
        for d in range(-30, 40):
            dist = abs(self.deg_to_midi(d) - m)
            if dist < bd:
                best, bd = d, dist
        return best

    def is_chord_tone(self, midi, sym):
        root, iv = parse_chord(sym)
        return (midi - root) % 12 in [i % 12 for i in iv]

    def nearest_chord_deg(self, d, sym, prefer=0):
        for delta in (0, prefer or 1, -(prefer or 1), 2, -2, 3, -3):
            if self.is_chord_tone(self.deg_to_midi(d + delta), sym):
                return d + delta
        return d

    # -- melody ----------------------------------------------------------
    def melody(self, part, track, harm, form, rhythms, lo, hi, vel=0.8, start=0.0,
               motif_bars=2, legato=0.92, cadence_long=True, ornament=0.0, strong_unit=2.0):
        """Melody over harm; form is a string of motif letters (each motif_bars
        long). A letter met again reuses its rhythm and contour, fitted to the new
        harmony; the last letter ends on a long chord root."""
        rng = self.rng
        prev = self.midi_to_deg((lo + hi) // 2)
        t = start
        for i, letter in enumerate(form):
            last = i == len(form) - 1
            key = letter  # a letter is one tune in every voice that plays it
            if key not in self.motifs:
                self.motifs[key] = self._new_motif(rhythms, motif_bars)
            rhythm, moves = self.motifs[key]
            first_sym = self.chord_at(harm, t)
            d = self.nearest_chord_deg(prev, first_sym)
            pos = t
            notes = []
            for j, (dur, mv) in enumerate(zip(rhythm, moves)):
                if j > 0:
                    d += mv
                    m0 = self.deg_to_midi(d)
                    if m0 > hi or m0 < lo:
                        d -= 2 * mv  # turn back inside the range rather than leap
                sym = self.chord_at(harm, pos)
                on_beat = abs((pos - start) % 1.0) < 1e-6
                strong = on_beat and ((pos - start) % strong_unit < 1e-6 or dur >= 1.0)
                if strong:
                    want = d
                    d = self.nearest_chord_deg(d, sym, 1 if mv >= 0 else -1)
                    if notes and mv and d == notes[-1][3]:
                        # the snap undid the step: take the next chord tone that way
                        sgn = 1 if mv > 0 else -1
                        for k in (1, 2, 3):
                            if self.is_chord_tone(self.deg_to_midi(want + sgn * k), sym):
                                d = want + sgn * k
                                break
                m = self.deg_to_midi(d)
                while m > hi:
                    d -= len(self.scale)
                    m = self.deg_to_midi(d)
                while m < lo:
                    d += len(self.scale)
                    m = self.deg_to_midi(d)
                notes.append([pos, dur, m, d])
                pos += dur
            if last and cadence_long and notes:
                # end on the chord root below or at the last pitch, held
                sym = self.chord_at(harm, notes[-1][0])
                root, _ = parse_chord(sym)
                m = notes[-1][2]
                while (m - root) % 12:
                    m -= 1
                if m < lo:
                    m += 12
                notes[-1][2] = m
            for pos_, dur, m, d_ in notes:
                v = vel * (1.0 if abs(pos_ % self.bpb) < 1e-6 else 0.85) * rng.uniform(0.9, 1.05)
                if ornament and dur >= 1.0 and rng.rand() < ornament:
                    # a quick grace note from above
                    g = self.deg_to_midi(self.midi_to_deg(m) + 1)
                    self.add(part, pos_ - 0.12, 0.12, g, v * 0.6, track)
                self.add(part, pos_, dur * legato, m, v, track)
            prev = notes[-1][3] if notes else prev
            t += motif_bars * self.bpb

    def _new_motif(self, rhythms, bars):
        rng = self.rng
        rhythm = []
        for _ in range(bars):
            rhythm += list(rhythms[rng.randint(len(rhythms))])
        moves = [0]
        direction = 1 if rng.rand() < 0.5 else -1
        for _ in range(len(rhythm) - 1):
            r = rng.rand()
            if r < 0.55:
                mv = direction
            elif r < 0.7:
                mv = -direction
            elif r < 0.85:
                mv = 2 * direction
            elif r < 0.93:
                mv = 0
            else:
                mv = -3 * direction
            if rng.rand() < 0.25:
                direction = -direction
            moves.append(mv)
        return rhythm, moves

    # -- accompaniment ---------------------------------------------------
    def add(self, part, beat, dur, pitch, vel, track, jitter=0.006):
        rng = self.rng
        if jitter and not isinstance(pitch, str):
            beat += rng.uniform(-jitter, jitter)
        part.notes.append(Note(beat, dur, pitch, vel * rng.uniform(0.93, 1.0), track))

    def voicing(self, sym, center, size=3, prev=None):
        root, iv = parse_chord(sym)
        pcs = [(root + i) % 12 for i in iv][:max(size, 2)]
        cands = []
        for base in range(center - 12, center + 12):
            if base % 12 in pcs:
                cands.append(base)
        best = None
        for lowest in cands:
            v = [lowest]
            for _ in range(size - 1):
                nxt = v[-1] + 1
                while nxt % 12 not in pcs:
                    nxt += 1
                v.append(nxt)
            cost = abs(np.mean(v) - center)
            if prev:
                cost += 0.5 * sum(abs(a - b) for a, b in zip(sorted(v), sorted(prev)))
            if best is None or cost < best[0]:
                best = (cost, v)
        return best[1]

    def pads(self, part, track, harm, center=60, size=3, vel=0.5, legato=1.0):
        prev = None
        for t, d, sym in harm:
            v = self.voicing(sym, center, size, prev)
            for m in v:
                self.add(part, t, d * legato, m, vel, track, jitter=0)
            prev = v

    def arpeggio(self, part, track, harm, center=64, step=0.5, pattern=(0, 1, 2, 1), vel=0.5,
                 size=3, hold=1.5):
        for t, d, sym in harm:
            v = self.voicing(sym, center, size)
            v = v + [v[0] + 12]
            n = int(round(d / step))
            for i in range(n):
                m = v[pattern[i % len(pattern)] % len(v)]
                acc = 1.0 if i % (len(pattern)) == 0 else 0.8
                self.add(part, t + i * step, step * hold, m, vel * acc, track)

    def strum(self, part, track, harm, center=57, rhythm=((0, 1.0),), vel=0.6, size=5,
              spread=0.012, down_up=True):
        """rhythm: (offset in beats within each chord span, relative velocity)."""
        for t, d, sym in harm:
            v = self.voicing(sym, center, size)
            for k, (off, rv) in enumerate(rhythm):
                if off >= d - 1e-6:
                    continue
                order = v if (k % 2 == 0 or not down_up) else v[::-1]
                nxt = [o for o, _ in rhythm if o > off]
                length = (min(nxt) if nxt else d) - off
                for j, m in enumerate(order):
                    self.add(part, t + off + j * spread, length, m, vel * rv * (1 - 0.04 * j), track,
                             jitter=0.002)

    def bass(self, part, track, harm, octave=36, pattern=((0, 1.0, 0),), vel=0.7, legato=0.9):
        """pattern: (offset, duration, interval) with interval 0 root, 7 fifth,
        12 octave, -1 the chord's third."""
        for t, d, sym in harm:
            root, iv = parse_chord(sym)
            r = octave + (root - octave) % 12
            for off, dur, itv in pattern:
                if off >= d - 1e-6:
                    continue
                m = r + (iv[1] if itv == -1 else itv)
                self.add(part, t + off, min(dur, d - off) * legato, m, vel, track)

    def drums(self, part, start, bars, pats, vel=1.0, fill=None):
        """pats: {drum: 'x.o.' pattern covering one bar}; fill replaces pats in
        the last bar. 'x' accent, 'o' normal, 'g' ghost, 'r' a roll for the step."""
        for b in range(bars):
            use = fill if (fill is not None and b == bars - 1) else pats
            for drum, pat in use.items():
                step = self.bpb / len(pat)
                for i, ch in enumerate(pat):
                    if ch == ".":
                        continue
                    t = start + b * self.bpb + i * step
                    if ch == "r":
                        k = 4 if step >= 0.5 else 2
                        for j in range(k):
                            self.add(part, t + j * step / k, step / k, drum,
                                     vel * (0.35 + 0.2 * j / k), "drums", jitter=0)
                        continue
                    lv = {"x": 1.0, "o": 0.72, "g": 0.35}[ch]
                    self.add(part, t, step, drum, vel * lv, "drums", jitter=0.003)

    def roll(self, part, drum, start, beats, v0, v1, rate=8):
        n = int(round(beats * rate))
        for i in range(n):
            v = v0 + (v1 - v0) * i / max(1, n - 1)
            self.add(part, start + i / rate, 1.0 / rate, drum, v, "drums", jitter=0)


# --- rendering ---------------------------------------------------------------

PRE_BEATS = 0.25

_note_cache = {}


def note_samples(inst, pitch, n_gate):
    key = (inst, pitch, n_gate)
    buf = _note_cache.get(key)
    if buf is None:
        rng = np.random.RandomState(seed_of("%s/%d/%d" % key))
        buf = synth.INSTRUMENTS[inst](synth.midi_hz(pitch), n_gate, rng)
        if len(_note_cache) > 4000:
            _note_cache.clear()
        _note_cache[key] = buf
    return buf


_drum_cache = {}


def drum_samples(name, variant):
    key = (name, variant)
    buf = _drum_cache.get(key)
    if buf is None:
        buf = synth.DRUMS[name](np.random.RandomState(seed_of("%s#%d" % key)))
        _drum_cache[key] = buf
    return buf


class Piece:
    """tracks: {name: dict(inst, gain, pan, rev)}; the drum track is 'drums'
    (its notes carry drum names). loop_start: sample of the loop start, 0 for a
    piece that loops whole, None for a jingle."""

    def __init__(self, name, tracks, intro, loop, bpm=None, loop_start=None, level=0.89,
                 reverb=(2.2, 1.8), drum_pan=None, tail=2.5):
        self.name, self.tracks, self.intro, self.loop = name, tracks, intro, loop
        self.bpm, self.loop_start, self.level, self.reverb = bpm, loop_start, level, reverb
        self.drum_pan = drum_pan or {}
        self.tail = tail


def _place(track_bufs, sends, piece, notes, offset, spb):
    for nt in notes:
        tr = piece.tracks[nt.track]
        pos = offset + int(round(nt.beat * spb))
        if tr.get("drum"):
            var = int(abs(nt.beat * 1000 + nt.vel * 97)) % 4
            buf = drum_samples(nt.pitch, var)
            pan = piece.drum_pan.get(nt.pitch, tr.get("pan", 0.0))
            key = (nt.track, pan)
        else:
            n_gate = max(64, int(round(nt.dur * spb)))
            buf = note_samples(tr["inst"], nt.pitch, n_gate)
            key = (nt.track, tr.get("pan", 0.0))
        if pos < 0:
            buf, pos = buf[-pos:], 0
        dst = track_bufs.setdefault(key, np.zeros(track_bufs["_len"]))
        end = min(len(dst), pos + len(buf))
        if end > pos:
            dst[pos:end] += buf[: end - pos] * nt.vel


def render(piece):
    """Returns (stereo float samples, loop start sample or None)."""
    S = piece.loop_start
    # The loop start sits a little before the loop's first downbeat, amid held
    # notes and tails rather than on a stroke, where a lossy codec's error
    # would make the seam tick.
    pre = PRE_BEATS if S is not None else 0.0
    if S:
        spb = S / (piece.intro.beats - pre)
    else:
        spb = 60.0 / piece.bpm * SR
    R = int(round(pre * spb))
    L = int(round(piece.loop.beats * spb)) if piece.loop else 0
    if S is None:
        body = int(round(piece.intro.beats * spb))
        total = body + synth.secs(piece.tail)
    else:
        total = S + 3 * L + synth.secs(piece.reverb[0] + 2.0)
    bufs = {"_len": total}
    _place(bufs, None, piece, piece.intro.notes, 0, spb)
    if S is not None:
        # three passes: the middle one is kept; it hears the tails of the first
        # and the early notes of the third, as a repeat of the loop does
        for k in range(3):
            _place(bufs, None, piece, piece.loop.notes, S + R + k * L, spb)
    del bufs["_len"]

    dry = np.zeros((total, 2))
    send = np.zeros(total)
    for (trk, pan), buf in sorted(bufs.items(), key=lambda kv: (kv[0][0], kv[0][1])):
        tr = piece.tracks[trk]
        g = tr.get("gain", 1.0)
        th = (pan + 1.0) * np.pi / 4.0
        dry[:, 0] += buf * g * np.cos(th)
        dry[:, 1] += buf * g * np.sin(th)
        send += buf * g * tr.get("rev", 0.2)
    ir = synth.make_ir(np.random.RandomState(seed_of(piece.name + "/ir")), *piece.reverb)
    wet = synth.convolve(send, ir)[:total]
    mix = dry + wet

    if S is None:
        out = mix
        # trim the silent tail
        env = np.abs(out).max(1)
        thr = env.max() * 10 ** (-50 / 20)
        last = np.nonzero(env > thr)[0][-1] + 1
        out = out[: min(len(out), last + 256)].copy()
        out[-2048:] *= np.linspace(1, 0, min(2048, len(out)))[:, None]
        loop = None
    else:
        out = np.concatenate([mix[:S], mix[S + L: S + 2 * L]], 0)
        if S:
            # the intro runs into the steady loop: fade its last moments into what
            # precedes the loop start in the looping pass
            n = min(4096, S)
            w = (0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n)))[:, None]
            out[S - n: S] = out[S - n: S] * (1 - w) + mix[S + L - n: S + L] * w
        loop = S
    peak = np.abs(out).max()
    out = out / peak * piece.level
    return out, loop

"""The story's message tables, read from story.txt (UTF-8) and written as Shift-JIS.

story.txt holds one section per table:

    == operation01A.csv            a message table (header line, then box,portrait,text)
    * narration                    box 0, no portrait
    ^Name: words                   box 1 (upper speaker box), the speaker's portrait
    _Name: words                   box 2 (lower speaker box)

    == operation02.csv briefing    a briefing table: no header, one text per line

    == visitingmessage.csv visit   visitor remarks: [3-5,9] Name: words
                                   (the operations 2 to 13 before which the remark may come)

Spoken words are shown as Name「words」. Lines starting with // are comments.
"""

import re

# Portrait of each speaker (data/graph/face/F<id>).
CAST = {
    "アルト": 1,  # young commander of the kingdom's 7th free company, the player
    "ガロン": 2,  # his veteran captain
    "リゼット": 3,  # fire mage
    "セイラン": 4,  # strategist
    "ドゥーガ": 5,  # beast tamer
    "エルネスタ": 6,  # knight of Britis
    "オルヴァン": 7,  # archmage of the royal tower
    "カゲリ": 8,  # scout
    "ミレイユ": 9,  # princess
    "ニナ": 10,  # engineer
    "ヴァルガス": 11,  # general of the Jarban Empire
    "国王": 100,  # King Leopold of Prisis
    "灰衣の男": 101,  # the hooded figure: Vorn, the buried king
    "ヴォルン": 101,
}

HEADER = "box,portrait,text"
# Tables another part of the game builds; empty while this script writes all of them.
OWNED_ELSEWHERE = set()


class StoryError(Exception):
    pass


def _encode(text, where):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as e:
        raise StoryError(f"{where}: not Shift-JIS: {text[e.start:e.end]!r}") from None


def _message(line, where):
    if line.startswith("*"):
        box, portrait, text = 0, 0, line[1:].strip()
    elif line[0] in "^_":
        name, sep, words = line[1:].partition(":")
        if not sep or name.strip() not in CAST:
            raise StoryError(f"{where}: unknown speaker in {line!r}")
        box, portrait = (1 if line[0] == "^" else 2), CAST[name.strip()]
        text = f"{name.strip()}「{words.strip()}」"
    else:
        raise StoryError(f"{where}: a message starts with *, ^ or _: {line!r}")
    if "," in text or not text:
        raise StoryError(f"{where}: empty text or ASCII comma: {line!r}")
    return f"{box},{portrait},{text}"


def _visit(line, where):
    m = re.fullmatch(r"\[([0-9,\- ]+)\]\s*([^:]+):\s*(.+)", line)
    if not m or m.group(2).strip() not in CAST:
        raise StoryError(f"{where}: a visit is [ops] Name: words: {line!r}")
    ops = set()
    for part in m.group(1).split(","):
        a, _, b = part.strip().partition("-")
        ops.update(range(int(a), int(b or a) + 1))
    if not ops or min(ops) < 2 or max(ops) > 13:
        raise StoryError(f"{where}: visits come before operations 2 to 13")
    flags = ",".join("1" if op in ops else "0" for op in range(2, 14))
    name = m.group(2).strip()
    text = f"{name}「{m.group(3).strip()}」"
    if "," in text:
        raise StoryError(f"{where}: ASCII comma in {line!r}")
    return f"{flags},{CAST[name]},{text}"


def parse(path):
    """[(file name, kind, [lines])] in file order; kind is table, briefing or visit."""
    sections = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("//"):
                continue
            where = f"{path}:{number}"
            if line.startswith("=="):
                words = line[2:].split()
                kind = words[1] if len(words) > 1 else "table"
                if kind not in ("table", "briefing", "visit"):
                    raise StoryError(f"{where}: unknown section kind {kind}")
                sections.append((words[0], kind, []))
                continue
            if not sections:
                raise StoryError(f"{where}: text before the first == section")
            name, kind, lines = sections[-1]
            if kind == "briefing":
                if "," in line:
                    raise StoryError(f"{where}: ASCII comma in a briefing")
                lines.append(line)
            elif kind == "visit":
                lines.append(_visit(line, where))
            else:
                lines.append(_message(line, where))
    return sections


def tables(path):
    """[(file name, Shift-JIS bytes)] for every section of story.txt."""
    out, seen = [], set()
    for name, kind, lines in parse(path):
        if name.lower() in seen:
            raise StoryError(f"{name} given twice")
        seen.add(name.lower())
        rows = lines if kind == "briefing" else [HEADER if kind == "table" else
                                                  "op2,op3,op4,op5,op6,op7,op8,op9,op10,"
                                                  "op11,op12,op13,portrait,text"] + lines
        data = b"".join(_encode(row, name) + b"\n" for row in rows)
        for row in data.split(b"\n"):
            if len(row) > 1000:
                raise StoryError(f"{name}: a line longer than 1000 bytes")
        out.append((name, data))
    return out

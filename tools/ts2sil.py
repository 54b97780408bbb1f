#!/usr/bin/env python3
"""Merges the finished translations of Qt .ts files into Zentaro's language file.

    tools/ts2sil.py translations/zentaro.sil zentaro_de.ts [more.ts ...]
    tools/ts2sil.py --missing 10 translations/zentaro.sil all.ts

The second form lists the texts of a .ts file (for example all texts of the sources, from
"lupdate src -ts all.ts") that have no translation into language 10 in the language file, and
exits with 1 when there are any.

Each .ts file's language attribute ("de", "de_DE", "zh_TW") picks the language number; the
translations it holds replace those of that language in the .sil file, other languages stay.
Unfinished and empty translations are skipped. The format is described in docs/LanguageFile.md.
"""
import sys
import xml.etree.ElementTree as ET

HEADER = "ZENTARO-LANGUAGE-FILE"
LANGUAGES = [(1, "en", "English"), (2, "sl", "Slovenian"), (3, "es", "Spanish"), (4, "pt", "Portuguese"),
             (5, "fr", "French"), (6, "hr", "Croatian"), (7, "sr", "Serbian"), (8, "it", "Italian"),
             (9, "pl", "Polish"), (10, "de", "German"), (11, "ar", "Arabic"), (12, "zh_TW", "Chinese (Traditional)"),
             (13, "nl", "Dutch"), (14, "ru", "Russian"), (15, "bg", "Bulgarian")]


def unescape(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            i += 1
            out.append({"n": "\n", "t": "\t"}.get(s[i], s[i]))
        else:
            out.append(c)
        i += 1
    return "".join(out)


def escape(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "")


def read_sil(path):
    languages, order, texts = {}, [], {}
    try:
        lines = open(path, encoding="utf-8").read().split("\n")
    except FileNotFoundError:
        return languages, order, texts
    context = source = None
    for line in lines[1:]:
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        tag, _, rest = line.partition("\t")
        if tag == "language":
            number, code, name = rest.split("\t")[:3]
            languages[int(number)] = (code, unescape(name))
        elif tag == "context":
            context = unescape(rest)
        elif tag == "source":
            source = unescape(rest)
            if (context, source) not in order:
                order.append((context, source))
        else:
            texts.setdefault(int(tag), {})[(context, source)] = unescape(rest)
    return languages, order, texts


def language_number(code):
    for number, c, name in LANGUAGES:
        if code == c or code.split("_")[0] == c:
            return number, c, name
    raise SystemExit("unknown language %r" % code)


def missing(argv):
    number, sil, ts = int(argv[2]), argv[3], argv[4]
    _, _, texts = read_sil(sil)
    have = texts.get(number, {})
    gaps = []
    for ctx in ET.parse(ts).getroot().iter("context"):
        context = ctx.findtext("name")
        for msg in ctx.iter("message"):
            source = msg.findtext("source") or ""
            if (context, source) not in have:
                gaps.append("%s: %s" % (context, source))
    for g in gaps:
        print(g)
    return 1 if gaps else 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--missing":
        if len(argv) < 5:
            raise SystemExit(__doc__)
        raise SystemExit(missing(argv))
    if len(argv) < 3:
        raise SystemExit(__doc__)
    sil = argv[1]
    languages, order, texts = read_sil(sil)
    for ts in argv[2:]:
        root = ET.parse(ts).getroot()
        number, code, name = language_number(root.get("language", ""))
        languages.setdefault(number, (code, name))
        table = texts.setdefault(number, {})
        for ctx in root.iter("context"):
            context = ctx.findtext("name")
            for msg in ctx.iter("message"):
                source = msg.findtext("source") or ""
                tr = msg.find("translation")
                if tr is None or tr.get("type") in ("unfinished", "obsolete", "vanished") or not (tr.text or ""):
                    continue
                if (context, source) not in order:
                    order.append((context, source))
                table[(context, source)] = tr.text
    out = [HEADER + "\t1", "# Every shipped language of Zentaro in one file; format described in docs/LanguageFile.md."]
    for number in sorted(languages):
        code, name = languages[number]
        out.append("language\t%d\t%s\t%s" % (number, code, escape(name)))
    last = None
    for context, source in order:
        if context != last:
            out += ["", "context\t" + escape(context)]
            last = context
        out.append("source\t" + escape(source))
        for number in sorted(languages):
            text = texts.get(number, {}).get((context, source))
            if text:
                out.append("%d\t%s" % (number, escape(text)))
    open(sil, "w", encoding="utf-8").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv)

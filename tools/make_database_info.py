#!/usr/bin/env python3
"""Writes Resource/DatabaseInfo.dat, the lookup lists every new collection starts with.

Source: Debian's iso-codes (package "iso-codes"): the current countries of ISO 3166-1, the
former countries of ISO 3166-3 and their names in the program's languages from the package's
translations; the keywords come from seed_keywords.py beside this script.

    python3 tools/make_database_info.py [--iso-codes /usr/share/iso-codes/json]
                                        [--locale /usr/share/locale] [--out Resource/DatabaseInfo.dat]

Unique numbers (a stored format: collections and Resource/SampleData.dat refer to them, so an
entry never changes its number and numbers are never reused):
  * a current country has its ISO 3166-1 numeric code (276 Germany, 840 United States);
  * a former country has a number of the reserved range from 1001 on, given by the fixed table
    FORMER_COUNTRY_NUMBERS below (alpha-4 code -> number). The first 31 entries are the former
    countries of ISO 3166-3 as of iso-codes 4.15, numbered in the order of their alpha-4 codes.
    A former country that a later iso-codes release adds gets the next free number at the end
    of that table; the generator refuses to run while one is missing;
  * a keyword has its position in seed_keywords.KEYWORDS, counted from 1.

File format (what the program reads):
  * one encoded line per text line; the decoded lines are section keywords ("COUNTRY",
    "KEYWORDS", "COUNTRY_LANGUAGE", "KEYWORDS_LANGUAGE") and data lines of the current section:
      COUNTRY, KEYWORDS:                        number|name
      COUNTRY_LANGUAGE, KEYWORDS_LANGUAGE:      language|number|name
  * names are ASCII: every other character, and the characters the format itself uses
    ('|', '"', '\\'), are written as "\\u" and four upper-case hexadecimal digits of a UTF-16
    code unit;
  * each line is encoded in Base64 over the program's own alphabet
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/" (a character's value is
    its position; six bits per character, most significant bit first; no padding: the last
    character carries the remaining bits followed by zero bits).

Languages: the program's interface languages under the codes it uses for them (Chinese
Traditional is "zt"; Croatian and Serbian use English lookup names). English names are the
lists' own names (NAME_EN), so there are no "en" language rows; a language row is written
only where the translation exists.
"""

import argparse
import gettext
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from seed_keywords import KEYWORDS  # noqa: E402

ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/"

# Program language code -> gettext locale folder of iso-codes.
LANGUAGES = [
    ("sl", "sl"), ("es", "es"), ("pt", "pt"), ("fr", "fr"), ("it", "it"), ("pl", "pl"),
    ("de", "de"), ("ar", "ar"), ("zt", "zh_TW"), ("nl", "nl"), ("ru", "ru"), ("bg", "bg"),
]

# Former countries: alpha-4 code -> unique number. Append only.
FORMER_COUNTRY_NUMBERS = {
    "AIDJ": 1001, "ANHH": 1002, "BQAQ": 1003, "BUMM": 1004, "BYAA": 1005, "CSHH": 1006,
    "CSXX": 1007, "CTKI": 1008, "DDDE": 1009, "DYBJ": 1010, "FQHH": 1011, "FXFR": 1012,
    "GEHH": 1013, "HVBF": 1014, "JTUM": 1015, "MIUM": 1016, "NHVU": 1017, "NQAQ": 1018,
    "NTHH": 1019, "PCHH": 1020, "PUUM": 1021, "PZPA": 1022, "RHZW": 1023, "SKIN": 1024,
    "SUHH": 1025, "TPTL": 1026, "VDVN": 1027, "WKUM": 1028, "YDYE": 1029, "YUCS": 1030,
    "ZRCD": 1031,
}


def encode64(text):
    data = text.encode("latin-1")
    out = []
    acc = 0
    bits = 0
    for byte in data:
        acc = (acc << 8) | byte
        bits += 8
        while bits >= 6:
            bits -= 6
            out.append(ALPHABET[(acc >> bits) & 63])
    if bits:
        out.append(ALPHABET[(acc << (6 - bits)) & 63])
    return "".join(out)


def decode64(text):
    acc = 0
    bits = 0
    out = bytearray()
    for ch in text:
        pos = ALPHABET.find(ch)
        if pos < 0:
            break
        acc = (acc << 6) | pos
        bits += 6
        if bits >= 8:
            bits -= 8
            out.append((acc >> bits) & 255)
    return out.decode("latin-1")


def escape_name(name):
    name = " ".join(name.split())
    out = []
    for ch in name:
        code = ord(ch)
        if 32 <= code < 127 and ch not in '|"\\':
            out.append(ch)
        else:
            raw = ch.encode("utf-16-be")
            for i in range(0, len(raw), 2):
                out.append("\\u%02X%02X" % (raw[i], raw[i + 1]))
    return "".join(out)


def load_translations(locale_dir, domain):
    result = {}
    for code, folder in LANGUAGES:
        path = os.path.join(locale_dir, folder, "LC_MESSAGES", domain + ".mo")
        with open(path, "rb") as f:
            result[code] = gettext.GNUTranslations(f)
    return result


def translate(tr, *msgids):
    """The first of msgids that has a translation, or None."""
    catalog = tr._catalog  # msgid -> msgstr of the translated entries
    for msgid in msgids:
        if msgid and catalog.get(msgid):
            return catalog[msgid]
    return None


def build_lines(iso_dir, locale_dir):
    with open(os.path.join(iso_dir, "iso_3166-1.json"), encoding="utf-8") as f:
        current = json.load(f)["3166-1"]
    with open(os.path.join(iso_dir, "iso_3166-3.json"), encoding="utf-8") as f:
        former = json.load(f)["3166-3"]
    tr1 = load_translations(locale_dir, "iso_3166-1")
    tr3 = load_translations(locale_dir, "iso_3166-3")

    countries = []  # (number, English name, {code: name})
    for c in sorted(current, key=lambda c: int(c["numeric"])):
        english = c.get("common_name") or c["name"]
        names = {}
        for code, _ in LANGUAGES:
            t = translate(tr1[code], c.get("common_name"), c["name"])
            if t:
                names[code] = t
        countries.append((int(c["numeric"]), english, names))
    missing = [c["alpha_4"] for c in former if c["alpha_4"] not in FORMER_COUNTRY_NUMBERS]
    if missing:
        sys.exit("former countries without a fixed number (append them to FORMER_COUNTRY_NUMBERS): "
                 + ", ".join(missing))
    for c in sorted(former, key=lambda c: FORMER_COUNTRY_NUMBERS[c["alpha_4"]]):
        names = {}
        for code, _ in LANGUAGES:
            t = translate(tr3[code], c["name"])
            if t:
                names[code] = t
        countries.append((FORMER_COUNTRY_NUMBERS[c["alpha_4"]], c["name"], names))

    numbers = [n for n, _, _ in countries]
    assert len(numbers) == len(set(numbers)), "duplicate country number"

    lines = ["COUNTRY"]
    lines += ["%d|%s" % (n, escape_name(en)) for n, en, _ in countries]
    lines.append("KEYWORDS")
    lines += ["%d|%s" % (i + 1, escape_name(en)) for i, (en, _) in enumerate(KEYWORDS)]
    lines.append("COUNTRY_LANGUAGE")
    for code, _ in LANGUAGES:
        lines += ["%s|%d|%s" % (code, n, escape_name(names[code]))
                  for n, _, names in countries if code in names]
    lines.append("KEYWORDS_LANGUAGE")
    for code, _ in LANGUAGES:
        lines += ["%s|%d|%s" % (code, i + 1, escape_name(names[code]))
                  for i, (_, names) in enumerate(KEYWORDS) if code in names]
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--iso-codes", default="/usr/share/iso-codes/json")
    ap.add_argument("--locale", default="/usr/share/locale")
    ap.add_argument("--out", default=os.path.join(here, "..", "Resource", "DatabaseInfo.dat"))
    args = ap.parse_args()

    lines = build_lines(args.iso_codes, args.locale)
    encoded = [encode64(line) for line in lines]
    assert all(decode64(e) == l for e, l in zip(encoded, lines))
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        for e in encoded:
            f.write(e + "\n")
    print("%s: %d lines" % (os.path.normpath(args.out), len(lines)))


if __name__ == "__main__":
    main()

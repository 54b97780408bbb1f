#!/usr/bin/env python3
"""Writes Resource/SampleData.dat, the sample items a new collection may start with.

    python3 tools/make_sample_data.py [--out Resource/SampleData.dat]

Twelve real coins with their catalogue facts; their front and back pictures are drawn for the
program by tools/coinart (a small Qt program this script builds with g++ and pkg-config Qt6Gui)
and are not photographs.

File format (what the program reads):
  * UTF-8 text; a record is ended by a line "-----"; the lines of a record are joined without
    separator and the joined text is split at ";" into 38 fields;
  * every field stands on a line of its own followed by ";", except the last one;
  * pictures are standard Base64 (RFC 4648, "=" padding) broken into lines of 76 characters;
  * field 2 is the UNIQUE_NUMBER of the country and field 30 the UNIQUE_NUMBERs of keywords,
    as written by tools/make_database_info.py (ISO 3166-1 numeric codes; former countries from
    1001; keywords counted from 1); field 31 holds IDs of the statuses of a new collection
    (2 Have, 3 Wish, 4 Trade, 5 Sell, 7 For replace).
"""

import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))

GOLD = [205, 170, 80]
SILVER = [192, 192, 198]
COPPER = [184, 115, 70]
BRASS = [206, 168, 82]
ALU = [210, 212, 215]
NICKEL = [178, 180, 184]

# Each coin: the 30 leading fields of the record (0 to 29), keyword numbers, status IDs and
# the pictures. Fields: name, name sort, country number, series, series sort, issued year,
# denomination, currency, mintage, mint, distribution, world coins number, catalogue number,
# colnect catalogue number, first year, first date, last year, last date, composition,
# composition details, weight, diameter, edge, rim, shape, orientation, motif obverse,
# motif reverse, unique number, unique guid.
COINS = [
    dict(fields=["1 Euro", "1 Euro", "276", "Euro coinage", "Euro coinage", "2002", "1", "Euro", "",
                 "", "Circulation", "", "KM# 213", "", "2002", "2002-01-01", "", "", "Bimetallic",
                 "Copper-nickel centre in nickel-brass ring", "7.5 g", "23.25 mm", "Segmented reeding",
                 "Raised", "Round", "Medal alignment", "Federal eagle", "Map of Europe and value", "", ""],
         keywords=[36, 15, 2, 37], statuses=[2],
         front=dict(top="BUNDESREPUBLIK DEUTSCHLAND", middle="EAGLE", bottom="2002"),
         back=dict(top="EURO", middle="1", bottom="LL"),
         metal=BRASS, centre=NICKEL, shape="round"),
    dict(fields=["Quarter Dollar - Washington", "Quarter Dollar - Washington", "840", "Washington Quarter",
                 "Washington Quarter", "1965", "0.25", "United States dollar", "", "Philadelphia",
                 "Circulation", "", "KM# 164a", "", "1965", "", "1998", "", "Copper-nickel clad copper",
                 "", "5.67 g", "24.26 mm", "Reeded", "Raised", "Round", "Coin alignment",
                 "George Washington", "Heraldic eagle", "", ""],
         keywords=[12, 2, 37], statuses=[2, 4],
         front=dict(top="LIBERTY", middle="25¢", bottom="IN GOD WE TRUST"),
         back=dict(top="UNITED STATES OF AMERICA", middle="EAGLE", bottom="QUARTER DOLLAR"),
         metal=SILVER, centre=None, shape="round"),
    dict(fields=["50 Pence - Elizabeth II", "50 Pence - Elizabeth II", "826", "Britannia", "Britannia",
                 "1997", "50", "Pound sterling", "", "Royal Mint", "Circulation", "", "KM# 991", "",
                 "1997", "", "2008", "", "Copper-nickel", "75% copper, 25% nickel", "8 g", "27.3 mm",
                 "Plain", "Raised", "Heptagonal", "Coin alignment", "Queen Elizabeth II", "Britannia with lion",
                 "", ""],
         keywords=[11, 37], statuses=[2],
         front=dict(top="ELIZABETH II D G REG F D", middle="50", bottom="1997"),
         back=dict(top="UNITED KINGDOM", middle="50", bottom="PENCE"),
         metal=SILVER, centre=None, shape="polygon:7"),
    dict(fields=["5 Francs", "5 Francs", "756", "Alpine herdsman", "Alpine herdsman", "1968", "5",
                 "Swiss franc", "", "Bern", "Circulation", "", "KM# 40a.1", "", "1968", "", "1981", "",
                 "Copper-nickel", "75% copper, 25% nickel", "13.2 g", "31.45 mm", "Lettered", "Raised",
                 "Round", "Coin alignment", "Bust of an alpine herdsman", "Value over shield", "", ""],
         keywords=[13, 18, 37], statuses=[2],
         front=dict(top="CONFOEDERATIO HELVETICA", middle="HERDSMAN", bottom="1968"),
         back=dict(top="CONFOEDERATIO HELVETICA", middle="5 FR", bottom="B"),
         metal=NICKEL, centre=None, shape="round"),
    dict(fields=["1 Dollar - Loon", "1 Dollar - Loon", "124", "Loonie", "Loonie", "1987", "1",
                 "Canadian dollar", "", "Royal Canadian Mint", "Circulation", "", "KM# 157", "", "1987",
                 "1987-06-30", "", "", "Aureate bronze plated nickel", "", "7 g", "26.5 mm", "Plain",
                 "Raised", "11-sided", "Coin alignment", "Queen Elizabeth II", "Common loon", "", ""],
         keywords=[2, 11, 37], statuses=[3],
         front=dict(top="ELIZABETH II", middle="QUEEN", bottom="D G REGINA"),
         back=dict(top="CANADA", middle="LOON", bottom="1 DOLLAR 1987"),
         metal=GOLD, centre=None, shape="polygon:11"),
    dict(fields=["5 Yen - Showa", "5 Yen - Showa", "392", "Showa", "Showa", "1970", "5", "Japanese yen",
                 "", "Osaka", "Circulation", "", "Y# 72a", "", "1959", "", "1989", "", "Brass",
                 "60-70% copper, 30-40% zinc", "3.75 g", "22 mm", "Plain", "Raised", "Round with a hole",
                 "Medal alignment", "Rice stalk, gear and water", "Seedling and value", "", ""],
         keywords=[40, 4, 37], statuses=[2, 5],
         front=dict(top="JAPAN", middle="5 YEN", bottom="RICE AND GEAR"),
         back=dict(top="SHOWA 45", middle="5", bottom="1970"),
         metal=BRASS, centre=None, shape="round", hole=True),
    dict(fields=["1 Cent - Feather-tailed glider", "1 Cent - Feather-tailed glider", "36", "Decimal coinage",
                 "Decimal coinage", "1966", "1", "Australian dollar", "", "Canberra", "Circulation", "",
                 "KM# 62", "", "1966", "1966-02-14", "1984", "", "Bronze", "97% copper, 2.5% zinc, 0.5% tin",
                 "2.6 g", "17.53 mm", "Plain", "Raised", "Round", "Coin alignment", "Queen Elizabeth II",
                 "Feather-tailed glider", "", ""],
         keywords=[1, 11, 37], statuses=[2],
         front=dict(top="ELIZABETH II", middle="QUEEN", bottom="AUSTRALIA 1966"),
         back=dict(top="ONE CENT", middle="1", bottom="GLIDER"),
         metal=COPPER, centre=None, shape="round"),
    dict(fields=["10 Francs - Génie de la Bastille", "10 Francs - Genie de la Bastille", "250",
                 "Génie de la Bastille", "Genie de la Bastille", "1988", "10", "French franc", "", "Pessac",
                 "Circulation", "", "KM# 964.1", "", "1988", "", "2001", "", "Bimetallic",
                 "Nickel-bronze centre in nickel ring", "6.5 g", "23 mm", "Segmented reeding", "Raised",
                 "Round", "Medal alignment", "Génie de la Bastille", "Value and stylised map", "", ""],
         keywords=[15, 27, 37], statuses=[2],
         front=dict(top="REPUBLIQUE FRANCAISE", middle="GENIE", bottom="LIBERTE EGALITE FRATERNITE"),
         back=dict(top="REPUBLIQUE FRANCAISE", middle="10", bottom="FRANCS 1988"),
         metal=NICKEL, centre=BRASS, shape="round"),
    dict(fields=["1 Mark", "1 Mark", "1009", "Mark der DDR", "Mark der DDR", "1977", "1", "Mark", "",
                 "Berlin", "Circulation", "", "KM# 35.2", "", "1972", "", "1990", "", "Aluminium", "",
                 "2.5 g", "25 mm", "Reeded", "Raised", "Round", "Medal alignment",
                 "State emblem of the GDR", "Value between oak leaves", "", ""],
         keywords=[18, 37], statuses=[2, 7],
         front=dict(top="DEUTSCHE DEMOKRATISCHE REPUBLIK", middle="EMBLEM", bottom="1977"),
         back=dict(top="", middle="1 MARK", bottom="A"),
         metal=ALU, centre=None, shape="round"),
    dict(fields=["1 Rouble - Lenin centenary", "1 Rouble - Lenin centenary", "1025", "Commemorative roubles",
                 "Commemorative roubles", "1970", "1", "Soviet rouble", "", "Leningrad", "Commemorative", "",
                 "Y# 141", "", "1970", "", "1970", "", "Copper-nickel-zinc", "", "12.8 g", "31 mm",
                 "Lettered", "Raised", "Round", "Medal alignment", "Coat of arms of the USSR",
                 "Lenin with raised hand", "", ""],
         keywords=[14, 13, 30], statuses=[3],
         front=dict(top="CCCP", middle="1 РУБЛЬ", bottom="1970"),
         back=dict(top="1870 - 1970", middle="LENIN", bottom=""),
         metal=NICKEL, centre=None, shape="round"),
    dict(fields=["1 Gulden - Beatrix", "1 Gulden - Beatrix", "528", "Beatrix", "Beatrix", "1982", "1",
                 "Dutch guilder", "", "Utrecht", "Circulation", "", "KM# 205", "", "1982", "", "2001", "",
                 "Nickel", "", "6 g", "25 mm", "Lettered: GOD * ZIJ * MET * ONS *", "Raised", "Round",
                 "Coin alignment", "Queen Beatrix", "Value in a grid", "", ""],
         keywords=[11, 37], statuses=[2],
         front=dict(top="BEATRIX KONINGIN DER NEDERLANDEN", middle="BEATRIX", bottom="1982"),
         back=dict(top="", middle="1 G", bottom="GULDEN"),
         metal=NICKEL, centre=None, shape="round"),
    dict(fields=["500 Lire", "500 Lire", "380", "Repubblica", "Repubblica", "1982", "500", "Italian lira",
                 "", "Rome", "Circulation", "", "KM# 111", "", "1982", "", "2001", "", "Bimetallic",
                 "Bronzital centre in acmonital ring", "6.8 g", "25.8 mm", "Reeded", "Raised", "Round",
                 "Medal alignment", "Female head and Piazza del Quirinale", "Value", "", ""],
         keywords=[15, 20, 37], statuses=[4],
         front=dict(top="REPUBBLICA ITALIANA", middle="QUIRINALE", bottom="1982"),
         back=dict(top="REPUBBLICA ITALIANA", middle="500", bottom="LIRE"),
         metal=SILVER, centre=BRASS, shape="round"),
]


def build_renderer(workdir):
    exe = os.path.join(workdir, "coinart")
    cflags = subprocess.check_output(["pkg-config", "--cflags", "Qt6Gui"], text=True).split()
    libs = subprocess.check_output(["pkg-config", "--libs", "Qt6Gui"], text=True).split()
    subprocess.check_call(["g++", "-std=c++20", "-O1", "-fPIC"] + cflags
                          + [os.path.join(HERE, "coinart", "coinart.cpp")] + libs + ["-o", exe])
    return exe


def render(coins, workdir):
    exe = build_renderer(workdir)
    spec = []
    for i, coin in enumerate(coins):
        for side in ("front", "back"):
            for size, px, quality in (("small", 120, 75), ("large", 320, 78)):
                spec.append(dict(file="%02d_%s_%s.jpg" % (i, side, size), size=px,
                                 shape=coin["shape"], hole=coin.get("hole", False),
                                 metal=coin["metal"], centre=coin["centre"], quality=quality,
                                 **coin[side]))
    path = os.path.join(workdir, "spec.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(spec, f, ensure_ascii=False)
    subprocess.check_call([exe, path, workdir])


def picture(workdir, index, side, size):
    with open(os.path.join(workdir, "%02d_%s_%s.jpg" % (index, side, size)), "rb") as f:
        text = base64.b64encode(f.read()).decode("ascii")
    return [text[i:i + 76] for i in range(0, len(text), 76)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "Resource", "SampleData.dat"))
    args = ap.parse_args()

    # Fixed identities, so regenerating the file gives the same rows.
    namespace = uuid.UUID("6f1c2a9e-2b7d-4c55-9a43-0d3c5e8b7a10")
    lines = []
    with tempfile.TemporaryDirectory() as workdir:
        render(COINS, workdir)
        for i, coin in enumerate(COINS):
            fields = list(coin["fields"])
            assert len(fields) == 30, coin["fields"][0]
            fields[28] = str(i + 1)
            fields[29] = "{%s}" % str(uuid.uuid5(namespace, "sample-%d" % (i + 1))).upper()
            fields.append(",".join(str(k) for k in coin["keywords"]))
            fields.append(",".join(str(s) for s in coin["statuses"]))
            for value in fields:
                assert ";" not in value and not value.startswith('"'), value
                lines.append(value + ";")
            for side in ("front", "back"):
                lines.append(";")  # no catalogue picture address
                lines += picture(workdir, i, side, "small")
                lines[-1] += ";"
                lines += picture(workdir, i, side, "large")
                if side == "front":
                    lines[-1] += ";"
            lines.append("-----")
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("%s: %d items, %d bytes" % (os.path.normpath(args.out), len(COINS), os.path.getsize(args.out)))


if __name__ == "__main__":
    sys.exit(main())

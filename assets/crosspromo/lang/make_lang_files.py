#!/usr/bin/env python3
"""Writes the built-in language files of the cross-promotion texts, byte-exactly.

Each file is UTF-8 with a byte-order mark and CR LF line ends: the entries IDS_TR_MORE_GAMES,
IDS_TR_NEW and IDS_TR_INSTALL in this order, then the end line, which has no line end.
Trailing spaces inside the texts are part of them ("baru ").

Run it from anywhere: python3 assets/crosspromo/lang/make_lang_files.py
With --check it writes nothing and exits with 1 when a file differs from what it would write.
"""

import pathlib
import sys

BOM = b"\xef\xbb\xbf"
END_LINE = "// end of document DO NOT REMOVE THAT LINE"
KEYS = ("IDS_TR_MORE_GAMES", "IDS_TR_NEW", "IDS_TR_INSTALL")

# Row code, then the texts of the three keys.
ROWS = (
    ("EN", "more games", "New", "Install"),
    ("UK", "more games", "New", "Install"),
    ("RU", "больше игр", "нова", "устанавливать"),
    ("FR", "plus de jeux", "nouveau", "installer"),
    ("AR", "más juegos", "nuevo", "instalar"),
    ("MX", "más juegos", "nuevo", "instalar"),
    ("BR", "mais jogos", "novo", "instalar"),
    ("PT", "mais jogos", "novo", "instalar"),
    ("NL", "Meer spellen", "nieuw", "installeren"),
    ("ZH", "更多游戏", "新", "设置"),
    ("DE", "mehr Spiele", "Neuer", "installieren"),
    ("ES", "más juegos", "nuevo", "instalar"),
    ("IT", "altri giochi", "nuovo", "installare"),
    ("JA", "より多くゲーム", "新しい", "インストール"),
    ("PL", "więcej gier", "nowy", "zainstalować"),
    ("SV", "mer spel", "nytt", "Installera"),
    ("TR", "daha fazla oyun", "yeni", "kurmak"),
    ("KO", "더 많은 게임더 많은 게임", "새로", "설치하다"),
    ("ARA", "المزيد من الألعاب ", "جديد", "التثبت"),
    ("MS", "lebih banyak permainan", "baru ", "memasang"),
    ("TH", "เกมเพิ่มเติม", "ใหม่", "ติดตั้ง"),
    ("DA", "flere spil", "Ny", "installere"),
    ("FI", "lisää pelejä", "Ny", "installere"),
    ("HU", "még több játék", "új", "telepítés"),
    ("NB", "flere spill", "Ny", "installere"),
    ("HI", "और अधिक गेम्स", "नया ", "इंस्टॉल करें"),
    ("CS", "více her", "nový", "Nainstalujte"),
)


def file_bytes(texts):
    lines = [f"{key}={text}" for key, text in zip(KEYS, texts)]
    return BOM + ("\r\n".join(lines + [END_LINE])).encode("utf-8")


def main():
    check = "--check" in sys.argv[1:]
    here = pathlib.Path(__file__).resolve().parent
    differing = []
    for code, *texts in ROWS:
        path = here / f"LocCROSSBEE_{code}.txt"
        wanted = file_bytes(texts)
        if check:
            if not path.exists() or path.read_bytes() != wanted:
                differing.append(path.name)
        else:
            path.write_bytes(wanted)
    if differing:
        print("differs from the table: " + ", ".join(differing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

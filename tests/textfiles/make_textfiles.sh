#!/bin/bash
# Writes the text-file fixtures with the tools that write such files in the field, so the uploads
# are fed what customers' programs produce, not only what the tests build themselves.
#
# Every file holds the same three payments in one fixed-width layout, read by both uploads:
#   positions  1-12 payee code / account number   13-32 name (not read)
#             33-42 amount (whole units)           43-46 bank code   47-49 branch code
#   001 "Renée Lefèvre" 1234, 002 "Mark Hale" 2500, 003 "Zoë Šimková €" 310, bank 7913, branch 029.
# Run from this folder: ./make_textfiles.sh (needs bash, python3, iconv, sed).
set -euo pipefail
export LC_ALL=C.UTF-8

rows=("001|Renée Lefèvre|1234" "002|Mark Hale|2500" "003|Zoë Šimková €|310")

# printf as a C or COBOL program writes it: widths count bytes, so "Renée Lefèvre" (13 characters,
# 15 bytes) is followed by 5 blanks instead of 7. LF line ends.
: > printf_bytes_utf8.txt
for r in "${rows[@]}"; do
    IFS='|' read -r code name amount <<< "$r"
    printf '%-12s%-20s%10s%4s%3s\n' "$code" "$name" "$amount" 7913 029 >> printf_bytes_utf8.txt
done

# A program that pads in characters (Python, Java, .NET): every line is 49 characters. LF line ends.
python3 - <<'PY'
rows = [("001", "Renée Lefèvre", "1234"), ("002", "Mark Hale", "2500"), ("003", "Zoë Šimková €", "310")]
with open("chars_utf8.txt", "w", encoding="utf-8", newline="\n") as f:
    for code, name, amount in rows:
        f.write(f"{code:<12}{name:<20}{amount:>10}7913029\n")
PY

# Notepad's "UTF-8 with BOM": byte-order mark and CR LF.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' chars_utf8.txt; } > notepad_bom_crlf.txt

# A spreadsheet's "Unicode text": UTF-16 little-endian with byte-order mark, CR LF.
sed 's/$/\r/' chars_utf8.txt | iconv -f UTF-8 -t UTF-16 > unicode_utf16le.txt
# The big-endian form with its byte-order mark.
{ printf '\xFE\xFF'; sed 's/$/\r/' chars_utf8.txt | iconv -f UTF-8 -t UTF-16BE; } > unicode_utf16be.txt

# Notepad's "ANSI" on a western Windows: Windows-1252 (Š is 0x8A, € is 0x80), CR LF.
sed 's/$/\r/' chars_utf8.txt | iconv -f UTF-8 -t WINDOWS-1252 > ansi_1252_crlf.txt

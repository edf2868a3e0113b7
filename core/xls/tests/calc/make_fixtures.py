#!/usr/bin/python3
"""Writes the workbooks saved by a real spreadsheet program that the reader and upload tests read.

Each workbook is described below as rows of cells; the script writes it as a flat OpenDocument
spreadsheet (<name>.fods, committed: the readable source) and has LibreOffice Calc save it as
  <name>.xls     Excel 97-2003 (BIFF8)
  <name>.xlsx    Excel 2007-365
  <name>.ods     OpenDocument
and Gnumeric (which, unlike Calc, still writes Excel 5/95) save Calc's .xls as
  <name>.b5.xls  Excel 5/95 (BIFF7)
Run on a machine with LibreOffice Calc and Gnumeric (Debian: libreoffice-calc-nogui, gnumeric;
neither is needed to build or test):  python3 make_fixtures.py
The saved files are committed beside this script, so the tests need neither Python nor Calc.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

# A cell: a number, a str (text), or a tuple:
#   ("f", formula, value)   a formula and the result it gives (Calc recalculates it on loading)
#   ("money", value)        a number shown with a thousands separator and two decimals
#   ("date", "YYYY-MM-DD")  a date
#   ("bool", True/False)    a boolean
#   None                    an empty cell

PAYROLL = {
    # Net pay computed in the sheet, the usual case: amounts typed, formatted, computed and as text.
    "Payroll": [
        ["Code", "Name", "Net pay"],
        [4711, "Nadia Ferrant", ("money", 1500.5)],
        ["004712", "Tomas Edevane", ("money", 2000)],
        [4713, "Imogen O'Dare", ("f", "100+50.25", 150.25)],
        [4714, "Piet Rasmund", ("f", "3200-412.35", 2787.65)],
        [4715, "Zoë Ångström", "1,250.00"],
        [4716, "Łukasz Wróbel", " 75.50 "],
        [4717, "Ana Lúcia", ("f", "ROUND(1234.567;2)", 1234.57)],
        [4718, "Søren Ødegård", ("f", "D10*2", 40.5)],
        [None, None, None, 20.25],
        [None, "after the list", None],
        [("date", "2026-12-06"), ("bool", True), ("f", "\"net \"&\"pay\"", "net pay")],
    ],
    "Second": [
        ["second sheet"],
        [None, 42],
    ],
}

PAYROLL_ERROR = {
    # The third amount is a formula whose result is an error.
    "Payroll": [
        ["Code", "Name", "Net pay"],
        [4711, "Nadia Ferrant", 1500.5],
        [4712, "Tomas Edevane", 2000],
        [4713, "Imogen O'Dare", ("f", "1/0", None)],
        [4714, "Piet Rasmund", 10],
    ],
}

SLIPS = {
    # The slip layout the tests set: account 1, amount 2, bank 3, branch 4, home-bank
    # particulars 5, other-bank particulars 6.
    "Slips": [
        ["Account", "Amount", "Bank", "Branch", "Particulars", "Slip particulars"],
        ["102900001234", ("f", "1000+500.5", 1500.5), 7913, 29, "Staff Salaries", None],
        [77001122, "4,321.50", "7010", "014", "Staff Salaries", "Imogen O'Dare"],
        ["102900005678", ("f", "ROUND(99.999;2)", 100), 7913, 29, "Staff Salaries", None],
    ],
}

WORKBOOKS = {"payroll": PAYROLL, "payroll_error": PAYROLL_ERROR, "slips": SLIPS}

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:number-style style:name="N_money"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
  <number:date-style style:name="N_date"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
  <style:style style:name="money" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N_money"/>
  <style:style style:name="date" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N_date"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
"""
TAIL = """ </office:spreadsheet></office:body>
</office:document>
"""


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, bool):
        value = ("bool", value)
    if isinstance(value, (int, float)):
        return f'<table:table-cell office:value-type="float" office:value="{value}"/>'
    if isinstance(value, str):
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    kind = value[0]
    if kind == "money":
        return f'<table:table-cell table:style-name="money" office:value-type="float" office:value="{value[1]}"/>'
    if kind == "date":
        return f'<table:table-cell table:style-name="date" office:value-type="date" office:date-value="{value[1]}"/>'
    if kind == "bool":
        v = "true" if value[1] else "false"
        return f'<table:table-cell office:value-type="boolean" office:boolean-value="{v}"/>'
    if kind == "f":
        formula = escape(value[1], {'"': "&quot;"})
        result = value[2]
        if isinstance(result, str):
            return (f'<table:table-cell table:formula="of:={formula}" office:value-type="string" '
                    f'office:string-value="{escape(result)}"/>')
        if result is None:
            return f'<table:table-cell table:formula="of:={formula}"/>'
        return f'<table:table-cell table:formula="of:={formula}" office:value-type="float" office:value="{result}"/>'
    raise ValueError(value)


def fods(book):
    out = [HEAD]
    for name, rows in book.items():
        out.append(f' <table:table table:name="{escape(name)}">\n')
        for row in rows:
            out.append("  <table:table-row>" + "".join(cell(c) for c in row) + "</table:table-row>\n")
        out.append(" </table:table>\n")
    out.append(TAIL)
    return "".join(out)


# A fresh Calc profile that recalculates every formula on loading, so the saved files hold the
# results Calc computes, as a user's would, not the ones written in the source.
RECALC = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def convert(source, filter_name, target):
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "profile", "user"))
        with open(os.path.join(tmp, "profile", "user", "registrymodifications.xcu"), "w") as f:
            f.write(RECALC)
        profile = "file://" + os.path.join(tmp, "profile")
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to",
                        filter_name, "--outdir", tmp, source], check=True, stdout=subprocess.DEVNULL)
        produced = [f for f in os.listdir(tmp) if f != "profile"]
        if len(produced) != 1:
            sys.exit(f"LibreOffice did not save {target}")
        shutil.move(os.path.join(tmp, produced[0]), target)


def main():
    for name, book in WORKBOOKS.items():
        source = os.path.join(HERE, name + ".fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fods(book))
        convert(source, 'xls:MS Excel 97', os.path.join(HERE, name + ".xls"))
        convert(source, 'xlsx:Calc MS Excel 2007 XML', os.path.join(HERE, name + ".xlsx"))
        convert(source, 'ods:calc8', os.path.join(HERE, name + ".ods"))
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff7", os.path.join(HERE, name + ".xls"),
                        os.path.join(HERE, name + ".b5.xls")], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()

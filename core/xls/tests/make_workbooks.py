#!/usr/bin/python3
"""Writes the small workbooks the spreadsheet reader's tests read.

Run with a Python that has xlwt (Debian: python3-xlwt):  /usr/bin/python3 make_workbooks.py
The generated files are committed beside this script, so the tests need no Python.
"""
import datetime
import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def payments_workbook():
    book = xlwt.Workbook(encoding="utf-8")

    # Sheet 1: a payment list laid out the way customers send them.
    sheet = book.add_sheet("Payments")
    sheet.write(0, 0, "Payee code")
    sheet.write(0, 1, "Name")
    sheet.write(0, 2, "Amount")
    rows = [
        (4711, "Nadia Ferrant", 1500.5),
        ("A12", "Tomas Edevane", 2000),
        (12, "Imogen O'Dare", -0.05),
        ("  007 ", "Piet Rasmund", 123456789.125),
    ]
    for r, (code, name, amount) in enumerate(rows, start=1):
        sheet.write(r, 0, code)
        sheet.write(r, 1, name)
        sheet.write(r, 2, amount)
    # Row 6 leaves the amount empty; row 7 has data again below the gap.
    sheet.write(5, 0, 99)
    sheet.write(5, 1, "No amount")
    sheet.write(6, 0, 100)
    sheet.write(6, 2, "abc")
    sheet.write(7, 2, "")
    # A date and a large whole number held as a float.
    sheet.write(8, 0, datetime.date(2026, 12, 6), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
    sheet.write(8, 1, "Ünïcode näme")
    sheet.write(8, 2, 3000000000.0)

    # Sheet 2: a few cells far from the origin.
    second = book.add_sheet("Second")
    second.write(0, 0, "second sheet")
    second.write(2, 1, 42)
    second.write(4, 3, 0.25)

    # Sheet 3: nothing at all.
    book.add_sheet("Empty")

    book.save(os.path.join(HERE, "payments.xls"))


def text_file_named_xls():
    with open(os.path.join(HERE, "not_a_workbook.xls"), "w", encoding="ascii") as f:
        f.write("A001        1500.50\nA002        2000.00\n")


if __name__ == "__main__":
    payments_workbook()
    text_file_named_xls()

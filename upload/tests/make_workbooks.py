#!/usr/bin/python3
"""Writes the small workbooks the customer-format upload tests read.

Run with a Python that has xlwt (Debian: python3-xlwt):  /usr/bin/python3 make_workbooks.py
The generated files are committed beside this script, so the tests need no Python.
"""
import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def amounts_workbook():
    book = xlwt.Workbook(encoding="utf-8")

    # Sheet 1: a payment list with a header row; the list ends at the first empty amount cell,
    # and a row further down must not be read.
    good = book.add_sheet("Salaries")
    for col, title in enumerate(["Payee code", "Name", "Amount"]):
        good.write(0, col, title)
    rows = [
        (4711, "Nadia Ferrant", 1500.5),        # numeric code: padded to 004711
        (" 1 2 ", "Tomas Edevane", "2,000.00"),  # text code with blanks, amount as text
        ("X9", "Nobody", 7),                     # no such payee: rejected
        (4711, "Nadia Ferrant", 1600.75),       # repeated code: the later amount wins
        (None, "Gap", None),                     # empty amount cell: the upload stops here
        (12, "After the gap", 99),
    ]
    for r, (code, name, amount) in enumerate(rows, start=1):
        if code is not None:
            good.write(r, 0, code)
        good.write(r, 1, name)
        if amount is not None:
            good.write(r, 2, amount)

    # Sheet 2: the second amount is not a number.
    bad = book.add_sheet("Broken")
    bad.write(0, 0, "Payee code")
    bad.write(0, 2, "Amount")
    bad.write(1, 0, 4711)
    bad.write(1, 2, 10)
    bad.write(2, 0, 12)
    bad.write(2, 2, "12x")

    book.save(os.path.join(HERE, "amounts.xls"))


if __name__ == "__main__":
    amounts_workbook()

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

    # Sheet 3: amounts below the cent as a sheet that splits amounts stores them (binary numbers
    # such as 1.00499999999999989 for 1.005); the spreadsheet shows them to the cent rounded up.
    def amount_sheet(name, rows):
        sheet = book.add_sheet(name)
        sheet.write(0, 0, "Payee code")
        sheet.write(0, 1, "Amount")
        for r, (code, amount) in enumerate(rows, start=1):
            sheet.write(r, 0, code)
            sheet.write(r, 1, amount)

    amount_sheet("SubCent", [(100001, 1.005), (100002, 0.285), (100003, 1.255), (100004, 4.015),
                             (100005, 2.675), (100006, 0.125)])
    # Sheet 4: a negative amount in the second row.
    amount_sheet("Negative", [(100001, 10), (100002, -5)])
    # Sheet 5: the largest amount carried to the cent, then the first one of 16 significant digits.
    amount_sheet("Huge", [(100001, 9999999999999.99), (100002, 10000000000000)])

    book.save(os.path.join(HERE, "amounts.xls"))


if __name__ == "__main__":
    amounts_workbook()

#!/usr/bin/python3
"""Writes the small workbook the slip upload tests read.

Run with a Python that has xlwt (Debian: python3-xlwt):  /usr/bin/python3 make_slip_workbooks.py
The generated file is committed beside this script, so the tests need no Python.

The tests set the slip layout to: account column 1, amount 2, bank 3, branch 4,
home-bank particulars 5, other-bank particulars 6.
"""
import os

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def write_rows(sheet, rows):
    for col, title in enumerate(["Account", "Amount", "Bank", "Branch", "Particulars", "Slip particulars"]):
        sheet.write(0, col, title)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is not None:
                sheet.write(r, c, value)


def slips_workbook():
    book = xlwt.Workbook(encoding="utf-8")
    # Sheet 1: a home payment (account typed with blanks, numeric branch that lost its zero), an
    # interbank payment (numeric account), then an empty account cell that ends the list; the row
    # after the gap must not be read.
    write_rows(book.add_sheet("Slips"), [
        ("1029 0000 1234", 1500.5, 7913, 29, "Staff Salaries", None),
        (77001122, "4,321.50", "7010", "014", "Staff Salaries", "Imogen O'Dare"),
        (None, 99, 7913, 29, "Gap", None),
        ("102900001234", 1, 7913, 29, "After the gap", None),
    ])
    # Sheet 2: the second amount is not a number.
    write_rows(book.add_sheet("Broken"), [
        ("102900001234", 10, 7913, 29, "Staff Salaries", None),
        ("102900001234", "abc", 7913, 29, "Staff Salaries", None),
    ])
    # Sheet 3: an amount in cents, for "Without Decimal Place".
    write_rows(book.add_sheet("Cents"), [
        ("102900001234", 654320, 7913, 29, "Staff Salaries", None),
    ])
    # Sheet 4: amounts below the cent as a sheet that splits amounts stores them (binary numbers);
    # the spreadsheet shows them to the cent rounded up.
    write_rows(book.add_sheet("SubCent"), [
        ("102900001234", amount, 7913, 29, "Staff Salaries", None)
        for amount in (1.005, 0.285, 1.255, 4.015, 2.675, 0.125)
    ])
    # Sheet 5: a negative amount in the second row.
    write_rows(book.add_sheet("Negative"), [
        ("102900001234", 10, 7913, 29, "Staff Salaries", None),
        ("102900001234", -5, 7913, 29, "Staff Salaries", None),
    ])
    # Sheet 6: the largest amount carried to the cent, then the first of 16 significant digits.
    write_rows(book.add_sheet("Huge"), [
        ("102900001234", 9999999999999.99, 7913, 29, "Staff Salaries", None),
        ("102900001234", 10000000000000, 7913, 29, "Staff Salaries", None),
    ])
    book.save(os.path.join(HERE, "slips.xls"))


if __name__ == "__main__":
    slips_workbook()

"""Prints a stock report from a CSV file of name,count lines."""
import csv
import sys


def read_stock(path):
    # Every row is one item and its count.
    stock = {}
    with open(path, newline="") as f:
        for name, count in csv.reader(f):
            stock[name] = stock.get(name, 0) + int(count)
    return stock


def print_report(stock):
    for name in sorted(stock):
        print(name, stock[name])


if __name__ == "__main__":
    print_report(read_stock(sys.argv[1]))

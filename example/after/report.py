"""Prints a stock report from a CSV file of name,count lines."""
import csv
import sys


def read_stock(path):
    # Every row is one item and its count; blank rows are skipped.
    stock = {}
    with open(path, newline="") as f:
        for row in csv.reader(f):
            if not row:
                continue
            name, count = row
            stock[name] = stock.get(name, 0) + int(count)
    return stock


def low_stock(stock, limit=5):
    return [name for name in sorted(stock) if stock[name] < limit]


def print_report(stock):
    width = max((len(name) for name in stock), default=0)
    for name in sorted(stock):
        print(f"{name:<{width}}  {stock[name]:>6}")
    for name in low_stock(stock):
        print("low:", name)


if __name__ == "__main__":
    print_report(read_stock(sys.argv[1]))

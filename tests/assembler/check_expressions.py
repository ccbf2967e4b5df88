#!/usr/bin/env python3
"""Checks the expression engine against a model of its operator grammar.

The model reduces the tokens with an operator stack and the precedence
table (an operator is applied when one of strictly lower precedence
arrives, so equal precedences group from the right; a function is applied
only by the ")" of its group), after the same rewrite of minus signs and
adjacent operands. It follows the arithmetic rules of the engine: 64-bit
integers that wrap, reals taken as integers truncated to 32 bits (-2^31
when out of range), integer division through doubles, shift counts of 6
bits. Random well-formed expressions (fixed seed) must give the same value
or the same error in both.

The engine's results come from values_driver ("expr TEXT" lines, pass 1).
Usage: check_expressions.py --driver PATH [--count N] [--seed S]
"""
import argparse
import math
import random
import subprocess
import sys

M = 1 << 64
PREC = {"(": 1, ")": 1, "FN": 2, "&&": 4, "||": 4, "|": 5, "^": 5, "&": 6, "=": 7,
        "!=": 7, "<": 8, ">": 8, "<=": 8, ">=": 8, "<<": 9, ">>": 9, "+": 10, "-": 10,
        "*": 11, "/": 11, "%": 11, "**": 12, "NEG": 13, "!": 13, "~": 13, "ADJ": 14}
FUNCTIONS = {"sin": math.sin, "cos": math.cos, "sqr": lambda x: x * x, "sqrt": math.sqrt,
             "exp": math.exp, "ln": math.log}
TWO_CHAR = ("**", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>")


class Failure(Exception):
    pass


def wrap(x):
    return ((x + (1 << 63)) % M) - (1 << 63)


def real_to_int(r, bits):
    """Truncation toward zero; out of range or not a number gives -2^(bits-1)."""
    half = float(1 << (bits - 1))
    in_range = (-half - 1.0 < r < half) if bits == 32 else (-half <= r < half)
    return int(r) if in_range else -(1 << (bits - 1))


def as_int(v):
    return v[1] if v[0] == "i" else real_to_int(v[1], 32)


def as_real(v):
    return float(v[1])


def power(x, y):
    try:
        return math.pow(x, y)
    except OverflowError:
        odd = y == int(y) and int(y) % 2 == 1
        return -math.inf if x < 0 and odd else math.inf
    except ValueError:
        return math.inf if x == 0 else math.nan


def binary(op, a, b):
    ints = a[0] == "i" and b[0] == "i"
    if op in ("+", "-", "*", "ADJ"):
        f = {"+": lambda x, y: x + y, "-": lambda x, y: x - y}.get(op, lambda x, y: x * y)
        return ("i", wrap(f(a[1], b[1]))) if ints else ("r", f(as_real(a), as_real(b)))
    if op == "/":
        if as_real(b) == 0.0:
            raise Failure("E12F")
        q = as_real(a) / as_real(b)
        return ("i", real_to_int(q, 64)) if ints else ("r", q)
    if op == "**":
        return ("r", power(as_real(a), as_real(b)))
    if op in ("=", "!=", "<", ">", "<=", ">="):
        x, y = (a[1], b[1]) if ints else (as_real(a), as_real(b))
        return ("i", int({"=": x == y, "!=": x != y, "<": x < y, ">": x > y,
                          "<=": x <= y, ">=": x >= y}[op]))
    x, y = as_int(a), as_int(b)
    if op == "%":
        if y == 0:
            raise Failure("E12F")
        r = 0 if y == -1 else abs(x) % abs(y)
        return ("i", -r if x < 0 else r)
    return ("i", {"&&": lambda: int(x != 0 and y != 0), "||": lambda: int(x != 0 or y != 0),
                  "&": lambda: x & y, "|": lambda: x | y, "^": lambda: x ^ y,
                  "<<": lambda: wrap(x << (y & 63)), ">>": lambda: x >> (y & 63)}[op]())


def prefix(op, v):
    if op[0] == "NEG":
        return ("i", wrap(-v[1])) if v[0] == "i" else ("r", -v[1])
    if op[0] == "!":
        return ("i", int(as_int(v) == 0))
    if op[0] == "~":
        return ("i", ~as_int(v))
    x = as_real(v)
    try:
        return ("r", FUNCTIONS[op[1]](x))
    except OverflowError:  # exp
        return ("r", math.inf)
    except ValueError:  # the C library gives ln(0) = -inf, NaN below 0
        return ("r", -math.inf if op[1] == "ln" and x == 0 else math.nan)


def tokenize(text):
    tokens, i = [], 0
    while i < len(text):
        c = text[i]
        if c == " ":
            i += 1
        elif c.isdigit():
            j = i
            while j < len(text) and text[j].isdigit():
                j += 1
            v = int(text[i:j])
            if v >= M:
                raise Failure("E122")
            if j < len(text) and text[j] == ".":
                r, f, j = float(v), 0.1, j + 1
                while j < len(text) and text[j].isdigit():
                    r += int(text[j]) * f
                    f /= 10.0
                    j += 1
                tokens.append(["V", ("r", r)])
            else:
                tokens.append(["V", ("i", wrap(v))])
            i = j
        elif c.isalpha():
            j = i
            while j < len(text) and (text[j].isalnum() or text[j] in "._@"):
                j += 1
            name = text[i:j].lower()
            tokens.append(["FN", name] if name in FUNCTIONS else ["V", ("i", 0x100)])
            i = j
        elif text[i:i + 2] in TWO_CHAR:
            tokens.append(["=" if text[i:i + 2] == "==" else text[i:i + 2], None])
            i += 2
        else:
            tokens.append([c, None])
            i += 1
    return tokens


def evaluate(text):
    tokens = [["(", None]] + tokenize(text) + [[")", None]]
    rewritten = [tokens[0]]
    for t in tokens[1:]:
        prev = rewritten[-1]
        if t[0] == "-" and prev[0] not in ("V", ")"):
            t = ["NEG", None]
        if prev[0] == "-" and t[0] == "V":
            v = t[1]
            t = ["V", ("i", wrap(-v[1])) if v[0] == "i" else ("r", -v[1])]
            prev[0] = "+"
        elif prev[0] == "-" and t[0] == "(":
            prev[0] = "+"
            rewritten.append(["NEG", None])
        if prev[0] in ("V", ")") and t[0] in ("(", "V", "FN"):
            if prev[0] == "V" and t[0] == "V":
                raise Failure("E122")
            rewritten.append(["ADJ", None])
        rewritten.append(t)

    operators, operands = [], []

    def apply():
        op = operators.pop()
        if op[0] in ("NEG", "!", "~", "FN"):
            if not operands:
                raise Failure("E122")
            operands.append(prefix(op, operands.pop()))
        else:
            if op[0] == "(" or len(operands) < 2:
                raise Failure("E122")
            b, a = operands.pop(), operands.pop()
            operands.append(binary(op[0], a, b))

    for t in rewritten:
        if t[0] == "V":
            operands.append(t[1])
        elif t[0] in ("(", "NEG", "FN", "!", "~"):
            operators.append(t)
        else:
            while True:
                if not operators:
                    raise Failure("E122")
                if PREC[operators[-1][0]] <= PREC[t[0]]:
                    break
                apply()
            if t[0] != ")":
                operators.append(t)
            elif operators.pop()[0] != "(":
                raise Failure("E122")
    if len(operands) != 1 or operators:
        raise Failure("E122")
    v = operands[0]
    return str(real_to_int(v[1], 32) if v[0] == "r" else v[1])


def model(text):
    try:
        return evaluate(text)
    except Failure as failure:
        return str(failure)


VALUES = ["0", "1", "2", "3", "7", "10", "100", "255", "0.5", "2.5", "1.25", "0.1",
          "9223372036854775807", "9223372036854775808", "3000000000", "X"]
BINARY = ["+", "-", "*", "/", "%", "**", "&&", "||", "&", "|", "^", "=", "==", "!=",
          "<", ">", "<=", ">=", "<<", ">>"]
PREFIXES = ["-", "!", "~", "SIN ", "SQR ", "SQRT ", "cos ", "EXP ", "LN "]


def generate(rng, depth=0):
    r = rng.random()
    if depth > 4 or r < 0.3:
        return rng.choice(VALUES)
    if r < 0.45:
        return rng.choice(PREFIXES) + generate(rng, depth + 1)
    if r < 0.55:
        return "(" + generate(rng, depth + 1) + ")"
    if r < 0.62:
        return generate(rng, depth + 1) + "(" + generate(rng, depth + 1) + ")"
    return generate(rng, depth + 1) + rng.choice(BINARY) + generate(rng, depth + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--count", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    texts = ["(" + generate(rng) + ")" for _ in range(args.count)]
    lines = "".join("expr %s\n" % t for t in texts)
    done = subprocess.run([args.driver], input=lines, capture_output=True, text=True, check=True)
    ours = done.stdout.splitlines()
    failures = 0
    for text, got in zip(texts, ours):
        want = model(text)
        if got != want:
            failures += 1
            if failures <= 20:
                print("%-60s got %-22s want %s" % (text, got, want))
    print("%d of %d expressions differ" % (failures, len(texts)))
    return 1 if failures or len(ours) != len(texts) else 0


if __name__ == "__main__":
    sys.exit(main())

"""What the fixture runners of both assemblers read alike: the expectation in
a fixture line's comment and the listings and console output of qvasm and
qvasm16.

An expectation lists the bytes in hex, "-" for none, "*" for "not checked",
and the messages the line must get, each "error NNh" or "diag NNh".
"""
import re

BYTE = re.compile(r"^[0-9A-Fa-f]{2}$")
MESSAGE_NUMBER = re.compile(r"^[0-9A-F]{2}H$")


def comment_start(line):
    """Where the comment of a source line begins (-1 for none); a ';' inside
    quotes is text."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == ";":
            return i
    return -1


def strip_comment(line):
    position = comment_start(line)
    return line if position < 0 else line[:position]


def expectation_text(line):
    """The expectation in a fixture line's comment; None for a line without
    one (no comment, an empty one, or a ";;" comment)."""
    position = comment_start(line)
    if position < 0 or line[position:].startswith(";;"):
        return None
    return line[position + 1:].strip() or None


def read_expectation(words):
    """(checked, bytes, [(kind, number)]) of the words of one expectation;
    ValueError for a word it cannot read."""
    if words == ["*"]:
        return False, [], []
    found_bytes, messages = [], []
    i = 0
    while i < len(words):
        word = words[i]
        if word == "-":
            pass
        elif BYTE.match(word):
            found_bytes.append(word.upper())
        elif word in ("error", "diag") and i + 1 < len(words):
            number = words[i + 1].rstrip(",").upper()
            if not MESSAGE_NUMBER.match(number):
                raise ValueError("bad message number %r" % words[i + 1])
            messages.append((word, number[:2]))
            i += 1
        else:
            raise ValueError("cannot read %r" % word)
        i += 1
    return True, found_bytes, messages


def byte_pairs(column):
    """"B83412" as ["B8", "34", "12"]."""
    return [column[i:i + 2] for i in range(0, len(column), 2)]


# qvasm's listing: address, line number, a byte column of 12 characters and
# the source; longer bytes go on continuation lines; a message stands below
# its line with the line number in parentheses.
QVASM_LINE = re.compile(r"^([0-9A-F]{4}|[0-9A-F]{8}) ([ 0-9]{5}) (.*)$")
QVASM_CONTINUATION = re.compile(r"^ {11,15}([0-9A-F]+)\s*$")
QVASM_MESSAGE = re.compile(r"^ {16}.* \( *(\d+)\):  (error| diag) ([0-9A-F]{2})h")


def read_qvasm_listing(path, offset=0, stop_at_summary=False):
    """({line: [bytes]}, {line: [(kind, number)]}, {line: address}) from a
    qvasm listing, with line numbers less `offset`; with `stop_at_summary`
    the summary and symbol dump at the end are not read."""
    produced, messages, addresses, last = {}, {}, {}, None
    with open(path, encoding="latin-1") as f:
        for raw in f.read().split("\n"):
            if stop_at_summary:
                raw = raw.rstrip("\r")
                if raw.startswith("       Symbol space free:"):
                    break
            match = QVASM_MESSAGE.match(raw)
            if match:
                kind = "error" if match.group(2) == "error" else "diag"
                messages.setdefault(int(match.group(1)) - offset, []).append((kind, match.group(3)))
                continue
            match = QVASM_LINE.match(raw)
            if match:
                last = int(match.group(2)) - offset
                addresses.setdefault(last, int(match.group(1), 16))
                produced.setdefault(last, []).extend(byte_pairs(match.group(3)[:12].strip()))
                continue
            match = QVASM_CONTINUATION.match(raw)
            if match and last is not None:
                produced[last].extend(byte_pairs(match.group(1)))
    return produced, messages, addresses


# qvasm16's listing (CR LF lines): address, a byte column of 15 characters,
# line number and source; longer bytes go on continuation lines.
QVASM16_LINE = re.compile(r"^([0-9A-F]{4})  ([0-9A-F ]{15})([ 0-9]{5})  (.*)$")
QVASM16_CONTINUATION = re.compile(r"^ {6}([0-9A-F]+)$")


def read_qvasm16_listing(path, addresses=None):
    """{line: [bytes]} from a qvasm16 listing (and {line: address} into
    `addresses`)."""
    produced = {}
    last = None
    with open(path, encoding="latin-1", newline="") as f:
        for raw in f.read().split("\r\n"):
            if raw.startswith("       Error(s) detected:"):
                break  # the counts and the symbol dump follow
            match = QVASM16_LINE.match(raw)
            if match:
                last = int(match.group(3))
                if addresses is not None:
                    addresses.setdefault(last, int(match.group(1), 16))
                produced.setdefault(last, []).extend(byte_pairs(match.group(2).strip()))
                continue
            match = QVASM16_CONTINUATION.match(raw)
            if match and last is not None:
                produced[last].extend(byte_pairs(match.group(1)))
    return produced


def read_qvasm16_console(text, source_name):
    """{line: set of message numbers} from qvasm16's console output for the
    source `source_name` (a report without a line number counts as line 0)."""
    pattern = re.compile(r"^%s\((\d*)\):  error ([0-9A-F]{2})h" % re.escape(source_name))
    messages = {}
    for raw in text.split("\r\n"):
        match = pattern.match(raw)
        if match:
            number = int(match.group(1)) if match.group(1) else 0
            messages.setdefault(number, set()).add(match.group(2))
    return messages

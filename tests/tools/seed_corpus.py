"""Writing the seed corpus of a fuzz build: one file a seed, named by its
content, in corpus/<target>/."""
import hashlib
import os
import shutil

# Between the parts of a seed that a harness splits it into (a source and the
# files it includes, a command tail and its response files).
MARK = b"\n;;;;\n"


def clear(corpus):
    shutil.rmtree(corpus, ignore_errors=True)


def put(corpus, target, data):
    out = os.path.join(corpus, target)
    os.makedirs(out, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

#!/usr/bin/env python3
"""clang-tidy over translation units, each skipped when the same unit passed before.

  tidy_cache.py BUILD_DIR UNIT...

A unit's key is a hash of its preprocessed text (comments kept, so a NOLINT counts; the source
tree's own path taken out, so clones share it), its compile flags, .clang-tidy, the clang-tidy
version and this script's options. Only a unit that passed is remembered (an empty file named by
its key), so a finding is shown again on every run until it is mended. The cache lives in
$BILLPRINT_TIDY_CACHE, or ~/.cache/billprint/clang-tidy.

The keys of the units that passed are also kept in the tree (.clang-tidy-passed, committed with
the sources): a fresh clone on a machine with the same compiler, headers and clang-tidy analyses
only what changed since. A run over every unit (--all) rewrites the list to what passed in it;
a run over some units adds theirs.

Preprocessing every unit for its key is most of a run where nothing changed, so the cache also
records, per compile command, the key it last made and every file the preprocessor read for it
with a hash of its content: while none of those files (nor the compiler) has changed, that key
is the unit's key without preprocessing it again. (A header added where an earlier include folder
would now find it is not noticed; nothing here shadows another header.)
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import tempfile
import threading

TIDY_ARGS = ["--quiet", "--warnings-as-errors=*", "--extra-arg=-Wno-sign-conversion"]
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASSED_LIST = os.path.join(SOURCE_ROOT, ".clang-tidy-passed")


def cache_dir():
    default = os.path.join(os.path.expanduser("~"), ".cache", "billprint", "clang-tidy")
    return os.environ.get("BILLPRINT_TIDY_CACHE", default)


def preprocess_command(entry, dependency_file):
    words = shlex.split(entry["command"])
    out, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        if word == "-c":
            continue
        out.append(word)
    return out + ["-E", "-P", "-C", "-MD", "-MF", dependency_file, "-o", "-"]


def strip_root(text):
    return text.replace(SOURCE_ROOT.encode(), b"<root>")


def strip_root_path(path):
    return "<root>" + path[len(SOURCE_ROOT):] if path.startswith(SOURCE_ROOT + os.sep) else path


def restore_root_path(path):
    return SOURCE_ROOT + path[len("<root>"):] if path.startswith("<root>") else path


_content_hashes = {}
_content_hashes_lock = threading.Lock()


def content_hash(path):
    """A file's content hash, read once a run; None when it cannot be read."""
    with _content_hashes_lock:
        if path in _content_hashes:
            return _content_hashes[path]
    try:
        with open(path, "rb") as read:
            digest = hashlib.sha256(read.read()).hexdigest()
    except OSError:
        digest = None
    with _content_hashes_lock:
        _content_hashes[path] = digest
    return digest


def files_read(dependency_file, directory):
    """The files a make-style dependency list names, after its target."""
    with open(dependency_file, encoding="utf-8") as listed:
        words = listed.read().replace("\\\n", " ").split()
    paths = [word for word in words[1:] if not word.endswith(":")]
    return sorted({os.path.normpath(os.path.join(directory, path)) for path in paths})


def command_digest(entry, common):
    """A hash started with what every unit shares and this unit's command."""
    digest = hashlib.sha256(common)
    digest.update(strip_root(entry["command"].encode()))
    return digest


def record_path(entry, common):
    # The compiler's own file too: its predefined macros are read from no file.
    compiler = os.path.realpath(shlex.split(entry["command"])[0])
    digest = command_digest(entry, common)
    digest.update(str(content_hash(compiler)).encode())
    return os.path.join(cache_dir(), "read", digest.hexdigest())


def recorded_key(record):
    try:
        with open(record, encoding="utf-8") as stored:
            known = json.load(stored)
    except (OSError, ValueError):
        return None
    unchanged = all(content_hash(restore_root_path(path)) == digest for path, digest in known["read"])
    return known["key"] if unchanged else None


def record_key(record, key, read):
    os.makedirs(os.path.dirname(record), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", dir=os.path.dirname(record), delete=False) as stored:
        json.dump({"key": key, "read": [[strip_root_path(path), content_hash(path)] for path in read]},
                  stored)
    os.replace(stored.name, record)


def unit_key(entry, common):
    record = record_path(entry, common)
    key = recorded_key(record)
    if key:
        return key
    with tempfile.TemporaryDirectory() as scratch:
        dependency_file = os.path.join(scratch, "unit.d")
        text = subprocess.run(preprocess_command(entry, dependency_file), cwd=entry["directory"],
                              check=True, capture_output=True).stdout
        read = files_read(dependency_file, entry["directory"])
    digest = command_digest(entry, common)
    digest.update(strip_root(text))
    key = digest.hexdigest()
    record_key(record, key, read)
    return key


def read_passed_list():
    try:
        with open(PASSED_LIST, encoding="ascii") as listed:
            return {line.strip() for line in listed if line.strip()}
    except FileNotFoundError:
        return set()


def write_passed_list(keys):
    with open(PASSED_LIST, "w", encoding="ascii") as listed:
        listed.writelines(key + "\n" for key in sorted(keys))


def tidy(build_dir, unit, entry, common, listed):
    """Returns (exit code, log, whether it was skipped, its key when it passed)."""
    key = None
    try:
        key = unit_key(entry, common)
    except subprocess.CalledProcessError:
        pass  # clang-tidy reports what does not compile
    marker = os.path.join(cache_dir(), key) if key else None
    if key in listed or (marker and os.path.exists(marker)):
        return 0, "", True, key
    run = subprocess.run(["clang-tidy", "-p", build_dir, *TIDY_ARGS, unit], capture_output=True,
                         text=True)
    # Its count of the warnings it found in system headers and did not show stays out of the log.
    log = "".join(line for line in (run.stdout + run.stderr).splitlines(keepends=True)
                  if not (line.rstrip().endswith("generated.") and line.split()[0].isdigit()))
    if run.returncode == 0 and marker:
        os.makedirs(cache_dir(), exist_ok=True)
        open(marker, "w").close()
    return run.returncode, log, False, key if run.returncode == 0 else None


def main(argv):
    every_unit = len(argv) > 1 and argv[1] == "--all"
    if every_unit:
        argv = argv[:1] + argv[2:]
    build_dir, units = argv[1], argv[2:]
    listed = read_passed_list()
    passed = set()
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as db:
        entries = {os.path.realpath(e["file"]): e for e in json.load(db)}
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout
    with open(os.path.join(SOURCE_ROOT, ".clang-tidy"), "rb") as config:
        common = version + config.read() + " ".join(TIDY_ARGS).encode()
    status, cached = 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        futures = {}
        for unit in units:
            entry = entries.get(os.path.realpath(unit))
            if entry is None:
                print(f"lint: {unit} is in no compile command of {build_dir}", file=sys.stderr)
                status = 1
                continue
            futures[pool.submit(tidy, build_dir, unit, entry, common, listed)] = unit
        for future in concurrent.futures.as_completed(futures):
            code, log, hit, key = future.result()
            cached += hit
            if key:
                passed.add(key)
            if log:
                sys.stderr.write(log)
            if code != 0:
                status = 1
    print(f"lint: clang-tidy skipped {cached} of {len(futures)} units that passed unchanged before",
          file=sys.stderr)
    updated = passed if every_unit else listed | passed
    if updated != listed:
        write_passed_list(updated)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))

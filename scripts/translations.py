#!/usr/bin/env python3
"""The operator's language: brings translations/billprint_zh_CN.ts up to date with the texts in
the code (update), or fails while a text in the code has no finished translation there (check).

    translations.py update LUPDATE SOURCE_DIR
    translations.py check LUPDATE SOURCE_DIR
"""
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

TS_FILE = "translations/billprint_zh_CN.ts"
# The folders whose code shows texts to the operator.
SOURCE_FOLDERS = ["text", "layout", "pdf", "render", "reports", "job", "print", "preview", "app", "export"]


def run_lupdate(lupdate, root, ts_file):
    subprocess.run([lupdate, "-silent", "-I", str(root), "-no-obsolete", "-locations", "none",
                    "-source-language", "en", "-target-language", "zh_CN",
                    *[str(root / folder) for folder in SOURCE_FOLDERS], "-ts", str(ts_file)],
                   check=True)


def untranslated(ts_file):
    missing = []
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation.get("type") == "unfinished" or not (translation.text or "").strip():
                missing.append(f"{name}: {message.findtext('source')!r}")
    return missing


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("update", "check"):
        sys.exit(__doc__)
    mode, lupdate, root = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    if mode == "update":
        run_lupdate(lupdate, root, root / TS_FILE)
        return
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / Path(TS_FILE).name
        shutil.copyfile(root / TS_FILE, copy)
        run_lupdate(lupdate, root, copy)
        missing = untranslated(copy)
    if missing:
        print(f"{TS_FILE}: no finished translation for {len(missing)} text(s) of the code:")
        print("\n".join("  " + line for line in missing))
        sys.exit(1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs a GoogleTest program in a few processes (shards) and reports each case to ctest by name.

A test program's fixtures are built once per process; started once per case, as ctest's own
discovery does, most of a run went into start-ups. So each program runs as a few shard
processes (ctest fixture set-ups), and every case is still its own ctest test that reads its
result from the shard's JSON report.

  gtest_shards.py discover PROGRAM CTEST_FILE RESULTS_DIR SHARDS [NAME=VALUE...]
      lists PROGRAM's cases and writes the ctest script that adds the shards and the cases
  gtest_shards.py run PROGRAM RESULTS_DIR INDEX SHARDS
      runs one shard and writes each case's result in a file of its own; fails only when the
      shard wrote no report (a crash or a hang)

Each case's ctest test is a few lines of sh that print its file and pass, fail or skip (exit 77)
as the case did: a Python start per case would cost more than the case.
"""
import json
import os
import shutil
import subprocess
import sys

SKIPPED = 77
# A shard that outlives this has hung; its cases then read as not run.
SHARD_TIMEOUT_S = 3000


def program_name(program):
    return os.path.basename(program)


def shard_dir(results_dir, name, index):
    return os.path.join(results_dir, name, f"shard{index}")


def case_file_name(case):
    return case.replace("/", "~")


def list_cases(program):
    listing = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True,
                             text=True, timeout=300).stdout
    cases, suite = [], None
    for line in listing.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def bracket(text):
    return "[==[" + text + "]==]"


# $1 the program's results folder, $2 the case's file name.
CHECK_SCRIPT = (
    'for f in "$1"/shard*/"$2"; do [ -f "$f" ] || continue; '
    'read -r s < "$f"; tail -n +2 "$f"; '
    'case "$s" in PASSED) exit 0 ;; SKIPPED) exit 77 ;; *) exit 1 ;; esac; done; '
    'echo "no result: the shard that ran it crashed or hung"; exit 1')


def discover(program, ctest_file, results_dir, shards, environment):
    name = program_name(program)
    fixture = name + "_shards"
    env_property = f" ENVIRONMENT {bracket(';'.join(environment))}" if environment else ""
    script = os.path.abspath(__file__)
    lines = []
    for index in range(shards):
        test = f"{name}.shard{index}"
        lines.append(f"add_test({bracket(test)} {bracket(sys.executable)} {bracket(script)} run "
                     f"{bracket(program)} {bracket(results_dir)} {index} {shards})")
        lines.append(f"set_tests_properties({bracket(test)} PROPERTIES FIXTURES_SETUP {fixture} "
                     f"TIMEOUT {SHARD_TIMEOUT_S + 60} COST 1000{env_property})")
    folder = os.path.join(results_dir, name)
    for case in list_cases(program):
        lines.append(f"add_test({bracket(case)} /bin/sh -c {bracket(CHECK_SCRIPT)} check "
                     f"{bracket(folder)} {bracket(case_file_name(case))})")
        disabled = " DISABLED TRUE" if "DISABLED_" in case else ""
        lines.append(f"set_tests_properties({bracket(case)} PROPERTIES FIXTURES_REQUIRED {fixture} "
                     f"SKIP_RETURN_CODE {SKIPPED}{disabled})")
    with open(ctest_file + ".new", "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(ctest_file + ".new", ctest_file)


def write_case_files(report, folder):
    with open(report, encoding="utf-8") as source:
        data = json.load(source)
    for suite in data.get("testsuites", []):
        for result in suite.get("testsuite", []):
            failures = [f.get("failure", "") for f in result.get("failures", [])]
            if failures:
                status = "FAILED"
            elif result.get("result") == "SKIPPED" or result.get("status") == "NOTRUN":
                status = "SKIPPED"
            else:
                status = "PASSED"
            case = suite["name"] + "." + result["name"]
            with open(os.path.join(folder, case_file_name(case)), "w", encoding="utf-8") as out:
                out.write(status + "\n" + "".join(f + "\n" for f in failures))


def run(program, results_dir, index, shards):
    folder = shard_dir(results_dir, program_name(program), index)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    report = os.path.join(folder, "report.json")
    env = dict(os.environ, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
    try:
        status = subprocess.run([program, f"--gtest_output=json:{report}"], env=env,
                                timeout=SHARD_TIMEOUT_S).returncode
    except subprocess.TimeoutExpired:
        print(f"shard {index} of {program} ran past {SHARD_TIMEOUT_S} s and was ended")
        return 1
    if not os.path.exists(report):
        print(f"shard {index} of {program} ended with status {status} before its report")
        return 1
    write_case_files(report, folder)
    return 0


def main(argv):
    command = argv[1]
    if command == "discover":
        discover(argv[2], argv[3], argv[4], int(argv[5]), argv[6:])
        return 0
    if command == "run":
        return run(argv[2], argv[3], int(argv[4]), int(argv[5]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

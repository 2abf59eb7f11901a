#!/usr/bin/env python3
"""Writes the manual page ironsink.6 from the game's own option text (`ironsink --help`) and the
package's summary and description, so that the page and the options cannot part. The build
runs it after linking the game; the page goes compressed as Debian keeps manual pages (gzip at
its highest level, no name or time in the header).

    python3 tools/make_manual_page.py --binary build/ironsink --version 1.0.0 \\
        --summary "..." --description "..." --out ironsink.6.gz
"""
import argparse
import gzip
import re
import subprocess
import sys

# An option line of the help text: two spaces, the flag and its argument, then its text after
# at least two spaces. A line indented further continues the text above it.
OPTION = re.compile(r"^  (--[a-z-]+)((?: [^ ][^ ]*)?)(?:\s{2,}(.*))?$")
CONTINUATION = re.compile(r"^\s{4,}(\S.*)$")

def roff_text(text):
    """Plain text as roff: backslashes and hyphens escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def parse_options(help_text):
    """The help text's options, in order, as (flag, argument, text)."""
    options = []
    for line in help_text.splitlines():
        m = OPTION.match(line)
        if m:
            options.append([m.group(1), m.group(2).strip(), (m.group(3) or "").strip()])
            continue
        m = CONTINUATION.match(line)
        if m and options:
            options[-1][2] = (options[-1][2] + " " + m.group(1)).strip()
    if not options:
        sys.exit("make_manual_page: the help text has no options")
    return options


def manual_page(options, version, summary, description):
    out = [
        f'.TH IRONSINK 6 "" "IronSink {version}" "Games"',
        ".SH NAME",
        "ironsink \\- " + roff_text(summary),
        ".SH SYNOPSIS",
        ".B ironsink",
        "[\\fIoptions\\fR]",
        ".br",
        ".B ironsink balance",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        roff_text(" ".join(description.split())),
        ".PP",
        ".B ironsink balance",
        "plays autoplay sweeps and writes their report; "
        + roff_text("`ironsink balance --help` lists its options."),
        ".SH OPTIONS",
    ]
    for flag, argument, text in options:
        out.append(".TP")
        tag = f"\\fB{roff_text(flag)}\\fR"
        if argument:
            tag += f" \\fI{roff_text(argument)}\\fR"
        out.append(tag)
        out.append(roff_text(text))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--summary", required=True, help="the package's one-line summary")
    parser.add_argument("--description", required=True, help="the package's description")
    parser.add_argument("--out", required=True)
    a = parser.parse_args()
    run = subprocess.run([a.binary, "--help"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"make_manual_page: {a.binary} --help failed: {run.stderr.strip()}")
    page = manual_page(parse_options(run.stdout), a.version, a.summary, a.description)
    page = page.encode("utf-8")
    with open(a.out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=f, mtime=0) as z:
            z.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A schema-only dump (pg_dump -s) in a form two databases built in different
ways compare in line by line: each object of the dump with its definition,
sorted by its name; a table's columns and constraints sorted by name (a
column an upgrade adds comes last in its table, where a new build writes it
among the others). The record of the database's version is data, and the
dump's own settings and random keys say nothing of the schema."""
import re
import sys

HEADER = re.compile(r'^-- Name: (.*?); Type: (.*?); Schema: (.*?);')


def entries(lines):
    head, body = None, []
    for line in lines:
        m = HEADER.match(line)
        if m:
            if head is not None:
                yield head, body
            head, body = f'{m.group(2)} {m.group(3)}.{m.group(1)}', []
            continue
        if head is None or line.startswith('--') or not line.strip():
            continue
        if line.startswith(('\\restrict', '\\unrestrict', 'SET ', "SELECT pg_catalog.set_config")):
            continue
        body.append(line.rstrip('\n'))
    if head is not None:
        yield head, body


def normal(body):
    out, table = [], None
    for line in body:
        if table is not None:
            if line == ');' or line.startswith(')'):
                out.extend(sorted(table))
                out.append(line)
                table = None
            else:
                table.append('    ' + line.strip().rstrip(','))
        else:
            out.append(line)
            if re.match(r'^CREATE (UNLOGGED )?TABLE .*\($', line):
                table = []
    return out


def normalise(src, out):
    items = []
    for head, body in entries(src):
        items.append((head, normal(body)))
    items.sort()
    for head, body in items:
        out.write(f'== {head}\n')
        for line in body:
            out.write(line + '\n')


def main():
    """From standard input to standard output; or, given pairs of files
    (DUMP NORMAL ...), each dump into its normal form, all in one process."""
    args = sys.argv[1:]
    if not args:
        normalise(sys.stdin, sys.stdout)
        return
    if len(args) % 2:
        sys.exit('schema_normal.py: give pairs of files: DUMP NORMAL ...')
    for src, dst in zip(args[::2], args[1::2]):
        with open(src, encoding='utf-8') as i, open(dst, 'w', encoding='utf-8') as o:
            normalise(i, o)


main()

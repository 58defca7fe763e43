#!/bin/sh
# moc for a test program's unit: MOC OUT SOURCE OWN ALL, where OWN holds the
# project's own include folders and definitions and ALL every include folder
# of the program. moc knows Qt's own macros (Q_OBJECT, slots, signals) without
# Qt's headers, and preprocessing those headers is nearly all of its time, so
# the unit is read with the project's folders alone: a macro of the project's
# that declares slots is still seen. A unit moc then finds no class in (it
# writes an empty file: a construct it reads only with Qt's definitions) is
# read again with every folder, as is one moc cannot read.
moc=$1 out=$2 src=$3 own=$4 all=$5
if "$moc" -o "$out" "$src" "@$own" 2>/dev/null && [ -s "$out" ]; then
  exit 0
fi
# (an error, if any, is told by this run)
exec "$moc" -o "$out" "$src" "@$all"

#pragma once

#include <QChar>
#include <QString>

// Small helpers shared across the core library and the views.

// Natural order of names: runs of ASCII digits compare as numbers, the rest as text.
// mode 0: text case-insensitively; mode 1: case-sensitively; mode 2 (the views' order):
// by lower-case form, an upper-case letter before its lower-case form. Strings that differ
// only in how their numbers are written (a01, a1) are ordered by their code units, so the
// result is a strict ordering and sorting with it is well defined.
bool naturalLessThan(const QString &a, const QString &b, int mode = 2);

// Greatest common divisor by Euclid's remainder algorithm; gcd(a, 0) is a.
int gcd(int a, int b);

// Replaces the characters \ / ? | * ^ < > : " with the replacement and drops one leading ".".
QString safeFileName(const QString &text, QChar replacement = QLatin1Char('_'));
